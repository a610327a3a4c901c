// The layout of razad windows over formats from outside: the input is a flag
// byte (bit 0: a window with a dialog resource; bit 1: the 3-D look; bit 2: a
// 100 by 100 grid instead of 1280 by 1280), a descriptor up to a NUL, and the
// format. The descriptor both checks the arguments and gives them (I an int,
// F a double, *C a string, from small tables). The scan sends each code to
// do_layout_code (and the stand-ins below), and the layout is finished as the
// razad entry finishes it.
// An input may only end in one of the layout's, the codes' or the readers'
// messages; the cursor and extents stay in range, every text is whole.
#include "fuzz_support.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const int32_t kIntegers[] = {1, 0, 3, -1, 10, 20, 2, 5, 100, 7, 40, -5};
const double kDoubles[] = {0.5, 1.5, -0.25, 2.0, 10.0, 0.0, 1e300};
const std::string kStrings[] = {"x", "Tom && Jerry", "", "a\nb\tc", std::string(1000, 'w'), "&&&&"};

struct built_arguments {
    std::vector<char> bytes;
    void word(argument_word w)
    {
        const char *p = reinterpret_cast<const char *>(&w);
        bytes.insert(bytes.end(), p, p + sizeof w);
    }
};

// The arguments the descriptor's groups describe.
built_arguments arguments_for(const std::string &descriptor)
{
    static char scratch[64];
    built_arguments a;
    size_t ints = 0, doubles = 0, strings = 0;
    for (size_t i = 0; i < descriptor.size(); ++i) {
        const char c = descriptor[i];
        if (c == 'I') {
            a.word(static_cast<argument_word>(static_cast<uint32_t>(kIntegers[ints++ % std::size(kIntegers)])));
        } else if (c == 'F') {
            const double d = kDoubles[doubles++ % std::size(kDoubles)];
            const char *p = reinterpret_cast<const char *>(&d);
            a.bytes.insert(a.bytes.end(), p, p + sizeof d);
        } else if (c == '*' && i + 1 < descriptor.size() && descriptor[i + 1] == 'C') {
            a.word(reinterpret_cast<argument_word>(kStrings[strings++ % std::size(kStrings)].c_str()));
            ++i;
        } else if (c != '*') {
            a.word(reinterpret_cast<argument_word>(scratch));
        }
    }
    for (int i = 0; i < 4; ++i)
        a.word(0);   // what a reader past the descriptor's end would see
    return a;
}

void on_text(const char *run, size_t length, int keep_open, void *)
{
    handle_text(run, run + length, keep_open, 1);
}

int32_t size_of(int32_t n, int32_t unit, int32_t absent) { return n < 0 ? absent : layout_trunc(double(n) * unit); }

// Besides the layout's own codes, stand-ins of the box codes and of two
// controls drive the box machinery and placement: %n.mob opens a box of n by
// m cells (grave accent: named, tilde: a status bar, caret: bottom exit,
// zero: panelled, plus: no border), %cb closes a cell, %n.mlb places a list
// box and %n.meb an edit box of n characters by m lines.
void on_code(char **format, char **arguments, const format_code &code, void *)
{
    current_code_letters[0] = static_cast<char>(code.code >> 8);
    current_code_letters[1] = static_cast<char>(code.code);
    if (do_layout_code(format, arguments, code))
        return;
    switch (code.code) {
    case 'O' * 256 + 'B': {
        box_settings s{};
        for (int32_t &m : s.margins)
            m = -1;
        s.kind = code.modifiers[kZero] ? 1 : 0;
        s.flags = (code.modifiers[kGrave] ? box_flag::kNamed : 0) | (code.modifiers[kTilde] ? box_flag::kStatusBar : 0) |
                  (code.modifiers[kCaret] ? box_flag::kBottomExit : 0) | (code.modifiers[kPlus] ? box_flag::kNoBorder : 0);
        s.name = "Box name";
        open_box(code.n, code.m, s);
        break;
    }
    case 'C' * 256 + 'B': close_box_cell(); break;
    case 'L' * 256 + 'B':
    case 'E' * 256 + 'B': {
        window_control *c = new_window_control(code.code == 'L' * 256 + 'B' ? 5 : 3);
        c->width = size_of(code.n, 4, 40);
        c->height = size_of(code.m, 8, 12);
        locate(c, 0);
        break;
    }
    default: break;
    }
}

bool known_message(const std::string &m)
{
    for (const char *prefix :
         {"Missing 2-character format code after '%'", "Too few arguments to satisfy ", "Argument no ",
          "Invalid number passed to ", "Invalid tabulation number", "%TL requires numeric parameter",
          "More than one centre format on one line", "More than one right justify format on one line",
          "Attempt to position off window left", "Attempt to position off window top",
          "More than one re-sizing pivot applied", "Window is too wide ", "Window is too tall ",
          "Control is too big for window\n", "The accelerator/continuation character, '&' is\nfollowed",
          "Multiple boxes cannot be named", "A status bar may not have multiple rows",
          "A pivot must not be placed on a box", "Attempt to close non-existent box - invalid use of %CB"})
        if (m.rfind(prefix, 0) == 0)
            return true;
    return m.size() == strlen("%xx cannot be used with %di") && m.find(" cannot be used with %di") == 3;
}

void check_layout()
{
    constexpr int32_t kRange = 1 << 30;
    for (int32_t v : {layout.cursor_x, layout.cursor_y, layout.extent_x, layout.extent_y})
        fuzz::require(v >= -kRange && v <= kRange, "a layout position out of range");
    for (window_control *c = current_window->first_control; c; c = c->next)
        if (c->type == kStaticText || c->type == 45)
            fuzz::require(c->text && strlen(c->text) < 1u << 20, "a text control without its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t rest_size = size - 1;
    const char *nul = static_cast<const char *>(memchr(rest, '\0', rest_size));
    const std::string descriptor(rest, nul ? static_cast<size_t>(nul - rest) : 0);
    const std::string format = nul ? std::string(nul + 1, rest + rest_size) : std::string(rest, rest_size);
    const char *text = format.c_str();

    layout_grid.width = layout_grid.height = (flags & 4) ? 100 : 1280;
    current_window = new_fancy_window();
    if (flags & 1)
        current_window->dialog_resource = 1;
    if (flags & 2)
        current_window->flags |= window_flag::kLook3d;
    built_arguments a = arguments_for(descriptor);
    current_window->argument_descriptor = const_cast<char *>(descriptor.c_str());
    current_window->argument_number = 0;
    continuation_suffix[0] = '\0';
    hidden_length_cursor = nullptr;
    layout_new_window();

    char *cursor = a.bytes.data();
    try {
        format_scan_end end = scan_format(text, &cursor, {on_text, on_code, nullptr});
        handle_text(end.run, end.run + end.length, 0, 1);
        check_layout();
        centre_all_information();
        align_information();
        check_layout();
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
        check_layout();
    }
    fuzz::require(cursor >= a.bytes.data() && cursor <= a.bytes.data() + a.bytes.size(), "the cursor left the list");

    release_dialog_records();
    return 0;
}
