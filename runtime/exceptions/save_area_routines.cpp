// FFREE, FINCSTP and FNCLEX carried out on the live x87 unit and made alike
// in a saved FNSAVE image; and two raw memory readers.
#include "runtime/core/runtime.h"
#include "x87_saved_state.h"
#include "include/string.h"

namespace {

template <int I>
void free_live_register()
{
    asm volatile("ffree %%st(%c0)" : : "i"(I));
}

using live_free = void (*)();
constexpr live_free kFreeLive[8] = {
    free_live_register<0>, free_live_register<1>, free_live_register<2>, free_live_register<3>,
    free_live_register<4>, free_live_register<5>, free_live_register<6>, free_live_register<7>,
};

}  // namespace

extern "C" {

// ST(i)'s image is the i-th of the register area (stack order); its tag
// belongs to physical register (TOP + i) & 7.
void ffree(FLOATING_SAVE_AREA *area, int i)
{
    i &= 7;
    kFreeLive[i]();
    memset(area->RegisterArea + x87_saved::kRegisterImageBytes * i, 0, x87_saved::kRegisterImageBytes);
    area->TagWord |= 3u << (2 * x87_saved::physical_register(*area, i));
}

void fincstp(FLOATING_SAVE_AREA *area)
{
    asm volatile("fincstp");
    x87_saved::move_stack_top(*area, 1);
}

void fnclex(uint32_t *status)
{
    asm volatile("fnclex");
    *status &= ~0x80FFu;
}

// Unreadable words read as 0.
uint32_t ChildCore4(uintptr_t address)
{
    uint32_t word = 0;
    if (memory_readable(reinterpret_cast<const void *>(address), 4))
        memcpy(&word, reinterpret_cast<const void *>(address), 4);
    return word;
}

uint16_t ChildCore2(uintptr_t address)
{
    uint16_t word = 0;
    if (memory_readable(reinterpret_cast<const void *>(address), 2))
        memcpy(&word, reinterpret_cast<const void *>(address), 2);
    return word;
}

}  // extern "C"
