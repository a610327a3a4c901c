// What the edit boxes' checks decide about a typed text, kept apart from the
// windows: the number read from a %rd or %rf box and whether it is bad, and
// the two text repairs of a %rf box (the cut after a second point, the
// shift of a full fixed-point field). Pure: no Windows header, so it also
// builds natively (tests/host, tests/fuzz).
#pragma once

#include <cstddef>
#include <cstdint>

// Numbers are read from at most this many characters of a box.
constexpr size_t kEditNumberText = 99;

// What a number box's text gives. A bad text never reaches the variable:
// value is then what the variable becomes (the limit passed, or the old value).
struct integer_reading {
    bool not_blank;  // the text holds a character other than a blank
    bool bad;
    int32_t value;
};
struct float_reading {
    bool not_blank;
    bool bad;
    double value;
};

// A %rd box: a blank text is 0 raised to the lower limit and lowered to the
// upper one, cut to an int; otherwise strtol in base 10, "-" alone as 0. Bad:
// a conversion error, characters after the number, or a value outside the
// limits; below the lower limit the variable takes that limit, above the
// upper one that limit (cut to an int), else it keeps old.
integer_reading read_integer_text(const char *text, double lower, double upper, int32_t old);
// A %rf box: the same with strtod and no cut; a value that is not finite is
// bad as well and keeps old.
float_reading read_float_text(const char *text, double lower, double upper, double old);

// A text with more than one point is cut after its first: true when cut.
bool cut_after_first_point(char *text);
// The shift of a full %rf field typed into in the middle: true when the text
// is fixed-point (a point, no "E" or "e") and the caret lies before its end,
// so that its last character is to go and the typed key to be sent again.
bool full_field_shifts(const char *text, int32_t caret);

// The C library's strtol (base 10) and strtod with its errno, as the
// platform gives them: the library's own in the DLL (edit_check_platform.cpp),
// the host's natively (the host tests' platform).
long convert_long(const char *text, char **end);
double convert_double(const char *text, char **end);
int conversion_error();
void clear_conversion_error();
