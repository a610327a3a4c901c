/* The picture and indicator codes in shown razad windows: a thread timer
 * waits for the window, notes what its controls and records hold and closes
 * it. Sizes come from the records and the control windows, in layout units
 * of the live measurer (PIXELS_PER_H_UNIT, PIXELS_PER_V_UNIT). Fatal cases
 * run passive: the hook writes the text to hook.txt. */
#include <brox/graphics.h>
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/option_records.h"
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "razad_inspect.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowRect(void *window, int *rectangle);
long WINAPI GetWindowLongA(void *window, int index);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI CreateCompatibleDC(void *dc);
void *WINAPI CreateCompatibleBitmap(void *dc, int width, int height);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI DeleteDC(void *dc);
int WINAPI PatBlt(void *dc, int x, int y, int width, int height, unsigned rop);
void *WINAPI CreateSolidBrush(unsigned colour);
int WINAPI GetObjectA(void *object, int size, void *buffer);
void *WINAPI LoadIconA(void *instance, const char *name);
unsigned WINAPI GetSysColor(int index);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI GetParent(void *window);
unsigned WINAPI GetPixel(void *dc, int x, int y);
int WINAPI UpdateWindow(void *window);
int WINAPI GetClientRect(void *window, int *rectangle);
}

namespace {


// Asked for at each use and not stored, so the sizes expected follow the font the windows are
// measured with.
int hu() { return __lumipane_info("PIXELS_PER_H_UNIT"); }
int vu() { return __lumipane_info("PIXELS_PER_V_UNIT"); }
// Division rounded up, for positive numbers: raised(256, 13) is 268 / 13 = 20, where plain
// division gives 19.
int raised(int whole, int part) { return (whole + part - 1) / part; }

// nth counts from 0 among the controls of that type, in list order. The count goes down on a match
// of type alone, as && skips it for the others. Null when there are too few.
window_control *control_of_type(fancy_window *w, int type, int nth)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == type && nth-- == 0)
            return c;
    return nullptr;
}

// Prints an empty name for a missing control or one without a window, so the output shows the gap
// and the case goes on.
void put_class(const char *what, window_control *c)
{
    char name[40] = "";
    if (c && c->control_window)
        GetClassNameA(c->control_window, name, sizeof name);
    put_text(what), put_text(" "), put_text(name), put_text("\n");
}

// The control window's pixel size against the record's units.
bool pixels_as_units(window_control *c)
{
    int r[4] = {};
    GetWindowRect(c->control_window, r);
    // A unit is a quarter of hu across and an eighth of vu down. With hu 8 and vu 16, a record of
    // 24 by 16 units needs a window of 48 by 32 pixels. The division drops the remainder.
    return r[2] - r[0] == c->width * hu() / 4 && r[3] - r[1] == c->height * vu() / 8;
}

// ---- %si --------------------------------------------------------------------------------
void note_system_icons(fancy_window *w)
{
    const int icon_height = raised(256, vu());
    for (int i = 0; i < 4; ++i) {
        window_control *c = control_of_type(w, 2, i);
        put_text("icon "), put_int(c->system_icon);
        // The rounding up comes before the factor 1.5. With hu 6, 128 / 6 is raised to 22 and the
        // width is 33; the other order would give 32.
        put_yes_no(" width trunc(1.5 x (128 / character, raised))", c->width == raised(128, hu()) * 3 / 2);
        put_yes_no("  height 256 / line, raised, in its window", c->height == icon_height && pixels_as_units(c));
    }
    put_class("class", control_of_type(w, 2, 0));
    brox_screenshot(w->window, "system_icons");
}
void system_icons()
{
    inspect_with(note_system_icons);
    __razad("%si*%si#%si!%si?");
}

