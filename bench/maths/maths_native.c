/* glibc's maths functions natively on the host, for reference beside the
 * Wine figures of maths.exe: ns per call over the same kinds of inputs. */
#define _GNU_SOURCE
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

/* A power of two, because TIME1 and TIME2 wrap the index with a mask. */
#define VALUES 1024
#define ITERATIONS 2000000L

/* The same start and shifts as in maths_bench.cpp. The first two sets here are also drawn in the
   same order and over the same ranges as there; from the third on only the ranges correspond. */
static uint64_t state = 0x2545F4914F6CDD1Dull;
static double uniform(double a, double b)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return a + (b - a) * (double)(state >> 11) * 0x1p-53;
}

/* The monotonic clock is not moved by changes to the system's date, so a difference of two
   readings is a true elapsed time. */
static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

/* Volatile, so each call's result has to be stored and the timed loop cannot be optimised away. */
static volatile double sink;
/* Shared by all the timings: each one reads what the last fill left here. */
static double x[VALUES], y[VALUES];

/* Equal c and d give zeros in y without drawing from the generator, for functions of one argument. */
static void fill(double a, double b, double c, double d)
{
    for (int i = 0; i < VALUES; ++i) {
        x[i] = uniform(a, b);
        y[i] = c == d ? 0 : uniform(c, d);
    }
}

/* Times `call`, an expression of the loop index i. */
#define TIME(name, call)                                                       \
    do {                                                                       \
        double best = 1e300;                                                   \
        for (int r = 0; r < 3; ++r) {                                          \
            double t0 = now();                                                 \
            for (long i = 0; i < ITERATIONS; ++i)                              \
                sink = (call);                                                 \
            double ns = (now() - t0) * 1e9 / ITERATIONS;                       \
            if (ns < best)                                                     \
                best = ns;                                                     \
        }                                                                      \
        printf("%-10s glibc %8.1f ns\n", name, best);                          \
    } while (0)
/* The i in the argument is the loop variable inside TIME. The expression is pasted in as text, so
   it is evaluated anew in every iteration. */
#define TIME1(name, fn) TIME(name, fn(x[i & (VALUES - 1)]))
#define TIME2(name, fn) TIME(name, fn(x[i & (VALUES - 1)], y[i & (VALUES - 1)]))

/* These wrappers let TIME1 treat the long double functions like the double ones. The conversions
   to and from long double are part of the measured time. */
static double expl_d(double v) { return (double)expl(v); }
static double logl_d(double v) { return (double)logl(v); }
static double sinl_d(double v) { return (double)sinl(v); }
static double tanhl_d(double v) { return (double)tanhl(v); }

int main(void)
{
    printf("glibc natively on the host, for reference:\n");
    /* Each fill must come before the timings that use its range. Moving log up to this line, for
       example, would feed it negative numbers. */
    fill(-700, 700, 0, 0); TIME1("exp", exp); TIME1("expl", expl_d);
    fill(1e-3, 1e6, 0, 0); TIME1("log", log); TIME1("log10", log10); TIME1("sqrt", sqrt); TIME1("logl", logl_d);
    fill(-100, 100, 0, 0); TIME1("sin", sin); TIME1("cos", cos); TIME1("tan", tan); TIME1("atan", atan);
    TIME1("floor", floor); TIME1("ceil", ceil); TIME1("fabs", fabs); TIME1("sinl", sinl_d);
    fill(-1, 1, 0, 0); TIME1("asin", asin); TIME1("acos", acos);
    fill(-20, 20, 0, 0); TIME1("sinh", sinh); TIME1("cosh", cosh); TIME1("tanh", tanh); TIME1("tanhl", tanhl_d);
    /* Positive bases keep pow defined for the fractional exponents in y. */
    fill(0.1, 10, -30, 30); TIME2("pow", pow);
    fill(-100, 100, -100, 100); TIME2("atan2", atan2); TIME2("fmod", fmod); TIME2("hypot", hypot);
    return 0;
}
