/* The DOS-era graphics entries and the display-mode emulation as a Fortran
 * program calls them: the graphics window the mode routines open (found by
 * class among this process's windows; screenshot vga_window), the mode
 * queries, WRITE_PIX#, the XOR write mode, the Bezier curve, the entries
 * that do nothing and the C wrappers. Surfaces made in memory
 * (__create_graphics_region) stand where no window is wanted: a mode set
 * while a surface exists opens none. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

/* The system calls these procedures itself, so they need its calling convention too. */
typedef int(WINAPI *enum_procedure)(void *window, long data);
int WINAPI EnumWindows(enum_procedure procedure, long data);
int WINAPI EnumChildWindows(void *parent, enum_procedure procedure, long data);
unsigned WINAPI GetWindowThreadProcessId(void *window, unsigned *process);
unsigned WINAPI GetCurrentProcessId(void);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI UpdateWindow(void *window);
unsigned WINAPI GetPixel(void *dc, int x, int y);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
int WINAPI GetROP2(void *dc);
int WINAPI GetDeviceCaps(void *dc, int index);
unsigned WINAPI GetCurrentDirectoryA(unsigned size, char *buffer);
int WINAPI CreateDirectoryA(const char *name, void *security);
int __open_metafile(int id);

#define WM_CLOSE 0x0010

/* ---- This process's graphics windows ------------------------------------------------ */
static void *found[8];
static int found_count;
/* EnumWindows visits the top-level windows of every process, hence the test of the process id.
   Returning 1 keeps the enumeration going; windows past the eighth are not counted. */
static int WINAPI note_window(void *window, long data)
{
    /* An empty name and a zero process id make the comparison fail if either query stores nothing. */
    char name[64] = "";
    unsigned process = 0;
    (void)data;
    GetWindowThreadProcessId(window, &process);
    GetClassNameA(window, name, sizeof name);
    if (process == GetCurrentProcessId() && strcmp(name, "BrennoxDialog") == 0 && IsWindowVisible(window) &&
        found_count < 8)
        found[found_count++] = window;
    return 1;
}
/* Starts the list again on each call, so found[0] means a window only after a call that counted at
   least one. */
static int dialog_windows(void)
{
    found_count = 0;
    EnumWindows(note_window, 0);
    return found_count;
}

static void put_child(void *window)
{
    char name[64] = "", text[64] = "";
    int r[4] = {0, 0, 0, 0};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    /* A client rectangle starts at 0, 0, so its right and bottom members are the width and height. */
    GetClientRect(window, r);
    put_text("  "), put_text(name);
    if (text[0])
        put_text(" \""), put_text(text), put_text("\"");
    if (strcmp(name, "BrennoxGraphics") == 0)
        put_text(" client "), put_int(r[2]), put_text(" x "), put_int(r[3]);
    put_text("\n");
}
static int WINAPI child(void *window, long data)
{
    (void)data;
    put_child(window);
    return 1;
}

static void put_window(void *window)
{
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    put_text("window \""), put_text(caption), put_text("\"\n");
    /* The enumeration also reaches the children of children, so nested controls are listed as
       well, at the same indent. */
    EnumChildWindows(window, child, 0);
}

/* Closes every graphics window of the process and waits until each is gone. */
static void close_windows(void)
{
    /* The handles are copied before any message is handled, so the loop below does not depend on
       the shared list. */
    int i, n = dialog_windows();
    void *windows[8];
    for (i = 0; i < n; ++i)
        windows[i] = found[i];
    for (i = 0; i < n; ++i) {
        /* Posting only queues the message. The window belongs to this program, so the wait has to
           yield for the message to be handled; without that the loop would never see the window
           go. */
        PostMessageA(windows[i], WM_CLOSE, 0, 0);
        while (IsWindow(windows[i]))
            __yield_program_control(3);
    }
}

static int video_mode(void)
{
    /* -1 shows in the output if the query stores nothing. */
    short mode = -1;
    GET_VIDEO_MODE(&mode);
    return mode;
}

/* Looked up anew on each use, since a mode call or a closed window can change what is current. It
   is null when there is no surface, so pixel may be called only while one exists. */
static GRAPHICS_CONTROL_BLOCK *surface(void) { return __get_graphics_object(0); }
static unsigned pixel(int x, int y) { return GetPixel(surface()->hdc, x, y); }

