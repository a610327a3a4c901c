// The edit boxes' readings over any typed text (at most 99 characters, as a
// box is read) and any limits: the first byte picks the routine, then two
// limits and an old value. A good reading lies within the limits and is the
// text's own number; a bad one is a limit or the old value; a %rf value is
// never a NaN or infinite unless the old one was. The cut after a second
// point leaves a prefix with one point; the shift test never reads past the
// text.
#include "gui/dialog/edit_check_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "edit_checks: %s\n", what);
        std::abort();
    }
}

int32_t cut(double limit)
{
    if (!(limit == limit))
        return 0;
    if (limit >= 2147483647.0)
        return INT32_MAX;
    if (limit <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(limit);
}

void integer(const std::string &text, int32_t low, int32_t high, int32_t old)
{
    const integer_reading r = read_integer_text(text.c_str(), low, high, old);
    if (!r.bad) {
        require(r.value >= low && r.value <= high, "a good integer lies within the limits");
    } else {
        require(r.value == cut(low) || r.value == cut(high) || r.value == old, "a bad integer is a limit or old");
    }
}

void floating(const std::string &text, double low, double high, double old)
{
    if (low != low)
        low = -1e308;
    if (high != high)
        high = 1e308;
    const float_reading r = read_float_text(text.c_str(), low, high, old);
    if (!r.bad) {
        require(std::isfinite(r.value), "a good value is finite");
        require(r.value >= low && r.value <= high, "a good value lies within the limits");
    } else {
        require(r.value == low || r.value == high || r.value == old || (r.value != r.value && old != old),
                "a bad value is a limit or old");
    }
}

void repairs(const std::string &text, int32_t caret)
{
    std::string copy = text.c_str();
    std::string buffer = copy;
    const bool was_cut = cut_after_first_point(buffer.data());
    const std::string after = buffer.c_str();
    require(copy.compare(0, after.size(), after) == 0, "the cut leaves a prefix");
    const size_t points = std::count(after.begin(), after.end(), '.');
    require(was_cut ? points == 1 && after.back() == '.' : after == copy, "one point after a cut");
    const bool shifts = full_field_shifts(copy.c_str(), caret);
    require(!shifts || (caret >= 0 && static_cast<size_t>(caret) < copy.size()), "a shift only before the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr size_t kHead = 1 + 3 * sizeof(double);
    if (size < kHead)
        return 0;
    double numbers[3];
    memcpy(numbers, data + 1, sizeof numbers);
    std::string text(reinterpret_cast<const char *>(data + kHead), size - kHead);
    text = text.substr(0, kEditNumberText).c_str();
    switch (data[0] % 3) {
    case 0: {
        int32_t words[6];
        memcpy(words, data + 1, sizeof words);
        const int32_t low = words[0] < words[1] ? words[0] : words[1];
        const int32_t high = words[0] < words[1] ? words[1] : words[0];
        integer(text, low, high, words[2]);
        break;
    }
    case 1:
        floating(text, numbers[0], numbers[1], numbers[2]);
        break;
    default: {
        int32_t caret;
        memcpy(&caret, data + 1, sizeof caret);
        repairs(text, caret % 200);
        break;
    }
    }
    return 0;
}