// The rest of the line is centred on a one-line icon; a taller %3si leaves
// the line and centres the icon instead (both from the window's top margin).
int text_y_after_one_line, text_y_after_three_lines, icon_y_of_three_lines;
// Keeps its result in a variable, because centring() compares it after the razad call has returned
// and the window is gone. The top margin is taken off, so 0 means the top of the layout.
void note_text_beside(fancy_window *w)
{
    text_y_after_one_line = control_of_type(w, 0, 0)->y - w->margins[1];
}
void note_three_lines(fancy_window *w)
{
    text_y_after_three_lines = control_of_type(w, 0, 0)->y - w->margins[1];
    icon_y_of_three_lines = control_of_type(w, 2, 0)->y - w->margins[1];
}
// inspect_with is called again before the second window, as the two windows have different notes
// to take.
void centring()
{
    const int icon_height = raised(256, vu());
    inspect_with(note_text_beside);
    __razad("%si!Beside");
    // A text line is 8 units high. With vu 16 the icon has 16 units and the text moves down by 4;
    // an icon no higher than the line moves it by nothing.
    const int one = icon_height > 8 ? (icon_height - 8) / 2 : 0;
    put_yes_no("text after a one-line icon moved down by (icon - 8) / 2", text_y_after_one_line == one);
    inspect_with(note_three_lines);
    __razad("%3si!Beside");
    // Three lines are 24 units. With an icon of 16 the text stays at 0 and the icon moves down by
    // (24 - 16) / 2 = 4; an icon higher than 24 sets the height itself and stays at 0.
    const int tall = icon_height > 24 ? icon_height : 24;
    put_yes_no("text after a three-line icon moved down by (height - 24) / 2",
               text_y_after_three_lines == (tall - 24) / 2);
    put_yes_no("the three-line icon moved down by (height - icon) / 2",
               icon_y_of_three_lines == (tall - icon_height) / 2);
}

