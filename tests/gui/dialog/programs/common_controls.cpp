/* The common-control wrappers in shown razad windows: the tab control of
 * %ps[ms_style], the progress bar of %br[ms_style], the track bar of
 * %sl[ms_style] and the Windows tooltips of %th[ms_style]. A thread timer
 * waits for the window, drives its controls with their own messages and
 * notes what the controls and the bound variables show; the window then
 * closes and the call-backs it ran are listed. */
#include <brox/gui.h>
#include <string.h>
#include "gui/dialog/box_windows.h"
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "razad_inspect.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
// Handles are void pointers here, while wparam is unsigned and lparam and the result are long.
// Buffers and handles are cast through those types below, which keeps them whole only where a
// pointer is 32 bits wide.
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI GetWindowLongA(void *window, int index);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI EnableWindow(void *window, int enable);
void *WINAPI LoadIconA(void *instance, const char *name);
void *WINAPI CreateWindowExA(unsigned long extended, const char *class_name, const char *text, unsigned long style,
                             int x, int y, int width, int height, void *parent, void *menu, void *instance,
                             void *parameter);
int WINAPI DestroyWindow(void *window);
void *WINAPI LoadLibraryA(const char *name);
void *WINAPI GetProcAddress(void *module, const char *name);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI CreateCompatibleDC(void *dc);
void *WINAPI CreateCompatibleBitmap(void *dc, int width, int height);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI DeleteDC(void *dc);
int WINAPI DeleteObject(void *object);
unsigned WINAPI GetPixel(void *dc, int x, int y);
unsigned WINAPI SetPixel(void *dc, int x, int y, unsigned colour);
}

namespace {

constexpr unsigned kUser = 0x400, kNotify = 0x4E, kHScroll = 0x114, kLButtonDown = 0x201, kLButtonUp = 0x202;
// Each kind of control counts its own messages from WM_USER, so the numbers overlap: WM_USER + 8
// is the progress bar's position here and the tooltips' tool info further down. A message means
// what its name says only when it goes to the right class of window.
constexpr unsigned kPbmGetRange = kUser + 7, kPbmGetPos = kUser + 8, kPbmGetBkColour = kUser + 14,
                   kPbmGetBarColour = kUser + 15;
constexpr unsigned kTbmGetPos = kUser, kTbmGetRangeMin = kUser + 1, kTbmGetRangeMax = kUser + 2,
                   kTbmSetPos = kUser + 5, kTbmGetNumTics = kUser + 16, kTbmGetSelStart = kUser + 17,
                   kTbmGetSelEnd = kUser + 18, kTbmGetThumbLength = kUser + 28, kTbmGetToolTips = kUser + 30;
constexpr unsigned kTcmGetImageList = 0x1302, kTcmGetItemCount = 0x1304, kTcmGetItem = 0x1305,
                   kTcmGetItemRect = 0x130A, kTcmGetCurSel = 0x130B, kTcmGetToolTips = 0x132D;
constexpr unsigned kTtmGetToolInfo = kUser + 8, kTtmGetText = kUser + 11, kTtmGetToolCount = kUser + 13, kTtmGetDelayTime = kUser + 21;
constexpr unsigned kDtmGetSystemTime = 0x1001, kDtmSetSystemTime = 0x1002;  // MCM_GETCURSEL, MCM_SETCURSEL alike
constexpr int kUserData = -21, kExStyle = -20, kTopmost = 0x8;

// Laid out as the TCITEM structure of Windows. The tab control fills it through a bare pointer, so
// the order and the sizes of the fields must stay as they are.
struct tab_item {
    unsigned mask, state, state_mask;
    char *text;
    int text_max, image;
    long parameter;
};
// Laid out as the TOOLINFO structure of Windows. The size field must hold sizeof the structure,
// and the window and id together name the tool that a message is about.
struct tool_info {
    unsigned size, flags;
    void *window;
    unsigned id;
    int rect[4];
    void *instance;
    char *text;
    long parameter;
    void *reserved;
};
struct notify_header {
    void *from;
    unsigned id;
    int code;
};

// The count nth goes down only on a control of the wanted type, because && stops before it
// otherwise. With nth 1 the first match compares 1 with 0 and is passed over, and the second is
// returned. The result is null when there are too few matches, and the callers use it unchecked,
// so their windows must hold the control.
window_control *control_of_type(fancy_window *w, int type, int nth = 0)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == type && nth-- == 0)
            return c;
    return nullptr;
}

