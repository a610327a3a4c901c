// The arithmetic of the common-control wrappers (common_control_rules.h).
#include "common_control_rules.h"

namespace {

// A double holds both ends of the int range exactly, so the comparisons against them need no
// rounding margin.
constexpr double kIntMax = 2147483647.0, kIntMin = -2147483648.0;

int32_t held_in_int(double value)
{
    // Only a NaN differs from itself. It has to go first, because it fails both range tests below
    // and casting it to an integer is undefined.
    if (!(value == value))
        return 0;
    if (value >= kIntMax)
        return INT32_MAX;
    if (value <= kIntMin)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t track_bar_limit(double limit)
{
    if (!(limit == limit))
        return 0;
    if (limit >= kIntMax)
        return INT32_MAX;
    if (limit <= kIntMin)
        return INT32_MIN;
    // The half is added away from zero and the cast then cuts the fraction: 2.5 becomes 3.0 and
    // gives 3, -2.5 becomes -3.0 and gives -3.
    const int64_t nearest = static_cast<int64_t>(limit < 0 ? limit - 0.5 : limit + 0.5);
    return nearest > INT32_MAX ? INT32_MAX : nearest < INT32_MIN ? INT32_MIN : static_cast<int32_t>(nearest);
}

int32_t inside_selection(int32_t position, int32_t start, int32_t end)
{
    const int32_t low = start < end ? start : end, high = start < end ? end : start;
    return position < low ? low : position > high ? high : position;
}

int32_t track_bar_tip_side(bool vertical, int32_t tip_side)
{
    // A vertical bar with tip side 3 gives 1 + 2 = 3; a horizontal bar with the same tip side
    // gives 0 + 2 = 2.
    return (vertical ? 1 : 0) + (tip_side >= 2 ? 2 : 0);
}

int32_t progress_position(double fraction) { return held_in_int(fraction * 1000.0); }

tab_caption split_tab_caption(const char *caption)
{
    tab_caption split{0, nullptr};
    if (!caption)
        return split;
    const char *p = caption;
    for (; *p; ++p) {
        if (*p != '\\')
            continue;
        // Steps onto the second backslash, and the loop's own increment then passes it.
        if (p[1] == '\\') {
            ++p;
            continue;
        }
        split.title_length = static_cast<size_t>(p - caption);
        // A caption that ends in a single backslash gives an empty icon name here, not a null one.
        split.icon_name = p + 1;
        return split;
    }
    split.title_length = static_cast<size_t>(p - caption);
    return split;
}

void ints_from_system_time(const uint16_t (&words)[8], int32_t *ints)
{
    for (int i = 0; i < 8; ++i)
        ints[i] = words[i];
}

bool system_time_from_ints(const int32_t *ints, uint16_t (&words)[8])
{
    // Every int is checked before the first word is written, so a failure cannot leave a
    // half-filled array.
    for (int i = 0; i < 8; ++i)
        if (ints[i] < 0 || ints[i] > 0xFFFF)
            return false;
    for (int i = 0; i < 8; ++i)
        words[i] = static_cast<uint16_t>(ints[i]);
    return true;
}
