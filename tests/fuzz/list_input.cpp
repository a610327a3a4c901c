// List-directed READ statements over records of any content (values,
// separators, quotes, parentheses, repeat counts) into items of every type,
// one item call at a time on an internal file. Every statement returns or
// ends with a numbered run-time error; after each call the scanner's result
// is one it hands out, the record position stays inside the record, and no
// byte of the record buffer outside the record has changed (a doubled quote
// made single moves only the record's own bytes).
#include "fortran_format.h"
#include "fortran_io/list_directed.h"
#include "fortran_io/statement_entries.h"
#include "tests/host/fortran_io/item_lists.h"

namespace {

using namespace entry_suffix;
using item_lists::Item;

constexpr unsigned kSuffixes[] = {CH, I1, I2, I4, I8, L1, L2, L4, C8, CD, CX, R4, D8, RX};
constexpr char kGuard = '\x5B';

bool handed_out(int result)
{
    switch (result) {
    case list_result::Null: case list_result::Value: case list_result::Converted: case list_result::Characters:
        return true;
    default:
        // A repeat: minus the code of the value taken.
        return result == -repeat_code::Integer || result == -repeat_code::Real4 || result == -repeat_code::Real8 ||
               result == -repeat_code::Real10 || result == -repeat_code::Logical ||
               result == -repeat_code::Complex;
    }
}

// The record buffer outside the record holds the guard byte throughout.
void fill_outside(IO_type &b)
{
    const char *end = b.buffer + b.bufferSize + 10;
    memset(b.buffer, kGuard, static_cast<size_t>(b.dataStart - b.buffer));
    memset(b.dataStart + b.recordLength, kGuard, static_cast<size_t>(end - (b.dataStart + b.recordLength)));
}

// The record position lies in the record, or just past its last character.
void require_position(const IO_type &b)
{
    fuzz::require(b.recordPos >= b.recordStart && b.recordPos <= b.filledTo + 1, "a position outside the record");
}

void check_call(const IO_type &b)
{
    require_position(b);
    fuzz::require(handed_out(b.listed.result), "a result the scanner does not hand out");
    const char *end = b.buffer + b.bufferSize + 10;
    for (const char *p = b.buffer; p < b.dataStart; ++p)
        fuzz::require(*p == kGuard, "a byte before the record changed");
    for (const char *p = b.dataStart + b.recordLength; p < end; ++p)
        fuzz::require(*p == kGuard, "a byte past the record changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // Byte 0: ANSI mode and the record length; byte 1: the number of items,
    // then a byte for each (its type, count and CHARACTER length); the rest
    // is the file's text, record after record.
    const bool ansi = data[0] & 1;
    const int recordLength = 1 + (data[0] >> 1) % 48;
    const size_t itemCount = 1 + data[1] % 8;
    if (size < 2 + itemCount)
        return 0;
    std::vector<Item> items;
    for (size_t i = 0; i < itemCount; ++i) {
        const uint8_t d = data[2 + i];
        const unsigned suffix = kSuffixes[d % 14];
        const int count = 1 + (d >> 4) % 3;
        items.emplace_back(suffix, count, suffix == CH ? (d >> 6) * 5 : 0, 'x');
    }
    std::string file(reinterpret_cast<const char *>(data + 2 + itemCount), size - 2 - itemCount);
    int records = static_cast<int>((file.size() + static_cast<size_t>(recordLength) - 1) / recordLength);
    if (records == 0)
        records = 1;
    file.resize(static_cast<size_t>(records) * static_cast<size_t>(recordLength), ' ');

    const fake::Outcome o = fortran_fuzz::guarded_statement(RSF, [&] {
        if (ansi)
            setOption(io_code::AnsiMode, 0, nullptr, 0);
        setOption(io_code::InternalCharacter, type_code::Character, file.data(), recordLength);
        setOption(io_code::InternalRecords, type_code::Integer4, fortran_fuzz::as_value(&records), 0);
        doIO();
        IO_type &b = *io.current;
        fill_outside(b);
        for (Item &item : items) {
            item_lists::item_call(false, item);
            check_call(b);
        }
        WSF2__();
    });
    fortran_fuzz::require_sound(o);
    if (o.ending == fake::Ending::Resumed)
        require_position(*io.current);   // where the scan stopped for the error
    return 0;
}
