// The KRX77PRECON parser over any value, blank-filled to the start-up's 256
// characters as GETENV# leaves it: every item ends with 0, 412 or 413; a
// parsed item has a unit from 1 to 99 and a non-empty name inside the value
// between apostrophes, and the parse moves forward.
#include "fuzz_support.h"
#include "runtime/fortran/preconnection.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr int kLength = 256;
    char value[kLength];
    std::memset(value, ' ', sizeof value);
    std::memcpy(value, data, size < sizeof value ? size : sizeof value);
    if (preconnection::blank_from(value, 0, kLength))
        return 0;
    int at = 0;
    for (;;) {
        const int before = at;
        preconnection::item item{};
        int error = preconnection::parse_item(value, kLength, at, item);
        fuzz::require(error == 0 || error == preconnection::kUnitOutOfRange || error == preconnection::kUnparsable,
                      "an error the start-up does not raise");
        if (error)
            return 0;
        fuzz::require(at > before + 4 && at <= kLength, "the parse did not move past its item");
        fuzz::require(item.unit >= 1 && item.unit <= 99, "a unit outside 1 to 99");
        fuzz::require(item.name_length > 0 && item.name_first > before && item.name_first + item.name_length < at,
                      "a name outside its item");
        fuzz::require(value[item.name_first - 1] == '\'' && value[item.name_first + item.name_length] == '\'',
                      "a name not between apostrophes");
        for (int i = 0; i < item.name_length; ++i)
            fuzz::require(value[item.name_first + i] != '\'', "an apostrophe inside a name");
        if (preconnection::blank_from(value, at, kLength))
            return 0;
    }
}