long send(window_control *c, unsigned message, unsigned wparam = 0, long lparam = 0)
{
    return SendMessageA(c->control_window, message, wparam, lparam);
}

// The call-backs a window ran, listed after it closed.
char calls[1024];
// The reason is read at the moment of the note, so this has to run inside the call-back. The text
// is only gathered here and is printed by put_calls once the window is closed.
void note_call(const char *what)
{
    strcat(calls, what);
    strcat(calls, " ");
    strcat(calls, __lumipane_string("CALL_BACK_REASON"));
    strcat(calls, "\n");
}
// Emptying the list after printing lets a case that opens several windows start each list afresh.
void put_calls()
{
    put_text(calls[0] ? calls : "no call-backs\n");
    calls[0] = '\0';
}

// ---- The progress bar ------------------------------------------------------------------
double filled = 0.5;
void note_progress(fancy_window *w)
{
    window_control *bar = control_of_type(w, 53);
    char name[40] = "";
    GetClassNameA(bar->control_window, name, sizeof name);
    // PBM_GETRANGE returns one limit at a time: the lower for a wparam of 1, the upper for 0.
    put_text(name), put_text(": range "), put_int(send(bar, kPbmGetRange, 1)), put_text(" to ");
    put_int(send(bar, kPbmGetRange, 0)), put_text("\n");
    put_text("bar colour "), put_hex(static_cast<unsigned>(send(bar, kPbmGetBarColour)));
    put_text(", background "), put_hex(static_cast<unsigned>(send(bar, kPbmGetBkColour))), put_text("\n");
    // This reads the position the window opened with, so it must come before the loop overwrites
    // the bound variable.
    put_int_line("0.5 gives", send(bar, kPbmGetPos));
    // Two values lie outside 0 to 1 on either side, and 1e300 fits no integer type, so it must be
    // limited before it is converted to a position.
    const double values[] = {1.5, 0.25, -0.5, 1e300};
    const char *labels[] = {"1.5 gives", "0.25 gives", "-0.5 gives", "1e300 gives"};
    for (int i = 0; i < 4; ++i) {
        filled = values[i];
        // Assigning the variable does not move the bar by itself. The update names the variable by
        // its address, and only then is the position read back.
        __window_update(&filled);
        put_int_line(labels[i], send(bar, kPbmGetPos));
    }
}
void progress_bar()
{
    // The note function is registered first, because it has to be in place when the window opens
    // and the timer finds it.
    inspect_with(note_progress);
    __razad("%`bg[red]%20br[ms_style]", &filled, 0xC00000);
}

