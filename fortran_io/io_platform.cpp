// The engine's platform services: the I/O lock, the fatal reports, system
// error texts and the GUI-mode cell.
#include "io_platform.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"
#include "fortran_io.h"

#include <windows.h>

// The I/O lock: recursive and owner-recording (the fatal path gives it up
// completely). Taking it free is one locked compare-exchange; a thread that
// finds it taken spins a little, then yields, then sleeps between tries.
// The entry calls take it in line (io_platform.h).
IOLockCell io_lock;

extern "C" {

void io_lock_initialise() {}

// The lock is taken: spin, yield, then sleep until it is free.
void io_lock_wait(long me)
{
    for (unsigned tries = 0; InterlockedCompareExchange(&io_lock.owner, me, 0) != 0; ++tries) {
        if (tries < 64)
            YieldProcessor();
        else if (tries < 128)
            SwitchToThread();
        else
            Sleep(1);
    }
}

void io_lock_enter() { io_lock_take(); }

void io_lock_leave() { io_lock_give(); }

void io_lock_release_if_held()
{
    while (io_lock.owner == io_lock_thread() && io_lock.depth > 0)
        io_lock_leave();
}

void io_fatal_error(int number) { NT_FAIL_AT(nullptr, nullptr, &number); }

void io_fatal_text(const char *text) { __f90_failure(text); }

const char *getNTErrorMessage(int code) { return nt_error_message(code); }

int getNTWindowsMode() { return GetNtWindowsMode(); }

void exitProgram(int code) { exit(code); }

bool io_checking_on() { return check_mode::on(); }

void io_print_text(const char *text) { fputs(text, stdout); }

}  // extern "C"

namespace {

unit_window_routines windows;
void (*edit_box_append)(void *edit_info, const char *text);

}  // namespace

void register_unit_window_routines(const unit_window_routines &routines) { windows = routines; }

void register_unit_edit_box_routine(void (*append)(void *edit_info, const char *text)) { edit_box_append = append; }

void io_window_write(void *window, const char *text, int n)
{
    if (windows.write)
        windows.write(window, text, n);
}

void io_window_no_final_update()
{
    if (windows.no_final_update)
        windows.no_final_update();
}

void io_window_clear(void *window)
{
    if (windows.clear)
        windows.clear(window);
}

void io_edit_box_append(void *editInfo, const char *text)
{
    if (edit_box_append)
        edit_box_append(editInfo, text);
}
