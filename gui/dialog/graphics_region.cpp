// The window procedure of the "BrennoxGraphics" class, shared by graphics
// regions (%gr), plots (%pl) and owner-drawn pictures (%dw): it paints the
// region from its bitmap, makes a new bitmap when the region is re-sized,
// reports the mouse in surface units to the control's call-back and passes
// keys to its window. The graphics icons are painted over the bitmap; the
// rubber-band selection comes later (razad_window_hooks.draw_graphics_selection
// draws a selection when it is there).
#include "region_codes.h"

#include "callbacks.h"
#include "graphics_icons.h"
#include "gui_startup.h"
#include "option_records.h"
#include "procedure_seams.h"
#include "graphics/graphics.h"
#include "include/brox/graphics.h"
#include "gui/core/gui_core.h"

// Turns window messages into painting, re-sizing and mouse reports for controls that keep their
// picture in a bitmap. graphics_procedure finds the control in the window's extra bytes, makes its
// window current and hands the message to handle. Drawing lives in the control's drawing context;
// graphics_paint copies it to the screen, whole for WM_PAINT or by the surface's update rectangle
// for paint_dirty_regions. Re-sizing and mouse events leave their values in callback_information:
// a re-size calls the call-back at once, a mouse event is posted to the parent window.
int32_t graphics_release_counts[3];
// Above zero while size_message is at work; a counter and not a flag, so a WM_SIZE raised from
// within a RESIZE call-back keeps it set until the outer one ends.
int32_t graphics_resize_nesting;
int32_t graphics_focus;

namespace {

constexpr control_type kOwnerDrawn = 12, kGraphicsRegion = 33, kPlot = 47;
// Posted to the parent window with the control in wparam and the graphics window in lparam.
constexpr UINT kGraphicsReport = WM_USER + 0x21;
// Left and top of an empty update rectangle. With right and bottom at 0 the test right > left
// fails, so nothing is copied.
constexpr int32_t kEmpty = 1000000;
// Mouse flags beside the key-state bits.
constexpr int32_t kLeftFlag = 1, kRightFlag = 2, kMiddleFlag = 16, kResizeFlag = 0x100;

// Null for plots and owner-drawn pictures, and for a graphics region once WM_DESTROY has cleared
// its type_record, so callers must test the result.
GRAPHICS_CONTROL_BLOCK *surface_of(window_control *c)
{
    return c && c->type == kGraphicsRegion ? static_cast<GRAPHICS_CONTROL_BLOCK *>(c->type_record) : nullptr;
}

// The control of the window: the creating control on its first message.
window_control *region_control(HWND window)
{
    auto *c = reinterpret_cast<window_control *>(GetWindowLongPtrA(window, 0));
    // Messages arrive before CreateWindow returns, so the first one ties the window to
    // creating_control. With neither a stored nor a creating control the result is null and the
    // caller falls back on default handling.
    if (!c && creating_control) {
        c = creating_control;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(c));
    }
    return c;
}

void paint_message(HWND window, window_control *c)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // Always a whole copy with the bottom strip filled, whatever part Windows asks for. BeginPaint
    // and EndPaint run even when graphics_paint returns early, since otherwise WM_PAINT would keep
    // coming back.
    graphics_paint(dc, c, nullptr, 0, 1);
    EndPaint(window, &paint);
}

// ---- Re-sizing ------------------------------------------------------------------------

