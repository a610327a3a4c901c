/* The box, property-sheet, child-window and MDI codes in shown razad
 * windows: a thread timer runs each case's steps once their condition holds
 * (the window shown, a page on top, the children open), noting what the
 * records and the windows hold. Page windows get their captions through
 * their records. Fatal cases run passive: the hook writes the text to
 * hook.txt. Built with subsystem version 4.0, so the Windows-4 rules hold. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/box_windows.h"
#include "screenshot.h"
#include "test_output.h"

// The Windows calls below are declared by hand, so each needs this convention. A stdcall function
// removes its own arguments from the stack, and a declaration without it would leave the stack
// pointer wrong after the call.
#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
typedef void *HWND;
typedef void *HDC;
// Windows fills these structures, so the order and size of the fields must stay as they are. In a
// window rectangle right and bottom lie one pixel outside, unlike the records' right and bottom,
// which the steps below treat as the last pixel inside.
struct RECT {
    long left, top, right, bottom;
};
struct POINT {
    long x, y;
};
struct SIZE {
    long cx, cy;
};
typedef void(WINAPI *timer_procedure)(HWND window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(HWND window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(HWND window, unsigned id);
int WINAPI PostMessageA(HWND window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(HWND window);
int WINAPI IsWindowVisible(HWND window);
long WINAPI GetDialogBaseUnits(void);
int WINAPI GetWindowRect(HWND window, RECT *rectangle);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
void *WINAPI SelectObject(HDC dc, void *object);
void *WINAPI GetStockObject(int object);
int WINAPI GetTextExtentPoint32A(HDC dc, const char *text, int length, SIZE *size);
int WINAPI ScreenToClient(HWND window, POINT *point);
HWND WINAPI ChildWindowFromPointEx(HWND window, POINT point, unsigned flags);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);
HWND WINAPI GetParent(HWND window);
int WINAPI GetClassNameA(HWND window, char *name, int size);
int WINAPI GetSystemMetrics(int index);
int WINAPI GetClientRect(HWND window, RECT *rectangle);
unsigned long WINAPI GetPixel(HDC dc, int x, int y);
int WINAPI UpdateWindow(HWND window);
typedef void *HMENU;
int WINAPI ShowWindow(HWND window, int command);
int WINAPI IsZoomed(HWND window);
int WINAPI BringWindowToTop(HWND window);
int WINAPI SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, unsigned flags);
HMENU WINAPI GetMenu(HWND window);
HMENU WINAPI GetSystemMenu(HWND window, int revert);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
unsigned WINAPI GetMenuItemID(HMENU menu, int position);
unsigned WINAPI GetMenuState(HMENU menu, unsigned item, unsigned flags);
long WINAPI GetWindowLongA(HWND window, int index);
HWND WINAPI GetWindow(HWND window, unsigned command);
}
constexpr unsigned WM_CLOSE = 0x10, WM_KEYDOWN = 0x100, VK_TAB = 9, WM_LBUTTONDOWN = 0x201, WM_SYSKEYDOWN = 0x104,
                   WM_SYSCHAR = 0x106, BM_CLICK = 0xF5, MK_LBUTTON = 1, CWP_SKIPINVISIBLE = 1;
constexpr int DEFAULT_GUI_FONT = 17, SM_CYCAPTION = 4, SM_CYFRAME = 33;
int LOWORD(long v) { return static_cast<int>(v & 0xFFFF); }
int HIWORD(long v) { return static_cast<int>((v >> 16) & 0xFFFF); }
// Both halves are masked, so a negative low value cannot spill its sign bits into the high half.
long MAKELPARAM(int lo, int hi) { return (lo & 0xFFFF) | (static_cast<long>(hi & 0xFFFF) << 16); }
#include "razad_steps.h"

namespace {

template <typename T>
T seam(const char *name)
{
    // Nothing checks the cast: the name and T must agree. Variables such as current_window come
    // back as the address of the variable, push_accelerator as a function.
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// Reads the variable afresh on each call, because another window's record may have become the
// current one since the last tick.
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

// ---- The driver (razad_steps.h): each step repeats on every tick until it
// has acted; these steps take the current window's record.
template <bool (*F)(fancy_window *)>
int on_record(void *)
{
    return F(current());
}

// The order of the tests matters: a tick may come before there is a record, or before the record
// has a window. A handle that is no longer a window fails at IsWindow.
bool shown(fancy_window *w) { return w && w->window && IsWindow(HWND(w->window)) && IsWindowVisible(HWND(w->window)); }
bool close_window(fancy_window *w)
{
    // Posted rather than sent, so the step returns to the driver before the window starts to
    // close.
    PostMessageA(HWND(w->window), WM_CLOSE, 0, 0);
    return true;
}

// The low half is the horizontal base unit in pixels and the high half the vertical one. A dialog
// unit is a quarter of the first across and an eighth of the second down, hence the 4 and 8 passed
// to ceil_units.
int hu() { return LOWORD(GetDialogBaseUnits()); }
int vu() { return HIWORD(GetDialogBaseUnits()); }
// Pixels to dialog units, rounded up so that the result still covers the pixels. With a unit of 8
// and 4 per unit, 50 pixels give 207 / 8 = 25 and 51 give 211 / 8 = 26. It holds for pixel counts
// of zero or more.
int ceil_units(int pixels, int unit, int per) { return (pixels * per + unit - 1) / unit; }

// Searches in the order of the record's control list and gives null when the window has no control
// of that type.
window_control *first_of(fancy_window *w, int type)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == type)
            return c;
    return nullptr;
}

RECT rect_of(void *window)
{
    // The result is in screen coordinates; steps that need a position inside a parent convert it
    // with ScreenToClient.
    RECT r{};
    GetWindowRect(HWND(window), &r);
    return r;
}

// ---- Property sheets -----------------------------------------------------------------
int page_variables[3];
// The letter after the ampersand becomes the page's Alt key. The three differ, so that Alt+C can
// mean just the second page.
const char *const short_captions[] = {"&General", "&Colours", "&Printing"};
const char *const long_captions[] = {"A very long caption for the first tab", "Another long caption for tab two",
                                     "And the third long caption"};
// The set in use. tab_units measures these texts, so a case must set it to the captions its pages
// get before the steps run.
const char *const *captions = short_captions;
int selected_page;
int sheet_changes;

// Three pages of different sizes, each made with %sh and captioned.
void make_pages(const char *const *texts)
{
    // Page i takes i + 1 of the three texts. The same arguments are passed each time, and the
    // shorter formats leave the last ones unread.
    const char *formats[] = {"%sh%ws", "%sh%ws%nl%ws", "%sh%ws%nl%ws%nl%ws"};
    for (int i = 0; i < 3; ++i) {
        __razad(formats[i], &page_variables[i], "The first line of this page, longer than its three tabs",
                "A second line", "Third line");
        // This must follow the page's own __razad call directly, while its record is still the
        // current one; the next turn of the loop describes another window.
        current()->caption = const_cast<char *>(texts[i]);
    }
}

// The tab widths as the sheet adds them up in the stock GUI font.
int tab_units()
{
    // The screen's device context is enough here, since the text is measured and not drawn.
    HDC dc = GetDC(nullptr);
    void *old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int tabs = 0;
    for (int i = 0; i < 3; ++i) {
        SIZE size{};
        GetTextExtentPoint32A(dc, captions[i], static_cast<int>(strlen(captions[i])), &size);
        // Each tab is its text rounded up to whole units plus 10. With a base unit of 8, a text of
        // 45 pixels gives 187 / 8 = 23 units, so its tab adds 33. The ampersand is measured like
        // any other character.
        tabs = static_cast<int>(ceil_units(size.cx, hu(), 4) + tabs + 10.0);
    }
    // The old font goes back before the context is released, as a context must not be given up
    // with a changed selection.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tabs;
}

// Compares addresses of control variables along the list of windows. Null means that no window
// with that variable is on record, which the waiting steps take as not ready yet.
fancy_window *page_record(int i)
{
    for (fancy_window *w = *seam<fancy_window **>("window_list"); w; w = w->next)
        if (w->control_variable == &page_variables[i])
            return w;
    return nullptr;
}

// The sheet's window must be visible, but for the pages it is enough that their windows exist, as
// a page below the top one may be hidden.
bool pages_shown(fancy_window *w)
{
    if (!shown(w))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!page_record(i) || !page_record(i)->window || !IsWindow(HWND(page_record(i)->window)))
            return false;
    return true;
}

bool note_sheet(fancy_window *w)
{
    if (!pages_shown(w))
        return false;
    window_control *sheet = first_of(w, 27);
    put_yes_no("sheet of type 27:", sheet != nullptr);
    // Returning true ends the step, so a missing sheet is noted once and the window is still
    // closed instead of the step repeating on each tick.
    if (!sheet)
        return true;
    // The three counters add up comparisons that give 0 or 1, so a value of 3 below means that
    // each of three placeholders passed.
    int widest = 0, holders = 0, at_sheet = 0, same_size = 0;
    window_control *first_holder = nullptr;
    for (window_control *c = w->first_control; c; c = c->next) {
        if (c->type != 13)
            continue;
        ++holders;
        if (!first_holder)
            first_holder = c;
        // Positions are in dialog units and the sum is cut to a whole number: a sheet at y = 8
        // puts its placeholders at 20.4, hence 20.
        at_sheet += c->x == sheet->x + 1 && c->y == static_cast<int>(sheet->y + 12.4);
        // The first placeholder is the measure and is also compared with itself, which is why the
        // expected count is 3 and not 2.
        same_size += c->width == first_holder->width && c->height == first_holder->height;
        fancy_window *page = c->child_window;
        // The page's own extent in pixels; right is the last pixel inside, so the width needs the
        // 1. The widest page decides the size of the sheet below.
        const int width = page->right - page->x + 1;
        if (ceil_units(width, hu(), 4) > widest)
            widest = ceil_units(width, hu(), 4);
    }
    put_int_line("placeholders", holders);
    put_yes_no("each one unit right of the sheet and 12 eighths below its top:", at_sheet == 3);
    put_yes_no("each of the common page size:", same_size == 3);
    const RECT r0 = rect_of(page_record(0)->window);
    int equal = 0;
    for (int i = 0; i < 3; ++i) {
        const RECT r = rect_of(page_record(i)->window);
        equal += r.left == r0.left && r.top == r0.top && r.right == r0.right && r.bottom == r0.bottom;
    }
    put_yes_no("page windows have equal rectangles:", equal == 3);
    const RECT s = rect_of(sheet->control_window);
    // Each edge is turned into pixels and cut off by itself, so the gap is not simply hu() / 4.
    // With a base unit of 7 and x = 5 the edges are 42 / 4 = 10 and 35 / 4 = 8: a gap of 2, where
    // 7 / 4 would give 1.
    put_yes_no("page windows one unit right of the sheet's left edge:",
               r0.left - s.left == (sheet->x + 1) * hu() / 4 - sheet->x * hu() / 4);
    const int tabs = tab_units();
    put_text(tabs > widest ? "tabs wider than the pages\n" : "pages wider than the tabs\n");
    // With tabs of 90 units and a widest page of 120, the sheet must be 122 wide. Both inputs were
    // rounded up to whole units before the comparison.
    put_yes_no("sheet 2 units wider than the larger:", sheet->width == (tabs > widest ? tabs : widest) + 2);
    // A page height of 40 gives 53.4, so the sheet is 53 high.
    put_yes_no("sheet height trunc(page height + 13.4):",
               sheet->height == static_cast<int>(first_holder->height + 13.4));
    // The accelerators of the three captions deliver the page number to the sheet.
    int entries = 0;
    // Page number n adds bit n - 1, so pages 1, 2 and 3 together make 1 + 2 + 4 = 7. Since the
    // bits are added, a second entry for the same page would change the sum and show up in the
    // note.
    for (accelerator_entry *a = w->accelerators; a; a = a->next)
        if (a->message == 0x40B && a->callback == sheet)
            entries += 1 << (a->command - 1);
    put_int_line("page accelerator mask", entries);
    return true;
}

int on_sheet(void)
{
    put_text("");
    // The count is how the steps learn that the sheet has reported a turn; they wait for it to
    // reach a given number.
    ++sheet_changes;
    return 2;
}

// A %3ps over three pages captioned with the texts, noted once it shows.
void sheet_of(const char *const *texts)
{
    captions = texts;
    make_pages(captions);
    // The null pointer ends the list. The driver is started before the window is opened, so the
    // first step has to wait until the sheet and its pages are there.
    static const step list[] = {on_record<note_sheet>, on_record<close_window>, nullptr};
    drive(list);
    __razad("%3ps", &page_variables[0], &page_variables[1], &page_variables[2]);
}
void sheet_geometry() { sheet_of(short_captions); }
void long_tabs() { sheet_of(long_captions); }

// ---- Turning pages: a click on a tab, the Alt letter, the variable -------------------
HWND top_page_window(fancy_window *w)
{
    window_control *sheet = first_of(w, 27);
    // Goes by the sheet's own page list and its on-top flag, while visible_page asks Windows which
    // page can be seen. The steps print both, so a disagreement between them shows.
    for (sheet_page *p = static_cast<sheet_page *>(sheet->type_record); p; p = p->next)
        if (p->flags & kPageOnTop)
            return HWND(p->placeholder->child_window->window);
    return nullptr;
}
// Counts from 1, so the number can be compared with the sheet's variable; 0 means that no page
// matched.
int top_page_number(fancy_window *w)
{
    HWND top = top_page_window(w);
    for (int i = 0; i < 3; ++i)
        if (page_record(i) && HWND(page_record(i)->window) == top)
            return i + 1;
    return 0;
}
// The page that shows: the page window under the middle of the page area.
int visible_page(fancy_window *w)
{
    // The first page's rectangle serves for the whole set, since the pages lie on the same spot.
    const RECT r = rect_of(page_record(0)->window);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND parent = HWND(w->window);
    // ChildWindowFromPointEx takes the point in the parent's client coordinates, while the
    // rectangle is in screen coordinates.
    ScreenToClient(parent, &p);
    // Pages overlap exactly, so hidden ones must be skipped or the search could stop at one that
    // is not showing.
    HWND at = ChildWindowFromPointEx(parent, p, CWP_SKIPINVISIBLE);
    for (int i = 0; i < 3; ++i)
        if (page_record(i) && HWND(page_record(i)->window) == at)
            return i + 1;
    return 0;
}

bool first_paint_reported(fancy_window *w)
{
    // The first report comes without any click. Waiting for it makes sure that the variable and
    // the page on top are noted after the sheet has settled on a page.
    if (!pages_shown(w) || sheet_changes < 1)
        return false;
    put_int_line("after the first paint: page on top", top_page_number(w));
    put_int_line("page showing", visible_page(w));
    put_int_line("variable", selected_page);
    put_int_line("reports", sheet_changes);
    return true;
}
bool click_third_tab(fancy_window *w)
{
    window_control *sheet = first_of(w, 27);
    sheet_page *p = static_cast<sheet_page *>(sheet->type_record);
    // Two links on from the head is the third page; the sheet here has exactly three.
    p = p->next->next;
    // Halfway between the tab's edges and, with a vertical base unit of 16, 12 pixels down,
    // measured in the sheet control's own client area.
    const int x = (p->tab_left + p->tab_right) / 2, y = vu() / 2 + 4;
    PostMessageA(HWND(sheet->control_window), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    return true;
}
bool third_on_top(fancy_window *w)
{
    // The first report belongs to the first paint, so the click's own report is the second. Both
    // conditions are needed, because the step prints the page as well as the count.
    if (top_page_number(w) != 3 || sheet_changes < 2)
        return false;
    put_int_line("after a click on the third tab: page on top", top_page_number(w));
    put_int_line("page showing", visible_page(w));
    put_int_line("variable", selected_page);
    put_int_line("reports", sheet_changes);
    return true;
}
// There is no change to wait for after this click, so the next step just reads the number of
// reports one tick later.
bool click_same_tab(fancy_window *w) { return click_third_tab(w); }
bool press_alt_c(fancy_window *)
{
    // The second click changed nothing; Alt+C turns to the page captioned "&Colours".
    put_int_line("after a second click on it: reports", sheet_changes);
    // The key has to start from inside a page, to show that it still reaches the sheet. GetFocus
    // is asked again afterwards, because the window that ends up with the focus may not be the
    // page window itself.
    SetFocus(HWND(page_record(2)->window));
    // Bit 29 of the last argument says that Alt was held down, which is what makes the character a
    // menu or accelerator key.
    PostMessageA(GetFocus(), WM_SYSCHAR, 'c', 1 << 29);
    return true;
}
bool second_on_top(fancy_window *w)
{
    if (top_page_number(w) != 2)
        return false;
    put_int_line("after Alt+C: page on top", top_page_number(w));
    put_int_line("page showing", visible_page(w));
    put_int_line("variable", selected_page);
    brox_screenshot(w->window, "box_codes");
    return true;
}

void turning_pages()
{
    captions = short_captions;
    make_pages(captions);
    // The steps compare against counts from zero, so both values are cleared before the driver
    // starts.
    selected_page = 0;
    sheet_changes = 0;
    static const step list[] = {on_record<first_paint_reported>, on_record<click_third_tab>, on_record<third_on_top>,
                                on_record<click_same_tab>,       on_record<press_alt_c>,     on_record<second_on_top>,
                                on_record<close_window>,         nullptr};
    drive(list);
    // After the three pages come the variable for the page number and then the function to call on
    // a change, in the order in which the format uses them.
    __razad("Settings%nl%`^3ps%nl%bt[OK]", &page_variables[0], &page_variables[1], &page_variables[2], &selected_page,
            on_sheet);
}

// Tab on a page moves the focus between the page's own controls, before the
// sheet's window can take it as an accelerator of its own.
int page_values[2];

HWND page_edit(int k)
{
    int seen = 0;
    // k counts from 0 among the edit boxes, here controls of type 3. The counter moves only at a
    // match: for k = 1 the first box compares 0 and raises it, and the second compares 1 and is
    // returned. Null means that there are fewer boxes.
    for (window_control *c = page_record(0)->first_control; c; c = c->next)
        if (c->type == 3 && seen++ == k)
            return HWND(c->control_window);
    return nullptr;
}
bool tab_on_page(fancy_window *w)
{
    if (!shown(w) || !page_record(0) || !page_record(0)->window || !page_edit(1))
        return false;
    using push = void (*)(fancy_window *, unsigned key, unsigned message, unsigned command, void *callback);
    // Gives the outer window an accelerator on Tab. If that window looked at the key first, it
    // would swallow it and the focus would stay on the first box.
    seam<push>("push_accelerator")(w, VK_TAB, 0x400 + 77, 0, nullptr);  // WM_USER + 77: nothing
    SetFocus(page_edit(0));
    // The last argument describes a single press, repeat count 1 with Tab's scan code 0x0F, as a
    // real keyboard message would. The focus is set first, so the move starts from the first box.
    PostMessageA(page_edit(0), WM_KEYDOWN, VK_TAB, 0x000F0001);
    return true;
}
bool note_page_focus(fancy_window *)
{
    // Does not wait for the focus to arrive: a wrong focus on this tick is noted as a no instead
    // of the step being tried again.
    put_yes_no("Tab on the page's first edit box focusses its second:", GetFocus() == page_edit(1));
    return true;
}
void page_tabs()
{
    __razad("%sh%rd%nl%rd", &page_variables[0], &page_values[0], &page_values[1]);
    // Set after the page's own __razad and before the sheet is opened, since the sheet needs a
    // caption for each page.
    current()->caption = const_cast<char *>("&Numbers");
    static const step list[] = {on_record<tab_on_page>, on_record<note_page_focus>, on_record<close_window>, nullptr};
    drive(list);
    __razad("%1ps%nl%bt[OK]", &page_variables[0]);
}

// ---- %ch: a window placed as a child ------------------------------------------------
int child_variable;
// Finds the child by the address given to %sh, as page_record does for the pages.
fancy_window *child_record()
{
    for (fancy_window *c = *seam<fancy_window **>("window_list"); c; c = c->next)
        if (c->control_variable == &child_variable)
            return c;
    return nullptr;
}
bool note_child(fancy_window *w)
{
    fancy_window *child = child_record();
    if (!shown(w) || !child || !child->window || !IsWindow(HWND(child->window)))
        return false;
    window_control *holder = first_of(w, 13);
    put_yes_no("the child's parent is the window:", child->parent == w);
    put_yes_no("its window a child of the window:", GetParent(HWND(child->window)) == HWND(w->window));
    const RECT r = rect_of(child->window);
    // The placeholder is the child's size rounded up to whole units. With a horizontal base unit
    // of 8, a child 101 pixels wide gives 411 / 8 = 51 units.
    put_yes_no("placeholder as large as the child:",
               holder->width == ceil_units(child->right - child->x + 1, hu(), 4) &&
                   holder->height == ceil_units(child->bottom - child->y + 1, vu(), 8));
    // The window takes the placeholder's rounded width and not its own first one: 51 units of a
    // base unit of 8 are 102 pixels, one more than the 101 it started from.
    put_yes_no("child window where its placeholder is:", r.right - r.left == holder->width * hu() / 4);
    return true;
}
void child_window()
{
    // This call only describes the child. Its window is awaited by note_child, once the second
    // call has placed it with %ch.
    __razad("%sh%ws", &child_variable, "A child's text");
    static const step list[] = {on_record<note_child>, on_record<close_window>, nullptr};
    drive(list);
    __razad("Before%ch%nlAfter", &child_variable);
}

// ---- %fr and %aw: six children, then CASCADE ------------------------------------------
HWND children[6];
// Serves both as the next free place in children and as the sign for the steps that the children
// have been opened.
int child_count;
// Kept by the first step, while the frame's window is still the current one. Opening a child makes
// the child's record current, so later steps use this and ignore the record they are handed.
fancy_window *frame_window;

int open_children(void)
{
    for (int i = 0; i < 6; ++i) {
        // The cast makes sure that a null of pointer type goes through the variable arguments.
        __razad("Child window%nlof the frame%aw", static_cast<int *>(nullptr));
        // Right after the call the current record is the new child's. Six calls fill the array
        // exactly.
        children[child_count++] = HWND(current()->window);
    }
    return 2;
}

POINT in_frame(fancy_window *w, HWND child)
{
    // Upper left corner of a child in the client coordinates of the frame control, so that the
    // place of the main window on the screen does not matter.
    const RECT r = rect_of(child);
    POINT p = {r.left, r.top};
    ScreenToClient(HWND(w->mdi_frame->control_window), &p);
    return p;
}

window_control *button(fancy_window *w, const char *text)
{
    // The text must match in full, including case; null when no button carries it.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 1 && c->text && !strcmp(c->text, text))
            return c;
    return nullptr;
}

bool click_open(fancy_window *w)
{
    if (!shown(w) || !w->mdi_frame || !w->mdi_frame->control_window)
        return false;
    frame_window = w;
    char name[40] = "";
    GetClassNameA(HWND(w->mdi_frame->control_window), name, sizeof name);
    put_text("frame of class "), put_text(name), put_text("\n");
    // The click is posted, so the children are opened from the message loop after this step has
    // returned. The next step waits for child_count to see that this has happened.
    PostMessageA(HWND(button(w, "Open")->control_window), BM_CLICK, 0, 0);
    return true;
}
bool note_children(fancy_window *)
{
    fancy_window *w = frame_window;
    if (child_count < 6)
        return false;
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    int placed = 0, inside = 0;
    for (int k = 0; k < 6; ++k) {
        const POINT p = in_frame(w, children[k]);
        // With a caption 19 pixels high, children 0 to 4 start at 0, 19, 38, 57 and 76 in both
        // directions, and child 5 is back at 0.
        placed += p.x == (k % 5) * caption && p.y == (k % 5) * caption;
        inside += GetParent(children[k]) == HWND(w->mdi_frame->control_window);
    }
    put_int_line("children inside the frame", inside);
    put_int_line("children at (k mod 5) x the caption height", placed);
    const POINT first = in_frame(w, children[0]), sixth = in_frame(w, children[5]);
    put_yes_no("the sixth where the first is:", first.x == sixth.x && first.y == sixth.y);
    PostMessageA(HWND(button(w, "Cascade")->control_window), BM_CLICK, 0, 0);
    return true;
}
bool note_cascade(fancy_window *)
{
    fancy_window *w = frame_window;
    // One step of the cascade. With a frame of 4 and a caption of 19 it is 23, so the six children
    // start at 0, 23, 46, 69, 92 and 115.
    const int s = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    // In list order (the frame's child list, newest first), the active child last.
    int step_number = 0, right = 0;
    fancy_window *active = w->topmost_mdi_child;
    for (fancy_window *c = w->first_mdi_child; c; c = c->next_mdi_child) {
        // The active child is left out of the walk and takes the last step below. Counting it here
        // would shift those after it by one step.
        if (c == active)
            continue;
        const POINT p = in_frame(w, HWND(c->window));
        right += p.x == step_number * s && p.y == step_number * s;
        ++step_number;
    }
    if (active) {
        const POINT p = in_frame(w, HWND(active->window));
        right += p.x == step_number * s && p.y == step_number * s;
    }
    // The counters start afresh on each tick, so an unfinished cascade is measured again as a
    // whole, and nothing is printed before it is right.
    if (right != 6)
        return false;  // the moves are still to come
    put_int_line("after CASCADE children in their steps", right);
    brox_screenshot(w->window, "box_codes_mdi");
    return true;
}
// The record passed in may be a child's, and closing that would leave the frame's window open.
bool close_frame(fancy_window *) { return close_window(frame_window); }

void mdi_children()
{
    static const step list[] = {on_record<click_open>, on_record<note_children>, on_record<note_cascade>,
                                on_record<close_frame>, nullptr};
    drive(list);
    // The frame takes the two numbers as its size. The first button gets a function to call, the
    // second the name of a built-in command.
    __razad("%fr%nl%^bt[Open]%^bt[Cascade]", 400, 300, open_children, "CASCADE");
}

// TILE_VERTICALLY gives three children equal shares of the frame's width,
// TILE_HORIZONTALLY of its height.
int open_three(void)
{
    // Brings child_count to 3, the number that tile_vertically and maximise_first wait for.
    for (int i = 0; i < 3; ++i) {
        __razad("Tiled%aw", static_cast<int *>(nullptr));
        children[child_count++] = HWND(current()->window);
    }
    return 2;
}
bool note_tiles(const char *what, bool vertical)
{
    fancy_window *w = frame_window;
    RECT client{};
    GetClientRect(HWND(w->mdi_frame->control_window), &client);
    // Whole-number division: a client width of 301 gives shares of 100, and the pixel left over
    // belongs to none of them.
    const int share = (vertical ? client.right : client.bottom) / 3;
    int right = 0;
    for (fancy_window *c = w->first_mdi_child; c; c = c->next_mdi_child) {
        const RECT r = rect_of(c->window);
        const POINT p = in_frame(w, HWND(c->window));
        const int along = vertical ? r.right - r.left : r.bottom - r.top;
        const int across = vertical ? r.bottom - r.top : r.right - r.left;
        const int at = vertical ? p.x : p.y;
        // A child passes if it has one share along the tiling, the full client size across it, and
        // starts at a multiple of the share, such as 0, 200 or 400 for a width of 600.
        right += along == share && across == (vertical ? client.bottom : client.right) && at % share == 0;
    }
    // Nothing is printed until the three children fit, so the step can repeat while the move is
    // under way.
    if (right != 3)
        return false;
    put_text(what), put_text(": three equal shares\n");
    return true;
}
// Also the first step of mdi_maximise, as both cases open three children through a button called
// Open.
bool open_for_tiles(fancy_window *w)
{
    if (!shown(w) || !w->mdi_frame || !w->mdi_frame->control_window)
        return false;
    frame_window = w;
    PostMessageA(HWND(button(w, "Open")->control_window), BM_CLICK, 0, 0);
    return true;
}
bool tile_vertically(fancy_window *)
{
    // The children come from a posted click, so the command has to wait until the third is there.
    if (child_count < 3)
        return false;
    PostMessageA(HWND(button(frame_window, "Side by side")->control_window), BM_CLICK, 0, 0);
    return true;
}
bool vertical_tiles(fancy_window *) { return note_tiles("TILE_VERTICALLY", true); }
bool tile_horizontally(fancy_window *)
{
    // Needs no wait of its own, because the step before it passes only when the vertical tiles are
    // in place.
    PostMessageA(HWND(button(frame_window, "Stacked")->control_window), BM_CLICK, 0, 0);
    return true;
}
bool horizontal_tiles(fancy_window *) { return note_tiles("TILE_HORIZONTALLY", false); }

void mdi_tiles()
{
    static const step list[] = {on_record<open_for_tiles>,    on_record<tile_vertically>,  on_record<vertical_tiles>,
                                on_record<tile_horizontally>, on_record<horizontal_tiles>, on_record<close_frame>,
                                nullptr};
    drive(list);
    __razad("%fr%nl%^bt[Open]%^bt[Side by side]%^bt[Stacked]", 600, 300, open_three, "TILE_VERTICALLY",
            "TILE_HORIZONTALLY");
}

// ---- Maximising one child maximises them all ------------------------------------------
// The top child's system menu joins the parent's menu bar at the left and a
// restore button (0xF00) at the right, once, whichever child is on top.
constexpr int SW_MAXIMIZE = 3, GWL_STYLE = -16;
constexpr long WS_CAPTION = 0xC00000;
constexpr unsigned GW_CHILD = 5, SWP_NOMOVE = 2, SWP_NOZORDER = 4, WM_KEYUP = 0x101, WM_COMMAND = 0x111,
                   MF_BYPOSITION = 0x400, MF_GRAYED = 1;
// The number of items before anything is maximised. note_bar subtracts it, so it must be taken
// before the first child is.
int bar_items;

HWND frame_of(fancy_window *w) { return HWND(w->mdi_frame->control_window); }
int zoomed_children()
{
    int zoomed = 0;
    // Looks only at the places filled so far. The comparison turns whatever non-zero answer
    // Windows gives into exactly 1.
    for (int k = 0; k < child_count; ++k)
        zoomed += IsZoomed(children[k]) != 0;
    return zoomed;
}
int captioned_children()
{
    int captioned = 0;
    // WS_CAPTION is two style bits, and one of them alone means just a border. The whole mask must
    // be present, or a window with a plain border would count as captioned.
    for (int k = 0; k < child_count; ++k)
        captioned += (GetWindowLongA(children[k], GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
    return captioned;
}
// The merged bar: the top child's system menu first, the restore button last.
void note_bar(const char *when, HWND top)
{
    HMENU bar = GetMenu(HWND(frame_window->window));
    const int count = GetMenuItemCount(bar);
    put_text(when), put_int_line(": bar items added", count - bar_items);
    // The positions are looked at only when exactly two items were added. With one item before
    // there are now three, so the restore button must be at position 2.
    if (count == bar_items + 2) {
        // With revert 0 the call returns the handle of the child's menu in use, so equal handles
        // mean that the very menu of this child is in the bar, and not one of another child.
        put_yes_no("  first the top child's system menu:", GetSubMenu(bar, 0) == GetSystemMenu(top, 0));
        put_yes_no("  last the restore button:", GetMenuItemID(bar, count - 1) == 0xF00);
    }
}
// From a window handle to its record, searched among the frame's children only; null if the handle
// is not one of them.
fancy_window *record_of(HWND window)
{
    for (fancy_window *c = frame_window->first_mdi_child; c; c = c->next_mdi_child)
        if (HWND(c->window) == window)
            return c;
    return nullptr;
}
bool maximise_first(fancy_window *)
{
    if (child_count < 3)
        return false;
    // Taken here because the bar changes as soon as a child is maximised.
    bar_items = GetMenuItemCount(GetMenu(HWND(frame_window->window)));
    put_int_line("captioned children before", captioned_children());
    // Brought to the top before it is maximised, so that the first menu merged into the bar is
    // this child's.
    BringWindowToTop(children[0]);
    ShowWindow(children[0], SW_MAXIMIZE);
    return true;
}
bool note_maximised(fancy_window *)
{
    // Only one child was maximised, so waiting for three shows that the others have followed.
    if (zoomed_children() < 3)
        return false;
    put_int_line("maximised children", zoomed_children());
    put_int_line("captioned children", captioned_children());
    note_bar("one maximised", HWND(frame_window->topmost_mdi_child->window));
    brox_screenshot(frame_window->window, "box_codes_mdi_maximised");
    // The key release is put in the queue one tick ahead of note_grey_offset, which reads the grey
    // states of the bar.
    PostMessageA(HWND(frame_window->window), WM_KEYUP, 0x41, 0);
    return true;
}
// The grey states address the bar's own items one place further on.
bool note_grey_offset(fancy_window *)
{
    HMENU bar = GetMenu(HWND(frame_window->window));
    put_yes_no("the system menu enabled:", !(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED));
    // Undo is the bar's own first item and stands at position 1 once the system menu is in front.
    // A state set without that shift would turn the system menu grey, which the line above would
    // show.
    put_yes_no("Undo grey:", (GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED) != 0);
    BringWindowToTop(children[1]);
    return true;
}
bool note_other_on_top(fancy_window *)
{
    // Waits for the frame's record to name the second child, since the bar is to be compared with
    // the menu of the child on top.
    if (frame_window->topmost_mdi_child != record_of(children[1]))
        return false;
    note_bar("another on top", children[1]);
    RECT r = rect_of(frame_of(frame_window));
    // Makes the frame 40 pixels narrower and 30 lower. The zero position and the null window are
    // ignored because of the two flags.
    SetWindowPos(frame_of(frame_window), nullptr, 0, 0, r.right - r.left - 40, r.bottom - r.top - 30,
                 SWP_NOMOVE | SWP_NOZORDER);
    return true;
}
bool note_frame_resized(fancy_window *)
{
    RECT frame{}, child{};
    GetClientRect(frame_of(frame_window), &frame);
    GetClientRect(children[1], &child);
    // Equal client widths show that the maximised child has followed the frame to its new size.
    if (child.right != frame.right)
        return false;
    put_int_line("after a frame re-size, maximised children", zoomed_children());
    // GW_CHILD gives the child highest in the stacking order, which fitting the other maximised
    // children to the frame must not have changed.
    put_yes_no("the top child still on top:", GetWindow(frame_of(frame_window), GW_CHILD) == children[1]);
    // Sent in the form of a menu choice: the item's number in the low half and no control window.
    PostMessageA(HWND(frame_window->window), WM_COMMAND, 0xF00, 0);  // the restore button
    return true;
}
bool note_restored(fancy_window *)
{
    if (zoomed_children() != 0)
        return false;
    put_int_line("restored, captioned children", captioned_children());
    // When the bar is back to its old length this prints 0 added items and leaves out the two
    // lines on positions.
    note_bar("restored", children[1]);
    return true;
}

void mdi_maximise()
{
    static const step list[] = {on_record<open_for_tiles>,     on_record<maximise_first>,
                                on_record<note_maximised>,     on_record<note_grey_offset>,
                                on_record<note_other_on_top>,
                                on_record<note_frame_resized>, on_record<note_restored>,
                                on_record<close_frame>,        nullptr};
    drive(list);
    // The menu item gives the bar something of its own, whose place and grey state the steps can
    // follow while the bar is merged.
    __razad("%mn[&Undo]%fr%nl%^bt[Open]", "EDIT_UNDO", 400, 300, open_three);
}

// ---- Boxes -----------------------------------------------------------------------------
bool note_boxes(fancy_window *w)
{
    if (!shown(w))
        return false;
    // Counts controls of type 11 and keeps the last text found among them; frames without a text
    // do not overwrite it.
    int frames = 0;
    const char *named = nullptr;
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == 11) {
            ++frames;
            if (c->text)
                named = c->text;
        }
    put_int_line("box frames", frames);
    put_text("named "), put_text(named ? named : "none"), put_text("\n");
    return true;
}
void boxes()
{
    static const step list[] = {on_record<note_boxes>, on_record<close_window>, nullptr};
    drive(list);
    __razad("%ob[named]@%ws%cb%2.1ob%ws%cb%ws%cb", "Options", "in the named box", "left", "right");
}

// The cells' painter: each style's frame against the cell's colour, read
// back from the window's pixels.
unsigned long scaled(unsigned long colour, double factor)
{
    // Each of the three colour channels is scaled by itself and cut to a whole number: 0xC0C0C0
    // times 0.3 gives 57.6, hence 0x393939. A result above 255 is held at 255, or it would run
    // into the next channel.
    unsigned long out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int v = static_cast<int>(((colour >> shift) & 0xFF) * factor);
        out |= static_cast<unsigned long>(v > 255 ? 255 : v) << shift;
    }
    return out;
}
bool note_frames(fancy_window *w)
{
    if (!shown(w))
        return false;
    // Makes a pending paint happen now, because the colours are read back from what is on the
    // window.
    UpdateWindow(HWND(w->window));
    HDC dc = GetDC(HWND(w->window));
    window_control *cells[6] = {};
    int n = 0;
    // Stops at six cells, the size of the array; with fewer, the loop below prints just the ones
    // that were found.
    for (window_control *c = w->first_control; c && n < 6; c = c->next)
        if (c->type == 11)
            cells[n++] = c;
    // The order is that of the boxes in the format string in frames, and the switch below goes by
    // the same index. A box added or moved there has to be changed in all three places.
    const char *names[] = {"panelled", "invisible", "plain", "scored", "left cell of two", "right cell of two"};
    for (int i = 0; i < n; ++i) {
        window_control *c = cells[i];
        const int L = c->pixel_left, T = c->pixel_top, R = c->pixel_right, B = c->pixel_bottom;
        // Only the 24 colour bits are kept, so that the value can be compared with what GetPixel
        // returns.
        const unsigned long base = c->background & 0xFFFFFF;
        const int mid = (T + B) / 2;
        // The point is on the left edge but three pixels down, clear of the corner itself. The
        // dark rim is expected to be the cell's colour at 0.3 of its strength.
        const unsigned long corner = GetPixel(dc, L, T + 3), dark = scaled(base, 0.3);
        put_text(names[i]);
        switch (i) {
        case 0:
            put_yes_no(": light rim", corner == 0xFFFFFF);
            put_yes_no("  dark bottom rim", GetPixel(dc, (L + R) / 2, B - 1) == dark);
            break;
        case 1: put_yes_no(": no frame, the cell's colour", corner == base && GetPixel(dc, R, B - 3) == base); break;
        case 2:
        case 3: put_yes_no(": a line", corner != base); break;
        case 4:
            // The pair shares one frame: the left cell has its light rim on the outside, and its
            // inner edge must still be the plain cell colour.
            put_yes_no(": light rim on the left, none on the open right",
                       GetPixel(dc, L, mid) == 0xFFFFFF && GetPixel(dc, R - 1, mid) == base);
            break;
        case 5:
            // The mirror image of the left cell: no white on the inner edge, and the dark rim on
            // the outer one.
            put_yes_no(": no rim on the open left, dark rim on the right",
                       GetPixel(dc, L, mid) != 0xFFFFFF && GetPixel(dc, R - 1, mid) == dark);
            break;
        }
    }
    ReleaseDC(HWND(w->window), dc);
    brox_screenshot(w->window, "box_codes_frames");
    return true;
}
void frames()
{
    static const step list[] = {on_record<note_frames>, on_record<close_window>, nullptr};
    drive(list);
    __razad("%ob[panelled]%ws%cb %ob[invisible]%ws%cb %ob%ws%cb %ob[scored]%ws%cb %2.1ob[panelled]%ws%cb%ws%cb",
            "Panelled box", "Invisible box", "Plain box", "Scored box", "Left cell", "Right cell");
}

// ---- Stops ------------------------------------------------------------------------------
void to_the_file(const char *text)
{
    // Opening for writing empties the file first, so it holds the text of the latest call alone,
    // and binary mode keeps its line ends as they came.
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
// The cases below call this just before the faulty format, after any valid windows have been
// described, so the hook is in place for the call that is meant to stop.
void passive() { __set_passive_razad(to_the_file); }

void page_without_sh()
{
    make_pages(short_captions);
    // The other two pages stay valid, so the stop can only come from the third, which no longer
    // counts as a property page.
    page_record(2)->flags &= ~window_flag::kPropertyPage;
    passive(), __razad("%3ps", &page_variables[0], &page_variables[1], &page_variables[2]);
}
void page_without_caption()
{
    make_pages(short_captions);
    // Takes the caption away again from the second page, leaving its neighbours complete.
    page_record(1)->caption = nullptr;
    passive(), __razad("%3ps", &page_variables[0], &page_variables[1], &page_variables[2]);
}
void unknown_page()
{
    // A local variable whose address no window was given through %sh, so a search by address finds
    // no page. unknown_child and unknown_parent work in the same way.
    int nowhere = 0;
    passive(), __razad("%1ps", &nowhere);
}
void sheet_without_count() { passive(), __razad("%ps"); }
void second_control_variable()
{
    int a = 0, b = 0;
    // One window with two control variables; both addresses are valid, so the repetition alone is
    // at fault.
    passive(), __razad("%sh%sh", &a, &b);
}
void unknown_child()
{
    int nowhere = 0;
    passive(), __razad("%ch", &nowhere);
}
// Each %fr gets its own width and height, so the arguments are complete and the second frame is
// what is tested.
void two_frames() { passive(), __razad("%fr%fr", 10, 10, 10, 10); }
void unknown_parent()
{
    int nowhere = 0;
    passive(), __razad("%aw", &nowhere);
}
void parent_without_frame()
{
    // Here the parent is found, unlike in unknown_parent, but it is a page without a %fr to hold
    // the child.
    make_pages(short_captions);
    passive(), __razad("%aw", &page_variables[0]);
}
void close_without_box() { passive(), __razad("%cb"); }
void named_grid() { passive(), __razad("%2ob[named]%cb%cb"); }

// The name selects the case on the command line, so a new case needs its function and a row here.
const named_case cases[] = {
    {"sheet_geometry", sheet_geometry},
    {"long_tabs", long_tabs},
    {"turning_pages", turning_pages},
    {"page_tabs", page_tabs},
    {"child_window", child_window},
    {"mdi_children", mdi_children},
    {"mdi_tiles", mdi_tiles},
    {"mdi_maximise", mdi_maximise},
    {"boxes", boxes},
    {"frames", frames},
    {"page_without_sh", page_without_sh},
    {"page_without_caption", page_without_caption},
    {"unknown_page", unknown_page},
    {"sheet_without_count", sheet_without_count},
    {"second_control_variable", second_control_variable},
    {"unknown_child", unknown_child},
    {"two_frames", two_frames},
    {"unknown_parent", unknown_parent},
    {"parent_without_frame", parent_without_frame},
    {"close_without_box", close_without_box},
    {"named_grid", named_grid},
};

}  // namespace

// The number of rows is computed from the table, so it follows when a case is added.
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
