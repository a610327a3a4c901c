// Text windows: creation and destruction, the line store's window side,
// descriptors, call-backs and menus, and the settings of new windows.
#include "text_windows_internal.h"
#include "line_store.h"
#include "runtime/core/runtime.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <new>

using namespace text_window;

// Keeps one record for each text window on a linked list, and nearly every entry point starts by
// turning a window handle into its record with find_window, giving up quietly when there is none.
// __create_window builds the record and links it; embedded windows take the same path, their extra
// parameters passed through a static that a single call uses up. Lines live in line_store, while
// descriptors and call-backs hang off the record as chains. Clearing empties a record but keeps it
// usable, and destruction clears first, then calls DestroyWindow. The default style, font and line
// limit affect only windows created afterwards.
window_info *text_window_list;
HWND main_text_window;
bool caller_repaints_request;

namespace {

constexpr DWORD kDefaultStyle = 0x00FF0000;  // caption, system menu, sizing frame, boxes, both bars
// For a child window the menu argument of CreateWindowExA is the control identifier, so
// __create_window passes this number there.
constexpr int kEmbeddedId = 1000;
constexpr int kHorizontalPage = 80;
constexpr UINT kShowOthers = SW_SHOW;

DWORD default_style = kDefaultStyle;
int default_line_limit;
HFONT default_font;
HFONT fixed_font;
// Set around the clearing and DestroyWindow of __destroy_window.
bool destruction_under_way;

// What __create_embeded_window_x hands to __create_window for one call.
struct embedded_parameters {
    bool pending;
    HWND parent;
    DWORD style;
    HBRUSH brush;
    COLORREF background;
    COLORREF text;
    HMENU popup;
} embedded;

// No constructor runs: zero bytes are the starting state, so the pointers in a new record or chain
// entry are null. The block comes from operator new and must go back through operator delete, not
// free.
template <typename T>
T *allocate_zeroed()
{
    void *block = operator new(sizeof(T), std::nothrow);
    if (!block)
        runtime_error<199>();
    memset(block, 0, sizeof(T));
    return static_cast<T *>(block);
}

int32_t font_height(HWND window, HFONT font)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, font);
    // Zeroed first, so a failed GetTextMetricsA gives a height of 0 and not stack contents. A font
    // 16 high with external leading 2 gives 18.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

text_descriptor *append_descriptor(window_info &w, HFONT font, COLORREF colour, int *number)
{
    auto *d = allocate_zeroed<text_descriptor>();
    d->colour = colour;
    d->font = font;
    d->height = font_height(static_cast<HWND>(w.window), font);
    // Descriptor numbers are positions in the chain, counted from 1. With two already there, link
    // stops at the second one's null next pointer and n is 3. Appending at the tail keeps the
    // numbers given out earlier valid.
    int n = 1;
    text_descriptor **link = &w.descriptors;
    for (; *link; link = &(*link)->next)
        ++n;
    *link = d;
    if (number)
        *number = n;
    return d;
}

// Descriptor 1 is made with the window and survives a clear, so __add_text_descriptor still has a
// chain to extend and its numbers restart at 2.
void free_descriptors_after_first(window_info &w)
{
    if (!w.descriptors)
        return;
    free_chain(w.descriptors->next);
    w.descriptors->next = nullptr;
}

void free_callbacks(window_info &w)
{
    free_chain(w.callbacks);
    w.callbacks = nullptr;
}

void add_callback(HWND window, uint32_t message, void *function, uint32_t flags)
{
    window_info *w = find_window(window);
    if (!w)
        return;
    auto *c = allocate_zeroed<window_callback>();
    c->message = message;
    c->function = function;
    c->flags = flags;
    // The newest call-back goes to the head. An earlier one for the same message is neither looked
    // for nor replaced.
    c->next = w->callbacks;
    w->callbacks = c;
}

