// The help and file codes: bubble help (%th, %bh), the help line (%he) and
// the file dialogs' specification and filters (%fs, %ft).
#include "window_codes.h"
#include "format_codes.h"
#include "format_options.h"
#include "format_support.h"
#include "gui_startup.h"
#include "help_rules.h"
#include "layout.h"
#include "razad_arguments.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace {

constexpr control_type kHelpLine = 24;
constexpr int32_t kBubbleDelay = 1500;  // milliseconds

// The one bubble window of the program, made on first need unless the
// window asked for Windows' own tooltips.
void make_bubble_window(const fancy_window *w)
{
    if (bubble_help_window || w->tooltip_style)
        return;
    HWND bubble = CreateWindowExA(WS_EX_TOOLWINDOW, "BrennoxBubbleHelp", "", WS_POPUP, 0, 0, 150, 50, nullptr,
                                  nullptr, startup.instance, nullptr);
    if (bubble)
        bubble_help_window = bubble;
}

// %th (tips) and %bh (balloons).
void bubble_help(char **format, char **arguments, const format_code &code, bool tips)
{
    fancy_window *w = current_window;
    const bool grave = code.modifiers[kGrave] != 0;
    if (tips) {
        if (w->flags & window_flag::kTooltips)
            dialog_fatal("More than one %%th specified");
        w->flags |= window_flag::kTooltips;
        if (grave) {
            w->frame_flags &= ~(window_flag::kMinimiseBox | window_flag::kMaximiseBox);
            w->flags |= window_flag::kContextHelp;
            w->extended_style |= WS_EX_CONTEXTHELP;
        }
        tooltip_options(format, w);
    }
    w->bubble_switch = user_int_pointer(arguments);
    if ((tips || grave) && w->bubble_delay)
        *w->bubble_delay = kBubbleDelay;
    if (w->option_flags & window_option::kTipDelay)
        w->bubble_delay = user_int_pointer(arguments);
    make_bubble_window(w);
}

// %he: the help line, sized from the help texts given so far.
void help_line(char **format, const format_code &code)
{
    fancy_window *w = current_window;
    if (w->help_line)
        dialog_fatal("More than one help control specified");
    window_control *line = new_window_control(kHelpLine);
    w->help_line = line;
    const help_line_size size = help_line_units(code.n, code.m, w->help_width, w->help_height, w->scale);
    line->width = size.width;
    line->height = size.height;
    locate(line, 0);
    help_line_options(format, line);
}

// The filter list emptied.
void drop_filters(fancy_window *w)
{
    free(w->file_filters);
    w->file_filters = nullptr;
    w->file_filters_length = 0;
}

// %fs: the directory and the one filter of a specification.
void file_specification_code(char **format, char **arguments)
{
    const char *text = get_standard_string(format, arguments, "file specification");
    if (!text)
        text = "";
    if (strlen(text) > kFileSpecificationLimit)
        dialog_fatal("File specification (%%FS) is longer than 260 characters");
    char here[MAX_PATH + 1];
    const DWORD got = GetCurrentDirectoryA(sizeof here, here);
    if (got == 0 || got >= sizeof here)
        here[0] = '\0';
    file_specification parts;
    split_file_specification(text, here, parts);

    fancy_window *w = current_window;
    free(w->file_directory);
    w->file_directory = static_cast<char *>(malloc(strlen(parts.directory) + 1));
    confirm(w->file_directory);
    strcpy(w->file_directory, parts.directory);
    drop_filters(w);
    add_filter_info(parts.description, parts.pattern);
}

// %ft: one more filter (with the grave accent, the first of a new list).
void file_filter_code(char **format, char **arguments, const format_code &code)
{
    if (code.modifiers[kGrave])
        drop_filters(current_window);
    const char *name = get_standard_string(format, arguments, "file filter name");
    const char *filter = get_standard_string(format, arguments, "file filter");
    add_filter_info(name ? name : "", filter ? filter : "");
}

}  // namespace

int do_help_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('t', 'h'):
        bubble_help(format, arguments, code, true);
        return 1;
    case code_of('b', 'h'):
        bubble_help(format, arguments, code, false);
        return 1;
    case code_of('h', 'e'):
        help_line(format, code);
        return 1;
    case code_of('f', 's'):
        file_specification_code(format, arguments);
        return 1;
    case code_of('f', 't'):
        file_filter_code(format, arguments, code);
        return 1;
    default:
        return 0;
    }
}
