// The unmasked lines of the real reductions (array_reductions.cpp), cdecl.
//
// Sums and products of REAL*4 and REAL*8:
//   int32_t fold(T *acc, const char *at, uint32_t step, int32_t n)
// combine the n elements from `at` (byte stride `step`) into *acc one after
// the other, each partial rounded to the element's precision, and return
// how many elements they took: n, or 0 without SSE2 (the caller then runs
// its own step).
//
// Every element runs the step of the memory fold (array_reductions.cpp):
// the element loaded, combined with the previous partial from memory under
// the control word in force, the result stored at the element's precision
// and waited for; so the result bits, the exceptions and the element that
// raises them are those of that step. What it no longer waits for is its
// own store coming back, which is most of the memory fold's time: the
// previous partial in memory comes from an SSE register that follows the
// fold at the element's precision (under the x87 rounding, every exception
// masked, the caller's MXCSR put back at the end), and where the stored
// partial differs from it (rounded twice on the x87, out of range, a NaN)
// the register takes the stored one. The register only tells the step its
// operand: a wrong guess costs a reload, never a bit of the result.
//
// REAL*10 partials need no rounding: the partial stays in a register.
//
// The scans of MAXVAL, MINVAL, MAXLOC and MINLOC:
//   uint32_t scan(const char *at, uint32_t step, uint32_t n, const T *candidate)
// compare the n elements from `at` with the running candidate (starting at
// *candidate) in order, with the ordered x87 compare of the memory fold,
// and return the position (from 1) of the last element that was better
// than the candidate then, or 0 when none was.
#include "runtime/core/assembler.inc"

// Whether the processor has SSE2 (CPUID 1, EDX bit 26), asked once: the
// cell holds 2 + the answer.
    cell _array_lines_features
local_function array_lines_sse2
    movl _array_lines_features, %eax
    testl %eax, %eax
    jnz 1f
    pushl %ebx
    movl $1, %eax
    cpuid
    popl %ebx
    movl %edx, %eax
    shrl $26, %eax
    andl $1, %eax
    orl $2, %eax
    movl %eax, _array_lines_features
1:
    andl $1, %eax
    ret

// Frame of a fold: the previous partial at 0(%esp), the stored one at
// 8(%esp), the caller's MXCSR at 16(%esp), the fold's at 20(%esp), the x87
// control word at 24(%esp).
//   ld, op, st: the x87 load, fadd or fmul and store of the element's type;
//   sse, mov: the SSE operation and move of it; wide: 1 for REAL*8.
.macro real_fold name, ld, op, st, sse, mov, wide
function \name
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $32, %esp
    xorl %eax, %eax
    cmpl $0, 20(%ebp)               // n
    jle 9f
    call array_lines_sse2
    testl %eax, %eax
    jz 9f
    movl 8(%ebp), %ebx              // acc
    movl 12(%ebp), %esi             // at
    movl 16(%ebp), %edx             // step
    movl 20(%ebp), %ecx
    stmxcsr 16(%esp)
    fnstcw 24(%esp)
    movzwl 24(%esp), %eax           // the x87 rounding (bits 10-11) at 13-14
    andl $0x0C00, %eax
    shll $3, %eax
    orl $0x1F80, %eax
    movl %eax, 20(%esp)
    ldmxcsr 20(%esp)
    \mov (%ebx), %xmm0
    \mov %xmm0, 0(%esp)
1:
    \sse (%esi), %xmm0               // the register's step
    \ld (%esi)                       // the step of the memory fold
    \op 0(%esp)
    \st 8(%esp)
    fwait
    nop
    \mov %xmm0, 0(%esp)
.if \wide
    movq 8(%esp), %xmm1
    pcmpeqd %xmm0, %xmm1
    pmovmskb %xmm1, %eax
    cmpb $0xFF, %al
.else
    movd %xmm0, %eax
    cmpl 8(%esp), %eax
.endif
    jne 4f
2:
    addl %edx, %esi
    decl %ecx
    jnz 1b
    movl 0(%esp), %eax              // the last partial
    movl %eax, (%ebx)
.if \wide
    movl 4(%esp), %eax
    movl %eax, 4(%ebx)
