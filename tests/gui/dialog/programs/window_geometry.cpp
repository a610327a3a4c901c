/* The geometry and painting messages of shown razad windows: a thread timer
 * runs each case's steps while razad waits, every step repeated on each tick
 * until the condition it waits for holds. Messages are sent as the system
 * sends them; the records are read and set through the test seam, standing
 * in for the window-level codes (%hs, %gp, %fi, colours) that come later. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
unsigned set_lumipane_message_upper_limit(unsigned n);
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI IsIconic(void *window);
int WINAPI IsZoomed(void *window);
int WINAPI ShowWindow(void *window, int command);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI InvalidateRect(void *window, const int *rectangle, int erase);
int WINAPI UpdateWindow(void *window);
int WINAPI ShowScrollBar(void *window, int bar, int show);
int WINAPI SetScrollRange(void *window, int bar, int low, int high, int redraw);
int WINAPI SetScrollPos(void *window, int bar, int position, int redraw);
int WINAPI GetScrollPos(void *window, int bar);
int WINAPI PrintWindow(void *window, void *dc, unsigned flags);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI CreateCompatibleDC(void *dc);
void *WINAPI CreateCompatibleBitmap(void *dc, int width, int height);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI DeleteDC(void *dc);
int WINAPI DeleteObject(void *object);
unsigned WINAPI GetPixel(void *dc, int x, int y);
unsigned WINAPI SetPixel(void *dc, int x, int y, unsigned colour);
unsigned WINAPI GetBkColor(void *dc);
unsigned WINAPI GetTextColor(void *dc);
int WINAPI PatBlt(void *dc, int x, int y, int width, int height, unsigned rop);
void *WINAPI LoadIconA(void *instance, const char *name);
int WINAPI MoveWindow(void *window, int x, int y, int width, int height, int repaint);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI SetWindowLongA(void *window, int index, long value);
}

namespace {

constexpr unsigned kClose = 0x10, kSize = 0x05, kHScroll = 0x114, kVScroll = 0x115, kCtlColorStatic = 0x138,
                   kDrawItem = 0x2B, kMove = 0x03;
constexpr int kMinimise = 6, kMaximise = 3, kRestore = 9;
constexpr unsigned kWhiteness = 0x00FF0062;

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
fancy_window *current() { return *seam<fancy_window **>("current_window"); }
void *window_of(fancy_window *w) { return w ? w->window : nullptr; }

// ---- The driver ------------------------------------------------------------------
using step = bool (*)(fancy_window *w);  // true when its condition held and it acted
const step *steps;
int step_at, stepping;

void WINAPI tick(void *, unsigned, unsigned id, unsigned long)
{
    if (stepping)
        return;
    if (!steps || !steps[step_at]) {
        KillTimer(nullptr, id);
        return;
    }
    stepping = 1;
    if (steps[step_at](current()))
        ++step_at;
    stepping = 0;
}
void drive(const step *list)
{
    steps = list;
    step_at = 0;
    SetTimer(nullptr, 0, 10, tick);
}
bool shown(fancy_window *w) { return w && w->window && IsWindow(w->window) && IsWindowVisible(w->window); }
bool close_it(fancy_window *w)
{
    if (!shown(w))
        return false;
    PostMessageA(w->window, kClose, 0, 0);
    return true;
}

struct rect {
    int left, top, right, bottom;
};
rect window_rect(void *window)
{
    rect r{};
    GetWindowRect(window, &r.left);
    return r;
}
long size_lparam(int width, int height) { return static_cast<long>(static_cast<unsigned>(height) << 16 | width); }

// ---- %sz: the size variables follow every size ------------------------------------
int width, height;
void put_sizes(const char *what)
{
    put_text(what), put_text(": "), put_int(width), put_text(" x "), put_int(height), put_text("\n");
}
void put_outer(const char *what, fancy_window *w)
{
    const rect r = window_rect(w->window);
    put_text(what);
    put_text(width == r.right - r.left && height == r.bottom - r.top ? ": the outer size\n" : ": not the outer size\n");
}
bool restore_sent(fancy_window *w)
{
    if (!shown(w))
        return false;
    brox_screenshot(w->window, "size_variables");
    SendMessageA(w->window, kSize, 0, size_lparam(200, 100));
    put_outer("sent restore", w);
    return true;
}
bool minimise(fancy_window *w)
{
    ShowWindow(w->window, kMinimise);
    return true;
}
bool minimised(fancy_window *w)
{
    if (!IsIconic(w->window) || width != 1)
        return false;
    put_sizes("minimised");
    ShowWindow(w->window, kMaximise);
    return true;
}
bool maximised(fancy_window *w)
{
    if (!IsZoomed(w->window) || width != 0x7FFFFFFF)
        return false;
    put_sizes("maximised");
    ShowWindow(w->window, kRestore);
    return true;
}
bool restored(fancy_window *w)
{
    if (IsZoomed(w->window) || IsIconic(w->window) || width == 0x7FFFFFFF)
        return false;
    put_outer("restored", w);
    SendMessageA(w->window, kSize, 1, 0);
    put_sizes("sent minimise");
    SendMessageA(w->window, kSize, 2, size_lparam(300, 200));
    put_sizes("sent maximise");
    return true;
}
void size_variables()
{
    static const step script[] = {restore_sent, minimise, minimised, maximised, restored, close_it, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%szSome text%nl%bt[OK]", &width, &height));
}

// ---- The recorder: the first size is never written --------------------------------
bool send_300_by_200(fancy_window *w)
{
    if (!shown(w))
        return false;
    SendMessageA(w->window, kSize, 0, size_lparam(300, 200));
    return true;
}
void put_resize_lines(const char *file)
{
    char line[256];
    int lines = 0;
    if (FILE *f = fopen(file, "r")) {
        while (fgets(line, sizeof line, f))
            if (strncmp(line, "<RESIZE", 7) == 0)
                put_text(line), ++lines;
        fclose(f);
    }
    put_int_line("RESIZE lines", lines);
}
void recorded_size()
{
    static const step script[] = {send_300_by_200, close_it, nullptr};
    __start_lumipane_recorder("rec.txt");
    drive(script);
    __razad("Some text%nl%bt[OK]");
    __stop_lumipane_recorder();
    put_resize_lines("rec.txt");
}

// ---- The window's own scroll bars -----------------------------------------------
int position, page, range, scroll_calls;
unsigned limit_inside;
char reason_inside[32];
int count_scroll()
{
    ++scroll_calls;
    limit_inside = set_lumipane_message_upper_limit(0);
    set_lumipane_message_upper_limit(limit_inside);
    strncpy(reason_inside, __lumipane_string("CALL_BACK_REASON"), sizeof reason_inside - 1);
    return 2;
}

// Makes the window's horizontal (and vertical) bar as %hs and %vs leave it.
void give_bars(fancy_window *w, bool every_step)
{
    w->h_scroll_position = w->v_scroll_position = &position;
    w->h_scroll_values[0].pointer = w->v_scroll_values[0].pointer = &range;
    w->h_scroll_values[1].pointer = w->v_scroll_values[1].pointer = &page;
    w->h_scroll_callback = w->v_scroll_callback = reinterpret_cast<void *>(count_scroll);
    w->frame_flags |= window_flag::kHorizontalScroll | window_flag::kVerticalScroll;
    w->frame_flags &= ~(window_flag::kHorizontalThumbCalls | window_flag::kVerticalThumbCalls);
    if (every_step)
        w->frame_flags |= window_flag::kHorizontalThumbCalls | window_flag::kVerticalThumbCalls;
    ShowScrollBar(w->window, 3 /* SB_BOTH */, 1);
}

