// CLOSE: the end of a unit's connection. The file gets what the unit still
// owes, is closed and kept, deleted or moved to a new name; a driver
// routine is told; the unit is disconnected, and a CLOSE statement also
// frees its record. A fault met on the way is raised once the file is
// closed and the unit disconnected. Console, window and edit-box units have
// nothing to close: they are only disconnected. CloseAllFortranUnits closes
// every unit at the end of the program.
#include "error_handler.h"
#include "file_statements.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

const char kCloseRoutine[] = "IO_close";

void keep_first(CloseOutcome &outcome, int error, bool system)
{
    if (!outcome.error && error)
        outcome = {error, system};
}

// The errors of a delete or a rename that have a number of their own.
void note_name_fault(CloseOutcome &outcome, int err)
{
    switch (err) {
    case 0:
        return;
    case file_error::AlreadyExists:
        keep_first(outcome, io_error::FileNameExists, false);
        return;
    case file_error::AccessDenied:
        keep_first(outcome, io_error::DeleteReadOnly, false);
        return;
    default:
        keep_first(outcome, err, true);
    }
}

// The unit of the statement is no longer connected; a CLOSE statement frees
// its record.
void disconnect(IO_type &b)
{
    b.unit->status[IOStatus::Opened] = 0;
    if (b.closeDestroysUnit) {
        io.units->destroy(b.unit);
        b.unit = b.statementUnit = nullptr;
    }
}

// close_unit with a fault already found, raised before any of its own.
void close_and_disconnect(IO_type &b, CloseOutcome fault, int status, bool rename, const char *newName,
                          int newNameLength)
{
    const CloseOutcome closing = close_connection(*b.unit, status, rename, newName, newNameLength);
    keep_first(fault, closing.error, closing.system);
    disconnect(b);
    if (fault.error)
        raise_close_fault(fault);
}

}  // namespace

int tell_driver(const Unit &unit, int action)
{
    char cell = 0;
    int length = 0;
    return IO_call_driver(unit.driver, &cell, 1, length, action);
}

CloseOutcome close_connection(Unit &unit, int status, bool rename, const char *newName, int newNameLength)
{
    CloseOutcome outcome{0, false};
    if (unit.handle) {
        char path[kPathSize];
        memcpy(path, unit.path, sizeof path);
        int err = 0;
        if (unit.kind == unit_kind::PrinterDisk && unit.status[IOStatus::PrinterLineFeed]) {
            sys_fileWrite(&unit, "\n", 1, err);
            unit.status[IOStatus::PrinterLineFeed] = 0;
            keep_first(outcome, err, true);
        }
        sys_fileClose(&unit, err);
        keep_first(outcome, err, true);
        if (status == close_status::Delete) {
            sys_deleteFile(path, err, kPathSize);
            note_name_fault(outcome, err == file_error::FileNotFound ? 0 : err);   // already gone: no fault
        } else if (rename) {
            sys_renameFile(path, newName, err, kPathSize, newNameLength);
            note_name_fault(outcome, err);
        }
    }
    unit.status[IOStatus::Opened] = 0;
    return outcome;
}

CloseOutcome quick_close_connection(Unit &unit)
{
    if (unit.savedRecord)
        unit.savedRecord->position = 0;
    CloseOutcome outcome{0, false};
    if (unit.kind == unit_kind::Driver && tell_driver(unit, CLOS) != 0)
        outcome = {io_error::DriverError, false};
    const int status = unit.status[IOStatus::Scratch] ? close_status::Delete : close_status::None;
    const CloseOutcome closing = close_connection(unit, status, false, nullptr, 0);
    keep_first(outcome, closing.error, closing.system);
    return outcome;
}

void raise_close_fault(const CloseOutcome &outcome)
{
    if (outcome.system)
        IO_system_error(outcome.error, kCloseRoutine);
    IO_error(outcome.error);
}

extern "C" {

// A negative unit number (unit -1 of internal files) is never closed.
void IO_close(char *status, int statusGiven, char *newName, int newNameGiven, int statusLength, int newNameLength)
{
    IO_type &b = *io.current;
    int keep = statusGiven ? IO_lookup_keyword(KeywordList::CloseStatus, status, statusLength) : close_status::None;
    Unit *unit = b.unitNumber >= 0 ? b.unit : nullptr;
    if (!unit) {
        restoreSavedIO();
        return;
    }
    IO_discard_buffer();
    if (unit->kind == unit_kind::Driver && tell_driver(*unit, CLOS) != 0)
        CLOSE_error(io_error::DriverError);
    CloseOutcome fault{0, false};
    if (!unit->status[IOStatus::Scratch]) {
        // A read-only file is kept, closed, and the DELETE refused.
        if (unit->status[IOStatus::ReadOnly] && keep == close_status::Delete) {
            fault = {io_error::DeleteReadOnly, false};
            keep = close_status::Keep;
        }
    } else if (!newNameGiven) {
        if (keep == close_status::Keep)
            IO_error(io_error::InvalidClose);
        keep = close_status::Delete;
    }
    close_and_disconnect(b, fault, keep, newNameGiven != 0, newName, newNameLength);
    restoreSavedIO();
}

void IO_quick_close()
{
    IO_type &b = *io.current;
    if (!b.unit)
        return;
    const CloseOutcome outcome = quick_close_connection(*b.unit);
    disconnect(b);
    if (outcome.error)
        raise_close_fault(outcome);
}

void close_unit(int status, int rename, char *newName, int newNameLength)
{
    close_and_disconnect(*io.current, {0, false}, status, rename != 0, newName, newNameLength);
}

void CLOSE_error(int n)
{
    disconnect(*io.current);
    IO_error(n);
}

void CloseAllFortranUnits()
{
    if (!io.initialisedFlag || !io.units)
        return;
    io_lock_enter();
    io.units->destroyAll();
    io_lock_leave();
}

}  // extern "C"
