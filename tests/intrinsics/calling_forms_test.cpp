// Every exported kernel, specific function and power helper called as
// compiled code calls it, through the assembly harness: the control word it
// leaves (the normal word, or its underflow-masked variant), the x87 stack
// depth (+1, +2 for complex, 0 for integer results; CDIV## and CMPY## turn
// four operands into two), the registers it must keep, and its result.
#include "brox_test.h"
#include "x87_harness.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using harness::x87_call;

// Bit flags for the registers check_row compares with their seeded values. kHelper is 1 + 4 + 8 =
// 13, which leaves ESI out, so an entry marked with it may change ESI without failing.
enum kept : unsigned { kEbx = 1, kEsi = 2, kEdi = 4, kEbp = 8, kAll = 15, kHelper = kEbx | kEdi | kEbp };

// An argument passed by reference: its kind letter and value.
struct ref_arg {
    char kind;  // h i j k (INTEGER*1,2,4,8), r d x (REAL*4,8,10), c z w (COMPLEX*8,16,20)
    // Integers are carried in long double too. Its 64-bit significand holds an INTEGER*8 exactly,
    // so K(4611686018427387905.0L), which is 2^62 + 1, reaches store() intact, where a double
    // would have rounded off the 1.
    long double value;
    // Read by store() for the complex kinds c, z and w; the other kinds ignore it.
    long double imaginary = 0;
};

// One call and what it must leave behind. The defaults describe a routine with one real result
// that keeps the four registers and leaves its arguments on the stack, so the builders below set
// just what differs. They initialize by position, so the order of the first three members matters
// to them.
struct row {
    const char *name;
    std::vector<long double> fp;      // pushed in order: the last is ST0
    std::vector<ref_arg> refs;        // addresses pushed, the first nearest the return address
    // Register inputs of the power helpers. The integer helpers take the base in EAX and the
    // exponent in ECX; the mixed ones use EAX for whichever operand is an integer.
    uint32_t eax = 0, ecx = 0;
    int depth = 1;                    // x87 values left
    unsigned kept = kAll;
    // Bytes by which ESP ends above its starting point: 0 when the caller removes the arguments, 8
    // when the routine itself removes two addresses.
    int esp_delta = 0;
    char result = 'f';                // f: ST0 (ST1 too for depth 2); b w l q: AL AX EAX EDX:EAX; n: none
    long double expect = 0, expect_st1 = 0;
    // Zero has a special meaning in close(): the result must then be equal and have the same sign
    // bit.
    long double tolerance = 1e-15L;   // relative
};

// These shorthands record the kind and the unrounded value; the conversion happens in store().
// R(0.1L) therefore reaches the routine as the REAL*4 nearest to 0.1, which is why the DPROD# row
// expects 0.010000000298023226 and not 0.01.
ref_arg R(long double v) { return {'r', v}; }
ref_arg D(long double v) { return {'d', v}; }
ref_arg X(long double v) { return {'x', v}; }
ref_arg H(long double v) { return {'h', v}; }
ref_arg I(long double v) { return {'i', v}; }
ref_arg J(long double v) { return {'j', v}; }
ref_arg K(long double v) { return {'k', v}; }
ref_arg C(long double re, long double im) { return {'c', re, im}; }
ref_arg Z(long double re, long double im) { return {'z', re, im}; }
ref_arg W(long double re, long double im) { return {'w', re, im}; }

constexpr long double kPi = 3.141592653589793238462643383279502884L;
// Relative tolerance for results of REAL*4 precision, somewhat above that format's spacing of
// 2^-23, about 1.2e-7.
constexpr long double kR4 = 2e-7L;

// Kernels: arguments on the stack, one result.
row kernel(const char *name, std::vector<long double> fp, long double expect, long double tolerance = 1e-18L)
{
    // Operands are pushed in list order, so a two-operand kernel has its second one in ST0. DTN2#X
    // takes y and then x: {0, -1} gives pi. MODULORX# takes the divisor first: {3, -7} is -7
    // modulo 3, which is 2.
    row r{name, fp};
    r.expect = expect;
    r.tolerance = tolerance;
    return r;
}

row specific(const char *name, std::vector<ref_arg> refs, long double expect, long double tolerance = 1e-15L)
{
    row r{name, {}, refs};
    r.expect = expect;
    r.tolerance = tolerance;
    return r;
}

row complex_specific(const char *name, std::vector<ref_arg> refs, long double re, long double im)
{
    // The real part is expected in ST0 and the imaginary part in ST1, hence a depth of 2. The
    // tolerance of 0 suits results that are exact, such as a conjugate, and it also checks the
    // signs of zeros.
    row r{name, {}, refs};
    r.depth = 2;
    r.expect = re;
    r.expect_st1 = im;
    r.tolerance = 0;
    return r;
}

// A complex result: both parts within the relative tolerance.
row complex_routine(const char *name, std::vector<ref_arg> refs, long double re, long double im,
                    long double tolerance)
{
    row r = complex_specific(name, refs, re, im);
    r.tolerance = tolerance;
    return r;
}

