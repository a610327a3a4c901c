// QSUMC8#, QSUMCD#, QSUMCX# and QPRODUCTC8#, QPRODUCTCD#, QPRODUCTCX#:
// the sum or product of the N elements of a contiguous complex vector V,
// only those whose MASK element has a non-zero first byte when MASK is
// present. Arguments by reference: V, N, MASK or the absent-argument
// marker, the MASK element size (read only with MASK). No checks; N <= 0
// combines nothing. The result is the real part in ST0 and the imaginary
// part in ST1.
//
// The accumulator is two variables of the part's type on the stack (real at
// 0, imaginary at 12); every partial is stored there at the part's
// precision, with a wait, so an exception is raised at its element.
#include "intrinsics/maths/x87_macros.inc"

// What an absent MASK reads: one true byte, stepped by 0.
    constant _whole_vector_all_true, 0
    .byte 1

.equ whole_vector_absent, 0xF0F0F0F0

// The wait after a store: a NOP follows it, so that the WAIT is never read
// as the prefix of the next x87 instruction.
.macro whole_vector_wait
    fwait
    nop
.endm

// Sum step: the imaginary parts, then the real parts.
.macro whole_vector_add ld, st, part
    \ld \part(%esi)
    \ld 12(%esp)
    faddp
    \st 12(%esp)
    whole_vector_wait
    \ld 0(%esi)
    \ld 0(%esp)
    faddp
    \st 0(%esp)
    whole_vector_wait
.endm

// Product step in line: (p + qi)(a + bi) = (ap - bq) + (aq + bp)i, both
// parts from the old accumulator, the imaginary part stored first.
.macro whole_vector_multiply ld, st, part
    \ld 0(%esi)
    \ld 12(%esp)
    fmulp                           // aq
    \ld \part(%esi)
    \ld 0(%esp)
    fmulp                           // bp aq
    faddp                           // im
    \ld 0(%esi)
    \ld 0(%esp)
    fmulp                           // ap im
    \ld \part(%esi)
    \ld 12(%esp)
    fmulp                           // bq ap im
    fsubrp                          // re im
    fxch
    \st 12(%esp)
    \st 0(%esp)
    whole_vector_wait
.endm

// Product step through CMPY##: the accumulator on top, the element below.
.macro whole_vector_multiply_extended ld, st, part
    \ld \part(%esi)
    \ld 0(%esi)
    \ld 12(%esp)
    \ld 0(%esp)
    call _cmpy_helper
    \st 0(%esp)
    \st 12(%esp)
    whole_vector_wait
.endm

// One routine: its initial real part (fldz or fld1) and its step.
.macro whole_vector name, ld, st, part, esize, first, step
function \name
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $24, %esp
    movl 40(%esp), %esi             // V
    movl 44(%esp), %ecx
    movl (%ecx), %ecx               // N
    movl 48(%esp), %edi             // MASK
    xorl %ebx, %ebx
    cmpl $whole_vector_absent, %edi
    jne 1f
    movl $_whole_vector_all_true, %edi
    jmp 2f
1:
    movl 52(%esp), %ebx
    movl (%ebx), %ebx               // the MASK element size
2:
    fldz
    \st 12(%esp)
    \first
    \st 0(%esp)
    testl %ecx, %ecx
    jle 5f
3:
    cmpb $0, (%edi)
    je 4f
    \step \ld, \st, \part
4:
    addl $\esize, %esi
    addl %ebx, %edi
    decl %ecx
    jnz 3b
5:
    whole_vector_wait
    \ld 12(%esp)
    \ld 0(%esp)
    addl $24, %esp
    popl %edi
    popl %esi
    popl %ebx
    ret
.endm

    whole_vector _qsum_c8, flds, fstps, 4, 8, fldz, whole_vector_add
    whole_vector _qsum_cd, fldl, fstpl, 8, 16, fldz, whole_vector_add
    whole_vector _qsum_cx, fldt, fstpt, 10, 20, fldz, whole_vector_add
    whole_vector _qproduct_c8, flds, fstps, 4, 8, fld1, whole_vector_multiply
    whole_vector _qproduct_cd, fldl, fstpl, 8, 16, fld1, whole_vector_multiply
    whole_vector _qproduct_cx, fldt, fstpt, 10, 20, fld1, whole_vector_multiply_extended
