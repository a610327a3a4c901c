// The x87 state saved in an exception's context, in both of its images:
// the FNSAVE area (FloatSave), which reports read, and the FXSAVE area
// (ExtendedRegisters), from which the processor is restored on continuing.
// Both keep the eight register values in stack order (ST(0) first); the
// tags belong to physical registers, ST(i) being physical (TOP + i) & 7.
#pragma once

#include <cstdint>

#include <windows.h>

namespace x87_saved {

constexpr int kRegisterImageBytes = 10;

// Tag values of the FNSAVE tag word.
constexpr int kTagValid = 0, kTagZero = 1, kTagSpecial = 2, kTagEmpty = 3;

inline int stack_top(const FLOATING_SAVE_AREA &area) { return (area.StatusWord >> 11) & 7; }
inline int physical_register(const FLOATING_SAVE_AREA &area, int st) { return (stack_top(area) + st) & 7; }

// The tag of ST(st), found through the stack top.
inline int tag_of(const FLOATING_SAVE_AREA &area, int st)
{
    return (area.TagWord >> (2 * physical_register(area, st))) & 3;
}

inline const uint8_t *image_of(const FLOATING_SAVE_AREA &area, int st)
{
    return area.RegisterArea + kRegisterImageBytes * st;
}

// Moves the stack top of an FNSAVE image by `step` (+1 pop, -1 push); the
// register images, kept in stack order, turn with it. Tags stay.
void move_stack_top(FLOATING_SAVE_AREA &area, int step);

// The saved state a repair edits: the FNSAVE image and, when there is one,
// the FXSAVE image of the same context.
struct images {
    FLOATING_SAVE_AREA &area;
    uint8_t *fxsave;  // null when there is none
};
images of(CONTEXT &context);

// The edits a repair makes, each in both images.
void clear_exceptions(images saved);   // status flags, instruction and data offsets
void set_zero(images saved, int st);   // ST(st) becomes +0.0
void pop(images saved);                // ST(0) leaves the stack
void push_zero(images saved);          // +0.0 becomes ST(0)

}  // namespace x87_saved
