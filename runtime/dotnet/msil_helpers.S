// The SSE routines that code compiled to MSIL calls (msil_helpers.cpp has
// the rest): clearing the registers and dumping them.
#include "runtime/core/assembler.inc"

// Two doubles with the bit pattern 0x7FF0000000000001 (a signalling NaN).
    .section .rdata,"dr"
    .p2align 4
cleared_pair:
    .long 1, 0x7FF00000, 1, 0x7FF00000

// __clear_sse_d: every XMM register holds the pair.
function ___clear_sse_d
    movups cleared_pair, %xmm0
    movups %xmm0, %xmm1
    movups %xmm0, %xmm2
    movups %xmm0, %xmm3
    movups %xmm0, %xmm4
    movups %xmm0, %xmm5
    movups %xmm0, %xmm6
    movups %xmm0, %xmm7
    ret

// __dump_sse_d: saves the registers in saved_sse before any other code runs,
// then prints them.
function ___dump_sse_d
    movups %xmm0, _saved_sse
    movups %xmm1, _saved_sse+16
    movups %xmm2, _saved_sse+32
    movups %xmm3, _saved_sse+48
    movups %xmm4, _saved_sse+64
    movups %xmm5, _saved_sse+80
    movups %xmm6, _saved_sse+96
    movups %xmm7, _saved_sse+112
    jmp _print_saved_sse_registers
