// The text output, line and position codes of a razad format (%wc %wd %wx %we
// %wf %wg %ws %pd %nl %ff %ta %tl %cn %rj %dy %ap %rp %xw %xd %pv %nr %nd):
// do_layout_code acts on the layout state of layout.cpp. Pure: no Windows
// header, so it also builds natively (tests/host, tests/fuzz).
#include "layout.h"
#include "format_codes.h"

#include "razad_arguments.h"
#include "window_records.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {


// A formatted number keeps 99 characters, the text of %ws after its "&" are
// doubled 738: longer output is cut there.
constexpr size_t kNumberRoom = 99;
constexpr size_t kStringRoom = 738;
// Widths and precisions beyond this give the same cut output.
constexpr int32_t kLargestField = 1000;

fancy_window &window() { return *current_window; }
bool dialog_window() { return window().dialog_resource > 0; }

// The codes that cannot be used in a window with a dialog resource; any of
// them makes a later %di impossible. The frame guards them too; this keeps
// the guard when the layout is driven without it.
void refuse_with_dialog_resource(const format_code &code)
{
    const char letters[3] = {static_cast<char>((code.code >> 8) - 'A' + 'a'),
                             static_cast<char>((code.code & 0xFF) - 'A' + 'a'), '\0'};
    QuitIfDlgResource(letters);
}

// The identifier of the template control a %di window's text goes to (0 elsewhere).
int32_t identifier(char **arguments) { return dialog_window() ? __user_integer(arguments) : 0; }

// Text output joins the run; an identifier other than 0 ends it at once as
// that template control's text.
void output(const char *text, size_t length, int32_t id)
{
    handle_text(text, text + length, 1, 0);
    if (id != 0)
        flush_text(0, id);
}

int32_t field(int32_t value) { return value > kLargestField ? kLargestField : value; }

size_t format_into(char *buffer, size_t size, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = dialog_format(buffer, size, format, arguments);
    va_end(arguments);
    return length > 0 ? static_cast<size_t>(length) : 0;
}

void number_output(char **arguments, const format_code &code, char conversion)
{
    char printf_format[32];
    size_t at = 0;
    printf_format[at++] = '%';
    if (code.modifiers[kPlus])
        printf_format[at++] = '+';
    if (code.modifiers[kMinus])
        printf_format[at++] = '-';
    if (code.modifiers[kZero])
        printf_format[at++] = '0';
    if (code.n != -1)
        at += format_into(printf_format + at, sizeof printf_format - at, "%d", field(code.n));
    if (code.m != -1)
        at += format_into(printf_format + at, sizeof printf_format - at, ".%d", field(code.m));
    if (conversion == 'x' && code.modifiers[kGrave])
        conversion = 'X';
    printf_format[at++] = conversion;
    printf_format[at] = '\0';

    const int32_t id = identifier(arguments);
    char text[2 * kLargestField + 400];
    size_t length;
    if (conversion == 'e' || conversion == 'f' || conversion == 'g')
        length = format_into(text, sizeof text, printf_format, __user_float(arguments, "Invalid number passed to %wf format"));
    else
        length = format_into(text, sizeof text, printf_format, __user_integer(arguments));
    if (length > kNumberRoom)
        length = kNumberRoom;
    output(text, length, id);
}

// %ws: the string right-justified in n characters, every "&" doubled so that
// none marks an accelerator; cut at 738 characters, never inside a pair.
void string_output(char **arguments, const format_code &code)
{
    const int32_t id = identifier(arguments);
    const char *string = __user_string(arguments);
    if (!string)
        string = "";
    const size_t length = strlen(string);
    const size_t width = code.n < 0 ? length : static_cast<size_t>(code.n);
    char text[kStringRoom + 1];
    size_t at = 0;
    for (size_t pad = width > length ? width - length : 0; pad > 0 && at < kStringRoom; --pad)
        text[at++] = ' ';
    for (const char *p = string; *p && at < kStringRoom; ++p) {
        if (*p == '&') {
            if (at + 2 > kStringRoom)
                break;
            text[at++] = '&';
        }
        text[at++] = *p;
    }
    text[at] = '\0';
    if (!code.modifiers[kGrave]) {
        output(text, at, id);
        return;
    }
    // %`ws: a text control of its own.
    fancy_window &w = window();
    flush_text(0, 0);
    char *copy = static_cast<char *>(malloc(at + 1));
    confirm(copy);
    memcpy(copy, text, at + 1);
    discard_with_window(copy);
    window_control *c = new_window_control(kStaticText);
    c->identifier = id;
    c->text = copy;
    c->width = layout_trunc(double(width) * w.scale * 4);
    c->height = layout_trunc(w.scale * 8);
    c->flags |= control_flag::kGrave;
    locate(c, 0);
    c->text_base = c->y + c->height;
    c->y += w.baseline_offset;
}