void attach_menu(HWND window, const char *name, void *function, uint32_t flags)
{
    // Checked before LoadMenuA, so an unknown window does not cause a menu to be loaded that
    // nothing would own.
    if (!find_window(window))
        return;
    __add_window_menu(window, LoadMenuA(static_cast<HINSTANCE>(__windows_instance()), name));
    add_callback(window, WM_COMMAND, function, flags);
}

void clear_selection(window_info &w)
{
    w.anchor_x = w.anchor_y = w.end_x = w.end_y = kNoPoint;
    w.selection_start_line = w.selection_end_line = nullptr;
    w.selection_start_position = w.selection_end_position = nullptr;
}

}  // namespace

extern "C" {

// Returns null for a handle that is not on the list, a null one included. The search is linear,
// and the record stays owned by the list.
window_info *find_window(HWND window)
{
    for (window_info *w = text_window_list; w; w = w->next)
        if (w->window == window)
            return w;
    return nullptr;
}

HWND __create_window(const char *title, int x, int y, int width, int height)
{
    __yield_program_control(1);
    HWND parent = main_text_window;
    DWORD style = default_style;
    HMENU menu = nullptr;
    // Copied and reset before CreateWindowExA, so the parameters serve this window alone: a failed
    // creation does not leave them for the next one, nor does a window created from within the
    // call pick them up.
    embedded_parameters child = embedded;
    embedded.pending = false;
    if (child.pending) {
        parent = child.parent;
        style = child.style;
        menu = reinterpret_cast<HMENU>(static_cast<intptr_t>(kEmbeddedId));
    }
    HWND window = CreateWindowExA(0, kTextWindowClass, title ? title : "", style, x, y, width, height, parent, menu,
                                  module_instance(), nullptr);
    if (!window)
        return nullptr;

    // The messages CreateWindowExA sends arrive before this record exists, so find_window returns
    // null for the new window while they are handled.
    window_info *w = allocate_zeroed<window_info>();
    if (!default_font)
        default_font = __get_fixed_font();
    w->window = window;
    w->flags_a = kRepaintAtOnce | (child.pending ? kEmbedded : 0);
    w->flags_b = ((style & WS_HSCROLL) ? kHorizontalBar : 0) | ((style & WS_VSCROLL) ? kVerticalBar : 0);
    w->client_height = w->client_width = -1;
    w->caret_x = w->caret_y = -1;
    clear_selection(*w);
    w->first_column = 1;
    w->escape = '@';
    w->background_colour = w->text_colour = static_cast<uint32_t>(-1);
    // The limit of setAllMaxLines counts only for a window with a vertical bar; one that cannot
    // scroll back gets the minimum.
    w->line_limit = (style & WS_VSCROLL) ? default_line_limit : kMinimumLineLimit;
    COLORREF text_colour = default_text_colour();
    if (child.pending) {
        w->brush = child.brush;
        w->background_colour = child.background;
        w->text_colour = child.text;
        w->popup_menu = child.popup;
        text_colour = child.text;
    } else {
        HDC dc = GetDC(window);
        // A quarter of an inch: at 96 pixels an inch both margins are 24 pixels. An embedded
        // window keeps the zero margins of its cleared record.
        w->top_margin = GetDeviceCaps(dc, LOGPIXELSY) / 4;
        w->left_margin = GetDeviceCaps(dc, LOGPIXELSX) / 4;
        ReleaseDC(window, dc);
    }

    int show = kShowOthers;
    // The first window created becomes the main one, whichever way it was made, and takes the
    // program's own show command. Later windows that are not embedded get it as their parent
    // argument.
    if (!main_text_window) {
        main_text_window = window;
        __enable_winexit();
        show = first_window_show_command();
    }
    // The record must be linked and have its first descriptor before ShowWindow and UpdateWindow,
    // which send messages at once, painting included.
    w->next = text_window_list;
    text_window_list = w;
    append_descriptor(*w, default_font, text_colour, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);

    if (w->flags_b & kVerticalBar)
        set_vert_scroll_bar(w, 0, 1);
    // The flag records the style asked for at creation; the style is read again because the bar
    // may have gone since.
    if ((w->flags_b & kHorizontalBar) && (GetWindowLongA(window, GWL_STYLE) & WS_HSCROLL)) {
        SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_PAGE | SIF_POS, 1, kLineCapacity, kHorizontalPage, 1, 0};
        SetScrollInfo(window, SB_HORZ, &bar, TRUE);
    }
    __yield_program_control(1);
    return window;
}

