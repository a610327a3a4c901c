/* Host program: decimal strings and the double the host's strtod makes of
 * each, for comparing the library's strtod bit for bit. The strings are
 * random, and many are made hard on purpose: long mantissas, values next to
 * and exactly at the halfway point between two doubles, and values at the
 * edges of the normal range and of overflow.
 *
 *   strtod_expected OUTPUT COUNT
 *
 * Each line: string TAB class bits. The class is v (the value, bits in hex),
 * o (overflow: the library answers with a range error and 1e308) or u (below
 * the smallest normal double: a range error and 0.0); the sign comes with the bits. */
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../support/host_random.h"

static int below(int n) { return (int)(next() % (uint64_t)n); }

static double random_double(void)
{
    for (;;) {
        uint64_t bits = next() & 0x7FFFFFFFFFFFFFFFull;
        double d;
        memcpy(&d, &bits, 8);
        if (isfinite(d) && d >= DBL_MIN)
            return below(2) ? d : -d;
    }
}

/* A double of moderate size, whose halfway points have short expansions. */
static double moderate_double(void)
{
    double d = ldexp((double)(next() >> 11) / 9007199254740992.0 + 0.5, below(140) - 70);
    return below(2) ? d : -d;
}

static char text[4200];

/* Decimal text of a long double, rounded to `digits` significant digits
 * (exact when its expansion is no longer), trailing zeros dropped. */
static void exact_text(long double x, int digits)
{
    snprintf(text, sizeof text, "%.*Le", digits - 1, x);
    char *e = strchr(text, 'e');
    char *p = e;
    while (p[-1] == '0')
        --p;
    if (p[-1] == '.')
        --p;
    memmove(p, e, strlen(e) + 1);
}

static void random_digits(char *p, int count, int nonzero_first)
{
    for (int i = 0; i < count; ++i)
        p[i] = (char)('0' + (i == 0 && nonzero_first ? 1 + below(9) : below(10)));
    p[count] = 0;
}

/* Digits with a point somewhere and an exponent part. */
static void random_number(int count, int exponent_low, int exponent_span)
{
    char digits[2100];
    random_digits(digits, count, below(8) != 0);
    char *p = text;
    if (below(10) == 0)
        *p++ = ' ';
    if (below(4) == 0)
        *p++ = below(2) ? '-' : '+';
    int point = below(count + 1);
    if (below(6) == 0) {
        p += sprintf(p, "0.");
        point = -1;
    }
    for (int i = 0; i < count; ++i) {
        if (i == point && point > 0)
            *p++ = '.';
        *p++ = digits[i];
    }
    *p = 0;
    if (below(5) != 0)
        sprintf(p, "%c%d", below(3) ? 'e' : 'E', exponent_low + below(exponent_span));
}

/* The halfway point between d and its upper neighbour, exact in 80 bits. */
static long double halfway_above(double d)
{
    double up = nextafter(d, d > 0 ? INFINITY : -INFINITY);
    return ((long double)d + (long double)up) / 2;
}

/* Moves the last digit of the mantissa in text one step up or down. */
static void nudge_last_digit(int up)
{
    char *e = strpbrk(text, "eE");
    char *p = (e ? e : text + strlen(text)) - 1;
    while (p > text && (*p < '0' || *p > '9'))
        --p;
    if (up && *p < '9')
        ++*p;
    else if (!up && *p > '0')
        --*p;
}

static void edge_value(void)
{
    static const long double edges[] = {
        0x1p-1022L,                      /* the smallest normal double */
        0x1p-1022L - 0x1p-1075L,          /* halfway below it: rounds up to it */
        0x1p-1022L - 0x1p-1074L,          /* the largest subnormal */
        0x1p-1022L + 0x1p-1074L,
        0x1p-1074L,                      /* the smallest subnormal */
        0x1.fffffffffffffp1023L,          /* the largest double */
        0x1.fffffffffffff8p1023L,         /* halfway above it: overflows */
        0x1.fffffffffffff7fep1023L,       /* just below that */
        0x1p1023L,
    };
    long double x = edges[below(sizeof edges / sizeof *edges)];
    int digits = below(4) == 0 ? 17 : below(20) ? 20 + below(60) : 800;
    exact_text(below(2) ? x : -x, digits);
    switch (below(3)) {
    case 0: nudge_last_digit(1); break;
    case 1: nudge_last_digit(0); break;
    default: break;
    }
}

static void make_string(void)
{
    int kind = below(100);
    if (kind < 25) {
        double d = random_double();
        switch (below(4)) {
        case 0: snprintf(text, sizeof text, "%.17g", d); break;
        case 1: snprintf(text, sizeof text, "%.*g", 1 + below(16), d); break;
        case 2: snprintf(text, sizeof text, "%.*e", 17 + below(9), d); break;
        default: snprintf(text, sizeof text, "%.*f", below(21), moderate_double()); break;
        }
    } else if (kind < 45) {
        random_number(1 + below(19), -345, 670);
    } else if (kind < 55) {
        int count = below(20) ? 20 + below(40) : below(20) ? 60 + below(740) : 800 + below(1200);
        random_number(count, -360 - count, 700);
    } else if (kind < 80) {
        /* at, just below and just above a halfway point */
        int moderate = below(4) != 0;
        long double h = halfway_above(moderate ? moderate_double() : random_double());
        int digits = moderate && below(2) ? 800 : below(40) ? 17 + below(24) : 800;
        exact_text(h, digits);
        int shape = below(3);
        if (shape == 1)
            nudge_last_digit(below(2));
        else if (shape == 2 && strlen(text) < sizeof text - 40) {
            char *e = strpbrk(text, "eE");
            char exponent[16];
            strcpy(exponent, e);
            sprintf(e, "%s1%s", below(2) ? "000000000000000000000" : "", exponent);
        }
    } else if (kind < 90) {
        edge_value();
    } else {
        static const char *fixed[] = {"0", "0.0", "-0", "+0.000e-999", "00012", ".5e1", "5.e-1", "1e0",
                                      "0.0000000000000000000000000000001", "100000000000000000000000",
                                      "4.9406564584124654e-324", "1e-400", "1e309", "-1e309", "123.456e-2",
                                      "   7", "1.7976931348623158e308", "2.2250738585072012e-308"};
        strcpy(text, fixed[below(sizeof fixed / sizeof *fixed)]);
    }
}

int main(int argc, char **argv)
{
    FILE *out = fopen(argv[1], "w");
    long count = argc > 2 ? atol(argv[2]) : 1000000;
    if (!out)
        return 1;
    long classes[3] = {0, 0, 0};
    for (long i = 0; i < count; ++i) {
        make_string();
        char *end;
        double r = strtod(text, &end);
        if (*end) {  /* not a whole number to the host: leave it */
            --i;
            continue;
        }
        char *e = strpbrk(text, "eE");
        int nonzero = 0;
        for (char *p = text; p < (e ? e : text + strlen(text)); ++p)
            nonzero |= *p >= '1' && *p <= '9';
        char cls = isinf(r) ? 'o' : (nonzero && fabs(r) < DBL_MIN) ? 'u' : 'v';
        classes[cls == 'v' ? 0 : cls == 'o' ? 1 : 2]++;
        uint64_t bits;
        memcpy(&bits, &r, 8);
        fprintf(out, "%s\t%c%016llx\n", text, cls, (unsigned long long)bits);
    }
    fclose(out);
    printf("strtod: %ld strings, %ld values, %ld overflows, %ld below the normal range\n", count, classes[0],
           classes[1], classes[2]);
    return 0;
}
