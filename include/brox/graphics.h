/* broxlibc: the graphics library. Surfaces, colours and palettes,
 * metafile recordings, the drawing primitives and polygons.
 *
 * Surfaces form a list whose head is the current surface: every drawing
 * call draws on it (with no surface, or one without a device context, a
 * drawing call is a fatal GUI error, run-time error 359 with the text "No
 * graphics window open" or "No device context"). Coordinates are the
 * surface's pixels, multiplied by its x_scale and y_scale (1 unless a
 * recording has been replayed at another size) and truncated toward zero.
 * A colour value is a colour number (the low 7 bits a palette register,
 * 0x80 drawing with XOR; in the 256-colour mode the low 15 bits, 0x8000
 * XOR), or on a surface with RGB colours a COLORREF 0x00bbggrr (negative:
 * XOR). Windows handles (HDC, HBITMAP, HPALETTE, HWND, HPEN) are void *;
 * COLORREFs are unsigned.
 */
#ifndef BROX_GRAPHICS_H
#define BROX_GRAPHICS_H

#include "abi.h"

BROX_BEGIN_C

/* ---- Records the interface hands out ---------------------------------------- */

/* A recording filed on a surface, with the surface's size when it was filed. */
struct brox_recorded_metafile {
    struct brox_recorded_metafile *next;
    void *emf;                 /* HENHMETAFILE */
    int width, height;
};

/* GRAPHICS_CONTROL_BLOCK: one surface. The library owns it: read it, but
 * change it only through the routines below. */
#define BROX_REGION_DEVICE 0   /* a region of a window, drawn on a bitmap context */
#define BROX_PRINTER_DEVICE 1
#define BROX_BITMAP_DEVICE 3   /* made in memory by __create_graphics_region */

/* Bits of flags. */
#define BROX_SURFACE_CHANGED 0x001u          /* to be repainted */
#define BROX_SURFACE_RGB_COLOURS 0x002u      /* colour values are COLORREFs */
#define BROX_SURFACE_METAFILE_USED 0x004u    /* the recording has been drawn on */
#define BROX_SURFACE_METAFILE_RESIZE 0x008u
#define BROX_SURFACE_MOUSE_CAPTURED 0x010u
#define BROX_SURFACE_PALETTE_MADE 0x020u
#define BROX_SURFACE_DC_LENT 0x040u          /* __get_current_dc lent the context */
#define BROX_SURFACE_SELECTION_DRAWN 0x080u
#define BROX_SURFACE_TRANSPARENT 0x100u

typedef struct GRAPHICS_CONTROL_BLOCK {
    struct GRAPHICS_CONTROL_BLOCK *next;
    int type;                  /* BROX_..._DEVICE */
    void *hdc;
    int width, height;         /* pixels */
    int line_width, line_style;
    void *font, *metafile_font;
    void *palette;
    void *bitmap;
    void *metafile_dc;         /* the recording under way, or null */
    struct brox_recorded_metafile *metafiles;  /* filed recordings, oldest first */
    double x_scale, y_scale;
    int mouse_x, mouse_y, mouse_buttons;
    void *hwnd;
    unsigned background;       /* COLORREF */
    int id;
    int draw_mode;             /* raster operation, R2_COPYPEN at first */
    int selection[4];
    int selection_mode;
    void *icons;
    unsigned dirty;            /* bit 0: to be repainted */
    int update_rect[4];        /* left, top, right, bottom; empty is 0x7FFFFFFF, 0x7FFFFFFF, 0, 0 */
    unsigned flags;            /* BROX_SURFACE_... */
} GRAPHICS_CONTROL_BLOCK;

/* RGBTRIPLE and PALETTEENTRY as GDI lays them out. */
struct brox_rgb_triple {
    unsigned char blue, green, red;
};
struct brox_palette_entry {
    unsigned char red, green, blue, flags;
};

/* A polygon definition under its handle: prev and next are the addresses
 * of the neighbours in the handle's chain ((handle - 1) & 7, sorted by
 * handle), -1 where there is none; points is a block from the library's
 * malloc holding exactly the words of the definition: the part count, then
 * per part its point count n, n x values and n y values (INTEGER*2 for the
 * short forms, INTEGER*4 for the L forms). */
struct brox_polygon_node {
    int prev, next;
    int handle;
    void *points;
};

/* ---- The hook table's exported cells ------------------------------------------
 * Each holds an address, set when the library loads: of the current-surface
 * cell (the list's head), of the colour mode (0 EGA, 1 16-colour VGA, 2
 * 256-colour VGA, the mode at load), of the printer identifier counter
 * (1000 at load), of the high-colour flag (1 on a screen of 15 bits or more,
 * measured at the first palette step). */
extern __attribute__((dllimport)) GRAPHICS_CONTROL_BLOCK **__pcgb;
extern __attribute__((dllimport)) int *__pcoloursMode;
extern __attribute__((dllimport)) int *__pprinter_ident;
extern __attribute__((dllimport)) int *__phigh_colour_mode;

/* ---- Surfaces and their list -------------------------------------------------- */

/* The surface of an identifier (0: the current one); null when none has it. */
GRAPHICS_CONTROL_BLOCK *__get_graphics_object(int id);
/* The surface whose bitmap is the handle given (as an int); null when none. */
GRAPHICS_CONTROL_BLOCK *__get_graphics_object_by_ddb(int bitmap);
/* Make current (move to the list's head): 1, or 0 when there is no such
 * surface. By window: the surface whose window's parent is the window. */
int __select_graphics_object_by_ddb(int bitmap);
int __select_graphics_object_by_window(void *window);
int __select_graphics_object(int id);
/* Unlinks and frees a surface with its recordings (null: nothing); a
 * printer's page and document are ended; a region's context is the
 * window's and stays. */
void __delete_graphics_block(GRAPHICS_CONTROL_BLOCK *surface);
/* The exit operations: the shared black palette freed; every surface deleted. */
void __delete_objects(void);
void __delete_all_objects(void);
/* The list's head (the current surface), null when empty. */
GRAPHICS_CONTROL_BLOCK *dispGcbList(void);
/* The current surface's pen width and style (PS_...), for later drawing. */
void __set_line_width(int width);
void __set_line_style(int style);
/* The drawing road's first steps for a colour value: palette, colour with
 * its raster operation, pen selected; the COLORREF and the pen (HPEN, null
 * on a region surface without a recording) come back. */
void __init_for_graphics_call(int *colour, unsigned *colorref, void **pen);
/* Grows the surface's update rectangle over the one given and marks it to
 * be repainted. */
void __update_rectangle(GRAPHICS_CONTROL_BLOCK *surface, int left, int top, int right, int bottom);
/* First call only: the standard colours loaded, the exit operations placed. */
void __init_font(void);

/* ---- Surfaces made in memory and the device context lent to the program ------
 * __create_graphics_region makes a surface of width by height pixels filled
 * with its background, current, under the identifier (scales, background
 * and RGB colours from the current surface, else RGB colours as
 * __set_rgb_colours_default says): 1, or 0 for a size below 1 or no memory.
 * __delete_graphics_region deletes one made so: 1, or 0 when there is none. */
