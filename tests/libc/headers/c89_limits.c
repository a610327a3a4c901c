/* <limits.h>: every macro, usable in #if, equal to what the compiler knows
 * of the types. */
#include <limits.h>

#if CHAR_BIT != __CHAR_BIT__ || MB_LEN_MAX != 1
#error "CHAR_BIT, MB_LEN_MAX"
#endif
#if SCHAR_MIN != -SCHAR_MAX - 1 || SCHAR_MAX != __SCHAR_MAX__ || UCHAR_MAX != 2 * SCHAR_MAX + 1
#error "SCHAR_MIN, SCHAR_MAX, UCHAR_MAX"
#endif
#if CHAR_MIN != SCHAR_MIN || CHAR_MAX != SCHAR_MAX
#error "char is signed here"
#endif
#if SHRT_MIN != -SHRT_MAX - 1 || SHRT_MAX != __SHRT_MAX__ || USHRT_MAX != 2 * SHRT_MAX + 1
#error "SHRT_MIN, SHRT_MAX, USHRT_MAX"
#endif
#if INT_MIN != -INT_MAX - 1 || INT_MAX != __INT_MAX__ || UINT_MAX != 2U * INT_MAX + 1U
#error "INT_MIN, INT_MAX, UINT_MAX"
#endif
#if LONG_MIN != -LONG_MAX - 1 || LONG_MAX != __LONG_MAX__ || ULONG_MAX != 2UL * LONG_MAX + 1UL
#error "LONG_MIN, LONG_MAX, ULONG_MAX"
#endif

#include "c89_check.h"

int main(void)
{
    /* The #if tests above compute in the preprocessor's widest integer types, so each limit is
       also stored in an object of its own type and tried there at run time. */
    char c = CHAR_MAX;
    unsigned char u = UCHAR_MAX;
    short s = SHRT_MIN;
    unsigned short us = USHRT_MAX;
    int i = INT_MIN;
    unsigned ui = UINT_MAX;
    long l = LONG_MIN;
    unsigned long ul = ULONG_MAX;
    /* Incrementing 255 gives 256 in int, and storing that back in an unsigned char reduces it to
       0. */
    CHECK(++u == 0);
    CHECK(c == 127 && s == -32768 && us == 65535u);
    /* INT_MIN has no positive counterpart in int, so negating it directly would overflow. Adding 1
       first gives -2147483647, which negates to INT_MAX. */
    CHECK(i < 0 && -(i + 1) == INT_MAX);
    CHECK(ui + 1u == 0 && ul + 1ul == 0);
    CHECK(l < 0 && -(l + 1) == LONG_MAX);
    CHECK(sizeof(int) * CHAR_BIT == 32 && sizeof(long) * CHAR_BIT == 32);
    return report("limits.h");
}
