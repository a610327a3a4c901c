// BACKSPACE, REWIND and ENDFILE on sequential units. Each writes what the
// unit still owes (a printer form's line feed, a saved partial record)
// before it moves; BACKSPACE steps back over one record of the unit's own
// layout: length-framed records of unformatted units, lines ended by a
// line feed of formatted ones.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "record_framing.h"
#include "statement_bodies.h"

namespace {

const char kRewind[] = "IO_rewind";
const char kBackspace[] = "IO_backspace";
const char kEndfile[] = "IO_endfile";
constexpr int kScanSize = 8192;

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

void check(int err, const char *routine)
{
    if (err)
        IO_system_error(err, routine);
}

// The driver routine gets the statement's buffer, empty, and the action.
void tell_driver_of(const Unit &unit, int action)
{
    IO_type &b = *io.current;
    int length = 0;
    if (IO_call_driver(unit.driver, b.dataStart, b.bufferSize, length, action) != 0)
        IO_error(io_error::DriverError);
}

// A printer-form file's owed line feed, then the saved partial record.
void write_what_is_owed(Unit &unit, const char *routine)
{
    if (unit.kind == unit_kind::PrinterDisk && unit.status[IOStatus::PrinterLineFeed]) {
        int err = 0;
        sys_fileWrite(&unit, "\n", 1, err);
        check(err, routine);
        unit.status[IOStatus::PrinterLineFeed] = 0;
    }
    IO_write_flush();
}

int64_t position_of(Unit &unit)
{
    int err = 0;
    int64_t pos = 0;
    sys_getFilePos(&unit, pos, err);
    check(err, kBackspace);
    return pos;
}

void move_to(Unit &unit, int64_t pos, const char *routine)
{
    int err = 0;
    int64_t reached = 0;
    sys_fileSeek(&unit, pos, reached, err);
    check(err, routine);
}

// `n` bytes of the file at `at` into `dest`: all of them, or the record is corrupt.
void read_at(Unit &unit, int64_t at, char *dest, int n)
{
    move_to(unit, at, kBackspace);
    int err = 0;
    const int got = sys_fileReadFully(&unit, dest, n, err);
    check(err, kBackspace);
    if (got < n)
        IO_error(io_error::UnformattedCorrupt);
}

// The scan buffer, made by the first BACKSPACE and kept.
char *scan_buffer()
{
    static char *buffer;
    if (!buffer)
        buffer = static_cast<char *>(malloc(kScanSize));
    if (!buffer)
        IO_out_of_memory("Not enough memory to allocate backspace buffer");
    return buffer;
}

// Back over the framed record that ends here; its header must agree with
// its trailer, so that the file never stops inside a record.
void step_back_unformatted(Unit &unit)
{
    const int64_t here = position_of(unit);
    if (here == 0)
        return;
    char frame[5];
    read_at(unit, here - 1, frame, 1);
    int64_t size = record_framing::short_record_size(static_cast<unsigned char>(frame[0]));
    uint32_t length = static_cast<unsigned char>(frame[0]);
    const bool isLong = size == 0;
    if (isLong) {
        if (here < 10)
            IO_error(io_error::UnformattedCorrupt);
        read_at(unit, here - 5, frame, 4);
        length = record_framing::read_length(frame);
        size = record_framing::long_record_size(length);
    }
    if (size < 0 || size > here)
        IO_error(io_error::UnformattedCorrupt);
    const int64_t start = here - size;
    read_at(unit, start, frame, isLong ? 5 : 1);
    const bool matches = isLong ? static_cast<unsigned char>(frame[0]) == record_framing::kLongMark &&
                                      record_framing::read_length(frame + 1) == length
                                : static_cast<unsigned char>(frame[0]) == length;
    if (!matches)
        IO_error(io_error::UnformattedCorrupt);
    move_to(unit, start, kBackspace);
}

// Back to the start of the line before the position: after the line feed
// that ends the line before it. The last line of a file may lack its line
// feed; it is a line all the same.
void step_back_formatted(Unit &unit)
{
    write_what_is_owed(unit, kBackspace);
    char *scan = scan_buffer();
    const int64_t here = position_of(unit);
    int feedsWanted = 2;
    int64_t target = 0;
    bool found = false;
    for (int64_t end = here; end > 0 && !found;) {
        const int64_t from = end > kScanSize ? end - kScanSize : 0;
        const int n = static_cast<int>(end - from);
        move_to(unit, from, kBackspace);
        int err = 0;
        const int got = sys_fileReadFully(&unit, scan, n, err);
        check(err, kBackspace);
        if (got < n)   // the file is shorter than the position: scan what it holds
            end = from + got;
        if (end == here && got > 0 && scan[got - 1] != '\n')
            feedsWanted = 1;
        for (int i = static_cast<int>(end - from) - 1; i >= 0; --i) {
            if (scan[i] == '\n' && --feedsWanted == 0) {
                target = from + i + 1;
                found = true;
                break;
            }
        }
        end = from;
    }
    if (found && unit.kind == unit_kind::PrinterDisk) {
        char next = 0;
        move_to(unit, target, kBackspace);
        int err = 0;
        const int got = sys_fileReadFully(&unit, &next, 1, err);
        check(err, kBackspace);
        if (got < 1 || next != '\n') {
            --target;   // before the line feed, which is owed again
            unit.status[IOStatus::PrinterLineFeed] = 1;
        }
    }
    move_to(unit, target, kBackspace);
}

// The last operation since the last positioning was a read (a formatted
// unit in use has both marks).
bool last_was_read(const Unit &unit)
{
    return unit.status[IOStatus::LastRead] && !unit.status[IOStatus::LastWrite];
}

}  // namespace

