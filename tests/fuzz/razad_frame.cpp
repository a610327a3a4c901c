// The format-code interpreter's frame over any format: every code of the
// text output group acts (a control of its own), every other code stops as
// unrecognised; the modifiers are refused and the help texts read from the
// format ("[...]") or the arguments ("@"). The run may only end in the
// frame's or the scan's messages, and every help text kept is a whole one.
#include "fuzz_support.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

int every_text_output_code(char **, char **, const format_code &)
{
    new_window_control(kStaticText);
    return 1;
}

void on_text(const char *, size_t, int, void *) {}
void on_code(char **format, char **arguments, const format_code &code, void *)
{
    interpret_format_code(format, arguments, code, every_text_output_code);
}

bool known_message(const std::string &m)
{
    for (const char *prefix : {"Missing 2-character format code after '%'", "Unrecognised format code - %",
                               "Unexpected use of ", "Missing help string", "Missing ']' in string for help", "%"})
        if (m.rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string format(reinterpret_cast<const char *>(data), size);
    const char *text = format.c_str();
    static char help[] = "a help text\nof two lines";
    std::vector<argument_word> list(strlen(text) + 2, reinterpret_cast<argument_word>(help));

    current_window = new_fancy_window();
    current_window->argument_descriptor = nullptr;
    current_window->argument_number = 0;
    continuation_suffix[0] = '\0';
    hidden_length_cursor = nullptr;
    char *cursor = reinterpret_cast<char *>(list.data());
    try {
        scan_format(text, &cursor, {on_text, on_code, nullptr});
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
    }
    for (window_control *c = current_window->first_control; c; c = c->next)
        if (c->help)
            fuzz::require(c->help == help || !strchr(c->help, ']'), "a help text cut wrong");
    destroy_fancy_window(current_window);
    current_window = nullptr;
    return 0;
}
