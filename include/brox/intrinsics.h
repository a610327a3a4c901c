/* broxlibc: Fortran intrinsic procedures that compiled code calls.
 *
 * The specific functions take their arguments by reference and return REAL
 * results on the x87 stack, rounded to their kind, and INTEGER results in
 * AL, AX or EAX; they are declared here as C functions. The kernels (#X)
 * and the power helpers (##) have register interfaces: they are declared
 * only to be called from assembler. */
#ifndef BROX_INTRINSICS_H
#define BROX_INTRINSICS_H

#include "abi.h"

BROX_BEGIN_C

/* ---- Specific functions, by reference ---- */
float SQRT(const float *x) BROX_NAME("SQRT#");
double DSQRT(const double *x) BROX_NAME("DSQRT#");
float EXP(const float *x) BROX_NAME("EXP#");
double DEXP(const double *x) BROX_NAME("DEXP#");
float ALOG(const float *x) BROX_NAME("ALOG#");
double DLOG(const double *x) BROX_NAME("DLOG#");
double DLOG1(const double *x) BROX_NAME("DLOG1#");
double DLOG2(const double *x) BROX_NAME("DLOG2#");
double DSIN(const double *x) BROX_NAME("DSIN#");
double DCOS(const double *x) BROX_NAME("DCOS#");
double DTAN(const double *x) BROX_NAME("DTAN#");
double DATN2(const double *y, const double *x) BROX_NAME("DATN2#");
short ININT(const float *x) BROX_NAME("ININT#");
short IDNIN(const double *x) BROX_NAME("IDNIN#");
int JNINT(const float *x) BROX_NAME("JNINT#");
int JDNIN(const double *x) BROX_NAME("JDNIN#");
float ANINT(const float *x) BROX_NAME("ANINT#");
double DNINT(const double *x) BROX_NAME("DNINT#");
float AMOD(const float *a, const float *p) BROX_NAME("AMOD#");
double DMOD(const double *a, const double *p) BROX_NAME("DMOD#");
int JMOD(const int *a, const int *p) BROX_NAME("JMOD#");
double DSIGN(const double *a, const double *b) BROX_NAME("DSIGN#");
int JSIGN(const int *a, const int *b) BROX_NAME("JSIGN#");
double DDIM(const double *x, const double *y) BROX_NAME("DDIM#");
double DPROD(const float *x, const float *y) BROX_NAME("DPROD#");

/* ---- Kind selection ---- */
int SELECTED_INT_KIND(const int *r) BROX_NAME("SELECTED_INT_KIND#");
int SELECTED_INT_KIND1(const int *r) BROX_NAME("SELECTED_INT_KIND1#");
int SELECTED_REAL_KIND(const int *p, const int *r) BROX_NAME("SELECTED_REAL_KIND#");
int SELECTED_REAL_KIND2(const int *p, const int *r) BROX_NAME("SELECTED_REAL_KIND2#");
int CLR_SELECTED_REAL_KIND(const int *p, const int *r) BROX_NAME("CLR_SELECTED_REAL_KIND#");

/* ---- Character intrinsics: CHARACTER lengths after the explicit arguments;
 * a CHARACTER result's address and length come first ---- */
int INDEX(const char *string, const char *substring, int string_length, int substring_length) BROX_NAME("INDEX#");
int INDEX9(const char *string, const char *substring, const int *back, int string_length, int substring_length)
    BROX_NAME("INDEX9#");
int SCAN(const char *string, const char *set, const int *back, int string_length, int set_length) BROX_NAME("SCAN#");
int VERIFY(const char *string, const char *set, const int *back, int string_length, int set_length)
    BROX_NAME("VERIFY#");
char *ADJUSTL(char *result, int result_length, const char *string, int string_length) BROX_NAME("ADJUSTL#");
char *ADJUSTR(char *result, int result_length, const char *string, int string_length) BROX_NAME("ADJUSTR#");
char *REPEAT(char *result, int result_length, const char *string, const int *ncopies, int string_length)
    BROX_NAME("REPEAT#");
