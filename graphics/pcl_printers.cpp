// The DOS-era routines of PCL printers, graphics printers ("gprint") and
// plotters, emulated on Windows printers (arguments by reference, INTEGER*2
// unless noted, CHARACTER lengths last), and their C wrappers.
#include "include/stdlib.h"
#include "printers.h"
#include "graphics.h"

#include <cstring>

using namespace colour_model;

namespace {

// Turns the nonzero-on-success result of an open into the callers' error value, 0 for success and
// 1 for failure. The counter moves after the attempt, whether it succeeded or not, so the next
// open uses a new number.
short opened_with_counter(int opened)
{
    ++printer_ident;
    return opened ? 0 : 1;
}

// A printer to a file named by a CHARACTER argument of its whole length,
// trailing blanks included.
short open_to_file(const char *file, int length)
{
    // The two early returns below leave printer_ident alone, because no open was attempted with
    // it. The device context belongs to this function until open_printer_gb gets it, so a failed
    // allocation has to delete it here.
    HDC dc = static_cast<HDC>(__open_printer_dc(0));
    if (!dc)
        return 1;
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    char *name = static_cast<char *>(malloc(n + 1));
    if (!name) {
        DeleteDC(dc);
        return 1;
    }
    // CHARACTER data carry no terminating zero, so the name is copied and ended here; with a
    // length of 0 the file argument is not read at all.
    if (n)
        memcpy(name, file, n);
    name[n] = 0;
    const int opened = open_printer_gb(dc, printer_ident, name);
    free(name);
    return opened_with_counter(opened);
}

short size_part(int pixels) { return static_cast<short>(pixels); }

}  // namespace

extern "C" {

// The device number is ignored: plotter and graphics printer alike go through __open_printer1.
void __win_open_gprint_device(const short *, short *err) { *err = opened_with_counter(__open_printer1(printer_ident)); }
void __win_open_plot_device(const short *device, short *err) { __win_open_gprint_device(device, err); }

void __win_open_gprint_file(const char *file, short *err, int length) { *err = open_to_file(file, length); }
void __win_open_plot_file(const char *file, short *err, int length) { *err = open_to_file(file, length); }

void __win_close_graphics_printer() { __close_printer(0); }
void __win_close_plotter() { __close_printer(0); }

void __win_select_pcl_printer(const short *, const char *, const short *, short *width, short *height, int)
{
    // When the dialog yields no printer, width and height keep what the caller put there.
    // Otherwise the device context serves only to read the printable size in pixels and is deleted
    // again; no printer is opened by this call.
    void *chosen = nullptr;
    if (!__call_printdlg(&chosen, 0) || !chosen)
        return;
    HDC dc = static_cast<HDC>(chosen);
    *width = size_part(GetDeviceCaps(dc, HORZRES));
    *height = size_part(GetDeviceCaps(dc, VERTRES));
    DeleteDC(dc);
}

// Copies the 256 VGA entries into both tables. The colour table wants 8-bit components, so the
// DAC's 6-bit ones are multiplied by 4: 63 becomes 252. __win_get_pcl_palette reads that table
// when the current surface is not a printer.
void __win_load_pcl_colours()
{
    for (int i = 0; i < 256; ++i) {
        const dac_entry &e = vga_entry(i);
        cells.video_dac[i] = e;
        cells.colour_table[i] = {static_cast<uint8_t>(e.red * 4), static_cast<uint8_t>(e.green * 4),
                                 static_cast<uint8_t>(e.blue * 4), 0};
    }
}

void __win_get_pcl_palette(unsigned char *rgb, const short *first, const short *count, short *err)
{
    *err = 0;
    // Checked before anything else, as first and count index the colour table and the local array
    // of entries below.
    if (!register_block_in_range(*first, *count)) {
        *err = 1;
        return;
    }
    const int n = *count;
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (s && s->type == kPrinterDevice) {
        PALETTEENTRY entries[256];
        // A printer surface without a palette counts as having 0 entries. If fewer than n come
        // back the call fails as a whole and rgb is left unwritten.
        const UINT got = s->palette ? GetPaletteEntries(s->palette, *first, n, entries) : 0;
        if (got < static_cast<UINT>(n)) {
            *err = 1;
            return;
        }
        for (int i = 0; i < n; ++i) {
            rgb[3 * i] = entries[i].peRed;
            rgb[3 * i + 1] = entries[i].peGreen;
            rgb[3 * i + 2] = entries[i].peBlue;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const colour_entry &e = cells.colour_table[*first + i];
        rgb[3 * i] = e.red;
        rgb[3 * i + 1] = e.green;
        rgb[3 * i + 2] = e.blue;
    }
}

void __win_set_pcl_landscape(const short *landscape, short *width, short *height, short *err)
{
    *width = *height = 0;
    // Values other than 0 and 1 leave the orientation as it is, yet err is still 0. The size is
    // read after the orientation call and stays 0 x 0 unless the current surface is a printer.
    if (*landscape == 0 || *landscape == 1)
        __set_printer_orientation(*landscape);
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (s && s->type == kPrinterDevice) {
        *width = size_part(s->width);
        *height = size_part(s->height);
    }
    *err = 0;
}

// These three settings are accepted and ignored; callers see success.
void __win_set_pcl(const short *, short *err) { *err = 0; }
void __win_set_pcl_gamma_correction(const double *, short *err) { *err = 0; }
void __win_set_pcl_palette(const unsigned char *, const short *, const short *, short *err) { *err = 0; }

// The C wrappers: the string's length as the hidden CHARACTER length.
void open_plot_file(const char *file, short *err) { __win_open_plot_file(file, err, static_cast<int>(strlen(file))); }
void open_gprint_file(const char *file, short *err)
{
    __win_open_gprint_file(file, err, static_cast<int>(strlen(file)));
}
void select_pcl_printer(const short *a, const char *name, const short *c, short *width, short *height)
{
    // The name does not influence the choice of printer, but strlen reads it, so it must be a
    // terminated string.
    __win_select_pcl_printer(a, name, c, width, height, static_cast<int>(strlen(name)));
}

}  // extern "C"
