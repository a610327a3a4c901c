// Provisional OPEN, CLOSE and INQUIRE, until those statements are built:
// each checks its keyword specifiers. OPEN connects a unit to the console
// (FILETYPE='TTY') or, with FILE=, to a disk file through the file layer
// (sequential, direct with RECL=, FORM='PRINTER'; STATUS= NEW, OLD,
// REPLACE, UNKNOWN; ACTION=; POSITION='APPEND'), and leaves every other
// unit unconnected. CLOSE closes a unit's file (STATUS='DELETE' deletes it)
// and disconnects the unit. INQUIRE answers EXIST=, OPENED= and NUMBER=.
// Until the program's exit closes the Fortran units, the first disk
// connection makes it close them, so that no buffered output is lost.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

// Positions of keywords in the lists that position_of searches, counted from 1, since 0 stands for
// an omitted specifier. If the order of a list changes, these numbers must change with it.
constexpr int kPositionUnformatted = 1;   // FORM='UNFORMATTED'
constexpr int kPositionDirect = 1;        // ACCESS='DIRECT'
constexpr int kPositionUnknown = 1;       // STATUS='UNKNOWN'
constexpr int kPositionTty = 1;           // FILETYPE='TTY'
constexpr int kPositionPrinter = 3;       // FORM='PRINTER'
constexpr int kPositionAppendAccess = 4;  // ACCESS='APPEND'
constexpr int kPositionAppendStatus = 4, kPositionNew = 3, kPositionOld = 6, kPositionReadOnly = 7,
              kPositionReplace = 8;       // STATUS=
constexpr int kPositionAppend = 3;        // POSITION='APPEND'
constexpr int kPositionRead = 1, kPositionWrite = 2;   // ACTION=
constexpr int kPositionZero = 1;          // BLANK='ZERO'
constexpr int kPositionDelete = 2;        // CLOSE STATUS='DELETE'
const char kOpenRoutine[] = "IO_open";
const char kCloseRoutine[] = "IO_close";

// The system errors of an open with a number of their own.
struct OpenErrorEntry {
    // The code is what the platform layer reports, the error is the library's own number raised in
    // its place. Codes without an entry go to IO_system_error as they are.
    int code;
    int error;
};
constexpr OpenErrorEntry kOpenErrors[] = {{32, io_error::FileInUse}, {3, io_error::PathNotFound}};

// Ends a failed open. The unit has not been inserted in io.units yet, so it is released here
// directly, and this must come first because neither error call returns. Code 2 becomes
// IllegalName only for a read-write open; in the other modes it falls through to the table and
// then to IO_system_error.
[[noreturn]] void open_failed(Unit *unit, int code, bool readWrite)
{
    operator delete(unit->fileBuffer);
    operator delete(unit);
    if (readWrite && code == 2)
        IO_error(io_error::IllegalName);
    for (const OpenErrorEntry &e : kOpenErrors)
        if (e.code == code)
            IO_error(e.error);
    IO_system_error(code, kOpenRoutine);
}

// A connected unit's old connection goes: its file is closed.
void drop_connection(Unit *unit)
{
    int err = 0;
    if (unit->handle)
        sys_fileClose(unit, err);
    // Taken out of the table before its memory goes, so that no lookup can reach a released unit.
    // The saved record belongs to free, the buffer and the unit to operator delete.
    io.units->remove(unit);
    free(unit->savedRecord);
    operator delete(unit->fileBuffer);
    operator delete(unit);
}

// Set when close_every_unit has been registered, so that later disk connections do not register it
// again.
constinit bool closing_at_exit;

// Runs at program exit and does nothing if the library is not initialised or has no unit table by
// then.
void close_every_unit()
{
    if (io.initialisedFlag && io.units)
        io.units->destroyAll();
}

// The values of one OPEN for connect_disk. Apart from recl, each is a keyword position, or 0 when
// the specifier was omitted. IO_open fills them by order, so the two lists must stay in step.
struct DiskOpen {
    int recl, access, blank, form, status, position, action;
};

