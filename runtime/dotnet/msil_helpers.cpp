// Small routines that code compiled to MSIL calls: printing, breakpoints and
// the SSE registers.
#include "runtime/core/runtime.h"
#include "libc/libc.h"
#include "include/brox/dotnet.h"
#include "include/stdio.h"

#include <cstring>

namespace {

// Two doubles with the bit pattern 0x7FF0000000000001 (a signalling NaN).
alignas(16) constexpr uint32_t kClearedPair[4] = {1, 0x7FF00000, 1, 0x7FF00000};

// The eight registers as __dump_sse_d found them: two doubles' bits each.
alignas(16) uint64_t saved_sse[8][2];

// Each value goes to invalid_double as its bits: a signalling NaN must never
// be loaded on the x87.
void print_double(uint64_t bits, const char *invalid, const char *format)
{
    if (invalid_double_of_bits(bits)) {
        printf("%s", invalid);
        return;
    }
    double value;
    memcpy(&value, &bits, sizeof value);
    printf(format, value);
}

}  // namespace

extern "C" {

void print_saved_sse_registers()
{
    for (int i = 0; i < 8; ++i) {
        printf("XMM%d  ", i);
        print_double(saved_sse[i][0], "*Invalid*     ", "%12.6e    ");
        print_double(saved_sse[i][1], "*Invalid*\n", "%12.6e\n");
    }
}

void msil_break_to_debugger() { asm volatile("int3"); }

void int_3_break()
{
    printf("INT 3 break");
    fflush(stdout);   // seen before the debugger stops the program
    asm volatile("int3");
}

void msil_print_integer(int value) { printf("%d ", value); }
void msil_print_double(double value) { printf("%12.9f ", value); }

void msil_test()
{
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    printf("k=%x", status);
    asm volatile("fldcw %0" : : "m"(library_fp_block[0]));
}

void msil_do_nothing() {}
void __xklsr001() {}

__attribute__((naked)) void __clear_sse_d()
{
    asm volatile(
        "movups %0, %%xmm0\n\t"
        "movups %%xmm0, %%xmm1\n\t"
        "movups %%xmm0, %%xmm2\n\t"
        "movups %%xmm0, %%xmm3\n\t"
        "movups %%xmm0, %%xmm4\n\t"
        "movups %%xmm0, %%xmm5\n\t"
        "movups %%xmm0, %%xmm6\n\t"
        "movups %%xmm0, %%xmm7\n\t"
        "ret"
        :
        : "m"(kClearedPair));
}

// Saves the registers before any other code runs, then prints them.
__attribute__((naked)) void __dump_sse_d()
{
    asm volatile(
        "movups %%xmm0, 0+%0\n\t"
        "movups %%xmm1, 16+%0\n\t"
        "movups %%xmm2, 32+%0\n\t"
        "movups %%xmm3, 48+%0\n\t"
        "movups %%xmm4, 64+%0\n\t"
        "movups %%xmm5, 80+%0\n\t"
        "movups %%xmm6, 96+%0\n\t"
        "movups %%xmm7, 112+%0\n\t"
        "jmp _print_saved_sse_registers"
        :
        : "m"(saved_sse));
}

}  // extern "C"
