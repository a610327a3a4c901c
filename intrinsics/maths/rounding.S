// ST0 rounded to an integral value under the control word of a role, then
// the round-to-nearest word again (maths.h calls them for the C library's
// floor, ceil, modf and pow). Nothing but ST0 changes. Each routine starts
// a 16-byte block, which keeps the control-word loads around FRNDINT out of
// the code offsets where some processors run them a hundred cycles slower
// (about 0x32 to 0x39 in each 128 bytes).
#include "x87_macros.inc"

function _round_toward_zero
    x87_truncate
    frndint
    x87_normal
    ret

function _round_down
    x87_down
    frndint
    x87_normal
    ret

function _round_up
    x87_up
    frndint
    x87_normal
    ret