void resize_graphics_region(HWND window, window_control *c, GRAPHICS_CONTROL_BLOCK *s, int32_t w, int32_t h)
{
    // Cleared before the tests below, so it is dropped even when the surface keeps its size.
    s->flags &= ~BROX_SURFACE_PALETTE_MADE;
    const bool user = (c->flags & control_flag::kUserResize) != 0;
    const bool metafile = (c->option_flags & option_flag::kMetafileResize) != 0;
    // A minimised window reports 0 by 0; the old bitmap is then kept for when it is restored.
    if ((!user && !metafile) || w < 1 || h < 1)
        return;
    const bool dib = (c->option_flags & option_flag::kUserSurface) != 0;
    void *pixels = nullptr;
    if (!resize_region_surface(s, w, h, dib ? 1 : 0, &pixels))
        return;
    if (dib)
        c->surface_pixels = pixels;
    // graphics_paint copies from drawing_context and not from s->hdc, so the two must be brought
    // together again after each new surface.
    c->drawing_context = s->hdc;
    if (user) {
        s->width = w;
        s->height = h;
        // A font and background colour belong to the device context, so they are selected again
        // before the call-back draws.
        if (s->font)
            SelectObject(static_cast<HDC>(s->hdc), s->font);
        SetBkColor(static_cast<HDC>(s->hdc), s->background);
        parameter_set &p = callback_information;
        p.graphics_width = w;
        p.graphics_depth = h;
        // The resizing mark and kResizeFlag hold only during the call-back; leaving them set would
        // make later mouse reports look like re-sizes.
        p.graphics_resizing = 1;
        p.graphics_mouse_flags |= kResizeFlag;
        call_function(c->callback, "RESIZE", 0, 0);
        p.graphics_resizing = 0;
        p.graphics_mouse_flags &= ~kResizeFlag;
    } else if (graphics_hook_table[6]) {
        reinterpret_cast<void (*)(GRAPHICS_CONTROL_BLOCK *, int, int)>(graphics_hook_table[6])(s, w, h);
    }
    // The whole new bitmap is marked as changed, then the window is invalidated without erasing,
    // as the copy covers it.
    __update_rectangle(s, 0, 0, w, h);
    InvalidateRect(window, nullptr, FALSE);
}

void resize_drawn_region(HWND window, window_control *c, int32_t w, int32_t h)
{
    if (w < 1 || h < 1)
        return;
    // The control owns its context: the old one is released before the new one takes its place,
    // and WM_DESTROY releases the last.
    if (c->drawing_context)
        __release_bitmap_dc(c->drawing_context);
    c->drawing_context = __get_bitmap_dc(w, h);
    parameter_set &p = callback_information;
    p.graphics_width = w;
    p.graphics_depth = h;
    // The call-back draws through this handle. It is set to 0 again afterwards, so it is valid
    // only during the RESIZE call.
    p.graphics_dc = static_cast<int32_t>(reinterpret_cast<intptr_t>(c->drawing_context));
    p.graphics_resizing = 1;
    p.graphics_mouse_flags |= kResizeFlag;
    call_function(c->callback, "RESIZE", 0, 0);
    p.graphics_resizing = 0;
    p.graphics_dc = 0;
    p.graphics_mouse_flags &= ~kResizeFlag;
    // A plot draws itself into the new context after the call-back has returned, so the call-back
    // can change its settings first.
    if (c->type == kPlot)
        draw_vuvidedivu(c, w, h, 0);
    InvalidateRect(window, nullptr, FALSE);
}

void size_message(HWND window, window_control *c, LPARAM lparam)
{
    ++graphics_resize_nesting;
    const int32_t w = LOWORD(lparam), h = HIWORD(lparam);
    if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c))
        resize_graphics_region(window, c, s, w, h);
    else if (c->type == kPlot || (c->type == kOwnerDrawn && (c->flags & control_flag::kUserResize)))
        resize_drawn_region(window, c, w, h);
    --graphics_resize_nesting;
}

// ---- The mouse ------------------------------------------------------------------------

struct mouse_event {
    const char *reason;
    int button;       // 0 left, 1 right, 2 middle, -1 none
    bool release;
    // For a release, the flag and reason of the matching click. They replace the release's own
    // when the control does not take full mouse events.
    int32_t click_flag;
    const char *click_reason;
};

