/* broxlibc: formatted text and number conversions.
 *
 * The printf dialect differs from the usual one in places: the precision of
 * %g counts digits after the point, "#" with %x and a precision counts the
 * "0x", halves round away from zero, a value of 0 with precision 0 prints
 * only padding, and an infinite, NaN or denormal value is a run-time error
 * (297, 298) unless __setup_libraryflag(1) asked for fill characters.
 * strto* and ato* are in <stdlib.h>, strcoll and strxfrm in <string.h>. */
#ifndef BROX_FORMAT_H
#define BROX_FORMAT_H

#include <stddef.h>
#include <stdarg.h>
#include <stdio.h>
#include "abi.h"

BROX_BEGIN_C

/* ---- The printf engine (printf, sprintf and their kin are in <stdio.h>) ---- */
int _sprintf(char *s, const char *format, char *first_argument);
char *_form(const char *text, char *out, int width, int left, int zero, int sign, int precision);
char *_formfixl(const char *text, char *out, int width, int left, int zero, int precision);
char *__form_zero_precandvalue(char *out, int width, int left, int sign);
int _getnum(const char **p);

/* ---- The scanf engine (scanf, fscanf and sscanf are in <stdio.h>) --------- */
int _scanf(const char *format, char *first_argument);
int _next(void);
int _peek_next(void);
int _skipwhite(void);
char *_getdels(char *members, char *format);
int _getstr(int suppress, char *destination, char *members, int stop_on_member, int width);
int _getn(char *destination, int base, int is_unsigned, int width);
void _set(char *text, int is_short, int suppress, void *destination, int base, int is_unsigned, int validate);

/* ---- Check-mode twins: the argument budget of the call, then the plain function */
int printf__C(const char *format, ...);
int fprintf__C(FILE *stream, const char *format, ...);
int sprintf__C(char *s, const char *format, ...);
int scanf__C(const char *format, ...);
int fscanf__C(FILE *stream, const char *format, ...);
int sscanf__C(const char *s, const char *format, ...);

/* ---- Number to text ------------------------------------------------------- */
char *utoa(unsigned value, char *buffer, int base);
char *itoa(int value, char *buffer, int base);
char *ltoa(long value, char *buffer, int base);      /* itoa: long is 32 bits */
char *ultoa(unsigned long value, char *buffer, int base);  /* utoa */
void btoa(unsigned long value, char *buffer, unsigned base, int negative);
char *itoam(int value, char *buffer, unsigned base);
char *ltoam(long value, char *buffer, unsigned base);
char *i64toa(long long value, char *buffer, int base);
char *u64toa(unsigned long long value, char *buffer, int base);

/* Decimal digits of x: sign (+1/-1), the digits '0'-'9' one per 16-bit cell,
 * the exponent E with |x| = 0.d1d2... x 10^E. A count above 0 asks for that
 * many significant digits, 0 or below for -count digits after the point. */
void IO_convert_long_double_to_ascii(const long double *x, short *sign, short *digits, short *exponent,
                                     const short *count);
void CVDL(const long double *x, short *sign, short *digits, short *exponent, const short *count) BROX_NAME("CVDL#");
void __cvt(long double x, short *digits, short *exponent, short *sign, int count);

void __ecvt(long double x, char *buffer, int ndig, int alt, int upper);
void __fcvt(long double x, char *buffer, int ndec, int alt, int width, int plus);
void __gcvt(long double x, char *buffer, int ndig, int upper, int width);
void __kecvt(long double x, char *buffer, int ndig, int alt, int upper, int strip);
void __kfcvt(long double x, char *buffer, int ndec, int alt, int width, int unused, int strip);
void __kgcvt(long double x, char *buffer, int ndig, int upper, int width, int strip, int symmetric);

int invalid_float(float x);
int invalid_double(double x);
int invalid_long_double(long double x);

BROX_END_C

#endif
