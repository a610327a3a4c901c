// Units bound to text windows, edit boxes and print jobs, and the tab
// switch of a unit's text input.
#include "fortran_io.h"
#include "io_codes.h"
#include "io_platform.h"
#include "statement_block.h"
#include "statement_bodies.h"

namespace {

unit_printer_routines printers;

// A new unit of `number` in place of any it had (a unit OPEN connected is
// closed by a CLOSE statement first), bound to the window or edit box.
void bind_gui_unit(int number, int subKind, void *driver)
{
    if (!io.initialisedFlag)
        static_IO_initialise();
    io_lock_enter();
    io.units->destroy(number);
    Unit *unit = io.units->create(number, true);
    unit->status[IOStatus::BlankNull] = 1;
    unit->status[IOStatus::Formatted] = 1;
    unit->status[IOStatus::LastRead] = 1;
    unit->status[IOStatus::LastWrite] = 1;
    unit->kind = unit_kind::Window;
    unit->guiSubKind = subKind;
    unit->driver = driver;
    io_lock_leave();
}

// OPEN (UNIT=unit, the device driver routine), under the I/O lock.
void open_on_driver(const int32_t *unit, void *routine)
{
    if (!io.initialisedFlag)
        static_IO_initialise();
    io_lock_enter();
    beginIO(OPEN);
    setOption(io_code::Unit, type_code::Integer4, reinterpret_cast<char *>(const_cast<int32_t *>(unit)), 0);
    setOption(io_code::Driver, type_code::Integer4, static_cast<char *>(routine), 0);
    doIO();
    io_lock_leave();
}

int current_unit()
{
    int16_t unit = -1;
    GetCurrentFortranUnit(&unit);
    return unit;
}

// A record of a formatted sequential WRITE goes to the unit's print job; a
// CLOSE ends the job; other actions do nothing. No failure is reported.
void printer_driver(char *buffer, const int32_t *length, const int32_t *action, int16_t *status,
                    void (*print)(int, const char *, int), void (*close)(int))
{
    if (*action == WSF && print)
        print(current_unit(), buffer, *length);
    else if (*action == CLOS && close)
        close(current_unit());
    *status = 0;
}

}  // namespace

void register_unit_printer_routines(const unit_printer_routines &routines) { printers = routines; }

extern "C" {

void OpenToWindow(const int16_t *unit, const int32_t *window)
{
    bind_gui_unit(*unit, 0, reinterpret_cast<void *>(static_cast<intptr_t>(*window)));
}

void OpenToEditBox(const int32_t *unit, void *editInfo) { bind_gui_unit(*unit, 1, editInfo); }

void OpenToPrinter_driver(char *buffer, int32_t *, int32_t *length, int32_t *action, int16_t *status)
{
    printer_driver(buffer, length, action, status, printers.print, printers.close);
}

void OpenToHTMLPrinter_driver(char *buffer, int32_t *, int32_t *length, int32_t *action, int16_t *status)
{
    printer_driver(buffer, length, action, status, printers.printHtml, printers.closeHtml);
}

void OpenToPrinter(const int32_t *unit) { open_on_driver(unit, reinterpret_cast<void *>(OpenToPrinter_driver)); }

void OpenToHTMLPrinter(const int32_t *unit)
{
    open_on_driver(unit, reinterpret_cast<void *>(OpenToHTMLPrinter_driver));
}

void ReadTabs(const int32_t *unit)
{
    if (!io.initialisedFlag || !io.units)
        return;
    if (Unit *u = io.units->getUnit(*unit))
        u->tabs = 1;
}

}  // extern "C"