int __create_graphics_region(int id, int width, int height);
int __delete_graphics_region(int id);
/* The current surface's size, 0 by 0 without one. */
void __get_graphical_resolution(int *width, int *height);
/* The current surface's device context (null without one), lent until
 * __set_update_rectangle says what the program drew. */
void __get_current_dc(void **dc);
/* Without a current surface nothing is read or changed. */
void __get_update_rectangle(int *left, int *top, int *right, int *bottom);
void __set_update_rectangle(int left, int top, int right, int bottom);

/* ---- Off-screen bitmap contexts -----------------------------------------------
 * __get_bitmap_dc: a memory context (HDC) on a bitmap of width by height,
 * filled with the window colour, text transparent; a fatal GUI error when
 * Windows has no resources left. Each context caches six pens (least
 * recently used replaced): __change_pen selects one of the style (PS_...),
 * width and COLORREF and returns 1; an unknown context is a fatal GUI error,
 * as it is for __clear_bitmap (which fills it with the window colour).
 * __release_bitmap_dc frees a context with its bitmap, pens and palette. */
void *__get_bitmap_dc(int width, int height);
void *GET_BITMAP_DC(const int *width, const int *height) BROX_NAME("GET_BITMAP_DC#");
void __release_bitmap_dc(void *context);
void RELEASE_BITMAP_DC(void **context) BROX_NAME("RELEASE_BITMAP_DC#");
int __change_pen(void *context, int style, int width, unsigned colour);
int CHANGE_PEN(void **context, const int *style, const int *width, const unsigned *colour) BROX_NAME("CHANGE_PEN#");
void __clear_bitmap(void *context);
void CLEAR_BITMAP(void **context) BROX_NAME("CLEAR_BITMAP#");
/* Selects and realises the palette in the context, which takes it over (the
 * one it had is freed). 1 on a palette screen, -1 on a screen of 256
 * colours or fewer without one, else 0. */
int __attach_bitmap_palette(void *context, void *palette);
/* The context's own palette selected and realised again. */
void __activate_bitmap_palette(void *context);
/* A 24-bit top-down DIB section (HBITMAP), null when GDI32 has none. */
void *__create_dib_section(int width, int height);

/* ---- Colours and palettes ----------------------------------------------------- */

/* A colour value as the COLORREF (or PALETTEINDEX) drawn on the current
 * surface; sets the surface's raster operation (XOR or its own). */
unsigned __getColorref(int colour);
/* A colour number as the palette index its mode gives it (PALETTEINDEX), or 0. */
unsigned getWinColour(int colour);
/* The colour number nearest a COLORREF in the current surface's palette. */
int __getColour(unsigned colour);
/* A COLORREF matched to the current surface (unchanged without one); on a
 * surface without RGB colours a fatal GUI error. */
unsigned __get_matched_colour(unsigned colour);
/* The nearest of 20 system colours (greys passed over for a colour that is
 * not grey), as a COLORREF. */
unsigned get_matched_colour20c(struct brox_rgb_triple colour, struct brox_palette_entry *entries);
/* The current surface's palette made from the colour table, once. */
void __init_palette(void);
/* The surface takes the palette (HPALETTE): 1, or 0 without the surface or
 * on a high-colour screen. */
int __select_palette(int id, void *palette);
/* The surface's palette made again from the colour table: the result of
 * making the previous surface current again, 0 without the surface. */
int __perform_colours(int id);
/* RGB colours on or off for a surface: 1, or 0 without it. */
int __use_rgb_colours(int id, int flag);
/* Whether surfaces made with no current surface take RGB colours. */
void __set_rgb_colours_default(int flag);
/* The current surface filled with the nearest colour to *colour, which
 * becomes its background (a printer is left alone). */
void __change_background(unsigned *colour);
/* 8-bit red, green, blue triples in and out of the colour table from entry
 * first; first + count - 1 past 255 (or first below 0) is a fatal GUI
 * error. Without a current surface nothing is done. */
void __set_colours(int first, int count, unsigned char *rgb);
void __get_colours(int first, int count, unsigned char *rgb);

/* The DOS-era register and DAC routines, every argument by reference, with
 * their Fortran entries. Registers (modes 0 and 1): 16 to set, 17 read back
 * (the border last). The DAC holds 6-bit triples; a register outside 0 to
 * 255, or a block past it, is a fatal GUI error (mode 0 skips the block test
 * and leaves the DAC alone). LOAD_STANDARD_COLOURS# loads the mode's
 * standard DAC and colour table. */
void __win_set_all_palette_regs(const unsigned char *registers);
void SET_ALL_PALETTE_REGS(const unsigned char *registers) BROX_NAME("SET_ALL_PALETTE_REGS#");
void __win_set_palette(const short *reg, const short *value);
void SET_PALETTE(const short *reg, const short *value) BROX_NAME("SET_PALETTE#");
void __win_get_all_palette_regs(unsigned char *registers);
void GET_ALL_PALETTE_REGS(unsigned char *registers) BROX_NAME("GET_ALL_PALETTE_REGS#");
void __win_set_video_dac(const short *reg, const short *red, const short *green, const short *blue);
void SET_VIDEO_DAC(const short *reg, const short *red, const short *green, const short *blue) BROX_NAME("SET_VIDEO_DAC#");
void __win_set_video_dac_block(const short *first, const short *count, const unsigned char *rgb);
void SET_VIDEO_DAC_BLOCK(const short *first, const short *count, const unsigned char *rgb) BROX_NAME("SET_VIDEO_DAC_BLOCK#");
void __win_get_video_dac_block(const short *first, const short *count, unsigned char *rgb);
void GET_VIDEO_DAC_BLOCK(const short *first, const short *count, unsigned char *rgb) BROX_NAME("GET_VIDEO_DAC_BLOCK#");
void __win_load_standard_colours(void);
void LOAD_STANDARD_COLOURS(void) BROX_NAME("LOAD_STANDARD_COLOURS#");

/* ---- Metafile recording and replay --------------------------------------------
 * __open_metafile starts a recording ("Brennox Graphics") of a surface's
 * drawing, __close_metafile files it: 1, or 0 without the surface or
 * memory. __play_metafile plays the current surface's first filed
 * recording into its recording under way: GDI's result, 0 when there is
 * nothing to play or nothing to play into. */
int __open_metafile(int id);
int __close_metafile(int id);
int __play_metafile(void);
/* A new recording on the surface, its scales set from the first filed one. */
void create_new_metafile(GRAPHICS_CONTROL_BLOCK *surface);
/* The surface at a new size, its recordings replayed onto it (0 by 0, or
 * no recording under way: nothing). */
void resize_graphics(GRAPHICS_CONTROL_BLOCK *surface, int width, int height);
/* The current surface's recordings forgotten, a fresh one started. */
void wipe_metafiles(void);

/* ---- Drawing primitives on the current surface -------------------------------
 * The long forms (_l) take ints by value; the short forms and their Fortran
 * entries take INTEGER*2 coordinates and an INTEGER*4 colour by reference.
 * Rectangles and ellipses include their right and bottom edges: an ellipse
 * is centred on (xc, yc) with half-axes a and b. A line ends on its last
 * pixel; one of no length is a pixel. The clearing forms leave a printer
 * alone; CLEAR_SCREEN# without a surface clears the console (no console: a
 * fatal GUI error). The _device_ pixel forms skip the surface test of the
 * others; the get forms give the colour number (nothing on a printer). */
