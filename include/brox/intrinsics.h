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

/* ---- Register interfaces (for assembler callers) ---- */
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
