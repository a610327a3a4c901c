/* broxlibc: non-local jumps. A jump runs the scoped operations (destructors
 * of C++ objects) pushed since its setjmp. */
#ifndef BROX_SETJMP_H
#define BROX_SETJMP_H

#include "brox/abi.h"

BROX_BEGIN_C

/* Stack pointer, return address, frame pointer, head of the chain of scoped
 * operations, and their sum: a damaged buffer is run-time error 282. */
typedef int jmp_buf[5];

int setjmp(jmp_buf buffer) __attribute__((returns_twice));
BROX_NORETURN void longjmp(jmp_buf buffer, int value);

BROX_END_C

#endif
