// The font string reader over any text of up to 79 characters, as a %di
// static text's string resource gives it: the face stays within its 31
// characters, the scale is never negative, and getString keeps its fields
// inside the text.
#include "fuzz_support.h"
#include "gui/dialog/dialog_font_strings.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char text[kFontStringSize];
    const size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    memcpy(text, data, n);
    text[n] = '\0';
    const size_t length = strlen(text);

    char copy[kFontStringSize];
    memcpy(copy, text, sizeof text);
    font_string f;
    read_font_string(copy, f);
    fuzz::require(memchr(f.face, 0, sizeof f.face) != nullptr, "an unended face");
    fuzz::require(f.scale >= 0, "a negative scale");

    memcpy(copy, text, sizeof text);
    char *p = copy, *next = nullptr;
    for (int fields = 0; fields < 100 && *p; ++fields) {
        const size_t field = getString(&p, ',', &next);
        fuzz::require(p >= copy && p + field <= copy + length, "a field outside the text");
        fuzz::require(next > p || !*next, "no progress");
        fuzz::require(next <= copy + length, "past the end");
        p = next;
    }
    return 0;
}
