/* The checks a C89 header test runs, included after its compile-time checks
 * (c89_compile_check.h). A failed check prints its line; report() prints
 * one line for the header and gives the exit code. */
#ifndef C89_CHECK_H
#define C89_CHECK_H

#include <stdio.h>

static int checks_run, checks_failed;

static void check_at(int holds, const char *text, int line)
{
    ++checks_run;
    if (!holds) {
        ++checks_failed;
        printf("line %d: %s does not hold\n", line, text);
    }
}

#define CHECK(condition) check_at((condition) != 0, #condition, __LINE__)

static int report(const char *header)
{
    if (checks_failed)
        printf("%s: %d of %d checks failed\n", header, checks_failed, checks_run);
    else
        printf("%s: every check holds\n", header);
    return checks_failed != 0;
}

#endif