extern "C" {

void IO_rewind()
{
    Unit &unit = positioned_unit();
    if (is_device_kind(unit.kind))
        IO_error(io_error::Incompatible);
    switch (unit.kind) {
    case unit_kind::Driver:
        tell_driver_of(unit, RWIN);
        break;
    case unit_kind::Window:
        io_window_clear(unit.driver);
        restoreSavedIO();
        return;
    case unit_kind::SequentialDisk:
    case unit_kind::DirectDisk:
    case unit_kind::PrinterDisk:
        write_what_is_owed(unit, kRewind);
        move_to(unit, 0, kRewind);
        break;
    default:
        break;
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
    scan_buffer();
    Unit &unit = positioned_unit();
    if (unit.status[IOStatus::Transparent] || unit.kind == unit_kind::Window || is_device_kind(unit.kind))
        IO_error(io_error::Incompatible);
    int32_t lastRead = unit.status[IOStatus::LastRead], lastWrite = unit.status[IOStatus::LastWrite];
    if (unit.kind == unit_kind::Driver) {
        tell_driver_of(unit, BACK);
        if (unit.record > 0)
            --unit.record;
        lastRead = lastWrite = 0;
    } else if (lastRead || lastWrite) {
        if (unit.kind != unit_kind::Console && unit.record != 0) {
            if (!unit.status[IOStatus::AtEndOfFile]) {
                if (unit.status[IOStatus::Formatted])
                    step_back_formatted(unit);
                else
                    step_back_unformatted(unit);
            }
            --unit.record;
        }
        unit.status[IOStatus::AfterBackspace] = 1;
    }
    unit.status[IOStatus::AtEndOfFile] = 0;
    unit.status[IOStatus::LastRead] = lastRead;
    unit.status[IOStatus::LastWrite] = lastWrite;
    restoreSavedIO();
}

// The file ends at the current position: a file opened at its end stays
// whole. The console has no file to end.
void IO_endfile()
{
    Unit &unit = positioned_unit();
    if (unit.status[IOStatus::AtEndOfFile])
        IO_error(io_error::AtEndOfFile);
    const bool disk = unit_kind::is_disk(unit.kind);
    if (disk)
        write_what_is_owed(unit, kEndfile);
    if (unit.kind == unit_kind::Window || is_device_kind(unit.kind))
        refuse_writing(unit);
    if (last_was_read(unit) || (disk && !unit.status[IOStatus::WriteAllowed]))
        refuse_writing(unit);
    if (unit.kind == unit_kind::Driver) {
        tell_driver_of(unit, ENDF);
    } else if (unit.kind == unit_kind::Console) {
        IO_error(io_error::Incompatible);
    } else {
        int err = 0;
        sys_truncateFile(&unit, false, err);
        check(err, kEndfile);
    }
    unit.status[IOStatus::AtEndOfFile] = 1;
    restoreSavedIO();
}

}  // extern "C"