// ---- %bm, %`bm, %fi, %im, %`ic ------------------------------------------------------------
// Pictures from the picture seams: a named bitmap and a bitmap by handle are
// real bitmaps the program paints; an image is a record of known size.
void *solid_bitmap(int width, int height, unsigned colour)
{
    void *screen = GetDC(nullptr);
    void *dc = CreateCompatibleDC(screen);
    // Made to fit the screen and not the memory DC: a new memory DC holds a one-colour bitmap, and
    // a bitmap made to fit that would have no colours.
    void *bitmap = CreateCompatibleBitmap(screen, width, height);
    void *old = SelectObject(dc, bitmap);
    void *brush_old = SelectObject(dc, CreateSolidBrush(colour));
    PatBlt(dc, 0, 0, width, height, 0x00F00021);  // PATCOPY
    SelectObject(dc, brush_old);
    // The bitmap must be out of the DC before it is handed on, since a bitmap can be selected into
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
void *named_bitmap, *handle_bitmap;
brox_image_record *photo;
// A 24 by 16 24-bit BMP of one colour, orange (0x000080FF).
brox_image_record *orange_image()
{
    // A header of 54 bytes and 16 rows of 72. As 72 is a multiple of 4, the rows need no filling
    // up.
    static unsigned char file[54 + 24 * 3 * 16];
    // BMP numbers have their lowest byte first: the 1152 bytes of pixels, 0x480, become 80 04 00
    // 00.
    auto put32 = [](unsigned char *at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put32(file + 2, sizeof file), put32(file + 10, 54), put32(file + 14, 40);
    put32(file + 18, 24), put32(file + 22, 16);
    file[26] = 1, file[28] = 24;
    put32(file + 34, 24 * 3 * 16);
    for (int i = 54; i < static_cast<int>(sizeof file); i += 3)
        file[i] = 0x00, file[i + 1] = 0x80, file[i + 2] = 0xFF;  // blue, green, red
    return create_image(file, sizeof file);
}
// Type and name must both match, and anything else gives null as a resource that is not there.
// image_missing depends on that.
void *fake_load(const char *name, int32_t type, int32_t)
{
    if (type == kResourceBitmap && strcmp(name, "pic") == 0)
        return named_bitmap;
    if (type == kResourceImage && strcmp(name, "photo") == 0)
        return photo;
    return nullptr;
}
// A bitmap handle goes before the name; a null handle with a name is looked up as in fake_load. If
// neither leads to a bitmap, width and height stay as the caller set them.
void fake_size(void *bitmap, const char *name, int32_t *width, int32_t *height)
{
    if (!bitmap && name)
        bitmap = fake_load(name, kResourceBitmap, 0);
    // Laid out as the Windows BITMAP structure, which GetObjectA fills.
    struct { long type, width, height, stride; unsigned short planes, bits; void *pixels; } b = {};
    if (bitmap && GetObjectA(bitmap, sizeof b, &b))
        *width = static_cast<int32_t>(b.width), *height = static_cast<int32_t>(b.height);
}
// Must run before the razad call that uses the names. The pictures all differ in size, so a mix-up
// of two of them shows in the sizes noted.
void install_fake_pictures()
{
    named_bitmap = solid_bitmap(40, 20, 0x0000C000);
    handle_bitmap = solid_bitmap(30, 30, 0x00C00000);
    photo = orange_image();
    picture_seams *hooks = seam<picture_seams *>("picture_hooks");
    hooks->load_resource = fake_load;
    hooks->size_bitmap = fake_size;
}
// A 20 by 10 binary PPM, red.
void write_picture_file()
{
    // Binary mode, so that no carriage return gets into the header and the pixels start where the
    // reader expects them.
    FILE *f = fopen("picture.pbm", "wb");
    fputs("P6\n20 10\n255\n", f);
    for (int i = 0; i < 200; ++i)
        fputc(0xFF, f), fputc(0, f), fputc(0, f);
    fclose(f);
}

// The opposite way to pixels_as_units, from pixels to units and rounded up. With hu 6, 40 pixels
// are 160 / 6 units, raised to 27, and 27 * 6 / 4 gives 40 pixels again.
bool sized_as_pixels(window_control *c, int width, int height)
{
    return c->width == raised(width * 4, hu()) && c->height == raised(height * 8, vu());
}

// Declared ahead, because note_pictures samples a pixel and the definition stands with the bars.
unsigned pixel_of(window_control *c, int x, int y);
void *icon_handle;
// Walks the controls in the order of the codes in the format of pictures(), so the two must be
// changed together. Pictures given by name keep it in their text; those given by handle have no
// text and the handle in associated.
void note_pictures(fancy_window *w)
{
    window_control *c = w->first_control;
    put_text("%bm: type "), put_int(c->type), put_yes_no(" named, 40 x 20 pixels raised to units",
                                                        strcmp(c->text, "pic") == 0 && sized_as_pixels(c, 40, 20));
    c = c->next;
    put_text("%`bm: type "), put_int(c->type);
    put_yes_no(" the handle kept, 30 x 30 pixels", !c->text && c->associated == handle_bitmap && sized_as_pixels(c, 30, 30));
    c = c->next;
    put_text("%fi: type "), put_int(c->type);
    // The block starts with width and height as two bytes each, the lower one first: 20 is 20 and
    // 0. They are read byte by byte, since text is a char pointer.
    const unsigned char *block = reinterpret_cast<const unsigned char *>(c->text);
    put_yes_no(" the picture block in its text, 20 x 10 pixels",
               block && block[0] + 256 * block[1] == 20 && block[2] + 256 * block[3] == 10 && sized_as_pixels(c, 20, 10));
    c = c->next;
    put_text("%im: type "), put_int(c->type);
    put_yes_no(" with the image flag, 24 x 16 pixels",
               (c->flags & control_flag::kImage) && strcmp(c->text, "photo") == 0 && sized_as_pixels(c, 24, 16));
    // The middle of the 24 by 16 image. COLORREF has red in the lowest byte, so 0x000080FF is the
    // orange that the file stores as 00 80 FF.
    put_yes_no("  painted from its record", pixel_of(c, 12, 8) == 0x000080FF);
    c = c->next;
    put_text("%`ic: type "), put_int(c->type), put_yes_no(" by handle", !c->text && c->associated == icon_handle);
    for (window_control *p = w->first_control; p; p = p->next)
        if (!pixels_as_units(p))
            put_text("a window not of its record's size\n");
    put_class("class", w->first_control);
    brox_screenshot(w->window, "picture_controls");
}
void pictures()
{
    install_fake_pictures();
    write_picture_file();
    icon_handle = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));  // IDI_APPLICATION
    inspect_with(note_pictures);
    // The codes with "`" take a handle from the arguments, the others have their name in brackets.
    // So two arguments serve five codes.
    __razad("%bm[pic]%`bm%fi[picture.pbm]%im[photo]%`ic", handle_bitmap, icon_handle);
}

