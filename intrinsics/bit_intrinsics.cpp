// Bit intrinsics called by reference: the RT, LT, BITS and SHFT families for
// INTEGER*1, *2 and *4 (letters H, I, J), MVBITS for the same kinds, and
// ISHFTC for INTEGER*8. Every shift is logical; a shift by the width or more
// leaves 0. The BITS family numbers bits from the left (1 = most
// significant); MVBITS and ISHFTC from the right, from 0.
#include "runtime/core/runtime.h"

#include <cstdint>
#include <type_traits>

namespace {

// Logical shifts of a 64-bit pattern; counts outside 0..63 leave 0.
uint64_t shift_left(uint64_t value, int64_t count) { return count >= 0 && count < 64 ? value << count : 0; }
uint64_t shift_right(uint64_t value, int64_t count) { return count >= 0 && count < 64 ? value >> count : 0; }

template <typename T>
constexpr int kWidth = 8 * sizeof(T);

template <typename T>
uint64_t pattern(T x)
{
    return static_cast<std::make_unsigned_t<T>>(x);
}

template <typename T>
uint64_t in_width(uint64_t value)
{
    return kWidth<T> == 64 ? value : value & ((uint64_t{1} << kWidth<T>) - 1);
}

// X with all but its rightmost N bits cleared.
template <typename T>
T rightmost(const T *x, const int16_t *n)
{
    int s = kWidth<T> - *n;
    return static_cast<T>(shift_right(in_width<T>(shift_left(pattern(*x), s)), s));
}

// X with all but its leftmost N bits cleared.
template <typename T>
T leftmost(const T *x, const int16_t *n)
{
    int s = kWidth<T> - *n;
    return static_cast<T>(in_width<T>(shift_left(shift_right(pattern(*x), s), s)));
}

// Bits M to N (from the left) moved to the right end.
template <typename T>
T field_from_left(const T *x, const int16_t *m, const int16_t *n)
{
    uint64_t v = in_width<T>(shift_left(pattern(*x), *m - 1));
    return static_cast<T>(shift_right(v, kWidth<T> - 1 - (*n - *m)));
}

// One count of the double shift: right for 0 or more, left for a negative
// count, in the width of the type.
template <typename T>
uint64_t shift_by(uint64_t v, int count)
{
    return count >= 0 ? shift_right(v, count) : in_width<T>(shift_left(v, -static_cast<int64_t>(count)));
}

template <typename T>
T double_shift(const T *x, const int16_t *m, const int16_t *n)
{
    return static_cast<T>(shift_by<T>(shift_by<T>(pattern(*x), *m), *n));
}

// MVBITS: LEN bits of FROM from FROMPOS into TO at TOPOS, the other bits of
// TO kept. FROM is read whole before TO is written (they may be one
// variable). The sums are formed without wrap-around.
template <typename T>
void move_bits(const T *from, const int32_t *frompos, const int32_t *len, T *to, const int32_t *topos)
{
    const int64_t f = *frompos, l = *len, t = *topos;
    if (f < 0 || l < 0 || t < 0)
        fortran_error<386>();
    if (f + l > kWidth<T> || t + l > kWidth<T>)
        fortran_error<387>();
    uint64_t mask = in_width<T>(shift_left(1, l) - 1);
    uint64_t field = shift_left(shift_right(pattern(*from) & shift_left(mask, f), f), t);
    *to = static_cast<T>((pattern(*to) & ~shift_left(mask, t)) | field);
}

}  // namespace

extern "C" {

int8_t hrt(const int8_t *x, const int16_t *n) { return rightmost(x, n); }
int16_t irt(const int16_t *x, const int16_t *n) { return rightmost(x, n); }
int32_t jrt(const int32_t *x, const int16_t *n) { return rightmost(x, n); }
int8_t hlt(const int8_t *x, const int16_t *n) { return leftmost(x, n); }
int16_t ilt(const int16_t *x, const int16_t *n) { return leftmost(x, n); }
int32_t jlt(const int32_t *x, const int16_t *n) { return leftmost(x, n); }
int8_t hbits(const int8_t *x, const int16_t *m, const int16_t *n) { return field_from_left(x, m, n); }
int16_t ibits(const int16_t *x, const int16_t *m, const int16_t *n) { return field_from_left(x, m, n); }
int32_t jbits(const int32_t *x, const int16_t *m, const int16_t *n) { return field_from_left(x, m, n); }
int8_t hshft(const int8_t *x, const int16_t *m, const int16_t *n) { return double_shift(x, m, n); }
int16_t ishft(const int16_t *x, const int16_t *m, const int16_t *n) { return double_shift(x, m, n); }
int32_t jshft(const int32_t *x, const int16_t *m, const int16_t *n) { return double_shift(x, m, n); }

void mvbits1(const int8_t *from, const int32_t *frompos, const int32_t *len, int8_t *to, const int32_t *topos)
{
    move_bits(from, frompos, len, to, topos);
}
void mvbits2(const int16_t *from, const int32_t *frompos, const int32_t *len, int16_t *to, const int32_t *topos)
{
    move_bits(from, frompos, len, to, topos);
}
void mvbits4(const int32_t *from, const int32_t *frompos, const int32_t *len, int32_t *to, const int32_t *topos)
{
    move_bits(from, frompos, len, to, topos);
}

// ISHFTC8#: the rightmost SIZE bits of I rotated by SHIFT places (left for a
// positive SHIFT), the bits above them unchanged.
int64_t ishftc8(const int64_t *i, const int64_t *shift, const int32_t *size)
{
    if (*size < 0 || *shift == 0)
        return *i;
    const auto s = static_cast<int32_t>(*shift);
    const int k = *size > 64 ? 64 : *size;
    const uint64_t mask = k == 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1;
    const uint64_t value = static_cast<uint64_t>(*i);
    const uint64_t field = value & mask;
    const uint64_t rotated = s > 0 ? shift_left(field, s) | shift_right(field, k - s)
                                   : shift_right(field, -static_cast<int64_t>(s)) | shift_left(field, k + s);
    return static_cast<int64_t>((rotated & mask) | (value & ~mask));
}

}  // extern "C"