// CDIV## and CMPY##: four operands on the stack become the two parts.
row complex_helper(const char *name, std::vector<long double> fp, long double re, long double im,
                   long double tolerance = 0)
{
    // The imaginary part of an operand is pushed before its real part, and the second operand
    // before the first in the CMPY## row. {4, 3, 2, 1} there is (1 + 2i)(3 + 4i) = -5 + 10i. For
    // CDIV##, {2, 1, 4, 3} is (1 + 2i)/(3 + 4i) = 0.44 + 0.08i.
    row r{name, fp};
    r.depth = 2;
    r.expect = re;
    r.expect_st1 = im;
    r.tolerance = tolerance;
    return r;
}

row integer_specific(const char *name, std::vector<ref_arg> refs, char width, long double expect)
{
    row r{name, {}, refs};
    // An integer result comes back in EAX or part of it, so the x87 stack must be empty
    // afterwards.
    r.depth = 0;
    r.result = width;
    r.expect = expect;
    return r;
}

row integer_helper(const char *name, uint32_t base, uint32_t exponent, char width, long double expect)
{
    row r{name};
    // Narrow operands are given as raw register bits, with nothing sign-extended beforehand.
    // XXHI## with 0xFD and 3 reads the base as the INTEGER*1 value -3 and returns -27.
    r.eax = base;
    r.ecx = exponent;
    r.depth = 0;
    r.kept = kHelper;
    r.result = width;
    r.expect = expect;
    return r;
}

row real_helper(const char *name, std::vector<long double> fp, uint32_t eax, long double expect,
                long double tolerance = 1e-18L)
{
    row r{name, fp};
    // EAX is the exponent in some helpers and the base in others: XXDJ## with {-2.0} and 3 is
    // (-2)^3 = -8, but XXID## with {2.0} and 3 is 3^2 = 9. Narrow kinds must ignore the upper
    // bits, so 0xFFFF0004 counts as 4 in XXRI## and 3^4 gives 81.
    r.eax = eax;
    r.kept = kHelper;
    r.expect = expect;
    r.tolerance = tolerance;
    return r;
}

