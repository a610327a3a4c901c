// Business editing: a picture B'...' checked and filled with a value, free
// of the statement block (pure; fuzzed natively, tests/fuzz/business_pictures.cpp).
#pragma once

#include "libc/conversion/decimal_conversion.h"

namespace business_picture {

// What the check pass counts. Positions of the picture before the point that
// take a digit are `before` (a floating sign or '$' takes one for each
// character after its first), after it `after`.
struct Picture {
    int leadSigns;     // '+' or '-' characters at the start
    int currency;      // '$' characters
    int before;
    int after;
    char leadChar;     // the leading sign character, 0 for none
    char trailing;     // '+', '-', 'C' (CR) or 0
    int body;          // characters before the trailing sign or CR
};

struct Fault {
    int error;   // 0: the picture is sound
    int at;      // the offending character
};

// The check pass over the `w` characters of `text` (letters in any case).
Fault check(const char *text, int w, Picture &picture);

// The `w` characters of the checked picture filled with the value `x`:
// asterisks when its integer digits do not fit, question marks for a value
// that is not a number (`invalid`). A value that rounds to zero is not
// negative.
void fill(const char *text, int w, const Picture &picture, const decimal_conversion::decimal_expansion &x,
          bool invalid, char *out);

}  // namespace business_picture