HWND __create_embeded_window_x(HWND parent, int h_bar, int v_bar, int x, int y, int width, int height, HBRUSH brush,
                               COLORREF background, COLORREF text, HMENU popup)
{
    // WS_VISIBLE is left out; ShowWindow in __create_window makes the child visible once its
    // record is complete.
    DWORD style = WS_CHILD | (h_bar ? WS_HSCROLL : 0) | (v_bar ? WS_VSCROLL : 0);
    embedded = {true, parent, style, brush, background, text, popup};
    return __create_window("", x, y, width, height);
}

// A null handle means the default window. Call-backs go along with the lines, so a program that
// clears a window must register them again.
void __clear_window(HWND window)
{
    if (!window)
        window = get_default_window();
    window_info *w = find_window(window);
    if (!w)
        return;
    free_descriptors_after_first(*w);
    __delete_windows_objects(w);
    line_store::free_lines(*w);
    free_callbacks(*w);
    clear_selection(*w);
    // A window about to be destroyed needs no repaint, and yielding here would let other messages
    // run halfway through the destruction.
    if (!destruction_under_way) {
        InvalidateRect(window, nullptr, TRUE);
        __yield_program_control(1);
    }
}

void __destroy_window(HWND window)
{
    window_info *w = find_window(window);
    if (!w)
        return;
    destruction_under_way = true;
    __clear_window(window);
    // __clear_window left only the first descriptor, so one delete empties the chain. The pointer
    // is nulled because free_window_record deletes it too.
    operator delete(w->descriptors);
    w->descriptors = nullptr;
    // The flag is dropped early for the main window, so that a __delete_windows_objects call made
    // during DestroyWindow also releases the shared fonts. For other windows it stays set until
    // DestroyWindow returns.
    if (window == main_text_window)
        destruction_under_way = false;
    DestroyWindow(window);
    destruction_under_way = false;
}

void free_window_record(window_info *w)
{
    line_store::free_lines(*w);
    free_descriptors_after_first(*w);
    operator delete(w->descriptors);
    free_callbacks(*w);
    operator delete(w);
}

void __add_window_line(HWND window, const char *text)
{
    window_info *w = find_window(window);
    if (!w)
        return;
    // A trial allocation, given back before the line is stored, so that a nearly full heap is
    // reported with advice and not first met inside the line store.
    void *probe = malloc(1000);
    if (!probe)
        __lumipane_error("Insufficient heap memory to create next line\nin window. Either increase the available "
                         "heap,\nlimit the size of the roll-back region, or reduce\nthe volume of output generated "
                         "by your program");
    free(probe);
    if (!line_store::add_line(*w, text))
        runtime_error<199>();
    if (w->flags_b & kVerticalBar)
        set_vert_scroll_bar(w, w->line_count, 0);
    w->flags_b &= ~kUpdateDue;
    // The request is taken and reset before any repaint, so it covers this one line. When it was
    // set, kUpdateDue marks the update as still owed.
    bool caller_repaints = caller_repaints_request;
    caller_repaints_request = false;
    if (caller_repaints)
        w->flags_b |= kUpdateDue;
    else
        __update_window(window);
}

void __add_window_callback(HWND window, uint32_t message, void *function) { add_callback(window, message, function, 0); }

void __add_fortran_window_callback(HWND window, uint32_t message, void *function)
{
    add_callback(window, message, function, kFortranCallback);
}

void __attach_menu(HWND window, const char *menu, void *function) { attach_menu(window, menu, function, 0); }

void __attach_fortran_menu(HWND window, const char *menu, void *function)
{
    attach_menu(window, menu, function, kFortranCallback);
}