// ---- The track bar -----------------------------------------------------------------------
int slider_value = 3;
int slider_calls;
int on_slider()
{
    ++slider_calls;
    // The slider and the edit box share slider_value, so the address of the latest variable tells
    // whether the call-back was run on account of that variable.
    note_call(__lumipane_info("LATEST_VARIABLE") == reinterpret_cast<intptr_t>(&slider_value) ? "slider, its variable"
                                                                                             : "slider, another variable");
    return 2;
}
// TBM_SETPOS moves the thumb without telling the parent, so the scroll message that a drag would
// cause is sent by hand. The code goes in the low word and the position in the high word: position
// 8 gives 0x80004. The track bar's handle in lparam tells the window which control moved.
void move_to(fancy_window *w, window_control *c, int position)
{
    send(c, kTbmSetPos, 1, position);
    SendMessageA(w->window, kHScroll, 4 /* TB_THUMBPOSITION */ | position << 16, reinterpret_cast<long>(c->control_window));
}
// One move is followed along its whole path: from the bar to the bound variable, and from there to
// the edit box showing the same variable. The bar is moved back to 4 before the screenshot, so the
// picture depends on that order.
void note_track_bar(fancy_window *w)
{
    window_control *bar = control_of_type(w, 54), *box = control_of_type(w, 3);
    put_text("range "), put_int(send(bar, kTbmGetRangeMin)), put_text(" to "), put_int(send(bar, kTbmGetRangeMax));
    put_text(", selection "), put_int(send(bar, kTbmGetSelStart)), put_text(" to "), put_int(send(bar, kTbmGetSelEnd));
    put_text("\n");
    put_int_line("shows", send(bar, kTbmGetPos));
    move_to(w, bar, 8);
    put_text("moved to 8: the bar "), put_int(send(bar, kTbmGetPos)), put_text(", the variable ");
    put_int(slider_value), put_text(", the edit box ");
    char text[20] = "";
    SendMessageA(box->control_window, 0x0D /* WM_GETTEXT */, sizeof text, reinterpret_cast<long>(text));
    put_text(text), put_text("\n");
    move_to(w, bar, 4);
    put_text("moved to 4: the variable "), put_int(slider_value), put_text("\n");
    brox_screenshot(w->window, "track_bar");
}
void note_negative_range(fancy_window *w)
{
    window_control *bar = control_of_type(w, 54);
    put_text("limits -5 and 5: range "), put_int(send(bar, kTbmGetRangeMin)), put_text(" to ");
    put_int(send(bar, kTbmGetRangeMax)), put_text("\n");
    // The position travels in 16 bits, so -5 arrives as 0xFFFB in the high word and is -5 again
    // only if it is read as a signed word.
    move_to(w, bar, -5);
    put_int_line("moved to -5: the variable", slider_value);
    put_int_line("thumb length", send(bar, kTbmGetThumbLength));
    put_int_line("tics, the two ends counted", send(bar, kTbmGetNumTics));
    put_yes_no("tips", send(bar, kTbmGetToolTips) != 0);
}
void track_bar()
{
    inspect_with(note_track_bar);
    // The address of slider_value is passed twice, first for the track bar and last for the edit
    // box. The arguments are taken in the order of the format codes, so the limits and the
    // call-back must stay between them.
    __razad("%20^sl[ms_style,selection_min=2,selection_max=5]%nl%5rd", &slider_value, 0, 10, on_slider, &slider_value);
    put_calls();
    // The second window opens with the value the first one left in slider_value, since nothing
    // resets it in between.
    inspect_with(note_negative_range);
    __razad("%20sl[tick_frequency=2,thumb_length=15,tooltips=bottom]", &slider_value, -5, 5);
}

// ---- The tab control ---------------------------------------------------------------------
int pages[3];
// Each caption is itself the format string of a page, which takes the address of its entry in
// pages and a text. The pages must be made before the window whose %ps is given the same
// addresses.
void make_pages(const char *const captions[3])
{
    for (int i = 0; i < 3; ++i)
        __razad(captions[i], &pages[i], "A page of the sheet");
}
const char *const kPlainPages[3] = {"%ca[General]%sh%ws", "%ca[Colours]%sh%ws", "%ca[Printing]%sh%ws"};

int on_sheet()
{
    char what[40] = "sheet, page ";
    const int n = __lumipane_info("SHEET_NO");
    // The text before the digit is 12 characters long, so index 12 is its terminating zero. The
    // digit replaces it, and the zeros filling the rest of the array end the text again. One
    // character is written, so the page number must be from 0 to 9.
    what[12] = static_cast<char>('0' + n);
    note_call(what);
    return 2;
}