struct scroll_row {
    const char *what;
    unsigned message;
    unsigned request, high_word;
    int start, page, range, bar_position;  // bar_position: set on the bar first (-1 none)
    int expected;
};
const scroll_row scroll_rows[] = {
    {"line right", kHScroll, 1, 0, 5, 10, 100, -1, 6},
    {"line left at 0 stays", kHScroll, 0, 0, 0, 10, 100, -1, 0},
    {"page right", kHScroll, 3, 0, 5, 10, 100, -1, 15},
    {"page right past the end", kHScroll, 3, 0, 95, 10, 100, -1, 99},
    {"page left", kVScroll, 2, 0, 50, 10, 100, -1, 40},
    {"left", kHScroll, 6, 0, 50, 10, 100, -1, 0},
    {"right keeps", kHScroll, 7, 0, 50, 10, 100, -1, 50},
    {"range 0 keeps 0", kHScroll, 1, 0, 0, 10, 0, -1, 0},
    {"thumb past 65535", kHScroll, 4, 4464, 0, 10, 100000, 70000, 70000},
    {"vertical thumb past 65535", kVScroll, 4, 4464, 0, 10, 100000, 70000, 70000},
};
bool scroll_table(fancy_window *w)
{
    if (!shown(w))
        return false;
    give_bars(w, false);
    for (const scroll_row &row : scroll_rows) {
        const int bar = row.message == kHScroll ? 0 : 1;
        position = row.start, page = row.page, range = row.range;
        SetScrollRange(w->window, bar, 0, range > 0 ? range - 1 : 0, 0);
        SetScrollPos(w->window, bar, row.bar_position >= 0 ? row.bar_position : row.start, 0);
        SendMessageA(w->window, row.message, row.high_word << 16 | row.request, 0);
        put_text(row.what), put_text(": "), put_int(position);
        put_text(position == row.expected ? " as expected" : " unexpected");
        put_text(GetScrollPos(w->window, bar) == position ? ", the bar agrees\n" : ", the bar differs\n");
    }
    brox_screenshot(w->window, "window_scroll_bars");
    return true;
}
// A drag: three thumb steps and the end of the scroll.
void drag(fancy_window *w, const char *what)
{
    scroll_calls = 0;
    position = 0, page = 10, range = 100;
    static const int thumb[] = {10, 20, 30};
    for (int p : thumb) {  // the system moves the thumb, then tells the window
        SetScrollPos(w->window, 0, p, 0);
        SendMessageA(w->window, kHScroll, static_cast<unsigned>(p) << 16 | 5, 0);
    }
    const int calls_before_end = scroll_calls;
    SendMessageA(w->window, kHScroll, 8, 0);
    put_text(what), put_text(": position "), put_int(position), put_text(", call-backs during the drag ");
    put_int(calls_before_end), put_text(", after its end "), put_int(scroll_calls), put_text("\n");
}
bool scroll_calls_table(fancy_window *w)
{
    give_bars(w, false);
    SetScrollRange(w->window, 0, 0, 99, 0);
    drag(w, "at the end");
    put_text("reason "), put_text(reason_inside), put_text(", message limit "), put_int(static_cast<int>(limit_inside));
    put_text(", after "), put_int(static_cast<int>(set_lumipane_message_upper_limit(0))), put_text("\n");
    give_bars(w, true);
    drag(w, "every step");
    // A control's bar (a window handle in lparam) leaves the window's alone.
    position = 5;
    SendMessageA(w->window, kHScroll, 1, reinterpret_cast<long>(w->window));
    put_int_line("a control's bar leaves the window's at", position);
    w->h_scroll_position = w->v_scroll_position = nullptr;
    return true;
}
void scroll_bars()
{
    static const step script[] = {scroll_table, scroll_calls_table, close_it, nullptr};
    drive(script);
    __razad("Some text%nl%bt[OK]");
}