// ---- %br, %zz ---------------------------------------------------------------------------
double fraction = 0.5;
void note_bars(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 15 && c->type != 53)
            continue;
        char name[40] = "";
        GetClassNameA(c->control_window, name, sizeof name);
        put_text(name), put_text(" "), put_int(c->width), put_text(" x "), put_int(c->height);
        // The address is compared and not the value, to show that the bar reads the program's own
        // variable.
        put_text(c->variable == &fraction ? " the variable" : c->variable ? " another variable" : " no variable");
        put_text(" colour "), put_hex(static_cast<unsigned>(reinterpret_cast<uintptr_t>(c->associated)));
        put_text(c->flags & control_flag::kVertical ? " vertical" : " horizontal");
        put_text(c->option_flags & option_flag::kReversed ? " reversed\n" : "\n");
    }
}
// Each bar takes two arguments, the variable and its colour; %zz takes none. The four colours
// differ, so a slip in the order of the arguments shows in the output.
void bars()
{
    inspect_with(note_bars);
    __razad("%10br%nl%3br[top_bottom]%br[ms_style]%br[right_left,ms_style]%zz", &fraction, 0xFF, &fraction, 0xFF00,
            &fraction, 0xFF0000, &fraction, 0x123456);
}

// The bar's window paints the fraction of its variable, held within 0 and 1
// (the variable itself unchanged), in the colour of its last argument.
unsigned pixel_of(window_control *c, int x, int y)
{
    // Carries out a paint that is still waiting; without it the pixel might be what was there
    // before.
    UpdateWindow(c->control_window);
    void *dc = GetDC(c->control_window);
    const unsigned colour = GetPixel(dc, x, y);
    ReleaseDC(c->control_window, dc);
    return colour;
}
// The order of the tests decides when colours coincide: a background that is itself black is
// called "background", not "black".
const char *colour_name(unsigned colour, unsigned fill, unsigned background)
{
    return colour == fill ? "fill" : colour == background ? "background" : colour == 0 ? "black" : "other";
}
double half = 0.5, below = -0.5, above = 1.7, whole = 1.0, quarter = 0.25;
void note_bar_painting(fancy_window *w)
{
    // In the order of the bars in bar_painting. The fifth bar has no entry here: i is 4 by then,
    // and it is sampled as blocks.
    const double *values[] = {&half, &below, &above, &quarter};
    int i = 0;
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 15)
            continue;
        int r[4] = {};
        GetClientRect(c->control_window, r);
        // The samples are taken at a quarter and three quarters of the width, halfway down. A bar
        // 160 wide at one half is filled up to 80, so pixel 40 has the fill and pixel 120 the
        // background.
        const int width = r[2], middle = r[3] / 2;
        const unsigned fill = 0x0000FF, background = c->background;
        if (i < 4) {
            put_text("bar at "), put_int(static_cast<int>(*values[i] * 100)), put_text("%: a quarter in ");
            put_text(colour_name(pixel_of(c, width / 4, middle), fill, background));
            put_text(", three quarters in "), put_text(colour_name(pixel_of(c, width * 3 / 4, middle), fill, background));
            put_text(i == 3 ? " (filled from the right)\n" : "\n");
        } else {
            // Fixed pixels from the left edge, as the border and the gaps between blocks do not
            // grow with the bar.
            put_text("blocks with a border: corner "), put_text(colour_name(pixel_of(c, 0, 0), fill, background));
            put_text(", pixel 5 "), put_text(colour_name(pixel_of(c, 5, middle), fill, background));
            put_text(", pixel 12 "), put_text(colour_name(pixel_of(c, 12, middle), fill, background));
            put_text(", pixel 18 "), put_text(colour_name(pixel_of(c, 18, middle), fill, background)), put_text("\n");
        }
        ++i;
    }
    // The bars hold -0.5 and 1.7 within 0 and 1 for painting; this shows that they do so without
    // writing to the variables.
    put_yes_no("the variables unchanged", half == 0.5 && below == -0.5 && above == 1.7);
    brox_screenshot(w->window, "bar_painting");
}
void bar_painting()
{
    inspect_with(note_bar_painting);
    // no_border keeps the frame out of the samples of the first four bars. The last one keeps its
    // border, and its variable is 1.0, so a gap seen there is one between blocks and not an
    // unfilled part.
    __razad("%20br[no_border]%nl%20br[no_border]%nl%20br[no_border]%nl%20br[no_border,right_left]%nl%20br[not_smooth]",
            &half, 0xFF, &below, 0xFF, &above, 0xFF, &quarter, 0xFF, &whole, 0xFF);
}

