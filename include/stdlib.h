/* broxlibc: general utilities. */
#ifndef BROX_STDLIB_H
#define BROX_STDLIB_H

#include <stddef.h>
#include "brox/abi.h"

BROX_BEGIN_C

void *malloc(size_t size);
void free(void *block);
void *calloc(size_t count, size_t size);
void *realloc(void *block, size_t size);

int atexit(void (*function)(void));
BROX_NORETURN void exit(int code);
BROX_NORETURN void abort(void);

BROX_END_C

#endif
