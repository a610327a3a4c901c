// An assembly harness for the register helpers: it calls a routine with
// chosen EAX, ECX, EDX, ESI, EDI and stack words, the direction flag clear
// and known values in EBX and EBP, and records the registers and flags it
// returns with and where it leaves the stack pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harness {

struct register_call {
    // What the call gets.
    void *target;
    uint32_t eax, ecx, edx, esi, edi;
    uint32_t stack_count;
    uint32_t stack[16];   // stack[0] is pushed first: the deepest word
    // What the call leaves.
    uint32_t eax_out, ecx_out, edx_out, esi_out, edi_out, ebx_out, ebp_out;
    uint32_t flags_out;
    int32_t esp_delta;    // stack pointer after the return minus before the words were pushed
};

static_assert(offsetof(register_call, stack_count) == 24);
static_assert(offsetof(register_call, stack) == 28);
static_assert(offsetof(register_call, eax_out) == 92);
static_assert(offsetof(register_call, flags_out) == 120);
static_assert(offsetof(register_call, esp_delta) == 124);

constexpr uint32_t kKeptEbx = 0x11111111, kKeptEbp = 0x44444444;

// EFLAGS bits.
constexpr uint32_t kCarry = 1u << 0, kZero = 1u << 6, kSign = 1u << 7, kDirection = 1u << 10,
                   kOverflow = 1u << 11;

extern "C" void register_harness(register_call *call);

// The conditions a compiled branch would test.
inline bool equal(uint32_t f) { return f & kZero; }
inline bool above(uint32_t f) { return !(f & kCarry) && !(f & kZero); }
inline bool below(uint32_t f) { return f & kCarry; }
inline bool greater(uint32_t f) { return !(f & kZero) && !(f & kSign) == !(f & kOverflow); }
inline bool less(uint32_t f) { return !(f & kSign) != !(f & kOverflow); }

}  // namespace harness