char *GETSTR(char *result, int result_length, char *const *c_string) BROX_NAME("GETSTR#");

/* ---- Bit intrinsics ---- */
short IBITS(const short *x, const short *m, const short *n) BROX_NAME("IBITS#");
void MVBITSI4(const int *from, const int *frompos, const int *len, int *to, const int *topos) BROX_NAME("MVBITSI4#");
void MVBITSI2(const short *from, const int *frompos, const int *len, short *to, const int *topos)
    BROX_NAME("MVBITSI2#");
long long ISHFTC8(const long long *i, const long long *shift, const int *size) BROX_NAME("ISHFTC8#");

/* ---- Random numbers: the library's generator and the MT19937 (MT_) forms ---- */
double RANDOM(void) BROX_NAME("RANDOM#");
float RANDOM4(void) BROX_NAME("RANDOM4#");
double PEEK_RANDOM(void) BROX_NAME("PEEK_RANDOM");
void SET_SEED(const double *r) BROX_NAME("SET_SEED#");
void DATE_TIME_SEED(void) BROX_NAME("DATE_TIME_SEED#");
void SET_RANDOM_SEED(const int *s) BROX_NAME("SET_RANDOM_SEED#");
void GET_RANDOM_SEED(int *s) BROX_NAME("GET_RANDOM_SEED#");
void RANDOMR4(float *r) BROX_NAME("RANDOMR4#");
void RANDOMR4_ARRAY(float *a, const int *n) BROX_NAME("RANDOMR4#ARRAY");
void RANDOMR8(double *r) BROX_NAME("RANDOMR8#");
void RANDOMR8_ARRAY(double *a, const int *n) BROX_NAME("RANDOMR8#ARRAY");
void RANDOMQ8(double *r) BROX_NAME("RANDOMQ8#");
void RANDOMQ8_ARRAY(double *a, const int *n) BROX_NAME("RANDOMQ8#ARRAY");
void RANDOMRX(void *r) BROX_NAME("RANDOMRX#");  /* REAL*10: 10 bytes */
void RANDOMRX_ARRAY(void *a, const int *n) BROX_NAME("RANDOMRX#ARRAY");
void RNDR4(float *r) BROX_NAME("RNDR4#");
void RNDR8(double *r) BROX_NAME("RNDR8#");
void DIRECT_RANDOM_SEED(const int *s) BROX_NAME("DIRECT_RANDOM_SEED#");
void MT_RANDOMR4(float *r) BROX_NAME("MT_RANDOMR4#");
void MT_RANDOMR8(double *r) BROX_NAME("MT_RANDOMR8#");
void MT_RANDOMR8_ARRAY(double *a, const int *n) BROX_NAME("MT_RANDOMR8#ARRAY");
void MT_RANDOMQ8(double *r) BROX_NAME("MT_RANDOMQ8#");
void MT_RANDOMRX(void *r) BROX_NAME("MT_RANDOMRX#");
void MT_RANDOMI4(unsigned *r) BROX_NAME("MT_RANDOMI4#");
void MT_RANDOMI4_ARRAY(unsigned *a, const int *n) BROX_NAME("MT_RANDOMI4#ARRAY");
void MT_RANDOMI8(unsigned long long *r) BROX_NAME("MT_RANDOMI8#");
void MT_RANDOMI8_ARRAY(unsigned long long *a, const int *n) BROX_NAME("MT_RANDOMI8#ARRAY");
void MT_RANDOMR4_ARRAY(float *a, const int *n) BROX_NAME("MT_RANDOMR4#ARRAY");
void MT_RANDOMQ8_ARRAY(double *a, const int *n) BROX_NAME("MT_RANDOMQ8#ARRAY");
void MT_RANDOMRX_ARRAY(void *a, const int *n) BROX_NAME("MT_RANDOMRX#ARRAY");
/* Operation 1: the seed size, 2: the value 1, 3: put, 4: get; others: error 406. */
void RANDOM_SEED(const int *operation, int *seed) BROX_NAME("RANDOM_SEED#");
void MT_RANDOM_SEED(const int *operation, int *seed) BROX_NAME("MT_RANDOM_SEED#");
void RANDOM_SEED64(const int *operation, long long *seed) BROX_NAME("RANDOM_SEED64#");
void MT_RANDOM_SEED64(const int *operation, long long *seed) BROX_NAME("MT_RANDOM_SEED64#");

