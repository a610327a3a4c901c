/* broxlibc: string and memory routines. */
#ifndef BROX_STRING_H
#define BROX_STRING_H

#include <stddef.h>
#include "brox/abi.h"

BROX_BEGIN_C

void *memcpy(void *destination, const void *source, size_t count);
void *memmove(void *destination, const void *source, size_t count);
void *memset(void *destination, int value, size_t count);
int memcmp(const void *a, const void *b, size_t count);
size_t strlen(const char *text);
char *strcpy(char *destination, const char *source);
char *strncpy(char *destination, const char *source, size_t count);
char *strcat(char *destination, const char *source);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t count);
char *strchr(const char *text, int character);
char *strrchr(const char *text, int character);
char *strdup(const char *text);
char *strlwr(char *text);

BROX_END_C

#endif
