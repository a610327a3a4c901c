// The float forms (__ecvt, __fcvt, __gcvt and the stream classes' __kecvt,
// __kfcvt, __kgcvt) against glibc's %Le and %Lf of the same long double, in
// the library's dialect: a zero has no sign, significant digits past the
// twentieth are '0', and "strip" drops trailing zeros and a bare point. An
// exact half at the last digit (away from zero here, to even in glibc) is
// left out of the random cases and checked in a table.
#include "conversion_support.h"
#include "libc/conversion/conversion.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

extern "C" {
void __ecvt(long_double_slot x, char *buffer, int ndig, int alt, int upper);
void __fcvt(long_double_slot x, char *buffer, int ndec, int alt, int width, int plus);
void __gcvt(long_double_slot x, char *buffer, int ndig, int upper, int width);
void __kfcvt(long_double_slot x, char *buffer, int ndec, int alt, int width, int unused, int strip);
}

namespace {

using namespace conversion_test;

long_double_slot slot_of(long double x)
{
    long_double_slot s{};
    std::memcpy(s.bytes, &x, 10);
    return s;
}

// Significant digits past the twentieth as '0' (up to the exponent letter).
std::string zeros_past_twenty(std::string text)
{
    int significant = 0;
    for (char &c : text) {
        if (c == 'e' || c == 'E')
            break;
        if (c < '0' || c > '9')
            continue;
        if (significant == 0 && c == '0')
            continue;
        if (++significant > 20)
            c = '0';
    }
    return text;
}

// Trailing zeros of the fraction and then a bare point go; the exponent stays.
std::string stripped(const std::string &text)
{
    size_t exponent = text.find_first_of("eE");
    std::string mantissa = text.substr(0, exponent), rest = exponent == std::string::npos ? "" : text.substr(exponent);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + rest;
}

// glibc's text of x for %.*Le or %.*Lf, in the library's dialect.
std::string dialect(char letter, int precision, bool alt, long double x)
{
    if (x == 0)
        x = 0;   // no minus zero
    char format[16];
    std::snprintf(format, sizeof format, "%%%s.*L%c", alt ? "#" : "", letter);
    char text[1024];
    std::snprintf(text, sizeof text, format, precision, x);
    return zeros_past_twenty(text);
}

// Whether the form rounds x at an exact half: e keeps precision + 1
// significant digits, f keeps E + precision.
bool meets_a_half(char letter, int precision, long double x)
{
    exact_decimal e = exact(x);
    if (e.digits == "0")
        return false;
    return exact_half_at(e, letter == 'e' || letter == 'E' ? precision + 1 : e.exponent + precision);
}

int decimal_exponent(long double x) { return x == 0 ? 0 : exact(x).exponent - 1; }

struct form_call {
    const char *name;
    // The text the library writes, and the one glibc implies; empty when the
    // case meets an exact half.
    std::string (*library)(long double x, int n, bool alt, bool upper, bool strip);
    std::string (*expected)(long double x, int n, bool alt, bool upper, bool strip);
};

std::string call(void (*f)(long_double_slot, char *, int, int, int), long double x, int n, int a, int b)
{
    char buffer[1024];
    f(slot_of(x), buffer, n, a, b);
    return buffer;
}

std::string exponent_text(long double x, int n, bool alt, bool upper, bool strip)
{
    if (meets_a_half('e', n, x))
        return {};
    // A zero keeps its digits whatever strip says.
    std::string text = dialect(upper ? 'E' : 'e', n, x == 0 ? alt : alt && !strip, x);
    return strip && x != 0 ? stripped(text) : text;
}

std::string fixed_text(long double x, int n, bool alt, bool strip)
{
    if (meets_a_half('f', n, x))
        return {};
    std::string text = dialect('f', n, alt && !strip, x);
    return strip ? stripped(text) : text;
}

// The stream classes' fixed form: a value below 1 asked for no decimals is
// rounded at the sixth place.
std::string stream_fixed_text(long double x, int n, bool alt, bool strip)
{
    if (n == 0 && x != 0 && std::fabs(x) < 1) {
        std::string six = fixed_text(x, 6, false, false);
        return six.empty() ? six : six.substr(0, six.find('.')) + (alt && !strip ? "." : "");
    }
    return fixed_text(x, n, alt, strip);
}

const form_call kForms[] = {
    {"__ecvt", [](long double x, int n, bool alt, bool upper, bool) { return call(__ecvt, x, n, alt, upper); },
     [](long double x, int n, bool alt, bool upper, bool) { return exponent_text(x, n, alt, upper, false); }},
    {"__kecvt",
     [](long double x, int n, bool alt, bool upper, bool strip) {
         char buffer[1024];
         __kecvt(slot_of(x), buffer, n, alt, upper, strip);
         return std::string(buffer);
     },
     [](long double x, int n, bool alt, bool upper, bool strip) { return exponent_text(x, n, alt, upper, strip); }},
    {"__fcvt",
     [](long double x, int n, bool alt, bool, bool) {
         char buffer[1024];
         __fcvt(slot_of(x), buffer, n, alt, 0, 0);
         return std::string(buffer);
     },
     [](long double x, int n, bool alt, bool, bool) { return fixed_text(x, n, alt, false); }},
    {"__kfcvt",
     [](long double x, int n, bool alt, bool, bool strip) {
         char buffer[1024];
         __kfcvt(slot_of(x), buffer, n, alt, 0, 0, strip);
         return std::string(buffer);
     },
     [](long double x, int n, bool alt, bool, bool strip) { return stream_fixed_text(x, n, alt, strip); }},
    {"__gcvt", [](long double x, int n, bool, bool upper, bool) { return call(__gcvt, x, n, upper, 0); },
     [](long double x, int n, bool, bool upper, bool) {
         int e = std::max(-300, std::min(300, decimal_exponent(x)));
         return e < -4 || e >= n ? exponent_text(x, n, false, upper, false) : fixed_text(x, n, false, false);
     }},
    {"__kgcvt (symmetric)",
     [](long double x, int n, bool, bool upper, bool strip) {
         char buffer[1024];
         __kgcvt(slot_of(x), buffer, n, upper, 0, strip, 1);
         return std::string(buffer);
     },
     [](long double x, int n, bool, bool upper, bool strip) {
         int e = decimal_exponent(x);
         return e < -n || e > n ? exponent_text(x, n, false, upper, strip) : stream_fixed_text(x, n, false, strip);
     }},
    {"__kgcvt",
     [](long double x, int n, bool, bool upper, bool strip) {
         char buffer[1024];
         __kgcvt(slot_of(x), buffer, n, upper, 0, strip, 0);
         return std::string(buffer);
     },
     [](long double x, int n, bool, bool upper, bool strip) {
         int e = decimal_exponent(x);
         return e < -4 || e > n ? exponent_text(x, n, false, upper, strip) : stream_fixed_text(x, n, false, strip);
     }},
};

long double random_value(host::random_source &random)
{
    switch (random.below(5)) {
    case 0: return static_cast<long double>(random.below(100000)) / (1u << random.below(12));   // short fractions
    case 1: return std::pow(10.0L, static_cast<int>(random.below(40)) - 20) * (random.chance(50) ? 1 : 0.9999999L);
    case 2: return 0;
    default: {
        uint64_t mantissa = random.next() | 1ull << 63;
        auto field = static_cast<uint16_t>(16383 - 70 + random.below(140));   // about 1e-21 to 1e21
        return long_double_of(mantissa, static_cast<uint16_t>((random.chance(50) ? 0x8000 : 0) | field));
    }
    }
}

TEST(FloatForms, AgainstGlibc)
{
    host::random_source random(8675309);
    int failures = 0, halves = 0;
    for (int i = 0; i < 6000 && failures < 20; ++i) {
        long double x = random_value(random);
        int n = static_cast<int>(random.below(24));
        bool alt = random.chance(30), upper = random.chance(50), strip = random.chance(50);
        for (const form_call &form : kForms) {
            std::string want = form.expected(x, n, alt, upper, strip);
            if (want.empty()) {
                ++halves;
                continue;
            }
            std::string got = form.library(x, n, alt, upper, strip);
            if (got != want && ++failures <= 20)
                ADD_FAILURE() << form.name << " of " << dialect('e', 25, false, x) << " n " << n << " alt " << alt
                              << " upper " << upper << " strip " << strip << ": [" << got << "], expected [" << want
                              << "]";
        }
    }
    EXPECT_LT(halves, 6000) << "too few cases compared";
}

// The cases glibc cannot speak for: exact halves, and the dialect's own forms.
TEST(FloatForms, Table)
{
    struct form_case {
        const char *form;
        long double value;
        int n;
        bool alt, strip;
        const char *text;
    };
    const form_case cases[] = {
        {"e", 2.5L, 0, false, false, "3e+00"},         // halves away from zero
        {"e", -0.125L, 1, false, false, "-1.3e-01"},
        {"f", 0.5L, 0, false, false, "1"},
        {"f", 2.675L, 2, false, false, "2.67"},        // 2.675 lies below the half
        {"f", 0.125L, 2, false, false, "0.13"},
        {"f", -0.0L, 2, false, false, "0.00"},         // a zero has no sign
        {"e", -0.0L, 0, true, false, "0.e+00"},
        {"kf", 0.0L, 3, false, true, "0"},             // a stripped zero is "0"
        {"kf", 0.9999996L, 0, false, false, "1"},      // below 1, no decimals: rounded at the sixth place
        {"kf", 0.9999994L, 0, false, false, "0"},
        {"kf", 1.5L, 0, false, false, "2"},
        {"ke", 1.5L, 4, false, true, "1.5e+00"},
        {"ke", 1.0L, 4, true, true, "1e+00"},          // strip drops the point, alt or not
        {"f", 1e30, 0, false, false, "1000000000000000019800000000000"},   // digits past the twentieth are '0'
        {"e", LDBL_MAX, 3, false, false, "1.190e+4932"},
        {"e", LDBL_TRUE_MIN, 2, false, false, "3.65e-4951"},
    };
    for (const form_case &c : cases) {
        char buffer[1024];
        std::string form = c.form;
        long_double_slot x = slot_of(c.value);
        if (form == "e")
            __ecvt(x, buffer, c.n, c.alt, 0);
        else if (form == "f")
            __fcvt(x, buffer, c.n, c.alt, 0, 0);
        else if (form == "ke")
            __kecvt(x, buffer, c.n, c.alt, 0, c.strip);
        else
            __kfcvt(x, buffer, c.n, c.alt, 0, 0, c.strip);
        EXPECT_STREQ(buffer, c.text) << c.form << " " << dialect('e', 20, false, c.value) << " n " << c.n;
    }
}

}  // namespace
