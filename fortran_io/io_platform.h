// What the Fortran I/O engine needs of the platform and of the rest of the
// library. The engine's own files include only this header for it, so they
// also build natively (tests/host/fortran_io fakes everything below).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include "libc/libc.h"
#else
#include <stdlib.h>
#include <string.h>
#endif

struct ResumeContext;

extern "C" {

// ---- The I/O lock: one recursive lock for the whole I/O system ------------
void io_lock_initialise();
void io_lock_enter();
void io_lock_leave();
// Gives the lock up completely when the calling thread holds it (fatal path).
void io_lock_release_if_held();
// The lock is held by another thread: waits until this one (`me`) has it.
__attribute__((noinline, cold)) void io_lock_wait(long me);

// ---- Resuming a caller (entry_stubs.S) ------------------------------------
// Loads the frame, EBX and stack of `context` and jumps to `label`.
[[noreturn]] void io_resume_caller(const ResumeContext *context, void *label);
// The resumption point of a call of the statement entry API: leaves the I/O
// lock and returns from that call to its caller.
void io_entry_resume();
// The context of an entry API call whose stub frame is at `frame`.
void io_entry_context(ResumeContext *context, uintptr_t *frame);

}

// io_lock_enter and io_lock_leave in line, for the entry calls: the owner
// (the thread's id, 0 when free) and the depth of the holder's entries.
#if defined(_WIN32) && defined(__i386__)
struct IOLockCell {
    volatile long owner;
    int depth;
};
extern IOLockCell io_lock;

inline long io_lock_thread()
{
    long id;
    asm("movl %%fs:0x24, %0" : "=r"(id));
    return id;
}

__attribute__((always_inline)) inline void io_lock_take()
{
    const long me = io_lock_thread();
    if (io_lock.owner == me) {
        ++io_lock.depth;
        return;
    }
    long expected = 0;
    if (!__atomic_compare_exchange_n(&io_lock.owner, &expected, me, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        io_lock_wait(me);
    io_lock.depth = 1;
}

__attribute__((always_inline)) inline void io_lock_give()
{
    if (io_lock.owner != io_lock_thread() || io_lock.depth <= 0)
        return;
    if (--io_lock.depth == 0)
        __atomic_store_n(&io_lock.owner, 0, __ATOMIC_RELEASE);
}
#else
inline void io_lock_take() { io_lock_enter(); }
inline void io_lock_give() { io_lock_leave(); }
#endif

extern "C" {

// ---- Reports and texts ------------------------------------------------------
// The fatal report of run-time error `number` (never returns).
[[noreturn]] void io_fatal_error(int number);
// The fatal report carrying `text` (never returns).
[[noreturn]] void io_fatal_text(const char *text);
// The system's text of a Windows error code, "Unknown error" when it has none.
const char *getNTErrorMessage(int code);
// The GUI-mode cell: standard output goes to the default text window.
int getNTWindowsMode();
// Ends the program normally with `code` (atexit functions run).
[[noreturn]] void exitProgram(int code);
// Checking mode is on.
bool io_checking_on();

// Text for standard output as printf writes it (the diagnostics' dumps).
void io_print_text(const char *text);
}

// ---- System file handles: the file layer's only way to the system ----------
// Each call answers 0 or the system's error code. Access, sharing, creation
// and origin values are the system's own.
namespace os_file {
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kShareRead = 1, kShareWrite = 2;
enum Creation : int { CreateNew = 1, CreateAlways = 2, OpenExisting = 3, OpenAlways = 4 };
enum Origin : int { FromStart = 0, FromCurrent = 1, FromEnd = 2 };
constexpr uint32_t kNoAttributes = 0xFFFFFFFFu;
constexpr uint32_t kDirectoryAttribute = 0x10;
}
int os_file_open(const char *name, uint32_t access, uint32_t share, int creation, void **handle);
int os_file_close(void *handle);
int os_file_read(void *handle, void *dest, int n, int *got);
int os_file_write(void *handle, const void *data, int n, int *written);
int os_file_seek(void *handle, int64_t distance, int origin, int64_t *reached);
int os_file_set_end(void *handle);
// The handle is a disk file (not a pipe, a console or a device).
bool os_file_is_disk(void *handle);
// Writes the system's own buffers of the file to disk.
int os_file_flush(void *handle);
// The full path of `name` into `full` (`size` bytes); `length` its length.
int os_full_path_name(const char *name, char *full, int size, int *length);
int os_delete_file(const char *name);
int os_move_file(const char *from, const char *to);
uint32_t os_file_attributes(const char *name);
// TEMP_PATH# of the utility library: a new temporary file name in the
// CHARACTER `name` of `length` characters; status 0 on success.
void os_temp_path(char *name, int16_t *status, int length);

// ---- Windows and edit boxes of the GUI library ---------------------------------
// Appends text to a text window's current line (__win_coua).
void io_window_write(void *window, const char *text, int n);
// The next window write leaves out its final update when the text does not
// end with a line feed (__win_coua_f).
void io_window_no_final_update();
// Empties a text window (__clear_window).
void io_window_clear(void *window);
// Appends a NUL-ended text to the end of an edit box's text.
void io_edit_box_append(void *editInfo, const char *text);

// ---- Console lines (descriptors 0 and 1, or the default text window) --------
int sys_consoleRead(char *dest, int n);
void sys_consoleWrite(const char *text);
void sys_consoleWrite(const char *text, int n);
void sys_consoleWriteLine();
void sys_consoleWriteLine(const char *text);
void sys_consoleWriteLine(const char *text, int n);
