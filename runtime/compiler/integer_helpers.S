// 64-bit shifts and the MODULO of INTEGER*8, with register interfaces.
// The shifts take the value in EDX:EAX and the count in the low 8 bits of
// ECX and return EDX:EAX; a count of 64 or more gives 0. ECX is kept.
#include "runtime/core/assembler.inc"

// A: the word whose bits move into B, B: the other word. Counts of 32 to
// 63 move A into B and shift it by count - 32; A gets its fill.
.macro shift64 name, double, single, a, b, fill, fill_source
function \name
    pushl %ecx
    movzbl %cl, %ecx
    cmpl $64, %ecx
    jae 2f
    cmpl $32, %ecx
    jae 1f
    \double %cl, %\a, %\b
    \single %cl, %\a
    popl %ecx
    ret
1:
    movl %\a, %\b
    \fill \fill_source, %\a
    subl $32, %ecx
    \single %cl, %\b
    popl %ecx
    ret
2:
    // Also for a negative value shifted arithmetically: every bit is out.
    xorl %eax, %eax
    xorl %edx, %edx
    popl %ecx
    ret
.endm

    shift64 ___left_shift64, shldl, shll, eax, edx, xorl, %eax
    shift64 ___logical_right_shift64, shrdl, shrl, edx, eax, xorl, %edx
    shift64 ___arithmetic_right_shift64, shrdl, sarl, edx, eax, sarl, $31

// __modulo_i8: ESI addresses the INTEGER*8 dividend a, EDI the divisor p;
// MODULO(a, p) is left in ST0, EAX is kept. FPREM's remainder is exact and
// has the sign of a; a non-zero remainder whose sign differs from p's gets p
// added.
function ___modulo_i8
    pushl %eax
    fildll (%edi)               // p
    fildll (%esi)               // a, p
1:
    fprem
    fnstsw %ax
    testb $0x04, %ah            // C2: reduction incomplete
    jnz 1b
    ftst
    fnstsw %ax
    testb $0x40, %ah            // C3: the remainder is 0
    jnz 2f
    andb $0x01, %ah             // C0: the remainder is negative
    movb 7(%edi), %al
    shrb $7, %al                // p is negative
    cmpb %al, %ah
    je 2f
    fadd %st(1), %st
2:
    fstp %st(1)
    popl %eax
    ret
