// The record buffer of a statement block: allocation, the saved partial
// record of a non-advancing statement, and blank padding of input records.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"
#include "statement_block.h"

#include <new>

namespace {

// The least number of blanks added at once, so a run of short fields past the filled end does not
// pad again for each one.
constexpr int kMinimumPadding = 64;
constexpr int kSavedRecordSlack = 128;
constexpr size_t kSavedRecordHeader = offsetof(SavedRecord, text);

// The nothrow form returns null on failure, which the callers test for. These blocks are released
// with operator delete, while saved records use malloc and free; the two must not be mixed.
char *allocate_bytes(size_t count) { return static_cast<char *>(operator new(count, std::nothrow)); }

char *later_of(char *a, char *b) { return a > b ? a : b; }

SavedRecord *saved_record_of(const IO_type &b) { return b.unit ? b.unit->savedRecord : nullptr; }

}  // namespace

extern "C" {

// With `replace` zero the old pointer is overwritten without being freed, and dataStart stays as
// it was.
void IO_allocate_buffer(IO_type *block, int size, int replace)
{
    if (replace && block->buffer) {
        operator delete(block->buffer);
        block->buffer = nullptr;
    }
    block->bufferSize = size;
    // Ten bytes beyond `size`: dataStart sits 5 in, which leaves 5 before the data and 5 after it.
    block->buffer = allocate_bytes(static_cast<size_t>(size) + 10);
    if (!block->buffer)
        IO_out_of_memory("Not enough memory to allocate I/O buffer");
    if (replace)
        block->dataStart = block->buffer + 5;
}

void IO_allocate_dynamic_buffers(IO_type *block)
{
    IO_allocate_buffer(block, kDefaultBufferSize, 0);
    block->dynamicBuffers = 1;
}

void IO_allocate_rtf_buffer(int words, int replace)
{
    if (replace) {
        operator delete(io.formatWordBuffer);
        io.formatWordBuffer = nullptr;
    }
    io.formatWordBuffer = reinterpret_cast<uint16_t *>(allocate_bytes(static_cast<size_t>(words) * 2));
    // The word count is set to 0 when allocation fails, so it never describes a null buffer.
    io.formatWordBufferWords = io.formatWordBuffer ? words : 0;
    if (!io.formatWordBuffer)
        IO_out_of_memory("Not enough memory to allocate run-time format buffer");
}

// Copies the current record into its unit as offsets from recordStart, so IO_restore_buffer can
// rebuild the pointers at another address. A savedLength of 0 drops what was saved before.
void IO_save_buffer()
{
    IO_type &b = *io.current;
    Unit *unit = b.unit;
    if (!unit)
        return;
    if (b.savedLength == 0) {
        IO_discard_buffer();
        return;
    }
    // Both ends are inclusive: filledTo at offset 9 gives 10 characters, and an end just before
    // recordStart gives 0.
    int32_t length = static_cast<int32_t>(later_of(b.highWater, b.filledTo) - b.recordStart + 1);
    if (length < 0)
        length = 0;
    SavedRecord *saved = unit->savedRecord;
    int32_t capacity = length;
    // The old text need not be kept, as the whole record is copied again below. A length of 200
    // against a capacity of 150 allocates 328.
    if (saved && saved->capacity < length) {
        free(saved);
        saved = nullptr;
        capacity = length + kSavedRecordSlack;
    }
    if (!saved) {
        saved = static_cast<SavedRecord *>(malloc(kSavedRecordHeader + static_cast<size_t>(capacity)));
        if (!saved)
            IO_out_of_memory("Not enough memory to allocate secondary I/O buffer");
        saved->capacity = capacity;
        unit->savedRecord = saved;
    }
    // Stored from 1, because 0 means that nothing is saved.
    saved->position = static_cast<int32_t>(b.recordPos - b.recordStart) + 1;
    saved->filledTo = static_cast<int32_t>(b.filledTo - b.recordStart);
    saved->highWater = static_cast<int32_t>(b.highWater - b.recordStart);
    memcpy(saved->text, b.recordStart, static_cast<size_t>(length));
}

// Needs recordStart set beforehand. The saved record is used once: its position is cleared at the
// end, but its memory stays with the unit for the next save.
void IO_restore_buffer()
{
    IO_type &b = *io.current;
    SavedRecord *saved = saved_record_of(b);
    if (!saved || saved->position == 0)
        return;
    b.recordPos = b.recordStart + saved->position - 1;
    b.filledTo = b.recordStart + saved->filledTo;
    b.highWater = b.recordStart + saved->highWater;
    int32_t length = static_cast<int32_t>(later_of(b.highWater, b.filledTo) - b.recordStart + 1);
    if (length > saved->capacity)  // never: the positions came from this record
        length = saved->capacity;
    if (length > 0)
        memcpy(b.recordStart, saved->text, static_cast<size_t>(length));
    // The characters from the position to the filled end: position 4 with filledTo at offset 9
    // gives 7.
    b.savedLength = static_cast<int32_t>(b.filledTo - b.recordPos + 1);
    saved->position = 0;
}

void IO_discard_buffer()
{
    if (SavedRecord *saved = saved_record_of(*io.current))
        saved->position = 0;
}

void IO_write_flush()
{
    IO_type &b = *io.current;
    SavedRecord *saved = saved_record_of(b);
    if (!saved || saved->position == 0)
        return;
    if (b.unit->status[IOStatus::LastFormattedRead]) {
        IO_discard_buffer();
        return;
    }
    // Must precede the restore, which bases every pointer on recordStart.
    b.recordStart = b.dataStart;
    IO_restore_buffer();
    WSF3__();
}

// Output records are filled from their prepared end on, so that a field
// placed beyond it never leaves unfilled bytes before it; PAD= concerns
// input only.
void IO_record_too_long()
{
    const IO_type &b = *io.current;
    const Unit *unit = b.unit;
    // Tested first, so a direct-access unit reports this error even when its recl is below the
    // buffer size.
    if (unit && unit->status[IOStatus::Direct])
        IO_error(io_error::DirectRecordSize);
    if (b.internalFile || (unit && unit->recl < b.bufferSize))
        IO_error(io_error::CharacterBuffer);
    IO_error(io_error::RecordLength);
}

// Makes n columns from recordPos available, blank where the record has not been filled.
void IO_spacefill_buffer(int n)
{
    IO_type &b = *io.current;
    const Unit *unit = b.unit;
    const bool write = action_has(action_is_write, b.action);
    b.spaceFilled = 1;
    if (!write && unit && unit->status[IOStatus::Formatted] && unit->status[IOStatus::PadNo]) {
        if (b.nonAdvancing)
            IO_end_of_record();
        IO_error(io_error::RecordTooShort);
    }
    // This also ensures that the limit to `room` below never cuts into the n columns asked for.
    if (b.recordPos + n - 1 > b.recordLast)
        IO_record_too_long();
    int64_t count = n > kMinimumPadding ? n : kMinimumPadding;
    // Input moves the filled end up to the position, leaving skipped columns unblanked; output
    // keeps it, so the gap is blanked too.
    if (!write && b.recordPos > b.filledTo)
        b.filledTo = b.recordPos - 1;
    // With filledTo at offset 9, recordPos at 100 and n = 5, output lacks 95 columns and fills 95;
    // input lacks 5 and fills 64, or 32 if recordLast is at 131.
    const int64_t missing = (b.recordPos + n - 1) - b.filledTo;
    if (count < missing)
        count = missing;
    const int64_t room = b.recordLast - b.filledTo;
    if (count > room)
        count = room;
    // Reached only when the record is already filled to recordLast.
    if (count <= 0)
        return;
    memset(b.filledTo + 1, ' ', static_cast<size_t>(count));
    b.filledTo += count;
}

}  // extern "C"