void __win_draw_line_l(int x1, int y1, int x2, int y2, int colour);
void __win_draw_line(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour);
void DRAW_LINE(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour) BROX_NAME("DRAW_LINE#");
void __win_fill_ellipse_l(int xc, int yc, int a, int b, int colour);
void __win_fill_ellipse(const short *xc, const short *yc, const short *a, const short *b, const int *colour);
void FILL_ELLIPSE(const short *xc, const short *yc, const short *a, const short *b, const int *colour) BROX_NAME("FILL_ELLIPSE#");
void __win_ellipse_l(int xc, int yc, int a, int b, int colour);
void __win_ellipse(const short *xc, const short *yc, const short *a, const short *b, const int *colour);
void ELLIPSE(const short *xc, const short *yc, const short *a, const short *b, const int *colour) BROX_NAME("ELLIPSE#");
/* n points; n below 1 draws nothing. */
void __win_polyline_l(int *x, int *y, int n, int colour);
void __win_polyline(const short *x, const short *y, const short *n, const int *colour);
void POLYLINE(const short *x, const short *y, const short *n, const int *colour) BROX_NAME("POLYLINE#");
void __win_rectangle_l(int x1, int y1, int x2, int y2, int colour);
void __win_rectangle(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour);
void RECTANGLE(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour) BROX_NAME("RECTANGLE#");
void __win_fill_rectangle_l(int x1, int y1, int x2, int y2, int colour);
void __win_fill_rectangle(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour);
void FILL_RECTANGLE(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour) BROX_NAME("FILL_RECTANGLE#");
void __win_clear_screen_area_l(int x1, int y1, int x2, int y2, int colour);
void __win_clear_screen_area(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour);
void CLEAR_SCREEN_AREA(const short *x1, const short *y1, const short *x2, const short *y2, const int *colour) BROX_NAME("CLEAR_SCREEN_AREA#");
void __win_clear_screen(void);
void CLEAR_SCREEN(void) BROX_NAME("CLEAR_SCREEN#");
void __win_set_device_pixel_l(int x, int y, int colour);
void __win_set_device_pixel(const short *x, const short *y, const int *colour);
void SET_DEVICE_PIXEL(const short *x, const short *y, const int *colour) BROX_NAME("SET_DEVICE_PIXEL#");
void __win_set_pixel_l(int x, int y, int colour);
void __win_set_pixel(const short *x, const short *y, const int *colour);
void SET_PIXEL(const short *x, const short *y, const int *colour) BROX_NAME("SET_PIXEL#");
void __win_get_device_pixel_l(int x, int y, int *colour);
void __win_get_device_pixel(const short *x, const short *y, short *colour);
void GET_DEVICE_PIXEL(const short *x, const short *y, short *colour) BROX_NAME("GET_DEVICE_PIXEL#");
void __win_get_pixel_l(int x, int y, int *colour);
void __win_get_pixel(const short *x, const short *y, short *colour);
void GET_PIXEL(const short *x, const short *y, short *colour) BROX_NAME("GET_PIXEL#");
/* The COLORREF of a pixel as GDI reads it, by reference. */
void __get_rgb_value(const short *x, const short *y, unsigned *colour);
/* Flood fills from (x, y) in the fill colour: up to the border colour; over
 * the surface colour (-1: the colour of the pixel at (x, y)). */
void __fill_to_border(int x, int y, int fill, int border);
void __fill_surface(int x, int y, int surface, int fill);
/* The rectangle x1, y1 to x2, y2 (edges included) scrolled by dx, then by
 * dy; with fill the pixels uncovered are filled in colour. */
void __scroll_graphics(int dx, int dy, int x1, int y1, int x2, int y2, int fill, int colour);
/* A polygon of n points filled (winding rule), without an outline; a
 * region GDI cannot make is a fatal GUI error. */
void __win_draw_filled_polygon_l(int *x, int *y, int n, int colour);

/* ---- Polygons under handles ---------------------------------------------------
 * Definitions under small positive handles (the smallest free one is
 * given), in INTEGER*2 for the short forms and INTEGER*4 for the L forms.
 * Every routine gives an error code: */
#define BROX_POLYGON_DONE 0
#define BROX_POLYGON_NO_STORAGE 1   /* also: create of no points, fill without working storage */
#define BROX_POLYGON_UNDEFINED 2    /* no definition under the handle */
/* Create: one part of the n points, closed. Fill: every part, Polygon for
 * one, PolyPolygon for several, outlined with the current pen. Move: dx and
 * dy added to every point. Combine: a new definition of every part of the
 * count handles in order. The handle is written only when the code is 0. */
void __win_create_polygon_l(int *x, int *y, int n, int *handle, int *err);
void __win_create_polygon(const short *x, const short *y, const short *n, short *handle, short *err);
void CREATE_POLYGON(const short *x, const short *y, const short *n, short *handle, short *err) BROX_NAME("CREATE_POLYGON#");
void __win_fill_polygon_l(int handle, int colour, int *err);
void __win_fill_polygon(const short *handle, const int *colour, short *err);
void FILL_POLYGON(const short *handle, const int *colour, short *err) BROX_NAME("FILL_POLYGON#");
void __win_move_polygon_l(int handle, int dx, int dy, int *err);
void __win_move_polygon(const short *handle, const short *dx, const short *dy, short *err);
void MOVE_POLYGON(const short *handle, const short *dx, const short *dy, short *err) BROX_NAME("MOVE_POLYGON#");
void __win_combine_polygons_l(int *handles, int count, int *handle, int *err);
void __win_combine_polygons(const short *handles, const short *count, short *handle, short *err);
void COMBINE_POLYGONS(const short *handles, const short *count, short *handle, short *err) BROX_NAME("COMBINE_POLYGONS#");
/* The points released, the handle kept. */
void __delete_polygon_l(int *handle, int *err);
void __delete_polygon(const short *handle, short *err);
/* The points released and the handle freed. */
void DELETE_POLYGON_DEFINITION(const short *handle, short *err) BROX_NAME("DELETE_POLYGON_DEFINITION#");
void DELETE_POLYGON_DEFINITIONL(const int *handle, int *err) BROX_NAME("DELETE_POLYGON_DEFINITIONL#");
/* The node of a handle (its address, or -1 with code 2). */
void FIND_POLYGON(const short *handle, int *node, short *err) BROX_NAME("FIND_POLYGON#");
void FIND_POLYGONL(const int *handle, int *node, int *err) BROX_NAME("FIND_POLYGONL#");
/* Links *node under the smallest free handle, which is written back. The
 * node's points are null or a block from the library's malloc (reads stay
 * within its size; DELETE_POLYGON_DEFINITION# frees it and the node). */
void ALLOCATE_POLYGON_HANDLE(struct brox_polygon_node **node, short *handle) BROX_NAME("ALLOCATE_POLYGON_HANDLE#");
void ALLOCATE_POLYGON_HANDLEL(struct brox_polygon_node **node, int *handle) BROX_NAME("ALLOCATE_POLYGON_HANDLEL#");

