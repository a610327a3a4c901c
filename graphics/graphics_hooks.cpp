// The graphics hook table: eleven cells through which the GUI and programs
// reach the graphics library. The first four, the addresses of the current
// surface cell, the colour mode, the printer identifier counter and the
// high-colour flag, are exported under their own names.
#include "graphics.h"
#include "surfaces.h"
#include "printers.h"

// The table in writable data, its first four cells labelled for the export list.
asm(R"(
    .data
    .balign 4
    .globl _graphics_hook_table
    .globl ___pcgb
    .globl ___pcoloursMode
    .globl ___pprinter_ident
    .globl ___phigh_colour_mode
_graphics_hook_table:
___pcgb:
    .long 0
___pcoloursMode:
    .long 0
___pprinter_ident:
    .long 0
___phigh_colour_mode:
    .long 0
    .fill 7, 4, 0
    .text
)");

namespace {
template <typename T>
uintptr_t cell(T *address)
{
    return reinterpret_cast<uintptr_t>(address);
}
}  // namespace

extern "C" {

// Operations still to come (the clipboard copy) stay null.
void graphics_hooks_initialiser()
{
    graphics_hook_table[0] = cell(&current_surface);
    graphics_hook_table[1] = cell(&colour_model::cells.colours_mode);
    graphics_hook_table[2] = cell(&printer_ident);
    graphics_hook_table[3] = cell(&colour_model::cells.high_colour_mode);
    graphics_hook_table[4] = 0;
    graphics_hook_table[5] = cell(&__open_metafile);
    graphics_hook_table[6] = cell(&resize_graphics);
    graphics_hook_table[7] = cell(&__delete_graphics_block);
    graphics_hook_table[8] = cell(&__init_font);
    graphics_hook_table[9] = cell(&__close_printer);
    graphics_hook_table[10] = cell(&__init_palette);
}

}