// Serves both as the test for a mouse message and as the source of its description; e is left
// unset when the result is false.
bool mouse_event_of(UINT message, mouse_event &e)
{
    switch (message) {
    case WM_MOUSEMOVE: e = {"MOUSE_MOVE", -1, false, 0, nullptr}; return true;
    case WM_LBUTTONDOWN: e = {"MOUSE_LEFT_CLICK", 0, false, 0, nullptr}; return true;
    case WM_LBUTTONUP: e = {"MOUSE_LEFT_RELEASE", 0, true, kLeftFlag, "MOUSE_LEFT_CLICK"}; return true;
    case WM_MBUTTONDOWN: e = {"MOUSE_MIDDLE_CLICK", 2, false, 0, nullptr}; return true;
    case WM_MBUTTONUP: e = {"MOUSE_MIDDLE_RELEASE", 2, true, kMiddleFlag, "MOUSE_MIDDLE_CLICK"}; return true;
    case WM_RBUTTONDOWN: e = {"MOUSE_RIGHT_CLICK", 1, false, 0, nullptr}; return true;
    case WM_RBUTTONUP: e = {"MOUSE_RIGHT_RELEASE", 1, true, kRightFlag, "MOUSE_RIGHT_CLICK"}; return true;
    // Not a release, so the button of -1 is never used as an index into the release counts.
    case WM_LBUTTONDBLCLK: e = {"MOUSE_DOUBLE_CLICK", -1, false, 0, nullptr}; return true;
    default: return false;
    }
}

// A client pixel in surface units: divided by the surface's size over the
// size of its first recording, rounded.
int32_t surface_units(int32_t pixel, int32_t size, int32_t recorded)
{
    if (recorded <= 0 || size <= 0 || size == recorded)
        return pixel;
    // With a size of 800 and a recorded 400 the scale is 2: pixel 101 gives 50.5 and becomes 51,
    // and pixel -3 gives -1.5 and becomes -2. Halves go away from zero on both sides.
    const double scale = double(size) / recorded;
    const double v = pixel / scale;
    return static_cast<int32_t>(v < 0 ? v - 0.5 : v + 0.5);
}

LRESULT mouse_message(HWND window, window_control *c, UINT message, WPARAM wparam, LPARAM lparam)
{
    mouse_event e;
    mouse_event_of(message, e);
    if (e.release) {
        // A release is ignored until this control has seen some other mouse message, such as when
        // the button went down elsewhere before the control appeared.
        if (!c->mouse_seen)
            return 0;
        // Indexed by button: 0 left, 1 right, 2 middle. These counts of releases are what
        // press_counts later hands to the call-back.
        ++graphics_release_counts[e.button];
    }
    c->mouse_seen = 1;
    graphics_event_reason = e.reason;
    const bool full = (c->flags & control_flag::kFullMouse) != 0;
    if (message == WM_LBUTTONDOWN)
        SetFocus(window);
    if (message == WM_RBUTTONDOWN && !full && razad_window_hooks.display_popup_menu && c->window)
        razad_window_hooks.display_popup_menu(c->window, c->window->window, -1);

    // The casts keep the sign: a pointer left of the window arrives as 0xFFFF and must become -1,
    // not 65535.
    const int32_t px = static_cast<int16_t>(LOWORD(lparam)), py = static_cast<int16_t>(HIWORD(lparam));
    int32_t x = px, y = py, flags = static_cast<int32_t>(wparam & 0xFF);
    if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c)) {
        const brox_recorded_metafile *first = s->metafiles;
        x = surface_units(px, s->width, first ? first->width : 0);
        y = surface_units(py, s->height, first ? first->height : 0);
        s->mouse_x = x;
        s->mouse_y = y;
        // The surface keeps the latest position and buttons even for events that are not reported
        // below.
        s->mouse_buttons = flags;
    }
    // Without full mouse events only releases and double clicks go on; moves and presses end here.
    const bool counts = full || e.release || message == WM_LBUTTONDBLCLK;
    const bool changed = message == WM_LBUTTONDBLCLK || x != c->reported_mouse[0] || y != c->reported_mouse[1] ||
                         flags != c->reported_mouse[2];
    if (!counts || !changed)
        return 0;
    c->reported_mouse[0] = x;
    c->reported_mouse[1] = y;
    c->reported_mouse[2] = flags;
    if (!full && e.release) {
        // The key state of a release no longer holds the released button, so its bit is put back:
        // a left release with wparam 0 is reported as flags 1 and MOUSE_LEFT_CLICK.
        flags |= e.click_flag;
        graphics_event_reason = e.click_reason;
    }
    if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c))
        s->mouse_buttons = flags;
    parameter_set &p = callback_information;
    p.graphics_mouse_x = x;
    p.graphics_mouse_y = y;
    p.graphics_mouse_flags = flags;
    p.press_counts[0] = graphics_release_counts[0];
    p.press_counts[1] = graphics_release_counts[1];
    p.press_counts[2] = graphics_release_counts[2];
    if (c->callback && c->window && c->window->window)
        PostMessageA(static_cast<HWND>(c->window->window), kGraphicsReport, reinterpret_cast<WPARAM>(c),
                     reinterpret_cast<LPARAM>(window));
    return 0;
}