/* ---- Windows fonts and text ----------------------------------------------------
 * On the current surface; nothing without one. Fonts come from the font cache
 * (equal LOGFONTs share one HFONT) and are also selected into the recording.
 * Text is placed by its top-left corner after __init_font and by its baseline
 * after any other choice of font. LOGFONT and HFONT are passed as pointers. */
/* By name: one of the sixteen named fonts, an installed family, "SYSTEM FONT"
 * or "SYSTEM FIXED FONT"; "/OEM", "/ANSI" or "/SYMBOL" names the character
 * set. The caller's text is not changed. */
void __select_font(const char *name);
/* By number: 0-3 Courier New, 150-165 the named fonts, 101-114 none (Hershey
 * text); 1 for numbers up to 3 and from 115 up, else 0. */
int __set_text_attribute(const short *font, const float *size, const float *rotation, const float *slant);
void __select_logfont(void *logfont);
int __select_font_id(void *font);
void __get_font_id(void **font);
void __scale_font(double k);
void __size_in_pixels(int height, int width);
void __size_in_points(int height, int width);
void __underline_font(char on);
void __italic_font(char on);
void __bold_font(int on);
void __stacked_rotate_font(double angle, int stacked);
void __rotate_font(double angle);
void __choose_font(unsigned *colour);
/* The 20 text metrics of the current font (all 0 without a surface). */
void __font_metrics(int *metrics);
void __current_font_info(void *logfont);
void __current_font_info_f(int *values, char *name, int length);
void CURRENT_FONT_INFO(int *values, char *name, int length) BROX_NAME("CURRENT_FONT_INFO#");
void __get_text_size(const char *text, int *width, int *height);
void win_draw_text_ll(const char *text, int x, int y, int colour, int n);
void __win_draw_text(const char *text, const short *x, const short *y, const int *colour, int length);
void DRAW_TEXT(const char *text, const short *x, const short *y, const int *colour, int length) BROX_NAME("DRAW_TEXT#");
void __win_draw_text_l(const char *text, int x, int y, int colour);

/* ---- Hershey vector fonts ------------------------------------------------------
 * Glyphs 1-3926 by Hershey number, 3927-3938 the library's own, 0 a blank.
 * Fonts 101-114 map characters to glyphs (HERTRAN#: -1 for none). DRAW_HERSHEY#
 * gives where the next glyph starts; outside 0-3938 nothing is drawn and the
 * end is -1, -1 (DRAW_HERSHEY1#: the start). */
void SET_TEXT_ATTRIBUTE(const short *font, const float *size, const float *rotation, const float *slant) BROX_NAME("SET_TEXT_ATTRIBUTE#");
void DRAW_HERSHEY(const short *glyph, const short *x, const short *y, const int *colour, short *end_x, short *end_y) BROX_NAME("DRAW_HERSHEY#");
void DRAW_HERSHEY1(const short *glyph, const short *x, const short *y, const int *colour, short *end_x, short *end_y) BROX_NAME("DRAW_HERSHEY1#");
void HERTRAN(const char *c, short *glyph, int length) BROX_NAME("HERTRAN#");
void HERSHEY_PRESENT(const short *glyph, short *present) BROX_NAME("HERSHEY_PRESENT#");
void HERSHEY_PRESENT1(const short *glyph, short *present) BROX_NAME("HERSHEY_PRESENT1#");
void INITIALISE_HERSHEY(void) BROX_NAME("INITIALISE_HERSHEY#");
/* The table from HERSHEY.FNT in the current folder (run-time error 66 for a
 * file not in the table's form). */
void INITIALISE_HERSHEY_OLD(void) BROX_NAME("INITIALISE_HERSHEY_OLD#");
void __initialise_hershey(int *table);
void init_hershey_for_WIN32(int *table);
/* The table appended to the driver file that system.ini's [386Enh] section names. */
void init_hershey(int *table);

/* ---- Packed DIBs ---------------------------------------------------------------
 * A BITMAPINFOHEADER or BITMAPCOREHEADER, the colour table and the rows in
 * one block; headers are passed as pointers, blocks as global handles. */
/* Colour-table entries (a nonzero biClrUsed wins), the table's bytes, the pixels. */
unsigned short __DIBNumColors(const void *header);
unsigned short __PaletteSize(const void *header);
char *__FindDIBBits(void *header);
/* A 40-byte header at 1, 4, 8 or 24 bits with its image size. */
void InitBitmapInfoHeader(void *header, unsigned width, unsigned height, int bits);
void getPDibInformationsW(const void *header, int *width, int *height, unsigned *header_size, int *bits);
/* The same from a handle; all 0 unless the whole DIB fits in its block. */
void __getDibInformationsW(void *dib, int *width, int *height, unsigned *header_size, int *bits);
int DIBWidth(const void *header);
int DIBHeight(const void *header);
/* Stops the program with DIB message n (0-27), else "Undefined Error!". */
void DIBError(int n);
void __metafile_mapping_mode(int mode);

/* ---- Bitmaps through the clipboard ---------------------------------------------
 * Handles (HBITMAP, HPALETTE, HGLOBAL) are passed as pointers. */
/* A copy of the 256 system-palette entries; 0 on a screen of 24 bits or more. */
void *__get_system_palette(void);
/* A packed DIB of the bitmap read through the palette (0: none); 0 on failure. */
void *BitmapToDIB(void *bitmap, void *palette, int shareable);
void __ddb_to_dib(void *bitmap, void *palette, void **dib);
/* The palette of the DIB's colour table (0 for none); the DIB is not changed. */
void *CreateDIBPalette(void *dib);
/* The rectangle (corners included) of the current surface as CF_BITMAP, with
 * CF_PALETTE when a palette is made: 1, or 0. */
int __graphics_to_clipboard(int x1, int y1, int x2, int y2);
/* The clipboard's bitmap as a packed DIB: 1, or 0 when there is none. */
int __clipboard_to_screen_block(void **dib);
/* The current surface's recorded drawing as CF_ENHMETAFILE ("Brennox
 * Graphics"): 1, or 0 when it records nothing. */
int __metafile_to_clipboard(void);
/* The clipboard's enhanced metafile drawn over the surface; on a recording
 * region the area is first painted in the colour and the picture recorded. */
int __play_clipboard_metafile(int colour);

/* ---- Colour reduction and dithering ---------------------------------------------
 * Colour distance 3*dr^2 + 4*dg^2 + 2*db^2; of equal distances the first
 * examined wins. A colour error is the wanted component minus the chosen
 * entry's. The bucket tables (4,096, 64 and 8 cells of the colour cube, and
 * per 4,096 cell the list of it and its 26 neighbours, built on first use)
 * and their node pools live from init_palette_info to delete_palette_info;
 * a node a neighbourhood list cannot have stops the program ("allocation
 * error"). err: 0, 4 no memory, 2 a DIB (or depth) the routine cannot read;
 * no DIB is made on an error. */
struct brox_long_rgb {
    int red, green, blue;
};
struct brox_pal_index {
    int index;
    struct brox_pal_index *next;
};
/* The nearest of n entries (full search) as a triple. */
void get_remapped_colour(unsigned char r, unsigned char g, unsigned char b, const struct brox_palette_entry *pal,
                         int n, struct brox_rgb_triple *out);
