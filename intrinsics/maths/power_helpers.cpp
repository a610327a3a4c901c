// The ** helpers of compiled code: integer ** integer in registers with the
// overflow flag as the test, real ** integer by repeated squaring on the
// FPU, and real ** real as 2^(y*log2 x) with range tests, whose C-mode
// entries serve the C library's pow and powl.
#include "x87.h"
#include "maths.h"

extern "C" {

int32_t power_report_word;
int32_t power_option_word;

[[gnu::used]] extern const double x87_power_bounds[2] = {1025.0, 16384.0};
[[gnu::used]] extern const double x87_double_max = 1.7976931348623157e308;
[[gnu::used]] extern const double x87_double_min = 2.2250738585072014e-308;
[[gnu::used]] extern const double x87_int64_limit = 9223372036854775808.0;
[[gnu::used]] extern const double x87_2p32 = 4294967296.0;
[[gnu::used]] extern const double x87_infinity = __builtin_inf();
[[gnu::used]] extern const uint16_t x87_int64_store_word = 0x0360;

// ---- Integer ** integer ---------------------------------------------------------
// EAX = base, ECX = exponent, both 32-bit; result in EAX. Uses EDX.
X87_NAKED void integer_power_body()
{
    asm("testl %ecx, %ecx\n\t"
        "jle 5f\n\t"
        "movl %eax, %edx\n\t"       // p
        "movl $1, %eax\n"           // acc
        "1:\n\t"
        "shrl $1, %ecx\n\t"
        "jnc 2f\n\t"
        "imull %edx, %eax\n\t"
        "jo 8f\n"
        "2:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 3f\n\t"
        "imull %edx, %edx\n\t"
        "jo 8f\n\t"
        "jmp 1b\n"
        "3:\n\t"
        "ret\n"
        "5:\n\t"                    // n <= 0
        "testl %eax, %eax\n\t"
        "jz 9f\n\t"
        "testl %ecx, %ecx\n\t"
        "jnz 6f\n\t"
        "movl $1, %eax\n\t"
        "ret\n"
        "6:\n\t"                    // n < 0: 1, +-1 or 0
        "cmpl $1, %eax\n\t"
        "je 3b\n\t"
        "cmpl $-1, %eax\n\t"
        "jne 7f\n\t"
        "testl $1, %ecx\n\t"
        "jnz 3b\n\t"
        "movl $1, %eax\n\t"
        "ret\n"
        "7:\n\t"
        "xorl %eax, %eax\n\t"
        "ret\n"
        "8:\n\t"
        X87_FAIL(2)
        "9:\n\t"
        X87_FAIL(21));
}

// The 32-bit results.
X87_NAKED void xxjj() { asm("jmp _integer_power_body"); }
X87_NAKED void xxij() { asm("movswl %ax, %eax\n\tjmp _integer_power_body"); }
X87_NAKED void xxji() { asm("movswl %cx, %ecx\n\tjmp _integer_power_body"); }
X87_NAKED void xxhj() { asm("movsbl %al, %eax\n\tjmp _integer_power_body"); }
X87_NAKED void xxjh() { asm("movsbl %cl, %ecx\n\tjmp _integer_power_body"); }

// The 16-bit and 8-bit results: the 32-bit body, then the kind's range
// (error 2 when the result does not fit).
#define NARROW_POWER(name, widen, extend)                                      \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(widen "call _integer_power_body\n\t"                              \
            extend "\n\t"                                                      \
            "cmpl %eax, %edx\n\t"                                              \
            "jne 9f\n\t"                                                       \
            "ret\n"                                                            \
            "9:\n\t"                                                           \
            X87_FAIL(2));                                                      \
    }
NARROW_POWER(xxii, "movswl %ax, %eax\n\tmovswl %cx, %ecx\n\t", "movswl %ax, %edx")
NARROW_POWER(xxhi, "movsbl %al, %eax\n\tmovswl %cx, %ecx\n\t", "movswl %ax, %edx")
NARROW_POWER(xxih, "movswl %ax, %eax\n\tmovsbl %cl, %ecx\n\t", "movswl %ax, %edx")
NARROW_POWER(xxhh, "movsbl %al, %eax\n\tmovsbl %cl, %ecx\n\t", "movsbl %al, %edx")

