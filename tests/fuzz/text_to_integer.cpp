// Text to integer over any text and base: strtoul, strtol and their 64-bit
// forms, atoi and atol (libc/text_to_integer.cpp), beside glibc's strtoull
// and strtoll. An invalid base is errno -1001 with the largest value and the
// end at the start; a range error is errno -1001 with the end at the start.
// Otherwise the value and the end are glibc's (the 32-bit forms: glibc's
// 64-bit result, in range for 32 bits), except where the library differs by
// design: strtol takes its sign and hands the rest, white space and a second
// sign included, to the unsigned reading; "0x" without a digit after it is
// no number at all.
#include "fuzz_support.h"
#include "libc_fakes.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

extern "C" {
unsigned long strtoul(const char *s, char **end, int base);
long strtol(const char *s, char **end, int base);
unsigned long long strtoul64(const char *s, char **end, int base);
long long strtol64(const char *s, char **end, int base);
int atoi(const char *s);
long atol(const char *s);
}

namespace {

constexpr int kRangeError = -1001;

bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct library_result {
    uint64_t value;
    const char *end;
    int errno_value;
};

struct glibc_result {
    uint64_t value;
    const char *end;
    bool range_error;
};

enum reader { unsigned32, signed32, unsigned64, signed64 };

library_result library(reader r, const char *text, int base)
{
    fuzz::errno_value = 0;
    char *end = nullptr;
    uint64_t value = 0;
    switch (r) {
    case unsigned32: value = static_cast<uint32_t>(strtoul(text, &end, base)); break;
    case signed32: value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(strtol(text, &end, base)))); break;
    case unsigned64: value = strtoul64(text, &end, base); break;
    case signed64: value = static_cast<uint64_t>(strtol64(text, &end, base)); break;
    }
    return {value, end, fuzz::errno_value};
}

glibc_result glibc(reader r, const char *text, int base)
{
    errno = 0;
    char *end = nullptr;
    bool is_unsigned = r == unsigned32 || r == unsigned64;
    uint64_t value = is_unsigned ? std::strtoull(text, &end, base) : static_cast<uint64_t>(std::strtoll(text, &end, base));
    return {value, end, errno == ERANGE};
}

void check(reader r, const char *text, int base)
{
    library_result got = library(r, text, base);
    bool wide = r == unsigned64 || r == signed64, is_unsigned = r == unsigned32 || r == unsigned64;
    const uint64_t largest32 = 0xFFFFFFFFu;
    if (base != 0 && (base < 2 || base > 36)) {
        fuzz::require(got.errno_value == kRangeError && got.end == text, "an invalid base read");
        return;
    }
    fuzz::require(got.errno_value == 0 || got.errno_value == kRangeError, "an errno the readers do not set");
    fuzz::require(got.end >= text && got.end <= text + std::strlen(text), "an end outside the text");
    if (got.errno_value == kRangeError) {
        fuzz::require(got.end == text, "a range error that does not end at the start");
        uint64_t expected = r == unsigned32 ? largest32 : r == unsigned64 ? ~0ull : got.value;
        fuzz::require(got.value == expected, "a range error's value");
    }

    // Where the library differs from glibc by design.
    const char *p = text;
    while (space(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (!is_unsigned && (space(*p) || *p == '+' || *p == '-'))
        return;  // the unsigned reading takes white space and a sign again
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        char next = p[2];
        bool hex_digit = (next >= '0' && next <= '9') || ((next | 0x20) >= 'a' && (next | 0x20) <= 'f');
        if (!hex_digit) {
            fuzz::require(got.value == 0 && got.end == text && got.errno_value == 0, "\"0x\" without digits");
            return;
        }
    }

    glibc_result want = glibc(r, text, base);
    bool out_of_range = want.range_error;
    if (!wide && !out_of_range) {
        if (is_unsigned) {
            uint64_t magnitude = negative ? 0 - want.value : want.value;
            out_of_range = magnitude > largest32;
            want.value = static_cast<uint32_t>(want.value);
        } else {
            auto v = static_cast<int64_t>(want.value);
            out_of_range = v < INT32_MIN || v > INT32_MAX;
        }
    }
    if (out_of_range) {
        fuzz::require(got.errno_value == kRangeError, "a value out of range read without a range error");
        return;
    }
    fuzz::require(got.errno_value == 0, "a range error where glibc reads a value");
    fuzz::require(got.value == want.value, "a value other than glibc's");
    fuzz::require(got.end == want.end, "an end other than glibc's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The text up to the first NUL; the byte after it, when there is one,
    // is one more base to read it in.
    const void *nul = std::memchr(data, 0, size);
    size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
    char *text = static_cast<char *>(std::malloc(length + 1));
    std::memcpy(text, data, length);
    text[length] = 0;
    int bases[] = {0, 2, 8, 10, 16, 36, length + 1 < size ? static_cast<signed char>(data[length + 1]) : 10};
    for (int base : bases)
        for (reader r : {unsigned32, signed32, unsigned64, signed64})
            check(r, text, base);
    // (glibc declares atoi and atol pure: their errno is not looked at here.)
    long decimal = strtol(text, nullptr, 10);
    fuzz::require(atoi(text) == decimal && atol(text) == decimal, "atoi or atol differs from strtol in base 10");
    std::free(text);
    return 0;
}
