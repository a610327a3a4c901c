// Provisional utility routines that the Fortran run-time frame calls:
// console lines. The utility library replaces them.
#include "system.h"
#include "libc/descriptors/descriptors.h"
#include "libc/libc.h"
#include "include/brox/console.h"
#include "include/io.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <cstdint>

extern "C" {

void COU(const char *text, int length) { __cou1(text, length > 0 ? length : 0); }
void COUA(const char *text, int length) { _coua1(text, length > 0 ? length : 0); }
void NEWLINE() { __newline(); }

void PRINT_I4(const int32_t *value)
{
    char digits[16];
    itoa(*value, digits, 10);
    __coua(digits);
}

}  // extern "C"
