/* broxlibc: mathematics. Domain errors set errno to -1002 and range errors
 * to -1001, with the substitute results 1e308, -1e308 or 0.0. */
#ifndef BROX_MATH_H
#define BROX_MATH_H

#include "brox/abi.h"

BROX_BEGIN_C

/* (A cast: compared with a double, it is that double where constants are
 * evaluated in the x87's extended precision.) */
#define HUGE_VAL ((double)1e308)

double exp(double x);
double frexp(double x, int *exponent);
double ldexp(double x, int n);
double log(double x);
double log10(double x);
double modf(double x, double *integral);
double pow(double x, double y);
double sqrt(double x);
double ceil(double x);
double floor(double x);
double fabs(double x);
double fmod(double x, double y);
double hypot(double x, double y);
double acos(double x);
double asin(double x);
double atan(double x);
double atan2(double y, double x);
double cos(double x);
double sin(double x);
double tan(double x);
double sinh(double x);
double cosh(double x);
double tanh(double x);

long double expl(long double x);
long double frexpl(long double x, int *exponent);
long double ldexpl(long double x, int n);
long double logl(long double x);
long double log10l(long double x);
long double modfl(long double x, long double *integral);
long double powl(long double x, long double y);
long double sqrtl(long double x);
long double ceill(long double x);
long double floorl(long double x);
long double fabsl(long double x);
long double fmodl(long double x, long double y);
long double hypotl(long double x, long double y);
long double acosl(long double x);
long double asinl(long double x);
long double atanl(long double x);
long double atan2l(long double y, long double x);
long double cosl(long double x);
long double sinl(long double x);
long double tanl(long double x);
long double sinhl(long double x);
long double coshl(long double x);
long double tanhl(long double x);

/* The x87 status word (of the interrupted code while a floating-point
 * exception is being handled); _clear87 also clears the exception flags. */
unsigned _clear87(void);
unsigned _status87(void);
void _fpreset(void);

/* Register interfaces called by compiled code: base on the x87 stack,
 * exponent in EAX, result on the x87 stack. */
void __xxii(void);
void __xxiil(void);
void __sqrt_recovery(void);

BROX_END_C

#endif