// ---- %ld --------------------------------------------------------------------------------
int lamp = 0x0000FF;
void note_leds(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        put_text("LED "), put_int(c->width), put_text(" x "), put_int(c->height);
        put_text(c->variable == &lamp ? " the variable" : " no variable");
        put_text(" shape "), put_int(c->led_shape);
        put_text(c->more_flags & control_flag::kLedBlinking ? " blinking" : " steady");
        // Colour 5 is COLOR_WINDOW. It is asked of Windows, so the check holds under any colour
        // scheme.
        put_text(c->background == GetSysColor(5) ? " on the window colour\n" : " on another colour\n");
    }
    put_class("class", w->first_control);
}
// The lamp in its variable's colour; a blinking one dark at the next tick.
void note_led_painting(fancy_window *w)
{
    window_control *steady = w->first_control, *blinking = steady->next;
    // Must come before the ticks below, or the lamp's own timer could add one and turn the result
    // round.
    KillTimer(blinking->control_window, 46);  // the test gives the ticks
    put_text("lit: "), put_text(colour_name(pixel_of(steady, 8, 8), 0x0000FF, steady->background));
    put_text(" and "), put_text(colour_name(pixel_of(blinking, 8, 8), 0x0000FF, blinking->background));
    // Sent and not posted, so each tick has been dealt with before the next line. Three is odd: a
    // lamp that changes at each tick goes dark, lit, dark.
    SendMessageA(blinking->control_window, 0x113, 46, 0);  // WM_TIMER
    SendMessageA(blinking->control_window, 0x113, 46, 0);
    SendMessageA(blinking->control_window, 0x113, 46, 0);
    // The lamp's own background is not passed here, so a dark lamp is named by the colour it
    // really has.
    put_text("\nthree ticks: the blinking lamp "), put_text(colour_name(pixel_of(blinking, 8, 8), 0x0000FF, 1));
    put_text(", the steady one "), put_text(colour_name(pixel_of(steady, 8, 8), 0x0000FF, 1)), put_text("\n");
    brox_screenshot(w->window, "led_painting");
}
void led_painting()
{
    inspect_with(note_led_painting);
    __razad("%ld%ld[blinking]", &lamp, &lamp);
}

void leds()
{
    inspect_with(note_leds);
    __razad("%ld%`ld[square,blinking]", &lamp, &lamp);
}

// ---- %sl --------------------------------------------------------------------------------
double position = 2.5;
int step = 3;
void note_sliders(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        // The line breaks of the format may bring other controls into the list; the sliders are
        // picked out by their two types.
        if (c->type != 28 && c->type != 54)
            continue;
        char name[40] = "";
        GetClassNameA(c->control_window, name, sizeof name);
        const slider_record *r = static_cast<const slider_record *>(c->type_record);
        put_text(name), put_text(" "), put_int(c->width), put_text(" x "), put_int(c->height);
        put_text(r && r->vertical ? " vertical" : " horizontal");
        // The limits are cut to whole numbers for printing, which loses nothing with the limits
        // sliders() gives.
        put_text(" limits "), put_int(static_cast<int>(c->lower_limit)), put_text(" "), put_int(static_cast<int>(c->upper_limit));
        put_text(c->variable == &position || c->variable == &step ? " the variable" : " no variable");
        // Colour 15 is COLOR_3DFACE, the usual ground of a window.
        put_text(c->background == GetSysColor(15) ? " on the 3-D face\n" : " on another colour\n");
    }
}
void sliders()
{
    inspect_with(note_sliders);
    // The arguments are variadic and are not converted, so the limits are written in the type of
    // their variable: 0.0 and 10.0 for the double, 0 and 20 for the int.
    __razad("%sl%nl%3sl[vertical]%nl%8sl[ms_style]", &position, 0.0, 10.0, &position, 1.0, 4.0, &step, 0, 20);
}