const std::vector<row> &rows()
{
    // The table is built on the first call and then shared, so both tests walk the same rows in
    // the same order and a row index in a failure message means the same row in either.
    static const std::vector<row> table = [] {
        // Many rows sit on an edge. JMOD# of -2147483648 by -1 must give 0, although the x86
        // divide instruction faults on that pair. JDNIN# of 0.49999999999999994 must give 0,
        // although adding 0.5 in REAL*8 rounds up to 1. HABS# of -128 stays -128 because +128 does
        // not fit in INTEGER*1. ANINT# of -0.4 must give -0.0, sign included. EXP#X of -708.3 must
        // give zero, not the tiny true value near 2.5e-308.
        std::vector<row> t = {
            // ---- kernels ----
            kernel("EXP#X", {1.0L}, 2.718281828459045235360287L),
            kernel("EXP#X", {708.25L}, 3.882100801635755569753e307L, 1e-18L),
            kernel("EXP#X", {-708.3L}, 0.0L),
            kernel("EXPL#X", {11356.375L}, 1.025644661937109152265e4932L, 1e-18L),
            kernel("EXPL#X", {-11356.0L}, 0.0L),
            kernel("ALOG#X", {kPi}, 1.144729885849400174143427L),
            kernel("AL10#X", {1000.0L}, 3.0L),
            kernel("ALG2#X", {8.0L}, 3.0L),
            kernel("ASIN#X", {1.0L}, kPi / 2),
            kernel("ASIN#X", {-1.0L}, -kPi / 2),
            kernel("ASIN#X", {0.5L}, kPi / 6),
            kernel("ACOS#X", {-1.0L}, kPi),
            kernel("ACOS#X", {0.0L}, kPi / 2),
            kernel("ACOS#X", {-0.5L}, 2 * kPi / 3),
            kernel("ATAN#X", {1.0L}, kPi / 4),
            kernel("ATAN#X", {-3.0L}, -1.249045772398254425829917L),
            kernel("SINH#X", {1.0L}, 1.175201193643801456882382L),
            kernel("SINH#X", {-0.125L}, -0.1253257752411154569821L),
            kernel("SINH#X", {-20.0L}, -242582597.704895137954L),
            kernel("COSH#X", {-2.0L}, 3.762195691083631459562214L),
            kernel("COSH#X", {710.0L}, 1.116997383080855515627e308L, 1e-18L),
            kernel("TANH#X", {0.25L}, 0.2449186624037091292778L),
            kernel("TANH#X", {-3.0L}, -0.9950547536867304513318348L),
            kernel("TANH#X", {-708.3L}, -1.0L),
            kernel("TANH#X", {709.5L}, 1.0L),
            kernel("TANH#X", {709.0L}, 1.0L),
            kernel("SIN#X", {kPi / 6}, 0.5L),
            kernel("DSIN#X", {100.0L}, -0.5063656411097587936565576L),
            kernel("COS#X", {kPi / 3}, 0.5L),
            kernel("DCOS#X", {-1000.0L}, 0.5623790762907029910782451L),
            kernel("TAN#X", {0.5L}, 0.5463024898437905132551794L),
            kernel("DTAN#X", {2.0L}, -2.185039863261518991643306L),
            kernel("DTN2#X", {0.0L, -1.0L}, kPi),
            kernel("DTN2#X", {1.0L, 0.0L}, kPi / 2),
            kernel("DTN2#X", {-1.0L, -1.0L}, -3 * kPi / 4),
            kernel("DTN2#X#C", {1.0L, -1.0L}, 3 * kPi / 4),
            kernel("CABS#X", {3.0L, 4.0L}, 5.0L),
            kernel("CABSCX#", {4.0L, 3.0L}, 5.0L),
            kernel("CABSCX#", {0.0L, 0.0L}, 0.0L),
            // ---- specific functions ----
            specific("SQRT#", {R(2.0L)}, 1.41421356L, kR4),
            specific("DSQRT#", {D(2.0L)}, 1.414213562373095L),
            specific("EXP#", {R(1.0L)}, 2.7182817L, kR4),
            specific("DEXP#", {D(-1.0L)}, 0.36787944117144233L),
            specific("ALOG#", {R(10.0L)}, 2.3025851L, kR4),
            specific("DLOG#", {D(10.0L)}, 2.302585092994046L),
            specific("ALOG1#", {R(100.0L)}, 2.0L, 0),
            specific("DLOG1#", {D(0.001L)}, -3.0L),
            specific("ALOG2#", {R(1024.0L)}, 10.0L, 0),
            specific("DLOG2#", {D(0.125L)}, -3.0L, 0),
            specific("SIN#", {R(1.0L)}, 0.84147098L, kR4),
            specific("DSIN#", {D(1.0L)}, 0.8414709848078965L),
            specific("COS#", {R(1.0L)}, 0.54030231L, kR4),
            specific("DCOS#", {D(1.0L)}, 0.5403023058681398L),
            specific("TAN#", {R(1.0L)}, 1.5574077L, kR4),
            specific("DTAN#", {D(1.0L)}, 1.5574077246549023L),
            specific("ASIN#", {R(0.5L)}, 0.52359878L, kR4),
            specific("DASIN#", {D(0.5L)}, 0.5235987755982989L),
            specific("ACOS#", {R(0.5L)}, 1.0471976L, kR4),
            specific("DACOS#", {D(0.5L)}, 1.0471975511965979L),
            specific("ATAN#", {R(1.0L)}, 0.78539816L, kR4),
            specific("DATAN#", {D(1.0L)}, 0.7853981633974483L),
            specific("ATAN2#", {R(1.0L), R(-1.0L)}, 2.3561945L, kR4),
            specific("DATN2#", {D(-1.0L), D(-1.0L)}, -2.356194490192345L),
            specific("SINH#", {R(1.0L)}, 1.1752012L, kR4),
            specific("DSINH#", {D(1.0L)}, 1.1752011936438014L),
            specific("COSH#", {R(1.0L)}, 1.5430806L, kR4),
            specific("DCOSH#", {D(1.0L)}, 1.5430806348152437L),
            specific("TANH#", {R(1.0L)}, 0.76159416L, kR4),
            specific("DTANH#", {D(1.0L)}, 0.7615941559557649L),
            specific("ABS#", {R(-1.5L)}, 1.5L, 0),
            specific("DABS#", {D(-2.5L)}, 2.5L, 0),
            integer_specific("HABS#", {H(-128)}, 'b', -128),
            integer_specific("IABS#", {I(-300)}, 'w', 300),
            integer_specific("JABS#", {J(-70000)}, 'l', 70000),
            specific("CABS#", {C(3.0L, 4.0L)}, 5.0L, 0),
            specific("CDABS#", {Z(5.0L, 12.0L)}, 13.0L, 0),
            specific("AIMAG#", {C(1.0L, 2.0L)}, 2.0L, 0),
            specific("DIMAG#", {Z(1.0L, -3.0L)}, -3.0L, 0),
            complex_specific("CONJ#", {C(1.0L, 2.0L)}, 1.0L, -2.0L),
            complex_specific("DCONJ#", {Z(-1.0L, -4.0L)}, -1.0L, 4.0L),
            specific("AINT#", {R(-1.7L)}, -1.0L, 0),
            specific("DINT#", {D(2.9L)}, 2.0L, 0),
            integer_specific("ININT#", {R(-2.5L)}, 'w', -3),
            integer_specific("IDNIN#", {D(32767.4L)}, 'w', 32767),
            integer_specific("JNINT#", {R(2.5L)}, 'l', 3),
            integer_specific("JDNIN#", {D(0.49999999999999994L)}, 'l', 0),
            specific("ANINT#", {R(-0.4L)}, -0.0L, 0),
            specific("DNINT#", {D(1.5L)}, 2.0L, 0),
            specific("AMOD#", {R(-7.0L), R(3.0L)}, -1.0L, 0),
            specific("DMOD#", {D(7.0L), D(-3.0L)}, 1.0L, 0),
            integer_specific("JMOD#", {J(-7), J(3)}, 'l', -1),
            integer_specific("JMOD#", {J(-2147483648.0L), J(-1)}, 'l', 0),
            specific("SIGN#", {R(-3.0L), R(2.0L)}, 3.0L, 0),
            specific("DSIGN#", {D(5.0L), D(-0.0L)}, 5.0L, 0),
            integer_specific("HSIGN#", {H(5), H(-1)}, 'b', -5),
            integer_specific("ISIGN#", {I(-32768), I(1)}, 'w', -32768),
            integer_specific("JSIGN#", {J(5), J(0)}, 'l', 5),
            specific("DIM#", {R(5.0L), R(3.0L)}, 2.0L, 0),
            specific("DDIM#", {D(3.0L), D(5.0L)}, 0.0L, 0),
            integer_specific("HDIM#", {H(100), H(-100)}, 'b', 0),
            integer_specific("IDIM#", {I(7), I(-3)}, 'w', 10),
            integer_specific("JDIM#", {J(5), J(3)}, 'l', 2),
            specific("DPROD#", {R(0.1L), R(0.1L)}, 0.010000000298023226L),
            // ---- power helpers ----
            integer_helper("XXJJ##", 2, 30, 'l', 1073741824),
            integer_helper("XXJJ##", uint32_t(-2), 31, 'l', -2147483648.0L),
            integer_helper("XXJJ##", 5, 0, 'l', 1),
            integer_helper("XXJJ##", uint32_t(-1), uint32_t(-3), 'l', -1),
            integer_helper("XXJJ##", uint32_t(-1), uint32_t(-4), 'l', 1),
            integer_helper("XXJJ##", 2, uint32_t(-1), 'l', 0),
            integer_helper("XXII##", 0xFFFE, 15, 'w', -32768),
            integer_helper("XXHI##", 0xFD, 3, 'w', -27),
            integer_helper("XXIH##", 10, 4, 'w', 10000),
            integer_helper("XXIJ##", 0xFFF6, 5, 'l', -100000),
            integer_helper("XXJI##", 3, 0xFFFF, 'l', 0),
            integer_helper("XXHJ##", 0xFE, 9, 'l', -512),
            integer_helper("XXJH##", 7, 0xFE, 'l', 0),
            integer_helper("XXHH##", 0xFE, 7, 'b', -128),
            integer_helper("XXHH##", 3, 4, 'b', 81),
            real_helper("XXRJ##", {2.0L}, uint32_t(-2), 0.25L),
            real_helper("XXDJ##", {-2.0L}, 3, -8.0L),
            real_helper("XXXJ##", {0.0L}, 3, 0.0L),
            real_helper("XXXJ##", {-1.0L}, 0x80000000u, 1.0L),
            real_helper("XXRI##", {3.0L}, 0xFFFF0004u, 81.0L),
            real_helper("XXDI##", {2.0L}, 0xFFFE, 0.25L),
            real_helper("XXXI##", {10.0L}, 0, 1.0L),
            real_helper("XXRH##", {2.0L}, 0xFFFFFF0Au, 1024.0L),
            real_helper("XXDH##", {2.0L}, 0xFF, 0.5L),
            real_helper("XXXH##", {1.5L}, 2, 2.25L),
            real_helper("XXRR##", {2.0L, 0.5L}, 0, 1.414213562373095048801689L),
            real_helper("XXRD##", {0.0L, 2.5L}, 0, 0.0L),
            real_helper("XXDR##", {10.0L, -400.0L}, 0, 0.0L),
            real_helper("XXDD##", {2.0L, -1023.5L}, 0, 0.0L),
            real_helper("XXDD##", {9.0L, 0.5L}, 0, 3.0L),
            real_helper("XXXX##", {10.0L, 400.0L}, 0, 1e400L, 1e-15L),
            real_helper("XXXX##", {2.0L, -16385.0L}, 0, 0.0L),
            real_helper("XXID##", {2.0L}, 3, 9.0L),
            real_helper("XXIR##", {0.5L}, 4, 2.0L),
            real_helper("XXJD##", {2.0L}, 3, 9.0L),
            real_helper("XXJR##", {-1.0L}, 4, 0.25L),
            real_helper("XXHD##", {3.0L}, 2, 8.0L),
            real_helper("XXHR##", {2.0L}, 5, 25.0L),
            real_helper("C_POWER_FUNCTION##", {2.0L, 10.0L}, 0, 1024.0L),
            real_helper("C_POWER_FUNCTIONL##", {10.0L, 400.0L}, 0, 1e400L, 1e-15L),
            real_helper("POW10##", {10.0L, 2.0L}, 0, 100.0L),
            real_helper("POW10##", {10.0L, 400.0L}, 0, 1e400L, 1e-15L),
            real_helper("POW10##", {0.0L, 2.0L}, 0, 0.0L),
            // ---- numeric inquiry ----
            kernel("NEARESTRX#", {1.0L, 1.0L}, 1.0L + 0x1p-63L, 0),
            kernel("NEAREST##", {1.0L, -1.0L}, -1.0L + 0x1p-64L, 0),
            kernel("NEARESTR8#", {1.0L, -2.0L}, -2.0L + 0x1p-52L, 0),
            kernel("NEARESTR4#", {1.0L, -1.0L}, -(1.0L - 0x1p-24L), 0),
            kernel("MODULORX#", {3.0L, -7.0L}, 2.0L, 0),
            kernel("MODULO##", {-3.0L, 7.0L}, -2.0L, 0),
            // ---- complex arithmetic: b, a, d, c and s, r, q, p pushed ----
            complex_helper("CDIV##", {2.0L, 1.0L, 4.0L, 3.0L}, 0.44L, 0.08L, 1e-18L),
            complex_helper("CMPY##", {4.0L, 3.0L, 2.0L, 1.0L}, -5.0L, 10.0L),
            // ---- complex ** integer ----
            complex_routine("XXCJ#", {C(0, 1), J(2)}, -1, 0, 0),
            complex_routine("XXCI#", {C(1, 1), I(-2)}, 0, -0.5L, kR4),
            complex_routine("XXCH#", {C(2, 0), H(3)}, 8, 0, 0),
            complex_routine("XXCK#", {C(1, 0), K(-9223372036854775808.0L)}, 1, 0, 0),
            complex_routine("XXZJ#", {Z(1, 1), J(2)}, 0, 2, 1e-15L),
            complex_routine("XXZI#", {Z(0, 2), I(3)}, 0, -8, 1e-15L),
            complex_routine("XXZH#", {Z(0.5L, 0), H(-3)}, 8, 0, 0),
            complex_routine("XXZK#", {Z(-1, 0), K(4611686018427387905.0L)}, -1, 0, 1e-15L),
            complex_routine("XXWJ#", {W(0, 1), J(-1)}, 0, -1, 1e-18L),
            complex_routine("XXWI#", {W(1, -1), I(4)}, -4, 0, 1e-18L),
            complex_routine("XXWH#", {W(3, 4), H(2)}, -7, 24, 0),
            complex_routine("XXWK#", {W(2, 0), K(-2)}, 0.25L, 0, 0),
            // ---- complex ** complex and the mixed operands ----
            complex_routine("XXCC#", {C(0, 0), C(1, 0)}, 0, 0, 0),
            complex_routine("XXCC#", {C(-1, 0), C(0.5L, 0)}, -4.371139e-8L, 1, kR4),
            complex_routine("XXZZ#", {Z(0, 1), Z(2, 0)}, -1, 1.2246467991473532e-16L, 1e-15L),
            complex_routine("XXWW#", {W(2, 0), W(3, 0)}, 8, 0, 1e-18L),
            complex_routine("XXHC#", {H(2), C(2, 0)}, 4, 0, kR4),
            complex_routine("XXIC#", {I(3), C(2, 0)}, 9, 0, kR4),
            complex_routine("XXJC#", {J(4), C(0.5L, 0)}, 2, 0, kR4),
            complex_routine("XXRC#", {R(2), C(0.5L, 0)}, 1.41421356L, 0, kR4),
            complex_routine("XXCR#", {C(4, 0), R(0.5L)}, 2, 0, kR4),
            complex_routine("XXHZ#", {H(9), Z(0.5L, 0)}, 3, 0, 1e-15L),
            complex_routine("XXIZ#", {I(16), Z(0.25L, 0)}, 2, 0, 1e-15L),
            complex_routine("XXJZ#", {J(2), Z(10, 0)}, 1024, 0, 1e-15L),
            complex_routine("XXRZ#", {R(8), Z(1.0L / 3, 0)}, 2, 0, 1e-15L),
            complex_routine("XXDZ#", {D(2), Z(0.5L, 0)}, 1.4142135623730951L, 0, 1e-15L),
            complex_routine("XXCZ#", {C(2, 0), Z(3, 0)}, 8, 0, 1e-15L),
            complex_routine("XXZR#", {Z(9, 0), R(0.5L)}, 3, 0, 1e-15L),
            complex_routine("XXZD#", {Z(2, 0), D(-1)}, 0.5L, 0, 1e-15L),
            complex_routine("XXZC#", {Z(4, 0), C(1.5L, 0)}, 8, 0, 1e-15L),
            complex_routine("XXDC#", {D(100), C(0.5L, 0)}, 10, 0, 1e-15L),
            complex_routine("XXCD#", {C(16, 0), D(0.25L)}, 2, 0, 1e-15L),
            complex_routine("XXHW#", {H(3), W(2, 0)}, 9, 0, 1e-18L),
            complex_routine("XXIW#", {I(2), W(10, 0)}, 1024, 0, 1e-18L),
            complex_routine("XXJW#", {J(5), W(3, 0)}, 125, 0, 1e-18L),
            complex_routine("XXRW#", {R(4), W(0.5L, 0)}, 2, 0, 1e-18L),
            complex_routine("XXDW#", {D(2), W(0.5L, 0)}, 1.414213562373095048801689L, 0, 1e-18L),
            complex_routine("XXXW#", {X(27), W(1.0L / 3, 0)}, 3, 0, 1e-18L),
            complex_routine("XXCW#", {C(2, 0), W(2, 0)}, 4, 0, 1e-18L),
            complex_routine("XXZW#", {Z(3, 0), W(2, 0)}, 9, 0, 1e-18L),
            complex_routine("XXWR#", {W(2, 0), R(3)}, 8, 0, 1e-18L),
            complex_routine("XXWD#", {W(2, 0), D(3)}, 8, 0, 1e-18L),
            complex_routine("XXWX#", {W(2, 0), X(3)}, 8, 0, 1e-18L),
            complex_routine("XXWC#", {W(4, 0), C(0.5L, 0)}, 2, 0, 1e-18L),
            complex_routine("XXWZ#", {W(8, 0), Z(1.0L / 3, 0)}, 2, 0, 1e-15L),
            // ---- complex functions ----
            complex_routine("CSIN#", {C(1, 1)}, 1.29845758141597729493L, 0.634963914784736108273L, kR4),
            complex_routine("CDSIN#", {Z(1, 1)}, 1.29845758141597729493L, 0.634963914784736108273L, 1e-15L),
            complex_routine("CXSIN#", {W(1, 1)}, 1.29845758141597729493L, 0.634963914784736108273L, 1e-18L),
            complex_routine("CCOS#", {C(1, 1)}, 0.833730025131149048948L, -0.988897705762865096416L, kR4),
            complex_routine("CDCOS#", {Z(1, 1)}, 0.833730025131149048948L, -0.988897705762865096416L, 1e-15L),
            complex_routine("CXCOS#", {W(1, 1)}, 0.833730025131149048948L, -0.988897705762865096416L, 1e-18L),
            complex_routine("CEXP#", {C(1, 1)}, 1.46869393991588515717L, 2.28735528717884239124L, kR4),
            complex_routine("CDEXP#", {Z(1, 1)}, 1.46869393991588515717L, 2.28735528717884239124L, 1e-15L),
            complex_routine("CXEXP#", {W(1, 1)}, 1.46869393991588515717L, 2.28735528717884239124L, 1e-18L),
            complex_routine("CLOG#", {C(3, 4)}, 1.60943791243410037461L, 0.927295218001612232405L, kR4),
            complex_routine("CDLOG#", {Z(3, 4)}, 1.60943791243410037461L, 0.927295218001612232405L, 1e-15L),
            complex_routine("CXLOG#", {W(3, 4)}, 1.60943791243410037461L, 0.927295218001612232405L, 1e-18L),
            complex_routine("CSQRT#", {C(3, -4)}, 2, -1, 0),
            complex_routine("CDSQR#", {Z(-3, -4)}, 1, -2, 0),
            complex_routine("CXSQR#", {W(0, 2)}, 1, 1, 0),
        };
        // XXWW##: two addresses removed by the helper itself; XXKK##: by reference.
        row ww{"XXWW##", {}, {K(3), K(39)}};
        // This entry departs from the helper defaults: its INTEGER*8 result leaves the x87 stack
        // empty, and EBX and EBP are the registers compared, so ESI and EDI may change.
        ww.depth = 0;
        ww.kept = kEbx | kEbp;
        // Two 4-byte addresses are removed by the routine, so ESP ends 8 bytes higher.
        ww.esp_delta = 8;
        ww.result = 'q';
        ww.expect = 4052555153018976267.0L;
        // push_back stores a copy, so ww can be changed and pushed again below with its depth,
        // registers and result kind still set.
        t.push_back(ww);
        ww.refs = {K(-2), K(63)};
        // (-2)^63 is exactly the lowest INTEGER*8 value, so it is a valid result and not an
        // overflow.
        ww.expect = -9223372036854775808.0L;
        t.push_back(ww);
        ww.refs = {K(7), K(-1)};
        // 1/7 truncates to 0, the integer rule for a negative exponent when the base is neither 1
        // nor -1.
        ww.expect = 0;
        t.push_back(ww);
        row kk{"XXKK##", {}, {K(-1), K(-3)}};
        // The registers and esp_delta keep their defaults here: unlike XXWW##, this entry must
        // preserve the four registers and leave the two addresses for the caller to remove.
        kk.depth = 0;
        kk.result = 'q';
        // A base of -1 does not truncate to 0: the odd exponent -3 gives -1.
        kk.expect = -1;
        t.push_back(kk);
        kk.refs = {K(3), K(39)};
        kk.expect = 4052555153018976267.0L;
        t.push_back(kk);
        kk.refs = {K(2), K(-3)};
        kk.expect = 0;
        t.push_back(kk);
        // |x| >= 2^63: reduced first, so the instruction completes and the stack
        // keeps one value (the value itself is not checked).
        for (const char *name : {"SIN#X", "COS#X", "TAN#X"})
            for (long double x : {1e19L, -1e300L, 1e4000L}) {
                row big = kernel(name, {x}, 0);
                // Result kind n skips the value comparison, but depth, control word, exception
                // flags and registers are still checked. The smallest magnitude used, 1e19, is
                // already above 2^63, about 9.22e18.
                big.result = 'n';
                t.push_back(big);
            }
        // C mode: a range error returns (with a value of no meaning) instead of stopping.
        row c_mode = real_helper("C_POWER_FUNCTION##", {10.0L, 400.0L}, 0, 0);
        // The result kind stays n for the pushes that follow. They cover three failures: 10^400,
        // too large for REAL*8; a fractional power of a negative base; and zero to a negative
        // power. In these cases too the call must return with one value on the x87 stack.
        c_mode.result = 'n';
        t.push_back(c_mode);
        c_mode.fp = {-2.0L, 0.5L};
        t.push_back(c_mode);
        c_mode.name = "C_POWER_FUNCTIONL##";
        c_mode.fp = {0.0L, -1.0L};
        t.push_back(c_mode);
        row xk = real_helper("XXXK##", {2.0L}, 0, 0.125L);
        // The operands arrive by two routes here, the base 2 on the x87 stack and the exponent -3
        // as the address of an INTEGER*8, giving 2^-3 = 0.125.
        xk.refs = {K(-3)};
        t.push_back(xk);
        return t;
    }();
    return table;
}

