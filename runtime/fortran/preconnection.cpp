// The KRX77PRECON parser (preconnection.h).
#include "preconnection.h"

namespace preconnection {

namespace {

// Parses one item at a time by moving the caller's position through a fixed-length, blank-padded
// value; blank_from tells the caller when to stop. After an error the position may already have
// moved.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool blank_from(const char *value, int from, int length)
{
    for (int i = from; i < length; ++i)
        if (value[i] != ' ')
            return false;
    return true;
}

int parse_item(const char *value, int length, int &at, item &out)
{
    const char status = at < length ? upper(value[at]) : ' ';
    const char form = at + 1 < length ? upper(value[at + 1]) : ' ';
    if (status != 'R' && status != 'W')
        return kUnparsable;
    if (form != 'F' && form != 'U')
        return kUnparsable;
    out.read_only = status == 'R';
    out.formatted = form == 'F';
    at += 2;
    int32_t unit = 0;
    // Further digits are skipped once the number reaches 1000, so it cannot overflow: 12345 stops
    // at 1234 and is still refused as out of range.
    for (; at < length && value[at] >= '0' && value[at] <= '9'; ++at)
        if (unit < 1000)
            unit = unit * 10 + (value[at] - '0');
    if (unit < 1 || unit > 99)
        return kUnitOutOfRange;
    out.unit = unit;
    if (at >= length || value[at] != '\'')
        return kUnparsable;
    const int first = ++at;
    while (at < length && value[at] != '\'')
        ++at;
    // A missing closing apostrophe and an empty name both end here.
    if (at >= length || at == first)
        return kUnparsable;
    out.name_first = first;
    out.name_length = at - first;
    ++at;
    return 0;
}

}  // namespace preconnection
