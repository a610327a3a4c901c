// Provisional BACKSPACE, REWIND and ENDFILE, until those statements are
// built: the checks of the three statements and their effect on units
// without a file (the console); REWIND also moves a disk file to its start.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

// Device kinds of FILETYPE= that have no record route of their own.
bool is_device_kind(int32_t kind) { return (kind >= 3 && kind <= 6) || kind == 10; }

Unit &positioned_unit()
{
    IO_type &b = *io.current;
    if (!b.unit)
        IO_error(io_error::NotConnected);
    if (b.unit->status[IOStatus::Direct])
        IO_error(io_error::DirectPositioning);
    return *b.unit;
}

[[noreturn]] void refuse_writing(const Unit &unit)
{
    IO_error(unit.status[IOStatus::WriteAllowed] ? io_error::Incompatible : io_error::WriteReadOnly);
}

}  // namespace

extern "C" {

void IO_rewind()
{
    Unit &unit = positioned_unit();
    if (is_device_kind(unit.kind))
        IO_error(io_error::Incompatible);
    if (unit_kind::is_disk(unit.kind) && unit.handle) {
        int err = 0;
        if (unit.kind == unit_kind::PrinterDisk && unit.status[IOStatus::PrinterLineFeed]) {
            sys_fileWrite(&unit, "\n", 1, err);
            unit.status[IOStatus::PrinterLineFeed] = 0;
        }
        if (!err)
            IO_write_flush();
        int64_t reached = 0;
        if (!err)
            sys_fileSeek(&unit, 0, reached, err);
        if (err)
            IO_system_error(err, "IO_rewind");
    }
    unit.record = 0;
    unit.status[IOStatus::AtEndOfFile] = 0;
    unit.status[IOStatus::LastRead] = 0;
    unit.status[IOStatus::LastWrite] = 0;
    unit.status[IOStatus::Rewound] = 1;
    restoreSavedIO();
}

void IO_backspace()
{
    Unit &unit = positioned_unit();
    if (unit.status[IOStatus::Transparent] || unit.kind == unit_kind::Window || is_device_kind(unit.kind))
        IO_error(io_error::Incompatible);
    const int32_t lastRead = unit.status[IOStatus::LastRead], lastWrite = unit.status[IOStatus::LastWrite];
    if (lastRead || lastWrite)
        unit.status[IOStatus::AfterBackspace] = 1;
    unit.status[IOStatus::AtEndOfFile] = 0;
    unit.status[IOStatus::LastRead] = lastRead;
    unit.status[IOStatus::LastWrite] = lastWrite;
    restoreSavedIO();
}

// ENDFILE has nothing to end on the console: it is refused there like on
// the device kinds.
void IO_endfile()
{
    Unit &unit = positioned_unit();
    if (unit.status[IOStatus::AtEndOfFile])
        IO_error(io_error::AtEndOfFile);
    if (is_device_kind(unit.kind) || unit.kind == unit_kind::Window || unit.kind == unit_kind::Console)
        refuse_writing(unit);
    if (unit.status[IOStatus::LastRead] && !unit.status[IOStatus::LastWrite])
        refuse_writing(unit);
    unit.status[IOStatus::AtEndOfFile] = 1;
    restoreSavedIO();
}

}  // extern "C"
