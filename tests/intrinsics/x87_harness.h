// An assembly harness that calls a routine with chosen registers, x87 stack
// and stack arguments, and records what it leaves: registers, the stack
// pointer, the control word, the x87 stack depth and its values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harness {

// The library's normal control word.
constexpr uint16_t kNormalWord = 0x0320;

struct x87_call {
    // What the call gets.
    void *target;
    uint32_t eax, ecx, edx;
    uint32_t stack[4];            // stack[0] nearest the return address
    uint32_t stack_count;
    uint32_t fp_count;
    uint16_t control_word;
    uint16_t pad;
    unsigned char fp_in[4][12];   // fp_in[0] is pushed first: the deepest
    // What the call leaves.
    uint32_t eax_out, edx_out, ebx_out, esi_out, edi_out, ebp_out;
    int32_t esp_delta;            // stack pointer after the return minus before the call
    uint16_t control_word_out, status_word_out;
    uint32_t depth;               // registers in use after the return
    unsigned char fp_out[8][12];  // fp_out[0] = ST0 ...
};

static_assert(offsetof(x87_call, eax) == 4);
static_assert(offsetof(x87_call, stack) == 16);
static_assert(offsetof(x87_call, stack_count) == 32);
static_assert(offsetof(x87_call, fp_count) == 36);
static_assert(offsetof(x87_call, control_word) == 40);
static_assert(offsetof(x87_call, fp_in) == 44);
static_assert(offsetof(x87_call, eax_out) == 92);
static_assert(offsetof(x87_call, esp_delta) == 116);
static_assert(offsetof(x87_call, control_word_out) == 120);
static_assert(offsetof(x87_call, depth) == 124);
static_assert(offsetof(x87_call, fp_out) == 128);

// The values the harness puts in the registers a routine must keep.
constexpr uint32_t kEbx = 0x11111111, kEsi = 0x22222222, kEdi = 0x33333333, kEbp = 0x44444444;

extern "C" void x87_harness(x87_call *call);

long double st(const x87_call &call, int i);

}  // namespace harness