// A click in the middle of tab n (from 0), as the user gives it.
void click_tab(window_control *tab, int n)
{
    int r[4] = {};
    send(tab, kTcmGetItemRect, n, reinterpret_cast<long>(r));
    // The rectangle is left, top, right, bottom in the tab control's client coordinates, which the
    // mouse messages use too. The y value goes in the high word and x in the low word: a tab at 2,
    // 2, 52, 20 has its middle at 27, 11 and gives 0x000B001B.
    const long at = ((r[1] + r[3]) / 2) << 16 | ((r[0] + r[2]) / 2);
    send(tab, kLButtonDown, 1, at);
    send(tab, kLButtonUp, 0, at);
}
// Steps n times along the list of pages, so 0 is the first. The result is null when the list ends
// early or the page has no window behind its placeholder yet.
void *page_window(window_control *tab, int n)
{
    sheet_page *p = static_cast<sheet_page *>(tab->type_record);
    while (p && n--)
        p = p->next;
    return p && p->placeholder && p->placeholder->child_window ? p->placeholder->child_window->window : nullptr;
}
const char *tab_text(window_control *tab, int n, int *image)
{
    // The buffer is shared by all calls, so a returned text holds only until the next call. It is
    // emptied before the message, and a request that fails gives an empty text and image 0.
    static char text[40];
    tab_item item = {0x3 /* TCIF_TEXT | TCIF_IMAGE */, 0, 0, text, sizeof text, 0, 0};
    text[0] = '\0';
    send(tab, kTcmGetItem, n, reinterpret_cast<long>(&item));
    *image = item.image;
    return text;
}

// Pages are chosen in two ways, by clicks and by the window's own message, and each way is tried
// on a page that is enabled and on the disabled one. The selection is read after each step, so
// every step starts from where the one before left it.
void note_tabs(fancy_window *w)
{
    window_control *tab = control_of_type(w, 52);
    char name[40] = "";
    GetClassNameA(tab->control_window, name, sizeof name);
    put_text(name), put_text(": "), put_int(send(tab, kTcmGetItemCount)), put_text(" tabs");
    for (int i = 0; i < 3; ++i) {
        int image = 0;
        put_text(" \""), put_text(tab_text(tab, i, &image)), put_text("\"");
    }
    put_text("\n");
    put_int_line("selected", send(tab, kTcmGetCurSel));
    // The index counts from 0, so this disables the second page. It stays disabled for all the
    // steps below.
    EnableWindow(page_window(tab, 1), 0);
    click_tab(tab, 1);
    put_int_line("the disabled page's tab clicked: selected", send(tab, kTcmGetCurSel));
    click_tab(tab, 2);
    put_int_line("the third tab clicked: selected", send(tab, kTcmGetCurSel));
    brox_screenshot(w->window, "tab_control");
    // What the Alt letter of a caption sends: WM_USER + 11 with the page.
    SendMessageA(w->window, kUser + 11, 1, reinterpret_cast<long>(tab));
    put_int_line("page 1 asked for: selected", send(tab, kTcmGetCurSel));
    // This message counts pages from 1 while the tabs count from 0, so page 2 is the page disabled
    // above as index 1.
    SendMessageA(w->window, kUser + 11, 2, reinterpret_cast<long>(tab));
    put_int_line("the disabled page asked for: selected", send(tab, kTcmGetCurSel));
}
void tab_control()
{
    make_pages(kPlainPages);
    inspect_with(note_tabs);
    // The 3 in the format asks for three page addresses, and the ^ for the call-back after them.
    __razad("%3^ps[ms_style]", &pages[0], &pages[1], &pages[2], on_sheet);
    put_calls();
}

