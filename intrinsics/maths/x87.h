// The rounding stores for C++ callers: the value leaves the x87 register in
// the kind's format (a REAL*10 in its 10 bytes). The assembler's own steps
// (control-word loads by role, the exponential method, the remainder loops,
// the rounding stores) are macros in x87_macros.inc.
#pragma once

namespace x87 {
inline double round_r8(long double v)
{
    double d;
    asm("fstpl %0" : "=m"(d) : "t"(v) : "st");
    return d;
}

inline float round_r4(long double v)
{
    float f;
    asm("fstps %0" : "=m"(f) : "t"(v) : "st");
    return f;
}

inline void store_r10(void *at, long double v)
{
    asm("fstpt %0" : "=m"(*static_cast<char(*)[10]>(at)) : "t"(v) : "st");
}
}  // namespace x87