/* ---- VGA#: one window, drawn on ------------------------------------------------------ */
static void vga_window(void)
{
    /* err starts at 5 so that a routine which leaves it alone does not look like one that reported
       0. */
    short x1 = 20, y1 = 20, x2 = 620, y2 = 20, n = 4, handle = 0, err = 5;
    short px[4] = {60, 300, 260, 100}, py[4] = {80, 120, 300, 260};
    int colour = 14, i;
    put_int_line("windows before", dialog_windows());
    VGA();
    put_int_line("windows after VGA#", dialog_windows());
    put_window(found[0]);
    put_int_line("video mode", video_mode());
    put_yes_no("the region is the current surface", surface() && surface()->type == BROX_REGION_DEVICE &&
                                                        surface()->width == 640 && surface()->height == 480);
    VGA();
    put_int_line("windows after a second VGA#", dialog_windows());

    /* Lines, a filled polygon and Hershey text. */
    for (i = 0; i < 8; ++i) {
        /* Eight lines at y = 20, 28 and on to 76, in colours 9 to 14 and then 9 and 10 again. */
        short yy = (short)(20 + 8 * i);
        colour = 9 + i % 6;
        DRAW_LINE(&x1, &yy, &x2, &yy, &colour);
    }
    x1 = 20, y1 = 20, x2 = 620, y2 = 460, colour = 15;
    DRAW_LINE(&x1, &y1, &x2, &y2, &colour);
    /* Stores the handle that FILL_POLYGON needs, so the order of the two calls is fixed. */
    CREATE_POLYGON(px, py, &n, &handle, &err);
    colour = 12;
    FILL_POLYGON(&handle, &colour, &err);
    put_int_line("polygon err", err);
    {
        short font = 101, tx = 340, ty = 400;
        float size = 2.0f, rotation = 0.0f, slant = 0.0f;
        colour = 10;
        SET_TEXT_ATTRIBUTE(&font, &size, &rotation, &slant);
        /* The last argument is the text's length, 7 for "Brennox", which a Fortran caller passes
           by value after the others. */
        DRAW_TEXT("Brennox", &tx, &ty, &colour, 7);
    }
    /* (180, 180) lies inside the polygon, whose edges cross x = 180 at y = 100 and 280, and off
       the diagonal, which is near y = 137 there. (600, 400) stands for the background: the
       diagonal passes it at about y = 445. */
    put_yes_no("polygon pixel set", pixel(180, 180) != pixel(600, 400));
    put_yes_no("line pixel set", pixel(320, 20) != pixel(600, 400));

    /* The surface's pixels have to reach the window before it is read: the update is performed,
       the window is told to paint, and the yield lets waiting messages be handled. */
    __perform_graphics_update();
    UpdateWindow(found[0]);
    __yield_program_control(1);
    {
        void *region = surface()->hwnd;
        void *dc = GetDC(region);
        /* Compares the window's own pixel with the surface's, so a drawing that stayed in memory
           would fail here though the checks above passed. */
        put_yes_no("painted: the polygon shows", GetPixel(dc, 180, 180) == pixel(180, 180));
        ReleaseDC(region, dc);
    }
    put_yes_no("screenshot", brox_screenshot(found[0], "vga_window"));
    close_windows();
    put_int_line("windows at the end", dialog_windows());
}

static void ega_window(void)
{
    EGA();
    put_int_line("windows", dialog_windows());
    put_window(found[0]);
    put_int_line("video mode", video_mode());
    close_windows();
}

/* ---- GRAPHICS_MODE_SET# -------------------------------------------------------------- */
static void mode_set(void)
{
    short w = 800, h = 600, err = 5, rw = 0, rh = 0;
    int colours = 256;
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    put_int_line("err", err);
    put_int_line("video mode", video_mode());
    put_int_line("windows", dialog_windows());
    put_window(found[0]);
    /* rw and rh start at 0, so the size printed is the one the routine stored, not the one asked
       for. */
    RETURN_GRAPHICS_RESOLUTION(&rw, &rh);
    put_text("resolution "), put_int(rw), put_text(" x "), put_int(rh), put_text("\n");
    put_yes_no("rgb colours", (surface()->flags & BROX_SURFACE_RGB_COLOURS) != 0);
    /* A second mode call changes the mode only. */
    colours = 16;
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    put_int_line("then 16 colours: video mode", video_mode());
    put_int_line("windows", dialog_windows());
    close_windows();
}

