// The edit boxes' number readings and text repairs (edit_check_rules.h).
#include "edit_check_rules.h"

#include "control_values.h"

#include <cmath>
#include <cstring>

namespace {

// 0 raised to the lower limit, then lowered to the upper one.
double default_value(double lower, double upper)
{
    // Limits 5 to 10 give 5, -10 to -5 give -5. The upper limit is applied last and wins if the
    // two are crossed.
    double value = 0.0;
    if (value < lower)
        value = lower;
    if (value > upper)
        value = upper;
    return value;
}

// A limit as an int, cut toward zero and held within the int range.
int32_t limit_as_int(double limit)
{
    // Only a NaN differs from itself. It would pass both range tests below, and its cast to an int
    // is undefined.
    if (!(limit == limit))
        return 0;
    if (limit >= 2147483647.0)
        return INT32_MAX;
    if (limit <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(limit);
}

// The minus sign typed first, before any digit.
bool minus_alone(const char *text) { return text[0] == '-' && text[1] == '\0'; }

}  // namespace

integer_reading read_integer_text(const char *text, double lower, double upper, int32_t old)
{
    integer_reading r{non_blank(text) != 0, false, 0};
    // A successful conversion leaves errno alone, so an older error would make a good number bad.
    clear_conversion_error();
    long value = limit_as_int(default_value(lower, upper));
    bool left_over = false;
    if (r.not_blank && !minus_alone(text)) {
        char *end = nullptr;
        value = convert_long(text, &end);
        // Anything behind the number counts, even a blank: both "12a" and "12 " are bad.
        left_over = end && *end != '\0';
    } else if (r.not_blank) {
        value = 0;
    }
    const bool below = double(value) < lower, above = double(value) > upper;
    r.bad = conversion_error() != 0 || left_over || below || above;
    // The limits come before the old value: with an upper limit of 50, "70x" gives 50, but "7x"
    // keeps old.
    if (!r.bad)
        r.value = static_cast<int32_t>(value);
    else if (below)
        r.value = limit_as_int(lower);
    else if (above)
        r.value = limit_as_int(upper);
    else
        r.value = old;
    return r;
}

float_reading read_float_text(const char *text, double lower, double upper, double old)
{
    float_reading r{non_blank(text) != 0, false, 0.0};
    clear_conversion_error();
    double value = default_value(lower, upper);
    bool left_over = false;
    if (r.not_blank && !minus_alone(text)) {
        char *end = nullptr;
        value = convert_double(text, &end);
        left_over = end && *end != '\0';
    } else if (r.not_blank) {
        value = 0.0;
    }
    const bool below = value < lower, above = value > upper;
    // A NaN fails both limit tests and is caught only by isfinite, so it keeps old. An infinity
    // above a finite upper limit takes that limit.
    r.bad = conversion_error() != 0 || left_over || below || above || !std::isfinite(value);
    if (!r.bad)
        r.value = value;
    else if (below)
        r.value = lower;
    else if (above)
        r.value = upper;
    else
        r.value = old;
    return r;
}

bool cut_after_first_point(char *text)
{
    char *first = strchr(text, '.');
    if (!first || !strchr(first + 1, '.'))
        return false;
    // Cuts in place and keeps the point: "1.2.3" becomes "1.", while "1.25" is left as it is.
    first[1] = '\0';
    return true;
}

bool full_field_shifts(const char *text, int32_t caret)
{
    // With an exponent the last character may be one of its digits, and dropping it would change
    // the number's size.
    if (!strchr(text, '.') || strpbrk(text, "Ee"))
        return false;
    // In "1.25" caret 2 shifts and caret 4, the end, does not. A negative caret is ruled out
    // before the cast would make it huge.
    return caret >= 0 && static_cast<size_t>(caret) < strlen(text);
}
