// Provisional formatted transfers, until the format interpreter, the item
// editors and the record routes are built: a formatted statement starts with
// every check of its start, then moves one record on the console or an
// internal file, and its CHARACTER items are placed one after another in it.
// The other item kinds are not edited yet.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

// Both directions go through the same entry points. RSF1__ checks the statement, then start_record
// sets up the record buffer and, for a READ, normally has RSF3__ fill it. CH__WSF or CH__RSF then
// moves items between the caller and recordPos, and WSF2__ ends the statement, sending output on
// through WSF3__. The shared state is the current IO_type: recordPos is the next character,
// highWater the furthest position used, filledTo the last character holding data or blanks, and
// recordLast the last one allowed.
constexpr uint16_t kLevelWord = 0x00D9;
constexpr int kListDirectedRecord = 120;
constexpr int kOutputPrefill = 64;
constexpr int kAdvanceNo = 2;

// A marker, not an address: it makes formatWords non-null for a format given as text, and must be
// excluded before formatWords is dereferenced.
const uint16_t *const kFormatPending = reinterpret_cast<const uint16_t *>(1);

bool list_directed(const IO_type &b) { return !b.formatWords && !b.formatTextFlag; }

// The read and write marks of a sequential statement's unit.
void mark_sequential_use(Unit &unit, bool read)
{
    // Once both marks are set, none of the branches below applies, so a later statement changes
    // only LastFormattedRead.
    IOStatus &s = unit.status;
    const bool wasRead = s[IOStatus::LastRead], wasWrite = s[IOStatus::LastWrite];
    bool markBoth = false;
    if (!wasRead && !wasWrite) {
        if (read && !s[IOStatus::ReadAllowed])
            IO_error(io_error::ReadWriteOnly);
        if (!read && !s[IOStatus::WriteAllowed])
            IO_error(io_error::WriteReadOnly);
        markBoth = true;
    } else if (wasRead && !wasWrite && !read) {
        if (!s[IOStatus::WriteAllowed])
            IO_error(io_error::WriteReadOnly);
        markBoth = true;
    } else if (!wasRead && wasWrite && read) {
        markBoth = true;
    }
    if (markBoth)
        s[IOStatus::LastRead] = s[IOStatus::LastWrite] = 1;
    s[IOStatus::LastFormattedRead] = read;
}

void start_record()
{
    IO_type &b = *io.current;
    const bool read = action_has(action_is_read, b.action);
    int length;
    if (b.internalFile) {
        length = b.internalRecordLength;
        if (length > b.bufferSize)
            IO_allocate_buffer(&b, length, 1);
    } else if (!read && list_directed(b)) {
        length = kListDirectedRecord;
    } else {
        // A unit with no record length of its own gets the whole buffer. Only internal files
        // enlarge the buffer; a longer external record is an error.
        length = b.unit->recl ? b.unit->recl : b.bufferSize;
        if (length > b.bufferSize)
            IO_error(io_error::RecordLength);
    }
    b.recordLength = length;
    b.repeatLeft = 0;
    b.pendingMove = 0;
    b.recordStart = b.recordPos = b.highWater = b.dataStart;
    b.savedLength = 0;
    // Inclusive end: a record of 120 characters ends at offset 119, hence the +1 and -1 wherever
    // room is counted.
    b.recordLast = b.dataStart + length - 1;

    if (!read) {
        // An internal record is blanked completely because WSF3__ copies its full length. A longer
        // external one gets 64 blanks, and CH__WSF blanks further as items arrive.
        const int fill = b.internalFile || length < kOutputPrefill ? length : kOutputPrefill;
        memset(b.recordStart, ' ', static_cast<size_t>(fill));
        b.filledTo = b.recordStart + fill - 1;
        // List-directed output leaves column 1 blank. With no items the record is therefore one
        // blank long, which WSF3__ shows as an empty line.
        if (list_directed(b) && !b.namelistGroup)
            b.recordPos = b.highWater = b.recordStart + 1;
        IO_restore_buffer();
        return;
    }
    // RSF3__ lowers this to the characters actually read for an external record; an internal
    // record is always full, so it stays.
    b.filledTo = b.recordLast;
    // A saved record with a non-zero position is resumed instead of reading a new one.
    if (b.unit->savedRecord && b.unit->savedRecord->position)
        IO_restore_buffer();
    else
        RSF3__();
    // RSF3__ only sets the flag; the condition itself is raised here.
    if (b.endOfFileSeen)
        IO_end_of_file();
}

}  // namespace

