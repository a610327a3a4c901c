/* broxlibc: string and memory routines. */
#ifndef BROX_STRING_H
#define BROX_STRING_H

#include <stddef.h>
#include "brox/abi.h"

/* Declares byte-block routines that take an explicit length and string routines that run to a
   terminating NUL. strcpy, stpcpy and strcat receive no capacity, so the caller must size the
   destination beforehand, NUL included. */
BROX_BEGIN_C

void *memcpy(void *destination, const void *source, size_t count);
void *memmove(void *destination, const void *source, size_t count);
void *memset(void *destination, int value, size_t count);
int memcmp(const void *a, const void *b, size_t count);
int memicmp(const void *a, const void *b, size_t count);
void *memchr(const void *block, int character, size_t count);
/* Source first: an overlap-safe copy. */
void bcopy(const void *source, void *destination, size_t count);

size_t strlen(const char *text);
char *strcpy(char *destination, const char *source);
/* A source of count or more characters leaves no NUL in the destination; a shorter one is padded
   with NULs up to count. */
char *strncpy(char *destination, const char *source, size_t count);
char *stpcpy(char *destination, const char *source);
char *strcat(char *destination, const char *source);
/* count excludes the NUL added after it, so the destination needs strlen(destination) + count + 1
   bytes at most. */
char *strncat(char *destination, const char *source, size_t count);
char *strdup(const char *text);

/* Comparisons give -1, 0 or 1. */
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t count);
int stricmp(const char *a, const char *b);
int strcmpi(const char *a, const char *b);
int strcmpl(const char *a, const char *b);
int strnicmp(const char *a, const char *b, size_t count);

char *strchr(const char *text, int character);
char *index(const char *text, int character);
char *strrchr(const char *text, int character);
char *rindex(const char *text, int character);
char *strstr(const char *haystack, const char *needle);
char *strpbrk(const char *text, const char *set);
size_t strspn(const char *text, const char *set);
size_t strcspn(const char *text, const char *set);
/* Writes NULs into text and remembers its place between calls; later calls pass null to continue,
   so two scans cannot be interleaved. */
char *strtok(char *text, const char *delimiters);
/* Address of the terminating NUL. */
char *strend(const char *text);

char *strlwr(char *text);
char *strupr(char *text);
char *strrev(char *text);

char *strerror(int code);

/* Locale-neutral collation: bytes compared as unsigned values. */
int strcoll(const char *a, const char *b);
/* A return value of n or more means the transformed text did not fit. */
size_t strxfrm(char *to, const char *from, size_t n);

BROX_END_C

#endif
