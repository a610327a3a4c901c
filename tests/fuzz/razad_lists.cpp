// The list, edit and data controls over formats from outside: the input is
// a flag byte (bit 0: a window with a dialog resource; bit 1: Windows before
// 4; bit 2: run-time checking on; bit 3: a window scale of 1.5), a
// descriptor up to a NUL, and the format. The descriptor both checks the
// arguments and gives them (I an int, F a double, *C a writable string, **C
// a NULL-ended list of items, *I, *F and *S variables, V a call-back word).
// The scan sends each code through the frame to the layout's and the list
// group's actions. An input may only end in one of the codes', the options',
// the layout's or the readers' messages; every control's size and position
// stay in range, every parameter line is whole.
#include "fuzz_support.h"
#include "gui/dialog/control_codes.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/list_codes.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/standard_actions.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs one dialog format per input against a fresh window and checks what is left behind. The
// entry point splits the input, resets the shared globals, builds a packed argument list from the
// descriptor and scans the format with a cursor into that list. Text runs go to handle_text and
// codes to the action table, and both work on current_window. Whether the scan finishes or throws,
// the controls and the cursor are then checked before the window records are released. These two
// variables carry the flag byte's choices to the list codes through the platform table below.
int32_t version = 4;
int checking = 0;
int32_t windows_version() { return version; }
int checking_on() { return checking; }
void *checking_malloc(size_t size) { return malloc(size); }
void *no_font() { return nullptr; }
int32_t eight(void *) { return 8; }
int32_t sixteen(void *) { return 16; }
colour_word same(colour_word c) { return c; }

}  // namespace

// The initialisers are positional, so their order must follow the struct's members. Version and
// checking are read through functions, so a change between inputs takes effect without rebuilding
// the table.
list_code_platform list_platform = {windows_version, checking_on, checking_malloc, no_font, eight, sixteen, same};

// Takes its word from the argument list through user_thing and ignores the second parameter. For a
// V in the descriptor that word is the address of a scratch structure.
void *get_callback_function(char **arguments, const char *) { return reinterpret_cast<void *>(user_thing(arguments)); }

