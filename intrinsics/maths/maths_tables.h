// The tables of the x87 kernels that work by table and polynomial
// (maths_tables.cpp, written by tools/maths_tables.py). The kernels reach
// them from assembler by their C names (_x87_atan_table, ...).
#pragma once

extern "C" {

// A value to more than 64 bits: hi in the 80-bit format, lo the rest. In
// memory: hi at byte 0 (10 bytes used), lo at byte 16; 24 bytes an entry.
struct x87_pair {
    long double hi;
    double lo;
};
static_assert(sizeof(x87_pair) == 24 && __builtin_offsetof(x87_pair, lo) == 16, "the kernels index the pairs by 24 bytes");

// The offset and factor that turn an arc sine or arc tangent into the
// result of ASIN, ACOS or ATAN: 32 bytes an entry, hi at 0, lo at 16,
// the factor (+-1, +-2) at 24.
struct x87_arc_base {
    long double hi;
    double lo;
    double sign;
};
static_assert(sizeof(x87_arc_base) == 32 && __builtin_offsetof(x87_arc_base, sign) == 24,
              "the kernels index the bases by 32 bytes");

// An entry of the natural logarithm's table: the reciprocal v scaled for
// the significand's two halves, 2v - 1, and -ln(inv) as hi + lo.
struct x87_ln_entry {
    float v_high, v_low, base, unused;
    double hi, lo;
};
static_assert(sizeof(x87_ln_entry) == 32, "the kernels index the logarithm's table by 32 bytes");

extern const x87_pair x87_atan_table[65];
extern const double x87_atan_series[4];
extern const long double x87_asin_low[16];
extern const double x87_asin_high[32];
extern const double x87_arc_splits[2];
extern const x87_arc_base x87_arc_bases[20];
extern const double x87_arc_factors[8][4];
extern const long double x87_tanh_p[6];
extern const long double x87_tanh_q[6];
extern const x87_pair x87_exp2_table[64];
extern const double x87_exp_series[6];
extern const long double x87_ln2_64[2];
extern const long double x87_64_log2e[1];
extern const float x87_log2_inverse[129];
extern const x87_pair x87_log2_table[129];
extern const double x87_ln_series[9];
extern const x87_ln_entry x87_ln_table[129];
extern const double x87_ln2_pair[2];
extern const double x87_ln1p_series[7];
extern const long double x87_log2e[1];
extern const double x87_log2e_split[3];

}
