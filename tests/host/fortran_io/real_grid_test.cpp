// The grid of the real editors (tests/fortran_io/real_grid) over the fake
// platform: every value written under its format into an internal file as
// gfortran wrote it, every field read back as gfortran read it (REAL*10
// within a unit of the last place; past the largest number, error 53).
#include "item_statements.h"
#include "tests/fortran_io/real_grid/grid_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace item_statements;

unsigned suffix_of(int kind)
{
    // Kinds other than 4 and 8 all take the RX suffix, so kind 10 gets there by default.
    return kind == 4 ? entry_suffix::R4 : kind == 8 ? entry_suffix::D8 : entry_suffix::RX;
}

long double extended(const std::vector<unsigned char> &bytes)
{
    long double x = 0;
    // Copies the ten bytes that carry an x87 extended value; the vector must hold at least that
    // many, as nothing checks its size.
    memcpy(&x, bytes.data(), 10);
    return x;
}

TEST(FortranIoRealGrid, WrittenAndReadAsGfortran)
{
    const std::vector<real_grid::grid_case> cases = real_grid::read_grid(real_grid::grid_path(BROX_SOURCE_DIR));
    // Keeps a truncated or empty table from passing because the loop had little to compare.
    ASSERT_GT(cases.size(), 20000u);
    int failures = 0;
    constexpr int kRecord = 120;
    for (const real_grid::grid_case &c : cases) {
        if (failures >= 30)
            break;
        fake::fresh_io();
        // The filler exposes columns the write leaves alone: an 8-character field must be followed
        // by 112 blanks, not '#'.
        std::string record(kRecord, '#');
        Statement s;
        s.formatText = c.format.c_str();
        s.internal = record.data();
        s.internalLength = kRecord;
        std::vector<char> bytes(c.value.begin(), c.value.end());
        transfer(true, s, suffix_of(c.kind), bytes, 1);
        // The field must fit in 120 characters, or the unsigned subtraction wraps to a huge count.
        const std::string expected = c.field + std::string(kRecord - c.field.size(), ' ');
        if (ios != 0 || record != expected) {
            ADD_FAILURE() << "line " << c.line << ": " << c.format << " wrote [" << record.substr(0, c.field.size() + 4)
                          << "] error " << ios << ", not [" << c.field << "]";
            ++failures;
            continue;
        }
        if (c.back.empty() && !c.overflow)
            continue;
        fake::fresh_io();
        // Reading starts from the table's field, with the record cut to its exact length, so no
        // trailing blanks take part.
        std::string text = c.field;
        s.internal = text.data();
        s.internalLength = static_cast<int>(text.size());
        // A nonzero fill keeps an untouched item from passing for a zero that was read.
        std::vector<char> item(c.value.size(), 0x5A);
        transfer(false, s, suffix_of(c.kind), item, 1);
        const std::vector<unsigned char> got(item.begin(), item.end());
        // On overflow only the error number counts; the item's bytes are not compared.
        bool same = c.overflow ? ios == 53 : ios == 0 && got == c.back;
        if (!same && !c.overflow && ios == 0 && c.kind == 10) {
            const long double a = extended(got), b = extended(c.back);
            same = std::nextafterl(a, INFINITY) == b || std::nextafterl(a, -INFINITY) == b;
        }
        if (!same) {
            ADD_FAILURE() << "line " << c.line << ": [" << c.field << "] read under " << c.format << " with error "
                          << ios << " does not give gfortran's value";
            ++failures;
        }
    }
}

}  // namespace
