// Edits of the x87 state saved in an exception's context, made alike in the
// FNSAVE image and, when the context carries one, the FXSAVE image.
#include "x87_saved_state.h"

#include <cstring>

namespace x87_saved {
namespace {

// The FXSAVE image: status word at byte 2, one tag bit per physical register
// at byte 4 (1 = in use), instruction offset at 8, data offset at 16,
// ST(0) to ST(7) from byte 32 in 16-byte slots.
constexpr int kFxStatus = 2, kFxTag = 4, kFxInstruction = 8, kFxData = 16, kFxRegisters = 32, kFxSlot = 16;
constexpr uint16_t kExceptionFlags = 0x80FF;  // flags, summary and busy bits

uint16_t fx_word(const uint8_t *fx, int at)
{
    uint16_t word;
    memcpy(&word, fx + at, 2);
    return word;
}

void set_fx_word(uint8_t *fx, int at, uint16_t word) { memcpy(fx + at, &word, 2); }

void set_tag(images saved, int physical, int tag)
{
    FLOATING_SAVE_AREA &area = saved.area;
    area.TagWord = (area.TagWord & ~(3u << (2 * physical))) | (static_cast<unsigned>(tag) << (2 * physical));
    if (uint8_t *fx = saved.fxsave) {
        uint8_t bit = static_cast<uint8_t>(1u << physical);
        fx[kFxTag] = static_cast<uint8_t>(tag == kTagEmpty ? fx[kFxTag] & ~bit : fx[kFxTag] | bit);
    }
}

void move_top(images saved, int step)
{
    move_stack_top(saved.area, step);
    if (uint8_t *fx = saved.fxsave) {
        uint8_t old_slots[8][kFxSlot];
        memcpy(old_slots, fx + kFxRegisters, sizeof old_slots);
        for (int st = 0; st < 8; ++st)
            memcpy(fx + kFxRegisters + kFxSlot * st, old_slots[(st + step) & 7], kFxSlot);
        uint16_t status = fx_word(fx, kFxStatus);
        set_fx_word(fx, kFxStatus, static_cast<uint16_t>((status & ~0x3800) | (stack_top(saved.area) << 11)));
    }
}

}  // namespace

void move_stack_top(FLOATING_SAVE_AREA &area, int step)
{
    uint8_t old_images[8][kRegisterImageBytes];
    memcpy(old_images, area.RegisterArea, sizeof old_images);
    for (int st = 0; st < 8; ++st)
        memcpy(area.RegisterArea + kRegisterImageBytes * st, old_images[(st + step) & 7], kRegisterImageBytes);
    int top = (stack_top(area) + step) & 7;
    area.StatusWord = (area.StatusWord & ~0x3800u) | (static_cast<unsigned>(top) << 11);
}

images of(CONTEXT &context)
{
    bool fxsave = (context.ContextFlags & CONTEXT_EXTENDED_REGISTERS) == CONTEXT_EXTENDED_REGISTERS;
    return {context.FloatSave, fxsave ? context.ExtendedRegisters : nullptr};
}

void clear_exceptions(images saved)
{
    saved.area.StatusWord &= ~static_cast<DWORD>(kExceptionFlags);
    saved.area.ErrorOffset = 0;
    saved.area.DataOffset = 0;
    if (uint8_t *fx = saved.fxsave) {
        set_fx_word(fx, kFxStatus, static_cast<uint16_t>(fx_word(fx, kFxStatus) & ~kExceptionFlags));
        memset(fx + kFxInstruction, 0, 4);
        memset(fx + kFxData, 0, 4);
    }
}

void set_zero(images saved, int st)
{
    memset(saved.area.RegisterArea + kRegisterImageBytes * st, 0, kRegisterImageBytes);
    if (uint8_t *fx = saved.fxsave)
        memset(fx + kFxRegisters + kFxSlot * st, 0, kRegisterImageBytes);
    set_tag(saved, physical_register(saved.area, st), kTagZero);
}

void pop(images saved)
{
    set_tag(saved, physical_register(saved.area, 0), kTagEmpty);
    move_top(saved, 1);
}

void push_zero(images saved)
{
    move_top(saved, -1);
    set_zero(saved, 0);
}

}  // namespace x87_saved
