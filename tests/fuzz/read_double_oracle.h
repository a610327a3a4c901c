// glibc's strtod as the judge of conversion::read_double. Where glibc's
// result is finite and normal, the library's reading must be that value,
// bit for bit, ending where glibc's text ends, apart from what the library
// reads differently by design: hexadecimal text (the library reads its "0"
// alone), and an exponent letter without digits, which the library takes
// with its sign. Elsewhere (zero, subnormal, infinite, NaN) nothing is
// compared.
#pragma once

#include "libc/conversion/conversion.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace read_double_oracle {

struct judgement {
    bool compared;  // glibc's result is finite and normal, and the text is decimal
    bool agrees;    // the reading is glibc's (true when not compared)
};

inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The end glibc's reading implies for the library: an "e" (and its sign)
// without digits right after the mantissa is taken too.
inline const char *expected_end(const char *text, const char *glibc_end)
{
    for (const char *q = text; q < glibc_end; ++q)
        if (*q == 'e' || *q == 'E')
            return glibc_end;  // the exponent part was read
    const char *p = glibc_end;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
    }
    return p;
}

inline judgement judge(const char *text, const conversion::double_reading &reading)
{
    const char *p = text;
    while (is_space(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return {false, true};
    char *end = nullptr;
    double value = std::strtod(text, &end);
    if (std::fpclassify(value) != FP_NORMAL)
        return {false, true};
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bool agrees = reading.outcome == conversion::double_reading::value && reading.bits == bits &&
                  reading.end == expected_end(text, end);
    return {true, agrees};
}

}  // namespace read_double_oracle
