/* The printf and scanf engines as a compiled program meets them, with the
 * library's own x87 control word (every exception but precision unmasked):
 * the invalid-float policy, the argument budget of checked calls and the
 * scanf failure policy. The case is named by the first argument. */
#include <brox/format.h>
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "preset_sai.h"
#include "test_output.h"
#include "win32_min.h"

/* Invalid values travel as their bits: loading a denormal onto the x87 would
 * trap here, in the program, under the library's control word. */
typedef struct {
    unsigned char bytes[12];
} extended_slot;

static extended_slot extended_of(unsigned long long mantissa, unsigned short exponent)
{
    extended_slot x = {{0}};
    memcpy(x.bytes, &mantissa, 8);
    memcpy(x.bytes + 8, &exponent, 2);
    return x;
}

static char out[256];
static const char two[] = "%d %d";
static const char three[] = "%d %d %d";
static const char one[] = "%d";
static const char skip_one[] = "%*d%d";
static const char input[] = "1 2";

/* Calls as the suite's compilers emit them: the words pushed right to left
 * (the first `bytes` / 4 of first, second, third, fourth), then the call,
 * then "add esp, imm32" with `bytes`, which the check-mode twins read. */
#define CHECKED_CALL(name, target, bytes)                                                       \
    static int name(const void *first, const void *second, const void *third, const void *fourth) \
    {                                                                                           \
        int result;                                                                             \
        __asm__ volatile(".if " #bytes " >= 16\n\tpushl %4\n\t.endif\n\t"                          \
                         ".if " #bytes " >= 12\n\tpushl %3\n\t.endif\n\t"                          \
                         ".if " #bytes " >= 8\n\tpushl %2\n\t.endif\n\t"                           \
                         "pushl %1\n\t"                                                          \
                         "call _" #target "\n\t"                                                 \
                         ".byte 0x81, 0xC4\n\t"                                                  \
                         ".long " #bytes                                                        \
                         : "=a"(result)                                                         \
                         : "g"(first), "g"(second), "g"(third), "g"(fourth)                     \
                         : "ecx", "edx", "memory", "cc");                                       \
        return result;                                                                          \
    }

CHECKED_CALL(sprintf_claiming_4, sprintf__C, 4)
CHECKED_CALL(sprintf_claiming_8, sprintf__C, 8)
CHECKED_CALL(sprintf_claiming_12, sprintf__C, 12)
CHECKED_CALL(sprintf_claiming_16, sprintf__C, 16)
CHECKED_CALL(printf_claiming_8, printf__C, 8)
CHECKED_CALL(sscanf_claiming_12, sscanf__C, 12)

#define WORD(value) ((const void *)(value))
#define NONE WORD(0)

/* Checking mode on, as a program compiled for it starts: its static areas
 * entered by PRESET_SAI#. */
static void checking_on(void) { preset_sai_program(0, 0); }

static const unsigned long long nan = 0x7FF8000000000000ull, infinity = 0x7FF0000000000000ull, denormal = 1;

static extended_slot long_infinity(void) { return extended_of(1ull << 63, 0x7FFF); }

static void fill(void)
{
    __setup_libraryflag(1);
    sprintf(out, "[%f][%8Le][%Lf][%e][%10g][%LG]\n", nan, long_infinity(), long_infinity(), denormal, infinity,
            long_infinity());
    put_text(out);
}

static void double_nan(void) { sprintf(out, "%f", nan); }
static void long_double_infinity(void) { sprintf(out, "%Le", long_infinity()); }
static void denormal_number(void) { sprintf(out, "%g", denormal); }

static void checked_fits(void)
{
    sprintf_claiming_12(out, one, WORD(42), NONE);
    put_text(out);
    sprintf_claiming_16(out, two, WORD(7), WORD(0xF0F0F0F0)); /* the second %d reads the marker word */
    put_text(strncmp(out, "7 -252645136", 12) ? " wrong\n" : " marker\n");
}