void connect_disk(IO_type &b, const DiskOpen &o, const char *file, int fileLength)
{
    const bool direct = o.access == kPositionDirect;
    // Without FORM=, a sequential file is formatted and a direct one unformatted.
    const bool formatted = o.form ? o.form != kPositionUnformatted : !direct;
    const bool append = o.status == kPositionAppendStatus || o.position == kPositionAppend ||
                        o.access == kPositionAppendAccess;
    int kind = o.form == kPositionPrinter ? unit_kind::PrinterDisk : unit_kind::SequentialDisk;
    if (direct && o.recl <= 0)
        IO_error(io_error::DirectWithoutRecl);
    // A record length takes precedence over FORM='PRINTER'. It also applies to sequential access:
    // RECL=80 without ACCESS= gives a DirectDisk kind with the FixedLength flag set and the Direct
    // flag clear.
    if (o.recl > 0)
        kind = unit_kind::DirectDisk;
    // The buffer that must hold a whole record is the saved block's when there is one, otherwise
    // that of this statement's block.
    IO_type *transfer = io.savedBlock ? io.savedBlock : &b;
    if (o.recl > transfer->bufferSize)
        IO_allocate_buffer(transfer, o.recl, 1);

    // Existence is tested before anything is deleted or disconnected, so a NEW or OLD error leaves
    // the unit's previous connection as it was.
    const bool exists = sys_fileExists(file, fileLength);
    if (o.status == kPositionNew && exists)
        IO_error(io_error::NewFileExists);
    if ((o.status == kPositionOld || o.status == kPositionReadOnly) && !exists)
        IO_error(io_error::FileNotFound);
    int err = 0;
    if (o.status == kPositionReplace)
        sys_deleteFile(file, err, fileLength);

    bool readOnly = o.status == kPositionReadOnly || o.action == kPositionRead;
    // Appending with ACTION='WRITE' is not treated as write-only: it opens in mode 0x22 like a
    // read-write file, and ReadAllowed is then set too.
    const bool writeOnly = o.action == kPositionWrite && !append;
    int mode = readOnly ? 0x20 : writeOnly ? 0x41 : 0x22;
    if (b.unit)
        drop_connection(b.unit);
    Unit *unit = Unit::create(b.unitNumber, true);
    sys_fileOpen(unit, file, fileLength, mode, err, writeOnly || (readOnly && o.status == kPositionNew));
    // When no direction was asked for, error 5 leads to a second try for reading only. If that
    // succeeds, WriteAllowed stays 0; if it fails, open_failed is told that the open was not
    // read-write.
    if (err == 5 && !readOnly && !writeOnly) {
        readOnly = true;
        sys_fileOpen(unit, file, fileLength, 0x20, err, false);
    }
    if (err)
        open_failed(unit, err, !readOnly && !writeOnly);

    IOStatus &s = unit->status;
    s[IOStatus::Opened] = 1;
    s[IOStatus::Formatted] = formatted;
    s[IOStatus::Direct] = direct;
    s[IOStatus::FixedLength] = o.recl > 0 && !direct;
    s[IOStatus::Append] = append;
    s[IOStatus::BlankNull] = o.blank != kPositionZero;
    // Only STATUS= sets this flag. ACTION='READ' and the read-only second try show up in
    // WriteAllowed instead.
    s[IOStatus::ReadOnly] = o.status == kPositionReadOnly;
    s[IOStatus::ReadAllowed] = !writeOnly;
    s[IOStatus::WriteAllowed] = !readOnly;
    s[IOStatus::LastRead] = readOnly;
    s[IOStatus::LastWrite] = writeOnly;
    unit->kind = kind;
    unit->recl = o.recl;
    if (append || direct) {
        int64_t end = 0;
        sys_fileSeekToEOF(unit, end, err);
        // Formatted records take two more bytes than RECL=. With RECL=80, a formatted file of 850
        // bytes gives 850 / 82 = 10 records, the incomplete tail not counted. The divisor cannot
        // be zero, as direct access without a positive recl was refused above.
        if (direct)
            unit->recordCount = static_cast<int32_t>(end / (o.recl + (formatted ? 2 : 0)));
    }
    // Inserted only after the open has succeeded, so a failed one leaves no entry behind.
    io.units->insert(unit);
    b.unit = b.statementUnit = unit;
    if (!closing_at_exit) {
        closing_at_exit = true;
        io_at_exit(close_every_unit);
    }
}

// Gives 0 for an omitted specifier without looking at its value, so callers can test the result
// for presence.
int position_of(KeywordList list, const char *value, int given, int length)
{
    return given ? IO_lookup_keyword(list, value, length) : 0;
}

void write_logical(char *variable, bool value) { *variable = value ? 1 : 0; }

}  // namespace