namespace {

const int32_t kIntegers[] = {1, 0, 3, -1, 20, 5, 100, 2, 7, 40, -5, 1 << 16};
const double kDoubles[] = {0.5, 1.5, -0.25, 2.0, 10.0, 0.0, 1e300, -1e300};

// Arguments lie end to end without padding, because a double and a word may differ in size.
// Appending can move the storage, so a cursor into it may be taken only once the list is complete.
struct built_arguments {
    std::vector<char> bytes;
    void word(argument_word w)
    {
        const char *p = reinterpret_cast<const char *>(&w);
        bytes.insert(bytes.end(), p, p + sizeof w);
    }
};

// Writable places the codes may keep or fill.
struct scratch {
    char strings[4][256];
    int32_t ints[4][64];
    double doubles[4];
    alignas(8) char structures[4][128];
};
// Static storage, so a pointer kept from the arguments stays valid after the scan; the contents
// are cleared for each input.
scratch places;
// The second list is empty, its terminator coming first, and the third holds an empty string among
// its items. Slot 3 wraps round to the first list.
const char *item_lists[][8] = {{"one", "two", "three", nullptr},
                               {nullptr},
                               {"a fairly long item of text", "x", "", "y", "z", "w", "v", nullptr}};

built_arguments arguments_for(const std::string &descriptor)
{
    built_arguments a;
    size_t ints = 0, doubles = 0, pointers = 0;
    // Clearing must come before the loop that gives the doubles and the first integers their
    // starting values.
    memset(&places, 0, sizeof places);
    for (int i = 0; i < 4; ++i) {
        places.doubles[i] = kDoubles[i];
        places.ints[i][0] = kIntegers[i];
    }
    for (size_t i = 0; i < descriptor.size(); ++i) {
        const char c = descriptor[i];
        // The slot counts every argument, not just pointers: in "*II*C" the variable gets slot 0,
        // the plain integer uses up slot 1 and the string gets slot 2. The fifth argument returns
        // to slot 0, so two arguments can share storage.
        const size_t slot = pointers++ % 4;
        if (c == 'I') {
            // Going through uint32_t keeps the upper bits clear if the word is wider: -1 is passed
            // as 0xFFFFFFFF.
            a.word(static_cast<argument_word>(static_cast<uint32_t>(kIntegers[ints++ % std::size(kIntegers)])));
        } else if (c == 'F') {
            const double d = kDoubles[doubles++ % std::size(kDoubles)];
            const char *p = reinterpret_cast<const char *>(&d);
            a.bytes.insert(a.bytes.end(), p, p + sizeof d);
        } else if (descriptor.compare(i, 3, "**C") == 0) {
            // Tested before the single star, which would otherwise take the second star as its
            // kind and leave the C as an argument of its own. The loop's own increment skips the
            // third character.
            a.word(reinterpret_cast<argument_word>(item_lists[slot % std::size(item_lists)]));
            i += 2;
        } else if (c == '*' && i + 1 < descriptor.size()) {
            const char kind = descriptor[++i];
            void *p = kind == 'C'   ? static_cast<void *>(places.strings[slot])
                      : kind == 'I' ? static_cast<void *>(places.ints[slot])
                      : kind == 'F' ? static_cast<void *>(&places.doubles[slot])
                                    : static_cast<void *>(places.structures[slot]);
            a.word(reinterpret_cast<argument_word>(p));
        } else {
            a.word(reinterpret_cast<argument_word>(places.structures[slot]));
        }
    }
    for (int i = 0; i < 8; ++i)
        a.word(0);  // what a reader past the descriptor's end would see
    return a;
}

const group_action kActions[kCodeGroups] = {do_layout_code, nullptr, do_list_code};

// Turns start and length into the start and end pointers handle_text takes.
void on_text(const char *run, size_t length, int keep_open, void *) { handle_text(run, run + length, keep_open, 1); }
void on_code(char **format, char **arguments, const format_code &code, void *)
{
    interpret_format_code(format, arguments, code, kActions);
}

// Tries three shapes in turn: a fixed beginning, a fixed text after three free characters, and a
// fixed ending. A new message in the dialog code has to be added here, or inputs that reach it are
// reported as failures.
bool known_message(const std::string &m)
{
    for (const char *prefix :
         {"Missing 2-character format code after '%'", "Too few arguments to satisfy ", "Argument no ",
          "Invalid number passed to ", "Invalid tabulation number", "%TL requires numeric parameter",
          "More than one ", "Attempt to position off window", "Window is too wide ", "Window is too tall ",
          "Control is too big for window\n", "The accelerator/continuation character", "Multiple boxes",
          "A status bar", "A pivot must not", "Attempt to close non-existent box", "Unrecognised format code - ",
          "Unexpected use of ", "Missing help string", "Unterminated quoted string in option parameter",
          "Negative or zero range implied by %", "Invalid inital value for %rf format.",
          "Invalid length for string (%RS)", "Width and height (>1) parameters must be specified for %TX",
          "%TY must immediately follow %TX", "Help cannot be specified on user parameters (%UP)",
          "Missing size information on %n.mPB format", "Treeview control must have size",
          "Size must be specified for string format", "Edit box size not specified", "You have already selected ",
          "%DP - decimal parameter", "%TP - textual parameter", "%FP - float parameter", "%EP - decimal parameter",
          "%DI is incompatible", "Windows resources exhausted", "Invalid colour specification", "The colour ",
          "Missing ']' in string for ", "Missing character string for "})
        if (m.rfind(prefix, 0) == 0)
            return true;
    if (m.size() == strlen("%xx cannot be used with %di") && m.find(" cannot be used with %di") == 3)
        return true;
    // These messages open with variable text, so only the ending is compared. The size test keeps
    // the subtraction from wrapping below zero.
    for (const char *tail : {" is an invalid listbox control option", " is an invalid multi-selection box option",
                             " is an invalid treeview control option", " is an invalid listview option",
                             " is an invalid branchview option", " is an invalid text array option",
                             " is an invalid colour palette option", " is an invalid edit control option",
                             " is an invalid bar control option", " is an invalid rd/rf control option",
                             " is an invalid edit string option"})
        if (m.size() >= strlen(tail) && m.compare(m.size() - strlen(tail), std::string::npos, tail) == 0)
            return true;
    return false;
}

// Also called after a fatal message, so a window abandoned halfway through a format must meet the
// same conditions.
void check_controls()
{
    constexpr int32_t kRange = 1 << 30;
    for (window_control *c = current_window->first_control; c; c = c->next) {
        for (int32_t v : {c->x, c->y, c->width, c->height})
            fuzz::require(v >= -kRange && v <= kRange, "a control out of range");
        if (c->type == 26)
            for (parameter *p = static_cast<parameter *>(c->items); p; p = p->next)
                fuzz::require(p->name != nullptr && p->kind >= 0 && p->kind <= 4, "a parameter line not whole");
        // The link must run both ways; a missing partner fails before it is dereferenced.
        if (c->type == 25)
            fuzz::require(c->associated && static_cast<window_control *>(c->associated)->associated == c,
                          "a spin control without its box");
    }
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
    // Without a NUL the descriptor is empty and everything after the flag byte is the format. For
    // example, byte 5, "I", NUL, "%rd" gives a dialog resource with checking on, one integer
    // argument and the format "%rd".
    const std::string format = nul ? std::string(nul + 1, rest + rest_size) : std::string(rest, rest_size);

    layout_grid.width = layout_grid.height = 1280;
    version = (flags & 2) ? 3 : 4;
    checking = (flags & 4) ? 1 : 0;
    current_window = new_fancy_window();
    if (flags & 1)
        current_window->dialog_resource = 1;
    if (flags & 8)
        current_window->scale = 1.5;
    built_arguments a = arguments_for(descriptor);
    // The window holds a pointer into the local string, which therefore has to outlive the scan.
    current_window->argument_descriptor = const_cast<char *>(descriptor.c_str());
    current_window->argument_number = 0;
    // These globals survive from one input to the next; resetting them keeps a result from
    // depending on earlier inputs.
    continuation_suffix[0] = '\0';
    hidden_length_cursor = nullptr;
    layout_new_window();
    reset_edit_box_limits();
    reset_list_codes();

    char *cursor = a.bytes.data();
    try {
        // The text after the last code comes back in the result instead of through on_text, so it
        // is handled separately with keep_open 0.
        format_scan_end end = scan_format(format.c_str(), &cursor, {on_text, on_code, nullptr});
        handle_text(end.run, end.run + end.length, 0, 1);
        check_controls();
    } catch (const dialog_fatal_error &e) {
        fuzz::require(known_message(e.what()), "an unexpected message");
        check_controls();
    }
    // The upper bound includes the eight zero words, so reading beyond the descriptor is accepted
    // while it stays within them.
    fuzz::require(cursor >= a.bytes.data() && cursor <= a.bytes.data() + a.bytes.size(), "the cursor left the list");

    // Comes after the checks, which still walk the window's controls.
    release_dialog_records();
    pending_background = static_cast<colour_word>(-1);
    forget_closed_editors();
    return 0;
}