// ---- Painting ----------------------------------------------------------------------
constexpr unsigned kBackground = 0x0000C0FF;  // orange
constexpr unsigned kTextColour = 0x00804020;

window_control *first_of_type(fancy_window *w, control_type type)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == type && c->control_window)
            return c;
    return nullptr;
}

bool control_colours(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *text = first_of_type(w, kStaticText);
    if (!text) {
        put_text("no static\n");
        return true;
    }
    text->background = kBackground;
    text->text_colour = kTextColour;
    void *screen = GetDC(nullptr);
    void *dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const long brush = SendMessageA(w->window, kCtlColorStatic, reinterpret_cast<unsigned>(dc),
                                    reinterpret_cast<long>(text->control_window));
    put_text(brush == reinterpret_cast<long>(__get_brush(kBackground)) ? "the cached brush of its background\n"
                                                                          : "another brush\n");
    put_text(GetBkColor(dc) == kBackground ? "background colour set\n" : "background colour not set\n");
    put_text(GetTextColor(dc) == kTextColour ? "text colour set\n" : "text colour not set\n");
    const long other = SendMessageA(w->window, kCtlColorStatic, reinterpret_cast<unsigned>(dc),
                                    reinterpret_cast<long>(w->window));
    put_text(other != brush ? "not a control: the system's answer\n" : "not a control: the control's brush\n");
    DeleteDC(dc);
    return true;
}