/* ---- Clocks and dates: an absent argument is BROX_ABSENT_ARGUMENT ---- */
void DATE_AND_TIME(char *date, char *time, char *zone, int *values, int date_length, int time_length,
                   int zone_length) BROX_NAME("DATE_AND_TIME#J");
void CPU_TIME_R8(double *time) BROX_NAME("CPU_TIME_R8#");
void SYSTEM_CLOCK_J(int *count, int *rate, int *max) BROX_NAME("SYSTEM_CLOCK#J");
void SYSTEM_CLOCK_I(short *count, short *rate, short *max) BROX_NAME("SYSTEM_CLOCK#I");

/* ---- Register interfaces (for assembler callers) ---- */
/* CCOMP#: ESI/ECX and EDI/EDX, the outcome in the flags. CCOPY#,
 * CHECK_CCOPY#: source ESI/ECX, destination EDI/EDX. CONCAT#,
 * NCK_CONCAT#: EAX pieces; pushed: destination address and length, then
 * each piece's address and length; the routine removes them. */
void CCOMP(void) BROX_NAME("CCOMP#");
void CCOPY(void) BROX_NAME("CCOPY#");
void CHECK_CCOPY(void) BROX_NAME("CHECK_CCOPY#");
void CONCAT(void) BROX_NAME("CONCAT#");
void NCK_CONCAT(void) BROX_NAME("NCK_CONCAT#");
void EXP_X(void) BROX_NAME("EXP#X");            /* ST0 -> ST0 */
void EXPL_X(void) BROX_NAME("EXPL#X");
void ALOG_X(void) BROX_NAME("ALOG#X");
void AL10_X(void) BROX_NAME("AL10#X");
void ASIN_X(void) BROX_NAME("ASIN#X");
void ACOS_X(void) BROX_NAME("ACOS#X");
void SINH_X(void) BROX_NAME("SINH#X");
void COSH_X(void) BROX_NAME("COSH#X");
void DTN2_X(void) BROX_NAME("DTN2#X");          /* y in ST1, x in ST0 */
void NEARESTRX(void) BROX_NAME("NEARESTRX#");   /* X in ST0, S in ST1 */
void NEARESTR8(void) BROX_NAME("NEARESTR8#");
void NEARESTR4(void) BROX_NAME("NEARESTR4#");
void XXJJ(void) BROX_NAME("XXJJ##");            /* EAX ** ECX -> EAX */
void XXII(void) BROX_NAME("XXII##");            /* AX ** CX -> AX */
void XXHH(void) BROX_NAME("XXHH##");            /* AL ** CL -> AL */
void XXWW(void) BROX_NAME("XXWW##");            /* two INTEGER*8 addresses, removed by the helper */
void XXKK(void) BROX_NAME("XXKK##");            /* two INTEGER*8 by reference */
void XXDJ(void) BROX_NAME("XXDJ##");            /* ST0 ** EAX -> ST0 */
void XXDD(void) BROX_NAME("XXDD##");            /* ST1 ** ST0 -> ST0 */
void XXXX(void) BROX_NAME("XXXX##");
void XXHR(void) BROX_NAME("XXHR##");            /* EAX ** ST0 -> ST0 */

BROX_END_C

#endif