// Storage for by-reference arguments, in the layouts of their kinds.
struct ref_storage {
    // Four slots of 24 bytes. The widest kind, w, needs 20, and since 24 is a multiple of 8 the
    // slots stay 8-byte aligned. A row may have at most four by-reference arguments, because
    // check_row does not test the count.
    alignas(8) unsigned char bytes[4][24];
};

void store(const ref_arg &a, unsigned char *out)
{
    switch (a.kind) {
    // Goes through int because converting a negative floating value straight to an unsigned type
    // is undefined; -128 becomes the byte 0x80.
    case 'h': out[0] = static_cast<unsigned char>(static_cast<int>(a.value)); break;
    case 'i': { auto v = static_cast<int16_t>(a.value); memcpy(out, &v, 2); break; }
    case 'j': { auto v = static_cast<int32_t>(a.value); memcpy(out, &v, 4); break; }
    case 'k': { auto v = static_cast<int64_t>(a.value); memcpy(out, &v, 8); break; }
    case 'r': { float v = static_cast<float>(a.value); memcpy(out, &v, 4); break; }
    case 'd': { double v = static_cast<double>(a.value); memcpy(out, &v, 8); break; }
    // The x87 value occupies the first 10 bytes of a long double; whatever padding the compiler
    // adds after them is not copied.
    case 'x': memcpy(out, &a.value, 10); break;
    case 'c': { float v[2] = {float(a.value), float(a.imaginary)}; memcpy(out, v, 8); break; }
    case 'z': { double v[2] = {double(a.value), double(a.imaginary)}; memcpy(out, v, 16); break; }
    // The two parts are packed without padding, the imaginary one starting at byte 10.
    case 'w': memcpy(out, &a.value, 10); memcpy(out + 10, &a.imaginary, 10); break;
    }
}

