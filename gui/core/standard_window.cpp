// The default text window ("Output") of standard input and output, the wait
// for the user to close the text windows at program end, the message box
// printf and the fatal GUI error.
#include "text_windows_internal.h"
#include "formatted_texts.h"
#include "libc/conversion/conversion.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "include/stdlib.h"

#include <cstdarg>
#include <new>

namespace {

// Supplies a text window on first demand, message-box output, the fatal error path and the
// teardown at program end. __winexit, registered through atexit, runs the exit hooks, serves
// messages until text_window_list is empty, and then frees the brush and the recorded GDI objects.
// The fatal error path ends in exit, so a registered __winexit runs after it too.
bool error_being_reported;
bool winexit_registered;

// A node of the list of handles to free at exit; cursor selects DestroyCursor over DeleteObject.
struct gdi_object {
    gdi_object *next;
    HANDLE object;
    bool cursor;
};
gdi_object *gdi_object_list;

// Every text window whose repaint is due is shown as it is now.
void update_due_windows()
{
    // The handles are collected first because __update_window runs a message pass, in which
    // windows may close and the list change; each one is looked up again before use. Windows
    // beyond the first 64 due are left out of this round.
    HWND due[64];
    int count = 0;
    for (window_info *w = text_window_list; w && count < 64; w = w->next)
        if (w->flags_a & text_window::kRepaintDue)
            due[count++] = static_cast<HWND>(w->window);
    for (int i = 0; i < count; ++i)
        if (find_window(due[i]))
            __update_window(due[i]);
}

void destroy_gdi_objects()
{
    while (gdi_object *o = gdi_object_list) {
        gdi_object_list = o->next;
        if (o->cursor)
            DestroyCursor(static_cast<HCURSOR>(o->object));
        else
            DeleteObject(o->object);
        operator delete(o);
    }
}

}  // namespace

extern "C" {

HWND get_default_window()
{
    if (gui_mode_cell == 0) {
        __mprintf("...Lumipane program has not been compiled with .../windows\n");
        abort();
    }
    // The new window is stored in default_window_cell, so later calls return the same one.
    if (!default_window_cell) {
        HWND window = __create_default_window();
        __set_default_window(&window);
    }
    return static_cast<HWND>(default_window_cell);
}

HWND __create_default_window()
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // A tenth of the screen stays free on each side: a width of 1920 gives x 192 and width 1536.
    return __create_window("Output", width / 10, height / 10, width - (2 * width) / 10, height - (2 * height) / 10);
}

HWND __set_default_window(HWND *address)
{
    // The previous window is returned so that a caller can put it back; the standard streams
    // follow the new one.
    auto previous = static_cast<HWND>(default_window_cell);
    default_window_cell = *address;
    set_standard_stream_window(*address);
    return previous;
}

int __mprintf(const char *format, ...)
{
    char text[formatted_texts::kWindowText];
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    return MessageBoxA(nullptr, text, " ", MB_OK);
}

void __lumipane_error(const char *format, ...)
{
    // An error raised while another is being reported ends the program at once instead of
    // reporting again without end.
    if (error_being_reported)
        exit(1);
    error_being_reported = true;
    char text[formatted_texts::kErrorText];
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    if (passive_error_hook) {
        // The flag is down while the hooks run, so lumipane_error_in_progress gives them 0, and is
        // raised again for the report.
        error_being_reported = false;
        if (razad_cleanup_hook)
            razad_cleanup_hook();
        passive_error_hook(text);
        error_being_reported = true;
    }
    // Should the report return, the program still ends as a failure.
    void (*volatile report)(const char *, int) = __F2_FAIL;
    report(text, length);
    exit(1);
}

int lumipane_error_in_progress() { return error_being_reported; }

void __enable_winexit()
{
    // A second registration would make exit run __winexit twice.
    if (winexit_registered)
        return;
    winexit_registered = true;
    atexit(__winexit);
}

void __winexit()
{
    void (*const hooks[])() = {graphics_exit_hook, gui_exit_hook, graphics_final_exit_hook};
    for (auto hook : hooks)
        if (hook)
            hook();
    while (text_window_list) {
        update_due_windows();
        __yield_program_control(1);
        // Tested again because the pass may have closed the last window, after which there is
        // nothing to wait for.
        if (text_window_list)
            wait_between_passes();
    }
    if (class_colours.brush) {
        DeleteObject(class_colours.brush);
        class_colours.brush = nullptr;
    }
    destroy_gdi_objects();
    if (main_text_window)
        SendMessageA(main_text_window, WM_QUIT, 0, 0);
}

void record_gdi_object(HANDLE object, int is_cursor)
{
    auto *o = static_cast<gdi_object *>(operator new(sizeof(gdi_object), std::nothrow));
    if (!o)
        runtime_error<199>();
    *o = {gdi_object_list, object, is_cursor != 0};
    // Added at the head, so the objects are destroyed newest first.
    gdi_object_list = o;
}

}