// The window's background between its controls, as the window paints it.
bool repaint_in_colour(fancy_window *w)
{
    if (!shown(w))
        return false;
    w->background = kBackground;
    InvalidateRect(w->window, nullptr, 1);
    UpdateWindow(w->window);
    return true;
}
bool background_shown(fancy_window *w)
{
    rect client{};
    GetClientRect(w->window, &client.left);
    const rect outer = window_rect(w->window);
    void *screen = GetDC(nullptr);
    void *dc = CreateCompatibleDC(screen);
    void *bitmap = CreateCompatibleBitmap(screen, outer.right - outer.left, outer.bottom - outer.top);
    ReleaseDC(nullptr, screen);
    void *old = SelectObject(dc, bitmap);
    PrintWindow(w->window, dc, 1 /* PW_CLIENTONLY */);
    const unsigned corner = GetPixel(dc, client.right - 2, client.bottom - 2);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    put_text(corner == kBackground ? "printed: the background colour between the controls\n"
                                   : "printed: not the background colour\n");
    void *own = GetDC(w->window);
    const unsigned painted = GetPixel(own, client.right - 2, client.bottom - 2);
    ReleaseDC(w->window, own);
    put_text(painted == kBackground ? "painted: the background colour between the controls\n"
                                    : "painted: not the background colour\n");
    brox_screenshot(w->window, "painted_background");
    return true;
}
void painting()
{
    static const step script[] = {control_colours, repaint_in_colour, background_shown, close_it, nullptr};
    drive(script);
    __razad("Some text%nl%bt[OK]");
}

// The %bx band across the top keeps the face colour under another background.
bool band_shown(fancy_window *w)
{
    rect client{};
    GetClientRect(w->window, &client.left);
    void *own = GetDC(w->window);
    const unsigned band = GetPixel(own, client.right - 2, 1), below = GetPixel(own, client.right - 2, client.bottom - 2);
    ReleaseDC(w->window, own);
    put_text(band == (seam<system_colour_set *>("system_colours")->face & 0xFFFFFF) ? "band: the face colour\n" : "band: another colour\n");
    put_text(below == kBackground ? "below: the background colour\n" : "below: another colour\n");
    brox_screenshot(w->window, "tool_band");
    return true;
}
void tool_band()
{
    static const step script[] = {repaint_in_colour, band_shown, close_it, nullptr};
    drive(script);
    __razad("%bx%nlSome text%nl%nl%bt[OK]", 1.0);
}

// ---- Owner-drawn pictures ---------------------------------------------------------
// A %fi block: width, height (signed 16 bits), then red pixels.
struct picture_block {
    int16_t width, height;
    uint8_t pixels[4 * 4 * 3];
};
struct picture_row {
    const char *what;
    int16_t width, height;
};
const picture_row picture_rows[] = {
    {"2 x 2", 2, 2}, {"width 0", 0, 2}, {"height 0", 2, 0}, {"width -2", -2, 2}, {"height -3", 2, -3},
};
// %bm and %im find their pictures by name: fakes stand in for the resource
// lookup and the image painter (paint_hooks, whose first two words are the
// box and image painters).
void *red_bitmap;
int image_x = -1, image_y = -1;
void *image_drawn;
char image_asked[16];
void *fake_load_resource(const char *name, int32_t type, int32_t)
{
    if (type == kResourceBitmap && strcmp(name, "red") == 0)
        return red_bitmap;
    if (type == kResourceImage) {
        strncpy(image_asked, name, sizeof image_asked - 1);
        return image_asked;
    }
    return nullptr;
}
void fake_draw_image(void *, int x, int y, void *image) { image_x = x, image_y = y, image_drawn = image; }
struct paint_seams_words {
    void *draw_box;
    void (*draw_image)(void *dc, int x, int y, void *image);
};