static void mode_set_rgb(void)
{
    /* x and y differ so that exchanged coordinates would set another pixel than the one read back. */
    short w = 320, h = 200, err = 5, x = 10, y = 11;
    int colours = 65536, colour = 0x123456;
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    put_int_line("err", err);
    put_int_line("video mode", video_mode());
    put_yes_no("rgb colours", (surface()->flags & BROX_SURFACE_RGB_COLOURS) != 0);
    SET_PIXEL(&x, &y, &colour);
    put_text("pixel "), put_hex(pixel(10, 11)), put_text("\n");
    close_windows();
}

/* Wider than the display (1280 pixels here): err -1, and the window is open
 * all the same. */
static void mode_set_oversized(void)
{
    short w = 1400, h = 100, err = 5;
    int colours = 16;
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    put_int_line("err", err);
    put_int_line("windows", dialog_windows());
    /* Tells whether the surface keeps the requested 1400 pixels in spite of the error. */
    put_int_line("surface width", surface()->width);
    close_windows();
}

/* A size of no pixels is the region's own refusal. */
static void mode_set_empty(void)
{
    short w = 0, h = 0, err = 5;
    int colours = 16;
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    /* Reached only if the mode call returns. */
    put_text("not stopped\n");
}

/* ---- The queries ----------------------------------------------------------------------- */
static void put_shorts(const char *label, const short *v, int n)
{
    int i;
    put_text(label);
    for (i = 0; i < n; ++i)
        put_text(" "), put_int(v[i]);
    put_text("\n");
}

static void queries(void)
{
    /* -7 marks every element that the routine leaves alone, so the printed lists also show how
       many modes it stores. */
    short widths[4] = {-7, -7, -7, -7}, heights[4] = {-7, -7, -7, -7}, modes[4] = {-7, -7, -7, -7};
    short reserved[4] = {-7, -7, -7, -7}, w = -7, h = -7, c = -7;
    int colours[4] = {-7, -7, -7, -7}, i;
    GET_GRAPHICS_MODES(widths, heights, colours, modes, reserved);
    put_shorts("widths", widths, 4);
    put_shorts("heights", heights, 4);
    put_text("colours");
    for (i = 0; i < 4; ++i)
        put_text(" "), put_int(colours[i]);
    put_text("\n");
    put_shorts("modes", modes, 4);
    put_shorts("reserved", reserved, 4);

    put_int_line("video mode at load", video_mode());
    GET_GRAPHICS_RESOLUTION(&w, &h, &c);
    put_text("no surface: resolution "), put_int(w), put_text(" x "), put_int(h), put_text(" x "), put_int(c);
    put_text("\n");
    /* Set again so that values left by the previous query cannot pass for new ones. */
    w = h = -7;
    RETURN_GRAPHICS_RESOLUTION(&w, &h);
    put_text("no surface: returned "), put_int(w), put_text(" x "), put_int(h), put_text("\n");

    /* A surface in memory: its size; the display's resolution is not its own. */
    __create_graphics_region(3, 33, 44);
    /* The region made above is 33 by 44, unequal sides that would show a width and height
       exchanged. */
    w = h = c = -7;
    GET_GRAPHICS_RESOLUTION(&w, &h, &c);
    put_text("memory surface: resolution "), put_int(w), put_text(" x "), put_int(h), put_text(" x "), put_int(c);
    put_text("\n");
    RETURN_GRAPHICS_RESOLUTION(&w, &h);
    put_text("memory surface: returned "), put_int(w), put_text(" x "), put_int(h), put_text("\n");
}

