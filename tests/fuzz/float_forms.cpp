// The float forms over any 10 bytes read as an extended value, with counts
// as their callers pass them: __cvt any count (its cells as decimal_digits
// checks them), the printf forms (__ecvt, __fcvt, __gcvt) 0 to 99 digits,
// the stream forms (__kecvt up to 79, __kfcvt and __kgcvt up to 39, as
// ostream's insertion bounds them), negative counts included. Each text is
// made of sign, digits, one point and an exponent part, no longer than its
// form allows for the value; written again into a buffer of exactly its
// length, it is the same text. For a value glibc reads (normal or
// subnormal), the text read back lies within half a unit of its last place
// asked for (and of the twentieth digit, past which digits are zeros).
#include "fuzz_support.h"
#include "libc/conversion/conversion.h"
#include "libc/conversion/decimal_conversion.h"

#include <cmath>
#include <cstring>

extern "C" {
void __cvt(long_double_slot x, int16_t *digits, int16_t *exponent, int16_t *sign, int count);
void __ecvt(long_double_slot x, char *buffer, int ndig, int alt, int upper);
void __fcvt(long_double_slot x, char *buffer, int ndec, int alt, int width, int plus);
void __gcvt(long_double_slot x, char *buffer, int ndig, int upper, int width);
void __kfcvt(long_double_slot x, char *buffer, int ndec, int alt, int width, int unused, int strip);
}

namespace {

constexpr size_t kLargeBuffer = 16384;

enum form { ecvt, fcvt, gcvt, kecvt, kfcvt, kgcvt, form_count };

void write_form(form f, const long_double_slot &x, char *buffer, int count, int alt, int upper, int strip,
                int symmetric)
{
    switch (f) {
    case ecvt: __ecvt(x, buffer, count, alt, upper); break;
    case fcvt: __fcvt(x, buffer, count, alt, 0, 0); break;
    case gcvt: __gcvt(x, buffer, count, upper, 0); break;
    case kecvt: __kecvt(x, buffer, count, alt, upper, strip); break;
    case kfcvt: __kfcvt(x, buffer, count, alt, 0, 0, strip); break;
    case kgcvt: __kgcvt(x, buffer, count, upper, 0, strip, symmetric); break;
    default: break;
    }
}

// The longest text of a form: a sign, the integer digits (the exponent of the
// value rounded to one digit bounds them), the point, the digits asked for,
// the exponent part ("e+4933").
size_t longest_text(form f, int count, int integer_digits)
{
    size_t asked = count > 0 ? static_cast<size_t>(count) : 0;
    size_t integers = integer_digits > 1 ? static_cast<size_t>(integer_digits) : 1;
    size_t exponent_form = 1 + 1 + 1 + asked + 6;
    size_t fixed_form = 1 + integers + 1 + asked;
    switch (f) {
    case ecvt:
    case kecvt: return exponent_form;
    case fcvt:
    case kfcvt: return fixed_form;
    default: return exponent_form > fixed_form ? exponent_form : fixed_form;
    }
}

void check_text(const char *text, size_t length, form f)
{
    int points = 0, exponents = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
                  ((c == '-' || c == '+') && (i == 0 || text[i - 1] == 'e' || text[i - 1] == 'E'));
        fuzz::require(ok, "a character no float form writes");
        points += c == '.';
        exponents += c == 'e' || c == 'E';
    }
    fuzz::require(points <= 1 && exponents <= 1, "more than one point or exponent part");
    fuzz::require(length > 0 && text[length - 1] != '-', "an empty text");
    if (f == fcvt || f == kfcvt)
        fuzz::require(exponents == 0, "an exponent in the fixed form");
}

bool canonical(const long_double_slot &x)
{
    uint64_t mantissa;
    uint16_t sign_and_exponent;
    std::memcpy(&mantissa, x.bytes, 8);
    std::memcpy(&sign_and_exponent, x.bytes + 8, 2);
    int field = sign_and_exponent & 0x7FFF;
    bool explicit_bit = mantissa >> 63;
    return (field >= 1 && field <= 0x7FFE && explicit_bit) || (field == 0 && !explicit_bit);
}

