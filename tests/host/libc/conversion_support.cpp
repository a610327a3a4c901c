/*
 * Turns values into forms the conversion tests can compare or pass on: decimal digits, raw bit
 * patterns and 32-bit argument slots. Bits are moved with memcpy, which avoids aliasing trouble,
 * and extended values are taken as their 10 meaningful bytes. Pointers put into slots must come
 * from the low-memory helpers here.
 */
#include "conversion_support.h"

#include "libc/conversion/conversion.h"
#include "tests/host/support/host_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace conversion_test {

exact_decimal exact(long double x)
{
    exact_decimal e{"0", 0, std::signbit(x)};
    x = std::fabs(x);
    if (x == 0)
        return e;
    // m 2^b with m below 2^64 has at most 20 + 0.7 |b| significant digits
    // when b < 0, and 20 + 0.31 b when b >= 0.
    int b = std::ilogbl(x) - 63;
    // For x = 1, b is -63 and the precision 30 + 44 = 74.
    int precision = 30 + (b < 0 ? -b * 7 / 10 : b * 31 / 100);
    std::vector<char> text(static_cast<size_t>(precision) + 40);
    std::snprintf(text.data(), text.size(), "%.*Le", precision, x);
    const char *p = text.data();
    e.digits.assign(1, p[0]);
    const char *q = p + 2;
    for (; *q >= '0' && *q <= '9'; ++q)
        e.digits += *q;
    // One digit stands before the printed point, hence the added 1: 2.5 prints with e+00 and
    // yields digits "25", exponent 1.
    e.exponent = std::atoi(q + 1) + 1;   // after "e"
    while (e.digits.size() > 1 && e.digits.back() == '0')
        e.digits.pop_back();
    return e;
}

bool exact_half_at(const exact_decimal &e, int64_t kept)
{
    // Trailing zeros are already stripped, so the length shows that nothing follows: "25" at 1 is
    // a half, "251" is not.
    return kept >= 0 && kept + 1 == static_cast<int64_t>(e.digits.size()) &&
           e.digits[static_cast<size_t>(kept)] == '5';
}

uint64_t bits_of(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, 8);
    return b;
}

double double_of(uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, 8);
    return x;
}

extended_bytes extended_of(long double x)
{
    extended_bytes e;
    std::memcpy(e.bytes, &x, 10);
    return e;
}

long double long_double_of(uint64_t mantissa, uint16_t sign_and_exponent)
{
    long double x = 0;
    std::memcpy(&x, &mantissa, 8);
    std::memcpy(reinterpret_cast<unsigned char *>(&x) + 8, &sign_and_exponent, 2);
    return x;
}

slots &slots::extended(long double v)
{
    unsigned char slot[12] = {};
    // The last two bytes stay zero instead of taking the long double's padding.
    std::memcpy(slot, &v, 10);
    return raw(slot, 12);
}

slots &slots::pointer(const void *p)
{
    auto address = reinterpret_cast<uintptr_t>(p);
    if (address > 0xFFFFFFFFu)
        std::abort();   // tests pass only low_copy and low_block memory
    auto word = static_cast<uint32_t>(address);
    return raw(&word, 4);
}

// Rounds up to whole 4096-byte blocks: 1 becomes 4096, 4097 becomes 8192.
void *low_block(size_t size) { return host::low_memory((size + 4095) & ~size_t(4095)); }

char *low_copy(const std::string &text)
{
    auto *p = static_cast<char *>(low_block(text.size() + 1));
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

namespace {
[[noreturn]] void throw_failure(int number) { throw engine_failure{number}; }
}  // namespace

void throw_engine_failures() { conversion::register_failure_routine(throw_failure); }

}  // namespace conversion_test