/* SET_VIDEO_MODE#: the text modes change nothing; 18 selects VGA. */
static void video_modes(void)
{
    /* One variable serves all calls because the mode is passed by address, as Fortran does. */
    short mode = 3, w = -7, h = -7, c = -7;
    SET_VIDEO_MODE(&mode);
    mode = 7;
    SET_VIDEO_MODE(&mode);
    put_int_line("after 3 and 7: video mode", video_mode());
    put_int_line("windows", dialog_windows());
    put_yes_no("no surface", surface() == 0);
    mode = 18;
    SET_VIDEO_MODE(&mode);
    put_int_line("after 18: video mode", video_mode());
    put_int_line("windows", dialog_windows());
    put_int_line("surface width", surface()->width);
    GET_GRAPHICS_RESOLUTION(&w, &h, &c);
    {
        /* A null window gives the whole screen's DC. The values depend on the machine, so they are
           compared with the display's here, not printed. */
        void *screen = GetDC(0);
        put_yes_no("region: the display's HORZRES, VERTRES and SIZEPALETTE",
                   w == GetDeviceCaps(screen, 8) && h == GetDeviceCaps(screen, 10) && c == GetDeviceCaps(screen, 104));
        ReleaseDC(0, screen);
    }
    /* The windows are closed before the next mode call, so the count after it is of what that call
       opened. */
    close_windows();
    HIGH_RESOLUTION_GRAPHICS_MODE();
    put_int_line("HIGH_RESOLUTION_GRAPHICS_MODE#: video mode", video_mode());
    put_int_line("windows", dialog_windows());
    close_windows();
}

/* TEXT_MODE_SET#: a window on every call; c, d and err are not touched. */
static void text_mode_set(void)
{
    /* 0x5A5 is only a pattern to recognise: the three variables must still hold it after both
       calls. */
    short w = 200, h = 100, c = 0x5A5, d = 0x5A5, err = 0x5A5;
    TEXT_MODE_SET(&w, &h, &c, &d, &err);
    put_int_line("windows", dialog_windows());
    put_window(found[0]);
    TEXT_MODE_SET(&w, &h, &c, &d, &err);
    put_int_line("windows after a second call", dialog_windows());
    put_yes_no("arguments untouched", c == 0x5A5 && d == 0x5A5 && err == 0x5A5);
    close_windows();
}

/* ---- WRITE_PIX# -------------------------------------------------------------------------- */
static void put_row(void)
{
    int i;
    put_text("row 9-13:");
    /* Three pixels are written from x = 10, so columns 9 and 13 are the neighbours that must not
       change. */
    for (i = 9; i <= 13; ++i) {
        short x = (short)i, y = 20, v = -1;
        GET_PIXEL(&x, &y, &v);
        put_text(" "), put_int(v);
    }
    put_text("\n");
}

