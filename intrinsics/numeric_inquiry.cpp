// Kind selection (SELECTED_INT_KIND, SELECTED_REAL_KIND in their variants),
// NEAREST and MODULO for real arguments (their x87 entries in
// numeric_inquiry.S).
#include "runtime/core/runtime.h"

#include <cstring>

namespace {

// SELECTED_INT_KIND: the largest decimal range of each kind, smallest first.
struct int_kind_row {
    int range;
    int kind;
};
constexpr int_kind_row kIntKinds[] = {{2, 1}, {4, 2}, {9, 3}, {18, 4}};

int select_int_kind(int r, int kinds)
{
    for (int i = 0; i < kinds; ++i)
        if (r <= kIntKinds[i].range)
            return kIntKinds[i].kind;
    return -1;
}

// SELECTED_REAL_KIND: precision and exponent range of REAL*4, *8, *10.
struct real_kind_row {
    int precision;
    int range;
};
constexpr real_kind_row kRealKinds[] = {{6, 37}, {15, 307}, {18, 4931}};

// kinds: how many of the rows are available; extended: REAL*10's number.
int select_real_kind(int p, int r, int kinds, int extended)
{
    auto kind_of = [&](int value, int real_kind_row::*field) {
        for (int i = 0; i < kinds; ++i)
            if (value <= kRealKinds[i].*field)
                return i == 2 ? extended : i + 1;
        return 0;
    };
    int kp = kind_of(p, &real_kind_row::precision);
    int kr = kind_of(r, &real_kind_row::range);
    if (kp == 0 && kr == 0)
        return -3;
    if (kp == 0)
        return -1;
    if (kr == 0)
        return -2;
    return kp > kr ? kp : kr;
}

// ---- NEAREST on the bit patterns --------------------------------------------
struct extended_bits {
    uint64_t significand;
    uint16_t sign_exponent;
};

extended_bits read_extended(const void *p)
{
    extended_bits b;
    memcpy(&b.significand, p, 8);
    memcpy(&b.sign_exponent, static_cast<const char *>(p) + 8, 2);
    return b;
}

long double load_extended(extended_bits b)
{
    unsigned char bytes[12] = {};
    memcpy(bytes, &b.significand, 8);
    memcpy(bytes + 8, &b.sign_exponent, 2);
    long double v;
    memcpy(&v, bytes, sizeof v);
    return v;
}

long double nearest_extended(extended_bits x, bool s_negative)
{
    bool x_negative = x.sign_exponent & 0x8000;
    uint16_t exponent = x.sign_exponent & 0x7FFF;
    if (exponent == 0)
        return load_extended({0x8000000000000000ull, static_cast<uint16_t>((s_negative ? 0x8000 : 0) | 1)});
    if (x_negative == s_negative) {
        if (++x.significand == 0) {
            x.significand = 0x8000000000000000ull;
            ++exponent;
        }
        if (exponent == 0x7FFF)
            fortran_error<1>();
    } else {
        if (!(--x.significand & 0x8000000000000000ull)) {
            x.significand = ~0ull;
            --exponent;
        }
        if (exponent == 0)
            return 0.0L;
    }
    x.sign_exponent = static_cast<uint16_t>((x.sign_exponent & 0x8000) | exponent);
    return load_extended(x);
}

// The stepped pattern of a REAL*4 or REAL*8 X: Bits is its integer image.
template <typename Real, typename Bits, Bits kSmallestNormal, Bits kExponentMask, Bits kZeroTest>
long double nearest_ieee(long double value, bool s_negative)
{
    Real real = static_cast<Real>(value);
    Bits bits;
    memcpy(&bits, &real, sizeof bits);
    constexpr Bits kSign = Bits(1) << (sizeof(Bits) * 8 - 1);
    bool x_negative = bits & kSign;
    if ((bits & kZeroTest) == 0) {
        bits = kSmallestNormal | (s_negative ? kSign : 0);
    } else if (x_negative == s_negative) {
        ++bits;
        if ((bits & kExponentMask) == kExponentMask)
            fortran_error<1>();
    } else {
        --bits;
        if ((bits & kExponentMask) == 0)
            return 0.0L;
    }
    memcpy(&real, &bits, sizeof bits);
    return real;
}

}  // namespace

extern "C" {

int selected_int_kind(const int *r) { return select_int_kind(*r, 3); }
int selected_int_kind1(const int *r) { return select_int_kind(*r, 4); }
int selected_real_kind(const int *p, const int *r) { return select_real_kind(*p, *r, 3, 3); }
int selected_real_kind2(const int *p, const int *r) { return select_real_kind(*p, *r, 3, 4); }
int clr_selected_real_kind(const int *p, const int *r) { return select_real_kind(*p, *r, 2, 0); }

// kind: 4, 8 or 10; x and s: the two values as stored by FSTP (10 bytes).
long double nearest_body(int kind, const void *x, const void *s)
{
    extended_bits sb = read_extended(s);
    if ((sb.sign_exponent & 0x7FFF) == 0)
        fortran_error<384>();
    bool s_negative = sb.sign_exponent & 0x8000;
    if (kind == 10)
        return nearest_extended(read_extended(x), s_negative);
    long double value = load_extended(read_extended(x));
    if (kind == 8)
        return nearest_ieee<double, uint64_t, 0x0010000000000000ull, 0x7FF0000000000000ull, 0x7FFF000000000000ull>(
            value, s_negative);
    return nearest_ieee<float, uint32_t, 0x00800000u, 0x7F800000u, 0x7FFFFFFFu>(value, s_negative);
}

// The NEAREST entries and MODULORX# (numeric_inquiry.S) take their operands
// from the x87 stack; the NEAREST entries store them for nearest_body.

}  // extern "C"
