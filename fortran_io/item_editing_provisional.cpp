// Provisional item editors, until the editors of each type are built:
// CHARACTER items under A (or G) editing of the format interpreter, and
// list-directed ones placed one after another in the record; the complex
// items are not edited yet (integer_editing.cpp, logical_editing.cpp,
// real_editing.cpp and real_input.cpp edit the INTEGER, LOGICAL and REAL
// ones).
#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

bool formatted(const IO_type &b) { return b.formatWords != nullptr; }

// The field width of the descriptor handed out for a CHARACTER item.
int character_field(IO_type &b, int length)
{
    IO_process_format();
    if (b.editCode != format_code::A && b.editCode != format_code::G)
        IO_error(io_error::FormatMismatch);
    return b.fieldWidth ? b.fieldWidth : length;
}

void write_character(IO_type &b, const char *item, int length)
{
    int w = length;
    if (formatted(b)) {
        w = character_field(b, length);
        if (b.internalFile && w > b.internalRecordLength)
            IO_error(io_error::CharacterBuffer);
    } else if (b.recordPos + length - 1 > b.recordLast) {
        IO_error(b.internalFile ? io_error::CharacterBuffer : io_error::RecordLength);
    }
    if (w <= 0)
        return;
    if (b.recordPos + w - 1 > b.filledTo)
        IO_spacefill_buffer(w);
    const int blanks = w > length ? w - length : 0;
    if (blanks)
        memset(b.recordPos, ' ', static_cast<size_t>(blanks));
    memcpy(b.recordPos + blanks, item, static_cast<size_t>(w - blanks));
    b.recordPos += w;
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
}

// A short record is padded with blanks (or ends a non-advancing READ).
void read_character(IO_type &b, char *item, int length)
{
    const int w = formatted(b) ? character_field(b, length) : length;
    if (w <= 0)
        return;
    const int64_t available = b.filledTo - b.recordPos + 1;
    if (w > available) {
        if (b.internalFile && b.filledTo == b.recordLast && !Fix_buffer_end_pointer(w))
            IO_error(io_error::CharacterBuffer);
        IO_spacefill_buffer(static_cast<int>(w - (available > 0 ? available : 0)));
    }
    const int skipped = w > length ? w - length : 0;
    const int taken = w - skipped;
    memcpy(item, b.recordPos + skipped, static_cast<size_t>(taken));
    memset(item + taken, ' ', static_cast<size_t>(length - taken));
    b.recordPos += w;
    IO_update_size_count(w);
    b.savedLength = w < b.savedLength ? b.savedLength - w : 0;
}

}  // namespace

extern "C" {

void IO_update_size_count(int n)
{
    IO_type &b = *io.current;
    if (action_has(action_is_read, b.action))
        b.sizeCount += n < b.savedLength ? n : b.savedLength;
}

void CH__WSF(char *item, int *count, int length)
{
    IO_type &b = *io.current;
    for (int i = 0; i < *count; ++i, item += length)
        write_character(b, item, length);
}

void CH__RSF(char *item, int *count, int length)
{
    IO_type &b = *io.current;
    for (int i = 0; i < *count; ++i, item += length)
        read_character(b, item, length);
    if (b.nonAdvancing && b.spaceFilled)
        IO_end_of_record();
}

void C8__WSF(void *, int *) {}
void C8__RSF(void *, int *) {}
void CD__WSF(void *, int *) {}
void CD__RSF(void *, int *) {}
void CX__WSF(void *, int *) {}
void CX__RSF(void *, int *) {}

}  // extern "C"
