// The library's own property sheet (control type 27, class "BrennoxPs"): a
// row of tabs over page windows that %ps stacked in one place; a click on a
// tab or the Alt letter of its caption brings the page to the top.
#include "box_procedures.h"

#include "callbacks.h"
#include "control_colours.h"
#include "control_drawing.h"
#include "gui_startup.h"
#include "procedure_seams.h"
#include "razad_window.h"
#include "window_update.h"
#include "gui/core/gui_core.h"

namespace {

// Private messages of the sheet's window. kDropPageMessage carries in lparam the fancy_window
// whose page is to go; kSelectPageMessage carries in wparam a page number counted from 1. A click
// on a tab and a starting value in the sheet's variable both post the second one, so both end in
// select_page, whose repaint then reports the change.
constexpr UINT kDropPageMessage = WM_USER + 8;
constexpr UINT kSelectPageMessage = WM_USER + 0xB;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kLightGrey = RGB(0xC0, 0xC0, 0xC0);

// A missing placeholder, a missing child window, a handle of -1 and a handle already destroyed all
// give null, so callers need only test for null.
HWND page_window(const sheet_page *node)
{
    fancy_window *page = node->placeholder ? node->placeholder->child_window : nullptr;
    HWND h = page ? static_cast<HWND>(page->window) : nullptr;
    return h && h != reinterpret_cast<HWND>(-1) && IsWindow(h) ? h : nullptr;
}

sheet_page *first_page(window_control *sheet) { return static_cast<sheet_page *>(sheet->type_record); }

int32_t page_count(window_control *sheet)
{
    int32_t n = 0;
    for (sheet_page *p = first_page(sheet); p; p = p->next)
        ++n;
    return n;
}

// Null when the list is empty or no page carries the flag. select_page clears the flag on the old
// page before setting it on the new one, so that at most one page has it.
sheet_page *top_page(window_control *sheet)
{
    for (sheet_page *p = first_page(sheet); p; p = p->next)
        if (p->flags & kPageOnTop)
            return p;
    return nullptr;
}

// Changes only the stacking order: the zero position and size are ignored because of SWP_NOMOVE
// and SWP_NOSIZE. A null window is skipped.
void raise(HWND window, UINT extra)
{
    if (window)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | extra);
}

// Makes page n the top one, n being its place in the list from 1; with n = 3 the loop steps twice
// from the first node. A number out of range, a page whose window is disabled and the page already
// on top are ignored without a report. A page that has no window can still be chosen.
void select_page(window_control *sheet, HWND window, int32_t n)
{
    if (n < 1 || n > page_count(sheet))
        return;
    sheet_page *node = first_page(sheet);
    for (int32_t i = 1; i < n; ++i)
        node = node->next;
    HWND page = page_window(node);
    if ((page && !IsWindowEnabled(page)) || (node->flags & kPageOnTop))
        return;
    if (sheet_page *old = top_page(sheet))
        old->flags &= ~kPageOnTop;
    node->flags |= kPageOnTop;
    raise(page, SWP_NOACTIVATE);
    // Both values must be set before UpdateWindow below: it runs the paint at once, and paint
    // reads them to report the new page to the call-back.
    sheet_state(sheet) |= kSheetChanged;
    sheet_current_page(sheet) = n;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    if (auto *variable = static_cast<int32_t *>(sheet->variable)) {
        *variable = n;
        __window_update(variable);
    }
}

// Unlinks the page whose placeholder holds this window; the pointer is only compared, never
// followed. Walking the links rather than the nodes lets the head, type_record itself, be replaced
// like any other link.
void remove_page(window_control *sheet, HWND window, const fancy_window *page)
{
    for (sheet_page **link = reinterpret_cast<sheet_page **>(&sheet->type_record); *link; link = &(*link)->next) {
        sheet_page *node = *link;
        if (!node->placeholder || node->placeholder->child_window != page)
            continue;
        *link = node->next;
        const bool was_top = node->flags & kPageOnTop;
        node->next = nullptr;  // the block itself is freed with the window
        node->placeholder = nullptr;
        // If the top page goes, the first remaining one takes its place. An emptied sheet has no
        // top page.
        if (was_top)
            if (sheet_page *first = first_page(sheet)) {
                first->flags |= kPageOnTop;
                raise(page_window(first), SWP_NOACTIVATE);
            }
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        return;
    }
}

