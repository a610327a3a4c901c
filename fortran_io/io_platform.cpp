// The engine's platform services: the I/O lock, the fatal reports, system
// error texts and the GUI-mode cell.
#include "io_platform.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"
#include "fortran_io.h"

#include <windows.h>

namespace {

CRITICAL_SECTION io_lock;
// The lock is recursive; the fatal path gives it up completely, so the
// owner and the depth are kept beside it.
volatile DWORD io_lock_owner;
int io_lock_depth;

}  // namespace

extern "C" {

void io_lock_initialise() { InitializeCriticalSection(&io_lock); }

void io_lock_enter()
{
    EnterCriticalSection(&io_lock);
    io_lock_owner = GetCurrentThreadId();
    ++io_lock_depth;
}

void io_lock_leave()
{
    if (io_lock_owner != GetCurrentThreadId() || io_lock_depth <= 0)
        return;
    if (--io_lock_depth == 0)
        io_lock_owner = 0;
    LeaveCriticalSection(&io_lock);
}

void io_lock_release_if_held()
{
    while (io_lock_owner == GetCurrentThreadId() && io_lock_depth > 0)
        io_lock_leave();
}

void io_fatal_error(int number) { NT_FAIL_AT(nullptr, nullptr, &number); }

void io_fatal_text(const char *text) { __f90_failure(text); }

const char *getNTErrorMessage(int code) { return nt_error_message(code); }

int getNTWindowsMode() { return GetNtWindowsMode(); }

void exitProgram(int code) { exit(code); }

bool io_checking_on() { return check_mode::on(); }

void io_print_text(const char *text) { fputs(text, stdout); }

void io_at_exit(void (*routine)()) { atexit(routine); }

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

void io_edit_box_append(void *editInfo, const char *text)
{
    if (edit_box_append)
        edit_box_append(editInfo, text);
}