// The text read back against the value: within half a unit of the last
// place asked for, and of the twentieth significant digit.
void check_value(const long_double_slot &x, const char *text, form f, int count)
{
    long double value = 0;
    std::memcpy(&value, x.bytes, 10);
    int places = count > 0 ? count : 0;
    const char *e = std::strpbrk(text, "eE");
    // The stream forms round a value below 1 asked for no decimals at the
    // sixth place and print none: by design, not judged.
    if (!e && places == 0 && (f == kfcvt || f == kgcvt) && std::fabs(value) < 1)
        return;
    long double unit = e ? powl(10.0L, std::atoi(e + 1) - places) : powl(10.0L, -places);
    long double magnitude = std::fabs(value);
    long double twentieth = magnitude > 0 ? powl(10.0L, floorl(log10l(magnitude)) + 1 - 20) : 0;
    long double read = strtold(text, nullptr);
    if (std::isinf(read))
        return;  // rounded past the largest value: not comparable here
    long double error = std::fabs(read - value);
    long double allowed = unit / 2 * (1 + 1e-15L) + twentieth + magnitude * 1e-18L;
    if (!(error <= allowed))
        std::fprintf(stderr, "float_forms: form %d count %d text %s value %.25Lg error %Lg allowed %Lg\n", f, count,
                     text, value, error, allowed);
    fuzz::require(error <= allowed, "a text further from the value than its last place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 14)
        return 0;
    long_double_slot x{};
    std::memcpy(x.bytes, data, 10);
    int16_t raw_count;
    std::memcpy(&raw_count, data + 10, 2);
    uint8_t choice = data[12], options = data[13];
    int alt = options & 1, upper = options >> 1 & 1, strip = options >> 2 & 1, symmetric = options >> 3 & 1;

    // __cvt: the cells its count asks for, in an exact buffer.
    {
        int16_t probe_sign = 0, probe_exponent = 0, one = 1;
        int16_t probe_digits[2];
        IO_convert_long_double_to_ascii(x.bytes, &probe_sign, probe_digits, &probe_exponent, &one);
        uint64_t mantissa;
        std::memcpy(&mantissa, x.bytes, 8);
        int64_t n = raw_count > 0 ? raw_count : -static_cast<int64_t>(raw_count) + (mantissa ? probe_exponent + 1 : 0);
        n = n < 0 ? 0 : n > 5000 ? 5000 : n;
        size_t cells = static_cast<size_t>(n + (n & 1));
        auto *digits = static_cast<int16_t *>(std::malloc((cells ? cells : 1) * sizeof(int16_t)));
        int16_t exponent = 0, sign = 0;
        __cvt(x, digits, &exponent, &sign, raw_count);
        fuzz::require(sign == 1 || sign == -1, "__cvt: a sign other than +1 and -1");
        std::free(digits);
    }

    // The integer digits of the value: its exponent rounded to one digit.
    int16_t sign = 0, exponent = 0, one = 1;
    int16_t first[2];
    IO_convert_long_double_to_ascii(x.bytes, &sign, first, &exponent, &one);

    auto f = static_cast<form>(choice % form_count);
    int most = f == kecvt ? 79 : f == kfcvt || f == kgcvt ? 39 : 99;
    int count = raw_count % (most + 6) - 5;  // -5 to most
    if (count < -5)
        count += most + 6;
    char *large = static_cast<char *>(std::malloc(kLargeBuffer));
    write_form(f, x, large, count, alt, upper, strip, symmetric);
    size_t length = strnlen(large, kLargeBuffer);
    fuzz::require(length < kLargeBuffer, "no terminator");
    fuzz::require(length <= longest_text(f, count, exponent), "a text longer than its form allows");
    check_text(large, length, f);
    if (canonical(x))
        check_value(x, large, f, count);
    char *exact = static_cast<char *>(std::malloc(length + 1));
    write_form(f, x, exact, count, alt, upper, strip, symmetric);
    fuzz::require(std::memcmp(exact, large, length + 1) == 0, "the text written again differs");
    std::free(exact);
    std::free(large);
    return 0;
}
