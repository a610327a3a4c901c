/* <stdlib.h>: every type, macro and function. Run: RAND_MAX bounds rand,
 * srand repeats it, the conversions, storage, sorting, the multibyte forms,
 * getenv, and atexit with exit(EXIT_SUCCESS). */
#include <stdlib.h>
#include "c89_compile_check.h"

#ifndef NULL
#error "NULL"
#endif
#if EXIT_SUCCESS != 0 || EXIT_FAILURE == EXIT_SUCCESS || RAND_MAX < 32767 || RAND_MAX != 2147483646
#error "EXIT_SUCCESS, EXIT_FAILURE, RAND_MAX"
#endif
CHECK_AT_COMPILE(mb_cur_max, MB_CUR_MAX == 1);
CHECK_AT_COMPILE(size_t_is_unsigned, (size_t)-1 > 0);
CHECK_AT_COMPILE(wchar_t_holds_16_bits, sizeof(wchar_t) == 2);

static div_t quotient;
static ldiv_t long_quotient;
/* The addresses show that the functions are declared and can be linked. For some, such as abort
   and system, this is the whole test, since main does not call them. */
static const any_function functions[] = {
    (any_function)atof,    (any_function)atoi,    (any_function)atol,    (any_function)strtod,
    (any_function)strtol,  (any_function)strtoul, (any_function)rand,    (any_function)srand,
    (any_function)calloc,  (any_function)free,    (any_function)malloc,  (any_function)realloc,
    (any_function)abort,   (any_function)atexit,  (any_function)exit,    (any_function)getenv,
    (any_function)system,  (any_function)bsearch, (any_function)qsort,   (any_function)abs,
    (any_function)div,     (any_function)labs,    (any_function)ldiv,    (any_function)mblen,
    (any_function)mbtowc,  (any_function)wctomb,  (any_function)mbstowcs, (any_function)wcstombs,
};

#include <string.h>
#include "c89_check.h"

static int by_value(const void *a, const void *b)
{
    int x = *(const int *)a, y = *(const int *)b;
    /* Comparing instead of subtracting avoids overflow for values far apart. The result is -1, 0
       or 1. */
    return x < y ? -1 : x > y;
}

static void at_exit(void) { printf("stdlib.h: the atexit function ran\n"); }

int main(void)
{
    static const wchar_t wide_text[] = {'h', 'i', 0};
    /* lowest starts at the top of the range and highest at the bottom, so the first draw can move
       either of them. */
    int values[] = {5, 3, 9, 1, 7}, key = 7, i, first[5], lowest = RAND_MAX, highest = 0;
    char *end, narrow[4];
    wchar_t wide[4];
    int *block;
    CHECK(functions[0] != 0);
    srand(17);
    for (i = 0; i < 5; ++i)
        first[i] = rand();
    for (i = 0; i < 100000; ++i) {
        int r = rand();
        if (r < lowest)
            lowest = r;
        if (r > highest)
            highest = r;
    }
    /* Besides the bounds, the 100000 draws must reach both halves of the range, which a generator
       stuck in one half would not. */
    CHECK(lowest >= 0 && highest <= RAND_MAX && highest > RAND_MAX / 2 && lowest < RAND_MAX / 2);
    /* The same seed must restart the same sequence, however many numbers were drawn in between. */
    srand(17);
    for (i = 0; i < 5; ++i)
        CHECK(rand() == first[i]);

    CHECK(atoi("-42") == -42 && atol("123456789") == 123456789L && atof("2.5") == 2.5);
    /* Conversion stops at the first character that cannot belong to the number, and end points
       there: 1.25e2 is 125, with 'x' left over. */
    CHECK(strtod("1.25e2x", &end) == 125 && *end == 'x');
    /* Base 16 accepts the 0x prefix: 0x1F is 31, negated by the sign. Octal 777 is 7 * 64 + 7 * 8
       + 7 = 511. */
    CHECK(strtol("-0x1F", &end, 16) == -31 && *end == 0 && strtoul("777", NULL, 8) == 511UL);
    CHECK(abs(-3) == 3 && labs(-4L) == 4L);
    quotient = div(7, -2);
    long_quotient = ldiv(-7L, 2L);
    /* Quotients are cut towards zero and the remainder takes the sign of the dividend: 7 = -3 * -2
       + 1 and -7 = -3 * 2 - 1. */
    CHECK(quotient.quot == -3 && quotient.rem == 1 && long_quotient.quot == -3 && long_quotient.rem == -1);

    block = (int *)calloc(4, sizeof(int));
    CHECK(block && block[3] == 0);
    block = (int *)realloc(block, 100 * sizeof(int));
    /* Growing the block keeps its old contents, so the zero from calloc is still there. The added
       elements have no set value and are not read. */
    CHECK(block && block[3] == 0);
    free(block);
    block = (int *)malloc(16);
    CHECK(block != NULL);
    free(block);

    qsort(values, 5, sizeof values[0], by_value);
    CHECK(values[0] == 1 && values[4] == 9);
    /* bsearch needs the order qsort has just made: in 1, 3, 5, 7, 9 the key 7 is at index 3. */
    CHECK(bsearch(&key, values, 5, sizeof values[0], by_value) == &values[3]);

    CHECK(mblen("a", 1) == 1 && mblen("", 1) == 0);
    CHECK(mbtowc(wide, "A", 1) == 1 && wide[0] == 'A' && wctomb(narrow, 'B') == 1 && narrow[0] == 'B');
    /* The counts leave out the terminator, which still fits within the limit of 4. */
    CHECK(mbstowcs(wide, "ok", 4) == 2 && wide[1] == 'k' && wcstombs(narrow, wide_text, 4) == 2);
    CHECK(strcmp(narrow, "hi") == 0);

    /* The test must be started with C89_HEADER_TEST=set in its environment and without
       C89_HEADER_TEST_UNSET. */
    CHECK(getenv("C89_HEADER_TEST") && strcmp(getenv("C89_HEADER_TEST"), "set") == 0);
    CHECK(getenv("C89_HEADER_TEST_UNSET") == NULL);
    CHECK(atexit(at_exit) == 0);
    if (report("stdlib.h"))
        return EXIT_FAILURE;
    fflush(stdout);
    /* exit calls at_exit before it flushes and closes the streams, so the line it prints still
       comes out. */
    exit(EXIT_SUCCESS);
}
