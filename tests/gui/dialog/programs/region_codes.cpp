/* The region codes (%gr %pl %og %dw %gw %ht %uw %eq %gp) in shown razad
 * windows: a thread timer waits for the window, notes what its controls and
 * records hold, and closes it. The graphics region is drawn on through the
 * graphics library's exports and read back with GetPixel (screenshot
 * region_codes). The plotting library's stand-in is found only where a
 * case puts its folder on the path. Fatal cases run passive: the hook
 * writes the text to hook.txt. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/procedure_seams.h"
#include "gui/dialog/region_codes.h"
#include "gui/dialog/window_records.h"
#include "razad_inspect.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
// These prototypes stand in for the Windows headers, so a rectangle is passed as four ints (left,
// top, right, bottom) and a point as two.
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI GetWindowRect(void *window, int *rectangle);
void *WINAPI GetParent(void *window);
long WINAPI GetDialogBaseUnits(void);
unsigned WINAPI GetPixel(void *dc, int x, int y);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
int WINAPI InvalidateRect(void *window, const int *rectangle, int erase);
int WINAPI UpdateWindow(void *window);
int WINAPI SetWindowPos(void *window, void *after, int x, int y, int width, int height, unsigned flags);
int WINAPI ClientToScreen(void *window, int *point);
void *WINAPI GetModuleHandleA(const char *name);
long WINAPI DefWindowProcA(void *window, unsigned message, unsigned wparam, long lparam);
// Windows reads this record by position, so the members must keep the order and sizes of WNDCLASSA
// whatever they are called.
struct window_class {
    unsigned style;
    long(WINAPI *procedure)(void *, unsigned, unsigned, long);
    int class_extra, window_extra;
    void *instance, *icon, *cursor, *background;
    const char *menu_name, *class_name;
};
unsigned short WINAPI RegisterClassA(const window_class *c);
}

namespace {

constexpr unsigned kClose = 0x10, kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202;


// Keeps at most size - 1 characters and then writes the terminator, so size must be at least 1. A
// 64-byte buffer holds 63 characters of a longer text, and a null from gives an empty string.
void copy_text(char *to, size_t size, const char *from)
{
    size_t n = 0;
    for (; from && from[n] && n + 1 < size; ++n)
        to[n] = from[n];
    to[n] = 0;
}

// Converts pixels to horizontal dialog units, of which four make one base width (the low word of
// the base units), rounding up. With a base width of 8, 200 pixels give (800 + 7) / 8 = 100 units
// and 3 pixels give 19 / 8 = 2.
int units_x(int pixels)
{
    const int hu = static_cast<int>(GetDialogBaseUnits() & 0xFFFF);
    return (pixels * 4 + hu - 1) / hu;
}
// Vertically eight units make one base height, held in the high word. With a base height of 16,
// 100 pixels give (800 + 15) / 16 = 50 units.
int units_y(int pixels)
{
    const int vu = static_cast<int>((GetDialogBaseUnits() >> 16) & 0xFFFF);
    return (pixels * 8 + vu - 1) / vu;
}

// The name stays empty when the control has no window or its class can't be read, and both are
// printed as (none).
void put_class(window_control *c)
{
    char name[64] = "";
    if (c->control_window)
        GetClassNameA(c->control_window, name, sizeof name);
    put_text("type "), put_int(c->type), put_text(" class "), put_text(name[0] ? name : "(none)");
    put_text("\n");
}

void put_client_size(void *window)
{
    // Zeroed first, so a window whose size can't be read is printed as 0 x 0.
    int r[4] = {};
    GetClientRect(window, r);
    put_text("client "), put_int(r[2] - r[0]), put_text(" x "), put_int(r[3] - r[1]), put_text("\n");
}

// ---- %gr: a region of 200 x 100 pixels, drawn on and painted ------------------------
int mouse_reports;
// A copy of the reason, because region() prints it after the razad call has returned.
char last_reason[64];
// Each call is counted but only the latest reason is kept, so region() prints the total beside the
// reason of the last call.
int on_graphics()
{
    ++mouse_reports;
    const char *reason = __lumipane_string("CALL_BACK_REASON");
    copy_text(last_reason, sizeof last_reason, reason);
    return 2;
}

// Draws first, then forces a paint, then sends the mouse messages. The pixels are thus compared
// once in the surface's own context and once in the window before any input reaches the call-back.
void note_region(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(GetParent(c->control_window) == w->window ? "child of the razad window\n" : "not a child\n");
    put_client_size(c->control_window);
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record);
    put_text("surface type "), put_int(s->type), put_text(", identifier "), put_int(s->id);
    put_text(s == dispGcbList() ? ", at the head of the list" : ", not the head");
    put_text(s->hwnd == c->control_window ? ", its window\n" : ", no window\n");
    // The format gives pixels while the control record holds dialog units, so the expected size is
    // converted before it is compared.
    put_text(c->width == units_x(200) && c->height == units_y(100) ? "size 200 x 100 px as units\n"
                                                                   : "size not as units\n");
    // The points read back below are chosen to fit these shapes: (100, 50) lies on the line, (30,
    // 20) inside the box, and (100, 80) touches neither and should show the background.
    __win_draw_line_l(10, 50, 189, 50, 0x0000FF);
    __win_fill_rectangle_l(20, 10, 40, 30, 0x00FF00);
    void *dc = nullptr;
    __get_current_dc(&dc);
    put_text("on the current dc: line "), put_hex(GetPixel(dc, 100, 50));
    put_text(", box "), put_hex(GetPixel(dc, 30, 20));
    put_text(GetPixel(dc, 100, 80) == c->background ? ", elsewhere its background\n" : ", elsewhere another colour\n");
    // UpdateWindow has the paint message handled before it returns. Without it the window's pixels
    // could be read before the surface was copied to them.
    InvalidateRect(c->control_window, nullptr, 0);
    UpdateWindow(c->control_window);
    void *screen = GetDC(c->control_window);
    put_text("painted: line "), put_hex(GetPixel(screen, 100, 50)), put_text(", box "), put_hex(GetPixel(screen, 30, 20));
    put_text("\n");
    ReleaseDC(c->control_window, screen);
    brox_screenshot(w->window, "region_codes");

    // A press and a release without full_mouse_input: one report, at the release.
    SendMessageA(c->control_window, kMouseMove, 0, 5 | (6 << 16));
    // The low word of the last argument is x and the high word is y, so the press and the release
    // are at (30, 40). The earlier move was to (5, 6), which shows which message last set the
    // position printed below.
    SendMessageA(c->control_window, kLeftDown, 1, 30 | (40 << 16));
    SendMessageA(c->control_window, kLeftUp, 0, 30 | (40 << 16));
    put_text("mouse at "), put_int(s->mouse_x), put_text(", "), put_int(s->mouse_y), put_text(" flags ");
    put_int(s->mouse_buttons), put_text("\n");
    // The seam gives the address of the library's own array of counts, and element 0 is the one
    // printed for the left button.
    put_text("left releases "), put_int(seam<int32_t *>("graphics_release_counts")[0]), put_text("\n");
}
// The inspection has to be registered before the razad call, which does not return until the
// window is closed. The surface list is looked at afterwards, where anything but null means that
// the block outlived its window.
void region()
{
    inspect_with(note_region);
    __razad("%^gr[rgb_colours]", 200, 100, on_graphics);
    put_text("reports "), put_int(mouse_reports), put_text(" with "), put_text(last_reason), put_text("\n");
    put_text(dispGcbList() ? "a surface is left\n" : "the surface went with its window\n");
}

// user_resize: a new bitmap at the new size, the surface re-sized, and the
// call-back told with RESIZE, GRAPHICS_WIDTH, GRAPHICS_DEPTH and
// GRAPHICS_RESIZING (cleared afterwards).
int resizes, resized_width, resized_depth, resizing;
// The values are fetched inside the call-back because the resizing state is gone by the time
// note_resize looks. Calls for other reasons are left uncounted.
int on_resize()
{
    const char *reason = __lumipane_string("CALL_BACK_REASON");
    if (reason && strcmp(reason, "RESIZE") == 0) {
        ++resizes;
        resized_width = __lumipane_info("GRAPHICS_WIDTH");
        resized_depth = __lumipane_info("GRAPHICS_DEPTH");
        resizing = __lumipane_info("GRAPHICS_RESIZING");
    }
    return 2;
}
void note_resize(fancy_window *w)
{
    window_control *c = w->first_control;
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record);
    // Cleared here so that only what the following SetWindowPos causes is counted, not a report
    // from the window's creation.
    resizes = 0;
    // The window belongs to this thread, so its size messages are handled before the call returns
    // and the results can be printed straight away. The zero position is ignored because of
    // SWP_NOMOVE.
    SetWindowPos(c->control_window, nullptr, 0, 0, 150, 80, 0x0002 | 0x0004);  // SWP_NOMOVE | SWP_NOZORDER
    put_text("resizes "), put_int(resizes), put_text(" to "), put_int(resized_width), put_text(" x ");
    put_int(resized_depth), put_text(resizing ? " while resizing" : ""), put_text("\n");
    put_text("surface "), put_int(s->width), put_text(" x "), put_int(s->height);
    put_text(s->hdc == c->drawing_context ? ", the control's context" : ", another context");
    put_text(__lumipane_info("GRAPHICS_RESIZING") ? ", still resizing\n" : ", resizing cleared\n");
    // The region began as 100 x 50, so the point (120, 70) lies outside the first bitmap and
    // inside one of 150 x 80. GetPixel gives 0xFFFFFFFF for a point outside the bitmap, so the old
    // one could not yield the line's colour.
    __win_draw_line_l(0, 70, 149, 70, 0xFF0000);
    void *dc = nullptr;
    __get_current_dc(&dc);
    put_text("drawn below the old height: "), put_hex(GetPixel(dc, 120, 70)), put_text("\n");
}
void resize()
{
    inspect_with(note_resize);
    __razad("%^gr[user_resize,rgb_colours]", 100, 50, on_resize);
}

// The grave accent gives the identifier; user_surface gives the pixel memory.
void *pixels;
void note_user_surface(fancy_window *w)
{
    window_control *c = w->first_control;
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record);
    put_text("identifier "), put_int(s->id), put_text(s->flags & BROX_SURFACE_RGB_COLOURS ? ", RGB colours" : "");
    // The null test comes first so that two null pointers are not taken for a match.
    put_text(pixels && pixels == c->surface_pixels ? ", the pixel memory in the variable\n" : ", no pixels\n");
    __win_set_pixel_l(3, 2, 0x123456);
    // Rows of three-byte pixels are padded to a multiple of four bytes: (40 * 3 + 3) & ~3 is 120,
    // so row 2 starts at byte 240. Pixel 3 starts 9 bytes further on, with blue first, then green,
    // then red.
    const unsigned char *row = static_cast<const unsigned char *>(pixels) + 2 * ((40 * 3 + 3) & ~3);
    put_text("pixel (3, 2) in memory, red green blue: "), put_int(row[9 + 2]), put_text(" "), put_int(row[9 + 1]), put_text(" ");
    put_int(row[9]), put_text("\n");
}
// The arguments follow the codes: width, height, the address for the pixel memory, and last the
// identifier 77 that the grave accent asks for.
void user_surface()
{
    inspect_with(note_user_surface);
    __razad("%`gr[user_surface]", 40, 20, &pixels, 77);
}

// ---- %pl, %og, %dw ---------------------------------------------------------------------
void note_plot(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(c->width == units_x(120) && c->height == units_y(80) ? "size as units\n" : "size not as units\n");
}
// GetModuleHandleA finds a module already in the process but does not load one, so a hit shows
// that the library was loaded by the razad call and is still there after the window has closed.
void plot_loaded()
{
    inspect_with(note_plot);
    __razad("%pl[user_drawn]", 120, 80);
    put_text(GetModuleHandleA("VUVIDEDIVU") ? "the plotting library is loaded\n" : "not loaded\n");
}

// A plot with curves: the point count, the x start and step, a y array per curve.
double y1[3] = {1, 2, 3}, y2[3] = {4, 5, 6};
// The curves are compared by address, so a copied array would count as another curve. The null
// third entry shows that the list ends after the two that n_graphs=2 announces. 1.0 and 0.5 are
// exact in binary, which makes the plain comparison of the doubles sound.
void note_curves(fancy_window *w)
{
    window_control *c = w->first_control;
    const plot_data *d = static_cast<plot_data *>(c->items);
    put_text("points "), put_int(d->points), put_text(d->x_start == 1.0 && d->x_step == 0.5 ? ", from 1 by 0.5" : "");
    put_text(d->y_values[0] == y1 && d->y_values[1] == y2 && !d->y_values[2] ? ", two curves" : ", other curves");
    put_text("\n");
}
void plot_curves()
{
    inspect_with(note_curves);
    __razad("%pl[n_graphs=2]", 120, 80, 3, 1.0, 0.5, y1, y2);
}

void note_opengl(fancy_window *w)
{
    // The seam gives the address of the head pointer, hence the extra dereference. It is read
    // while the window is open and the blocks are still linked.
    opengl_block *head = *seam<opengl_block **>("opengl_blocks");
    for (window_control *c = w->first_control; c; c = c->next) {
        put_class(c);
        auto *b = static_cast<opengl_block *>(c->type_record);
        put_text("serial "), put_int(b->serial), put_text(b == head ? " (the head)" : "");
        put_text(b->control_window == c->control_window ? ", its window" : ", no window");
        put_text(", formats "), put_hex(b->pixel_format), put_text(", item "), put_int(b->chosen_menu_item);
        put_text("\n");
    }
    put_text(GetModuleHandleA("OPENGL32") && GetModuleHandleA("GLU32") ? "OPENGL32 and GLU32 loaded\n"
                                                                      : "not loaded\n");
}
void opengl()
{
    auto *glut = seam<glut_initial_state *>("glut_initial");
    // The starting state is printed before the case changes it, and its five numbers follow each
    // other without separators.
    put_text("glut state "), put_int(glut->width), put_int(glut->height), put_int(glut->x), put_int(glut->y);
    put_int(glut->display_mode), put_text("\n");
    // This has to be stored before the razad call to be in place when the regions are made.
    glut->display_mode = 2 | 16;
    inspect_with(note_opengl);
    // The sizes are taken in the order of the codes, 100 x 60 and then 80 x 40. Only the first
    // region carries depth16, so the two printed formats can be told apart.
    __razad("%og[depth16]%og", 100, 60, 80, 40);
}

void note_owner_drawn(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(c->width == units_x(50) && c->height == units_y(30) ? "the bitmap's size as units\n"
                                                                 : "size not as units\n");
}
void owner_drawn()
{
    // %dw is given nothing but this context, so the 50 x 30 bitmap in it is the only source of the
    // size that note_owner_drawn expects.
    void *dc = __get_bitmap_dc(50, 30);
    inspect_with(note_owner_drawn);
    __razad("%dw", dc);
}

// ---- %gw: a C stream on an embedded text window -----------------------------------------
FILE *stream;
// Window handles are stored here as 32-bit integers. Comparisons therefore cast the window pointer
// through intptr_t to the same width.
int32_t text_handle;
void note_text_window(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(text_handle && text_handle == (int32_t)(intptr_t)c->control_window ? "the handle in the variable\n"
                                                                                : "no handle\n");
    // A character cell is 4 units wide and 8 high, so 40.3 in the format gives 160 x 24 units.
    put_text(c->width == 40 * 4 && c->height == 3 * 8 ? "40 x 3 characters\n" : "other size\n");
    fprintf(stream, "through the stream %d", 7);
    // The text may still sit in the C stream's buffer, so it has to be flushed before the window's
    // text is read.
    fflush(stream);
    char text[256] = "";
    __get_lumipane_text(c->control_window, text, 1);
    put_text(strstr(text, "through the stream 7") ? "the text is in the window\n" : "the text is missing\n");
}
void text_window()
{
    inspect_with(note_text_window);
    // The stream's address comes first and the handle's second, the latter because of the grave
    // accent. Both variables are filled by the time note_text_window runs.
    __razad("%`40.3gw", &stream, &text_handle);
}

// ---- %uw, %eq, %gp ----------------------------------------------------------------------
long WINAPI test_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    // The class needs no behaviour of its own, so every message gets the default handling.
    return DefWindowProcA(window, message, wparam, lparam);
}
int32_t user_handle;
void note_user_window(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(user_handle == (int32_t)(intptr_t)c->control_window && GetParent(c->control_window) == w->window
                 ? "its handle in the variable, a child of the window\n"
                 : "no handle\n");
    put_client_size(c->control_window);
}
void user_window()
{
    // Members not set below stay zero, so the class has no icon, cursor, menu or background. It
    // must be registered before the razad call because the format refers to it by name.
    window_class k{};
    k.procedure = test_procedure;
    k.instance = GetModuleHandleA(nullptr);
    k.class_name = "RegionTestClass";
    RegisterClassA(&k);
    inspect_with(note_user_window);
    __razad("%uw[RegionTestClass]", 120, 40, 0, 0, &user_handle);
}

// The first equation is given 0 x 0 and is checked against 16 x 16 pixels. The second is checked
// against the 60 x 20 it asks for. This relies on the controls being linked in the order of the
// format.
void note_equation(fancy_window *w)
{
    window_control *c = w->first_control;
    put_class(c);
    put_text(c->width == units_x(16) && c->height == units_y(16) ? "16 x 16 pixels as units\n" : "other size\n");
    window_control *sized = c->next;
    put_text(sized->width == units_x(60) && sized->height == units_y(20) ? "60 x 20 pixels as units\n"
                                                                         : "other size\n");
}
void equation()
{
    inspect_with(note_equation);
    __razad("%eq[x^2]%eq[y]", 0, 0, 60, 20);
}

// The start values are far from an ordinary screen position, so a variable that razad leaves
// unwritten shows up as another position.
int32_t marker_x = -12345, marker_y = -12345;
// The marker is the second control, between the two buttons. Its pixel position counts from the
// window's client area, and ClientToScreen adds the client origin in place: (30, 10) in a client
// area at (200, 150) becomes (230, 160).
void note_marker(fancy_window *w)
{
    window_control *c = w->first_control->next;
    int p[2] = {c->pixel_left, c->pixel_top};
    ClientToScreen(w->window, p);
    put_text(marker_x == p[0] && marker_y == p[1] ? "the marker's screen position\n" : "another position\n");
}
void marker()
{
    inspect_with(note_marker);
    __razad("%bt[Left]%gp%bt[Right]", &marker_x, &marker_y);
}

// ---- %ht with a document lookup of the test's own ----------------------------------------
char looked_up[64];
// The comparison is case-sensitive, so [index] in a format is found only if its name arrives here
// in capitals. The third parameter is left untouched.
int lookup(const char *name, void **document, void **)
{
    // Recorded before the name is judged, so an unknown name is kept as well.
    copy_text(looked_up, sizeof looked_up, name);
    *document = looked_up;
    return strcmp(name, "INDEX") == 0;
}
void note_hypertext(fancy_window *w)
{
    // The hypertext control is reached through its own member of the window record, not through
    // the list of controls the other inspections use.
    window_control *c = w->hypertext;
    put_text("type "), put_int(c->type), put_text(" looked up "), put_text(looked_up);
    put_text(w->frame_flags & window_flag::kVerticalScroll ? ", a vertical bar" : ", no bar");
    put_text(c->background == 0xC0C0C0 ? ", grey\n" : ", other colour\n");
}
// The seam gives the address of the hook variable, so storing through it installs the lookup. That
// comes before the razad call, which is what asks for the document.
void hypertext()
{
    *seam<void **>("hypertext_lookup_hook") = reinterpret_cast<void *>(lookup);
    inspect_with(note_hypertext);
    __razad("%10.4ht[index]");
}

// ---- Stops --------------------------------------------------------------------------------
void to_the_file(const char *text)
{
    // Opening with wb drops an earlier text and keeps line ends as given. Closing at once puts the
    // text on disk even if the process ends straight after the hook.
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// Each fatal case calls this first. The comma operator keeps that order, so the hook is in place
// before the faulty format is read.
void passive() { __set_passive_razad(to_the_file); }
void with_lookup() { *seam<void **>("hypertext_lookup_hook") = reinterpret_cast<void *>(lookup); }

void no_width() { passive(), __razad("%gr", 0, 100); }
void too_wide() { passive(), __razad("%gr", 10001, 5); }
// Neither the ^ nor a call-back is given here, while resize() passes both with the same option.
void user_resize() { passive(), __razad("%gr[user_resize]", 100, 100); }
void pivot() { passive(), __razad("%pv%gr", 100, 100); }
void no_plot_library() { passive(), __razad("%pl[user_drawn]", 100, 80); }
// Only the x start is unusual: three points, a step of 0.5 and one y array would make an ordinary
// plot.
void bad_x_start() { passive(), __razad("%pl", 120, 80, 3, __builtin_nan(""), 0.5, y1); }
void bad_context() { passive(), __razad("%dw", reinterpret_cast<void *>(12345)); }
void resize_without_callback() { passive(), __razad("%dw[user_resize]", 10, 10); }
// The width stands without a line count, unlike the 40.3 of text_window(). hypertext_size leaves
// out the same part for %ht.
void text_window_size() { passive(), __razad("%5gw", &stream); }
// No lookup is installed for this case, while the next three install one so that they get past
// this point.
void no_hypertext() { passive(), __razad("%10.4ht[index]"); }
void unknown_document() { with_lookup(), passive(), __razad("%10.4ht[contents]"); }
void hypertext_grave() { with_lookup(), passive(), __razad("%`10.4ht[index]"); }
void two_hypertexts() { with_lookup(), passive(), __razad("%10.4ht[index]%10.4ht[index]"); }
void hypertext_size() { passive(), __razad("%10ht[index]"); }

// The names are what run_named_case chooses by, so a new case can be run only once it has a row
// here.
const named_case cases[] = {
    {"region", region},
    {"resize", resize},
    {"user_surface", user_surface},
    {"plot_loaded", plot_loaded},
    {"plot_curves", plot_curves},
    {"bad_x_start", bad_x_start},
    {"opengl", opengl},
    {"owner_drawn", owner_drawn},
    {"text_window", text_window},
    {"user_window", user_window},
    {"equation", equation},
    {"marker", marker},
    {"hypertext", hypertext},
    {"no_width", no_width},
    {"too_wide", too_wide},
    {"user_resize", user_resize},
    {"pivot", pivot},
    {"no_plot_library", no_plot_library},
    {"bad_context", bad_context},
    {"resize_without_callback", resize_without_callback},
    {"text_window_size", text_window_size},
    {"no_hypertext", no_hypertext},
    {"unknown_document", unknown_document},
    {"hypertext_grave", hypertext_grave},
    {"two_hypertexts", two_hypertexts},
    {"hypertext_size", hypertext_size},
};

}  // namespace

// The count is worked out from the table, so added rows are included without a change here.
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
