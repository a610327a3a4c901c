/* Output helpers for program tests, on the library's descriptor-level write
 * alone, so that a test depends on as little of the library as possible. */
#ifndef BROX_TEST_OUTPUT_H
#define BROX_TEST_OUTPUT_H

#include <io.h>
#include <string.h>

static inline void put_text(const char *text) { write(1, text, (unsigned)strlen(text)); }

static inline void put_unsigned(unsigned value, unsigned base, int width)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    while (n < width)
        digits[n++] = '0';
    char text[16];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    write(1, text, (unsigned)n);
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

/* The x87 control word as loaded: bit 6 is reserved and some processors
 * store it as 1 whatever was loaded, so it is left out. */
static inline unsigned short x87_control_word(void)
{
    unsigned short word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return (unsigned short)(word & ~0x40);
}

/* A program of cases, one per argument: runs the case named by argv[1]
 * and returns 0, or says so and returns 2 for an unknown name. */
struct named_case {
    const char *name;
    void (*run)(void);
};

static inline int run_named_case(int argc, char **argv, const struct named_case *cases, unsigned count)
{
    for (unsigned i = 0; argc > 1 && i < count; ++i)
        if (strcmp(argv[1], cases[i].name) == 0) {
            cases[i].run();
            return 0;
        }
    put_text("unknown case\n");
    return 2;
}

#endif