// XXWW##: INTEGER*8 ** INTEGER*8 in 80-bit floating point. Stack: address of
// the base, then of the exponent; both removed here. Result in EDX:EAX.
X87_NAKED void xxww()
{
    asm("pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 12(%esp), %esi\n\t"   // base
        "movl 16(%esp), %edi\n\t"   // exponent
        "movl (%edi), %eax\n\t"
        "movl 4(%edi), %edx\n\t"
        "movl (%esi), %ecx\n\t"
        "orl 4(%esi), %ecx\n\t"     // ECX = 0 for a zero base
        "testl %edx, %edx\n\t"
        "js 5f\n\t"
        "jnz 1f\n\t"
        "testl %eax, %eax\n\t"
        "jnz 1f\n\t"
        "testl %ecx, %ecx\n\t"      // n = 0
        "jz 9f\n\t"
        "movl $1, %eax\n\t"
        "xorl %edx, %edx\n\t"
        "jmp 4f\n"
        "1:\n\t"                    // n > 0
        "fildll (%esi)\n\t"         // p
        "fld1\n\t"                  // acc p
        "fxch\n"
        "2:\n\t"
        "shrl $1, %edx\n\t"
        "rcrl $1, %eax\n\t"
        "jnc 3f\n\t"
        "fmul %st, %st(1)\n"
        "3:\n\t"
        "movl %eax, %ecx\n\t"
        "orl %edx, %ecx\n\t"
        "jz 6f\n\t"
        "fld %st(0)\n\t"            // |p| above 2^32 with bits left: the result
        "fabs\n\t"                  // is beyond 2^64
        "fldl _x87_2p32\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "jb 7f\n\t"
        "fmul %st(0), %st\n\t"
        "jmp 2b\n"
        "6:\n\t"
        "fstp %st(0)\n\t"           // acc
        "fldl _x87_int64_limit\n\t"
        "fcomip %st(1), %st\n\t"
        "jbe 8f\n\t"                // acc >= 2^63
        "fldl _x87_int64_limit\n\t"
        "fchs\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 8f\n\t"                 // acc < -2^63
        "subl $8, %esp\n\t"
        "fistpll (%esp)\n\t"
        "popl %eax\n\t"
        "popl %edx\n\t"
        "jmp 4f\n"
        "5:\n\t"                    // n < 0
        "testl %ecx, %ecx\n\t"
        "jz 9f\n\t"
        "movl (%esi), %ecx\n\t"
        "andl $1, %eax\n\t"         // parity of n
        "movl 4(%esi), %edx\n\t"
        "cmpl $1, %ecx\n\t"
        "jne 51f\n\t"
        "testl %edx, %edx\n\t"
        "jnz 52f\n\t"
        "movl $1, %eax\n\t"         // base 1
        "jmp 4f\n"
        "51:\n\t"
        "cmpl $-1, %ecx\n\t"
        "jne 52f\n\t"
        "cmpl $-1, %edx\n\t"
        "jne 52f\n\t"
        "xorl %edx, %edx\n\t"       // base -1: 1 or -1
        "negl %eax\n\t"
        "addl %eax, %eax\n\t"
        "incl %eax\n\t"
        "cltd\n\t"
        "jmp 4f\n"
        "52:\n\t"
        "xorl %eax, %eax\n\t"
        "xorl %edx, %edx\n"
        "4:\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "ret $8\n"
        "7:\n\t"
        "fstp %st(0)\n\t"
        "8:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(2)
        "9:\n\t"
        X87_FAIL(21));
}