static void write_pix(void)
{
    short x = 10, y = 20, n = 3, w = 40, h = 40, err;
    /* The element type WRITE_PIX# reads follows the current mode: bytes after VGA#, 16-bit values
       with 256 colours, 32-bit colours once RGB is on. Each array may be passed only in its own
       mode, or the values would be read at the wrong width. */
    signed char bytes[3] = {1, 2, 4};
    short words[3] = {100, 150, 200};
    unsigned colourrefs[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    int colours = 256;
    __create_graphics_region(1, 40, 40);
    VGA(); /* a surface exists: mode 1 and no window */
    put_int_line("VGA#: video mode", video_mode());
    put_int_line("windows", dialog_windows());
    WRITE_PIX(bytes, &x, &y, &n);
    put_row();

    /* The size is that of the region already there, and the call is made for its change of mode. */
    GRAPHICS_MODE_SET(&w, &h, &colours, &err);
    put_int_line("256 colours: video mode", video_mode());
    WRITE_PIX(words, &x, &y, &n);
    put_row();

    __use_rgb_colours(0, 1);
    WRITE_PIX(colourrefs, &x, &y, &n);
    /* Read through GetPixel, since the short that GET_PIXEL# fills cannot hold a 24-bit colour. */
    put_text("rgb row 10-13:"), put_text(" "), put_hex(pixel(10, 20)), put_text(" "), put_hex(pixel(11, 20));
    put_text(" "), put_hex(pixel(12, 20)), put_text(" "), put_hex(pixel(13, 20)), put_text("\n");
}

static void write_pix_without_surface(void)
{
    short x = 0, y = 0, n = 1;
    signed char bytes[1] = {1};
    /* No surface has been made in this case, and nothing is printed after the call, so the result
       shows only in what the library writes and how the program ends. */
    WRITE_PIX(bytes, &x, &y, &n);
}

/* ---- GRAPHICS_WRITE_MODE# ------------------------------------------------------------------ */
static void put_line_pixels(const char *label, unsigned background)
{
    /* The first pixel of the line, one in its middle, its end point at x = 30 and the one just
       past it, which shows where the line stops. */
    static const int xs[4] = {5, 17, 30, 31};
    int i;
    put_text(label);
    for (i = 0; i < 4; ++i)
        put_text(pixel(xs[i], 5) == background ? " bg" : " set");
    put_text("\n");
}

static void write_mode(void)
{
    short x1 = 5, y = 5, x2 = 30, xor_mode = 3, copy = 1;
    int colour = 0x00C08040;
    unsigned background;
    __create_graphics_region(1, 40, 40);
    /* With RGB colours the argument is a colour value itself, so the result of the XOR can be
       worked out from the background. */
    __use_rgb_colours(0, 1);
    /* Taken before anything is drawn; the later comparisons all refer to it. */
    background = pixel(17, 5);
    GRAPHICS_WRITE_MODE(&xor_mode);
    put_int_line("draw mode", surface()->draw_mode);
    DRAW_LINE(&x1, &y, &x2, &y, &colour);
    put_line_pixels("xor once:", background);
    /* Over black this would be C08040 itself. Drawing the same line again gives background ^
       colour ^ colour, the background, which the next check looks for. */
    put_yes_no("xor of the background", pixel(17, 5) == (background ^ 0xC08040u));
    DRAW_LINE(&x1, &y, &x2, &y, &colour);
    put_line_pixels("xor twice:", background);
    GRAPHICS_WRITE_MODE(&copy);
    put_int_line("draw mode", surface()->draw_mode);
    /* Drawn twice for contrast with the XOR case: in copy mode the second line must not remove the
       first. */
    DRAW_LINE(&x1, &y, &x2, &y, &colour);
    DRAW_LINE(&x1, &y, &x2, &y, &colour);
    put_line_pixels("copy twice:", background);
    put_text("copied "), put_hex(pixel(17, 5)), put_text("\n");
    /* The recording metafile takes the mode at once. */
    __open_metafile(1);
    GRAPHICS_WRITE_MODE(&xor_mode);
    /* The mode is read from the metafile's own DC, with no drawing between, so it must have been
       set by the call itself. */
    put_int_line("metafile raster operation", GetROP2(surface()->metafile_dc));
    GRAPHICS_WRITE_MODE(&copy);
    put_int_line("then", GetROP2(surface()->metafile_dc));
}

/* ---- __draw_bezier -------------------------------------------------------------------------- */
static void bezier(void)
{
    /* The first four points make one cubic curve; the fifth is there only for the call with a
       count of 5. */
    int xs[5] = {2, 10, 20, 37, 30}, ys[5] = {30, 2, 2, 30, 35};
    unsigned background;
    GRAPHICS_CONTROL_BLOCK *s;
    __create_graphics_region(1, 40, 40);
    __use_rgb_colours(0, 1);
    s = surface();
    background = pixel(2, 30);
    /* Printed before drawing, because a flag that is already set could not show that the curve set
       it. */
    put_yes_no("changed before", (s->flags & BROX_SURFACE_CHANGED) != 0);
    __draw_bezier(xs, ys, 5, 0xFFFFFF);
    /* A Bezier curve passes through its first point, so this pixel tells whether anything was
       drawn. */
    put_yes_no("5 points: start drawn", pixel(2, 30) != background);
    put_yes_no("changed", (s->flags & BROX_SURFACE_CHANGED) != 0 && (s->dirty & 1) != 0);
    __draw_bezier(xs, ys, 4, 0xFFFFFF);
    put_yes_no("4 points: start drawn", pixel(2, 30) != background);
    {
        /* The curve's middle (t = 1/2) is at (16.1, 9). */
        int x, y, near_middle = 0;
        /* From (2 + 3 * 10 + 3 * 20 + 37) / 8 = 16.1 and (30 + 3 * 2 + 3 * 2 + 30) / 8 = 9. The 3
           by 3 square leaves room for rounding and for a curve drawn as short lines. */
        for (y = 8; y <= 10; ++y)
            for (x = 15; x <= 17; ++x)
                near_middle |= pixel(x, y) != background;
        put_yes_no("drawn through its middle", near_middle);
        /* Both points lie outside the four-sided figure of the control points, which a Bezier
           curve cannot leave. */
        put_yes_no("not elsewhere", pixel(5, 5) == background && pixel(20, 36) == background);
    }
}

/* ---- The entries that do nothing; the C wrappers ------------------------------------------- */
typedef void (*any_entry)(short *, short *, int *, short *);
static void nothing_entries(void)
{
    /* Names ending in # cannot be written as C identifiers, so the entries are looked up by their
       export names. */
    static const char *const names[] = {"WINGRAPH_DUMMY#", "TEXT_MODE#", "RESTORE_GRAPHICS_BANK#",
                                        "USE_VESA_INTERFACE#", "PLOTTER_SET_PEN_TYPE#", "WRITE_TO_PLOTTER#",
                                        "PLOTTER_TODEC#", "SEND_TO_PLOTTER#", "PLOTTER_INIT#", "noth"};
    /* Only finds a library that is already loaded; it takes no reference, so there is nothing to
       release. */
    void *dll = GetModuleHandleA("broxlibc.dll");
    unsigned i;
    for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
        short a = 0x5A5A, b = 0x5A5A, err = 0x5A5A;
        int c = 0x5A5A5A5A;
        any_entry entry = (any_entry)GetProcAddress(dll, names[i]);
        /* Every entry gets the same four arguments, whatever it declares. any_entry is not
           stdcall, so the caller clears the stack and extra arguments do no harm to an entry that
           follows the same convention. */
        entry(&a, &b, &c, &err);
        put_text(names[i]);
        put_text(a == 0x5A5A && b == 0x5A5A && c == 0x5A5A5A5A && err == 0x5A5A ? ": untouched\n" : ": changed\n");
    }
    write_to_plotter("text", &i);
    put_yes_no("no surface", surface() == 0);
    put_int_line("windows", dialog_windows());
}