// ---- %hx, %vx --------------------------------------------------------------------------
// One record for both bars of the next control; the vertical bar's scroll
// messages move its position within 0 .. range - 1 and run its call-back.
int h_page = 20, h_range = 10, h_position = 0, v_page = 10, v_range = 100, v_position = 0;
// Counted in the call-back and printed after 23 scroll messages.
int scroll_calls;
int on_scroll()
{
    ++scroll_calls;
    return put_text(""), 1;  // not a leaf: it keeps its frame, as the function check wants
}
// The bars are not controls in the list: the record hangs on the control they belong to, and the
// bars' windows are found through it.
void note_attached_bars(fancy_window *w)
{
    window_control *c = w->first_control;
    const attached_scroll_bars *bars = static_cast<const attached_scroll_bars *>(c->scroll_bars);
    put_yes_no("one record for both", bars && bars->horizontal.position == &h_position &&
                                          bars->vertical.position == &v_position && bars->horizontal.page == &h_page &&
                                          bars->vertical.range == &v_range);
    put_yes_no("the vertical call-back kept, no horizontal one", bars->vertical_callback && !bars->horizontal_callback);
    char name[40] = "";
    GetClassNameA(bars->vertical.window, name, sizeof name);
    put_text("vertical bar "), put_text(name);
    int r[4] = {}, control[4] = {};
    GetWindowRect(bars->vertical.window, r);
    GetWindowRect(c->control_window, control);
    // The bar's left edge is the control's right edge, as a rectangle's right side is the first
    // pixel outside it.
    put_yes_no(" right of the control", r[0] == control[2] && r[1] == control[1]);
    // The page is 20 and the range 10, so there is nothing to scroll. The vertical bar has a page
    // of 10 in a range of 100 and must stay.
    put_yes_no("the horizontal bar hidden (its page covers its range)", !IsWindowVisible(bars->horizontal.window));
    put_yes_no("the vertical bar shown", IsWindowVisible(bars->vertical.window));
    // A scroll bar tells its parent window and names itself in lparam, so the messages go to the
    // razad window, just as a click on the bar's arrow would send them.
    for (int i = 0; i < 3; ++i)
        SendMessageA(w->window, 0x115, 1, reinterpret_cast<long>(bars->vertical.window));  // WM_VSCROLL, SB_LINEDOWN
    put_int_line("three SB_LINEDOWN: position", v_position);
    // Twenty pages of 10 are more than the range of 100, so the last messages press against the
    // end and the position must stop there.
    for (int i = 0; i < 20; ++i)
        SendMessageA(w->window, 0x115, 3, reinterpret_cast<long>(bars->vertical.window));  // SB_PAGEDOWN
    put_int_line("twenty SB_PAGEDOWN: position", v_position);
    put_int_line("call-backs", scroll_calls);
    brox_screenshot(w->window, "attached_scroll_bars");
}
void attached_bars()
{
    inspect_with(note_attached_bars);
    // %hx and %vx come before the control they belong to, here the %ld. Each takes page, range and
    // position by address, and the "^" adds the call-back after those of its own bar.
    __razad("%hx%^vx%ld", &h_page, &h_range, &h_position, &v_page, &v_range, &v_position, on_scroll, &lamp);
}

// ---- One window of them all (screenshot indicator_codes) ------------------------------
void note_all(fancy_window *w) { brox_screenshot(w->window, "indicator_codes"); }
void all_in_one()
{
    install_fake_pictures();
    icon_handle = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    inspect_with(note_all);
    // The image list and the arguments run in step: the icon's handle, the bar's variable and
    // colour, the lamp, then the slider's variable and limits. %bm[pic] and %si* take none.
    __razad("%bm[pic] %`ic %si* Text%nl%10br %ld %sl", icon_handle, &fraction, 0xC00000, &lamp, &position, 0.0,
            10.0);
}

// ---- A wallpaper tiled over the window (screenshot wallpaper) -----------------------------
void note_wallpaper(fancy_window *w)
{
    int client[4] = {};
    GetClientRect(w->window, client);
    void *dc = GetDC(w->window);
    put_yes_no("the corner is the wallpaper's", GetPixel(dc, 0, 0) == 0x0000C000);
    // A tile is 40 by 20 pixels. The far corner proves tiling only if the window is larger than
    // that, so the size is part of the condition.
    put_yes_no("so is the far corner, a later tile",
               client[2] > 40 && client[3] > 20 && GetPixel(dc, client[2] - 1, client[3] - 1) == 0x0000C000);
    ReleaseDC(w->window, dc);
    brox_screenshot(w->window, "wallpaper");
}
// The text is long and the empty lines are there to make the window larger than one tile in both
// directions, which note_wallpaper needs.
void wallpaper()
{
    install_fake_pictures();
    inspect_with(note_wallpaper);
    __razad("%wp[pic]A line of text wider than two tiles of the wallpaper%nl%nl%nl%bt[OK]");
}