.endif
    movl 20(%ebp), %eax
    ldmxcsr 16(%esp)
9:
    addl $32, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
4:
    \mov 8(%esp), %xmm0               // the stored partial stands
    \mov %xmm0, 0(%esp)
    jmp 2b
.endm

    real_fold _array_sum_line_r4, flds, fadds, fstps, addss, movss, 0
    real_fold _array_sum_line_r8, fldl, faddl, fstpl, addsd, movsd, 1
    real_fold _array_product_line_r4, flds, fmuls, fstps, mulss, movss, 0
    real_fold _array_product_line_r8, fldl, fmull, fstpl, mulsd, movsd, 1

// REAL*10: the partial in a register, every element waited for; the
// element and a copy of the partial meet in the memory fold's order (the
// element below, the partial on top).
.macro extended_fold name, op
function \name
    movl 16(%esp), %ecx             // n
    xorl %eax, %eax
    testl %ecx, %ecx
    jle 9f
    movl 4(%esp), %eax              // acc
    movl 8(%esp), %edx              // at
    fldt (%eax)
1:
    fldt (%edx)
    fld %st(1)
    \op
    fstp %st(1)
    fwait
    nop
    addl 12(%esp), %edx
    decl %ecx
    jnz 1b
    fstpt (%eax)
    movl 16(%esp), %eax
9:
    ret
.endm

    extended_fold _array_sum_line_rx, faddp
    extended_fold _array_product_line_rx, fmulp

// The jump to `better` after "fcomi %st(1), %st" with the element in ST0
// and the candidate in ST1: greater (max) or less, and for an unordered
// pair as the memory fold's compare counts it (better for the minima of
// REAL*4 and REAL*8 and the maxima of REAL*10).
.macro better_jump kind, better
.ifc \kind, max
    ja \better
.endif
.ifc \kind, min
    jb \better
.endif
.ifc \kind, maxx
    ja \better
    jp \better
.endif
.ifc \kind, minx
    jp 7f
    jb \better
7:
.endif
.endm

// One element of the scan at `at`: better ones replace the candidate in
// ST1 and note their position through ECX minus `k`, out of line.
.macro scan_one ld, kind, at, k
    \ld \at
    fcomi %st(1), %st
    better_jump \kind, 20f
    fstp %st(0)
21:
    .text 1
20:
    fstp %st(1)
    leal -\k(%ecx), %eax
    jmp 21b
    .text 0
.endm

// Four elements a turn while four remain, then one at a time; the position
// is noted as the count left (ECX) at the element, from which the position
// from 1 follows once after the loop.
.macro real_scan name, ld, kind
function \name
    pushl %ebx
    pushl %esi
    pushl %edi
    xorl %eax, %eax
    movl 24(%esp), %ecx             // n
    testl %ecx, %ecx
    jz 9f
    movl 16(%esp), %esi             // at
    movl 20(%esp), %edx             // step
    leal (%edx,%edx,2), %edi
    movl 28(%esp), %ebx
    \ld (%ebx)                      // the candidate
    cmpl $4, %ecx
    jb 2f
1:
    scan_one \ld, \kind, (%esi), 0
    scan_one \ld, \kind, "(%esi,%edx)", 1
    scan_one \ld, \kind, "(%esi,%edx,2)", 2
    scan_one \ld, \kind, "(%esi,%edi)", 3
    leal (%esi,%edx,4), %esi
    subl $4, %ecx
    cmpl $4, %ecx
    jae 1b
    testl %ecx, %ecx
    jz 8f
2:
    scan_one \ld, \kind, (%esi), 0
    addl %edx, %esi
    decl %ecx
    jnz 2b
8:
    fstp %st(0)
    testl %eax, %eax
    jz 9f
    negl %eax                       // n - left + 1
    addl 24(%esp), %eax
    incl %eax
9:
    popl %edi
    popl %esi
    popl %ebx
    ret
.endm

    real_scan _array_max_scan_r4, flds, max
    real_scan _array_min_scan_r4, flds, min
    real_scan _array_max_scan_r8, fldl, max
    real_scan _array_min_scan_r8, fldl, min
    real_scan _array_max_scan_rx, fldt, maxx
    real_scan _array_min_scan_rx, fldt, minx