/* The index chosen and the error to it: all n entries; the neighbourhood
 * list, else the 64-cell level; the 64-cell list, else the 8-cell level;
 * the 8-cell list, else all entries; one list (none: all entries). */
void get_matched_colour256c(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                            unsigned char *index, struct brox_long_rgb *error);
void get_matched_colour4096(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                            unsigned char *index, struct brox_long_rgb *error);
void get_matched_colour64(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                          unsigned char *index, struct brox_long_rgb *error);
void get_matched_colour4(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                         unsigned char *index, struct brox_long_rgb *error);
void get_matched_colour_bas(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                            unsigned char *index, struct brox_long_rgb *error, const struct brox_pal_index *list);
/* Does nothing. */
void get_matched_colour512(struct brox_rgb_triple colour, const struct brox_palette_entry *pal, int n,
                           unsigned char *index, struct brox_long_rgb *error);
/* A node of the pools of 1,000; 0 when memory fails. */
struct brox_pal_index *allocNode(void);
void init_palette_info(const struct brox_palette_entry *pal, int n, int *err);
void init_pal_list4096(int cell);
void delete_palette_info(void);
/* Each component moved by (e * weight) / divisor, held to 0-255. */
void add_error(struct brox_rgb_triple *pixel, struct brox_long_rgb error, int weight, int divisor);
/* Floyd-Steinberg into the 8-bit pixels after destination's header and
 * 256-entry table, from a 1-, 4- or 8-bit (dither_image) or 24-bit picture. */
void dither_image(void *destination, const void *source, int header_size, int bits, int width, int height,
                  const struct brox_palette_entry *pal, int n, int mode, int *err);
void dither_image24b(void *destination, const void *source, int header_size, int bits, int width, int height,
                     const struct brox_palette_entry *pal, int n, int mode, int *err);
/* A copy of the DIB (HGLOBAL) on the palette (HPALETTE): its colour table
 * remapped; or reduced: 1 bit stays 1 bit with its two entries remapped,
 * 4, 8 and 24 bits (uncompressed) become 8 bits on the palette's entries. */
void no_dither_dib(void *dib, void *pal, void **new_dib, int *err);
void dither_dib(void *dib, void *pal, int mode, void **new_dib, int *err);

/* ---- DIB and bitmap painting ----------------------------------------------------
 * A DIB handle is painted only when its whole DIB fits in its block (else 0).
 * Raster operations of __dib_paint: 0 copy, 1 and, 2 paint, 3 invert, 5 the
 * inverted source, 6 not-erase, 7 0x7700E6, 8 and 9 paint; of __ddb_paint 1-3
 * as those, any other a copy. Colour handling: 1 the DIB's colour table
 * remapped to the surface's palette, 2 and 3 the DIB reduced to that palette
 * with error diffusion (the palette made first when the surface has none; a
 * surface still without one, or a DIB that cannot be so copied, is painted as
 * by 0); 0 and any other value the DIB's own palette given to the surface. */
int __dib_paint(int x, int y, void *dib, int rop, int colour_handling);
int __ddb_paint(int x, int y, void *bitmap, int rop);
/* The DIB with its own palette over the current region's client area from (0, 0). */
int __dib_paint1(void *dib);
/* 1 when the current surface is a window region with a context: it is marked
 * changed and its window repainted at once; else 0. */
int __update_screen(void);
/* The DIB as a bitmap with its palette (returned; given to the surface with attach). */
void *__dib_to_ddb(void *dib, void **bitmap, int attach);
int DIBPaint(void *dc, const void *dest_rect, void *dib, const void *source_rect, unsigned rop);
int DDBPaint(void *dc, const void *dest_rect, void *bitmap, const void *source_point, unsigned rop);
/* The block (sx, sy, w, h), counted from the top, at (x, y); what lies outside
 * the picture is left out. */
int DIBBlt(void *dc, int x, int y, int w, int h, void *dib, int sx, int sy, unsigned rop);
void *DIBToBitmap(void *dib, void *palette);
/* A packed DIB of the bitmap at 1, 4, 8 or 24 bits (0: the bitmap's own count). */
void *__WinDibFromBitmap(void *bitmap, unsigned compression, unsigned short bits, void *palette);
void __drawBitmap(void *dc, void *bitmap, short x, short y);
void *__duplicate_bitmap(void *bitmap);
/* The DIB through a bitmap compatible with dc, painted at dest from source's corner. */
int SetDIBitsPaint(void *dc, const void *dest_rect, void *dib, const void *source_rect);
/* The screen area a window covers copied to the current surface at (x, y). */
int __bitblt_ctrl(void *window, int x, int y);

/* ---- Pixel blocks -----------------------------------------------------------------
 * 3 bytes a pixel (red, green, blue), rows stride pixels apart, through a row of
 * 2,048 pixels (wider rows in pieces). __recover_dib_block copies a block of the
 * current surface into the buffer at (buffer_x, buffer_y), shrunk to what lies
 * inside both; status 0. */
void read_pixels(void *dc, int x, int y, int width, int height, int stride, unsigned char *buffer);
void write_pixels(void *dc, int x, int y, int width, int height, int stride, const unsigned char *buffer);
void __recover_dib_block(int x, int y, unsigned char *buffer, int buffer_width, int buffer_height, int buffer_x,
                         int buffer_y, int width, int height, int unused1, int unused2, int *status);

/* ---- BMP files and packed DIBs --------------------------------------------------
 * Error codes through the last argument: 0, 1 output file, 2 read (or a file
 * that cannot be read: a size, offset, table or rows beyond its length, RLE),
 * 3 write, 4 memory, 5 no "BM", 10 input file. A DIB read by __import_bmp is
 * written back as it was read; its bitmap is made once. */
void *__import_bmp(const char *file, int *err);
/* The import record of a DIB: next, dib, bitmap, bits offset, size. */
void *lookup_import(void *dib, int make);
void *__bmp_conv(void *dib);
/* bfSize and bfOffBits of the DIB's file (0 and 0 when it cannot be read). */
void get_bmpheader(void *dib, void *file_header);
/* A packed DIB or a bitmap as a BMP file (a bitmap as 24 bits, by the name's
 * extension BMP or JPEG). */
void __export_bmp(void *handle, const char *file, int *err);
void __export_real_bmp(const char *file, void *bitmap, int *err);
void BMP_TO_SCREEN_BLOCK(const char *file, int *handle, void *rgb, short *err, int length) BROX_NAME("BMP_TO_SCREEN_BLOCK#");
void SCREEN_BLOCK_TO_BMP(const char *file, const int *handle, short *err, int length) BROX_NAME("SCREEN_BLOCK_TO_BMP#");
void __win_bmp_to_screen_block(const char *file, int *handle, void *rgb, short *err, int length);
void __win_screen_block_to_bmp(const char *file, const int *handle, short *err, int length);

/* ---- PCX files --------------------------------------------------------------------
 * A PCX file read into a packed DIB (err 0, 2 data ending before the picture,
 * 4 memory, 6 a header no kind covers: bits per plane, planes, Xmax below
 * Xmin, too few bytes per line; 10 no input), a packed DIB or a bitmap written
 * as a PCX file (err 0, 1 output file, 3 write, 4 memory, 9 no DIB). A null
 * file name reads the data create_image hands the reader. */