int page_number = 1;
// The binding is followed both ways: a click must reach the variable and the edit box, and a
// changed variable must reach the tabs once it is updated. The variable counts from 1 and the
// selection from 0, so the value 3 stands for selection 2.
void note_bound_tabs(fancy_window *w)
{
    window_control *tab = control_of_type(w, 52), *box = control_of_type(w, 3);
    char text[20] = "";
    click_tab(tab, 1);
    SendMessageA(box->control_window, 0x0D, sizeof text, reinterpret_cast<long>(text));
    put_text("the second tab clicked: the variable "), put_int(page_number), put_text(", the edit box ");
    put_text(text), put_text("\n");
    page_number = 3;
    __window_update(&page_number);
    put_int_line("the variable set to 3 and updated: selected", send(tab, kTcmGetCurSel));
    // The first page is disabled only now, while the variable asks for another one, so that the
    // update below asks for a page that is already disabled.
    EnableWindow(page_window(tab, 0), 0);
    page_number = 1;
    __window_update(&page_number);
    // Both the selection and the variable are printed, because a refused page could leave the two
    // at odds.
    put_text("set to the disabled first page: selected "), put_int(send(tab, kTcmGetCurSel));
    put_text(", the variable "), put_int(page_number), put_text("\n");
}
void bound_tab_control()
{
    make_pages(kPlainPages);
    page_number = 1;
    inspect_with(note_bound_tabs);
    __razad("%`3^ps[ms_style]%nl%5rd", &pages[0], &pages[1], &pages[2], &page_number, on_sheet, &page_number);
    put_calls();
}

// Captions "title\icon" and the pages' tooltip texts.
void *application_icon;
// Stands in for the resource loader, so the case needs no icon resource. Only an icon named folder
// is found, and any other name or type gives null.
void *fake_load(const char *name, int32_t type, int32_t)
{
    return type == kResourceIcon && strcmp(name, "folder") == 0 ? application_icon : nullptr;
}
void note_tab_icons(fancy_window *w)
{
    window_control *tab = control_of_type(w, 52);
    put_yes_no("an image list", send(tab, kTcmGetImageList) != 0);
    for (int i = 0; i < 3; ++i) {
        int image = 0;
        const char *text = tab_text(tab, i, &image);
        put_text("tab \""), put_text(text), put_text("\" image "), put_int(image), put_text("\n");
    }
    void *tips = reinterpret_cast<void *>(send(tab, kTcmGetToolTips));
    // The count is -1 when the tab control has no tooltip window, which tells that apart from a
    // tooltip window with no tools, 0.
    put_int_line("tools of the tab's tooltips", tips ? SendMessageA(tips, kTtmGetToolCount, 0, 0) : -1);
    char text[40] = "";
    // The tools belong to the tab control and are numbered by tab from 0, so id 2 is the third
    // tab.
    tool_info tool = {sizeof tool, 0, tab->control_window, 2, {}, nullptr, text, 0, nullptr};
    if (tips)
        SendMessageA(tips, kTtmGetText, sizeof text, reinterpret_cast<long>(&tool));
    put_text("the third tab's tip \""), put_text(text), put_text("\"\n");
    brox_screenshot(w->window, "tab_icons");
}
void tab_icons()
{
    // The stock application icon is loaded before the loader is replaced, since fake_load hands
    // out this handle. An icon loaded without an instance is shared, so it is not destroyed
    // afterwards.
    application_icon = LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    seam<picture_seams *>("picture_hooks")->load_resource = fake_load;
    // The doubled backslash is a single one in the caption, and what follows it is the icon name
    // that fake_load knows. The second caption names no icon, so its image number can be compared
    // with the first.
    const char *const captions[3] = {"%ca[Files\\folder]%sh%ws", "%ca[Colours]%sh%ws",
                                     "%ca[Printing]%?sh[folder]%ws"};
    make_pages(captions);
    inspect_with(note_tab_icons);
    __razad("%?3ps[ms_style][printing]", &pages[0], &pages[1], &pages[2]);
}

