// The x87 state saved in an exception's context, in its FNSAVE form
// (FloatSave). The register values stand in stack order (ST(0) first); the
// tags belong to physical registers, ST(i) being physical (TOP + i) & 7.
// An edited area goes back into its context with store_saved_fp_state
// (runtime.h), which carries the changes into the FXSAVE image the
// processor resumes from.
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

// Moves the stack top by `step` (+1 pop, -1 push); the register images,
// kept in stack order, turn with it. Tags stay.
void move_stack_top(FLOATING_SAVE_AREA &area, int step);

// The edits a repair makes.
void clear_exceptions(FLOATING_SAVE_AREA &area);  // status flags, instruction and data offsets
void set_zero(FLOATING_SAVE_AREA &area, int st);  // ST(st) becomes +0.0
void pop(FLOATING_SAVE_AREA &area);               // ST(0) leaves the stack
void push_zero(FLOATING_SAVE_AREA &area);         // +0.0 becomes ST(0)

}  // namespace x87_saved
