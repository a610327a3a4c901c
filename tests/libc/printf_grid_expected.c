/* Host program: the expected texts of a grid of printf conversions (flags x
 * widths 0-12 x precisions x values for d i u o x X e E f), computed by the
 * host's C library. Where the library's dialect differs from the usual one,
 * as its documentation states, the case is left out and counted under its
 * reason; one documented difference is applied to the host's text instead.
 *
 *   printf_grid_expected OUTPUT
 *
 * Each line: format TAB kind (i: int, d: double bits in hex) TAB value TAB text.
 * Trailing lines "#reason count" list what was left out. */
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The dialect differences, each with its reason. */
enum reason {
    BLANK_BEFORE_ZERO,     /* "% d" puts no blank before the value 0 */
    OCTAL_ZERO_NO_DIGITS,  /* "%#.0o" of 0: value and precision 0 print only padding */
    PREFIX_IN_PRECISION,   /* "%#.6x": the precision counts the two characters of "0x" */
    HALVES_AWAY_FROM_ZERO, /* an exact half at the last digit rounds away from zero, not to even */
    UNSIGNED_ZERO,         /* a zero, also minus zero, is written without a sign */
    REASONS
};
static const char *reason_names[REASONS] = {
    "blank-before-zero: \"% d\" of 0 gives [0]",
    "octal-zero-no-digits: value 0 with precision 0 prints only padding, also with #",
    "prefix-in-precision: with # the precision of x and X counts the 0x",
    "halves-away-from-zero: an exact half at the last digit asked for rounds away from zero",
    "unsigned-zero: minus zero prints as 0",
};
static long excluded[REASONS];
/* Applied, not excluded: significant digits past the twentieth are '0'
 * (beyond the precision of the extended format). */
static long adjusted;

static const int int_values[] = {0, 1, -1, 7, 42, -42, 255, 1000, 65535, 123456789, INT_MAX, INT_MIN};
static const double double_values[] = {0.0,       -0.0,  1.0,   -1.0,   0.5,    1.5,     2.5,     0.125,
                                       3.141592653589793, -2.718281828459045,     1e-5,    123456.789,
                                       1e10,      9.9999999, 0.1, 1.0 / 3, 1e-300, 1e300, 1e22,
                                       6.02214076e23, -999.9995, 2.5e-7};
static const int precisions[] = {-1, 0, 1, 2, 5, 10, 25};
static const char flag_letters[] = "-+ #0";

/* Whether the exact value of v is halfway at the last digit that the
 * conversion prints: the exact expansion continues with 5 and zeros only. */
static int exact_half(char conversion, double v, int precision)
{
    static char exact[2000];
    if (v == 0)
        return 0;
    const char *digits;
    if (conversion == 'f') {
        snprintf(exact, sizeof exact, "%.1100f", v);
        digits = strchr(exact, '.') + 1 + precision;
    } else {
        snprintf(exact, sizeof exact, "%.1100e", v);
        const char *first = exact[0] == '-' ? exact + 1 : exact;
        /* d.ddd: the digit after the last printed one */
        digits = first + 2 + precision;
    }
    if (*digits != '5')
        return 0;
    for (const char *p = digits + 1; *p >= '0' && *p <= '9'; ++p)
        if (*p != '0')
            return 0;
    return 1;
}

/* Significant digits past the twentieth become '0'. */
static void zero_past_twenty(char *text)
{
    int significant = 0;
    for (char *p = text; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (significant == 0 && *p == '0')
            continue;
        if (++significant > 20 && *p != '0') {
            *p = '0';
            ++adjusted;
        }
    }
}

int main(int argc, char **argv)
{
    FILE *out = fopen(argv[1], "w");
    if (!out)
        return 1;
    const char *conversions = "diuoxXeEf";
    long written = 0;
    for (const char *c = conversions; *c; ++c) {
        int floating = *c == 'e' || *c == 'E' || *c == 'f';
        int count = floating ? (int)(sizeof double_values / sizeof *double_values)
                             : (int)(sizeof int_values / sizeof *int_values);
        for (int flags = 0; flags < 32; ++flags)
            for (int width = 0; width <= 12; ++width)
                for (size_t pi = 0; pi < sizeof precisions / sizeof *precisions; ++pi)
                    for (int vi = 0; vi < count; ++vi) {
                        int precision = precisions[pi];
                        if (!floating && precision > 10)
                            continue;
                        char format[32], *f = format;
                        *f++ = '%';
                        for (int b = 0; b < 5; ++b)
                            if (flags & (1 << b))
                                *f++ = flag_letters[b];
                        if (width)
                            f += sprintf(f, "%d", width);
                        if (precision >= 0)
                            f += sprintf(f, ".%d", precision);
                        *f++ = *c;
                        *f = 0;
                        int alt = flags & 8, blank = flags & 4, plus = flags & 2;

                        char text[2048];
                        enum reason why = REASONS;
                        if (floating) {
                            double v = double_values[vi];
                            snprintf(text, sizeof text, format, v);
                            int p = precision < 0 ? 6 : precision;
                            if (v == 0 && 1 / v < 0)
                                why = UNSIGNED_ZERO;
                            else if (exact_half(*c, v, p))
                                why = HALVES_AWAY_FROM_ZERO;
                            if (why == REASONS) {
                                zero_past_twenty(text);
                                uint64_t bits;
                                memcpy(&bits, &v, 8);
                                fprintf(out, "%s\td\t%016llx\t%s\n", format, (unsigned long long)bits, text);
                            }
                        } else {
                            int v = int_values[vi];
                            snprintf(text, sizeof text, format, v);
                            if ((*c == 'd' || *c == 'i') && blank && !plus && v == 0)
                                why = BLANK_BEFORE_ZERO;
                            else if (*c == 'o' && alt && v == 0 && precision == 0)
                                why = OCTAL_ZERO_NO_DIGITS;
                            else if ((*c == 'x' || *c == 'X') && alt && v != 0 && precision >= 0)
                                why = PREFIX_IN_PRECISION;
                            if (why == REASONS)
                                fprintf(out, "%s\ti\t%d\t%s\n", format, v, text);
                        }
                        if (why == REASONS)
                            ++written;
                        else
                            ++excluded[why];
                    }
    }
    for (int r = 0; r < REASONS; ++r)
        fprintf(out, "#%s\t%ld\n", reason_names[r], excluded[r]);
    fprintf(out, "#applied: significant digits past the twentieth are 0\t%ld\n", adjusted);
    fclose(out);
    printf("printf grid: %ld cases\n", written);
    return 0;
}