// ---- Tooltips -----------------------------------------------------------------------------
int tip_switch = 1, tip_delay = 700;
void note_tooltips(fancy_window *w)
{
    // The window keeps the handle of its tooltip window in its user data, and that is the only way
    // to it used here.
    void *tips = reinterpret_cast<void *>(GetWindowLongA(w->window, kUserData));
    char name[40] = "";
    if (tips)
        GetClassNameA(tips, name, sizeof name);
    put_text("tooltip window "), put_text(name);
    put_yes_no(", topmost", (GetWindowLongA(tips, kExStyle) & kTopmost) != 0);
    put_int_line("tools", SendMessageA(tips, kTtmGetToolCount, 0, 0));
    put_int_line("initial delay", SendMessageA(tips, kTtmGetDelayTime, 3 /* TTDT_INITIAL */, 0));
    window_control *button = control_of_type(w, 1);
    char text[80] = "";
    // Each button is a tool whose id is its own window handle, with the main window as the owner.
    // TTM_GETTEXT finds the tool by that pair and writes its text into the buffer.
    tool_info tool = {sizeof tool, 0, w->window, reinterpret_cast<unsigned>(button->control_window), {}, nullptr, text, 0,
                      nullptr};
    SendMessageA(tips, kTtmGetText, sizeof text, reinterpret_cast<long>(&tool));
    put_text("the button's tip \""), put_text(text), put_text("\"\n");
    put_int_line("__set_tooltip_text(button, \"new\") gives", __set_tooltip_text(button->control_window, "new") != 0);
    // Emptied so that the second reading cannot show the old text if the message writes nothing.
    text[0] = '\0';
    SendMessageA(tips, kTtmGetText, sizeof text, reinterpret_cast<long>(&tool));
    put_text("now \""), put_text(text), put_text("\"\n");
    // The second button, Cancel, was made without the ? that gives a control its help text, so
    // there is no text to replace.
    window_control *plain = control_of_type(w, 1, 1);
    put_int_line("a button without help text gives", __set_tooltip_text(plain->control_window, "x"));
}
void tooltips()
{
    inspect_with(note_tooltips);
    __razad("%th[ms_style,delay]%?bt[OK][Press OK]%bt[Cancel]", &tip_switch, &tip_delay);
}
// Covers the two ways in which there is no tooltip window to find: a window made without %th, and
// no window at all.
void note_no_tooltips(fancy_window *w)
{
    put_int_line("a window without tooltips gives", __set_tooltip_text(w->first_control->control_window, "x"));
    put_int_line("no window gives", __set_tooltip_text(nullptr, "x"));
}
// centre_tip: the tools are centred under their controls.
void note_centred_tips(fancy_window *w)
{
    void *tips = reinterpret_cast<void *>(GetWindowLongA(w->window, kUserData));
    tool_info tool = {sizeof tool, 0, w->window, reinterpret_cast<unsigned>(w->first_control->control_window), {},
                      nullptr, nullptr, 0, nullptr};
    // The flags start at 0 and are filled in by this message. With the three flags named below all
    // set they read 0x13, from 1, 2 and 0x10.
    SendMessageA(tips, kTtmGetToolInfo, 0, reinterpret_cast<long>(&tool));
    put_text("tool flags "), put_hex(tool.flags), put_text(" (TTF_IDISHWND, TTF_CENTERTIP, TTF_SUBCLASS)\n");
}
void centred_tips()
{
    inspect_with(note_centred_tips);
    __razad("%th[ms_style,centre_tip]%?bt[OK][Press OK]", &tip_switch);
}
void no_tooltips()
{
    inspect_with(note_no_tooltips);
    __razad("%bt[OK]");
}

