// Complex multiplication and division for compiled code (CMPY##, CDIV##:
// four values on the x87 stack become the two parts of the result, in 80
// bits), and the rounding of the complex routines' parts to their kind.
#include "complex.inc"

// CDIV## scales its operands when the divisor's larger part lies outside
// [2^-8190, 2^8191) and c^2 + d^2 would leave the 80-bit range.
    constant _x87_cdiv_low, 4
    x87_extended 0x8000000000000000, 0x2001     // 2^-8190
    constant _x87_cdiv_high, 4
    x87_extended 0x8000000000000000, 0x5FFE     // 2^8191

// CMPY##: (p + qi)(r + si) from ST0 = p, ST1 = q, ST2 = r, ST3 = s, as
// ST0 = pr - qs and ST1 = ps + qr.
function _cmpy_helper
    fld %st(0)
    fmul %st(3), %st                // pr p q r s
    fld %st(2)
    fmul %st(5), %st                // qs pr p q r s
    fsubrp                          // pr-qs p q r s
    fxch %st(4)
    fmulp                           // ps q r re
    fxch %st(2)
    fmulp                           // qr ps re
    faddp
    fxch                            // re im
    ret

// CDIV##: (a + bi) / (c + di) from ST0 = c, ST1 = d, ST2 = a, ST3 = b, as
// ST0 = (ac + bd) / (c^2 + d^2) and ST1 = (bc - ad) / (c^2 + d^2). The
// divisor is not tested: 0/0 is the invalid-operation exception. Where
// c^2 + d^2 would overflow or underflow, all four are first divided by
// M = max(|c|, |d|), which leaves the quotient as it is; elsewhere the
// formula is computed as it stands.
function _cdiv_helper
    fld %st(0)
    fabs
    fld %st(2)
    fabs                            // |d| |c| c d a b
    fucomi %st(1), %st
    ja 1f
    fxch
1:
    fstp %st(1)                     // M c d a b
    fldt _x87_cdiv_low
    fucomip %st(1), %st
    ja 3f                           // M below 2^-8190
    fldt _x87_cdiv_high
    fucomip %st(1), %st
    jbe 3f                          // M from 2^8191 on (or not a number)
2:
    fstp %st(0)                     // c d a b
    fld %st(0)
    fmul %st(0), %st
    fld %st(2)
    fmul %st(0), %st
    faddp                           // n c d a b: n = c^2 + d^2
    fld %st(1)
    fmul %st(4), %st
    fld %st(3)
    fmul %st(6), %st
    faddp                           // ac+bd n c d a b
    fdiv %st(1), %st                // re n c d a b
    fxch %st(5)
    fmulp %st, %st(2)               // n bc d a re
    fxch %st(3)
    fmulp %st, %st(2)               // bc ad n re
    fsubp                           // bc-ad n re
    fdivp                           // im re
    fxch
    ret
3:                                  // M outside the safe range
    fldl _x87_infinity
    fucomip %st(1), %st
    jp 2b
    jbe 2b                          // infinite or not a number: the formula
    fldz
    fucomip %st(1), %st
    je 2b                           // zero: the formula's 0/0
    // c^2 + d^2 with overflow and underflow masked: scaled when it leaves
    // the range (an exponent field of 0 or 0x7FFF).
    pushl %eax
    subl $12, %esp
    movzwl _library_fp_block, %eax
    orl $0x18, %eax
    movw %ax, (%esp)
    fldcw (%esp)
    fld %st(1)
    fmul %st(0), %st
    fld %st(3)
    fmul %st(0), %st
    faddp
    fnclex
    x87_normal
    fstpt (%esp)
    movzwl 8(%esp), %eax
    addl $12, %esp
    andl $0x7FFF, %eax
    jz 4f
    cmpl $0x7FFF, %eax
4:
    popl %eax
    jne 2b
    fdivr %st, %st(1)
    fdivr %st, %st(2)
    fdivr %st, %st(3)
    fdivr %st, %st(4)               // M c/M d/M a/M b/M
    jmp 2b

// ST0 rounded to the kind in EBX (complex.inc's kind numbers) by a store and
// a reload; every register kept.
function _complex_round
    cmpl $complex_kind_z, %ebx
    ja 2f
    je 1f
    subl $4, %esp
    fstps (%esp)
    flds (%esp)
    addl $4, %esp
    ret
1:
    x87_round_r8
2:
    ret

// ST0 and ST1 rounded to the kind in EBX.
function _complex_round_pair
    call _complex_round
    fxch
    call _complex_round
    fxch
    ret
