// Hook cells through which the message loop and the GUI error path reach
// other parts of the library, and the window keyboard ring.
#include "gui_core.h"
#include "fortran_io/fortran_io.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

namespace {
constexpr int kKeyboardRingSize = 256;
int32_t keyboard_ring[kKeyboardRingSize];
}  // namespace

extern "C" {

void *default_window_cell;

void (*razad_cleanup_hook)();
void (*graphics_update_hook)();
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

void *current_default_window() { return default_window_cell; }

void pump_once() { __yield_program_control(1); }

}  // namespace

// The text windows behind the C library's streams and the Fortran units,
// and SLEEP#'s pump for the library locks' waiters.
void start_gui_core()
{
    default_window_cell = nullptr;
    register_text_window_routines({current_default_window, __create_default_window, __set_default_window,
                                   __create_window, __win_coua, __win_getchar, __win_getline,
                                   __output_to_special_stream, __close_special_stream, pump_once});
    register_unit_window_routines({__win_coua, __win_coua_f});
    register_sleep_routine(sleep_seconds);
}
