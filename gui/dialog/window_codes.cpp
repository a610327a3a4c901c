// The window group's codes but %sz: the window's caption, frame and style,
// its control variable, position, class and icon, notify icon, wallpaper,
// dialog resource, owner, the window it disables, initial focus, grid,
// margins, screen-saver behaviour and cursors. They write the current
// fancy_window; the razad entry and the window procedure act on it.
#include "window_codes.h"
#include "window_appearance.h"

#include "callbacks.h"
#include "command_ids.h"
#include "dialog.h"
#include "format_codes.h"
#include "format_options.h"
#include "format_support.h"
#include "fortran_bindings.h"
#include "gui_startup.h"
#include "layout.h"
#include "message_filters.h"
#include "picture_seams.h"
#include "razad_arguments.h"
#include "razad_winproc.h"
#include "standard_actions.h"
#include "window_records.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

// Handles one window code per call: do_window_code picks the case by the code's two letters, and
// the case or its helper takes that code's arguments from the shared argument list, so the order
// of reads in the code is the order the caller must pass them in. Results are left in
// current_window, or in globals such as callback_owner_window and pending_cursor_association for
// codes that reach beyond it. Several codes depend on order: %mi stops once the window has a class
// of its own, %sy must precede the first control, and %lc needs a control before it. Misuse ends
// in dialog_fatal, and the lines after such a check rely on it not returning.
void (*UseDlgResource)(int32_t font_only);
int32_t icon_class_counter;

