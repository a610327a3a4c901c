// The graphics hook table: exported cells and operation pointers through which
// the GUI reaches the graphics library.
#include "graphics.h"

namespace {
void *current_surface;
int32_t colours_mode;
int32_t printer_ident;
int32_t high_colour_mode;
}  // namespace

extern "C" {

uintptr_t graphics_hook_table[11];

// Operations 5 to 11 are stored here as the graphics library gains them;
// callers test them for null.
void graphics_hooks_initialiser()
{
    graphics_hook_table[0] = reinterpret_cast<uintptr_t>(&current_surface);
    graphics_hook_table[1] = reinterpret_cast<uintptr_t>(&colours_mode);
    graphics_hook_table[2] = reinterpret_cast<uintptr_t>(&printer_ident);
    graphics_hook_table[3] = reinterpret_cast<uintptr_t>(&high_colour_mode);
}

}
