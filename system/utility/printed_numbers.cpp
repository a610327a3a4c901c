// The texts of the number output routines. Pure logic: no platform.
#include "printed_numbers.h"

#include "libc/conversion/digit_text.h"

#include <cstring>

namespace {

// Turns integers, raw bytes and doubles into text without a terminating zero; the returned length
// is the only mark of the end. Decimal digits are made from the right in a local buffer, then
// copied to the front of the caller's text. A double is scaled to a whole number of up to 18
// digits while its exponent is counted, and that exponent is printed through the decimal routine.
int copy_out(const char *from, const char *end, char *text)
{
    int n = static_cast<int>(end - from);
    memcpy(text, from, static_cast<size_t>(n));
    return n;
}

}  // namespace

int decimal_text(int32_t value, char *text)
{
    char digits[kPrintedNumberCapacity];
    char *end = digits + sizeof digits;
    // The magnitude as unsigned: -2147483648 has no positive 32-bit form.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char *p = digit_text::write_backwards(magnitude, 10, digit_text::kUpper, end);
    if (value < 0)
        *--p = '-';
    return copy_out(p, end, text);
}

int hex_text(uint32_t bits, int digits, char *text)
{
    // Filled from the right, the lowest four bits last: 0x1AF with two digits gives "AF".
    for (int i = digits - 1; i >= 0; --i, bits >>= 4)
        text[i] = digit_text::kUpper[bits & 15];
    return digits;
}

int bytes_text(const unsigned char *bytes, int count, bool reversed, char *text)
{
    for (int i = 0; i < count; ++i) {
        // Reversed, the bytes 78 56 34 12 read "12 34 56 78 ".
        unsigned char b = bytes[reversed ? count - 1 - i : i];
        text[3 * i] = digit_text::kUpper[b >> 4];
        text[3 * i + 1] = digit_text::kUpper[b & 15];
        text[3 * i + 2] = ' ';
    }
    return count > 0 ? 3 * count : 0;
}

int real_text(double value, char *text)
{
    static const char *const kNotFinite[] = {"Infinity ", "-Infinity ", "NaN "};
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    if (((bits >> 52) & 0x7FF) == 0x7FF) {
        const char *word = (bits & 0xFFFFFFFFFFFFFull) ? kNotFinite[2] : kNotFinite[negative ? 1 : 0];
        return copy_out(word, word + strlen(word), text);
    }
    // The shift drops the sign bit, so -0.0 also gives "0 ".
    if ((bits << 1) == 0) {
        text[0] = '0';
        text[1] = ' ';
        return 2;
    }
    int n = 0;
    if (negative)
        text[n++] = '-';
    // volatile: every step is rounded to double, also on the x87.
    volatile double x = negative ? -value : value;
    const double kTenth = static_cast<double>(0.1f);
    const double kHigh = static_cast<double>(1e18f);   // 999,999,984,306,749,440
    // Below 10^17, so the first digit may be 0: 0.999999985 stops near 99,999,998,500,000,000 with
    // e = 0 and prints as 0.99..., not 9.99...E-1.
    const double kLow = static_cast<double>(1e17f);    // 99,999,998,430,674,944
    int e = 17;
    // Steps of 10^20 bring extreme values near; single tens finish. 5.0 takes 17 multiplications,
    // which bring e from 17 to 0.
    while (x >= 1e39) {
        x = x / 1e20;
        e += 20;
    }
    while (x < kTenth) {
        x = x * 1e20;
        e -= 20;
    }
    while (x >= kHigh) {
        x = x / 10;
        ++e;
    }
    while (x < kLow) {
        x = x * 10;
        --e;
    }
    // Below 10^18 a double is a whole number already; + 0.5 rounds the rest.
    uint64_t mantissa = static_cast<uint64_t>(x + 0.5);
    char digits[18];
    for (int i = 17; i >= 0; --i, mantissa /= 10)
        digits[i] = static_cast<char>('0' + mantissa % 10);
    text[n++] = digits[0];
    text[n++] = '.';
    memcpy(text + n, digits + 1, 17);
    n += 17;
    text[n++] = 'E';
    if (e >= 0) {
        text[n++] = '+';
    } else {
        text[n++] = '-';
        e = -e;
    }
    n += decimal_text(e, text + n);
    text[n++] = ' ';
    return n;
}