// n times (at least once) a line move; moves past the grid's end are not
// made one by one, since nothing more can be placed there.
template <typename F> void repeat(int32_t n, F move, const int32_t &position, int32_t limit)
{
    for (int32_t i = 0; i < (n < 2 ? 1 : n); ++i) {
        move();
        if (position > limit)
            break;
    }
}

void tab_stops(char **arguments, const format_code &code)
{
    fancy_window &w = window();
    if (code.n < 0)
        dialog_fatal("%%TL requires numeric parameter");
    if (code.n == 0) {
        w.tab_stop_count = 0;
        return;
    }
    // The array grows as stops are read, so that a count larger than the
    // arguments stops at the reader's message rather than at an allocation.
    struct owned {
        double *stops = nullptr;
        ~owned() { free(stops); }
    } taken;
    int32_t capacity = 0;
    for (int32_t i = 0; i < code.n; ++i) {
        if (i == capacity) {
            capacity = capacity ? (capacity > code.n / 2 ? code.n : capacity * 2) : (code.n < 16 ? code.n : 16);
            auto *grown = static_cast<double *>(realloc(taken.stops, sizeof(double) * static_cast<size_t>(capacity)));
            confirm(grown);
            taken.stops = grown;
        }
        const double stop = code.modifiers[kGrave]
                                ? __user_float(arguments, "Invalid number passed to %tl format") * 4.0
                                : double(__user_integer(arguments)) * 4;
        if (!(stop > (i ? taken.stops[i - 1] : 0.0)))
            dialog_fatal("Invalid tabulation number");
        taken.stops[i] = stop;
    }
    discard_with_window(taken.stops);
    w.tab_stops = taken.stops;
    w.tab_stop_count = code.n;
    taken.stops = nullptr;
}

void centre_or_justify(const format_code &code, bool centre)
{
    fancy_window &w = window();
    box *b = current_box;
    int32_t &start = b ? (centre ? b->centre_start_x : b->right_start_x) : (centre ? w.centre_start_x : w.right_start_x);
    if (start >= 0)
        dialog_fatal(centre ? "More than one centre format on one line" : "More than one right justify format on one line");
    start = layout.cursor_x;
    if (centre && code.modifiers[kGrave]) {
        if (b)
            b->flags |= box_flag::kPersistentCentring;
        else
            w.flags |= window_flag::kPersistentCentring;
    }
}

// The two numbers of %ap and %rp, in units: characters and lines, or with the
// grave accent doubles.
void position_arguments(char **arguments, const format_code &code, double &x, double &y)
{
    if (code.modifiers[kGrave]) {
        x = __user_float(arguments, "Invalid number passed to %`ap format") * 4;
        y = __user_float(arguments, "Invalid number passed to %`ap format") * 8;
    } else {
        x = double(__user_integer(arguments)) * 4;
        y = double(__user_integer(arguments)) * 8;
    }
}

void position(char **arguments, const format_code &code, bool relative)
{
    bottom_line();
    double dx, dy;
    position_arguments(arguments, code, dx, dy);
    const double bias = code.modifiers[kGrave] ? 0.001 : 0.0;
    const int32_t x = layout_trunc((relative ? layout.cursor_x : 0) + dx + bias);
    const int32_t y = layout_trunc((relative ? layout.cursor_y : 0) + dy + bias);
    if (x < 0)
        dialog_fatal("Attempt to position off window left");
    if (y < 0)
        dialog_fatal("Attempt to position off window top");
    layout.cursor_x = x;
    layout.cursor_y = y;
    window().flags |= window_flag::kAbsolutePlacement;
}

