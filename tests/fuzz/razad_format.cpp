// The scan of razad formats with the typed readers behind it: the input is a
// flag byte (bit 0: a Fortran window; bit 1: no descriptor), a descriptor up
// to a NUL, and the format. Each code the scan finds takes one argument
// through the reader its letters choose. The scan may only end in its own
// message or a reader's; the descriptor never steps past its end, every
// reader counts its argument, the cursor never leaves the argument list, and
// the last run lies inside the format.
#include "fuzz_support.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct run_state {
    const char *descriptor_start, *descriptor_end;
    char *arguments_start, *arguments_end;
};

void check_cells(const run_state &s, char **cursor, int counted)
{
    const char *d = static_cast<const char *>(current_window->argument_descriptor);
    if (d)
        fuzz::require(d >= s.descriptor_start && d <= s.descriptor_end, "the descriptor stepped past its end");
    fuzz::require(current_window->argument_number == counted, "an argument not counted");
    fuzz::require(*cursor >= s.arguments_start && *cursor <= s.arguments_end, "the cursor left the list");
}

void on_text(const char *, size_t, int, void *) {}

void on_code(char **, char **arguments, const format_code &code, void *context)
{
    auto &s = *static_cast<run_state *>(context);
    const int counted = current_window->argument_number + 1;
    switch ((code.code >> 8 ^ code.code) % 11) {
    case 0: __user_integer(arguments); break;
    case 1: __user_float(arguments, "Invalid number"); break;
    case 2: user_int_pointer(arguments); break;
    case 3: user_float_pointer(arguments); break;
    case 4: user_char_pointer(arguments); break;
    case 5: user_char_star_star_pointer(arguments); break;
    case 6: user_void_star_star_pointer(arguments); break;
    case 7: user_struct_pointer(arguments); break;
    case 8: user_struct_star_star_pointer(arguments); break;
    case 9: __user_string(arguments); break;
    default: user_thing(arguments); break;
    }
    check_cells(s, arguments, counted);
}

bool known_message(const std::string &m)
{
    for (const char *prefix : {"Missing 2-character format code after '%'", "Too few arguments to satisfy ",
                               "Argument no ", "Invalid number"})
        if (m.rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool fortran = data[0] & 1, no_descriptor = data[0] & 2;
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t rest_size = size - 1;
    const char *nul = static_cast<const char *>(memchr(rest, '\0', rest_size));
    const std::string descriptor(rest, nul ? static_cast<size_t>(nul - rest) : rest_size);
    const std::string format = nul ? std::string(nul + 1, rest + rest_size) : std::string();
    const char *text = format.c_str();   // cut at an inner NUL as a C string is

    // Every word of the list points at zeroed scratch (valid for a Fortran
    // window's dereferences and its copies), and every hidden length is small.
    static char scratch[64];
    const size_t words = strlen(text) + 2;
    std::vector<argument_word> list(words, fortran ? reinterpret_cast<argument_word>(scratch) : 0);
    std::vector<argument_word> lengths(words);
    for (size_t i = 0; i < words; ++i)
        lengths[i] = (i * 7) % sizeof scratch;

    current_window = new_fancy_window();
    current_window->argument_descriptor = no_descriptor ? nullptr : const_cast<char *>(descriptor.c_str());
    current_window->argument_number = 0;
    if (fortran)
        current_window->flags |= window_flag::kFortranWindow;
    hidden_length_cursor = reinterpret_cast<char *>(lengths.data());
    continuation_suffix[0] = '\0';

    run_state s{descriptor.c_str(), descriptor.c_str() + descriptor.size(), reinterpret_cast<char *>(list.data()),
                reinterpret_cast<char *>(list.data() + list.size())};
    char *cursor = s.arguments_start;
    format_scan_actions actions{on_text, on_code, &s};
    try {
        format_scan_end end = scan_format(text, &cursor, actions);
        fuzz::require(end.run >= text && end.run + end.length <= text + strlen(text), "the last run outside the format");
        fuzz::require(end.continuation == (strlen(text) > 0 && text[strlen(text) - 1] == '&'), "a wrong continuation");
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
    }
    destroy_fancy_window(current_window);
    current_window = nullptr;
    return 0;
}
