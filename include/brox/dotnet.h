/* broxlibc: what programs built for .NET use of the library: their start-up,
 * the hooks through which managed code takes over error reports, razad
 * call-backs and the binding of units to windows, the routines compiled MSIL
 * code calls, and the client of the managed compiler-support server. */
#ifndef BROX_DOTNET_H
#define BROX_DOTNET_H

#include "abi.h"
#include <stddef.h>

BROX_BEGIN_C

/* In place of cinit_: .NET mode (the allocator uses the Windows global heap),
 * the library's start-up, the .NET control words in every block. */
void __com_plus_initialise(void *instance);
void __set_windows_mode(void);

/* Hooks, null until set. The error hook receives a run-time error's number
 * and text; the call-back hook runs each razad call-back (given the call-back
 * function) and its result stands for the call-back's; the open-to-window
 * hook is called where a unit's output would be bound to a window. */
void __setup_error_handler(int (*hook)(int number, const char *text));
void __setup_lumipane_callback_handler(int (*hook)(void *callback));
void __setup_open_to_window_handler(void (*hook)(void *, void *));

/* A managed exception in a dialog, until the user closes it. */
void brennox_error_report(const char *source, const char *message, const char *stack_trace);

/* The debugger-support block (1,000,064 bytes), made on the first call. */
void *allocate_druve_block(void);

void msil_break_to_debugger(void);
void int_3_break(void);
void msil_print_integer(int value);
void msil_print_double(double value);
void msil_test(void);
void msil_do_nothing(void);
void __xklsr001(void);
void __clear_sse_d(void);
void __dump_sse_d(void);

/* The routine of a DLL given by its path, null when there is none. */
void *find_entry_point(const char *dll_path, const char *routine);
/* The text widened to 16-bit characters, in a buffer the next call reuses. */
wchar_t *unicode(const char *text);
/* *result = the function pointer at the byte offset of the object's function table. */
void get_mf_address(void *object, int offset, void **result);

/* The managed compiler-support server: 1 (or the server's answer) on
 * success, 0 on failure; the by-reference integers carry answers back. */
int CS_InitialiseCLRSupport(void);
int CS_GetVersion(void);
int CS_AddLibrary(const char *library);
int CS_GetMethod(int a, int b, int c);
int CS_ValidateType(int a, int *b, int *c);
int CS_ValidateTypeConversion(int a, int b, int *c);
int CS_GetConstructors(int a, int b, int *c);
int CS_GetMember(int a, int b, int c, int *d);
int CS_GetStaticMember(int a, int b, int c, int *d);
int CS_GetEnum(int a, int *b, int *c);

BROX_END_C

#endif