void __add_window_menu(HWND window, HMENU menu)
{
    if (find_window(window))
        SetMenu(window, menu);
}

// Returns the number of the new descriptor, or 0 for an unknown window or one without descriptors.
// The first call on a new window returns 2, since creation made number 1.
int __add_text_descriptor(HWND window, HFONT font, COLORREF colour)
{
    window_info *w = find_window(window);
    if (!w || !w->descriptors)
        return 0;
    int number = 0;
    append_descriptor(*w, font, colour, &number);
    return number;
}

void setMaxLines(HWND window, int n)
{
    window_info *w = find_window(window);
    if (!w)
        return;
    // Lines beyond a lowered limit are dropped at once, without waiting for the next line to be
    // added.
    w->line_limit = line_store::effective_limit(n);
    line_store::remove_excess_lines(*w);
}

void setAllMaxLines(int n) { default_line_limit = line_store::effective_limit(n); }

void __set_win_escape(HWND window, int character)
{
    if (window_info *w = find_window(window))
        w->escape = static_cast<char>(character);
}

void __set_window_update_flag(HWND window, int on)
{
    if (window_info *w = find_window(window))
        w->flags_a = on ? (w->flags_a | kRepaintAtOnce) : (w->flags_a & ~kRepaintAtOnce);
}

// Returns the old style so that a caller can put it back. Embedded windows ignore this setting, as
// their style is built from their own arguments.
uint32_t __set_lumipane_style(uint32_t style)
{
    uint32_t previous = default_style;
    default_style = style;
    return previous;
}

void set_default_font(HFONT font)
{
    if (font)
        default_font = font;
}

void set_default_to_fixed_font() { default_font = __get_fixed_font(); }

void set_default_to_proportional_font() { default_font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

HFONT __get_fixed_font()
{
    if (!fixed_font)
        fixed_font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
    return fixed_font;
}

HWND __get_window_handle(HWND window) { return find_window(window) ? window : nullptr; }

HWND __identify_window_handle(HWND window) { return find_window(window) ? window : nullptr; }

window_line *__prevOfLastLine(window_line *line) { return line_store::second_line_from(line); }

// The bitmap is made on the first call, at the client size of that moment, and the same DC is
// returned until __delete_windows_objects drops it. Resizing the window does not resize it.
HDC __get_graphics_dc(HWND window)
{
    window_info *w = find_window(window);
    if (!w)
        return nullptr;
    if (!w->backing_dc) {
        RECT client;
        GetClientRect(window, &client);
        HDC dc = GetDC(window);
        HDC memory = CreateCompatibleDC(dc);
        // Made from the window's DC: a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with it would be monochrome too.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        ReleaseDC(window, dc);
        w->backing_dc = memory;
        w->backing_bitmap = bitmap;
        w->displaced_bitmap = SelectObject(memory, bitmap);
        FillRect(memory, &client, class_brush());
    }
    return static_cast<HDC>(w->backing_dc);
}

HBITMAP __get_graphics_bitmap(HWND window)
{
    window_info *w = find_window(window);
    return w ? static_cast<HBITMAP>(w->backing_bitmap) : nullptr;
}

void __delete_windows_objects(window_info *w)
{
    if (w->backing_dc) {
        HDC dc = static_cast<HDC>(w->backing_dc);
        // A bitmap cannot be deleted while it is selected into a DC, so the displaced one goes
        // back first.
        if (w->displaced_bitmap)
            SelectObject(dc, w->displaced_bitmap);
        DeleteObject(w->backing_bitmap);
        DeleteDC(dc);
        w->backing_dc = w->backing_bitmap = w->displaced_bitmap = nullptr;
    }
    // The fonts are shared by all text windows, so only the main window resets them. Afterwards
    // __get_fixed_font fetches the stock font again, and __create_window falls back on it while
    // default_font is null.
    if (w->window == main_text_window && !destruction_under_way) {
        if (fixed_font)
            DeleteObject(fixed_font);
        fixed_font = nullptr;
        default_font = nullptr;
    }
}

}
