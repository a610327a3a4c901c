// The unmasked lines of the real reductions (array_reductions.cpp), cdecl.
//
// Sums and products of REAL*4 and REAL*8:
//   int32_t fold(T *acc, const char *at, uint32_t step, int32_t n)
// combine the n elements from `at` (byte stride `step`) into *acc one after
// the other, each partial rounded to the element's precision, and return
// how many elements they took: n, or fewer when a partial is denormal (the
// caller goes on from there with its own step, which keeps the partial in
// memory).
//
// Every element runs the step of the memory fold (array_reductions.cpp):
// the partial plus (times) the element under the control word in force,
// stored at the element's precision and waited for, so the result bits,
// the exceptions and the element that raises them are those of that step.
// Its operand is the previous partial taken from a register, not reloaded
// from memory: a register follows the fold at the element's precision
// (the control word in force with the precision field set to 24 or 53
// bits), and where it differs from the stored partial (a rounding twice
// differs, a partial overflows, a NaN) it is reloaded from the store.
// So the step no longer waits for its store to come back, and that wait is
// most of the memory fold's time.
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

// Frame of a fold: the stored partial at 0(%esp), the control word in force
// at 8(%esp), the register's word at 10(%esp).
//   ld, st: the element's load and store; op: fadd or fmul of the element;
//   pc: the precision field of the register's word; high: the offset of the
//   word holding the exponent in the stored partial; exponent: its mask;
//   wide: 1 when the partial has a second (low) word.
.macro real_fold name, ld, st, op, pc, high, exponent, wide
function \name
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $16, %esp
    xorl %eax, %eax
    movl 20(%ebp), %ecx             // n
    testl %ecx, %ecx
    jle 9f
    movl 8(%ebp), %ebx              // acc
    movl 12(%ebp), %esi             // at
    movl 16(%ebp), %edx             // step
    fnstcw 8(%esp)
    movw 8(%esp), %ax
    andw $0xFCFF, %ax
    orw $\pc, %ax
    movw %ax, 10(%esp)
    \ld (%ebx)                      // the register: the partial
1:
    fldcw 8(%esp)
    fld %st(0)
    \op (%esi)                      // the step under the word in force
    \st 0(%esp)
    fwait
    nop
    fldcw 10(%esp)
    \op (%esi)                      // the register's step
    movl \high(%esp), %eax
    testl $\exponent, %eax
    jz 5f
3:
    \ld 0(%esp)
    fucomip %st(1), %st
    jne 4f
    jp 4f
2:
    addl %edx, %esi
    decl %ecx
    jnz 1b
    movl 20(%ebp), %eax             // every element
6:
    fstp %st(0)
    fldcw 8(%esp)
    movl 0(%esp), %edx
    movl %edx, (%ebx)
.if \wide
    movl 4(%esp), %edx
    movl %edx, 4(%ebx)
.endif
9:
    addl $16, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
4:
    fstp %st(0)                     // the register takes the stored partial
    \ld 0(%esp)
    jmp 2b
5:
    andl $0x7FFFFFFF, %eax          // exponent field 0: a zero goes on,
.if \wide
    orl 0(%esp), %eax
.endif
    jz 3b
    movl 20(%ebp), %eax             // a denormal ends the line here
    subl %ecx, %eax
    incl %eax
    jmp 6b
.endm

    real_fold _array_sum_line_r4, flds, fstps, fadds, 0x0000, 0, 0x7F800000, 0
    real_fold _array_sum_line_r8, fldl, fstpl, faddl, 0x0200, 4, 0x7FF00000, 1
    real_fold _array_product_line_r4, flds, fstps, fmuls, 0x0000, 0, 0x7F800000, 0
    real_fold _array_product_line_r8, fldl, fstpl, fmull, 0x0200, 4, 0x7FF00000, 1

// REAL*10: the partial in a register, every element waited for.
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
    \op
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