void pcx_to_bmp(const char *file, void **dib, long *size, short *err);
void *__import_pcx(const char *file, int *err);
/* The PCX bytes of a DIB (its pixels at file_header's bfOffBits - 14), in a
 * block from operator new. */
void bmp_to_pcx(const void *dib, const void *file_header, unsigned char **buffer, long *size, short *err);
void __export_pcx(void *dib, const char *file, int *err);
void PCX_TO_SCREEN_BLOCK(const char *file, int *handle, void *rgb, short *err, int length) BROX_NAME("PCX_TO_SCREEN_BLOCK#");
void SCREEN_BLOCK_TO_PCX(const char *file, const int *handle, short *err, int length) BROX_NAME("SCREEN_BLOCK_TO_PCX#");
void __win_pcx_to_screen_block(const char *file, int *handle, void *rgb, short *err, int length);
void __win_screen_block_to_pcx(const char *file, const int *handle, short *err, int length);
/* The C forms of the file entries: the name's strlen as its length. */
void screen_block_to_pcx(const char *file, const int *handle, short *err);
void vscreen_to_pcx(const char *file, short *err);
void pcx_to_screen_block(const char *file, int *handle, void *rgb, short *err);
void bmp_to_screen_block(const char *file, int *handle, void *rgb, short *err);
void screen_block_to_bmp(const char *file, const int *handle, short *err);

/* ---- Off-screen surfaces, screen blocks and the virtual screen --------------------
 * A screen-block handle is a packed DIB in global memory or a bitmap (HBITMAP),
 * which may be an off-screen surface's own; the virtual screen is the
 * off-screen surface of id 0x7FFFFFFE that OPEN_VSCREEN# makes of a bitmap. */
int __copy_graphics_region(int dest_id, int dx, int dy, int dw, int dh, int source_id, int sx, int sy, int sw, int sh,
                           unsigned rop);
int __general_attach_bitmap_palette(GRAPHICS_CONTROL_BLOCK *surface, void *palette);
void *__duplicate_palette(void *palette);
int __get_screen_dib(void **dib, int x1, int y1, int x2, int y2);
int __grab_desktop_dib(void **dib, int x1, int y1, int x2, int y2);
void __release_screen_dib(void *dib);
void __win_release_screen_block(const int *handle);
void RELEASE_SCREEN_BLOCK(const int *handle) BROX_NAME("RELEASE_SCREEN_BLOCK#");
void __win_restore_screen_block1(const short *x, const short *y, const int *handle, const short *rop, short *err);
void __win_get_dacs_from_screen_block_old(const int *handle, const void *unused, unsigned char *rgb, short *err);
void IXPORT_DUMMY(void) BROX_NAME("IXPORT_DUMMY#");
void GET_SCREEN_BLOCK(const short *x1, const short *y1, const short *x2, const short *y2, int *handle) BROX_NAME("GET_SCREEN_BLOCK#");
void RESTORE_SCREEN_BLOCK(const short *x, const short *y, const int *handle, const short *rop, short *err) BROX_NAME("RESTORE_SCREEN_BLOCK#");
void CREATE_SCREEN_BLOCK(const short *width, const short *height, const void *unused, int *handle) BROX_NAME("CREATE_SCREEN_BLOCK#");
void GET_DACS_FROM_SCREEN_BLOCK(const int *handle, const void *unused, unsigned char *rgb, short *err) BROX_NAME("GET_DACS_FROM_SCREEN_BLOCK#");
void OPEN_VSCREEN(const int *handle, short *err) BROX_NAME("OPEN_VSCREEN#");
void CLOSE_VSCREEN(void) BROX_NAME("CLOSE_VSCREEN#");
void SCREEN_BLOCK_TO_VSCREEN(const short *x, const short *y, const int *handle, short *err) BROX_NAME("SCREEN_BLOCK_TO_VSCREEN#");
void SCREEN_TO_VSCREEN(const short *x, const short *y, short *err) BROX_NAME("SCREEN_TO_VSCREEN#");
void VSCREEN_TO_SCREEN(const short *x, const short *y, const short *rop, short *err) BROX_NAME("VSCREEN_TO_SCREEN#");
void VSCREEN_TO_PCX(const char *file, short *err, int length) BROX_NAME("VSCREEN_TO_PCX#");

/* ---- Picture files --------------------------------------------------------------
 * RGB arrays: 3 bytes a pixel (red, green, blue), rows from the top. Blocks
 * at (ax, ay) in the array and (fx, fy) in the file; further error codes:
 * 6 PCX bits per plane, 13 a bad rectangle (a negative corner too), 15 neither
 * BMP nor PCX, 16 no array. */
int isJPEG(const char *file);
void __get_im_info(const char *file, int *width, int *height, int *colours, int *count, char kind[4], int *err);
void __get_bmp_info(const char *file, int *width, int *height, int *colours, int *count, int *err);
void __get_pcx_info(const char *file, int *width, int *height, int *colours, int *count, int *err);
void __get_dib_size(const char *file, int *width, int *height, int *bits, int *err);
void __get_dib_block(const char *file, unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int fx, int fy, int *err);
void __put_dib_block(const char *file, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                     int block_width, int block_height, int bits, int *err);
void __display_dib_block(int x, int y, const unsigned char *rgb, int array_width, int array_height, int ax, int ay,
                         int block_width, int block_height, int rop, int mode, int *err);
int __dib_block_paint(int x, int y, const unsigned char *rgb, int width, int height, int rop, int mode);

/* ---- The JPEG codec -------------------------------------------------------------
 * The quality of the files it writes, from a fraction clamped to 0.01..1.0
 * (stored as trunc(fraction * 100.1), 75 at load); the previous one * 0.01. */
double __set_jpeg_quality(double fraction);

/* ---- Image records ----------------------------------------------------------------
 * One loaded picture, made from JPEG, BMP or PCX data in memory. JPEG: pixels
 * are 4 bytes each (blue, green, red, 0), rows top to bottom, pixel_count
 * width * height; BMP and PCX: pixels is the bitmap (HBITMAP) made from it.
 * A JPEG stream the codec cannot read ends the program (run-time error 359
 * with the codec's message). */
#define BROX_IMAGE_JPEG 1
#define BROX_IMAGE_BMP 2
#define BROX_IMAGE_PCX 3
struct brox_image_record {
    int width, height, pixel_count;
    void *pixels;
    int type;                  /* BROX_IMAGE_... */
    unsigned data_size;        /* bytes it was made from */
    const void *operations;    /* the library's */
};
/* The kind of picture data: BROX_IMAGE_JPEG for FF D8 FF (with or without a
 * JFIF marker), BROX_IMAGE_BMP for "BM", BROX_IMAGE_PCX for anything else. */
int image_type(const void *data);
/* A record of the data (0 for no data or a picture that cannot be read). */
struct brox_image_record *create_image(const void *data, unsigned long size);
/* The module's resource of type "IMAGE" (HMODULE) made into a record; 0 when missing. */
struct brox_image_record *Load_Image(void *module, const char *name);
/* 1 when drawn at (x, y) on the context (HDC); 0 for no record, no size or another kind. */
int draw_image(void *dc, int x, int y, const struct brox_image_record *image);
/* The record's size; 0 by 0 for none. */
void size_image(const struct brox_image_record *image, int *width, int *height);
void destroy_image(struct brox_image_record *image);
/* The image of that name (the image cache's, "{file}" for a file) drawn on
 * the current surface at (x, y): 1 when drawn, 0 when it cannot be loaded. */
