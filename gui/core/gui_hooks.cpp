// Hook cells through which the message loop and the GUI error path reach
// other parts of the library, and the window keyboard ring.
#include "gui_core.h"
#include "fortran_io/fortran_io.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

namespace {
int32_t keyboard_ring[kKeyboardRingSlots];
}  // namespace

extern "C" {

void *default_window_cell;

int (*pre_filter_hook)(MSG *message);
void (*post_filter_hook)(MSG *message);
void (*idle_hook)();
void (*playback_hook)();
void (*razad_cleanup_hook)();
void (*graphics_update_hook)();
void (*passive_error_hook)(const char *text);
void (*graphics_exit_hook)();
void (*gui_exit_hook)();
void (*graphics_final_exit_hook)();
int32_t *keyboard_ring_head;
int32_t *keyboard_ring_tail;

// The razad clean-up and the graphics update join their hooks when the
// dialog builder and the graphics library are built.
void gui_hook_initialiser()
{
    keyboard_ring_head = keyboard_ring;
    keyboard_ring_tail = keyboard_ring;
}

}

namespace {

HWND handle(void *window) { return static_cast<HWND>(window); }

void *current_default_window() { return default_window_cell; }
void *create_default_window() { return __create_default_window(); }
void *set_default_window(void **cell) { return __set_default_window(reinterpret_cast<HWND *>(cell)); }

void *create_window(const char *title, int x, int y, int width, int height)
{
    return __create_window(title, x, y, width, height);
}

void write(void *window, const char *text, int count) { __win_coua(handle(window), text, count); }
// A unit without a window has nothing to clear (its records go nowhere).
void clear(void *window)
{
    if (window)
        __clear_window(handle(window));
}
int get_char(void *window) { return __win_getchar(handle(window)); }
void get_line(void *window, char *buffer, int capacity) { read_window_line(handle(window), buffer, capacity); }

void pump_once() { __yield_program_control(1); }

void destroy(void *window) { __destroy_window(handle(window)); }

}  // namespace

// The text windows behind the C library's streams and the Fortran units,
// and SLEEP#'s pump for the library locks' waiters.
void start_gui_core()
{
    default_window_cell = nullptr;
    register_text_window_routines({current_default_window, create_default_window, set_default_window, create_window,
                                   write, get_char, get_line, __output_to_special_stream, __close_special_stream,
                                   pump_once, destroy});
    register_unit_window_routines({write, __win_coua_f, clear});
    register_sleep_routine(sleep_seconds);
    register_unit_printer_routines({__fortran_print_string, __pr_close, __fortran_print_html_string, __html_pr_close});
}
