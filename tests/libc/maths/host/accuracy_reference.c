/* Host-side generator (Linux, x86 long double): random in-domain arguments
 * for each maths function, with two references per case: glibc's long
 * double function, and glibc's binary128 function (the value taken as true),
 * stored as an 80-bit value plus an 80-bit remainder.
 *
 *   accuracy_reference OUTPUT-DIRECTORY COUNT
 *
 * writes one file per function, NAME.cases: COUNT records of five 10-byte
 * x87 values: x, y (0 for one-argument functions), glibc, true-hi, true-lo. */
#define _GNU_SOURCE
#define __STDC_WANT_IEC_60559_TYPES_EXT__ 1
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../../../support/host_random.h"

static long double uniform(long double a, long double b) { return a + (b - a) * ((next() >> 11) * 0x1p-53L); }
static long double wide_uniform(long double a, long double b) { return a + (b - a) * (next() * 0x1p-64L); }
/* Positive values spread evenly over binary exponents lo..hi. */
static long double log_uniform(int lo, int hi, int wide)
{
    long double m = 1.0L + (wide ? next() * 0x1p-64L : (next() >> 11) * 0x1p-53L);
    int e = lo + (int)(next() % (uint64_t)(hi - lo + 1));
    return ldexpl(m, e);
}
static long double signed_log_uniform(int lo, int hi, int wide)
{
    long double v = log_uniform(lo, hi, wide);
    return (next() & 1) ? -v : v;
}

typedef struct {
    const char *name;
    int wide;        /* long double arguments (else doubles) */
    int args;
    long double (*glibc1)(long double);
    _Float128 (*true1)(_Float128);
    long double (*glibc2)(long double, long double);
    _Float128 (*true2)(_Float128, _Float128);
    int domain;
} function;

enum { EXP, EXPL, LOG, LOGL, NEAR_ONE, NEAR_ONE_WIDE, SQRT, SQRTL, ATAN, ASIN, SINH, COSH, TANH, TRIG, ATAN2, POW };

static const function functions[] = {
    {"exp", 0, 1, expl, expf128, 0, 0, EXP},
    {"log", 0, 1, logl, logf128, 0, 0, LOG},
    {"log10", 0, 1, log10l, log10f128, 0, 0, LOG},
    {"sqrt", 0, 1, sqrtl, sqrtf128, 0, 0, SQRT},
    {"atan", 0, 1, atanl, atanf128, 0, 0, ATAN},
    {"asin", 0, 1, asinl, asinf128, 0, 0, ASIN},
    {"acos", 0, 1, acosl, acosf128, 0, 0, ASIN},
    {"sinh", 0, 1, sinhl, sinhf128, 0, 0, SINH},
    {"cosh", 0, 1, coshl, coshf128, 0, 0, COSH},
    {"tanh", 0, 1, tanhl, tanhf128, 0, 0, TANH},
    {"sin", 0, 1, sinl, sinf128, 0, 0, TRIG},
    {"cos", 0, 1, cosl, cosf128, 0, 0, TRIG},
    {"tan", 0, 1, tanl, tanf128, 0, 0, TRIG},
    {"atan2", 0, 2, 0, 0, atan2l, atan2f128, ATAN2},
    {"pow", 0, 2, 0, 0, powl, powf128, POW},
    {"expl", 1, 1, expl, expf128, 0, 0, EXPL},
    {"logl", 1, 1, logl, logf128, 0, 0, LOGL},
    {"log10l", 1, 1, log10l, log10f128, 0, 0, LOGL},
    {"sqrtl", 1, 1, sqrtl, sqrtf128, 0, 0, SQRTL},
    {"atanl", 1, 1, atanl, atanf128, 0, 0, ATAN},
    {"asinl", 1, 1, asinl, asinf128, 0, 0, ASIN},
    {"acosl", 1, 1, acosl, acosf128, 0, 0, ASIN},
    {"sinhl", 1, 1, sinhl, sinhf128, 0, 0, SINH},
    {"coshl", 1, 1, coshl, coshf128, 0, 0, COSH},
    {"tanhl", 1, 1, tanhl, tanhf128, 0, 0, TANH},
    {"sinl", 1, 1, sinl, sinf128, 0, 0, TRIG},
    {"cosl", 1, 1, cosl, cosf128, 0, 0, TRIG},
    {"tanl", 1, 1, tanl, tanf128, 0, 0, TRIG},
    {"atan2l", 1, 2, 0, 0, atan2l, atan2f128, ATAN2},
    {"powl", 1, 2, 0, 0, powl, powf128, POW},
    /* after the others, so that their cases stay as they were */
    {"log_near_1", 0, 1, logl, logf128, 0, 0, NEAR_ONE},
    {"logl_near_1", 1, 1, logl, logf128, 0, 0, NEAR_ONE_WIDE},
};

