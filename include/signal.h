/* broxlibc: signals. Trap signals 100 to 107 stand for console breaks and
 * processor exceptions (100 control break, 101 floating-point fault, 102 key
 * press, 103 alarm clock, 104 mouse event, 105 low memory, 106 invalid
 * storage access, 107 illegal instruction); software signals 200 to 205 are
 * delivered by raise alone (200 abnormal termination, 201 termination
 * request, 202 to 205 user-defined). A handler runs once: before it is
 * called its signal goes back to the default. */
#ifndef BROX_SIGNAL_H
#define BROX_SIGNAL_H

#include "brox/abi.h"

BROX_BEGIN_C

typedef void (*brox_signal_handler)(int sig);

/* A 32-bit store is one instruction: a handler's write is seen whole. */
typedef int sig_atomic_t;

/* The standard names of the two families' signals. */
#define SIGINT 100  /* control break */
#define SIGFPE 101  /* floating-point fault */
#define SIGSEGV 106 /* invalid access to storage */
#define SIGILL 107  /* illegal instruction */
#define SIGABRT 200 /* abnormal termination */
#define SIGTERM 201 /* termination request */

#define SIG_DFL ((brox_signal_handler)0)
#define SIG_IGN ((brox_signal_handler)-1)
#define SIG_ERR ((brox_signal_handler)-2) /* errno -1008, "Invalid signal number" */

/* The previous handler, or SIG_ERR. A handler of signal 101 gets a second
 * argument: 0x80 plus the trap number of the exception (0x83 divide by zero,
 * 0x8E integer divide by zero, ...). */
brox_signal_handler signal(int sig, brox_signal_handler handler);
/* 0; 1 with errno -1008 for a number outside both families. An unhandled
 * signal other than 100 prints its text and ends the program with exit(1). */
int raise(int sig);

/* Binds a procedure to a trap kind 0 to 7 (the signal's number less 100):
 * kind 0 a console control handler, BOOL __stdcall (unsigned event); kinds
 * 1, 5, 6 and 7 a trap procedure int (void) of the exception handler; kinds
 * 2 to 4 are not supported. 1 on success, 0 on failure. */
int set_trap(void *procedure, int kind);
int SET_TRAP(void *procedure, const int *kind) BROX_NAME("SET_TRAP#");

/* Signal 105's default: a message box whose OK returns and whose Cancel aborts. */
void __lowmemory_handler(int sig);
/* Clears the pending x87 exceptions; returns 0. */
int __ignore_handler(int sig);
void __setup_interlude_handlers(void);

BROX_END_C

#endif
