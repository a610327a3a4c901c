/* Output helpers for program tests, on the library's descriptor-level write
 * alone, so that a test depends on as little of the library as possible. */
#ifndef BROX_TEST_OUTPUT_H
#define BROX_TEST_OUTPUT_H

#include <io.h>
#include <string.h>

static inline void put_text(const char *text) { write(1, text, (unsigned)strlen(text)); }

/* `value` in `base`, at least `width` digits (at most 16), written at
 * `text` without a terminator; returns the end. */
static inline char *format_unsigned(char *text, unsigned value, unsigned base, int width, int upper_case)
{
    const char *letters = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16];
    int n = 0;
    do {
        digits[n++] = letters[value % base];
        value /= base;
    } while (value);
    while (n < width)
        digits[n++] = '0';
    while (n)
        *text++ = digits[--n];
    return text;
}

static inline void put_unsigned(unsigned value, unsigned base, int width)
{
    char text[16];
    write(1, text, (unsigned)(format_unsigned(text, value, base, width, 0) - text));
}

static inline void put_int(int value)
{
    if (value < 0) {
        put_text("-");
        put_unsigned(0u - (unsigned)value, 10, 1);
    } else {
        put_unsigned((unsigned)value, 10, 1);
    }
}

/* "label value\n" */
static inline void put_int_line(const char *label, int value)
{
    put_text(label);
    put_text(" ");
    put_int(value);
    put_text("\n");
}

/* "label yes\n" or "label no\n" */
static inline void put_yes_no(const char *label, int yes)
{
    put_text(label);
    put_text(yes ? " yes\n" : " no\n");
}

/* "0x" and eight lower-case hexadecimal digits. */
static inline void put_hex(unsigned value)
{
    put_text("0x");
    put_unsigned(value, 16, 8);
}

/* The x87 control word as the processor stores it. */
static inline unsigned short x87_raw_control_word(void)
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

/* The x87 control word as loaded: bit 6 is reserved and some processors
 * store it as 1 whatever was loaded, so it is left out. */
static inline unsigned short x87_control_word(void) { return (unsigned short)(x87_raw_control_word() & ~0x40); }

/* A program of cases: a table of {name, function}. A case runs (`run`), or
 * gives the program's exit code (`status`, written `{"name", .status = f}`). */
struct named_case {
    const char *name;
    void (*run)(void);
    int (*status)(void);
};

/* Runs the case called `name` and returns its exit code (0 for a case that
 * only runs), or says so and returns 2 for a name not in the table.
 * Inlined even unoptimised, so that the case is called from the caller's
 * own frame: a traceback goes from the case straight to main. */
static inline __attribute__((always_inline)) int run_case_called(const char *name, const struct named_case *cases,
                                                                 unsigned count)
{
    for (unsigned i = 0; name && i < count; ++i)
        if (strcmp(name, cases[i].name) == 0) {
            if (cases[i].status)
                return cases[i].status();
            cases[i].run();
            return 0;
        }
    put_text("unknown case\n");
    return 2;
}

/* The program's arguments, for cases that take more than their name. */
static int case_argc;
static char **case_argv;

/* A program of cases, one per argument: runs the case named by argv[1]. */
static inline __attribute__((always_inline)) int run_named_case(int argc, char **argv, const struct named_case *cases,
                                                                unsigned count)
{
    case_argc = argc;
    case_argv = argv;
    return run_case_called(argc > 1 ? argv[1] : "", cases, count);
}

#endif
