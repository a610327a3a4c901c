// Floating values to text: the digit source __cvt, the printf conversions
// (__ecvt, __fcvt, __gcvt), the stream-class conversions (__kecvt, __kfcvt,
// __kgcvt) and the validity tests. Arguments declared long double, double or
// float arrive as their stack slots and are read as bits: the floating-point
// unit never loads them, so a denormal or NaN raises nothing here.
#include "conversion.h"
#include "float_text.h"

namespace {

// The stack slots of the floating arguments (cdecl: 12, 8 and 4 bytes).
using extended_slot = long_double_slot;
struct double_slot {
    uint32_t low, high;
};
struct float_slot {
    uint32_t bits;
};

using float_text::decimal_expansion;

decimal_expansion value_of(const extended_slot &x) { return decimal_expansion(decimal_conversion::from_extended(x.bytes)); }

// Writes into the caller's buffer, which must hold the whole text.
struct buffer_sink {
    char *p;
    void put(char c) { *p++ = c; }
    void zeros(int64_t n)
    {
        for (; n > 0; --n)
            *p++ = '0';
    }
    void finish() { *p = 0; }
};

}  // namespace

extern "C" {

void __cvt(extended_slot x, int16_t *digits, int16_t *exponent, int16_t *sign, int count)
{
    auto request = static_cast<int16_t>(count > 32767 ? 32767 : count < -32768 ? -32768 : count);
    IO_convert_long_double_to_ascii(x.bytes, sign, digits, exponent, &request);
}

void __ecvt(extended_slot x, char *buffer, int ndig, int alt, int upper)
{
    buffer_sink sink{buffer};
    float_text::exponent_form(sink, value_of(x), ndig, alt, upper, false);
    sink.finish();
}

void __fcvt(extended_slot x, char *buffer, int ndec, int alt, int, int)
{
    buffer_sink sink{buffer};
    float_text::fixed_form(sink, value_of(x), ndec, alt, false, false);
    sink.finish();
}

void __gcvt(extended_slot x, char *buffer, int ndig, int upper, int)
{
    decimal_expansion value = value_of(x);
    buffer_sink sink{buffer};
    if (float_text::general_takes_exponent_form(value, ndig))
        float_text::exponent_form(sink, value, ndig, false, upper, false);
    else
        float_text::fixed_form(sink, value, ndig, false, false, false);
    sink.finish();
}

void __kecvt(extended_slot x, char *buffer, int ndig, int alt, int upper, int strip)
{
    buffer_sink sink{buffer};
    float_text::exponent_form(sink, value_of(x), ndig, alt, upper, strip);
    sink.finish();
}

void __kfcvt(extended_slot x, char *buffer, int ndec, int alt, int, int, int strip)
{
    buffer_sink sink{buffer};
    float_text::fixed_form(sink, value_of(x), ndec, alt, strip, true);
    sink.finish();
}

void __kgcvt(extended_slot x, char *buffer, int ndig, int upper, int, int strip, int symmetric)
{
    decimal_expansion value = value_of(x);
    buffer_sink sink{buffer};
    if (float_text::stream_general_takes_exponent_form(value, ndig, symmetric))
        float_text::exponent_form(sink, value, ndig, false, upper, strip);
    else
        float_text::fixed_form(sink, value, ndig, false, strip, true);
    sink.finish();
}

int invalid_float(float_slot x) { return float_text::invalid_float_bits(x.bits); }

int invalid_double(double_slot x)
{
    return float_text::invalid_double_bits((static_cast<uint64_t>(x.high) << 32) | x.low);
}

int invalid_long_double(extended_slot x) { return float_text::invalid_extended_bytes(x.bytes); }

}