// ---- The date-time picker and the month calendar, through the notification ------------------
// The picker and the calendar come only with a dialog resource: here each is
// a control record of the window, given a window of its class.
int date[8] = {2024, 2, 0, 29, 13, 45, 30, 0};
int date_calls;
// Its result 1 refreshes the window, which runs no second call.
int on_date()
{
    ++date_calls;
    note_call("date");
    return 1;
}
void put_date(const char *what)
{
    put_text(what);
    for (int i = 0; i < 8; ++i)
        put_text(" "), put_int(date[i]);
    put_text("\n");
}
// The record of the static text is saved, turned into a date control with a variable, a call-back
// and a new window, and put back at the end. In between the value goes from the variable to the
// control by an update, and from the control to the variable by a notification.
void drive_date_control(fancy_window *w, const char *class_name, int type, int change)
{
    window_control *c = control_of_type(w, 0);  // the static text, lent to the control
    window_control saved = *c;
    c->type = type;
    c->variable = date;
    c->callback = reinterpret_cast<void *>(on_date);
    c->control_window = CreateWindowExA(0, class_name, "", 0x50000000, 0, 0, 200, 160, w->window, nullptr, nullptr,
                                        nullptr);
    // The control was created with a date of its own, so the variable is sent to it before
    // anything is read.
    __window_update(date);
    unsigned short shown[8] = {};
    SendMessageA(c->control_window, kDtmGetSystemTime, 0, reinterpret_cast<long>(shown));
    put_text("shown after the update:");
    // The day of the week is left out, as the control works it out for itself. The picker, type
    // 55, prints the other seven fields; the calendar prints only year, month and day, since it
    // holds no time of day.
    for (int i = 0; i < 8; ++i)
        if (i != 2 && (type == 55 || i < 4))
            put_text(" "), put_int(shown[i]);
    put_text("\n");
    unsigned short other[8] = {2025, 12, 0, 31, 8, 5, 0, 0};
    // Setting the date by message sends no notification to the parent, so the loop below sends one
    // by hand, as the user's choice would.
    SendMessageA(c->control_window, kDtmSetSystemTime, 0, reinterpret_cast<long>(other));
    // The change, then a notification the control does not react to.
    const int codes[2] = {change, type == 56 ? -746 : -758};
    for (int code : codes) {
        // The window gets only this header, so the sender's handle and the code are all it has to
        // find the control and tell what happened.
        notify_header header = {c->control_window, 0, code};
        SendMessageA(w->window, kNotify, 0, reinterpret_cast<long>(&header));
    }
    put_date("after the change:");
    // The count is taken after both notifications, so a call-back run by the second one would show
    // here.
    put_int_line("call-backs", date_calls);
    // There is no month 13, so this date cannot be shown; the month read back tells what the
    // control kept.
    date[1] = 13;
    __window_update(date);
    SendMessageA(c->control_window, kDtmGetSystemTime, 0, reinterpret_cast<long>(shown));
    put_int_line("month 13 updated: the control's month", shown[1]);
    // The window is destroyed while the record still holds its handle; restoring the record brings
    // back the handle of the static text.
    DestroyWindow(c->control_window);
    *c = saved;
}
void note_date_time(fancy_window *w) { drive_date_control(w, "SysDateTimePick32", 55, -759); }
void note_month_calendar(fancy_window *w) { drive_date_control(w, "SysMonthCal32", 56, -749); }
void date_time()
{
    inspect_with(note_date_time);
    __razad("Date");
    put_calls();
}
void month_calendar()
{
    inspect_with(note_month_calendar);
    __razad("Date");
    put_calls();
}