static void argument(const function *f, long double *x, long double *y)
{
    int w = f->wide;
    *y = 0;
    switch (f->domain) {
    case EXP: *x = uniform(-708, 708); break;
    case EXPL: *x = wide_uniform(-11355, 11355); break;
    case LOG: case SQRT: *x = log_uniform(-1022, 1023, 0); break;
    case LOGL: case SQRTL: *x = log_uniform(-16000, 16000, 1); break;
    case NEAR_ONE: case NEAR_ONE_WIDE:   /* half in [1/2, 2], half within 2^-8 of 1 */
        if (next() & 1)
            *x = ldexpl(log_uniform(0, 0, w), -(int)(next() & 1));
        else
            *x = 1 + signed_log_uniform(w ? -64 : -53, -9, w);
        break;
    case ATAN: *x = signed_log_uniform(-40, 40, w); break;
    case ASIN:   /* half anywhere, a quarter beside |x| = 3/8, 1/2, 23/32 and 1
                    (where the kernel's series change) and a quarter small */
        switch (next() % 4) {
        case 0: case 1: *x = w ? wide_uniform(-1, 1) : uniform(-1, 1); break;
        case 2: {
            static const long double sides[] = {0.375L, 0.5L, 0.71875L, 1.0L};
            long double side = sides[next() % 4], step = side * log_uniform(-66, -20, 1);
            *x = (side < 1 && (next() & 1)) ? side + step : side - step;
            if (next() & 1)
                *x = -*x;
            break;
        }
        default: *x = signed_log_uniform(-45, -1, w); break;
        }
        break;
    case SINH: *x = w ? wide_uniform(-708, 708) : uniform(-708, 708); break;
    case COSH: *x = w ? wide_uniform(-710, 710) : uniform(-710, 710); break;
    case TANH:   /* half below 24, half below 2, where the methods meet */
        if (next() & 1)
            *x = w ? wide_uniform(-24, 24) : uniform(-24, 24);
        else
            *x = w ? wide_uniform(-2, 2) : uniform(-2, 2);
        break;
    case TRIG:   /* half below 2^20, half below 8 */
        if (next() & 1)
            *x = w ? wide_uniform(-0x1p20L, 0x1p20L) : uniform(-0x1p20L, 0x1p20L);
        else
            *x = w ? wide_uniform(-8, 8) : uniform(-8, 8);
        break;
    case ATAN2: *y = signed_log_uniform(-30, 30, w); *x = signed_log_uniform(-30, 30, w); break;
    case POW: {  /* |y log2 x| below 1000; for powl a third of the cases
                    anywhere in range, a third with x near 1 */
        long double limit = 1000;
        int kind = w ? (int)(next() % 3) : 0;
        if (kind == 0)
            *x = log_uniform(-40, 40, w);
        else if (kind == 1)
            *x = log_uniform(-16000, 16000, 1);
        else
            *x = 1 + signed_log_uniform(-63, -2, 1);
        if (kind)
            limit = 16000;
        long double l = fabsl(log2l(*x));
        long double bound = l > 5 ? limit / l : kind ? limit / l : 200;
        *y = w ? wide_uniform(-bound, bound) : uniform(-bound, bound);
        break;
    }
    }
    if (!w) {  /* double arguments */
        *x = (double)*x;
        *y = (double)*y;
    }
}

static void put(FILE *out, long double v) { fwrite(&v, 10, 1, out); }

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    long count = atol(argv[2]);
    for (size_t i = 0; i < sizeof functions / sizeof *functions; ++i) {
        const function *f = &functions[i];
        char path[4096];
        snprintf(path, sizeof path, "%s/%s.cases", argv[1], f->name);
        FILE *out = fopen(path, "wb");
        if (!out)
            return 1;
        for (long k = 0; k < count; ++k) {
            long double x, y, glibc;
            _Float128 truth;
            argument(f, &x, &y);
            if (f->args == 1) {
                glibc = f->glibc1(x);
                truth = f->true1(x);
            } else {   /* atan2(y, x), pow(x, y) */
                glibc = f->domain == ATAN2 ? f->glibc2(y, x) : f->glibc2(x, y);
                truth = f->domain == ATAN2 ? f->true2(y, x) : f->true2(x, y);
            }
            long double hi = (long double)truth, lo = (long double)(truth - (_Float128)hi);
            put(out, x);
            put(out, y);
            put(out, glibc);
            put(out, hi);
            put(out, lo);
        }
        fclose(out);
    }
    return 0;
}
