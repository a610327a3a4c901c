/* The same measurements on the host's C library, for reference: built and
 * run natively (not under Wine). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define VALUES 4096
static double values[VALUES];
/* The same seed and steps as in convert_bench.cpp; here the table takes the first 8192 draws and
   the integer formats go on from there. */
static uint64_t state = 88172645463325252ull;

static uint64_t next_random(void)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

/* Seconds as a double. The monotonic clock does not jump when the system time is set, so
   differences are true intervals. */
static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static char out[512];

/* Times three rounds of n calls and prints the fastest. For integer formats the random draw is
   inside the timed loop, as it is in convert_bench.cpp; floating formats just read the table. */
static void bench_sprintf(const char *name, const char *format, int floating)
{
    const long n = 200000;
    double best = 1e300;
    for (int r = 0; r < 3; ++r) {
        double start = now();
        for (long i = 0; i < n; ++i) {
            if (floating)
                sprintf(out, format, values[i % VALUES]);
            else
                sprintf(out, format, (int)(next_random() >> 40) - (1 << 23) + (int)i);
        }
        double ns = (now() - start) * 1e9 / n;
        if (ns < best)
            best = ns;
    }
    printf("%-44s glibc %10.1f ns\n", name, best);
}

int main(void)
{
    /* Filled before the first measurement, so no timed loop pays for it. Two draws make one value:
       a fraction in [0, 1) and a power of ten from -12 to 12. */
    for (int i = 0; i < VALUES; ++i) {
        double mantissa = (double)(next_random() >> 11) / 9007199254740992.0;
        int exponent = (int)(next_random() % 25) - 12;
        double scale = 1;
        for (int k = 0; k < (exponent < 0 ? -exponent : exponent); ++k)
            scale *= 10;
        values[i] = exponent < 0 ? mantissa / scale : mantissa * scale;
    }
    bench_sprintf("sprintf %d", "%d", 0);
    bench_sprintf("sprintf %08x", "%08x", 0);
    bench_sprintf("sprintf %.17g", "%.17g", 1);
    bench_sprintf("sprintf %e", "%e", 1);
    bench_sprintf("sprintf %f", "%f", 1);

    const long strings = 1000000;
    /* String i starts at byte i * 32, so the timed loops find it by arithmetic and need no pointer
       table. */
    char *text = malloc((size_t)strings * 32);
    for (long i = 0; i < strings; ++i)
        sprintf(text + i * 32, i % 4 ? "%.17g" : "%.6g", values[i % VALUES] * (i % 3 ? 1.0 : -1e-3));
    double sink = 0, best = 1e300;
    for (int r = 0; r < 3; ++r) {
        double start = now();
        for (long i = 0; i < strings; ++i)
            sink += strtod(text + i * 32, NULL);
        double ns = (now() - start) * 1e9 / strings;
        if (ns < best)
            best = ns;
    }
    printf("%-44s glibc %10.1f ns\n", "strtod (1,000,000 strings)", best);

    int a, b, c;
    /* Reset for each measurement; otherwise a smaller strtod time would be printed as the sscanf
       figure. */
    best = 1e300;
    for (int r = 0; r < 3; ++r) {
        double start = now();
        for (long i = 0; i < 200000; ++i)
            sscanf("12345 -678 90210", "%d %d %d", &a, &b, &c);
        double ns = (now() - start) * 1e9 / 200000;
        if (ns < best)
            best = ns;
    }
    printf("%-44s glibc %10.1f ns\n", "sscanf %d %d %d", best);
    double x;
    best = 1e300;
    for (int r = 0; r < 3; ++r) {
        double start = now();
        /* Reads the first 200000 of the million strings, a mix of long and short ones. */
        for (long i = 0; i < 200000; ++i)
            sscanf(text + i * 32, "%lf", &x);
        double ns = (now() - start) * 1e9 / 200000;
        if (ns < best)
            best = ns;
    }
    printf("%-44s glibc %10.1f ns\n", "sscanf %lf", best);
    /* Uses the strtod sum, so the compiler cannot discard it. */
    return sink == 12345.678;
}
