/* broxlibc: cooperative threads, the slow paths of the library locks, and
 * the stack probes.
 *
 * Locks are counters, -1 when free. Compiled code enters one with a locked
 * increment (held when the result is 0 or less, else it calls bcs_enter1) and
 * leaves with a locked decrement (calling bcs_leave1 when the result is 0 or
 * more). Both slow paths take the counter's address in EDI and keep every
 * register.
 *
 * The stack probes take the frame size in EAX and return with ESP lowered by
 * the size rounded up to 8; see each one's note. */
#ifndef BROX_THREADS_H
#define BROX_THREADS_H

#include "abi.h"

BROX_BEGIN_C

/* SPAWN#(routine, unused, stack size, thread number out): the routine runs in
 * a new thread as a cooperative thread; the out-argument receives the thread's
 * number (1 for the first). A thread that cannot be created ends the program
 * with run-time error 359 and a text saying so. */
void SPAWN(void (*routine)(void), void *unused, const int *stack_size, short *thread) BROX_NAME("SPAWN#");
void YIELD(const short *force) BROX_NAME("YIELD#");
void GET_KEY_OR_YIELD(short *key) BROX_NAME("GET_KEY_OR_YIELD#");
/* Sleep(int): waits n / 10000 seconds, keeping the message loop running. */
void brox_sleep(int n) BROX_NAME("Sleep(int)");

void bcs_enter1(void);
void bcs_leave1(void);

/* EAX not preserved. */
void __adjust_stack(void);
/* Also checks that ESP and EBP are multiples of 8 once detect_stack_faults ran. */
void __adjust_stack_f(void);
/* Fills the frame with 0x80 bytes; keeps EAX, ECX, EDX and EDI. */
void __adjust_check_stack(void);
void detect_stack_faults(void);
BROX_NORETURN void say_stack_fault(void);
BROX_NORETURN void say_stack_alignment_fault(void);

BROX_END_C

#endif