namespace {

constexpr char kClassPrefix[] = "BrennoxDialog_";
// Counted without the NUL, hence the extra byte in icon_class's buffer.
constexpr size_t kClassNameLimit = 255;
constexpr argument_word kCrossCursor = 0x7F03;  // IDC_CROSS

// The index of a cursor association given without n: always the first cursor.
int32_t first_cursor_cell = 1;

bool fortran_window() { return (current_window->flags & window_flag::kFortranWindow) != 0; }

// A string read by get_standard_string, bound to its CHARACTER variable in a
// Fortran window.
char *bound_string(char **format, char **arguments, const char *what)
{
    char *text = get_standard_string(format, arguments, what);
    // Bound straight after its own read: notify_icon reads two strings in a row, and
    // last_fortran_string is shared.
    if (fortran_window())
        save_fortran_string_binding(text);
    return text;
}

void *load_picture(const char *name, resource_type type)
{
    // A missing hook and a null name both give null, which read_icon and read_cursor report as a
    // missing resource.
    return picture_hooks.load_resource && name ? picture_hooks.load_resource(name, type, 0) : nullptr;
}

// An icon by name, or with the grave accent a handle.
void *read_icon(char **format, char **arguments, bool grave, char **name)
{
    *name = nullptr;
    // The name stays null here, which is why icon_class has to make its class name from the handle
    // instead.
    if (grave)
        return reinterpret_cast<void *>(user_thing(arguments));
    *name = bound_string(format, arguments, "icon");
    void *icon = load_picture(*name, kResourceIcon);
    if (!icon)
        dialog_fatal("%s is not available as an icon resource", *name);
    return icon;
}

// The window's current class as a starting point; the library's dialog
// class when the current one cannot be found.
WNDCLASSA current_class()
{
    WNDCLASSA c{};
    // After %mi this finds the class just registered, so a following %nc keeps its icon under the
    // new name.
    if (!GetClassInfoA(startup.instance, current_window->class_name, &c))
        GetClassInfoA(startup.instance, "BrennoxDialog", &c);
    c.hInstance = startup.instance;
    return c;
}

void register_own_class(WNDCLASSA &c, const char *name)
{
    fancy_window *w = current_window;
    // The copy goes with the window because class_name must outlive the caller's text: icon_class
    // passes a local buffer.
    char *copy = copy_with_window(name, strlen(name));
    w->own_class = register_class(&c, copy);
    w->class_name = copy;
}

void caption(char **format, char **arguments, bool grave)
{
    fancy_window *w = current_window;
    // An empty caption does not count as given, so a later %ca may still replace it.
    if (w->caption && w->caption[0])
        dialog_fatal("More than one caption format (%%CA) specified");
    w->caption = get_standard_string(format, arguments, "caption");
    size_t length = strlen(w->caption);
    // A CHARACTER variable counts with the length recorded for it, not with the length of its
    // present text.
    if (fortran_window() && last_fortran_string.variable) {
        length = static_cast<size_t>(last_fortran_string.length);
        save_fortran_string_binding(w->caption);
    }
    if (!grave) {
        // Four layout units a character, with eight characters to spare: a caption of 12 gives (12
        // + 8) * 4 = 80. The extent is only ever raised here, and the grave form leaves it alone.
        const int32_t width = static_cast<int32_t>(length + 8) * 4;
        if (layout.extent_x < width)
            layout.extent_x = width;
    }
}

// A second control variable other than the window's own cell stops.
void check_one_control_variable(const char *message)
{
    fancy_window *w = current_window;
    // The window's own cell is the default and counts as no variable. The message goes through
    // "%s" because its texts hold a single % that must not be read as a format.
    if (w->control_variable && w->control_variable != &w->own_control_cell)
        dialog_fatal("%s", message);
}

void leave_window(char **format, char **arguments, bool grave)
{
    fancy_window *w = current_window;
    check_one_control_variable("%lw would require a second control variable");
    // The options are read from the format before the variable is taken from the arguments.
    leave_window_options(format, w, grave);
    w->control_variable = user_int_pointer(arguments);
    // %cv also sets its variable to -1 but leaves this flag unset; that is the difference between
    // the two without options.
    w->flags |= window_flag::kHasControlVariable;
    *w->control_variable = -1;
    if (grave) {
        w->flags = (w->flags | window_flag::kChildWindow | window_flag::kFixedPlace) & ~window_flag::kDialogFrame;
        // A parent already set is kept. Otherwise callback_owner_window is used, so a %pa meant to
        // choose the parent must come before this code.
        if (!w->parent)
            w->parent = callback_owner_window;
    }
}

void icon_class(char **format, char **arguments, bool grave)
{
    fancy_window *w = current_window;
    // A second %mi stops here too, since the first one has set own_class.
    if (w->own_class)
        dialog_fatal("invalid format code order %%nc cannot preceed %%mi");
    WNDCLASSA c = current_class();
    char *name = nullptr;
    void *icon = read_icon(format, arguments, grave, &name);
    char part[16];
    const char *icon_part = name;
    if (grave) {
        static const char kHex[] = "0123456789abcdef";
        const uintptr_t value = reinterpret_cast<uintptr_t>(icon);
        part[0] = '-';
        // The low 32 bits of the handle, highest digit first: 0x000A03F5 becomes "-000a03f5".
        for (int i = 0; i < 8; ++i)
            part[1 + i] = kHex[value >> (28 - 4 * i) & 0xF];
        part[9] = '\0';
        icon_part = part;
    }
    c.hIcon = static_cast<HICON>(icon);
    w->icon = icon;
    w->icon_name = name;
    char class_name[kClassNameLimit + 1];
    // The old value goes into the name, so the first window of this kind ends in 0.
    icon_class_name(class_name, sizeof class_name, icon_part, icon_class_counter++);
    register_own_class(c, class_name);
}

void notify_icon(char **format, char **arguments, bool grave)
{
    static void *shell_notify_icon_cell;
    // Only tests that the function exists, before any argument is consumed.
    if (!get_proc_address("Shell_NotifyIconA", "shell32", &shell_notify_icon_cell))
        dialog_fatal("%%TI cannot be used with this operating system");
    fancy_window *w = current_window;
    char *name = nullptr;
    w->notify_icon = read_icon(format, arguments, grave, &name);
    w->frame_flags |= window_flag::kStartHidden;
    w->notify_icon_tip = bound_string(format, arguments, "taskbar help text");
    w->notify_icon_callback = get_callback_function(arguments, "should be a taskbar call-back function");
}

void wallpaper(char **format, char **arguments, bool grave)
{
    fancy_window *w = current_window;
    w->wallpaper = get_standard_string(format, arguments, "wallpaper");
    int32_t width = 0, height = 0;
    // Without the hook both sizes stay 0, and the grave form then sets a minimum of 0.
    if (picture_hooks.size_bitmap)
        picture_hooks.size_bitmap(nullptr, w->wallpaper, &width, &height);
    if (grave) {
        w->min_client_width = width;
        w->min_client_height = height;
    }
}

void dialog_resource(char **arguments)
{
    fancy_window *w = current_window;
    if (w->dialog_resource > 0)
        dialog_fatal("%%DI may only be used once for each window");
    check_dialog_resource_allowed();
    // Stored before UseDlgResource runs, as that call is given no id.
    w->dialog_resource = __user_integer(arguments);
    w->background = system_colours.face;
    w->flags |= window_flag::kBackgroundGiven;
    if (UseDlgResource)
        UseDlgResource(1);
}

void borders(char **arguments, bool grave)
{
    int32_t *margins = current_window->margins;
    // Margins 0 and 2 count in fours, 1 and 3 in eights: 1.5 gives 6 or 12. With the grave accent
    // the integers are taken as they stand. A negative value is consumed but leaves its margin
    // unchanged.
    static const double kUnits[4] = {4, 8, 4, 8};
    for (int i = 0; i < 4; ++i) {
        if (grave) {
            const int32_t value = __user_integer(arguments);
            if (value >= 0)
                margins[i] = value;
        } else {
            const double value = __user_float(arguments, "Invalid number passed to %bd format");
            if (value >= 0.0)
                margins[i] = layout_trunc(value * kUnits[i]);
        }
    }
}

void *read_cursor(char **format, char **arguments, bool grave)
{
    void *cursor = nullptr;
    if (grave) {
        const argument_word value = user_thing(arguments);
        // The cross is replaced by the library's own cursor. Other values are tried as a system
        // cursor number by their low 16 bits, and only when that fails is the whole value taken as
        // a handle.
        if (value == kCrossCursor)
            cursor = startup.cross_hair;
        else if (!(cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(value & 0xFFFF))))
            cursor = reinterpret_cast<void *>(value);
    } else {
        cursor = load_picture(get_standard_string(format, arguments, "cursor"), kResourceCursor);
    }
    if (!cursor)
        dialog_fatal("Invalid cursor resource");
    return cursor;
}

