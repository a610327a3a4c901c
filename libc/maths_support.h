// What the double and long double maths functions share: the error codes and
// substitutes, NaN tests on the bits, rounding by store, the integer power.
#pragma once

#include "libc.h"
#include "intrinsics/maths/maths.h"
#include "runtime/core/runtime.h"
#include "include/math.h"

#include <cstdint>

namespace maths {

constexpr int kRangeError = -1001;
constexpr int kDomainError = -1002;
constexpr double kHuge = 1e308;
constexpr double kDoubleMax = 1.7976931348623157e308;
constexpr double kDoubleMin = 2.2250738585072014e-308;

inline long double fail(int code, long double substitute)
{
    set_errno(code);
    return substitute;
}

inline bool is_nan(double x)
{
    uint64_t bits;
    __builtin_memcpy(&bits, &x, 8);
    return (bits & 0x7FFFFFFFFFFFFFFFull) > 0x7FF0000000000000ull;
}

inline bool is_nan(long double x)
{
    uint64_t significand;
    uint16_t exponent;
    __builtin_memcpy(&significand, &x, 8);
    __builtin_memcpy(&exponent, reinterpret_cast<const char *>(&x) + 8, 2);
    return (exponent & 0x7FFF) == 0x7FFF && (significand << 1) != 0;
}

// The biased exponent field of the 80-bit form.
inline int exponent_field(long double x)
{
    uint16_t exponent;
    __builtin_memcpy(&exponent, reinterpret_cast<const char *>(&x) + 8, 2);
    return exponent & 0x7FFF;
}

// The value rounded to double by a store (the library computes in 80 bits).
inline double to_double(long double x)
{
    double d;
    asm("fstpl %0" : "=m"(d) : "t"(x) : "st");
    return d;
}

// x rounded to an integral value under the control word at byte offset
// `role` of the library's block, then the round-to-nearest word again. The
// three instructions start a 16-byte block: on some processors the pair of
// control-word loads around FRNDINT costs a hundred cycles at a few code
// offsets (about 0x32 to 0x39 in each 128 bytes). The second load takes the
// first step's result, so it comes right after it.
inline long double round_integral(long double x, int role)
{
    asm(".p2align 4\n\tfldcw %1\n\tfrndint" : "+t"(x) : "m"(library_fp_block[role]));
    asm("fldcw %1" : "+t"(x) : "m"(library_fp_block[0]));
    return x;
}
constexpr int kTruncate = 1, kDown = 2, kUp = 3;

// __xxii and __xxiil: x to the integer power n, errors through errno.
long double integer_power(long double x, int n);

// C_POWER_FUNCTION## or C_POWER_FUNCTIONL## with its report mapped to errno.
long double real_power(long double x, long double y, bool extended);

// pow and powl: the checks before the kernels.
long double power(long double x, long double y, bool extended);

}  // namespace maths
