// Whole records between a statement's record buffer and its unit, by the
// unit's kind: internal files, disk files (sequential, direct, printer
// form), device driver routines, text windows and edit boxes, the console.
#include "error_handler.h"
#include "io_errors.h"
#include "io_platform.h"
#include "statement_bodies.h"

namespace {

const char kReadRoutine[] = "RdSeqFrm";
const char kWriteRoutine[] = "WrSeqFrm";
constexpr int kEndOfFileCode = -2;

// The device driver protocol: text, capacity, length, action, status, and
// the capacity again as the text's hidden length.
using DriverRoutine = void (*)(char *, int32_t *, int32_t *, int32_t *, int16_t *, int);

// Calls the unit's driver routine with one record; its status must stay 0.
// The length it leaves is answered, within the capacity.
int call_driver(const Unit &unit, char *text, int capacity, int length, int action)
{
    if (IO_call_driver(unit.driver, text, capacity, length, action) != 0)
        IO_error(io_error::DriverError);
    return length < 0 ? 0 : length > capacity ? capacity : length;
}

// Printer carriage control: what is written before a record by its first
// character, with a line feed owed by the record before or not.
struct CarriageControl {
    char first;
    const char *whenOwed;      // bytes written before the owed line feed
    bool settlesOwed;          // the owed line feed is then no longer written
    bool owesAfterWhenOwed;    // a line feed is owed after the record
    const char *whenClear;
};
constexpr CarriageControl kCarriageControl[] = {
    {'0', "\n\r", false, true, "\r\n"},
    {'-', "\r\n\n", false, true, "\n\r\n"},
    {'+', "", true, true, ""},
    {'1', "\n", true, false, ""},
};
constexpr CarriageControl kOtherCarriageControl = {0, "", false, true, ""};

const CarriageControl &carriage_control(char first)
{
    for (const CarriageControl &c : kCarriageControl)
        if (c.first == first)
            return c;
    return kOtherCarriageControl;
}

// Disk errors: a short write of a direct or printer record is a full disk.
void check_disk(int err, const Unit &unit)
{
    if (!err)
        return;
    if (err == file_error::ShortWrite && unit.kind != unit_kind::SequentialDisk)
        IO_error(io_error::DiskFull);
    IO_system_error(err, kWriteRoutine);
}

void write_text(Unit *unit, const char *text, int n, bool lineEnd, int &err)
{
    if (lineEnd)
        sys_fileWriteText(unit, text, n, err);
    else
        sys_fileWrite(unit, text, n, err);
}

int without_trailing_blanks(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

void write_printer_record(IO_type &b, Unit &unit, int length)
{
    if (length == 0)
        length = 1;
    const CarriageControl &control = carriage_control(b.outputPtr[0]);
    int32_t &owed = unit.status[IOStatus::PrinterLineFeed];
    const char *before = owed ? control.whenOwed : control.whenClear;
    bool owesAfter = owed ? control.owesAfterWhenOwed : true;
    if (owed && control.settlesOwed)
        owed = 0;
    int err = 0;
    sys_fileWrite(&unit, before, static_cast<int>(strlen(before)), err);
    check_disk(err, unit);
    if (owed) {
        sys_fileWrite(&unit, "\n", 1, err);
        check_disk(err, unit);
    }
    sys_fileWrite(&unit, b.outputPtr + 1, length - 1, err);
    check_disk(err, unit);
    sys_fileWrite(&unit, "\r", 1, err);
    check_disk(err, unit);
    owed = owesAfter;
}

void write_window_record(IO_type &b, Unit &unit, int length)
{
    char *text = b.outputPtr;
    if (!b.dollarSeen && !b.nonAdvancing) {
        length = without_trailing_blanks(text, length);
        text[length++] = '\r';
        text[length++] = '\n';
    }
    if (unit.guiSubKind == 0) {
        io_window_no_final_update();
        io_window_write(unit.driver, text, length);
    } else {
        text[length] = 0;
        io_edit_box_append(unit.driver, text);
    }
}

void write_console_record(IO_type &b, int length)
{
    if (b.dollarSeen || b.nonAdvancing) {
        sys_consoleWrite(b.outputPtr, length);
        return;
    }
    if (io.ioGuiMode)
        io_window_no_final_update();
    if (length == 1 && b.outputPtr[0] == ' ')
        sys_consoleWriteLine();
    else
        sys_consoleWriteLine(b.outputPtr, length);
}

}  // namespace

// The status cell has room for 32 bits whichever width the routine writes.
int IO_call_driver(void *routine, char *text, int capacity, int &length, int action, bool wideStatus)
{
    if (!routine)
        return 0;
    int32_t capacityCell = capacity, lengthCell = length, actionCell = action;
    int32_t status = 0;
    reinterpret_cast<DriverRoutine>(routine)(text, &capacityCell, &lengthCell, &actionCell,
                                             reinterpret_cast<int16_t *>(&status), capacity);
    length = static_cast<int16_t>(lengthCell);
    return wideStatus ? status : static_cast<int16_t>(status);
}

extern "C" {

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
    b.outputPtr = b.recordLast - (b.recordLast - b.recordStart + 1) / 2;
    int count;
    switch (unit.kind) {
    case unit_kind::SequentialDisk:
    case unit_kind::DirectDisk: {
        int err = 0;
        count = sys_fileReadText(b.statementUnit, b.recordStart, unit.recl, err);
        if (err && err != kEndOfFileCode)
            IO_system_error(err, kReadRoutine);
        if (count < 0 || err == kEndOfFileCode) {
            b.endOfFileSeen = 1;
            unit.status[IOStatus::AtEndOfFile] = 1;
            return;
        }
        break;
    }
    case unit_kind::Driver:
        if (!unit.driver) {
            b.endOfFileSeen = 1;
            return;
        }
        count = call_driver(unit, b.recordStart, b.recordLength, 0, b.action);
        break;
    case unit_kind::PrinterDisk:
        IO_error(io_error::PrinterRead);
    default:
        count = sys_consoleRead(b.recordStart, unit.recl);
        if (count < 0) {
            b.endOfFileSeen = 1;
            if (unit.kind != unit_kind::Console)
                unit.status[IOStatus::AtEndOfFile] = 1;
            return;
        }
        break;
    }
    b.savedLength = count;
    b.filledTo = b.recordStart + count - 1;
    ++unit.record;
}

void WSF3__()
{
    IO_type &b = *io.current;
    if (b.internalFile) {
        if (b.internalRecordsLeft <= 0)
            IO_error(io_error::PastInternalFile);
        --b.internalRecordsLeft;
        IO_copy_bytes(b.internalStart, b.recordStart, static_cast<size_t>(b.internalRecordLength));
        b.internalStart += b.internalRecordLength;
        return;
    }
    Unit &unit = *b.unit;
    if (!unit.status[IOStatus::Direct])
        ++unit.record;
    int length;
    if (unit.status[IOStatus::FixedLength]) {
        length = unit.recl;
    } else if (unit.status[IOStatus::AfterBackspace]) {
        IO_error(io_error::AfterBackspace);
    } else if (unit.status[IOStatus::Direct]) {
        length = unit.recl;
        b.highWater = b.recordStart + unit.recl;
    } else {
        length = static_cast<int>(b.highWater - b.recordStart);
    }
    b.outputPtr = b.recordStart;
    const bool lineEnd = !unit.status[IOStatus::Transparent] && !b.nonAdvancing;
    int err = 0;
    switch (unit.kind) {
    case unit_kind::SequentialDisk:
        if (!b.nonAdvancing) {
            length = without_trailing_blanks(b.outputPtr, length);
            if (length == 0) {   // a record of blanks is stored as one blank
                write_text(b.statementUnit, " ", 1, lineEnd, err);
                check_disk(err, unit);
                return;
            }
        }
        write_text(b.statementUnit, b.outputPtr, length, lineEnd, err);
        check_disk(err, unit);
        return;
    case unit_kind::PrinterDisk:
        write_printer_record(b, unit, length);
        return;
    case unit_kind::DirectDisk:
        write_text(b.statementUnit, b.outputPtr, length, lineEnd, err);
        check_disk(err, unit);
        return;
    case unit_kind::Driver:
        if (unit.number != -1 && unit.driver)
            call_driver(unit, b.outputPtr, b.recordLength, length, b.action);
        return;
    case unit_kind::Window:
        write_window_record(b, unit, length);
        return;
    case unit_kind::Console:
        write_console_record(b, length);
        return;
    default:
        return;
    }
}

}  // extern "C"