int __import_image(const char *name, int x, int y);
/* The current surface written to a file in the format its extension names,
 * ignoring case: "bmp", "pcx", "emf" or "wmf" (an enhanced metafile of the
 * recorded drawing), "jpg" or "jpeg". 1 when written; 0 otherwise. */
int __export_image(const char *file);
/* The same by format; err 0 when written, 1 when there is nothing to write
 * or the file cannot be made, 3 when writing fails. */
void __write_graphics_to_bmp(const char *file, int *err);
void __write_graphics_to_pcx(const char *file, int *err);
void __write_graphics_to_emf(const char *file, int *err);
void write_graphics_to_jpg(const char *file, int *err);

/* ---- DOS-era modes and entries -------------------------------------------------
 * The entries that do nothing leave every argument alone. EGA# and VGA# set
 * the colours mode (0 EGA, 1 16-colour VGA) and open the graphics window (a
 * "BrennoxDialog" window "Brennox graphics" with a black 640 x 350 or
 * 640 x 480 region and an OK button) unless a surface exists; the standard
 * colours of the mode are loaded. GRAPHICS_MODE_SET# sets mode 1 for up to
 * 16 colours, else 2, opens a window of that size, makes its colours
 * COLORREFs above 256 colours, and gives err -1 when the size exceeds the
 * display (the window is open all the same). */
void noth(void);
void WINGRAPH_DUMMY(void) BROX_NAME("WINGRAPH_DUMMY#");
void TEXT_MODE(void) BROX_NAME("TEXT_MODE#");
void RESTORE_GRAPHICS_BANK(void) BROX_NAME("RESTORE_GRAPHICS_BANK#");
void USE_VESA_INTERFACE(void) BROX_NAME("USE_VESA_INTERFACE#");
void PLOTTER_SET_PEN_TYPE(void) BROX_NAME("PLOTTER_SET_PEN_TYPE#");
void WRITE_TO_PLOTTER(void) BROX_NAME("WRITE_TO_PLOTTER#");
void PLOTTER_TODEC(void) BROX_NAME("PLOTTER_TODEC#");
void SEND_TO_PLOTTER(void) BROX_NAME("SEND_TO_PLOTTER#");
void PLOTTER_INIT(void) BROX_NAME("PLOTTER_INIT#");
void __ega_at(void);
void EGA(void) BROX_NAME("EGA#");
void __vga_at(void);
void VGA(void) BROX_NAME("VGA#");
void __win_graphics_mode_set(const short *width, const short *height, const int *colours, short *err);
void GRAPHICS_MODE_SET(const short *width, const short *height, const int *colours, short *err) BROX_NAME("GRAPHICS_MODE_SET#");
/* C forms of entries with a CHARACTER argument: strlen is its length. */
void draw_text(const char *text, const short *x, const short *y, const int *colour);
void write_to_plotter(const char *text, void *second);
void attach(const char *path, short *err);

/* ---- Display-mode queries and emulation ------------------------------------------
 * GET_GRAPHICS_MODES# fills three entries of each array: (640, 350, 16, 0),
 * (640, 480, 16, 1), (640, 480, 256, 2), reserved 0. The resolution is
 * 640 x 480 x 256 without a surface, the display's (HORZRES, VERTRES,
 * SIZEPALETTE) on a region, else left alone. The video mode is the colours
 * mode; SET_VIDEO_MODE# with 3 or 7 does nothing, any other sets VGA as
 * HIGH_RESOLUTION_GRAPHICS_MODE# does. TEXT_MODE_SET# opens a graphics
 * window of width x height on every call. GRAPHICS_WRITE_MODE# 3 draws with
 * XOR, any other copies. WRITE_PIX# sets n pixels from (x, y) to the right:
 * 4-byte COLORREFs on an RGB surface, else 2-byte values in mode 2 and
 * signed bytes in modes 0 and 1. */
void __win_get_graphics_modes(short *widths, short *heights, int *colours, short *modes, short *reserved);
void GET_GRAPHICS_MODES(short *widths, short *heights, int *colours, short *modes, short *reserved) BROX_NAME("GET_GRAPHICS_MODES#");
void __win_get_graphics_resolution(short *width, short *height, short *colours);
void GET_GRAPHICS_RESOLUTION(short *width, short *height, short *colours) BROX_NAME("GET_GRAPHICS_RESOLUTION#");
void __win_return_graphics_resolution(short *width, short *height);
void RETURN_GRAPHICS_RESOLUTION(short *width, short *height) BROX_NAME("RETURN_GRAPHICS_RESOLUTION#");
void __win_get_video_mode(short *mode);
void GET_VIDEO_MODE(short *mode) BROX_NAME("GET_VIDEO_MODE#");
void __win_high_resolution_graphics_mode(void);
void HIGH_RESOLUTION_GRAPHICS_MODE(void) BROX_NAME("HIGH_RESOLUTION_GRAPHICS_MODE#");
void __win_set_video_mode(const short *mode);
void SET_VIDEO_MODE(const short *mode) BROX_NAME("SET_VIDEO_MODE#");
void __win_text_mode_set(const short *width, const short *height, const short *c, const short *d, short *err);
void TEXT_MODE_SET(const short *width, const short *height, const short *c, const short *d, short *err) BROX_NAME("TEXT_MODE_SET#");
void __win_graphics_write_mode(const short *mode);
void GRAPHICS_WRITE_MODE(const short *mode) BROX_NAME("GRAPHICS_WRITE_MODE#");
void __win_write_pix_l(void *pixels, int x, int y, int n);
void __win_write_pix(void *pixels, const short *x, const short *y, const short *n);
void WRITE_PIX(void *pixels, const short *x, const short *y, const short *n) BROX_NAME("WRITE_PIX#");
/* A Bezier curve through n points (a start and three per segment; other
 * counts draw nothing); the whole surface is marked for repainting. */
void __draw_bezier(const int *xs, const int *ys, int n, int colour);
/* While on, an RGB surface's colours go to GDI unmatched; gives the switch. */
int __use_approximate_colours(int on);

/* ---- Printers ------------------------------------------------------------------ */

/* The printer choice lasts for the run: the print dialog's record (its flags,
 * pages and copies), the chosen DEVMODE and DEVNAMES and the names in them.
 * The dialog sets PRINTER_COPIES, PRINTER_FIRST_PAGE, PRINTER_LAST_PAGE,
 * PRINTER_COLLATE, PRINTER_PAGENUMBERS and PRINTER_SELECTION; its first use
 * takes its pages from the PRINTER_DEFAULT_ entries and its flags from
 * __printer_dialog_options. Contexts (HDC) are void *. */
/* The print dialog: mode 0 or 1 gives the chosen printer's context in *dc,
 * 2 chooses only, 3 shows the set-up form. 1 when confirmed, 0 when cancelled
 * or when there is no printer. */
int __call_printdlg(void **dc, int mode);
/* The dialog; the chosen device and output names into buffers of 100 and 50
 * bytes (both empty when cancelled). */