extern "C" {

void RSF1__(char *advance, int advanceGiven, int advanceLength)
{
    IO_type &b = *io.current;
    const bool read = action_has(action_is_read, b.action);
    if (advanceGiven) {
        if (list_directed(b))
            IO_error(io_error::AdvanceHere);
        if (IO_lookup_keyword(KeywordList::Advance, advance, advanceLength) == kAdvanceNo)
            b.nonAdvancing = 1;
    }
    // Tested after ADVANCE= has been decoded, since SIZE= and EOR= are accepted only with a
    // non-advancing transfer.
    if (!b.nonAdvancing && (b.size || b.eorLabel))
        IO_error(io_error::InvalidCombination);
    if (!b.unit)
        IO_error(io_error::NotConnected);
    if (list_directed(b) && b.unit->status[IOStatus::Transparent])
        IO_error(io_error::Incompatible);
    // The marker test has to come before the dereference, as the marker points at no format.
    if (b.formatWords && b.formatWords != kFormatPending && *b.formatWords != kLevelWord)
        IO_error(io_error::NotAFormat);
    if (b.formatTextFlag)
        b.formatWords = kFormatPending;

    if (b.internalFile) {
        if (action_has(action_is_direct, b.action))
            IO_error(io_error::InternalDirect);
        // Blanks in numeric input from an internal file are ignored, not read as zeros: "12 " in a
        // field of three gives 12, not 120.
        b.blankNull = 1;
    } else {
        Unit &unit = *b.unit;
        if (!unit.status[IOStatus::Formatted])
            IO_error(io_error::Incompatible);
        // The statement's access must agree with the way the unit was connected, in both
        // directions.
        if (action_has(action_is_sequential, b.action)) {
            if (unit.status[IOStatus::Direct])
                IO_error(io_error::Incompatible);
            mark_sequential_use(unit, read);
        } else {
            if (!unit.status[IOStatus::Direct])
                IO_error(io_error::Incompatible);
            if (b.rec < 1)
                IO_error(io_error::DirectRecordNumber);
        }
        b.blankNull = unit.status[IOStatus::BlankNull];
    }
    b.endOfFileSeen = 0;
    b.descriptorSeen = 0;
    b.itemPending = 1;
    b.signMode = 0;
    b.scaleFactor = 0;
    if (list_directed(b) && action_has(action_is_direct, b.action))
        IO_error(io_error::ListDirectedDirect);
    start_record();
}

// Fetches the next input record into the buffer. Running out of records is reported through
// endOfFileSeen, not raised, so the caller must test the flag.
void RSF3__()
{
    IO_type &b = *io.current;
    if (b.internalFile) {
        if (b.internalRecordsLeft <= 0) {
            b.endOfFileSeen = 1;
            return;
        }
        --b.internalRecordsLeft;
        memcpy(b.recordStart, b.internalStart, static_cast<size_t>(b.internalRecordLength));
        b.internalStart += b.internalRecordLength;
        b.savedLength = b.internalRecordLength;
        return;
    }
    Unit &unit = *b.unit;
    const int count = sys_consoleRead(b.recordStart, b.recordLength);
    if (count < 0) {
        b.endOfFileSeen = 1;
        // A console unit does not keep the end-of-file mark; the flag above covers this statement
        // only.
        if (unit.kind != unit_kind::Console)
            unit.status[IOStatus::AtEndOfFile] = 1;
        return;
    }
    b.savedLength = count;
    // An empty line gives a count of 0 and puts filledTo one before recordStart, so CH__RSF finds
    // no characters available.
    b.filledTo = b.recordStart + count - 1;
    ++unit.record;
}

void WSF3__()
{
    IO_type &b = *io.current;
    if (b.internalFile) {
        // Each output record uses up one internal record; a write after the last one is an error,
        // where a read would meet end of file.
        if (b.internalRecordsLeft <= 0)
            IO_error(io_error::PastInternalFile);
        --b.internalRecordsLeft;
        memcpy(b.internalStart, b.recordStart, static_cast<size_t>(b.internalRecordLength));
        b.internalStart += b.internalRecordLength;
        return;
    }
    Unit &unit = *b.unit;
    if (!unit.status[IOStatus::Direct])
        ++unit.record;
    // highWater is one past the last character used, so the difference is the length without
    // another +1.
    const int length = static_cast<int>(b.highWater - b.recordStart);
    b.outputPtr = b.recordStart;
    if (unit.kind != unit_kind::Console)
        return;
    if (b.dollarSeen || b.nonAdvancing)
        sys_consoleWrite(b.outputPtr, length);
    else if (length == 1 && *b.outputPtr == ' ')
        sys_consoleWriteLine();
    else
        sys_consoleWriteLine(b.outputPtr, length);
}

void WSF2__()
{
    IO_type &b = *io.current;
    b.itemPending = 0;
    b.dollarSeen = 0;
    io.transferUnderWay = 0;
    const bool read = action_has(action_is_read, b.action);
    if (list_directed(b)) {
        if (read && (b.unit->status[IOStatus::Transparent] || b.nonAdvancing))
            IO_error(io_error::Incompatible);
    }
    // The position may stand beyond the last character stored, and the record must reach that far.
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
    if (!read) {
        WSF3__();
    } else {
        IO_set_size();
        // Keeps the record so that the next statement can go on from the same place.
        if (b.nonAdvancing)
            IO_save_buffer();
    }
    b.busy = 0;
    // Last step, because b may be the record that is deleted.
    if (b.previous)
        deleteIO();
}

void IO_update_size_count(int n)
{
    IO_type &b = *io.current;
    // Counts only characters that were really read, not padding. With 5 left, two items of 3 add 3
    // and then 2.
    if (action_has(action_is_read, b.action))
        b.sizeCount += n < b.savedLength ? n : b.savedLength;
}

void CH__WSF(char *item, int *count, int length)
{
    IO_type &b = *io.current;
    // Multiplied in 64 bits so that a large count times a large length cannot overflow int before
    // the room is checked.
    const int64_t total = static_cast<int64_t>(*count) * length;
    if (total <= 0)
        return;
    if (b.recordPos + total - 1 > b.recordLast)
        IO_error(b.internalFile ? io_error::CharacterBuffer : io_error::RecordLength);
    char *end = b.recordPos + total - 1;
    // Blanks the gap up to the end of this item. With filledTo at offset 63 and an item ending at
    // 99, offsets 64 to 99 are cleared.
    if (end > b.filledTo) {
        memset(b.filledTo + 1, ' ', static_cast<size_t>(end - b.filledTo));
        b.filledTo = end;
    }
    memcpy(b.recordPos, item, static_cast<size_t>(total));
    b.recordPos += total;
    if (b.highWater < b.recordPos)
        b.highWater = b.recordPos;
}

// Each element takes `length` characters; a short record is padded with
// blanks, and a non-advancing READ that needed them ends with the
// end-of-record condition after the item.
void CH__RSF(char *item, int *count, int length)
{
    IO_type &b = *io.current;
    for (int i = 0; i < *count && length > 0; ++i, item += length) {
        const int64_t available = b.filledTo - b.recordPos + 1;
        // Asks for the missing characters only: an item of 10 with 4 available needs 6, and with
        // the position already past the data, all 10.
        if (length > available)
            IO_spacefill_buffer(static_cast<int>(length - (available > 0 ? available : 0)));
        int64_t taken = b.recordLast - b.recordPos + 1;
        if (taken > length)
            taken = length;
        // The position moves on by the full length even past the record's end, so the room can be
        // negative here; as a size_t it would become a huge copy.
        if (taken < 0)
            taken = 0;
        memcpy(item, b.recordPos, static_cast<size_t>(taken));
        memset(item + taken, ' ', static_cast<size_t>(length - taken));
        b.recordPos += length;
        IO_update_size_count(length);
        // Reduced only after the SIZE= count, which needs the number left before this element.
        b.savedLength = length < b.savedLength ? b.savedLength - length : 0;
    }
    if (b.nonAdvancing && b.spaceFilled)
        IO_end_of_record();
}

void I_WSF_main(void *, int) {}
void I_RSF_main(void *, int) {}
void L_WSF_main(void *, int) {}
void L_RSF_main(void *, int) {}
void R_WSF_main(void *, int) {}
void R_RSF_main(void *, int) {}
void C8__WSF(void *, int *) {}
void C8__RSF(void *, int *) {}
void CD__WSF(void *, int *) {}
void CD__RSF(void *, int *) {}
void CX__WSF(void *, int *) {}
void CX__RSF(void *, int *) {}

}  // extern "C"
