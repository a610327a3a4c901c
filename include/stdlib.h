/* broxlibc: general utilities. */
#ifndef BROX_STDLIB_H
#define BROX_STDLIB_H

#include <stddef.h>
#include "brox/abi.h"

BROX_BEGIN_C

#define EXIT_SUCCESS 0
#define EXIT_FAILURE 1
/* rand scales the Fortran generator's [0, 1) by 2147483647 and truncates. */
#define RAND_MAX 2147483646
/* A single-byte code page. */
#define MB_CUR_MAX 1

void *malloc(size_t size);
void free(void *block);
void *calloc(size_t count, size_t size);
void *realloc(void *block, size_t size);

/* The system's own headers, which the library's code also reads, define the
 * same two records under the same guard. */
#ifndef _DIV_T_DEFINED
#define _DIV_T_DEFINED
typedef struct _div_t {
    int quot;
    int rem;
} div_t;
typedef struct _ldiv_t {
    long quot;
    long rem;
} ldiv_t;
#endif

int abs(int value);
long labs(long value);
/* A zero denominator gives {2147483647, 0} and errno -1001. */
div_t div(int numerator, int denominator);
ldiv_t ldiv(long numerator, long denominator);

void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));
void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *));

/* Single-byte code page: one byte is one character. */
int mblen(const char *text, size_t count);
int mbtowc(wchar_t *wide, const char *text, size_t count);
int wctomb(char *text, wchar_t wide);
size_t mbstowcs(wchar_t *wide, const char *text, size_t count);
size_t wcstombs(char *text, const wchar_t *wide, size_t count);

/* On the Fortran library's generator: 0 to 2147483646. */
int rand(void);
void srand(unsigned seed);

/* The MT19937 generator: 32-bit draws, seeding (0 is taken as 1; 54678665
 * when never seeded), and scalings to [0, 1) from one or two draws. */
unsigned __IRANDOM32(void);
void __SET_RANDOM_SEED(unsigned seed);
unsigned __GET_RANDOM_SEED(void);
void __SET_DATE_TIME_SEED(void);
float __RANDOM24(void);
double __RANDOM32(void);
double __RANDOM53(void);
long double __RANDOM64(void);

int atexit(void (*function)(void));
BROX_NORETURN void exit(int code);
BROX_NORETURN void abort(void);

/* Environment and processes. */
char *getenv(const char *name);
int putenv(const char *setting);
char *ReadRegAndEnv(const char *key, const char *name);
int system(const char *command);
int _spawns(int mode, const char *program, const char *arguments);
int _spawnv(int mode, const char *program, char *const *arguments);
int __start_process_and_wait(const char *program, const char *arguments, int interval);

BROX_END_C

/* ---- Text to number (errno -1001 on a range error) ---------------------- */
BROX_BEGIN_C

unsigned long strtoul(const char *s, char **end, int base);
long strtol(const char *s, char **end, int base);
/* (__extension__: the 64-bit forms also compile as C89.) */
__extension__ unsigned long long strtoul64(const char *s, char **end, int base);
__extension__ long long strtol64(const char *s, char **end, int base);
double strtod(const char *s, char **end);
int atoi(const char *s);
long atol(const char *s);
double atof(const char *s);

BROX_END_C

#endif
