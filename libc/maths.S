// The C maths functions written in assembler (maths.cpp has the rest): log,
// log10, logl and log10l, acos and asin, which check their argument's bits
// and call the kernels with no frame (they are called in loops), and the
// register entries __xxii and __sqrt_recovery.
#include "runtime/core/assembler.inc"

// The substitutes: NaN or below zero gives -1002 and 1e308; zero -1001 and
// -1e308.
    constant _maths_huge, 3
    .quad 0x7FE1CCF385EBC8A0    // 1e308
    constant _maths_minus_huge, 3
    .quad 0xFFE1CCF385EBC8A0    // -1e308

.macro log_errors
8:                              // below zero or NaN
    pushl $-1002
    call _set_errno
    addl $4, %esp
    fldl _maths_huge
    ret
9:                              // zero
    pushl $-1001
    call _set_errno
    addl $4, %esp
    fldl _maths_minus_huge
    ret
.endm

// The double at 4(%esp): in range when its bits less one, as a 64-bit
// number, lie below those of +inf (so +0 < x <= +inf, in one branch);
// otherwise +-0 to 9, a set sign or NaN to 8. fast, placed before, takes
// the numbers it can.
.macro log_double name, kernel, fast
    function \name
    \fast
    movl 8(%esp), %eax
    cmpl $1, 4(%esp)
    sbbl $0, %eax
    cmpl $0x7FF00000, %eax
    jae 7f
    fldl 4(%esp)
    call \kernel
    fstpl 4(%esp)
    fldl 4(%esp)
    ret
7:
    movl 8(%esp), %eax
    andl $0x7FFFFFFF, %eax
    orl 4(%esp), %eax
    jz 9f
    jmp 8f
    log_errors
.endm

// log of a positive normal double: its significand widened to 64 bits and
// its exponent handed to the natural logarithm's table method.
.macro ln_normal_double
    movl 8(%esp), %eax
    leal -0x100000(%eax), %edx
    cmpl $0x7FE00000, %edx
    jae 1f
    movl 4(%esp), %edx
    movl %eax, %ecx
    shldl $11, %edx, %ecx
    orl $0x80000000, %ecx
    shll $11, %edx
    shrl $20, %eax
    subl $1023, %eax
    call _ln_significand
    fstpl 4(%esp)
    fldl 4(%esp)
    ret
1:
.endm

    log_double _log, _alog_kernel, ln_normal_double
    log_double _log10, _al10_kernel

// The long double at 4(%esp): exponent and sign at 12(%esp).
.macro log_long_double name, kernel, fast
    function \name
    \fast
    movzwl 12(%esp), %eax
    movl 8(%esp), %edx
    orl 4(%esp), %edx
    jnz 2f
    testl $0x7FFF, %eax
    jz 9f                       // zero
2:
    testl $0x8000, %eax
    jnz 8f
    cmpl $0x7FFF, %eax
    jne 1f
    movl 8(%esp), %edx          // NaN: a fraction beside the top bit
    andl $0x7FFFFFFF, %edx
    orl 4(%esp), %edx
    jnz 8f
1:
    fldt 4(%esp)
    jmp \kernel
    log_errors
.endm

// logl of a positive normal number: straight to the table method.
.macro ln_normal_long_double
    movzwl 12(%esp), %eax
    movl 8(%esp), %ecx
    leal -1(%eax), %edx
    cmpl $0x7FFE, %edx
    jae 3f                      // exponent field 0 or 0x7FFF, or the sign
    testl %ecx, %ecx
    jns 3f                      // no integer bit
    movl 4(%esp), %edx
    subl $16383, %eax
    jmp _ln_significand
3:
.endm

    log_long_double _logl, _alog_kernel, ln_normal_long_double
    log_long_double _log10l, _al10_kernel

// acos and asin: |x| above 1 or NaN (|x|'s bits from 0x3FF00000_00000001
// on, one 64-bit comparison) is -1002 and 1e308; otherwise the kernels'
// body, which takes its choices from the bits.
.macro arc_double name, selector
    function \name
    movl 8(%esp), %edx
    movl %edx, %eax
    andl $0x7FFFFFFF, %eax
    cmpl $1, 4(%esp)
    sbbl $0x3FF00000, %eax
    jns 8f
    movl $\selector, %eax
    fldl 4(%esp)
    call _arc_of_double
    fstpl 4(%esp)
    fldl 4(%esp)
    ret
8:
    pushl $-1002
    call _set_errno
    addl $4, %esp
    fldl _maths_huge
    ret
.endm

    arc_double _acos, 1
    arc_double _asin, 0

// __xxii and __xxiil: base on the x87 stack, exponent in EAX, the result
// replacing the base.
function ___xxii
    subl $12, %esp
    fstpt (%esp)
    pushl %eax
    call _integer_power_entry
    addl $16, %esp
    ret

// Compiled inline square roots call this with a negative argument on the stack.
    constant _sqrt_recovery_result, 3
    .quad 0x7FE1CCF385EBC8A0    // 1e308

function ___sqrt_recovery
    fstp %st(0)
    pushl $-1002
    call _set_errno
    addl $4, %esp
    fldl _sqrt_recovery_result
    ret