/* Returns the right edge of the area the drawing marked for update, as a measure of how many
   characters were drawn. A negative length selects the C wrapper, which is given no length. */
static int text_right(const char *text, int length)
{
    short x = 2, y = 2;
    int colour = 15;
    __create_graphics_region(1, 200, 40);
    if (length < 0)
        draw_text(text, &x, &y, &colour);
    else
        DRAW_TEXT(text, &x, &y, &colour, length);
    return surface()->update_rect[2];
}

static void draw_text_length(void)
{
    int wrapped = text_right("WWWWW", -1);
    /* All letters are the same, so the edge depends on their number alone. The longer string holds
       more than either length, so 5 and 4 are really obeyed, and the two answers tell which length
       the wrapper passes on. */
    put_yes_no("as DRAW_TEXT# of length 5", wrapped == text_right("WWWWWWW", 5));
    put_yes_no("as DRAW_TEXT# of length 4", wrapped == text_right("WWWWWWW", 4));
}

static void attach_folder(void)
{
    char folder[260];
    short err = 5;
    /* The result is ignored: a folder left by an earlier run serves as well. */
    CreateDirectoryA("sub", 0);
    attach("sub", &err);
    put_int_line("err", err);
    GetCurrentDirectoryA(sizeof folder, folder);
    /* The length is tested first so that the pointer to the last four characters cannot fall
       before the buffer. */
    put_yes_no("in SUB (the name upper-cased)", strlen(folder) > 4 && strcmp(folder + strlen(folder) - 4, "\\SUB") == 0);
    /* Cleared so that a code other than 0 can only come from the second attach. */
    err = 0;
    attach("no such folder", &err);
    put_yes_no("a missing folder: an error code", err != 0);
}

/* Prints what each call returns, first for a non-zero argument and then for 0. It returns a status
   itself, so the table below enters it through the .status member and not as a plain case. */
static int approximate(void)
{
    put_int_line("on", __use_approximate_colours(5));
    put_int_line("off", __use_approximate_colours(0));
    return 0;
}

static const struct named_case cases[] = {
    {"vga", vga_window},
    {"ega", ega_window},
    {"mode_set", mode_set},
    {"mode_set_rgb", mode_set_rgb},
    {"mode_set_oversized", mode_set_oversized},
    {"mode_set_empty", mode_set_empty},
    {"queries", queries},
    {"video_modes", video_modes},
    {"text_mode_set", text_mode_set},
    {"write_pix", write_pix},
    {"write_pix_without_surface", write_pix_without_surface},
    {"write_mode", write_mode},
    {"bezier", bezier},
    {"nothing", nothing_entries},
    {"draw_text", draw_text_length},
    {"attach", attach_folder},
    {"approximate", .status = approximate},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
