// The text-window routines the GUI core registers at its start.
#include "text_windows.h"

namespace {

// Forwards text-window calls to a table of function pointers that is filled in at run time, so the
// library does not depend directly on the GUI code. The table has static storage and starts with
// all pointers null, and each forwarder tests its own pointer before calling, which makes calls
// before registration harmless.
text_window_routines windows;

}  // namespace

// Copies the whole table, so the caller's object need not outlive the call, and a second
// registration replaces every entry.
void register_text_window_routines(const text_window_routines &routines) { windows = routines; }

namespace text_windows {

void *default_window() { return windows.default_window ? windows.default_window() : nullptr; }

void *create_default_window() { return windows.create_default_window ? windows.create_default_window() : nullptr; }

void *set_default_window(void **cell) { return windows.set_default_window ? windows.set_default_window(cell) : nullptr; }

void *create_window(const char *title, int x, int y, int width, int height)
{
    return windows.create_window ? windows.create_window(title, x, y, width, height) : nullptr;
}

void write(void *window, const char *text, int count)
{
    if (windows.write)
        windows.write(window, text, count);
}

int get_char(void *window) { return windows.get_char ? windows.get_char(window) : 0; }

void get_line(void *window, char *buffer, int capacity)
{
    // Without a routine the caller still gets a terminated, empty line, which needs room for at
    // least one byte.
    if (windows.get_line)
        windows.get_line(window, buffer, capacity);
    else
        buffer[0] = 0;
}

int output_to_special_stream(FILE *stream, const char *text, int count)
{
    return windows.output_to_special_stream ? windows.output_to_special_stream(stream, text, count) : 0;
}

void close_special_stream(FILE *stream)
{
    if (windows.close_special_stream)
        windows.close_special_stream(stream);
}

void pump_messages()
{
    if (windows.pump_messages)
        windows.pump_messages();
}

void destroy_window(void *window)
{
    if (windows.destroy_window)
        windows.destroy_window(window);
}

}  // namespace text_windows
