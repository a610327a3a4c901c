// The texts of floating values: exponent form and fixed form, written to a
// sink that takes characters one at a time (put) and runs of zeros (zeros).
// Shared by the exported conversions (__ecvt, __fcvt, ...) and the printf
// engine. Values arrive as bits, so no floating-point exception can arise.
#pragma once

#include "decimal_conversion.h"

#include <cstdint>

namespace float_text {

using decimal_conversion::binary_value;
using decimal_conversion::decimal_digits;
using decimal_conversion::decimal_expansion;

constexpr int kExact = decimal_conversion::kExactDigits;

inline int clamp_count(int64_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : n < 0 ? 0 : static_cast<int>(n); }

// floor(log10 |x|), 0 for zero.
inline int decimal_exponent_of(const decimal_expansion &value) { return value.is_zero() ? 0 : value.exponent() - 1; }

// Digits first..last-1 of d (digits past those that are exact are zeros).
template <class Sink>
void put_digits(Sink &sink, const decimal_digits &d, int64_t first, int64_t last)
{
    int64_t exact_end = last < kExact ? last : kExact;
    int64_t i = first;
    if (i < 0) {
        int64_t leading = (last < 0 ? last : 0) - i;
        sink.zeros(leading);
        i += leading;
    }
    for (; i < exact_end; ++i)
        sink.put(d.at(static_cast<int>(i)));
    if (i < last)
        sink.zeros(last - i);
}

// The exponent part: the letter, its sign, at least two digits.
template <class Sink>
void put_exponent(Sink &sink, int exponent, bool upper)
{
    sink.put(upper ? 'E' : 'e');
    sink.put(exponent < 0 ? '-' : '+');
    unsigned magnitude = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    char text[12];
    int n = 0;
    do {
        text[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 2)
        text[n++] = '0';
    while (n > 0)
        sink.put(text[--n]);
}

// One digit, the point, ndig digits, the exponent. With strip, zeros at the
// end of the digits go, and the point when no digit follows it.
template <class Sink>
void exponent_form(Sink &sink, const decimal_expansion &value, int ndig, bool alt, bool upper, bool strip)
{
    if (ndig < 0)
        ndig = 0;
    if (value.is_zero()) {
        sink.put('0');
        if (ndig > 0 || alt)
            sink.put('.');
        sink.zeros(ndig);
        put_exponent(sink, 0, upper);
        return;
    }
    decimal_digits d = value.round(clamp_count(static_cast<int64_t>(ndig) + 1));
    if (d.sign < 0)
        sink.put('-');
    sink.put(d.at(0));
    int64_t fraction = ndig;
    if (strip) {
        if (fraction > kExact - 1)  // digits past the exact ones are zeros
            fraction = kExact - 1;
        while (fraction > 0 && d.at(static_cast<int>(fraction)) == '0')
            --fraction;
    }
    if (fraction > 0 || (alt && !strip))
        sink.put('.');
    put_digits(sink, d, 1, fraction + 1);
    put_exponent(sink, d.exponent - 1, upper);
}

// The integer digits, the point, ndec digits after it. With strip, zeros at
// the end and a bare point go (a zero value gives "0"). With places_below_one,
// a value below 1 asked for no decimals is rounded at the sixth place.
template <class Sink>
void fixed_form(Sink &sink, const decimal_expansion &value, int ndec, bool alt, bool strip, bool places_below_one)
{
    if (ndec < 0)
        ndec = 0;
    if (value.is_zero()) {
        sink.put('0');
        if (strip)
            return;
        if (ndec > 0 || alt)
            sink.put('.');
        sink.zeros(ndec);
        return;
    }
    int places = ndec;
    if (places_below_one && ndec == 0 && decimal_exponent_of(value) < 0)
        places = 6;
    decimal_digits d = value.round(-places);
    int64_t point = d.exponent;  // digits before the point
    if (d.sign < 0)
        sink.put('-');
    if (point > 0)
        put_digits(sink, d, 0, point);
    else
        sink.put('0');
    int64_t fraction = ndec;
    if (strip) {
        int64_t last_exact = kExact - point;  // fraction digits past it are zeros
        if (fraction > last_exact)
            fraction = last_exact > 0 ? last_exact : 0;
        while (fraction > 0 && d.at(static_cast<int>(point - 1 + fraction)) == '0')
            --fraction;
    }
    if (fraction > 0 || (alt && !strip))
        sink.put('.');
    put_digits(sink, d, point, point + fraction);
}

// The printf choice of __gcvt: exponent form below 1e-4 and from 10^ndig on.
inline bool general_takes_exponent_form(const decimal_expansion &value, int ndig)
{
    int e = decimal_exponent_of(value);
    if (e < -300)
        e = -300;
    if (e > 300)
        e = 300;
    return e < -4 || e >= ndig;
}

// The stream-class choice of __kgcvt.
inline bool stream_general_takes_exponent_form(const decimal_expansion &value, int ndig, bool symmetric)
{
    int e = decimal_exponent_of(value);
    int limit = symmetric ? ndig : 4;
    return e < -limit || e > ndig;
}

// The validity tests: denormals, infinities and NaNs are refused.
inline bool invalid_float_bits(uint32_t bits)
{
    uint32_t field = (bits >> 23) & 0xFF;
    return field == 0xFF || (field == 0 && (bits & 0x7FFFFF) != 0);
}

inline bool invalid_double_bits(uint64_t bits)
{
    uint64_t field = (bits >> 52) & 0x7FF;
    return field == 0x7FF || (field == 0 && (bits & ((1ull << 52) - 1)) != 0);
}

inline bool invalid_extended_bytes(const void *ten_bytes)
{
    decimal_conversion::extended_fields x = decimal_conversion::fields_of_extended(ten_bytes);
    unsigned field = x.sign_and_exponent & 0x7FFF;
    return field == 0x7FFF || (field == 0 && x.mantissa != 0) || (field != 0 && x.mantissa == 0);
}

}  // namespace float_text
