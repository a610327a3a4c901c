// The recorder of user input: its file, the lines of key and mouse messages
// that pass the pre-filter, and the names of windows and controls both ways.
#include "message_filters.h"
#include "dialog.h"
#include "recorder_lines.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"
#include "include/stdio.h"

#include <cstdarg>

FILE *recorder_file;

namespace {

char name_buffer[kRecorderNameSize];

bool has_window(const fancy_window *w) { return w->window && w->window != reinterpret_cast<void *>(-1); }

// The name of a built razad window or of one of its controls; false when h
// is neither.
bool name_of(HWND h)
{
    for (fancy_window *w = window_list; w; w = w->next) {
        if (!(w->state_flags & window_flag::kBuilt))
            continue;
        if (w->window == h) {
            window_recorder_name(name_buffer, w->number);
            return true;
        }
        for (window_control *c = w->first_control; c; c = c->next)
            if (c->control_window == h) {
                control_recorder_name(name_buffer, c->name, w->number);
                return true;
            }
    }
    return false;
}

}  // namespace

fancy_window *window_numbered(int32_t number)
{
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->number == number && has_window(w))
            return w;
    return nullptr;
}

const char *recorder_name_of(HWND window, bool unknown_allowed)
{
    for (HWND h = window; h; h = GetParent(h))
        if (name_of(h))
            return name_buffer;
    if (!unknown_allowed)
        __lumipane_error("Control corresponding to given handle not found");
    strcpy(name_buffer, kUnknownTarget);
    return name_buffer;
}

// Key messages for windows outside the razad windows (a text window, a
// message box) are named "UNKNOWN" as mouse messages are.
void record_message(const MSG *message)
{
    if (!recorder_file)
        return;
    char line[2 * kRecorderNameSize + 64];
    const uint32_t wparam = static_cast<uint32_t>(message->wParam), lparam = static_cast<uint32_t>(message->lParam);
    if (const char *event = recorded_key_event(message->message))
        format_key_line(line, sizeof line, event, recorder_name_of(message->hwnd, true), wparam);
    else if (const char *mouse = recorded_mouse_event(message->message))
        format_mouse_line(line, sizeof line, mouse, recorder_name_of(message->hwnd, true), wparam, lparam);
    else
        return;
    fprintf(recorder_file, "%s", line);
}

void record_line(const char *format, ...)
{
    if (!recorder_file)
        return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(recorder_file, format, arguments);
    va_end(arguments);
}

extern "C" {

const char *__control_name_from_handle(HWND window) { return recorder_name_of(window, false); }

HWND __handle_from_control_name(const char *name)
{
    const recorder_reference r = read_recorder_name(name);
    if (r.kind == recorder_reference::main_window) {
        fancy_window *w = window_numbered(r.number);
        if (!w)
            __lumipane_error("Reference to non-existent main window");
        return static_cast<HWND>(w->window);
    }
    if (r.kind == recorder_reference::invalid)
        __lumipane_error("Invalid control name - %s", name);
    fancy_window *w = r.current_window ? current_window : window_numbered(r.number);
    if (w)
        for (window_control *c = w->first_control; c; c = c->next)
            if (strncmp(c->name, r.tag, 5) == 0 && c->name[5] == 0 && c->control_window)
                return static_cast<HWND>(c->control_window);
    __lumipane_error("Control name '%s' not found", name);
}

// CONTROL_NAME_FROM_HANDLE#: the result area and its length, then the handle.
void control_name_from_handle_f_nt(char *result, int length, HWND window)
{
    copy_to_fstring(result, __control_name_from_handle(window), length);
}

void __start_lumipane_recorder(const char *file_name)
{
    __initialise_lumipane_plus();
    __stop_lumipane_recorder();
    recorder_file = fopen(file_name, "w");
    if (!recorder_file)
        __lumipane_error("Unable to open recorder file %s", file_name);
}

void __stop_lumipane_recorder()
{
    if (FILE *file = recorder_file) {
        recorder_file = nullptr;
        fclose(file);
    }
}

}