// WM_DRAWITEM as a button control's owner gets it.
void draw_item(fancy_window *w, window_control *c, void *dc)
{
    struct {
        unsigned type, id, item, action, state;
        void *item_window, *dc;
        int rect[4];
        unsigned long data;
    } item = {4 /* ODT_BUTTON */, 0, 0, 1, 0, c->control_window, dc, {0, 0, 64, 64}, 0};
    SendMessageA(w->window, kDrawItem, 0, reinterpret_cast<long>(&item));
}
bool pictures(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = first_of_type(w, kStaticText);
    if (!c) {
        put_text("no static\n");
        return true;
    }
    const control_type type = c->type;
    char *text = c->text;
    void *screen = GetDC(nullptr);
    void *dc = CreateCompatibleDC(screen);
    void *bitmap = CreateCompatibleBitmap(screen, 64, 64);
    ReleaseDC(nullptr, screen);
    void *old = SelectObject(dc, bitmap);
    const int right = c->pixel_right, bottom = c->pixel_bottom;
    for (const picture_row &row : picture_rows) {
        picture_block block{row.width, row.height, {}};
        for (int i = 0; i < 16; ++i)
            block.pixels[3 * i] = 0xFF;  // red
        PatBlt(dc, 0, 0, 8, 8, kWhiteness);
        c->type = 46;
        c->text = reinterpret_cast<char *>(&block);
        draw_item(w, c, dc);
        put_text(row.what), put_text(": ");
        put_text(GetPixel(dc, 1, 1) == 0x0000FF ? "red" : GetPixel(dc, 1, 1) == 0xFFFFFF ? "nothing" : "other");
        put_text(GetPixel(dc, 2, 0) == 0xFFFFFF ? ", only its pixels\n" : ", beyond its pixels\n");
    }
    // %si: the system's icon at (0, 0); %ic with a handle: the background,
    // then the icon at its own size.
    void *application_icon = nullptr;
    c->type = 2;
    c->system_icon = 32512;  // IDI_APPLICATION
    PatBlt(dc, 0, 0, 64, 64, kWhiteness);
    draw_item(w, c, dc);
    int marked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            marked += GetPixel(dc, x, y) != 0xFFFFFF;
    put_text(marked ? "%si: its icon\n" : "%si: nothing\n");
    application_icon = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    c->type = 16;
    c->text = nullptr;
    c->associated = application_icon;
    const colour_word background = c->background;
    c->background = 0x00FF0000;  // blue
    c->pixel_right = c->pixel_left + 47, c->pixel_bottom = c->pixel_top + 47;
    PatBlt(dc, 0, 0, 64, 64, kWhiteness);
    draw_item(w, c, dc);
    put_text(GetPixel(dc, 40, 40) == 0xFF0000 ? "%ic: the background beside the icon" : "%ic: no background");
    put_text(GetPixel(dc, 50, 50) == 0xFFFFFF ? ", within the control\n" : ", beyond the control\n");
    c->background = background;
    c->associated = nullptr;

    picture_seams *pictures = seam<picture_seams *>("picture_hooks");
    auto *painters = seam<paint_seams_words *>("paint_hooks");
    picture_seams saved_pictures = *pictures;
    pictures->load_resource = fake_load_resource;
    painters->draw_image = fake_draw_image;
    red_bitmap = CreateCompatibleBitmap(dc, 4, 4);
    void *scratch = CreateCompatibleDC(dc);
    void *scratch_old = SelectObject(scratch, red_bitmap);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(scratch, x, y, 0x0000FF);
    SelectObject(scratch, scratch_old);
    DeleteDC(scratch);
    c->type = 19;
    c->text = const_cast<char *>("red");
    PatBlt(dc, 0, 0, 64, 64, kWhiteness);
    draw_item(w, c, dc);
    put_text(GetPixel(dc, 3, 3) == 0x0000FF && GetPixel(dc, 4, 4) == 0xFFFFFF ? "%bm: the named bitmap\n"
                                                                              : "%bm: not the named bitmap\n");
    c->flags |= control_flag::kImage;
    c->text = const_cast<char *>("photo");
    draw_item(w, c, dc);
    put_text(image_drawn == image_asked && strcmp(image_asked, "photo") == 0 && image_x == 0 && image_y == 0
                 ? "%im: the named image at (0, 0)\n"
                 : "%im: not the named image\n");
    c->flags &= ~control_flag::kImage;
    painters->draw_image = nullptr;
    *pictures = saved_pictures;
    DeleteObject(red_bitmap);
    c->pixel_right = right, c->pixel_bottom = bottom;
    c->type = type;
    c->text = text;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return true;
}
void drawn_pictures()
{
    static const step script[] = {pictures, close_it, nullptr};
    drive(script);
    __razad("Some text%nl%bt[OK]");
}

