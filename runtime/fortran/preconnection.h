// The KRX77PRECON value: items of R or W (STATUS "READONLY" or "UNKNOWN"),
// F or U (FORM "FORMATTED" or "UNFORMATTED"), a unit number from 1 to 99
// and a file name between apostrophes, one straight after another. Pure
// logic: no platform.
#pragma once

#include <cstdint>

namespace preconnection {

constexpr int kUnitOutOfRange = 412;
constexpr int kUnparsable = 413;

struct item {
    int32_t unit;
    bool read_only;
    bool formatted;
    int name_first;    // the name: value[name_first .. name_first + name_length)
    int name_length;
};

// The item that begins at `at` (advanced past its closing apostrophe):
// 0, or the run-time error 412 or 413.
int parse_item(const char *value, int length, int &at, item &out);

// Only blanks from `from` on.
bool blank_from(const char *value, int from, int length);

}  // namespace preconnection
