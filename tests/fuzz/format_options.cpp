// The option lists of format codes over any text: the first byte picks a
// collector (every table), a colour name, a bracketed string or the choice
// between a list and a string; the rest is the format text. A run ends in
// one of the readers' messages or with the cursor inside the text, and an
// option value never outgrows its buffer.
#include "fuzz_support.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/format_options.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>

namespace {

bool ends_with(const std::string &m, const char *tail)
{
    const size_t n = strlen(tail);
    return m.size() >= n && m.compare(m.size() - n, n, tail) == 0;
}

// Tries three shapes in turn: a whole message, a fixed ending after text taken from the input, and
// a colour message with the name in the middle. A reader that gains or rewords a message needs the
// same change here, or the target aborts on input that was properly refused.
bool known_message(const std::string &m)
{
    // Compared in full, so the trailing space in the "%BG " entry counts. The entries ending in
    // "for fuzz" carry the name that case 17 passes to get_standard_string.
    static const char *const kWhole[] = {
        "Unterminated quoted string in option parameter",
        "Invalid colour specification",
        "Missing ']' in string for fuzz",
        "Missing character string for fuzz",
        "A graphics box cannot be resized by both user and metafile",
        "Graphics background colour already defined. Second %BG ",
        "Graphics background colour already defined",
        "Gibber is a rude word even in Lumipane",
        "Invalid scape parameter on VuvideDivu",
        "y_min value invalid in %PL VuvideDivu specification",
        "y_max value invalid in %PL VuvideDivu specification",
        "Too many colours specified for %PL plot",
        "n_graphs value invalid in %PL VuvideDivu specification",
        "Too many styles specified for %PL plot",
        "Percentage option only permitted on horizontal bars",
        "The no_border box option is inconsistent with other options specified",
        "%sy must be followed by [style(s)]",
    };
    for (const char *w : kWhole)
        if (m == w)
            return true;
    // Each ending starts with a space, so the offending option must be separated from it. The
    // "fuzz option" ending belongs to kFuzzTable's readers, cases 18 and 19.
    static const char *const kTails[] = {
        " is an invalid LUMIPANE option",     " is an invalid graphics option",  " is an invalid vuvidedivu option",
        " is an invalid owner-draw option",   " is an invalid help option",      " is an invalid tooltip option",
        " is an invalid LED option",          " is an invalid bar control option", " is an invalid slider control option",
        " is an invalid property sheet option", " is an invalid box option",     " is an invalid control option",
        " is an invalid window style",        " is an invalid window option",    " is an invalid fuzz option",
    };
    for (const char *t : kTails)
        if (ends_with(m, t))
            return true;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    return m.rfind("The colour ", 0) == 0 && ends_with(m, " is not recognised");
}

const char *const kFuzzTable[] = {"alpha", "beta=", "*", nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The same byte also supplies the flags 0x20, 0x40 and 0x80. Because 20 is not a power of two,
    // a pick can still meet either flag value: 12 and 132 (0x84) both select box_options, the
    // first with 0x80 clear, the second with it set.
    const int pick = data[0] % 20;
    std::string format(reinterpret_cast<const char *>(data + 1), size - 1);
    format = format.c_str();  // up to the first NUL, as a C format is
    // Both pointers go into the string's own buffer, so format must not be reassigned or grown
    // from here on.
    char *cursor = format.data();
    const char *end = cursor + format.size();

    // Has to come first: the lines below write through current_window.
    open_test_window();
    current_window->dialog_resource = data[0] & 0x20 ? 1 : 0;
    if (data[0] & 0x40)
        current_window->flags |= window_flag::kLook3d;
    static char argument_text[] = "an argument";
    // An argument list of one string pointer followed by a zero word, for case 17 to take its
    // string from.
    argument_word words[2] = {reinterpret_cast<argument_word>(argument_text), 0};
    char *arguments = reinterpret_cast<char *>(words);
    window_control *control = new_window_control(kStaticText);
    // Zeroed because the plot checks after the switch run for every pick, including those that
    // never touch the plot.
    graphics_request request{};
    plot_record plot{};
    slider_record slider{};
    led_record led{};
    box b{};
    try {
        switch (pick) {
        case 0: text_window_options(&cursor, control); break;
        case 1: leave_window_options(&cursor, current_window, data[0] & 0x80); break;
        case 2: opengl_options(&cursor, control, &request); break;
        case 3: graphics_options(&cursor, control, &request); break;
        case 4: plot_options(&cursor, &plot); break;
        case 5: owner_draw_options(&cursor, control, &request); break;
        case 6: help_line_options(&cursor, control); break;
        case 7: tooltip_options(&cursor, current_window); break;
        case 8: led_options(&cursor, &led); break;
        case 9: bar_options(&cursor, control); break;
        case 10: slider_options(&cursor, control, &slider); break;
        case 11: property_sheet_options(&cursor, control); break;
        case 12: box_options(&cursor, &b, data[0] & 0x80); break;
        case 13: control_options(&cursor, current_window); break;
        case 14: style_options(&cursor, current_window); break;
        case 15: window_options(&cursor, current_window); break;
        case 16: get_user_colour(&cursor); break;
        case 17: get_standard_string(&cursor, &arguments, "fuzz"); break;
        case 18:
            // Without an opening bracket the cursor stays at the start, which the check after the
            // switch accepts.
            if (bracket_opens_options(cursor, data[0] & 0x80))
                while (get_format_option(&cursor, kFuzzTable, "is an invalid fuzz option"))
                    fuzz::require(cursor <= end, "an option read past the text");
            break;
        default:
            // Only pick 19 arrives here, reading options with no bracket test first. The length
            // must be strictly below the size to leave room for the terminator.
            while (get_format_option(&cursor, kFuzzTable, "is an invalid fuzz option"))
                fuzz::require(strlen(option_value) < kOptionValueSize, "a value past its buffer");
        }
        // Resting on end, the terminating NUL, is allowed. A reader that throws skips these checks
        // and is judged by its message alone.
        fuzz::require(cursor >= format.data() && cursor <= end, "the cursor left the text");
        fuzz::require(plot.colour_count <= kPlotColours && plot.style_count <= kPlotStyles, "too many plot entries");
        fuzz::require(plot.graphs >= 0 && plot.graphs <= kMostGraphs, "a graph count out of range");
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
    }
    // Reached after a normal return and after a caught error alike, so no window carries over into
    // the next input.
    close_test_windows();
    return 0;
}