// ---- Imported group boxes ----------------------------------------------------------------------
struct paint_seams_view {
    // Only the fifth pointer is used. The four before it keep its place, so this view must follow
    // the order of the structure behind the paint_hooks seam.
    void *draw_box, *draw_image, *measure_menu_item, *draw_menu_item;
    void (*erase_groupbox_background)(window_control *control, void *dc);
};
// The erasing function is called directly on a bitmap in memory, and a single pixel tells whether
// it painted. The static text's record plays each kind of control in turn and is restored at the
// end.
void note_group_box(fancy_window *w)
{
    void (*erase)(window_control *, void *) = seam<paint_seams_view *>("paint_hooks")->erase_groupbox_background;
    window_control *c = control_of_type(w, 0);
    window_control saved = *c;
    void *screen = GetDC(nullptr);
    void *dc = CreateCompatibleDC(screen);
    // Made to match the screen and not the new memory context, which starts with a monochrome
    // bitmap and would give another one without colours.
    void *bitmap = CreateCompatibleBitmap(screen, 40, 40);
    void *old = SelectObject(dc, bitmap);
    ReleaseDC(nullptr, screen);
    // Windows colours keep red in the low byte, so this is pure red, clearly apart from the green
    // the pixel is set to.
    c->background = 0x0000FF;
    // The first entry is a button of type 51 with the group box style, 7 in the low bits. Each of
    // the others changes one of these three: the style, the class or the type.
    const struct {
        const char *what;
        int type;
        const char *class_name;
        unsigned long style;
    } kinds[] = {{"imported group box", 51, "button", 0x50000007},
                 {"imported push button", 51, "button", 0x50000000},
                 {"imported static", 51, "static", 0x50000007},
                 {"group box of another type", 0, "button", 0x50000007}};
    for (const auto &k : kinds) {
        // The pixel is made green again for each kind, or the red left by an earlier fill would
        // count as a new one.
        SetPixel(dc, 5, 5, 0x00FF00);
        c->type = k.type;
        c->control_window =
            CreateWindowExA(0, k.class_name, "", k.style, 0, 0, 30, 30, w->window, nullptr, nullptr, nullptr);
        erase(c, dc);
        put_text(k.what), put_text(GetPixel(dc, 5, 5) == 0x0000FF ? ": filled\n" : ": left alone\n");
        DestroyWindow(c->control_window);
    }
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    *c = saved;
}
void group_box()
{
    inspect_with(note_group_box);
    __razad("Group");
}

// ---- One window of them (screenshot common_controls) ---------------------------------------------
double half = 0.5;
int level = 4;
// The classic look, which draws the bar's colour and the track bar's
// selection (the visual style draws neither).
void classic_look(window_control *c)
{
    using set_theme = long(WINAPI *)(void *, const unsigned short *, const unsigned short *);
    // A single space as a 16-bit string, given for both names, matches no theme and so turns the
    // visual style off for that control. Where the library or the function is not found, the
    // control keeps its look.
    static const unsigned short none[] = {0x20, 0};
    if (void *uxtheme = LoadLibraryA("uxtheme.dll"))
        if (auto set = reinterpret_cast<set_theme>(GetProcAddress(uxtheme, "SetWindowTheme")))
            set(c->control_window, none, none);
}
void note_all(fancy_window *w)
{
    // The look is changed before the screenshot, so the picture shows the colour and the selection
    // that the format asked for.
    classic_look(control_of_type(w, 53));
    classic_look(control_of_type(w, 54));
    brox_screenshot(w->window, "common_controls");
}
void all_in_one()
{
    make_pages(kPlainPages);
    inspect_with(note_all);
    // The arguments follow the three controls in order: the fraction and colour of the progress
    // bar, the variable and limits of the track bar, then the three pages.
    __razad("%30br[ms_style]%nl%30sl[ms_style,auto_ticks,selection_min=2,selection_max=6]%nl%3ps[ms_style]", &half,
            0x00C000, &level, 0, 10, &pages[0], &pages[1], &pages[2]);
}

// Pairs each name with its function. A new case needs an entry here to be run; main works out the
// count from the array.
const named_case cases[] = {
    {"progress_bar", progress_bar},
    {"track_bar", track_bar},
    {"tab_control", tab_control},
    {"bound_tab_control", bound_tab_control},
    {"tab_icons", tab_icons},
    {"tooltips", tooltips},
    {"no_tooltips", no_tooltips},
    {"centred_tips", centred_tips},
    {"date_time", date_time},
    {"month_calendar", month_calendar},
    {"group_box", group_box},
    {"all_in_one", all_in_one},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