static void checked_budget(void) { sprintf_claiming_12(out, two, WORD(42), NONE); }
static void checked_budget_marker(void) { sprintf_claiming_16(out, three, WORD(42), WORD(0xF0F0F0F0)); }
static void checked_missing(void) { sprintf_claiming_4(out, NONE, NONE, NONE); }

static void checked_scan(void)
{
    int value = 0;
    int n = sscanf_claiming_12(input, skip_one, &value, NONE);
    put_int(n);
    put_text(" ");
    put_int(value);
    put_text("\n");
}

/* Without a wrapper a call may consume 100000 bytes of arguments:
 * 25000 int conversions, and not one more. */
static void unchecked_budget(void)
{
    static char format[25001 * 2 + 1];
    static int slots[25001];
    for (int i = 0; i < 25001; ++i)
        memcpy(format + 2 * i, "%c", 2);
    format[2 * 25000] = 0;
    _sprintf(out, format, (char *)slots);
    put_text("25000 fit\n");
    format[2 * 25000] = '%';
    _sprintf(out, format, (char *)slots);
}

static void checked_printf_fits(void) { printf_claiming_8("%d\n", WORD(5), NONE, NONE); }
static void checked_printf(void) { printf_claiming_8("%d %d\n", WORD(5), NONE, NONE); }

static void checked_bad_buffer(void)
{
    checking_on();
    sprintf_claiming_8(WORD(16), "x", NONE, NONE);
}

static void checked_bad_string(void)
{
    checking_on();
    sprintf_claiming_12(out, "%s", WORD(16), NONE);
}

/* A page of letters with no terminator, and nothing readable after it:
 * entered as an area of its own, or not entered at all. */
static char *letters_page(void)
{
    char *page = VirtualAlloc(0, 8192, 0x2000, 0x01);
    VirtualAlloc(page, 4096, 0x1000, 0x04);
    memset(page, 'a', 4096);
    return page;
}

static void checked_unterminated(void)
{
    char *page = letters_page();
    const struct sai_area area = {page, 4096};
    preset_sai_program(&area, 1);
    sprintf_claiming_12(out, "%s", page, NONE);
}

static void checked_unregistered_string(void)
{
    char *page = letters_page();
    checking_on();
    sprintf_claiming_12(out, "%s", page, NONE);
}

static void scanf_soft(void)
{
    int value = 0;
    put_int(sscanf("abc", "%d", &value));
    put_text("\n");
}

static void scanf_strict(void)
{
    int value = 0;
    set_exception_mode(0x40);
    sscanf("abc", "%d", &value);
}

/* Values near and past the ends of the formats, with exceptions unmasked. */
static void traps(void)
{
    float f = 0;
    char *end;
    double tiny = strtod("1e-320", &end);
    double huge = strtod("1e999", &end);
    sscanf("1e300", "%f", &f);
    unsigned bits;
    memcpy(&bits, &f, 4);
    sprintf(out, "%g %g %s %Lg\n", tiny, huge, bits == 0x7F800000u ? "inf" : "?", (long double)huge);
    put_text(out);
}

static const struct named_case cases[] = {
    {"fill", fill},
    {"double", double_nan},
    {"long_double", long_double_infinity},
    {"denormal", denormal_number},
    {"checked_fits", checked_fits},
    {"checked_budget", checked_budget},
    {"checked_budget_marker", checked_budget_marker},
    {"checked_missing", checked_missing},
    {"checked_scan", checked_scan},
    {"unchecked_budget", unchecked_budget},
    {"checked_printf_fits", checked_printf_fits},
    {"checked_printf", checked_printf},
    {"checked_bad_buffer", checked_bad_buffer},
    {"checked_bad_string", checked_bad_string},
    {"checked_unterminated", checked_unterminated},
    {"checked_unregistered_string", checked_unregistered_string},
    {"scanf_soft", scanf_soft},
    {"scanf_strict", scanf_strict},
    {"traps", traps},
};

int main(int argc, char **argv)
{
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    put_text("end\n");
    return 0;
}
