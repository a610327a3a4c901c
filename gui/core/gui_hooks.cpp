// Hook cells through which the message loop and the GUI error path reach
// other parts of the library, and the window keyboard ring.
#include "gui_core.h"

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
