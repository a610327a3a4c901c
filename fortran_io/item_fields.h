// What the integer, logical and real editors and the A editing of their
// items share: the item's bytes by size, the descriptors they take, and the
// fields they take from and put into the record.
#pragma once

#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "io_platform.h"
#include "list_directed.h"
#include "statement_bodies.h"

#include <cstdint>

namespace item_fields {

// No format: a list-directed transfer (a run-time format text is a format
// not compiled yet).
inline bool list_directed(const IO_type &b) { return !b.formatWords && !b.formatTextFlag; }

// The item of `size` bytes, sign-extended. (__builtin_memcpy: a constant
// size is expanded in place, which the freestanding build does not do for
// memcpy.)
inline int64_t load(const void *item, int size)
{
    switch (size) {
    case 1: { int8_t v; __builtin_memcpy(&v, item, 1); return v; }
    case 2: { int16_t v; __builtin_memcpy(&v, item, 2); return v; }
    case 4: { int32_t v; __builtin_memcpy(&v, item, 4); return v; }
    default: { int64_t v; __builtin_memcpy(&v, item, 8); return v; }
    }
}

// The low `size` bytes of `value` into the item.
inline void store(void *item, int size, int64_t value)
{
    switch (size) {
    case 1: { int8_t v = static_cast<int8_t>(value); __builtin_memcpy(item, &v, 1); break; }
    case 2: { int16_t v = static_cast<int16_t>(value); __builtin_memcpy(item, &v, 2); break; }
    case 4: { int32_t v = static_cast<int32_t>(value); __builtin_memcpy(item, &v, 4); break; }
    default: __builtin_memcpy(item, &value, 8); break;
    }
}

// The next data descriptor for a numeric or logical item of `size` bytes at
// `item`: true when `takes(code)` (the item's own editing); under A the item
// is edited there and then (false); any other descriptor is error 51.
template <typename Takes>
bool next_descriptor(IO_type &b, void *item, int size, bool write, Takes takes)
{
    IO_process_format();
    if (takes(b.editCode))
        return true;
    if (b.editCode != format_code::A)
        IO_error(io_error::FormatMismatch);
    if (write)
        IO_write_numeric_into_char(item, size);
    else
        IO_read_char_into_numeric(item, size);
    return false;
}

// The same for a READ under a format, where a field of width 0 is error 409.
template <typename Takes>
bool next_input_descriptor(IO_type &b, void *item, int size, Takes takes)
{
    if (!next_descriptor(b, item, size, false, takes))
        return false;
    if (b.fieldWidth == 0)
        IO_error(io_error::ZeroWidthInput);
    return true;
}

// Makes the record hold an output field of `width` columns from the record
// position, when the format interpreter has not prepared it (a width taken
// from the value or the item). An internal record may grow as it does for
// the interpreter's fields.
inline void prepare_output(IO_type &b, int width)
{
    if (width <= 0)
        return;
    if (b.recordPos + width - 1 > b.recordLast && !(b.internalFile && Fix_buffer_end_pointer(width)))
        IO_record_too_long();
    if (b.recordPos + width - 1 > b.filledTo)
        IO_spacefill_buffer(width);
}

// A list-directed output field of `width` columns: a new record when it
// would pass the record's last column.
inline void place_list_directed(IO_type &b, int width)
{
    if (b.recordPos + width - 1 > b.recordLast)
        IO_process_format_reversion();
    if (b.recordPos + width - 1 > b.filledTo)
        IO_spacefill_buffer(width);
}

// The output position moves past a field put into the record.
inline void advance_output(IO_type &b, int width)
{
    b.recordPos += width;
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
}

// Makes the record hold an input field of `width` characters when the
// format interpreter has not prepared it: a short record is padded with
// blanks (or ends a non-advancing READ at the item's end).
inline void prepare_input(IO_type &b, int width)
{
    const int64_t available = b.filledTo - b.recordPos + 1;
    if (width <= available)
        return;
    if (b.internalFile && b.filledTo == b.recordLast && !Fix_buffer_end_pointer(width))
        IO_error(io_error::CharacterBuffer);
    IO_spacefill_buffer(static_cast<int>(width - (available > 0 ? available : 0)));
}

// The input position moves past `n` characters taken from the record.
inline void consume(IO_type &b, int n)
{
    b.recordPos += n;
    IO_update_size_count(n);
    b.savedLength = n < b.savedLength ? b.savedLength - n : 0;
}

// A non-advancing READ whose field needed blanks past the record's end
// meets the end of the record after the item.
inline void end_of_record_after_item(const IO_type &b)
{
    if (b.nonAdvancing && b.spaceFilled)
        IO_end_of_record();
}

// The list-directed value of an INTEGER or LOGICAL item of `size` bytes,
// whose own values repeat under `code`: a value's text converted by
// `convert`, a B, O or Z constant, the bytes of a character constant, or the
// last value again. False for a null value, which leaves the item as it is.
template <typename Convert>
bool listed_value(IO_type &b, void *item, int size, int code, Convert convert, int64_t &value)
{
    ListDirectedInput &s = b.listed;
    const int result = list_directed_value(b, list_item::Other);
    if (result == list_result::Null)
        return false;
    if (result == list_result::Value) {
        value = convert();
    } else if (result == list_result::Converted) {
        value = b.convertedValue;
    } else if (result == list_result::Characters) {
        IO_read_char_into_numeric(item, size);
        value = load(item, size);
    } else if (result == -code) {
        value = s.savedInteger;
    } else {
        IO_error(io_error::InvalidCharacter);   // a repeat of a value of another type
    }
    s.savedInteger = value;
    s.repeatCode = static_cast<int16_t>(code);
    return true;
}

// Edits `count` items of the block's item size, one after another from
// `item`: `edit(block, element, size)` for each; a READ meets the end of a
// non-advancing record after the item whose field needed it.
template <typename Edit>
void edit_items(void *item, int count, bool read, Edit edit)
{
    IO_type &b = *io.current;
    const int size = b.itemSize;
    char *element = static_cast<char *>(item);
    for (int i = 0; i < count; ++i, element += size) {
        edit(b, element, size);
        if (read)
            end_of_record_after_item(b);
    }
}

}  // namespace item_fields
