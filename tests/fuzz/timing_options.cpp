// The timing analyser's start over any TIMINGOPTS and program path (the
// first byte splits the input into the two), then a timed routine and the
// reports, over a fake platform. The options' echo never exceeds the 79
// characters of their area; the report names are the base name's.
#include "checking/timing/timing_analysis.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double ticks, seconds;
std::string out, options, path, opened;
int file_cell;

const timing_platform platform = {
    [] { return ticks += 3; },
    [] { return seconds += 1; },
    [] { return 0; },
    [](const char *text) { out += text; },
    [](const char *name) -> void * {
        opened += name;
        opened += '\n';
        return &file_cell;
    },
    [](void *, const char *) {},
    [](void *) {},
    [] { return options.c_str(); },
    [] { return path.c_str(); },
    [](char text[25]) { snprintf(text, 25, "%s", "Sun Dec 27 11:00:00 2026"); },
    [](void (*)()) { return true; },
    [](int, void (*)(int)) {},
    [](int) {},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    size_t split = data[0] % size;
    options.assign(reinterpret_cast<const char *>(data + 1), split);
    path.assign(reinterpret_cast<const char *>(data + 1 + split), size - 1 - split);
    options = options.c_str();   // up to a zero byte, as the environment gives it
    path = path.c_str();
    out.clear();
    opened.clear();
    ticks = seconds = 0;
    timing::use_platform(&platform);
    ta_info *slot = nullptr;
    timing::enter("routine", "file", &slot);
    timing::leave();
    timing::end();
    const std::string echo = "<RazizoDurozudi> TIMINGOPTS: ";
    size_t at = out.find(echo);
    if (at == std::string::npos || out.find('\n', at) - at - echo.size() > 79) {
        std::fprintf(stderr, "options not echoed within 79 characters\n");
        std::abort();
    }
    if (opened.find(".tmr\n") == std::string::npos) {
        std::fprintf(stderr, "no report opened\n");
        std::abort();
    }
    timing::use_platform(&platform);
    return 0;
}