// The size of the next control in units: n characters when n is written
// ("%2xd"), else the int argument, or with the grave accent the double.
int32_t next_size(char **arguments, const format_code &code, const char *message)
{
    if (code.n >= 0)
        return layout_trunc(double(code.n) * 4);
    if (code.modifiers[kGrave])
        return layout_trunc(__user_float(arguments, message) * 4 + 0.001);
    return layout_trunc(double(__user_integer(arguments)) * 4);
}

void move_default(const format_code &code, uint32_t flag)
{
    if (code.modifiers[kGrave])
        window().flags &= ~flag;
    else
        window().flags |= flag;
}

}  // namespace

int do_layout_code(char **, char **arguments, const format_code &code)
{
    fancy_window &w = window();
    switch (code.code) {
    case code_of('W', 'C'): number_output(arguments, code, 'c'); return 1;
    case code_of('W', 'D'): number_output(arguments, code, 'd'); return 1;
    case code_of('W', 'X'): number_output(arguments, code, 'x'); return 1;
    case code_of('W', 'E'): number_output(arguments, code, 'e'); return 1;
    case code_of('W', 'F'): number_output(arguments, code, 'f'); return 1;
    case code_of('W', 'G'): number_output(arguments, code, 'g'); return 1;
    case code_of('W', 'S'): string_output(arguments, code); return 1;
    case code_of('P', 'V'):
        if (w.pivot_x != 10000000)
            dialog_fatal("More than one re-sizing pivot applied");
        if (current_box)
            current_box->flags |= box_flag::kPivotInside;
        w.pivot_x = layout.cursor_x;
        w.pivot_y = layout.cursor_y;
        pivot_pending = 1;
        return 1;
    case code_of('P', 'D'): case code_of('N', 'L'): case code_of('F', 'F'): case code_of('T', 'A'):
    case code_of('T', 'L'): case code_of('C', 'N'): case code_of('R', 'J'): case code_of('D', 'Y'):
    case code_of('A', 'P'): case code_of('R', 'P'): case code_of('X', 'W'): case code_of('X', 'D'):
    case code_of('N', 'R'): case code_of('N', 'D'):
        break;
    default:
        return 0;
    }
    // The rest cannot be used in a window with a dialog resource.
    refuse_with_dialog_resource(code);
    switch (code.code) {
    case code_of('P', 'D'): handle_text("\xA3", nullptr, 1, 0); break;
    case code_of('N', 'L'): repeat(code.n, next_line, layout.cursor_y, layout_grid.height); break;
    case code_of('F', 'F'): bottom_line(); break;
    case code_of('T', 'A'): repeat(code.n, tabulate, layout.cursor_x, layout_grid.width); break;
    case code_of('T', 'L'): tab_stops(arguments, code); break;
    case code_of('C', 'N'): centre_or_justify(code, true); break;
    case code_of('R', 'J'): centre_or_justify(code, false); break;
    case code_of('D', 'Y'): {
        const int32_t x = layout.cursor_x, y = layout.cursor_y;
        next_line();
        layout.cursor_x = x;
        const int32_t moved = layout_trunc(y + __user_float(arguments, "Invalid number passed to %dy format") * 8);
        layout.cursor_y = moved < 0 ? 0 : moved;
        break;
    }
    case code_of('A', 'P'): position(arguments, code, false); break;
    case code_of('R', 'P'): position(arguments, code, true); break;
    case code_of('X', 'W'): w.pending_width = next_size(arguments, code, "Invalid number passed to %`xw format"); break;
    case code_of('X', 'D'): w.pending_depth = next_size(arguments, code, "Invalid number passed to %`xd format"); break;
    case code_of('N', 'R'): move_default(code, window_flag::kNoRightMove); break;
    case code_of('N', 'D'): move_default(code, window_flag::kNoDownMove); break;
    }
    return 1;
}
