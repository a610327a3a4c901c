// The extractors of numbers, for the forms that convert their result
// (short, float, double, ...): `stored` is false when the prefix refused,
// and the target is then left as it was.
#pragma once

#include "input_reader.h"
#include "number_scanning.h"

namespace streams {

// The area in which a number's characters are collected: 79 and the NUL.
constexpr int kNumberArea = number_scanning::kNumberArea;

struct scanned_integer {
    bool stored;
    uint32_t value;
};
struct scanned_floating {
    bool stored;
    double value;
};

// The int form (strtol) or the unsigned form (strtoul).
scanned_integer extract_integer(istream *self, bool is_unsigned);
// The long double form: the value strtod gives.
scanned_floating extract_floating(istream *self);

}  // namespace streams