// ---- The picture codes with a graphics region and a sheet (screenshot picture_codes) ---
constexpr int kRegionId = 7;
// The region exists once the window is shown, so the drawing is done here and not before the razad
// call. The region must be selected before the lines, and the update brings them to the screen
// before the screenshot is taken.
void draw_and_note(fancy_window *w)
{
    __select_graphics_object(kRegionId);
    // The region is 120 by 60, so its last pixel is (119, 59) and the two lines are its diagonals.
    __win_draw_line_l(0, 0, 119, 59, 0x0000FF);
    __win_draw_line_l(0, 59, 119, 0, 0x008000);
    __perform_graphics_update();
    brox_screenshot(w->window, "picture_codes");
}
void picture_codes()
{
    install_fake_pictures();
    icon_handle = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    static int pages[3];
    static const char *const page_formats[] = {"%ca[&General]%sh%ws", "%ca[&Colours]%sh%ws", "%ca[&Printing]%sh%ws"};
    // Each call makes one page and leaves its number in pages[i] through %sh. All three must be
    // made before the window below, whose %3ps takes them.
    for (int i = 0; i < 3; ++i)
        __razad(page_formats[i], &pages[i], "A page of the sheet");
    fraction = 0.5;
    inspect_with(draw_and_note);
    // Only the order ties the arguments to the codes: three numbers for %`gr, the icon, two for
    // the bar, the lamp, three for the slider and the three pages.
    __razad("%`gr %bm[pic] %`ic %si* Text%nl%10br %ld %sl%nl%3ps", 120, 60, kRegionId, icon_handle, &fraction,
            0xC00000, &lamp, &position, 0.0, 10.0, &pages[0], &pages[1], &pages[2]);
}

// ---- Stops ------------------------------------------------------------------------------
void to_the_file(const char *text)
{
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// For the fatal cases below; each calls it first, so that the text is in the file when the program
// stops.
void passive() { __set_passive_razad(to_the_file); }
void system_icon_unknown() { passive(), __razad__("*C", "%siX"); }
// The "^" takes the action's name from the arguments, here one that does not exist.
void system_icon_not_a_callback() { passive(), __razad__("*C*C", "%^si?", "NO_SUCH_ACTION"); }
void date_time_outside() { int v = 0; passive(), __razad__("*C*I*I", "%dt", 5, &v); }
void month_calendar_outside() { int v = 0; passive(), __razad__("*C*I*I", "%mc", 5, &v); }
// The fake loader must be in place: it answers null for "nothing", so the failure does not depend
// on the program's real resources.
void image_missing() { install_fake_pictures(), passive(), __razad__("*C", "%im[nothing]"); }
void picture_file_missing() { passive(), __razad__("*C", "%fi[absent.pbm]"); }
// Both limits are 2.0, so the slider has no length to move along. slider_number tries the other
// bad limit, an infinite one.
void slider_range() { double v = 0; passive(), __razad__("*C*FFF", "%sl", &v, 2.0, 2.0); }
void slider_number() { double v = 0; passive(), __razad__("*C*FFF", "%sl", &v, 0.0, __builtin_inf()); }
// bars() uses top_bottom without trouble; it is the percentage along with it that is tested here.
void percentage_vertical() { double v = 0; passive(), __razad__("*C*FI", "%br[top_bottom,percentage]", &v, 0); }
// No control follows the code, so the bar has nothing to belong to.
void bars_unattached() { int v = 0; passive(), __razad__("*C*I*I*I", "%hx", &v, &v, &v); }
void led_option() { int v = 0; passive(), __razad__("*C*I", "%ld[oval]", &v); }

// A case is run by the name given here, so a new function must be entered to be reached.
const named_case cases[] = {
    {"picture_codes", picture_codes},
    {"wallpaper", wallpaper},
    {"system_icons", system_icons},
    {"centring", centring},
    {"system_icon_unknown", system_icon_unknown},
    {"system_icon_not_a_callback", system_icon_not_a_callback},
    {"pictures", pictures},
    {"bars", bars},
    {"leds", leds},
    {"led_painting", led_painting},
    {"bar_painting", bar_painting},
    {"sliders", sliders},
    {"all_in_one", all_in_one},
    {"attached_bars", attached_bars},
    {"date_time_outside", date_time_outside},
    {"month_calendar_outside", month_calendar_outside},
    {"image_missing", image_missing},
    {"picture_file_missing", picture_file_missing},
    {"slider_range", slider_range},
    {"slider_number", slider_number},
    {"percentage_vertical", percentage_vertical},
    {"led_option", led_option},
    {"bars_unattached", bars_unattached},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
