// Formatted and list-directed transfers: the checks and marks that start
// one (RSF1__) and the steps that end it (WSF2__).
#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

constexpr int kAdvanceNo = 2;
const uint16_t *const kFormatPending = reinterpret_cast<const uint16_t *>(1);

bool list_directed(const IO_type &b) { return !b.formatWords && !b.formatTextFlag; }

void check(int err)
{
    if (err)
        RSF1_error(err);
}

// The read and write marks of a sequential statement's unit; a first WRITE
// at the start of a disk file that is not appended to empties it.
void mark_sequential_use(Unit &unit, bool read)
{
    IOStatus &s = unit.status;
    const bool disk = unit_kind::is_disk(unit.kind);
    const bool wasRead = s[IOStatus::LastRead], wasWrite = s[IOStatus::LastWrite];
    if (!wasRead && !wasWrite) {
        if (read) {
            if (!s[IOStatus::ReadAllowed])
                IO_error(io_error::ReadWriteOnly);
            if (disk) {
                s[IOStatus::Rewound] = s[IOStatus::AfterBackspace] = 0;
                s[IOStatus::LastFormattedRead] = 1;
            }
        } else {
            if (!s[IOStatus::WriteAllowed])
                IO_error(io_error::WriteReadOnly);
            if (disk && !s[IOStatus::Append]) {
                int err = 0;
                int64_t position = 0;
                sys_getFilePos(&unit, position, err);
                check(err);
                if (position == 0) {
                    sys_truncateFile(&unit, true, err);
                    check(err);
                }
            }
        }
        s[IOStatus::LastRead] = s[IOStatus::LastWrite] = 1;
    } else if (wasRead && !wasWrite && !read) {
        if (!s[IOStatus::WriteAllowed])
            IO_error(io_error::WriteReadOnly);
        s[IOStatus::LastRead] = s[IOStatus::LastWrite] = 1;
    } else if (!wasRead && wasWrite && read) {
        s[IOStatus::LastRead] = s[IOStatus::LastWrite] = 1;
    }
}

// A WRITE after a READ, a BACKSPACE or a rewind ends the file at the record
// it writes. A unit without a file (the console, a window) has nothing to
// end: its positioning marks go with the statement, so that a BACKSPACE of
// the console does not refuse every later record with error 137. The mark
// of the last formatted statement then takes this one.
void end_file_for_write(Unit &unit, bool read)
{
    IOStatus &s = unit.status;
    const bool disk = unit_kind::is_disk(unit.kind);
    if (!read && disk && (s[IOStatus::LastFormattedRead] || s[IOStatus::AfterBackspace] || s[IOStatus::Rewound])) {
        int err = 0;
        sys_truncateFile(&unit, false, err);
        check(err);
    }
    if (!read || !disk)
        s[IOStatus::AfterBackspace] = s[IOStatus::Rewound] = 0;
    s[IOStatus::LastFormattedRead] = read;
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
    if (!b.nonAdvancing && (b.size || b.eorLabel))
        IO_error(io_error::InvalidCombination);
    if (!b.unit)
        IO_error(io_error::NotConnected);
    if (list_directed(b) && b.unit->status[IOStatus::Transparent])
        IO_error(io_error::Incompatible);
    if (b.formatWords && b.formatWords != kFormatPending) {
        if (b.formatEnd)   // compiled words with their count
            IO_check_compiled_format(b.formatWords, b.formatEnd);
        else if (*b.formatWords != kLevelWord)
            IO_error(io_error::NotAFormat);
    }
    if (b.formatTextFlag)
        b.formatWords = kFormatPending;

    if (b.internalFile) {
        if (action_has(action_is_direct, b.action))
            IO_error(io_error::InternalDirect);
        b.blankNull = 1;
    } else {
        Unit &unit = *b.unit;
        if (!unit.status[IOStatus::Formatted])
            IO_error(io_error::Incompatible);
        if (action_has(action_is_sequential, b.action)) {
            if (unit.status[IOStatus::Direct])
                IO_error(io_error::Incompatible);
            mark_sequential_use(unit, read);
            end_file_for_write(unit, read);
        } else {
            if (!unit.status[IOStatus::Direct])
                IO_error(io_error::Incompatible);
            if (b.rec < 1)
                IO_error(io_error::DirectRecordNumber);
        }
        b.blankNull = unit.status[IOStatus::BlankNull];
    }
    if (read)
        b.listed = ListDirectedInput{};
    begin_transfer_state(b);
    if (list_directed(b) && action_has(action_is_direct, b.action))
        IO_error(io_error::ListDirectedDirect);
    IO_initialise_formatted_io();
}

void WSF2__()
{
    IO_type &b = *io.current;
    b.itemPending = 0;
    b.dollarSeen = 0;
    io.transferUnderWay = 0;
    const bool read = action_has(action_is_read, b.action);
    if (b.formatWords) {
        IO_process_format();
    } else {
        if (read && (b.unit->status[IOStatus::Transparent] || b.nonAdvancing))
            IO_error(io_error::Incompatible);
        b.highWater = b.recordPos;
    }
    if (!read) {
        WSF3__();
    } else {
        IO_set_size();
        if (b.nonAdvancing)
            IO_save_buffer();
    }
    b.busy = 0;
    if (b.previous)
        deleteIO();
}

void RSF1_error(int code)
{
    const char *routine = "WrSeqFrm";
    switch (io.current->action) {
    case RSF: routine = "RdSeqFrm"; break;
    case RDF: routine = "RdDirFrm"; break;
    case WDF: routine = "WrDirFrm"; break;
    default: break;
    }
    IO_system_error(code, routine);
}

}  // extern "C"
