// What the Fortran I/O engine needs of the platform and of the rest of the
// library. The engine's own files include only this header for it, so they
// also build natively (tests/fortran_io/native fakes everything below).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include "../libc/libc.h"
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

// ---- Resuming a caller (entry_stubs.cpp) ----------------------------------
// Loads the frame, EBX and stack of `context` and jumps to `label`.
[[noreturn]] void io_resume_caller(const ResumeContext *context, void *label);
// The resumption point of a call of the statement entry API: leaves the I/O
// lock and returns from that call to its caller.
void io_entry_resume();
// The context of an entry API call whose stub frame is at `frame`.
void io_entry_context(ResumeContext *context, uintptr_t *frame);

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

// Text for standard output as printf writes it (the diagnostics' dumps).
void io_print_text(const char *text);
}

// ---- Console lines (descriptors 0 and 1, or the default text window) --------
int sys_consoleRead(char *dest, int n);
void sys_consoleWrite(const char *text);
void sys_consoleWrite(const char *text, int n);
void sys_consoleWriteLine();
void sys_consoleWriteLine(const char *text);
void sys_consoleWriteLine(const char *text, int n);
