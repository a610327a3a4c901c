// Small routines that code compiled to MSIL calls: printing, breakpoints and
// the SSE registers (cleared and dumped by msil_helpers.S).
#include "runtime/core/runtime.h"
#include "libc/libc.h"
#include "include/brox/dotnet.h"
#include "include/stdio.h"

#include <cstring>

extern "C" {
// The eight registers as __dump_sse_d (msil_helpers.S) found them: two
// doubles' bits each.
alignas(16) uint64_t saved_sse[8][2];
}

namespace {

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

// __clear_sse_d and __dump_sse_d: msil_helpers.S.

}  // extern "C"