// The right and bottom edges are not painted, as FillRect leaves them out. Empty or reversed
// rectangles are skipped, which happens when the tabs run past the client area.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    if (right <= left || bottom <= top)
        return;
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, __get_brush(colour));
}

// Two different colours can look the same on a display with few colours, so colours are compared
// after this mapping. Without a hook the colour stands as it is.
COLORREF on_screen(COLORREF colour)
{
    return nearest_colour_hook ? nearest_colour_hook(colour) : colour;
}

// Two one-pixel lines per edge, the outer first.
void edge_pair(HDC dc, bool vertical, int at, int from, int to, COLORREF outer, COLORREF inner, int step)
{
    // The ends may come in either order and are sorted here. The sign of step puts the inner line
    // inside the shape: +1 for a left edge, -1 for a right or bottom one. A right edge at 52 with
    // step -1 draws columns 52 and 51.
    if (vertical) {
        vert_line(dc, at, from < to ? from : to, from < to ? to : from, outer);
        vert_line(dc, at + step, from < to ? from : to, from < to ? to : from, inner);
    } else {
        horiz_line(dc, from < to ? from : to, at, from < to ? to : from, outer);
        horiz_line(dc, from < to ? from : to, at + step, from < to ? to : from, inner);
    }
}

void paint(window_control *sheet, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    const int vu = HIWORD(GetDialogBaseUnits());
    // Tab sizes follow the height of the dialog base unit: for 16, e is 2 and th is 20, so the tab
    // row ends at 22.
    const int e = vu / 8, th = 10 * vu / 8;
    const COLORREF window_colour = sheet->window ? sheet->window->background : GetSysColor(COLOR_BTNFACE);
    HGDIOBJ old_font = nullptr;
    if (startup.windows_version >= 4)
        old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    else if (sheet->font)
        old_font = SelectObject(dc, sheet->font);

    fill(dc, 0, 0, 1000, e + th, window_colour);
    if (!first_page(sheet)) {
        fill(dc, 0, th, client.right, client.bottom, sheet->background);
    } else {
        fill(dc, 0, e + th, client.right, client.bottom, sheet->background);
        SetTextColor(dc, sheet->text_colour);
        const COLORREF row_line = [&] {
            const COLORREF mixed = mix_colours(sheet->background, 0.5, kWhite);
            return mixed;
        }();
        int x = 2;
        bool first = true, top_drawn = false, first_on_top = false;
        // Tabs are drawn from left to right. Each one fills its background as far as the client's
        // right edge, and the next tab paints over the surplus, so the order of drawing matters.
        for (sheet_page *node = first_page(sheet); node; node = node->next) {
            fancy_window *page = node->placeholder ? node->placeholder->child_window : nullptr;
            const COLORREF p = page ? page->background : sheet->background;
            COLORREF light;
            // With 256 colours or fewer a mixed shade might not show, so the highlight is light
            // grey, or white where light grey would look the same as the page.
            if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) <= 8)
                light = on_screen(kLightGrey) == on_screen(p) ? kWhite : kLightGrey;
            else
                light = mix_colours(kWhite, 0.8, p);
            const COLORREF dark = mix_colours(kBlack, 0.5, p);
            const bool on_top = node->flags & kPageOnTop;
            if (on_top) {
                // Repeating the raise here keeps the flagged page above the others. Until the
                // sheet has been painted once the raise may activate the page; later repaints must
                // not take the activation.
                raise(page_window(node), (sheet_state(sheet) & kSheetPainted) ? SWP_NOACTIVATE : 0);
                if (first)
                    first_on_top = true;
            }
            node->tab_left = x;
            // The top tab starts two pixels further left and so covers the edge of its left
            // neighbour. The first tab does the same to clear the margin: x = 2 gives a cell from
            // 0.
            const int i = on_top || first ? 2 : 0;
            const int cell_left = x + (top_drawn ? 1 : 0) - i;
            fill(dc, cell_left, 0, client.right, e + th + 1 + (on_top ? 1 : 0), window_colour);
            fill(dc, cell_left + (first ? 2 : 1), on_top ? 1 : 2, client.right, e + th + 1 + (on_top ? 1 : 0), p);

            const char *caption = page && page->caption ? page->caption : "";
            RECT text = {x + 4, 6, x + 4, 6};
            DrawTextA(dc, caption, -1, &text, DT_CALCRECT | DT_SINGLELINE);
            SIZE blanks{};
            GetTextExtentPoint32A(dc, "  ", 2, &blanks);
            // The tab's width comes from its caption plus two blanks. With x = 2, a caption of 40
            // pixels and blanks of 6, the text ends at 46, tab_right is 52 and the next tab starts
            // at 54. WM_LBUTTONDOWN tests clicks against these stored limits.
            node->tab_right = text.right + blanks.cx;
            text.right = node->tab_right;
            SetBkColor(dc, p);
            SetBkMode(dc, OPAQUE);
            DrawTextA(dc, caption, -1, &text, DT_CENTER | DT_SINGLELINE);

            if (!on_top) {
                horiz_line(dc, x, 2, node->tab_right + 1, light);
                edge_pair(dc, true, x, e + th, 3, kWhite, light, 1);
                edge_pair(dc, true, node->tab_right, 3, e + th, dark, kBlack, -1);
            } else {
                horiz_line(dc, x - 2, 0, node->tab_right + 1, light);
                edge_pair(dc, true, x - 2, e + th, 2, kWhite, light, 1);
                edge_pair(dc, true, node->tab_right + 1, 2, e + th, dark, kBlack, -1);
                const COLORREF line = on_screen(row_line) == on_screen(p) ? kWhite : row_line;
                // The line under the row is left out beneath the top tab, which therefore opens
                // into its page. Tabs drawn later fill only down to row e + th, one short of this
                // line, so it survives them.
                horiz_line(dc, 0, e + th + 1, x - 2, line);
                horiz_line(dc, node->tab_right + 2, e + th + 1, client.right, line);
                top_drawn = true;
            }
            // The rounded top-left corner.
            const int cx = on_top ? x - 2 : x, cy = on_top ? 0 : 2;
            SetPixel(dc, cx, cy, window_colour);
            SetPixel(dc, cx + 1, cy, window_colour);
            SetPixel(dc, cx, cy + 1, window_colour);
            SetPixel(dc, cx + 1, cy + 1, kWhite);
            x = node->tab_right + 2;
            first = false;
        }
        // Clears what the last tab's fill left to the right of the row.
        fill(dc, x - 1, 0, client.right, e + th, window_colour);
        // The page area's frame, two pixels thick.
        const int w = client.right, h = client.bottom;
        // When the first tab is on top its left edge runs down column 0, so the frame starts
        // higher to join it: row 21 instead of 23 for a base unit of 16.
        const int top = first_on_top ? e + th - 1 : e + th + 1;
        const COLORREF face = sheet->background;
        edge_pair(dc, false, h - 1, 0, w - 1, kBlack, mix_colours(kBlack, 0.5, face), -1);
        edge_pair(dc, true, 0, h - 1, top, kWhite, mix_colours(kWhite, 0.8, face), 1);
        edge_pair(dc, true, w - 1, top, h - 1, kBlack, mix_colours(kBlack, 0.5, face), -1);
    }
    if (old_font)
        SelectObject(dc, old_font);
    EndPaint(window, &ps);

    // A change is reported from the paint, after EndPaint, and the call-back is queued rather than
    // run inside WM_PAINT.
    if (sheet->callback && (sheet_state(sheet) & kSheetChanged)) {
        get_action_coordinates(sheet, nullptr);
        callback_information.sheet_no = sheet_current_page(sheet);
        defer_call_back(sheet, "PROPERTY_SHEET_CHANGED");
    }
    // Clearing kSheetChanged, even without a call-back, gives one report for each change and none
    // for plain repaints.
    sheet_state(sheet) = (sheet_state(sheet) & ~kSheetChanged) | kSheetPainted;
}

