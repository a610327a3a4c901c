// Text to double. A result that overflows, or falls below the smallest
// normal double, is a range error: errno -1001 with 1e308 or 0.0 (signed),
// the end at the start.
#include "libc.h"

namespace {

constexpr int kRangeError = -1001;
constexpr uint64_t kOverflowSubstitute = 0x7FE1CCF385EBC8A0ull;  // 1e308

double from_bits(uint64_t bits)
{
    double value;
    __builtin_memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

extern "C" {

double strtod(const char *s, char **end)
{
    conversion::double_reading reading = conversion::read_double(s);
    if (end)
        *end = const_cast<char *>(reading.end);
    switch (reading.outcome) {
    case conversion::double_reading::value: return from_bits(reading.bits);
    case conversion::double_reading::overflow: set_errno(kRangeError); return from_bits(reading.bits | kOverflowSubstitute);
    case conversion::double_reading::underflow: set_errno(kRangeError); return from_bits(reading.bits);
    }
    return 0.0;
}

double atof(const char *s) { return strtod(s, nullptr); }

}