extern "C" {

void IO_open(int recl, char *access, int accessGiven, char *blank, int blankGiven, char *form, int formGiven,
             char *status, int statusGiven, char *file, int fileGiven, char *filetype, int filetypeGiven, void *, int,
             char *share, int shareGiven, char *position, int positionGiven, char *action, int actionGiven,
             char *delim, int delimGiven, char *pad, int padGiven, int accessLength, int blankLength, int formLength,
             int statusLength, int fileLength, int filetypeLength, int shareLength, int positionLength, int actionLength,
             int delimLength, int padLength)
{
    IO_type &b = *io.current;
    const int statusPosition = position_of(KeywordList::Status, status, statusGiven, statusLength);
    const int formPosition = position_of(KeywordList::Form, form, formGiven, formLength);
    const int accessPosition = position_of(KeywordList::Access, access, accessGiven, accessLength);
    const int blankPosition = position_of(KeywordList::Blank, blank, blankGiven, blankLength);
    const int filetypePosition = position_of(KeywordList::Filetype, filetype, filetypeGiven, filetypeLength);
    // The results for SHARE=, DELIM= and PAD= are dropped: the lookup is made only to check the
    // keyword.
    position_of(KeywordList::Share, share, shareGiven, shareLength);
    const int actionPosition = position_of(KeywordList::Action, action, actionGiven, actionLength);
    const int positionPosition = position_of(KeywordList::Position, position, positionGiven, positionLength);
    position_of(KeywordList::Delim, delim, delimGiven, delimLength);
    position_of(KeywordList::Pad, pad, padGiven, padLength);

    // FILETYPE='TTY' is tested first, so FILE= is ignored beside it. A negative unit number takes
    // neither branch.
    if (filetypePosition == kPositionTty && b.unitNumber >= 0) {
        if (formPosition == kPositionUnformatted || accessPosition == kPositionDirect)
            IO_error(io_error::InvalidAccess);
        if (statusPosition && statusPosition != kPositionUnknown)
            IO_error(io_error::InvalidStatus);
        // A unit that is already connected is reused here, whereas connect_disk drops it and
        // creates a new one.
        Unit *unit = b.unit;
        if (!unit) {
            unit = Unit::create(b.unitNumber, true);
            io.units->insert(unit);
        }
        b.unit = b.statementUnit = unit;
        unit->clear();
        unit->status[IOStatus::BlankNull] = 1;
        unit->status[IOStatus::Formatted] = 1;
        unit->status[IOStatus::ReadAllowed] = 1;
        unit->status[IOStatus::WriteAllowed] = 1;
        unit->status[IOStatus::LastWrite] = 1;
        unit->kind = unit_kind::Console;
        // A console record may be as long as the statement's buffer.
        unit->recl = b.bufferSize;
        unit->record = 0;
    } else if (fileGiven && b.unitNumber >= 0) {
        connect_disk(b,
                     {recl, accessPosition, blankPosition, formPosition, statusPosition, positionPosition,
                      actionPosition},
                     file, fileLength);
    }
    restoreSavedIO();
}

void IO_close(char *status, int statusGiven, char *, int, int statusLength, int)
{
    IO_type &b = *io.current;
    // Looked up even when no unit is connected; such a CLOSE then has nothing else to do but
    // restore the saved statement.
    const int keep = position_of(KeywordList::CloseStatus, status, statusGiven, statusLength);
    if (Unit *unit = b.unit) {
        IO_discard_buffer();
        if (unit->handle) {
            // The path is copied first because the deletion comes after the close and must not
            // depend on what the unit still holds.
            char path[kPathSize];
            memcpy(path, unit->path, sizeof path);
            int err = 0;
            // A printer file may still owe the line feed of its last record, which has to be
            // written while the file is open.
            if (unit->kind == unit_kind::PrinterDisk && unit->status[IOStatus::PrinterLineFeed]) {
                sys_fileWrite(unit, "\n", 1, err);
                unit->status[IOStatus::PrinterLineFeed] = 0;
            }
            // Each step runs only if the one before it succeeded, so a failed write or close never
            // leads to the deletion.
            if (!err)
                sys_fileClose(unit, err);
            if (!err && keep == kPositionDelete) {
                sys_deleteFile(path, err, kPathSize);
                // Error 2 from the deletion counts as success.
                if (err == 2)
                    err = 0;
            }
            // The unit is marked closed and, where asked, destroyed before the error is raised,
            // because IO_system_error does not return to the same steps below.
            if (err) {
                unit->status[IOStatus::Opened] = 0;
                if (b.closeDestroysUnit) {
                    io.units->destroy(unit);
                    b.unit = b.statementUnit = nullptr;
                }
                IO_system_error(err, kCloseRoutine);
            }
        }
        unit->status[IOStatus::Opened] = 0;
        // Otherwise the unit stays in the table with its Opened flag clear.
        if (b.closeDestroysUnit) {
            io.units->destroy(unit);
            b.unit = b.statementUnit = nullptr;
        }
    }
    restoreSavedIO();
}

void IO_inquire(int, int, char *number, char *, char *, char *exist, char *, char *, char *, char *, char *, char *,
                char *, int, char *, char *opened, int, char *, int, char *, char *, char *, char *, char *, char *,
                char *, char *, char *, char *, char *, int, int, int, int, int, int, int, int, int, int, int, int,
                int, int, int, int, int, int)
{
    IO_type &b = *io.current;
    // Any unit number that is not negative exists, connected or not. OPENED= also needs a unit in
    // the statement's block, so a negative number answers false to both.
    write_logical(exist, b.unitNumber >= 0);
    write_logical(opened, b.unitNumber >= 0 && b.unit);
    store_integer_value(number, type_code::Integer2, b.unitNumber, false);
    restoreSavedIO();
}

}  // extern "C"