LRESULT handle(HWND window, window_control *c, UINT message, WPARAM wparam, LPARAM lparam)
{
    mouse_event e;
    if (mouse_event_of(message, e))
        return mouse_message(window, c, message, wparam, lparam);
    HWND parent = c->window ? static_cast<HWND>(c->window->window) : nullptr;
    switch (message) {
    case WM_CREATE:
        if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c))
            s->hwnd = window;
        break;
    case WM_PAINT:
        paint_message(window, c);
        return 0;
    case WM_ERASEBKGND:
        // Says the background is done. Erasing before the bitmap is copied would only make the
        // window flicker.
        return 1;
    case WM_SIZE:
        size_message(window, c, lparam);
        return 0;
    case WM_SETFOCUS:
        graphics_focus = 1;
        break;
    case WM_KILLFOCUS:
        graphics_focus = 0;
        break;
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
        if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c))
            if (s->palette) {
                HDC dc = GetDC(window);
                SelectPalette(dc, static_cast<HPALETTE>(s->palette), FALSE);
                RealizePalette(dc);
                ReleaseDC(window, dc);
            }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (parent)
            return SendMessageA(parent, message, wparam, lparam);
        break;
    case WM_CONTEXTMENU:
        // Mouse messages do not reach DefWindowProcA, which turns a right release into
        // WM_CONTEXTMENU. A right press therefore opens the pop-up in mouse_message, and this case
        // serves other sources such as the menu key.
        if (razad_window_hooks.display_popup_menu && c->window)
            razad_window_hooks.display_popup_menu(c->window, c->window->window, lparam);
        return 0;
    case WM_DESTROY:
        if (GRAPHICS_CONTROL_BLOCK *s = surface_of(c)) {
            // The context is saved and the control's pointers are cleared before the hook runs, as
            // s is not touched after it. Later messages then find no surface and no context to
            // paint from.
            void *context = s->hdc;
            c->type_record = nullptr;
            c->drawing_context = nullptr;
            if (graphics_hook_table[7])
                reinterpret_cast<void (*)(GRAPHICS_CONTROL_BLOCK *)>(graphics_hook_table[7])(s);
            if (context)
                __release_bitmap_dc(context);
        } else if ((c->type == kPlot || (c->type == kOwnerDrawn && (c->flags & control_flag::kUserResize))) &&
                   c->drawing_context) {
            __release_bitmap_dc(c->drawing_context);
            c->drawing_context = nullptr;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

void graphics_paint(void *dc, window_control *c, void *, int partial, int fill)
{
    if (!c || !c->drawing_context)
        return;
    HDC target = static_cast<HDC>(dc);
    HWND window = static_cast<HWND>(c->control_window);
    RECT client{};
    if (window)
        GetClientRect(window, &client);
    else
        client = {0, 0, c->pixel_width, c->pixel_height};
    GRAPHICS_CONTROL_BLOCK *s = surface_of(c);
    if (s) {
        if (s->flags & BROX_SURFACE_TRANSPARENT)
            return;
        if (fill) {
            // Only the lowest four rows are filled, for example rows 296 to 299 of a client area
            // 300 high; the copy below then covers what the bitmap reaches.
            RECT bottom = {client.left, client.bottom - 4, client.right, client.bottom};
            FillRect(target, &bottom, __get_brush(s->background));
        }
        // Icons and the selection are painted on the window and not in the bitmap, so a partial
        // copy would leave their old images behind. These states force a whole copy.
        if (s->icons || (s->flags & BROX_SURFACE_RGB_COLOURS) || (s->flags & BROX_SURFACE_CHANGED) ||
            s->selection_mode || (c->option_flags & option_flag::kMetafileResize))
            partial = 0;
        if (s->palette) {
            SelectPalette(target, static_cast<HPALETTE>(s->palette), FALSE);
            RealizePalette(target);
        }
    }
    HDC source = static_cast<HDC>(c->drawing_context);
    // Plots and owner-drawn pictures have no surface and so no update rectangle; they are copied
    // whole.
    if (!partial || !s || (s->flags & BROX_SURFACE_DC_LENT)) {
        BitBlt(target, 0, 0, client.right + 1, client.bottom + 1, source, 0, 0, SRCCOPY);
    } else {
        RECT r = {s->update_rect[0], s->update_rect[1], s->update_rect[2], s->update_rect[3]};
        if (r.left < 0)
            r.left = 0;
        if (r.top < 0)
            r.top = 0;
        if (r.right > client.right)
            r.right = client.right;
        if (r.bottom > client.bottom)
            r.bottom = client.bottom;
        if (r.right > r.left && r.bottom > r.top)
            BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, source, r.left, r.top, SRCCOPY);
    }
    if (s) {
        // Painted after the copy, since the bitmap would cover them.
        paint_graphics_icons(target, s);
        // Resets the rectangle to empty for the next round of drawing. The early return for a
        // transparent surface leaves it as it was.
        s->update_rect[0] = s->update_rect[1] = kEmpty;
        s->update_rect[2] = s->update_rect[3] = 0;
        s->flags &= ~BROX_SURFACE_CHANGED;
        s->dirty &= ~1u;
        if (s->selection_mode && razad_window_hooks.draw_graphics_selection)
            razad_window_hooks.draw_graphics_selection(dc, c);
    }
}

void paint_dirty_regions()
{
    for (GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(0); s; s = s->next) {
        // Surfaces of another type, without a window or without the dirty bit have nothing to
        // show.
        if (s->type != BROX_REGION_DEVICE || !s->hwnd || !(s->dirty & 1u))
            continue;
        // Cleared here as well as in graphics_paint, because a region with no control or no
        // context never gets that far.
        s->dirty &= ~1u;
        HWND window = static_cast<HWND>(s->hwnd);
        window_control *c = region_control(window);
        if (!c)
            continue;
        HDC dc = GetDC(window);
        graphics_paint(dc, c, nullptr, 1, 0);
        ReleaseDC(window, dc);
    }
}

LRESULT CALLBACK graphics_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_control *c = region_control(window);
    if (!c)
        return DefWindowProcA(window, message, wparam, lparam);
    fancy_window *saved = current_window;
    // Call-backs and hooks see the control's window as current during the message. The saved value
    // is restored even for nested messages, each putting back what it found.
    if (c->window)
        current_window = c->window;
    const LRESULT result = handle(window, c, message, wparam, lparam);
    current_window = saved;
    return result;
}
