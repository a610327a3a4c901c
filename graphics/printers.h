// What the printer files share: the kept printer choice, the opening of a
// printer surface and the routines the DOS-era entries lead to.
#pragma once

#include "surfaces.h"

#include <cstddef>
#include <cstdint>

// The kept choice: the names of the last confirmed dialog (or of the default
// printer last asked for), each a whole copy from the heap (null before the
// first), its DEVMODE and DEVNAMES, the orientation setting.
struct printer_choice {
    char *driver;
    char *device;
    char *output;
    HGLOBAL devmode;
    HGLOBAL devnames;
    int32_t landscape;
};
extern printer_choice kept_printer;

// A text of a known length copied into a fixed buffer of room bytes: at most
// room - 1 bytes and a NUL.
void copy_bounded(char *buffer, size_t room, const char *text, size_t length);

// The print-abort flag and the context of the printer opened last.
extern int32_t print_abort_flag;
extern HDC current_printer_context;

extern "C" {

// (__call_printdlg, __open_printer_dc and open_printer_gb: graphics.h.)
void *__get_printer_dc(int owner_mode);
void __set_printer_orientation(int landscape);

int __open_printer1(int id);
int __close_printer(int id);
void __win_new_page();

// Of the other graphics files.
int __create_graphics_region(int id, int width, int height);
int __delete_graphics_region(int id);
int __use_rgb_colours(int id, int flag);
void __set_colours(int first, int count, unsigned char *rgb);
int __dib_paint(int x, int y, HGLOBAL dib, int rop, int colour_handling);

}