// ---- WM_MOVE: position markers report where they are on the screen ---------------
int marker_x, marker_y;
bool moved(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = first_of_type(w, kStaticText);
    if (!c) {
        put_text("no static\n");
        return true;
    }
    const control_type type = c->type;
    c->type = 14;
    c->variable = &marker_x;
    c->second_variable = &marker_y;
    SendMessageA(w->window, kMove, 0, 0);
    c->type = type;
    c->variable = c->second_variable = nullptr;
    rect client{};
    GetClientRect(c->control_window, &client.left);
    const rect r = window_rect(c->control_window);
    put_text(marker_x == r.left && marker_y == r.top ? "marker: its screen position\n"
                                                     : "marker: not its screen position\n");
    return true;
}
void position_markers()
{
    static const step script[] = {moved, close_it, nullptr};
    drive(script);
    __razad("Some text%nl%bt[OK]");
}

// ---- Moves: deferred call-backs, fixed places, leaving super-maximised ----------
int moves, resizes;
char move_reason[32], resize_reason[32];
int on_move()
{
    ++moves;
    strncpy(move_reason, __lumipane_string("CALL_BACK_REASON"), sizeof move_reason - 1);
    return 2;
}
int on_resize()
{
    ++resizes;
    strncpy(resize_reason, __lumipane_string("CALL_BACK_REASON"), sizeof resize_reason - 1);
    return 2;
}
rect before;
bool move_with_callbacks(fancy_window *w)
{
    if (!shown(w))
        return false;
    w->move_callback = reinterpret_cast<void *>(on_move);
    w->resize_callback = reinterpret_cast<void *>(on_resize);
    before = window_rect(w->window);
    MoveWindow(w->window, before.left + 10, before.top + 10, before.right - before.left + 20,
               before.bottom - before.top + 20, 1);
    put_text(moves || resizes ? "call-backs ran inside the move\n" : "no call-back inside the move\n");
    return true;
}
bool callbacks_ran(fancy_window *w)
{
    if (!moves || !resizes)
        return false;
    put_text("moved: "), put_text(move_reason), put_text(", re-sized: "), put_text(resize_reason), put_text("\n");
    w->move_callback = w->resize_callback = nullptr;
    w->flags |= window_flag::kFixedPlace;
    before = window_rect(w->window);
    MoveWindow(w->window, before.left + 30, before.top + 30, 50, 50, 1);
    const rect after = window_rect(w->window);
    put_text(after.left == before.left && after.right == before.right ? "fixed place: stays\n" : "fixed place: moved\n");
    w->flags &= ~window_flag::kFixedPlace;
    // Super-maximised without its caption: the next size gives it back.
    constexpr long kCaptionStyle = 0x00C00000;
    SetWindowLongA(w->window, -16, GetWindowLongA(w->window, -16) & ~kCaptionStyle);
    w->frame_flags |= window_flag::kSuperMaximise | window_flag::kCaption;
    MoveWindow(w->window, before.left, before.top, before.right - before.left, before.bottom - before.top, 1);
    put_text((GetWindowLongA(w->window, -16) & kCaptionStyle) == kCaptionStyle ? "caption back" : "no caption");
    put_text(w->frame_flags & window_flag::kSuperMaximise ? ", still super-maximised\n" : ", no longer super-maximised\n");
    return true;
}
void window_moves()
{
    static const step script[] = {move_with_callbacks, callbacks_ran, close_it, nullptr};
    drive(script);
    __razad("Some text%nl%bt[OK]");
}

const named_case cases[] = {
    {"window_moves", window_moves},
    {"size_variables", size_variables}, {"recorded_size", recorded_size}, {"scroll_bars", scroll_bars},
    {"painting", painting},             {"tool_band", tool_band},         {"drawn_pictures", drawn_pictures},
    {"position_markers", position_markers},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