LRESULT handle(window_control *sheet, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        // Marked as changed from the start, so the first paint reports the starting page too.
        sheet_state(sheet) |= kSheetChanged;
        sheet_current_page(sheet) = 1;
        // A variable naming no page leaves the first page current.
        if (auto *variable = static_cast<int32_t *>(sheet->variable))
            if (*variable >= 1 && *variable <= page_count(sheet)) {
                sheet_current_page(sheet) = *variable;
                // Posted rather than called, so the selection runs only after WM_CREATE has
                // returned.
                PostMessageA(window, kSelectPageMessage, static_cast<WPARAM>(*variable), 0);
            }
        break;
    }
    case WM_SETFOCUS:
        if (sheet_page *top = top_page(sheet))
            if (HWND page = page_window(top)) {
                // The sheet does not keep the focus itself but hands it to the page on top.
                SetFocus(page);
                return 0;
            }
        break;
    case WM_LBUTTONDOWN: {
        // The casts keep the sign of coordinates, which can be negative while the mouse is
        // captured.
        const int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
        const int th = 10 * HIWORD(GetDialogBaseUnits()) / 8;
        if (y > th)
            break;
        int32_t n = 1;
        // Each tab covers tab_left up to but not including tab_right. A click in the gap between
        // two tabs chooses nothing but still counts as handled.
        for (sheet_page *p = first_page(sheet); p; p = p->next, ++n)
            if (p->tab_left <= x && x < p->tab_right) {
                PostMessageA(window, kSelectPageMessage, static_cast<WPARAM>(n), 0);
                break;
            }
        return 0;
    }
    case kSelectPageMessage:
        select_page(sheet, window, static_cast<int32_t>(wparam));
        return 0;
    case kDropPageMessage:
        remove_page(sheet, window, reinterpret_cast<const fancy_window *>(lparam));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU:
        if (razad_window_hooks.display_popup_menu && sheet->window)
            razad_window_hooks.display_popup_menu(sheet->window, sheet->window->window, lparam);
        return 0;
    case WM_ERASEBKGND:
        // paint fills the background itself, so erasing it first would only cause flicker.
        return 1;
    case WM_PAINT:
        paint(sheet, window);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

// Runs handler for the control that belongs to the window, with current_window set to the
// control's owner meanwhile. Messages that arrive before a control is attached get the default
// handling.
LRESULT control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, control_handler handler)
{
    // The control being created is stored in the window's extra bytes on the first creation
    // message; a value already there is kept.
    if ((message == WM_NCCREATE || message == WM_CREATE) && !GetWindowLongPtrA(window, 0) && creating_control)
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(creating_control));
    window_control *control = obtain_item(window);
    if (!control)
        return DefWindowProcA(window, message, wparam, lparam);
    fancy_window *const saved = current_window;
    current_window = control->window;
    const LRESULT result = handler(control, window, message, wparam, lparam);
    // The handler may have closed the window that was current before, so it is restored only while
    // still listed.
    current_window = fancy_window_listed(saved) ? saved : nullptr;
    return result;
}

LRESULT CALLBACK property_sheet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return control_message(window, message, wparam, lparam, handle);
}
