// The painting of a razad window and the colours of its controls.
#include "window_messages.h"
#include "control_drawing.h"
#include "picture_seams.h"
#include "window_painting.h"
#include "gui/core/gui_core.h"

namespace {

// Answers the messages by which Windows asks a window to paint itself, colour its controls and
// draw its owner-drawn items. Control enters at paint_message, which passes painting, colours and
// items on to on_paint, on_control_colour and on_draw_item; what these do not settle goes to
// DefWindowProcA. One paint speaks to the next through kRepaintAll in state_flags: a minimised
// paint sets it, and the next normal paint reads and then clears it. The routines in picture_hooks
// and paint_hooks may be null, so they are tested before use.
constexpr control_type kSystemIcon = 2, kEditorControl = 9, kIconControl = 16, kPicture = 19, kMdiFrame = 21,
                       kGraphics = 33, kFilePicture = 46, kSpreadsheet = 48;
constexpr uint32_t kStartUpMessage = WM_USER + 6;

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

void *resource(const char *name, resource_type type)
{
    // A missing hook and a null or empty name give the same null, so a caller can go on to its
    // next choice.
    return picture_hooks.load_resource && name && *name ? picture_hooks.load_resource(name, type, 0) : nullptr;
}

bool named(const window_control *c) { return c->text && *c->text; }

bool hidden(const window_control *c)
{
    return c->control_window && !IsWindowVisible(static_cast<HWND>(c->control_window));
}

// Opaque controls are left out of the background fill: always the four
// that repaint slowly, the others after a re-size or a minimised paint.
void exclude_opaque_controls(fancy_window *w, HWND window, HDC dc)
{
    const bool all = has(w->state_flags, window_flag::kRepaintAll);
    POINT origin = {0, 0};
    // GetWindowRect gives screen coordinates but the clip region works in client ones, so the
    // client corner's screen position is subtracted: a control at screen x 130 with the corner at
    // 100 starts at x 30.
    ClientToScreen(window, &origin);
    for (window_control *c = w->first_control; c; c = c->next) {
        // The range test comes first because the type then indexes control_kind_flags.
        if (c->type < 0 || c->type >= kControlTypes || !(control_kind_flags[c->type] & kind_flag::kOpaque))
            continue;
        if (!c->control_window || hidden(c))
            continue;
        const bool slow =
            c->type == kGraphics || c->type == kEditorControl || c->type == kMdiFrame || c->type == kSpreadsheet;
        if (!slow && !all)
            continue;
        RECT r;
        GetWindowRect(static_cast<HWND>(c->control_window), &r);
        ExcludeClipRect(dc, r.left - origin.x, r.top - origin.y, r.right - origin.x - 1, r.bottom - origin.y - 1);
    }
}

LRESULT on_paint(fancy_window *w, HWND window)
{
    const bool minimised = IsIconic(window) != 0;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    confirm(dc);
    // Posted rather than sent, so it is handled after this paint and not in the middle of it.
    if (w->startup_callback)
        PostMessageA(window, kStartUpMessage, 0, 0);
    RECT client;
    GetClientRect(window, &client);
    if (minimised) {
        FillRect(dc, &client, __get_brush(w->background));
        // Three choices in turn: the window's own icon handle, the icon named by icon_name, then
        // the stock application icon.
        HICON icon = static_cast<HICON>(w->icon);
        if (!icon)
            icon = static_cast<HICON>(resource(w->icon_name, kResourceIcon));
        if (!icon)
            icon = LoadIconA(nullptr, IDI_APPLICATION);
        DrawIcon(dc, 0, 0, icon);
        w->state_flags |= window_flag::kRepaintAll;
    } else {
        // The order matters: the exclusion needs the old kRepaintAll and must narrow the clip
        // region before the fill, while scroll corners and boxes come last because the fill would
        // cover them.
        exclude_opaque_controls(w, window, dc);
        w->state_flags &= ~window_flag::kRepaintAll;
        fill_main_window(w, dc, client);
        for (window_control *c = w->first_control; c; c = c->next) {
            if (c->scroll_bars)
                paint_scroll_corner(c, dc);
            if (c->type == kBoxFrame)
                draw_box(c, dc);
        }
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT on_control_colour(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // lparam holds the handle of the control's window; one that get_item does not find is left to
    // the default colours.
    window_control *c = get_item(w, reinterpret_cast<void *>(lparam));
    if (!c)
        return DefWindowProcA(window, message, wparam, lparam);
    HDC dc = reinterpret_cast<HDC>(wparam);
    HBRUSH brush = __get_brush(c->background);
    if (c->font)
        SelectObject(dc, static_cast<HFONT>(c->font));
    // The text background has the colour of the returned brush, or the text would stand on patches
    // of another colour.
    SetBkColor(dc, c->background);
    SetTextColor(dc, c->text_colour);
    if (message == WM_CTLCOLORSTATIC && paint_hooks.erase_groupbox_background)
        paint_hooks.erase_groupbox_background(c, dc);
    return reinterpret_cast<LRESULT>(brush);
}

void draw_control(window_control *c, HDC dc)
{
    // The pixel edges are inclusive, hence the 1: left 10 and right 41 make a width of 32.
    const int width = c->pixel_right - c->pixel_left + 1, height = c->pixel_bottom - c->pixel_top + 1;
    switch (c->type) {
    case kSystemIcon:
        DrawIcon(dc, 0, 0, LoadIconA(nullptr, MAKEINTRESOURCEA(c->system_icon)));
        break;
    case kIconControl: {
        RECT r = {0, 0, width, height};
        // Icons can have transparent parts, so the background is laid down first.
        FillRect(dc, &r, __get_brush(c->background));
        if (named(c))
            DrawIconEx(dc, 0, 0, static_cast<HICON>(resource(c->text, kResourceIcon)), width, height, 0, nullptr,
                       DI_NORMAL);
        else if (c->associated)
            DrawIcon(dc, 0, 0, static_cast<HICON>(c->associated));
        break;
    }
    case kPicture:
        if (has(c->flags, control_flag::kImage)) {
            if (paint_hooks.draw_image)
                paint_hooks.draw_image(dc, 0, 0, named(c) ? resource(c->text, kResourceImage) : nullptr);
        } else {
            void *bitmap = named(c) ? resource(c->text, kResourceBitmap) : c->associated;
            if (bitmap)
                draw_bitmap(dc, 0, 0, static_cast<HBITMAP>(bitmap));
        }
        break;
    case kFilePicture:
        draw_picture_block(dc, c->text);
        break;
    default:
        break;
    }
}

LRESULT on_draw_item(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(lparam);
    // Menu items are split off first because their hwndItem holds a menu handle, not a window that
    // get_item could look up.
    if (item && item->CtlType == ODT_MENU) {
        if (paint_hooks.draw_menu_item && paint_hooks.draw_menu_item(window, item))
            return TRUE;
    } else if (item) {
        if (window_control *c = get_item(w, item->hwndItem))
            draw_control(c, item->hDC);
    }
    return DefWindowProcA(window, WM_DRAWITEM, wparam, lparam);
}

}  // namespace

LRESULT paint_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND: {  // the client area in the window's background colour (the class has no brush)
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, __get_brush(w->background));
        // A non-zero result tells Windows that the background is already erased.
        return 1;
    }
    case WM_PAINT:
        return on_paint(w, window);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return on_control_colour(w, window, message, wparam, lparam);
    case WM_MEASUREITEM:
        if (paint_hooks.measure_menu_item)
            paint_hooks.measure_menu_item(window, reinterpret_cast<MEASUREITEMSTRUCT *>(lparam));
        break;
    case WM_DRAWITEM:
        return on_draw_item(w, window, wparam, lparam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
