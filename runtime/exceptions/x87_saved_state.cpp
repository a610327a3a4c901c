// Edits of the x87 state saved in an exception's context (its FNSAVE form).
#include "x87_saved_state.h"

#include <cstring>

namespace x87_saved {
namespace {

constexpr DWORD kExceptionFlags = 0x80FF;  // flags, summary and busy bits

void set_tag(FLOATING_SAVE_AREA &area, int physical, int tag)
{
    area.TagWord = (area.TagWord & ~(3u << (2 * physical))) | (static_cast<unsigned>(tag) << (2 * physical));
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

void clear_exceptions(FLOATING_SAVE_AREA &area)
{
    area.StatusWord &= ~kExceptionFlags;
    area.ErrorOffset = 0;
    area.DataOffset = 0;
}

void set_zero(FLOATING_SAVE_AREA &area, int st)
{
    memset(area.RegisterArea + kRegisterImageBytes * st, 0, kRegisterImageBytes);
    set_tag(area, physical_register(area, st), kTagZero);
}

void pop(FLOATING_SAVE_AREA &area)
{
    set_tag(area, physical_register(area, 0), kTagEmpty);
    move_stack_top(area, 1);
}

void push_zero(FLOATING_SAVE_AREA &area)
{
    move_stack_top(area, -1);
    set_zero(area, 0);
}

}  // namespace x87_saved
