// Graphics and images as the rest of the library sees it.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Eleven cells: four addresses of graphics state, then seven operations
// (clipboard copy, metafile open, resize, delete, font initialisation,
// printer close, palette initialisation), null while not built.
extern uintptr_t graphics_hook_table[11];

void graphics_hooks_initialiser();

// The GUI's start (__initialise_lumipane_plus), which the dialog builder
// registers at load: the graphics library calls it before it makes a surface.
extern void (*gui_start_hook)();
// The razad entry (__razad__), which the dialog builder registers at load:
// the DOS-era mode routines open their graphics window through it.
extern int (*graphics_razad_hook)(const char *descriptor, const char *format, ...);
// The GUI's default font (made at its start), which the dialog builder
// registers at load; "SYSTEM FONT" of __select_font takes it.
extern void *(*gui_default_font_hook)();

// How text is placed, process-wide: 1 by its baseline, 0 by its top-left
// corner; the font number last given to __set_text_attribute (0 after a font
// is chosen another way).
extern int32_t text_baseline;
extern int32_t text_font_number;

// The Hershey text routines' shared state: the matrix m11, m21, m12, m22,
// the size factor, the Hershey font and the table pointer (0: not set up).
struct hershey_text_state {
    double transformation[4];
    double scale;
    int16_t state16;
    int32_t state32;
};
extern hershey_text_state hershey_state;
// The Fortran start-up's resets: the matrix 1, 0, 0, 1, the size factor 1,
// the font and the table pointer 0; every polygon chain empty.
void reset_hershey_text_state();
void free_polygon_handle_slots();
// The Fortran frame's DOSERR#, registered at its start: the Hershey file
// loading reports system errors through it.
void register_hershey_error_routine(void (*routine)(const int16_t *code));

// What the printer routines take from the dialog builder, which registers it
// at load; each may be null: no owner window, the document name
// "Lumipane+ Output", the printer cells kept inside the graphics library.
struct printer_dialog_cells {
    int32_t copies, default_min_page, default_max_page, default_from_page, default_to_page, first_page, last_page,
        collate, pagenumbers, selection;
};
struct printer_gui_seams {
    void *(*related_window)();           // the current razad window while it is open
    void *(*callback_window)();          // the window of the running call-back
    const char *(*document_name)();      // the information string PRINTER_DOCUMENT
    printer_dialog_cells *cells;         // PRINTER_COPIES and the other named cells
};
extern printer_gui_seams printer_gui_hooks;
// The copy __print_dib stretches with: __copy_graphics_region of the
// off-screen surfaces (a test may put a stand-in here); null: every copy fails.
int __copy_graphics_region(int dest_id, int dx, int dy, int dw, int dh, int source_id, int sx, int sy, int sw, int sh,
                           unsigned rop);
extern int (*copy_graphics_region_hook)(int dest_id, int dx, int dy, int dw, int dh, int source_id, int sx, int sy,
                                        int sw, int sh, unsigned rop);

// The kept printer choice's DEVMODE and DEVNAMES freed (the GUI's clean-up at exit).
void release_printer_choice();
// The routines the dialog builder's printer actions run: the print dialog
// (mode 0-1: its context in dc; 2: choose only; 3: the set-up form), the
// context of the kept choice or the default printer, a printer surface
// opened on a context (1, else 0 with the context deleted); the print-abort
// flag set and the document of the printer opened last aborted.
int __call_printdlg(void **dc, int mode);
void *__open_printer_dc(int owner_mode);
int open_printer_gb(void *dc, int id, const char *output_file);
void abort_printing();

// The bitmap copied to (x, y) of the device context at width x height.
void blit_bitmap(void *dc, int x, int y, void *bitmap, int width, int height);

void jpeg_constants_initialiser();

// The JPEG codec as the picture routines use it (jpeg_codec.h). A stream is
// decoded into `picture` (its pixels from malloc, 4 bytes each: blue, green,
// red, 0); a refusal is a fatal GUI error with the codec's message. A picture
// of those pixels is encoded at the current quality into the named file:
// 1 when written, else 0.
struct jpeg_picture_fields {
    int32_t width, height, pixel_count;
    uint8_t *pixels;
};
void jpeg_decode_picture(const void *data, uint32_t size, jpeg_picture_fields *picture);
int jpeg_write_file(const char *name, int32_t width, int32_t height, const void *pixels);
// The same picture encoded in memory at a quality (1-100): 1 with the
// stream (from malloc) and its size, else 0.
int jpeg_encode_memory(const void *pixels, int32_t width, int32_t height, int quality, uint8_t **stream,
                       uint32_t *size);
double __set_jpeg_quality(double fraction);

// Pixel blocks, 3 bytes a pixel (red, green, blue), rows stride pixels
// apart: read from or written to a context at (x, y), nothing unless width
// and height are positive.
extern "C" void read_pixels(void *dc, int x, int y, int width, int height, int stride, uint8_t *buffer);
extern "C" void write_pixels(void *dc, int x, int y, int width, int height, int stride, const uint8_t *buffer);

// The image cache by name (the dialog builder's load_image_resource), which
// the dialog builder registers at load: the image record of "{file}" kept
// (keep 1) or released (keep 0); null when it cannot be loaded.
extern void *(*image_cache_hook)(const char *name, int32_t keep);

// For the tests (through the dialog builder's test seam): the pens cached on
// a bitmap context, newest first (at most room of them), and the selected
// one; -1 for an unknown context.
int bitmap_dc_pens(void *context, void **pens, int room, void **selected);
// The request of the next bitmap context for a DIB section.
extern int32_t bitmap_dc_wants_dib;
// A region surface on a bitmap context, pushed current; its bitmap made
// again at a new size (palette to be made again), as a region's window
// procedure does; the surface deleted with its context.
void *make_region_surface(int id, int width, int height);
void remake_region_bitmap(void *surface, int width, int height);
void delete_region_surface(void *surface);
// The surface of a graphics region (%gr): device type 0 at the head of the
// list, on a new bitmap context of width by height filled with the
// background (a DIB section for a user surface, whose pixels come back),
// current under the identifier, the font-initialisation hook called.
struct region_surface_request {
    int32_t id, width, height;
    uint32_t background;
    int32_t rgb_colours, user_surface, metafile_resize, transparent;
};
void *new_region_surface(const region_surface_request *request, void **pixels);
// A region's bitmap made again at a new size in the same context, palette
// kept, filled with the background (a DIB section when dib, whose pixels
// come back); its palette-made flag cleared. The new bitmap, or null.
void *resize_region_surface(void *surface, int width, int height, int dib, void **pixels);
// 1 with the bitmap's size when the context is one of __get_bitmap_dc's, else 0.
int bitmap_context_size(void *context, int *width, int *height);
// The selection mode of the current surface (0 without one: no mouse
// selection), and the mode a region's options give its surface.
int32_t current_surface_selection_mode();
void set_surface_selection_mode(void *surface, int32_t mode);

}

// For the tests (through the dialog builder's test seam): the allocator of
// colour reduction's node blocks and rows (malloc; a test's may fail).
namespace colour_reduction {
extern void *(*allocate)(size_t size);
}