// XXKK##: INTEGER*8 ** INTEGER*8 by reference; each product through the FPU,
// stored as INTEGER*8 once it is known to be in range.
X87_NAKED void xxkk()
{
    asm("pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 16(%esp), %esi\n\t"
        "movl 20(%esp), %edi\n\t"
        "movl (%edi), %ebx\n\t"     // n in EDI:EBX
        "movl 4(%edi), %edi\n\t"
        "movl (%esi), %eax\n\t"     // a in EDX:EAX
        "movl 4(%esi), %edx\n\t"
        "movl %eax, %ecx\n\t"
        "orl %edx, %ecx\n\t"
        "jnz 1f\n\t"                // a = 0
        "testl %edi, %edi\n\t"
        "js 9f\n\t"
        "jnz 20f\n\t"
        "testl %ebx, %ebx\n\t"
        "jz 9f\n\t"
        "jmp 20f\n"                 // 0 ** n, n > 0: 0 by the products
        "1:\n\t"
        "movl %ebx, %ecx\n\t"
        "orl %edi, %ecx\n\t"
        "jz 11f\n\t"                // n = 0: 1
        "cmpl $1, %eax\n\t"
        "jne 2f\n\t"
        "testl %edx, %edx\n\t"
        "jz 11f\n"                  // a = 1: 1
        "2:\n\t"
        "testl %edi, %edi\n\t"
        "jns 20f\n\t"
        "andl %edx, %eax\n\t"       // n < 0: a = -1 gives 1 - 2*(n AND 1)
        "cmpl $-1, %eax\n\t"
        "jne 12f\n\t"
        "movl %ebx, %eax\n\t"
        "andl $1, %eax\n\t"
        "addl %eax, %eax\n\t"
        "negl %eax\n\t"
        "incl %eax\n\t"
        "cltd\n\t"
        "jmp 30f\n"
        "11:\n\t"
        "movl $1, %eax\n\t"
        "xorl %edx, %edx\n\t"
        "jmp 30f\n"
        "12:\n\t"
        "xorl %eax, %eax\n\t"
        "xorl %edx, %edx\n\t"
        "jmp 30f\n"
        "20:\n\t"                   // n > 0: r = 1, x = a
        "subl $16, %esp\n\t"        // (%esp) r, 8(%esp) x
        "movl $1, (%esp)\n\t"
        "movl $0, 4(%esp)\n\t"
        "movl %eax, 8(%esp)\n\t"
        "movl %edx, 12(%esp)\n"
        "21:\n\t"
        "testl $1, %ebx\n\t"
        "jz 22f\n\t"
        "fildll (%esp)\n\t"
        "fildll 8(%esp)\n\t"
        "fmulp\n\t"
        "call 40f\n\t"
        "fistpll (%esp)\n\t"
        X87_NORMAL
        "22:\n\t"
        "shrl $1, %edi\n\t"
        "rcrl $1, %ebx\n\t"
        "movl %ebx, %ecx\n\t"
        "orl %edi, %ecx\n\t"
        "jz 23f\n\t"
        "fildll 8(%esp)\n\t"
        "fmul %st(0), %st\n\t"
        "call 40f\n\t"
        "fistpll 8(%esp)\n\t"
        X87_NORMAL
        "jmp 21b\n"
        "23:\n\t"
        "popl %eax\n\t"
        "popl %edx\n\t"
        "addl $8, %esp\n"
        "30:\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "ret\n"
        "40:\n\t"                   // the product in ST0 must lie in [-2^63, 2^63)
        "fldl _x87_int64_limit\n\t"
        "fcomip %st(1), %st\n\t"
        "jbe 41f\n\t"
        "fldl _x87_int64_limit\n\t"
        "fchs\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 41f\n\t"
        "fldcw _x87_int64_store_word\n\t"
        "ret\n"
        "41:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(2)
        "9:\n\t"
        X87_FAIL(21));
}

