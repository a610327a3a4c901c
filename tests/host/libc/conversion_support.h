// What the conversion tests share: a value's exact decimal expansion as
// glibc prints it, the library's rounding rule applied to it, argument slots
// as a 32-bit cdecl caller lays them out, and the engine's failure routine.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace conversion_test {

// The exact significant digits of |x| (no trailing zeros, "0" for zero) and
// E with 10^(E-1) <= |x| < 10^E (0 for zero), from glibc's %Le.
struct exact_decimal {
    std::string digits;
    int exponent;
    bool negative;
};
exact_decimal exact(long double x);

// The digit at position i (from 0), '0' past the end.
inline char digit_at(const exact_decimal &e, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(e.digits.size()) ? e.digits[static_cast<size_t>(i)] : '0';
}

// Whether rounding at `kept` digits meets an exact half: the digit there is
// 5 and nothing follows it (the library rounds it away from zero, glibc to even).
bool exact_half_at(const exact_decimal &e, int64_t kept);

// The bits of a double, a long double, and the 10 bytes of an extended value.
uint64_t bits_of(double x);
double double_of(uint64_t bits);
struct extended_bytes {
    unsigned char bytes[10];
};
extended_bytes extended_of(long double x);
long double long_double_of(uint64_t mantissa, uint16_t sign_and_exponent);

// Argument slots as the caller of a cdecl function pushes them: 4 bytes for
// an int or a pointer (below 4 GB), 8 for a double and 12 for a long double.
class slots {
public:
    slots &integer(int32_t v) { return raw(&v, 4); }
    slots &wide(int64_t v) { return raw(&v, 8); }
    slots &real(double v) { return raw(&v, 8); }
    slots &extended(long double v);
    slots &pointer(const void *p);
    const char *data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    slots &raw(const void *p, size_t n)
    {
        bytes_.insert(bytes_.end(), static_cast<const char *>(p), static_cast<const char *>(p) + n);
        return *this;
    }
    std::vector<char> bytes_;
};

// A copy of a text in memory below 2 GB, so that a 32-bit slot can hold its
// address; it lasts until the program ends.
char *low_copy(const std::string &text);
// `size` bytes of memory below 2 GB.
void *low_block(size_t size);

// The engine's run-time errors come to the test as this exception.
struct engine_failure {
    int number;
};
// Registers the failure routine that throws engine_failure.
void throw_engine_failures();

}  // namespace conversion_test
