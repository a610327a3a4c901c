/* broxlibc: non-local jumps. A jump runs the scoped operations (destructors
 * of C++ objects) pushed since its setjmp. */
#ifndef BROX_SETJMP_H
#define BROX_SETJMP_H

#include "brox/abi.h"

BROX_BEGIN_C

/* The buffer's five words: the stack pointer at the call (it addresses the
 * return address), the return address, EBP, the head of the chain of scoped
 * operations, and the sum of the four (a damaged buffer is run-time error
 * 282). No other register is kept: longjmp returns from setjmp with EBX, ESI
 * and EDI as the jumping code left them, so the caller of setjmp must not
 * keep values in EBX, ESI or EDI across it, its own caller's included. The
 * setjmp macro below makes a caller compiled from C keep that: the empty
 * statement that claims the three registers makes the caller save them in
 * its frame on entry and restore them from there when it returns. */
typedef int jmp_buf[5];

int setjmp(jmp_buf buffer) __attribute__((returns_twice));
BROX_NORETURN void longjmp(jmp_buf buffer, int value);

static __inline__ __attribute__((__always_inline__)) void __brox_setjmp_caller_saves(void)
{
    __asm__ __volatile__("" : : : "ebx", "esi", "edi", "memory");
}
#define setjmp(buffer) (__brox_setjmp_caller_saves(), setjmp(buffer))

BROX_END_C

#endif
