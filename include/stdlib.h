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

/* ---- Text to number (errno -1001 on a range error) ---------------------- */
BROX_BEGIN_C

unsigned long strtoul(const char *s, char **end, int base);
long strtol(const char *s, char **end, int base);
unsigned long long strtoul64(const char *s, char **end, int base);
long long strtol64(const char *s, char **end, int base);
double strtod(const char *s, char **end);
int atoi(const char *s);
long atol(const char *s);
double atof(const char *s);

BROX_END_C

#endif
