// The option list of %ib and %se over any text: the options come back as
// the four bits alone, coloured always with flat; the cursor stays inside
// the text and, after a list, is past its "]" or at the end; the only stops
// are the unknown option and the unterminated quote.
#include "fuzz_support.h"
#include "gui/dialog/button_layout.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    char *start = text.data();
    const size_t length = strlen(start);
    char *cursor = start;
    try {
        const uint32_t options = button_bar_options(&cursor);
        fuzz::require((options & ~0xFu) == 0, "an option bit outside the four");
        fuzz::require(!(options & button_bar_option::kColoured) || (options & button_bar_option::kFlat),
                      "coloured without flat");
        fuzz::require(cursor >= start && cursor <= start + length, "the cursor left the text");
        if (start[0] != '[')
            fuzz::require(cursor == start && options == 0, "no list, yet something read");
        else
            fuzz::require(cursor == start + length || cursor[-1] == ']' || cursor[-1] == '\0',
                          "a list that ended inside");
    } catch (const dialog_fatal_error &e) {
        const std::string m = e.what();
        const std::string tail = " is an invalid %IB or %SE control option";
        const bool unknown = m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
        fuzz::require(unknown || m == "Unterminated quoted string in option parameter", "an unexpected message");
    }
    return 0;
}
