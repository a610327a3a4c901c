// abs, labs, div and ldiv on 32-bit integers.
#include "libc.h"

namespace {

constexpr int kRangeError = -1001;

template <typename R, typename T>
R divide(T numerator, T denominator)
{
    if (denominator == 0) {
        set_errno(kRangeError);
        return R{2147483647, 0};
    }
    return R{numerator / denominator, numerator % denominator};
}

}  // namespace

extern "C" {

// The most negative value comes back unchanged.
int abs(int value) { return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value; }
long labs(long value) { return value < 0 ? static_cast<long>(0ul - static_cast<unsigned long>(value)) : value; }

div_t div(int numerator, int denominator) { return divide<div_t>(numerator, denominator); }
ldiv_t ldiv(long numerator, long denominator) { return divide<ldiv_t>(numerator, denominator); }

}
