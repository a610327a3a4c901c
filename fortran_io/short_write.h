// The short internal WRITE: a formatted WRITE to an internal file under a
// format text, whose first CHARACTER item under a single A or Aw descriptor
// goes straight into the record, taken in line by the entry calls. Each step
// makes the stores of the general steps it stands for (doIO, RSF1__ and the
// record's set-up; CH__WSF's walk and field; WSF2__, the end of the format
// and WSF3__) and answers false, having changed nothing, for a statement it
// does not cover, which then goes the general way.
#pragma once

#include "format_words.h"
#include "statement_bodies.h"

// The item lies in what remains of the internal file: `bytes` is above 0;
// the item's end passes `from` when it starts there or later, or its bytes
// reach past the gap (no 64-bit sum).
inline bool IO_overlaps_internal_file(const IO_type &b, const char *item, int64_t bytes, bool write)
{
    const uintptr_t from = reinterpret_cast<uintptr_t>(b.internalStart) - (write ? 0 : b.internalRecordLength);
    const uintptr_t first = reinterpret_cast<uintptr_t>(item);
    if (first >= reinterpret_cast<uintptr_t>(b.internalEnd))
        return false;
    return first >= from || static_cast<uint64_t>(bytes) > from - first;
}

// The last specifier: doIO for a WRITE with a format text to an internal
// file, without a unit, ADVANCE=, SIZE= or EOR=, whose record fits the
// statement's buffer (no saved partial record on the internal unit).
__attribute__((always_inline)) inline bool IO_start_short_write(IO_type &b)
{
    const InitialOptions &o = b.options;
    const Unit *unit = b.unit;
    if (b.action != WSF || !b.internalFile || !b.formatTextFlag || b.formatWords || !unit ||
        o.given[InitialOptions::GivenUnit] || o.given[InitialOptions::GivenAdvance] || b.size || b.eorLabel ||
        b.internalRecordLength < 0 || b.internalRecordLength > b.bufferSize ||
        (unit->savedRecord && unit->savedRecord->position))
        return false;
    // doIO and RSF1__
    b.performed = 1;
    b.statementUnit = b.unit;
    b.formatWords = reinterpret_cast<const uint16_t *>(1);   // the text is compiled at the first item
    b.blankNull = 1;
    begin_transfer_state(b);
    // IO_initialise_formatted_io: an internal record, blank from end to end
    const int length = b.internalRecordLength;
    b.recordLength = length;
    b.repeatLeft = 0;
    b.pendingMove = 0;
    b.recordStart = b.recordPos = b.highWater = b.dataStart;
    b.savedLength = 0;
    b.recordLast = b.dataStart + length - 1;
    IO_fill_bytes(b.dataStart, ' ', static_cast<size_t>(length));
    b.filledTo = b.dataStart + length - 1;
    b.shortWrite = kShortWriteBegun;
    return true;
}

// The statement's first item, one CHARACTER element of `length` outside the
// internal file, under a format of a single A or Aw descriptor whose field
// fits the record.
__attribute__((always_inline)) inline bool IO_write_short_item(IO_type &b, const char *item, int length)
{
    if (b.shortWrite != kShortWriteBegun || !b.formatTextFlag || !b.itemPending || length <= 0 ||
        IO_overlaps_internal_file(b, item, length, true))
        return false;
    const SingleDescriptor &d = IO_compile_format_text(b);
    if (d.code != format_code::A)
        return false;
    const int w = d.width ? d.width : length;
    char *const out = b.recordPos;
    char *const last = out + w - 1;
    if (w > b.internalRecordLength || last > b.recordLast || last > b.filledTo)
        return false;
    IO_take_single_descriptor(b, d);
    if (w == length) {
        IO_copy_bytes(out, item, static_cast<size_t>(w));
    } else {   // blanks first in a wider field, the leftmost characters in a narrower one
        const int blanks = w > length ? w - length : 0;
        IO_fill_bytes(out, ' ', static_cast<size_t>(blanks));
        IO_copy_bytes(out + blanks, item, static_cast<size_t>(w - blanks));
    }
    b.recordPos = out + w;
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
    b.shortWrite = kShortItemWritten;
    return true;
}

// The end call after that item and no other: the format's end leads back to
// its start, and the record goes into the internal file's next record.
__attribute__((always_inline)) inline bool IO_end_short_write(IO_type &b)
{
    const uint16_t *at = b.formatWords;
    if (b.shortWrite != kShortItemWritten || b.repeatLeft > 0 || b.internalRecordsLeft <= 0 ||
        *at != format_head(format_code::EndOfFormat, 2) || at + 2 > b.formatEnd)
        return false;
    b.itemPending = 0;
    b.dollarSeen = 0;
    io.transferUnderWay = 0;
    b.pendingMove = 0;
    b.editCode = format_code::EndOfFormat;
    b.formatWords = at + 2;
    b.repeatLeft = static_cast<int16_t>(at[1] - 1);
    b.fieldWidth = 0;
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
    --b.internalRecordsLeft;
    IO_copy_bytes(b.internalStart, b.recordStart, static_cast<size_t>(b.internalRecordLength));
    b.internalStart += b.internalRecordLength;
    b.busy = 0;
    b.shortWrite = b.commonSpecifiersOnly ? kShortWriteEnded : 0;
    if (b.previous)
        deleteIO();
    return true;
}