// ---- Real ** integer: base in ST0 ---------------------------------------------
// One body for every exponent kind: the exponent in EDX:EAX, 64-bit (the
// narrower kinds sign-extended, so |n| of the most negative INTEGER*4 is
// the unsigned 2^31).
X87_NAKED void real_integer_power_body()
{
    asm("movl %eax, %ecx\n\t"
        "orl %edx, %ecx\n\t"
        "jz 1f\n\t"
        "testl %edx, %edx\n\t"
        "jns 3f\n"
        "1:\n\t"                    // n <= 0: a zero base is error 21
        "fldz\n\t"
        "fucomip %st(1), %st\n\t"
        "jp 2f\n\t"
        "je 9f\n"
        "2:\n\t"
        "testl %ecx, %ecx\n\t"
        "jnz 21f\n\t"
        "fstp %st(0)\n\t"           // n = 0: 1.0
        "fld1\n\t"
        "ret\n"
        "21:\n\t"
        "fld1\n\t"
        "fdivp\n\t"                 // 1/x
        "negl %eax\n\t"             // |n| as unsigned 64-bit
        "adcl $0, %edx\n\t"
        "negl %edx\n"
        "3:\n\t"
        "fld1\n\t"
        "fxch\n"                    // x acc
        "4:\n\t"
        "shrl $1, %edx\n\t"
        "rcrl $1, %eax\n\t"
        "jnc 5f\n\t"
        "fmul %st, %st(1)\n"
        "5:\n\t"
        "movl %eax, %ecx\n\t"
        "orl %edx, %ecx\n\t"
        "jz 6f\n\t"
        "fmul %st(0), %st\n\t"
        "jmp 4b\n"
        "6:\n\t"
        "fstp %st(0)\n\t"
        "ret\n"
        "9:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(21));
}

X87_NAKED void xxrj() { asm("cltd\n\tjmp _real_integer_power_body"); }
X87_NAKED void xxri() { asm("movswl %ax, %eax\n\tcltd\n\tjmp _real_integer_power_body"); }
X87_NAKED void xxrh() { asm("movsbl %al, %eax\n\tcltd\n\tjmp _real_integer_power_body"); }

// XXXK##: INTEGER*8 exponent by address (one stack argument, the caller's).
X87_NAKED void xxxk()
{
    asm("movl 4(%esp), %ecx\n\t"
        "movl (%ecx), %eax\n\t"
        "movl 4(%ecx), %edx\n\t"
        "jmp _real_integer_power_body");
}

// ---- Real ** real: x in ST1, y in ST0 -------------------------------------------
// For the extended limit set t = y*log2(x) is carried to about 2^-80
// relative, so that 2^t keeps its last place up to |t| = 16384: log2(x) as
// a pair from a table and the series of ln(1 + r) (X87_LOG2_PAIR), the
// product with y exact from halves. Within the double set's bound FYL2X's
// t is close enough for a double result.

// ST0 = x (positive, finite, normal) is replaced by L_hi and L_lo (ST0, ST1)
// with log2 x = L_hi + L_lo: x = 2^k m, m = inv^-1 (1 + r) with r exact,
// ln(1 + r) = r - r^2/2 + r^3 P(r) with r^2/2 from r's halves, times log2(e)
// as an exact product of halves, then k + T + that in compensated sums.
// Uses EAX; keeps EDX (on the stack); two registers above its own.
#define X87_LOG2_PAIR                                                          \
    "pushl %edx\n\t"                                                           \
    "subl $40, %esp\n\t"       /* 0 x, 12 k, 16 and 28 80-bit cells */         \
    "fstpt (%esp)\n\t"                                                         \
    "movl 4(%esp), %eax\n\t"                                                   \
    "shrl $23, %eax\n\t"                                                       \
    "incl %eax\n\t"                                                            \
    "shrl $1, %eax\n\t"                                                        \
    "subl $128, %eax\n\t"      /* i: m's nearest 1/128, from 0 to 128 */       \
    "movzwl 8(%esp), %edx\n\t"                                                 \
    "subl $16383, %edx\n\t"    /* k */                                         \
    "movw $16383, 8(%esp)\n\t"                                                 \
    "cmpl $53, %eax\n\t"                                                       \
    "jb 90f\n\t"                                                               \
    "incl %edx\n\t"            /* m from sqrt 2 up: m/2 and k + 1 */           \
    "movw $16382, 8(%esp)\n"                                                   \
    "90:\n\t"                                                                  \
    "movl %edx, 12(%esp)\n\t"                                                  \
    "fldt (%esp)\n\t"          /* m */                                         \
    "movl $0, (%esp)\n\t"                                                      \
    "fldt (%esp)\n\t"          /* m_hi m: the upper 32 bits */                 \
    "fxch\n\t"                                                                 \
    "fsub %st(1), %st\n\t"     /* m_lo m_hi */                                 \
    "flds _x87_log2_inverse(,%eax,4)\n\t"                                      \
    "fmul %st, %st(1)\n\t"     /* inv r2 m_hi: r2 = m_lo inv, exact */         \
    "fmulp %st, %st(2)\n\t"    /* r2 m_hi*inv (exact) */                       \
    "fxch\n\t"                                                                 \
    "fld1\n\t"                                                                 \
    "fsubrp\n\t"               /* r1 r2: r = r1 + r2 exactly */                \
    "fld %st(0)\n\t"                                                           \
    "fadd %st(2), %st\n\t"     /* r_h r1 r2 */                                 \
    "fxch\n\t"                                                                 \
    "fsub %st(1), %st\n\t"                                                     \
    "faddp %st, %st(2)\n\t"    /* r_h r_l */                                   \
    "fxch\n\t"                                                                 \
    "fstpt 16(%esp)\n\t"                                                       \
    "fld %st(0)\n\t"                                                           \
    "fstpt 28(%esp)\n\t"       /* r_h; r_l at 16, r_h at 28 */                 \
    X87_SPLIT                  /* b a r_h: a = r_h's upper 32 bits */          \
    "fld %st(2)\n\t"                                                           \
    "fadd %st(2), %st\n\t"                                                     \
    "fmulp\n\t"                                                                \
    "fmull _x87_half\n\t"      /* w a r_h: w = r_h^2/2 - a^2/2 */              \
    "fxch\n\t"                                                                 \
    "fmul %st(0), %st\n\t"                                                     \
    "fmull _x87_half\n\t"      /* a^2/2 (exact) w r_h */                       \
    "fld %st(2)\n\t"                                                           \
    "fsub %st(1), %st\n\t"     /* S a^2/2 w r_h */                             \
    "fxch %st(3)\n\t"                                                          \
    "fsub %st(3), %st\n\t"                                                     \
    "fsubp\n\t"                /* S's error, w S */                            \
    "fsubp\n\t"                /* tail S */                                    \
    "fldt 16(%esp)\n\t"                                                        \
    "fld %st(0)\n\t"                                                           \
    "fmul %st(3), %st\n\t"                                                     \
    "fsubrp\n\t"               /* r_l - r_h r_l (as S r_l), tail S */          \
    "faddp\n\t"                                                                \
    "fldt 28(%esp)\n\t"        /* r_h tail S */                                \
    "fldl _x87_ln_series\n\t"                                                  \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+8\n\t"                                               \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+16\n\t"                                              \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+24\n\t"                                              \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+32\n\t"                                              \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+40\n\t"                                              \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+48\n\t"                                              \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_ln_series+56\n\t"                                              \
    "faddl _x87_ln_series+64\n\t"  /* P r_h tail S */                          \
    "fmul %st(1), %st\n\t"                                                     \
    "fmul %st(1), %st\n\t"                                                     \
    "fmul %st(1), %st\n\t"                                                     \
    "fstp %st(1)\n\t"                                                          \
    "faddp\n\t"                /* tail S: ln(1 + r) = S + tail */              \
    "fstpt 16(%esp)\n\t"                                                       \
    X87_SPLIT                  /* sb sa S */                                   \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_log2e_split+8\n\t"                                             \
    "fxch\n\t"                                                                 \
    "fmull _x87_log2e_split\n\t"                                               \
    "faddp\n\t"                                                                \
    "fld %st(1)\n\t"                                                           \
    "fmull _x87_log2e_split+8\n\t"                                             \
    "faddp\n\t"                /* the cross and low products, sa S */          \
    "fxch\n\t"                                                                 \
    "fmull _x87_log2e_split\n\t"   /* Q_hi (exact) low S */                    \
    "fxch %st(2)\n\t"                                                          \
    "fmull _x87_log2e_split+16\n\t"                                            \
    "faddp\n\t"                                                                \
    "fldt 16(%esp)\n\t"                                                        \
    "fldt _x87_log2e\n\t"                                                      \
    "fmulp\n\t"                                                                \
    "faddp\n\t"                /* Q_lo Q_hi: log2(e) ln(1 + r) */              \
    "leal (%eax,%eax,2), %eax\n\t"                                             \
    "faddl _x87_log2_table+16(,%eax,8)\n\t"                                    \
    "fstpt 16(%esp)\n\t"       /* Q_hi; the low parts at 16 */                 \
    "fildl 12(%esp)\n\t"                                                       \
    "fldt _x87_log2_table(,%eax,8)\n\t"  /* T k Q_hi */                        \
    X87_FAST_TWO_SUM           /* s1's error, s1 = k + T, Q_hi */              \
    "fldt 16(%esp)\n\t"                                                        \
    "faddp\n\t"                                                                \
    "fstpt 16(%esp)\n\t"       /* s1 Q_hi (|s1| >= |Q_hi| unless s1 = 0) */    \
    "fxch\n\t"                                                                 \
    X87_FAST_TWO_SUM           /* s's error, s */                              \
    "fldt 16(%esp)\n\t"                                                        \
    "faddp\n\t"                /* low s */                                     \
    X87_FAST_TWO_SUM                                                           \
    "fxch\n\t"                 /* L_hi L_lo: the sum renormalised */           \
    "addl $40, %esp\n\t"                                                       \
    "popl %edx\n\t"

// With t_hi = y L_hi in ST0 over L_hi, L_lo, y: t_hi and t_lo (ST0, ST1)
// with t_hi + t_lo = y (L_hi + L_lo), the product y L_hi exact from the
// halves of y and L_hi.
#define X87_POWER_PRODUCT                                                      \
    "subl $32, %esp\n\t"                                                       \
    "fxch %st(2)\n\t"                                                          \
    "fstpt (%esp)\n\t"         /* L_hi t_hi y; L_lo at 0 */                    \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_split\n\t"                                                     \
    "fld %st(0)\n\t"                                                           \
    "fsub %st(2), %st\n\t"                                                     \
    "fsubrp\n\t"               /* La L_hi t_hi y */                            \
    "fxch\n\t"                                                                 \
    "fsub %st(1), %st\n\t"                                                     \
    "fstpt 16(%esp)\n\t"       /* La t_hi y; Lb at 16 */                       \
    "fld %st(2)\n\t"                                                           \
    "fmull _x87_split\n\t"                                                     \
    "fld %st(0)\n\t"                                                           \
    "fsub %st(4), %st\n\t"                                                     \
    "fsubrp\n\t"               /* ya La t_hi y */                              \
    "fxch %st(3)\n\t"                                                          \
    "fsub %st(3), %st\n\t"     /* yb La t_hi ya */                             \
    "fld %st(0)\n\t"                                                           \
    "fmul %st(2), %st\n\t"     /* yb La, yb La t_hi ya */                      \
    "fxch %st(2)\n\t"                                                          \
    "fmul %st(4), %st\n\t"                                                     \
    "fsub %st(3), %st\n\t"     /* ya La - t_hi (exact), yb, yb La, t_hi ya */  \
    "faddp %st, %st(2)\n\t"                                                    \
    "faddp %st, %st(3)\n\t"    /* e t_hi y */                                  \
    "fxch %st(2)\n\t"                                                          \
    "fldt 16(%esp)\n\t"                                                        \
    "fmul %st(1), %st\n\t"                                                     \
    "faddp %st, %st(3)\n\t"    /* y t_hi e */                                  \
    "fldt (%esp)\n\t"                                                          \
    "fmulp\n\t"                                                                \
    "faddp %st, %st(2)\n\t"    /* t_hi t_lo */                                 \
    "addl $32, %esp\n\t"

// ECX selects the limit set (0 double, 1 extended), EDX the mode (0 Fortran:
// errors are fatal; 1 C: the status goes to power_report_word, unless bit 1
// of power_option_word asks for the Fortran errors).
X87_NAKED void real_power_body()
{
    asm("testl %edx, %edx\n\t"
        "jz 1f\n\t"
        "testl $2, _power_option_word\n\t"
        "jz 1f\n\t"
        "xorl %edx, %edx\n"
        "1:\n\t"
        "fxch\n\t"                  // x y
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 3f\n\t"                 // x > 0
        "jne 8f\n\t"                // x < 0: domain
        "fstp %st(0)\n\t"           // x = 0
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "jae 7f\n\t"                // y <= 0: domain (zero base)
        "fstp %st(0)\n\t"
        "fldz\n\t"
        "ret\n"
        "3:\n\t"
        "fldl _x87_infinity\n\t"
        "fcomip %st(1), %st\n\t"
        "je 2f\n\t"                 // x = +inf: t by FYL2X
        "testl %ecx, %ecx\n\t"
        "jz 2f\n\t"                 // double limits: FYL2X is enough
        X87_LOG2_PAIR               // L_hi L_lo y
        "fld %st(2)\n\t"
        "fmul %st(1), %st\n\t"      // t_hi L_hi L_lo y
        "fld %st(0)\n\t"
        "fabs\n\t"
        "fcompl _x87_power_bounds(,%ecx,8)\n\t"
        "fnstsw %ax\n\t"
        "sahf\n\t"
        "jbe 4f\n\t"
        "fstp %st(1)\n\t"
        "fstp %st(1)\n\t"
        "fstp %st(1)\n\t"
        "jmp 41f\n"
        "2:\n\t"
        "fyl2x\n\t"                 // t = y*log2(x)
        "fld %st(0)\n\t"
        "fabs\n\t"
        "fldl _x87_power_bounds(,%ecx,8)\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "jae 42f\n"
        "41:\n\t"
        "fldz\n\t"                  // beyond the bound
        "fcomip %st(1), %st\n\t"
        "jb 6f\n\t"                 // t > 0: overflow
        "fstp %st(0)\n\t"
        "fldz\n\t"
        "ret\n"
        "4:\n\t"
        X87_POWER_PRODUCT           // t_hi t_lo
        X87_EXP2_PAIR               // r
        "jmp 43f\n"
        "42:\n\t"
        X87_EXP2_CORE
        "43:\n\t"
        "testl %ecx, %ecx\n\t"
        "jnz 5f\n\t"
        "fldl _x87_double_max\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 6f\n\t"
        "fld %st(0)\n\t"
        "fabs\n\t"
        "fldl _x87_double_min\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "jbe 5f\n\t"
        "fstp %st(0)\n\t"           // below the smallest normal double
        "fldz\n"
        "5:\n\t"
        "ret\n"
        "6:\n\t"                    // overflow: error 1 or status 2
        "testl %edx, %edx\n\t"
        "jz 61f\n\t"
        "movl $2, _power_report_word\n\t"
        "ret\n"                     // ST0 holds the value of no meaning
        "61:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(1)
        "7:\n\t"                    // zero base: error 21 or status 1
        "testl %edx, %edx\n\t"
        "jz 71f\n\t"
        "movl $1, _power_report_word\n\t"
        "ret\n"
        "71:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(21)
        "8:\n\t"                    // negative base: error 36 or status 1
        "fstp %st(1)\n\t"
        "testl %edx, %edx\n\t"
        "jz 81f\n\t"
        "movl $1, _power_report_word\n\t"
        "ret\n"
        "81:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(36));
}

#define REAL_POWER_ENTRY(name, limits, mode)                                   \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm("movl $" #limits ", %ecx\n\tmovl $" #mode ", %edx\n\tjmp _real_power_body"); \
    }
REAL_POWER_ENTRY(xxrr, 0, 0)
REAL_POWER_ENTRY(xxxx, 1, 0)
REAL_POWER_ENTRY(c_power_function, 0, 1)
REAL_POWER_ENTRY(c_power_functionl, 1, 1)

// Integer base in EAX (32-bit, sign-extended by the caller), y in ST0.
X87_NAKED void xxjr()
{
    asm("pushl %eax\n\t"
        "fildl (%esp)\n\t"
        "popl %eax\n\t"
        "fxch\n\t"
        "xorl %ecx, %ecx\n\t"
        "xorl %edx, %edx\n\t"
        "jmp _real_power_body");
}

// POW10##: 2^(y*log2 x) without bound or test; 0.0 for a base that is not
// positive.
X87_NAKED void pow10_helper()
{
    asm("fxch\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "jae 1f\n\t"
        "fyl2x\n\t"
        X87_EXP2_CORE
        "ret\n"
        "1:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        "fldz\n\t"
        "ret");
}

}  // extern "C"