void cursors(char **format, char **arguments, const format_code &code, bool of_window)
{
    // Without n there is one cursor and no index argument. With n, as in %3cu, three cursors come
    // first and then the index variable.
    const int32_t count = code.n >= 1 ? code.n : 1;
    cursor_association *a = create_cursor_association(of_window ? current_window : nullptr, nullptr, count);
    if (!of_window)
        pending_cursor_association = a;
    // Filled from 1, so the index variable counts from 1 and first_cursor_cell holds 1. That cell
    // is shared by all associations made without n and must keep its value.
    for (int32_t i = 1; i <= count; ++i)
        a->cursors[i] = read_cursor(format, arguments, code.modifiers[kGrave] != 0);
    a->index = code.n >= 1 ? user_int_pointer(arguments) : &first_cursor_cell;
}

}  // namespace

void icon_class_name(char *buffer, size_t size, const char *icon_part, int32_t counter)
{
    char digits[12];
    size_t count = 0;
    // The digits come out lowest first and are written back in reverse below. The count test makes
    // a counter of 0 give "0", and the unsigned cast keeps the digits within the buffer.
    for (uint32_t v = static_cast<uint32_t>(counter); v || count == 0; v /= 10)
        digits[count++] = static_cast<char>('0' + v % 10);
    const size_t limit = size - 1 < kClassNameLimit ? size - 1 : kClassNameLimit;
    const size_t prefix = sizeof kClassPrefix - 1;
    size_t part = strlen(icon_part);
    // Only the icon part is cut, never the counter, since the counter keeps names distinct. With
    // the 14-character prefix and counter 12, at most 255 - 14 - 2 = 239 characters of it remain.
    if (prefix + part + count > limit)
        part = limit > prefix + count ? limit - prefix - count : 0;
    size_t at = 0;
    memcpy(buffer, kClassPrefix, prefix);
    at += prefix;
    memcpy(buffer + at, icon_part, part);
    at += part;
    while (count > 0)
        buffer[at++] = digits[--count];
    buffer[at] = '\0';
}

