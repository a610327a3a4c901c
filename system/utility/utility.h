// The Fortran-callable utility library: arguments by reference, CHARACTER
// lengths (by value) after the explicit arguments, a CHARACTER function's
// result area and its length before them.
#pragma once

#include <cstdint>

extern "C" {

// In-place editing of CHARACTER variables.
void trim_text(char *text, int length);                                   // TRIM#
void trim_right(char *text, int length);                                  // TRIMR#
void upcase_text(char *text, int length);                                 // UPCASE#
void lcase_text(char *text, int length);                                  // LCASE#
void char_fill(char *text, const char *fill, int length, int fill_length);  // CHAR_FILL#
void append_string(char *text, const char *tail, int length, int tail_length);  // APPEND_STRING#
void compress_text(char *text, int16_t *new_length, int length);          // COMPRESS#

// Inquiry and conversion.
int32_t first_nonblank(const char *text, int length);                     // NONBLK
int32_t declared_length(const char *text, int length);                    // JLEN#
void cnum_text(char *result, int result_length, const int32_t *value);    // CNUM#
void centre_text(char *result, int result_length, const char *text, const int16_t *width,
                 int length);                                             // CENTRE#
int32_t rgb_value(const int32_t *red, const int32_t *green, const int32_t *blue);  // RGB#

// Number words and wildcards (LOGICAL*2 result).
void sayint_text(char *result, int result_length, const int32_t *value);  // SAYINT#
int16_t wildcheck(const char *pattern, const char *text, int pattern_length, int text_length);  // WILDCHECK#

// Index sorts (INDEX, A, N) and the binary search of a sorted CHARACTER array.
void isort(int32_t *index, const int32_t *keys, const int32_t *n);           // ISORT#
void rsort(int32_t *index, const float *keys, const int32_t *n);             // RSORT#
void dsort(int32_t *index, const double *keys, const int32_t *n);            // DSORT#
void chsort(int32_t *index, const char *keys, const int32_t *n, int length);  // CHSORT#
void chsort_plain(int32_t *index, const char *keys, const int32_t *n, int32_t *ifail, int length);  // CHSORT
void chseek(const char *key, const char *array, const int32_t *n, int32_t *position, int key_length,
            int element_length);                                             // CHSEEK#

// From the C form back to CHARACTER; FSTRCPY is C-callable (values).
void get_cstring(char *text, const char *c_text, const int32_t *length);  // GET_CSTRING#
void returned_cstring(char *text, const int32_t *length);                 // RETURNED_CSTRING#, C text in EAX
void fstrcpy(char *destination, int size, const char *text, int length);  // FSTRCPY

}