bool close(long double got, long double expect, long double tolerance)
{
    // Zeros of opposite sign compare equal with ==, so the sign bit is tested as well. That is
    // what tells -0.0 from 0.0 in the ANINT# row.
    if (tolerance == 0)
        return got == expect && std::signbit(got) == std::signbit(expect);
    // The relative term vanishes when the expected value is 0, leaving 1e-4930 as the allowed
    // error. A NaN fails, since comparisons with it are false.
    return fabsl(got - expect) <= tolerance * fabsl(expect) + 1e-4930L;
}

// Distance in units of the last place of the 80-bit format.
double ulps(long double got, long double expect)
{
    int e;
    // frexpl yields a fraction in [0.5, 1) and an exponent e, so a 64-bit significand has its last
    // place at 2^(e - 64). For 1.0, e is 1 and the unit is 2^-63. The figure goes into failure
    // messages and does not decide whether a row passes.
    frexpl(expect, &e);
    return static_cast<double>(fabsl(got - expect) / ldexpl(1.0L, e - 64));
}

// Several rows share a routine name, so the index, counted from 0, is what identifies the failing
// one.
std::string describe(const row &r, int index) { return std::string(r.name) + " (row " + std::to_string(index) + ")"; }

// Calls the row's entry under the control word `word` (the active normal
// word) and checks what it leaves. Under the underflow-masked set the masked
// exceptions may leave their flags.
void check_row(const row &r, uint16_t word)
{
    x87_call call{};
    call.target = reinterpret_cast<void *>(GetProcAddress(brox::library(), r.name));
    // A failed ASSERT returns from check_row alone, so the calling loop goes on with the next row.
    ASSERT_NE(call.target, nullptr);
    call.eax = r.eax;
    call.ecx = r.ecx;
    // The same word is loaded before the call and expected after it, so a routine that switches
    // precision or rounding has to put it back.
    call.control_word = word;
    call.fp_count = static_cast<uint32_t>(r.fp.size());
    for (size_t i = 0; i < r.fp.size(); ++i)
        memcpy(call.fp_in[i], &r.fp[i], 10);
    // The addresses placed in call.stack point into this object, so it has to outlive the harness
    // call.
    ref_storage storage{};
    call.stack_count = static_cast<uint32_t>(r.refs.size());
    for (size_t i = 0; i < r.refs.size(); ++i) {
        store(r.refs[i], storage.bytes[i]);
        call.stack[i] = reinterpret_cast<uint32_t>(storage.bytes[i]);
    }
    harness::x87_harness(&call);

    // Bit 6 of the x87 control word is reserved and may read back as 1, so 0x0372 is accepted for
    // 0x0332.
    EXPECT_EQ(call.control_word_out & ~0x40, word);
    EXPECT_EQ(call.depth, static_cast<uint32_t>(r.depth));
    EXPECT_EQ(call.esp_delta, r.esp_delta);
    // 0x20 is the inexact flag, which ordinary rounding raises. 0x32 adds underflow (0x10) and
    // denormal operand (0x02), the exceptions that 0x0332 masks as well.
    uint16_t masked = word == harness::kNormalWord ? 0x20 : 0x32;
    // 0x7F covers the six exception flags and the stack fault bit. Invalid operation, division by
    // zero or overflow left set would be a failure under either word, and so would an x87 stack
    // overflow that the depth alone might not show.
    EXPECT_EQ(call.status_word_out & 0x7F & ~masked, 0) << "pending exceptions";
    if (r.kept & kEbx) EXPECT_EQ(call.ebx_out, harness::kEbx);
    if (r.kept & kEsi) EXPECT_EQ(call.esi_out, harness::kEsi);
    if (r.kept & kEdi) EXPECT_EQ(call.edi_out, harness::kEdi);
    if (r.kept & kEbp) EXPECT_EQ(call.ebp_out, harness::kEbp);

    switch (r.result) {
    case 'f':
        // A wrong depth has already been reported above without ending the function, so the
        // registers are read only if they hold values.
        if (call.depth >= 1)
            EXPECT_TRUE(close(harness::st(call, 0), r.expect, r.tolerance))
                << ulps(harness::st(call, 0), r.expect) << " ulps from " << static_cast<double>(r.expect);
        if (r.depth == 2 && call.depth == 2)
            EXPECT_TRUE(close(harness::st(call, 1), r.expect_st1, r.tolerance));
        break;
    // The cast keeps AL alone, so whatever the routine leaves in the upper 24 bits of EAX does not
    // matter; the w case does the same with AX.
    case 'b': EXPECT_EQ(static_cast<int8_t>(call.eax_out), static_cast<int>(r.expect)); break;
    case 'w': EXPECT_EQ(static_cast<int16_t>(call.eax_out), static_cast<int>(r.expect)); break;
    case 'l': EXPECT_EQ(static_cast<int32_t>(call.eax_out), static_cast<int64_t>(r.expect)); break;
    case 'q':
        // EDX supplies the upper half: -1 comes back as 0xFFFFFFFF in both registers.
        EXPECT_EQ(static_cast<int64_t>((uint64_t(call.edx_out) << 32) | call.eax_out),
                  static_cast<int64_t>(r.expect));
        break;
    }
}

TEST(CallingForms, EveryEntryKeepsTheStackTheControlWordAndTheRegisters)
{
    int index = 0;
    for (const row &r : rows()) {
        SCOPED_TRACE(describe(r, index++));
        check_row(r, harness::kNormalWord);
    }
}

// After MASK_UNDERFLOW# the active set is the underflow-masked one: every
// entry leaves its normal word, 0x0332.
TEST(CallingForms, EveryEntryLeavesTheUnderflowMaskedWordAfterMaskUnderflow)
{
    // The mode set here outlasts the call and governs the whole loop. The matching
    // UNMASK_UNDERFLOW# at the end keeps it from reaching tests that run later, and a row whose
    // ASSERT fails does not prevent that, because it leaves check_row and not this test.
    brox::call<void>("MASK_UNDERFLOW#");
    int index = 0;
    for (const row &r : rows()) {
        SCOPED_TRACE(describe(r, index++));
        // The word is both the one in force on entry and the one demanded on return, so an entry
        // that restored the normal word by habit would fail here.
        check_row(r, 0x0332);
    }
    brox::call<void>("UNMASK_UNDERFLOW#");
}

}  // namespace
