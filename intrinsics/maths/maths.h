// The x87 maths as the rest of the library sees it: the kernels, called from
// C++ with their arguments and result on the x87 stack, and the status cells
// of the C-mode power entries.
#pragma once

#include <cstdint>

extern "C" {

// C_POWER_FUNCTION## and C_POWER_FUNCTIONL## store 1 (domain) or 2 (range)
// here while bit 1 of power_option_word is clear; nothing in the library sets
// that bit.
extern int32_t power_report_word;
extern int32_t power_option_word;

// ln_significand (assembler only): ln x into ST0 for a positive normal x =
// 2^EAX m, m's 64-bit significand in ECX (upper half) and EDX; EAX, ECX and
// EDX not kept. log and logl call it with the bits of their argument.

}

namespace x87 {

// A one-argument kernel: ST0 in, ST0 out; EAX, ECX, EDX not kept.
#define X87_KERNEL_CALL_1(fn, symbol)                                          \
    inline long double fn(long double x)                                       \
    {                                                                          \
        asm volatile("call " symbol : "+t"(x) : : "eax", "ecx", "edx", "cc", "memory"); \
        return x;                                                              \
    }

// A two-argument kernel: a in ST1, b in ST0, result in ST0.
#define X87_KERNEL_CALL_2(fn, symbol)                                          \
    inline long double fn(long double a, long double b)                        \
    {                                                                          \
        long double r;                                                         \
        asm volatile("call " symbol : "=t"(r) : "0"(b), "u"(a) : "st(1)", "eax", "ecx", "edx", "cc", "memory"); \
        return r;                                                              \
    }

X87_KERNEL_CALL_1(exp, "_exp_kernel")
X87_KERNEL_CALL_1(expl, "_expl_kernel")
X87_KERNEL_CALL_1(log, "_alog_kernel")
X87_KERNEL_CALL_1(log10, "_al10_kernel")
X87_KERNEL_CALL_1(asin, "_asin_kernel")
X87_KERNEL_CALL_1(acos, "_acos_kernel")
X87_KERNEL_CALL_1(atan, "_atan_kernel")
X87_KERNEL_CALL_1(sinh, "_sinh_kernel")
X87_KERNEL_CALL_1(cosh, "_cosh_kernel")
X87_KERNEL_CALL_1(tanh, "_tanh_kernel")
X87_KERNEL_CALL_1(sin, "_sin_kernel")
X87_KERNEL_CALL_1(cos, "_cos_kernel")
X87_KERNEL_CALL_1(tan, "_tan_kernel")
X87_KERNEL_CALL_2(atan2, "_dtn2_kernel")            // (y, x)
X87_KERNEL_CALL_2(power, "_c_power_function")       // (x, y), C mode, double limits
X87_KERNEL_CALL_2(powerl, "_c_power_functionl")     // (x, y), C mode, extended limits

X87_KERNEL_CALL_2(remainder, "_remainder_kernel")   // (x, y): exact, quotient truncated

#undef X87_KERNEL_CALL_1
#undef X87_KERNEL_CALL_2

}  // namespace x87