// Returns 1 when the code was handled here and 0 when it is not one of this group, in which case
// nothing has been read.
int do_window_code(char **format, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    const bool grave = code.modifiers[kGrave] != 0;
    switch (code.code) {
    case code_of('c', 'a'):
        caption(format, arguments, grave);
        return 1;
    case code_of('w', 'w'):
        w->flags &= ~window_flag::kDialogFrame;
        window_options(format, w);
        return 1;
    case code_of('s', 'y'):
        if (w->first_control)
            dialog_fatal("%%SY must come before any controls are created");
        style_options(format, w);
        return 1;
    case code_of('c', 'o'):
        control_options(format, w);
        return 1;
    case code_of('l', 'w'):
        leave_window(format, arguments, grave);
        return 1;
    case code_of('c', 'v'):
        check_one_control_variable("%cv would require a second control variable");
        w->control_variable = user_int_pointer(arguments);
        *w->control_variable = -1;
        return 1;
    case code_of('h', 'w'):
        if (w->handle_variable)
            dialog_fatal("Only one %%HW format is permitted per window");
        w->handle_variable = user_int_pointer(arguments);
        return 1;
    case code_of('l', 'c'): {
        // Text controls are passed over, so the handle is that of the nearest earlier control that
        // is not text.
        window_control *c = last_non_text_control();
        if (!c)
            dialog_fatal("Cant obtain window of a non-existent control");
        c->handle_variable = user_int_pointer(arguments);
        return 1;
    }
    case code_of('s', 'p'):
        w->flags |= window_flag::kExplicitPosition;
        // Added to the position already there, so repeated codes accumulate: 10, 20 and then 5, 5
        // move it by 15, 25.
        w->x += __user_integer(arguments);
        w->y += __user_integer(arguments);
        if (grave) {
            w->x += callback_information.action_x;
            w->y += callback_information.action_y;
        }
        return 1;
    case code_of('d', 'g'): {
        w->flags |= window_flag::kFollowsMouse | window_flag::kExplicitPosition;
        const int32_t dx = __user_integer(arguments), dy = __user_integer(arguments);
        GetCursorPos(&follow_mouse_position);
        // Replaces the position instead of adding to it: with the mouse at 300, 200 and arguments
        // 10, -5 the window goes to 310, 195.
        w->x = follow_mouse_position.x + dx;
        w->y = follow_mouse_position.y + dy;
        return 1;
    }
    case code_of('m', 'i'):
        icon_class(format, arguments, grave);
        return 1;
    case code_of('n', 'c'): {
        WNDCLASSA c = current_class();
        register_own_class(c, get_standard_string(format, arguments, "window class name"));
        return 1;
    }
    case code_of('t', 'i'):
        notify_icon(format, arguments, grave);
        return 1;
    case code_of('w', 'p'):
        wallpaper(format, arguments, grave);
        return 1;
    case code_of('d', 'i'):
        dialog_resource(arguments);
        return 1;
    case code_of('p', 'a'):
        // Changes the global owner, not a field of the current window.
        callback_owner_window = fancy_window_from_handle(reinterpret_cast<void *>(user_thing(arguments)));
        return 1;
    case code_of('d', 'e'):
        w->window_to_disable = reinterpret_cast<void *>(user_thing(arguments));
        return 1;
    case code_of('i', 'f'):
        // Set either as still waiting for a control or as already settled; both count as given.
        if ((w->flags & window_flag::kInitialFocusPending) || w->initial_focus)
            dialog_fatal("Initial focus (%%IF) already set");
        w->flags |= window_flag::kInitialFocusPending;
        return 1;
    case code_of('g', 'd'):
        w->flags |= window_flag::kGridDisplay;
        design_grid_on = 1;
        return 1;
    case code_of('b', 'd'):
        borders(arguments, grave);
        return 1;
    case code_of('n', 's'):
        w->frame_flags |= window_flag::kNoScreenSaver;
        return 1;
    case code_of('s', 'v'):
        w->frame_flags |= window_flag::kScreenSaver;
        return 1;
    case code_of('c', 'u'):
    case code_of('d', 'c'):
        cursors(format, arguments, code, code.code == code_of('d', 'c'));
        return 1;
    default:
        return 0;
    }
}

// Gives __razad the fixed signature that the message_window hook calls.
int message_window_razad(const char *format, const char *text) { return __razad(format, text); }

void start_window_codes()
{
    // A hook filled earlier is kept, so calling this again changes nothing.
    if (!standard_action_hooks.message_window)
        standard_action_hooks.message_window = message_window_razad;
}
