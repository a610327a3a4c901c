/* Host-side generator (Linux, x86 long double): random arguments for each
 * complex function in each kind, with glibc's long double result (csinl,
 * ccosl, cexpl, clogl, csqrtl) rounded to the kind, and its binary128
 * result (csinf128, ...) taken as the true value.
 *
 *   complex_reference OUTPUT-DIRECTORY COUNT
 *
 * writes one file per function and kind, NAME_K.cases (K = c, z, w): COUNT
 * records of eight 10-byte x87 values, x, y, glibc's real and imaginary part,
 * the true real part and imaginary part each as an 80-bit value plus an
 * 80-bit remainder, then a byte of flags: 1, the real part only reported;
 * 2, the imaginary part only reported. A part is only reported where the formula's own
 * roundings stand too large beside it: the real part of the logarithm below
 * half of max(1, |ln max(|x|, |y|)|), where ln M and ln(1 + (m/M)^2) cancel;
 * both parts of the sine and cosine for |x| beyond 1e3. Arguments whose
 * result, or the e^x of the exponential, is not a normal number of the kind
 * are drawn again. */
#define __STDC_WANT_IEC_60559_TYPES_EXT__ 1
#include <complex.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "../../support/host_random.h"

enum kind { C, Z, W };
static const char kind_letters[] = "czw";

static long double uniform(long double a, long double b) { return a + (b - a) * (next() * 0x1p-64L); }
static long double signed_value(long double v) { return (next() & 1) ? -v : v; }
/* A magnitude 2^e m with e uniform in lo..hi and 1 <= m < 2. */
static long double magnitude(int lo, int hi)
{
    return ldexpl(1.0L + next() * 0x1p-64L, lo + (int)(next() % (uint64_t)(hi - lo + 1)));
}

static long double to_kind(long double v, enum kind k)
{
    volatile float f;
    volatile double d;
    switch (k) {
    case C: f = (float)v; return f;
    case Z: d = (double)v; return d;
    default: return v;
    }
}

static int normal_in_kind(long double v, enum kind k)
{
    long double a = fabsl(v), least = k == C ? FLT_MIN : k == Z ? DBL_MIN : LDBL_MIN,
                most = k == C ? FLT_MAX : k == Z ? DBL_MAX : LDBL_MAX;
    return a >= least && a <= most;
}

enum function { SIN, COS, EXP, LOG, SQRT };
static const char *const names[] = {"csin", "ccos", "cexp", "clog", "csqrt"};

/* The largest |y| of the sine and cosine and the range of x of the
 * exponential by kind: cosh y and e^x within the kind (and the kernels'
 * limits); the binary exponents of the logarithm's and square root's parts. */
static const long double hyperbolic_limit[] = {88, 709, 709};
static const long double exp_low[] = {-80, -700, -700}, exp_high[] = {88, 709, 709};
static const int exponent_limit[] = {100, 1000, 8000};

static void argument(enum function f, enum kind k, long double *x, long double *y)
{
    /* CABSCX# squares the ratio of the parts: kept above 2^-8000. */
    int e = f == SQRT && k == W ? 4000 : exponent_limit[k];
    switch (f) {
    case SIN:
    case COS:
        switch (next() % 10) {
        case 0: *x = signed_value(magnitude(10, 17)); break;   /* 1e3 to 2.6e5: only reported */
        case 1: case 2: case 3: case 4: *x = signed_value(magnitude(-20, 10)); break;
        default: *x = uniform(-8, 8); break;
        }
        *y = (next() & 1) ? uniform(-3, 3) : signed_value(magnitude(-20, 9));
        if (fabsl(*y) > hyperbolic_limit[k])
            *y = uniform(-hyperbolic_limit[k], hyperbolic_limit[k]);
        break;
    case EXP:
        *x = (next() & 1) ? uniform(-5, 5) : uniform(exp_low[k], exp_high[k]);
        *y = (next() & 1) ? uniform(-8, 8) : signed_value(magnitude(-20, 10));
        break;
    case LOG:
    case SQRT:
        switch (next() % 5) {
        case 0: {   /* near the unit circle */
            long double angle = uniform(-3.2L, 3.2L), r = 1 + signed_value(magnitude(-40, -2));
            *x = r * cosl(angle);
            *y = r * sinl(angle);
            break;
        }
        case 1: case 2: {   /* parts of like magnitude */
            int ex = -e + (int)(next() % (uint64_t)(2 * e + 1)), ey = ex - 30 + (int)(next() % 61);
            *x = signed_value(ldexpl(1.0L + next() * 0x1p-64L, ex));
            *y = signed_value(ldexpl(1.0L + next() * 0x1p-64L, ey < -e ? -e : ey > e ? e : ey));
            break;
        }
        default:
            *x = signed_value(magnitude(-e, e));
            *y = signed_value(magnitude(-e, e));
            break;
        }
        break;
    }
    *x = to_kind(*x, k);
    *y = to_kind(*y, k);
}

static long double complex reference(enum function f, long double complex z)
{
    switch (f) {
    case SIN: return csinl(z);
    case COS: return ccosl(z);
    case EXP: return cexpl(z);
    case LOG: return clogl(z);
    default: return csqrtl(z);
    }
}

static _Float128 complex truth(enum function f, long double x, long double y)
{
    _Float128 complex z = CMPLXF128((_Float128)x, (_Float128)y);
    switch (f) {
    case SIN: return csinf128(z);
    case COS: return ccosf128(z);
    case EXP: return cexpf128(z);
    case LOG: return clogf128(z);
    default: return csqrtf128(z);
    }
}

static int flags(enum function f, long double x, long double y, long double re)
{
    if ((f == SIN || f == COS) && fabsl(x) > 1e3L)
        return 3;
    if (f == LOG) {
        long double big = fabsl(x) > fabsl(y) ? fabsl(x) : fabsl(y), scale = fabsl(logl(big));
        return fabsl(re) < 0.5L * (scale > 1 ? scale : 1) ? 1 : 0;
    }
    return 0;
}

static void put(FILE *out, long double v) { fwrite(&v, 10, 1, out); }

/* v as an 80-bit value and the 80-bit remainder. */
static void put_pair(FILE *out, _Float128 v)
{
    long double hi = (long double)v;
    put(out, hi);
    put(out, (long double)(v - (_Float128)hi));
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    long count = atol(argv[2]);
    for (int f = SIN; f <= SQRT; ++f)
        for (int k = C; k <= W; ++k) {
            char path[4096];
            snprintf(path, sizeof path, "%s/%s_%c.cases", argv[1], names[f], kind_letters[k]);
            FILE *out = fopen(path, "wb");
            if (!out)
                return 1;
            for (long n = 0; n < count;) {
                long double x, y;
                argument(f, k, &x, &y);
                if (f == EXP && !normal_in_kind(to_kind(expl(x), k), k))
                    continue;
                long double complex r = reference(f, CMPLXL(x, y));
                long double re = to_kind(creall(r), k), im = to_kind(cimagl(r), k);
                if (!normal_in_kind(re, k) || !normal_in_kind(im, k))
                    continue;
                put(out, x);
                put(out, y);
                put(out, re);
                put(out, im);
                _Float128 complex t = truth(f, x, y);
                put_pair(out, crealf128(t));
                put_pair(out, cimagf128(t));
                fputc(flags(f, x, y, re), out);
                ++n;
            }
            fclose(out);
        }
    return 0;
}