int __select_printer(char *device, char *output);
/* A context of the default printer (owner_mode nonzero: owned by the window
 * of the running call-back), of the kept choice when there is one, of the
 * dialog's choice; 0 when there is none. */
void *__get_printer_dc(int owner_mode);
void *__open_printer_dc(int owner_mode);
void *__open_default_printer_dc(void);
void *__open_printer_dc_at(void);
void *__open_printer_dc1_at(void);
/* The dialog's flags, from nine logical arguments: no printing to a file, no
 * page numbers, no selection, no warning, "pages" chosen, "selection"
 * chosen, collate, "all" chosen, printing to a file ticked. */
void __printer_dialog_options(int no_file, int no_page_numbers, int no_selection, int no_warning, int pages,
                              int selection, int collate, int all, int to_file);
int __use_old_print_dialog(int on);  /* the previous setting */
/* The kept DEVMODE copied into buffer: its size, 0 when none is kept. */
int __get_printer_info(void *buffer);
void __set_printer_orientation(int landscape);
int __get_printer_orientation(void);

/* A printer surface (device type 1, HORZRES by VERTRES pixels) under the
 * identifier id, current, its document (named by PRINTER_DOCUMENT) and first
 * page started: 1, or 0 when there is no printer or no document starts. */
int __open_printer(int id);                         /* the dialog's choice */
int __open_printer1(int id);                        /* the kept or default printer */
int __open_printer_gb_at(void *dc, int id);         /* the caller's context */
int __open_printer_to_file(int id, char *file);
int __open_printer1_to_file(int id, char *file);
/* A new page on a printer; a region or an off-screen surface is cleared. */
void __win_new_page(void);
void NEW_PAGE(void) BROX_NAME("NEW_PAGE#");
/* Surface id (0: the current one) closed, its page and document ended: 1,
 * 0 when it is no printer or its page cannot end. _only: nothing ended. */
int __close_printer(int id);
int __close_printer_only(int id);
/* Further copies of the recorded drawing of printer id, a page each: 1, or
 * 0 for no printer, copies below 1 or a page that fails. */
int __do_copies(int id, int copies);
/* On a printer that records: the page printed and the document restarted
 * with everything drawn so far on its first page. */
void __win_print_graphics_page(void);
void PRINT_GRAPHICS_PAGE(void) BROX_NAME("PRINT_GRAPHICS_PAGE#");
/* A rectangle of a packed DIB (HGLOBAL) enlarged onto surface dest_id. */
int __print_dib(int dest_id, int x, int y, int w, int h, void *dib, int sx, int sy, int sw, int sh);
/* A whole packed DIB on the current printer; -1 for a size scales it by the
 * ratio of the printer's and the screen's resolution, -1 for a place centres it. */
int __dib_print(void *dib, int x, int y, int w, int h);

/* The DOS-era printer, PCL and plotter routines: by reference, err 0 when
 * done, 1 otherwise; CHARACTER lengths last. */
void OPEN_GPRINT_DEVICE(const short *device, short *err) BROX_NAME("OPEN_GPRINT_DEVICE#");
void OPEN_PLOT_DEVICE(const short *device, short *err) BROX_NAME("OPEN_PLOT_DEVICE#");
void OPEN_GPRINT_FILE(const char *file, short *err, int length) BROX_NAME("OPEN_GPRINT_FILE#");
void OPEN_PLOT_FILE(const char *file, short *err, int length) BROX_NAME("OPEN_PLOT_FILE#");
void CLOSE_GRAPHICS_PRINTER(void) BROX_NAME("CLOSE_GRAPHICS_PRINTER#");
void CLOSE_PLOTTER(void) BROX_NAME("CLOSE_PLOTTER#");
void SELECT_PCL_PRINTER(const short *a, const char *name, const short *b, short *width, short *height, int length)
    BROX_NAME("SELECT_PCL_PRINTER#");
void LOAD_PCL_COLOURS(void) BROX_NAME("LOAD_PCL_COLOURS#");
void GET_PCL_PALETTE(unsigned char *rgb, const short *first, const short *count, short *err)
    BROX_NAME("GET_PCL_PALETTE#");
void SET_PCL_LANDSCAPE(const short *landscape, short *width, short *height, short *err)
    BROX_NAME("SET_PCL_LANDSCAPE#");
void SET_PCL_BITPLANES(const short *value, short *err) BROX_NAME("SET_PCL_BITPLANES#");
void SET_PCL_GRAPHICS_DEPLETION(const short *value, short *err) BROX_NAME("SET_PCL_GRAPHICS_DEPLETION#");
void SET_PCL_GRAPHICS_SHINGLING(const short *value, short *err) BROX_NAME("SET_PCL_GRAPHICS_SHINGLING#");
void SET_PCL_RENDER(const short *value, short *err) BROX_NAME("SET_PCL_RENDER#");
void SET_PCL_GAMMA_CORRECTION(const double *value, short *err) BROX_NAME("SET_PCL_GAMMA_CORRECTION#");
void SET_PCL_PALETTE(const unsigned char *rgb, const short *first, const short *count, short *err)
    BROX_NAME("SET_PCL_PALETTE#");
/* The C forms: the string's length as the CHARACTER length. */
void open_plot_file(const char *file, short *err);
void open_gprint_file(const char *file, short *err);
void select_pcl_printer(const short *a, const char *name, const short *c, short *width, short *height);

/* ---- OpenGL printers and bitmaps ---------------------------------------------
 * The program's OpenGL calls between the opening and the printing or writing
 * draw into a DIB section under an identifier of its choice. flags: 1 double
 * buffer, 2 stencil, 4 accumulation buffer, 8 16-bit depth buffer, 16 32-bit
 * depth buffer (a depth buffer turns the depth test on). Failures after the
 * printer is chosen are fatal GUI errors. */
/* A printer (the print dialog's choice; _1: the kept or default printer)
 * with its document and first page started: 1 with the size of the bitmap
 * rendered into (the page's, or about 4.8 million pixels in its shape on a
 * printer that cannot stretch), 0 when there is none or it cannot start. */
int __open_gl_printer(int id, int flags, int *width, int *height);
int __open_gl_printer1(int id, int flags, int *width, int *height);
/* The rendering onto the page (stretched to it when smaller) and the page
 * ended; without keep also the document, and everything released. The result
 * of the last EndPage or EndDoc. */
int __print_opengl_image(int id, int keep);
/* A 24-bit bitmap of width by height pixels: 1. */
int __attach_bitmap_to_opengl(int id, int flags, int width, int height);
/* The rendering written, right way up, by __put_dib_block (BMP, or JPEG for
 * the extensions "jpg" and "jpeg"); without keep everything released. Its
 * error code. */
int __write_opengl_bitmap_to_file(int id, const char *file, int keep);
/* The pattern file dialog: one filter "Files (pattern)" derived from the
 * proposed name (C:\PICS\*.PCX opens in C:\PICS with *.PCX; REPORT.TXT gives
 * *.TXT, NOTES *.*). name keeps only its final component, and on a return
 * of 1 holds the chosen path; *length is its size. The open dialog when
 * must_exist is non-zero, else the save dialog. */
int get_filename(void *owner, const char *title, int must_exist, char *name, int *length);

BROX_END_C

#endif
