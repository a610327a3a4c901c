// Provisional unformatted statements, until their transfers are
// built: each starts with the checks of its start and ends its statement;
// no record is read or written yet.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

// IO_error() does not come back, so callers get a reference that is never null and need no check
// of their own.
Unit &connected_unit()
{
    IO_type &b = *io.current;
    if (!b.unit)
        IO_error(io_error::NotConnected);
    return *b.unit;
}

// The current statement's action picks the flag to test, so one start routine can serve both READ
// and WRITE.
void check_access_allowed(const Unit &unit)
{
    const bool read = action_has(action_is_read, io.current->action);
    if (read && !unit.status[IOStatus::ReadAllowed])
        IO_error(io_error::ReadWriteOnly);
    if (!read && !unit.status[IOStatus::WriteAllowed])
        IO_error(io_error::WriteReadOnly);
}

}  // namespace

extern "C" {

// The order decides which error a unit failing several tests reports: a formatted PrinterDisk unit
// gives Incompatible, not PrinterRead.
void RSU1__()
{
    Unit &unit = connected_unit();
    if (unit.status[IOStatus::Formatted] || unit.status[IOStatus::Direct])
        IO_error(io_error::Incompatible);
    if (unit.kind == unit_kind::PrinterDisk)
        IO_error(io_error::PrinterRead);
    if (unit.status[IOStatus::AtEndOfFile])
        IO_error(io_error::AtEndOfFile);
    if (unit.kind != unit_kind::Driver && unit.kind != unit_kind::Console && unit.kind != unit_kind::SequentialDisk &&
        unit.kind != unit_kind::DirectDisk)
        IO_error(io_error::Incompatible);
    check_access_allowed(unit);
}

void RDU1__()
{
    Unit &unit = connected_unit();
    if (unit.status[IOStatus::Formatted] || !unit.status[IOStatus::Direct])
        IO_error(io_error::Incompatible);
    // Record numbers start at 1, so 0 stops here; no upper limit is tested.
    if (io.current->rec < 1)
        IO_error(io_error::DirectRecordNumber);
    check_access_allowed(unit);
}

void XSUX__(void *, int *, int16_t *, int) {}

void WSU2__() { IO_end_transfer(); }

void WDU2__() { IO_end_transfer(); }

void END_RU__()
{
    IO_type &b = *io.current;
    b.busy = 0;
    // Only a block with one before it is removed; the outermost stays, with busy at 0.
    if (b.previous)
        deleteIO();
}

}  // extern "C"
