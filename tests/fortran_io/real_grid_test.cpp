// The grid of the real editors (real_grid/real_grid.txt, written by
// gfortran) through the DLL's exported item calls: every value written
// under its format text into an internal file as gfortran wrote it, and
// every field read back under its format as gfortran read it (REAL*10
// within a unit of the last place; past the largest number, error 53).
#include "entry_calls.h"
#include "real_grid/grid_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *item_call_name(int kind, bool write)
{
    if (kind == 4)
        return write ? "_WrSeqFrmR4" : "_RdSeqFrmR4";
    if (kind == 8)
        return write ? "_WrSeqFrmD8" : "_RdSeqFrmD8";
    return write ? "_WrSeqFrmRX" : "_RdSeqFrmRX";
}

// The statement calls, found once.
struct statement_calls {
    SpecifierC write_specifier = brox::exported<SpecifierC>("_IniWrSeqFrmC");
    SpecifierC read_specifier = brox::exported<SpecifierC>("_IniRdSeqFrmC");
    End end_write = brox::exported<End>("_EndWrSeqFrm");
    End end_read = brox::exported<End>("_EndRdSeqFrm");

    // One statement on an internal file of `length` characters: its IOSTAT=.
    int transfer(bool write, const std::string &format, char *record, int length, Item item, void *value)
    {
        const SpecifierC specifier = write ? write_specifier : read_specifier;
        int32_t ios = -7;
        int one = 1;
        specifier(code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
        specifier(code(IO_FORMAT_TEXT, T_CHAR), const_cast<char *>(format.data()), static_cast<int>(format.size()));
        specifier(code(IO_INTERNAL, T_CHAR) | kLast, record, length);
        item(value, &one);
        (write ? end_write : end_read)();
        return ios == -7 ? 0 : ios;
    }
};

long double extended(const std::vector<unsigned char> &bytes)
{
    long double x = 0;
    memcpy(&x, bytes.data(), 10);
    return x;
}

TEST(RealGrid, WrittenAndReadAsGfortran)
{
    const char *path = std::getenv("REAL_GRID");
    ASSERT_NE(path, nullptr) << "REAL_GRID names the table";
    const std::vector<real_grid::grid_case> cases = real_grid::read_grid(path);
    ASSERT_GT(cases.size(), 20000u);
    statement_calls calls;
    const Item items[2][3] = {
        {brox::exported<Item>(item_call_name(4, false)), brox::exported<Item>(item_call_name(8, false)),
         brox::exported<Item>(item_call_name(10, false))},
        {brox::exported<Item>(item_call_name(4, true)), brox::exported<Item>(item_call_name(8, true)),
         brox::exported<Item>(item_call_name(10, true))},
    };
    constexpr int kRecord = 120;
    std::vector<std::string> failures;
    {
        brox::fpu_guard guard;   // the library's control word for the whole run; no GoogleTest code inside
        for (const real_grid::grid_case &c : cases) {
            if (failures.size() >= 30)
                break;
            const int k = c.kind == 4 ? 0 : c.kind == 8 ? 1 : 2;
            std::string record(kRecord, '#');
            std::vector<unsigned char> value = c.value;
            int ios = calls.transfer(true, c.format, record.data(), kRecord, items[1][k], value.data());
            if (ios != 0 || record != c.field + std::string(kRecord - c.field.size(), ' ')) {
                failures.push_back("line " + std::to_string(c.line) + ": " + c.format + " wrote [" +
                                   record.substr(0, c.field.size() + 4) + "] error " + std::to_string(ios) +
                                   ", not [" + c.field + "]");
                continue;
            }
            if (c.back.empty() && !c.overflow)
                continue;
            std::string text = c.field;
            std::vector<unsigned char> got(c.value.size(), 0x5A);
            ios = calls.transfer(false, c.format, text.data(), static_cast<int>(text.size()), items[0][k], got.data());
            bool same = c.overflow ? ios == 53 : ios == 0 && got == c.back;
            if (!same && !c.overflow && ios == 0 && c.kind == 10) {
                const long double a = extended(got), b = extended(c.back);
                same = std::nextafterl(a, INFINITY) == b || std::nextafterl(a, -INFINITY) == b;
            }
            if (!same)
                failures.push_back("line " + std::to_string(c.line) + ": [" + c.field + "] read under " + c.format +
                                   " with error " + std::to_string(ios) + " does not give gfortran's value");
        }
    }
    for (const std::string &f : failures)
        ADD_FAILURE() << f;
}

}  // namespace
