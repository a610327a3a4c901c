// The common-control wrappers: each control set from its bound variables at
// the first fill, at refreshes and by __window_update, and its
// notifications turned into variable changes and call-backs.
#include "common_controls.h"

#include "box_windows.h"
#include "callbacks.h"
#include "command_messages.h"
#include "common_control_rules.h"
#include "option_records.h"
#include "picture_seams.h"
#include "procedure_seams.h"
#include "razad_window.h"
#include "razad_winproc.h"
#include "window_painting.h"
#include "window_update.h"
#include "gui/core/gui_core.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace {

// initialise_common_control handles 52 to 56; type 51 matters only to erase_groupbox_background.
constexpr control_type kImported = 51, kTabControl = 52, kProgressBar = 53, kTrackBar = 54, kDateTimePicker = 55,
                       kMonthCalendar = 56;
constexpr UINT kDropPageMessage = WM_USER + 8, kSelectPageMessage = WM_USER + 0xB;
constexpr const char *kSheetChanged = "PROPERTY_SHEET_CHANGED";

HWND handle(const window_control *c) { return static_cast<HWND>(c->control_window); }

// ---- The tab control --------------------------------------------------------------------

sheet_page *first_page(window_control *tab) { return static_cast<sheet_page *>(tab->type_record); }

// The page's window record while it is still listed (a page window
// destroyed on its own leaves its node until the sheet's window goes).
fancy_window *page_record(const sheet_page *node)
{
    fancy_window *page = node->placeholder ? node->placeholder->child_window : nullptr;
    return page && fancy_window_listed(page) ? page : nullptr;
}

// Null when the page is no longer listed, has no window yet, holds the -1 marker or its window has
// been destroyed. Callers treat null as a page that can be chosen but not raised.
HWND page_window(const sheet_page *node)
{
    const fancy_window *page = page_record(node);
    HWND h = page ? static_cast<HWND>(page->window) : nullptr;
    return h && h != reinterpret_cast<HWND>(-1) && IsWindow(h) ? h : nullptr;
}

// Counts nodes, including those whose page window is gone. insert_tabs also makes one tab per
// node, so during the first fill the count matches the tabs and page numbers run from 1 to it.
int32_t page_count(window_control *tab)
{
    int32_t n = 0;
    for (sheet_page *p = first_page(tab); p; p = p->next)
        ++n;
    return n;
}

void raise(HWND window)
{
    if (window)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The icon of a page's tab: the caption's part after its backslash, else the
// icon name %sh gave the page.
const char *icon_name_of(const fancy_window *page)
{
    if (!page)
        return nullptr;
    // A caption's icon part wins even when it is empty: "Title\" yields an empty name, which ends
    // as null and does not fall back on the page's own icon name.
    const tab_caption caption = split_tab_caption(page->caption);
    const char *name = caption.icon_name ? caption.icon_name : page->icon_name;
    return name && *name ? name : nullptr;
}

int32_t *page_variable(window_control *tab) { return static_cast<int32_t *>(tab->variable); }

// Does nothing without a call-back. The page number is 1-based and is stored before the call-back
// is handed to defer_call_back.
void report_page_change(window_control *tab, int32_t page)
{
    if (!tab->callback)
        return;
    get_action_coordinates(tab, nullptr);
    callback_information.sheet_no = page;
    defer_call_back(tab, kSheetChanged);
}

// The image list of the pages' icons, made on the first icon found with the
// system's small-icon size; none when no page names one that loads.
HIMAGELIST add_page_icons(window_control *tab)
{
    // The list stays null until an icon has loaded. initialise_tabcontrol passes that on to
    // insert_tabs, so without icons the captions keep their backslash part and the tabs get no
    // image.
    HIMAGELIST images = nullptr;
    for (sheet_page *node = first_page(tab); node; node = node->next) {
        const char *name = icon_name_of(page_record(node));
        if (!name || !picture_hooks.load_resource)
            continue;
        HICON icon = static_cast<HICON>(picture_hooks.load_resource(name, kResourceIcon, 0));
        if (!icon)
            continue;
        if (!images) {
            images = ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                      ILC_COLOR32 | ILC_MASK, page_count(tab), 1);
            if (!images)
                break;
            // The tab control uses the list but does not own it. drop_pages takes it back and
            // destroys it when the sheet's window goes.
            SendMessageA(handle(tab), TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        }
        ImageList_AddIcon(images, icon);
    }
    return images;
}

// The tabs, one per page in order, with their captions (cut at the icon's
// backslash while there are icons); the current page raised and shown.
void insert_tabs(window_control *tab, bool with_images, int32_t current)
{
    HWND h = handle(tab);
    int index = 0;
    for (sheet_page *node = first_page(tab); node; node = node->next, ++index) {
        const fancy_window *page = page_record(node);
        const char *caption = page && page->caption ? page->caption : "";
        const tab_caption split = split_tab_caption(caption);
        char *title = nullptr;
        if (with_images && split.icon_name) {
            // The title is copied because the caption itself must stay whole for later reads of
            // the icon name. "General\gear" gives a length of 7, so 8 bytes are taken. The control
            // keeps its own copy of the text, so the block can be freed right after the insertion.
            title = static_cast<char *>(malloc(split.title_length + 1));
            confirm(title);
            memcpy(title, caption, split.title_length);
            title[split.title_length] = '\0';
        }
        TCITEMA item{};
        item.mask = TCIF_TEXT | (with_images ? TCIF_IMAGE : 0);
        item.pszText = title ? title : const_cast<char *>(caption);
        item.iImage = with_images ? index : -1;
        SendMessageA(h, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        free(title);
        // Clearing the mark on each node and setting it on the current one alone gives
        // selection_change a single page to find as the one showing.
        node->flags &= ~kPageOnTop;
        // The current page counts from 1 and the tabs from 0: page 3 matches index 2, and 2 is
        // also what TCM_SETCURSEL gets.
        if (index + 1 == current) {
            // Marked as showing, so that a refused change has a page to go back to.
            node->flags |= kPageOnTop;
            raise(page_window(node));
            // Posted, so it takes effect once messages are dispatched again, after the remaining
            // tabs are in. TCM_SETCURSEL raises no TCN_SELCHANGE, so this does not run
            // selection_change.
            PostMessageA(h, TCM_SETCURSEL, static_cast<WPARAM>(current - 1), 0);
        }
    }
}

// The tab control's own tooltips: a tool per page that has a tooltip text
// (the help text of its place-holder), identified by the page's index.
void add_page_tips(window_control *tab)
{
    HWND h = handle(tab);
    HWND tips = reinterpret_cast<HWND>(SendMessageA(h, TCM_GETTOOLTIPS, 0, 0));
    // The control has a tooltip window only when it was created with the tooltip style.
    if (!tips)
        return;
    int index = 0;
    for (sheet_page *node = first_page(tab); node; node = node->next, ++index) {
        const char *text = node->placeholder ? node->placeholder->help : nullptr;
        if (!text || !*text)
            continue;
        TTTOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = h;
        tool.uId = static_cast<UINT_PTR>(index);
        tool.hinst = nullptr;
        tool.lpszText = const_cast<char *>(text);
        // The rectangle exists only once the tab has been inserted, so insert_tabs must run first.
        // It is in the tab control's client coordinates, which is what a tool identified by an
        // index and not by a window needs.
        SendMessageA(h, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tool.rect));
        SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Runs after the control has already moved its selection. The page showing before is known only
// from its kPageOnTop mark; the new one is read from the control. The function then moves the
// mark, raises the page and reports, or puts the old selection back.
void selection_change(window_control *tab)
{
    HWND h = handle(tab);
    sheet_page *before = nullptr;
    int32_t before_index = 0;
    int32_t index = 0;
    for (sheet_page *node = first_page(tab); node; node = node->next, ++index)
        if (node->flags & kPageOnTop) {
            before = node;
            before_index = index;
            break;
        }
    // The control's index counts from 0, so a click on the third tab gives 2 + 1 = 3. With no
    // selection the control gives -1, chosen becomes 0, and the loop clears the marks and reports
    // nothing.
    const int32_t chosen = static_cast<int32_t>(SendMessageA(h, TCM_GETCURSEL, 0, 0)) + 1;
    bool changed = false;
    int32_t n = 1;
    for (sheet_page *node = first_page(tab); node; node = node->next, ++n) {
        if (n != chosen) {
            node->flags &= ~kPageOnTop;
            continue;
        }
        // The page is already showing, so changed stays false and a repeated event neither updates
        // the variable nor calls back.
        if (node->flags & kPageOnTop)
            continue;
        HWND page = page_window(node);
        if (page && !IsWindowEnabled(page)) {
            // A disabled page is refused: the tab goes back to the page showing.
            if (before) {
                // When the old page stands before the refused one, the loop has already cleared
                // its mark, so it is set again. If page 1 shows and disabled page 3 is clicked,
                // the tab returns to index 0 and the variable to 1.
                before->flags |= kPageOnTop;
                SendMessageA(h, TCM_SETCURSEL, static_cast<WPARAM>(before_index), 0);
                if (int32_t *variable = page_variable(tab))
                    *variable = before_index + 1;
            }
            return;
        }
        node->flags |= kPageOnTop;
        raise(page);
        // Set before the update below. A refresh that comes back through initialise_tabcontrol
        // then finds the control already on this page and stops, so the change does not go round
        // again.
        sheet_current_page(tab) = n;
        changed = true;
    }
    if (!changed)
        return;
    const int32_t page = sheet_current_page(tab);
    // With a bound variable the change is announced through __window_update; the call-back is
    // asked for here only when there is no variable.
    if (int32_t *variable = page_variable(tab)) {
        *variable = page;
        __window_update(variable);
    } else {
        report_page_change(tab, page);
    }
}

// Nodes of page windows destroyed leave the list (their blocks go with the
// sheet's window); the sheet's own window going takes its image list too.
void drop_pages(window_control *tab, const fancy_window *window)
{
    // The link is the address of the pointer that leads to the node, so removing the first node,
    // held in type_record, works like removing one further on.
    for (sheet_page **link = reinterpret_cast<sheet_page **>(&tab->type_record); *link;) {
        sheet_page *node = *link;
        if (node->placeholder && node->placeholder->child_window == window) {
            *link = node->next;
            node->next = nullptr;
            // The link stays where it is, since it now leads to the node that followed; advancing
            // it would skip that one.
            continue;
        }
        link = &node->next;
    }
    // Setting a null image list returns the one in use, which detaches it before it is destroyed.
    // This is possible only while the control's window still exists.
    if (window && window == tab->window && tab->control_window && IsWindow(handle(tab)))
        if (auto images =
                reinterpret_cast<HIMAGELIST>(SendMessageA(handle(tab), TCM_SETIMAGELIST, 0, 0)))
            ImageList_Destroy(images);
}

// ---- Date-time picker and month calendar --------------------------------------------------

// Set while the fill or a refresh passes a change code: the call-back runs
// without the follow-up of a window procedure's call-back (a refresh asked
// by its result would run it again and again).
bool filling;
// The picker or calendar whose call-back is running or being followed up: a
// refresh meanwhile updates the array but does not call it again, so that
// one change gives one call.
const window_control *date_control_in_call;

// Calls for one control do not nest, but a call-back may change another picker or calendar. The
// outer control is therefore remembered and put back, so that its own guard holds again after the
// inner call.
void run_date_call_back(window_control *c, const char *reason)
{
    if (!c->callback || date_control_in_call == c)
        return;
    const window_control *const outer = date_control_in_call;
    date_control_in_call = c;
    // Read once before the call, so the argument passed and the decision to follow up agree
    // whatever the call-back sets off.
    const bool from_fill = filling;
    call_function(c->callback, reason, 0, from_fill ? 0 : 1);
    if (!from_fill)
        follow_up();
    // Restored only after follow_up, so a refresh it causes is still covered by the guard. The
    // control is not read after the call, which may have closed its window.
    date_control_in_call = outer;
}

// The code decides the direction. A change code copies the control's date into the bound array and
// runs the call-back; the refresh code copies the array into the control and calls nothing. Other
// codes do nothing.
void date_event(window_control *c, int code, bool calendar)
{
    HWND h = handle(c);
    if (!h)
        return;
    auto *ints = static_cast<int32_t *>(c->variable);
    if (code == (calendar ? kMonthCalendarChange : kDateTimeChange)) {
        SYSTEMTIME time{};
        // The two messages report success in opposite ways: the calendar returns non-zero, while
        // the picker returns GDT_VALID, which is 0. A picker whose date is switched off gives
        // another value, so the array keeps its old date, yet the call-back still runs.
        const bool valid = calendar ? SendMessageA(h, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&time)) != 0
                                    : SendMessageA(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) ==
                                          GDT_VALID;
        if (valid && ints) {
            const uint16_t words[8] = {time.wYear,   time.wMonth,  time.wDayOfWeek, time.wDay,
                                       time.wHour,   time.wMinute, time.wSecond,    time.wMilliseconds};
            ints_from_system_time(words, ints);
        }
        run_date_call_back(c, calendar ? "MONTH_CALENDAR_CHANGE" : "DATE_TIME_CHANGE");
    } else if (code == kRefreshFromVariable && ints) {
        uint16_t words[8];
        // One int outside 0 to 65535, such as a month of -1, leaves the control on its present
        // date.
        if (!system_time_from_ints(ints, words))
            return;
        SYSTEMTIME time = {words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
        if (calendar)
            SendMessageA(h, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&time));
        else
            SendMessageA(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }
}

// ---- The seams' shapes ---------------------------------------------------------------------

void update_progress_bar(window_control *c) { initialise_progress_bar(c, 0); }
// Passing 0 for first makes a refresh send just the position; the range and the look set at the
// first fill stay as they are.
void update_track_bar(window_control *c) { initialise_track_bar(c, 0); }
// The update seam has one function for both date controls, so the type picks the handler and the
// message goes on as its code.
void update_date_control(window_control *c, uint32_t message)
{
    if (c->type == kMonthCalendar)
        monthcal_event(c, static_cast<int>(message));
    else
        datetime_event(c, static_cast<int>(message));
}

}  // namespace

// Returns false for a type it does not handle. The date controls get their change code here, not
// the refresh code, so a fill puts the control's own date into the bound array. Only they read the
// filling flag, and its old value is restored so that a nested fill does not end the outer one
// early.
bool initialise_common_control(window_control *c, int first)
{
    const bool was_filling = filling;
    filling = true;
    bool known = true;
    switch (c->type) {
    case kTabControl: initialise_tabcontrol(c); break;
    case kProgressBar: initialise_progress_bar(c, first); break;
    case kTrackBar: initialise_track_bar(c, first); break;
    case kDateTimePicker: datetime_event(c, kDateTimeChange); break;
    case kMonthCalendar: monthcal_event(c, kMonthCalendarChange); break;
    default: known = false; break;
    }
    filling = was_filling;
    return known;
}

void initialise_tabcontrol(window_control *tab)
{
    HWND h = handle(tab);
    if (!h)
        return;
    const int32_t pages = page_count(tab);
    // The window's user data serves as the mark of a filled tab control: 0 before the first fill,
    // 1 after it. Using it for anything else would make the tabs be inserted twice or not at all.
    const bool first = GetWindowLongPtrA(h, GWLP_USERDATA) == 0;
    int32_t page = first ? 1 : sheet_current_page(tab);
    // A variable naming no page leaves the page as it is.
    if (const int32_t *variable = page_variable(tab))
        if (*variable >= 1 && *variable <= pages)
            page = *variable;
    // Catches a remembered page that is out of range. With no pages the result is still 1, which
    // matches no node in insert_tabs, so nothing is raised.
    if (page < 1 || page > pages)
        page = 1;
    sheet_current_page(tab) = page;
    SetWindowLongPtrA(h, GWLP_USERDATA, 1);
    if (!first) {
        // A refresh acts only when the control shows another page, and it goes through the same
        // path as a request from outside, so a disabled page is refused here too.
        if (SendMessageA(h, TCM_GETCURSEL, 0, 0) + 1 != page)
            tabcontrol_event(tab, kSelectPageMessage, static_cast<uintptr_t>(page));
        return;
    }
    // The font comes before the tabs because it sets their size, and add_page_tips later reads
    // their rectangles.
    if (tab->font)
        SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(tab->font), FALSE);
    // The icons come before the tabs, since having any decides whether captions are cut and images
    // asked for.
    const HIMAGELIST images = add_page_icons(tab);
    insert_tabs(tab, images != nullptr, page);
    add_page_tips(tab);
    // The first fill reports the starting page even when a variable is bound, unlike a later
    // change in selection_change.
    report_page_change(tab, page);
}

// The meaning of value depends on the message: a page number from 1 for a selection, the address
// of a window record for a dropped page, and nothing for TCN_SELCHANGE. The result is 0 in every
// case.
int tabcontrol_event(window_control *tab, uint32_t message, uintptr_t value)
{
    if (!tab || !tab->control_window)
        return 0;
    switch (message) {
    case kSelectPageMessage: {
        const auto page = static_cast<int32_t>(value);
        if (page < 1 || page > page_count(tab))
            return 0;
        // Written before the selection is tried: selection_change overwrites it with the old page
        // on a refusal and leaves it alone when the page is already showing.
        if (int32_t *variable = page_variable(tab))
            *variable = page;
        SendMessageA(handle(tab), TCM_SETCURSEL, static_cast<WPARAM>(page - 1), 0);
        // Called by hand because TCM_SETCURSEL sends no notification of its own.
        selection_change(tab);
        return 0;
    }
    case kDropPageMessage:
        drop_pages(tab, reinterpret_cast<const fancy_window *>(value));
        return 0;
    default:
        // The TCN_ codes lie just below zero, so the cast gives them the same large unsigned value
        // that message carries.
        if (message == static_cast<uint32_t>(TCN_SELCHANGE))
            selection_change(tab);
        return 0;
    }
}

// ---- The progress bar and the track bar ---------------------------------------------------

void initialise_progress_bar(window_control *c, int first)
{
    HWND h = handle(c);
    if (!h)
        return;
    if (first) {
        // The associated field holds the bar's colour itself in its pointer bits, not an address
        // to read from.
        SendMessageA(h, PBM_SETBARCOLOR, 0,
                     static_cast<LPARAM>(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(c->associated))));
        SendMessageA(h, CCM_SETBKCOLOR, 0, static_cast<LPARAM>(c->background));
        // Matches the scale of progress_position: a fraction of 0.25 is sent as 250, a quarter of
        // 1000. The control's default range ends at 100 and would show that as full, so the range
        // must be set before the position.
        SendMessageA(h, PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    }
    if (const auto *fraction = static_cast<const double *>(c->variable))
        SendMessageA(h, PBM_SETPOS, static_cast<WPARAM>(progress_position(*fraction)), 0);
}

void initialise_track_bar(window_control *c, int first)
{
    HWND h = handle(c);
    if (!h)
        return;
    const auto style = static_cast<uint32_t>(GetWindowLongA(h, GWL_STYLE));
    const bool selection = (style & TBS_ENABLESELRANGE) != 0;
    if (first) {
        // The range precedes the position because the control limits a position to the range it
        // has at that moment. The first message asks for no redraw; the second redraws for both.
        SendMessageA(h, TBM_SETRANGEMIN, FALSE, track_bar_limit(c->lower_limit));
        SendMessageA(h, TBM_SETRANGEMAX, TRUE, track_bar_limit(c->upper_limit));
        if (const auto *slider = static_cast<const slider_record *>(c->type_record)) {
            SendMessageA(h, TBM_SETTICFREQ, static_cast<WPARAM>(slider->tick_frequency), 0);
            // A length of zero leaves the control's own thumb size.
            if (slider->thumb_length)
                SendMessageA(h, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(slider->thumb_length), 0);
            if (selection) {
                SendMessageA(h, TBM_SETSELSTART, FALSE, slider->selection_min);
                SendMessageA(h, TBM_SETSELEND, TRUE, slider->selection_max);
            }
            if (style & TBS_TOOLTIPS)
                SendMessageA(h, TBM_SETTIPSIDE,
                             static_cast<WPARAM>(track_bar_tip_side(slider->vertical || (style & TBS_VERT),
                                                                    slider->tip_side)),
                             0);
        }
    }
    if (const auto *position = static_cast<const int32_t *>(c->variable))
        SendMessageA(h, TBM_SETPOS, TRUE, *position);
    // Brings a starting value into the selection: with a selection of 20 to 80 and a variable of
    // 5, the thumb moves to 20 and 20 is written back. It also asks for the motion call-back, if
    // there is one.
    if (first && selection)
        track_bar_event(c);
}

void track_bar_event(window_control *c)
{
    HWND h = handle(c);
    if (!h)
        return;
    // Read from the control, so the function works the same after a user's move and after the
    // first fill.
    auto position = static_cast<int32_t>(SendMessageA(h, TBM_GETPOS, 0, 0));
    if (GetWindowLongA(h, GWL_STYLE) & TBS_ENABLESELRANGE) {
        const auto start = static_cast<int32_t>(SendMessageA(h, TBM_GETSELSTART, 0, 0));
        const auto end = static_cast<int32_t>(SendMessageA(h, TBM_GETSELEND, 0, 0));
        const int32_t held = inside_selection(position, start, end);
        // With a selection of 20 to 80, a thumb dragged to 90 is sent back to 80. The message goes
        // out only when the position really changes.
        if (held != position) {
            position = held;
            SendMessageA(h, TBM_SETPOS, TRUE, position);
        }
    }
    auto *variable = static_cast<int32_t *>(c->variable);
    if (c->callback) {
        callback_information.latest_variable = static_cast<int32_t>(reinterpret_cast<intptr_t>(variable));
        defer_call_back(c, "SLIDER_MOTION");
    }
    // Without a variable the position stays in the control alone, though a call-back has still
    // been asked for.
    if (variable) {
        *variable = position;
        careful_window_update(c, variable);
    }
}

// ---- Date-time picker, month calendar, group boxes -----------------------------------------

void datetime_event(window_control *c, int code)
{
    if (c)
        date_event(c, code, false);
}

void monthcal_event(window_control *c, int code)
{
    if (c)
        date_event(c, code, true);
}

// A group box draws just its frame and caption, so its inside has to be filled for it. Anything
// that is not an imported group box is left untouched.
void erase_groupbox_background(window_control *c, HDC dc)
{
    if (!c || c->type != kImported || !c->control_window || !dc)
        return;
    HWND h = handle(c);
    // Seven characters and the terminator are enough: "button" needs six, and a longer name such
    // as "ButtonEx" is cut to "ButtonE", which does not match. The comparison ignores case.
    char name[8] = "";
    if (!GetClassNameA(h, name, sizeof name) || lstrcmpiA(name, "button") != 0)
        return;
    // Button types are numbers within the masked bits, not single flags. BS_GROUPBOX is 7 and
    // shares bits with other types, so the whole masked value is compared.
    if ((GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
        return;
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, __get_brush(c->background));
}

// Fills only the seams that are still null, so a routine installed earlier stays and a second call
// changes nothing. Until this has run, the other parts have no way to these handlers through the
// hooks, unless something else has set them.
void start_common_controls()
{
    if (!razad_window_hooks.tabcontrol_event)
        razad_window_hooks.tabcontrol_event = tabcontrol_event;
    if (!razad_window_hooks.CreateTooltips)
        razad_window_hooks.CreateTooltips = CreateTooltips;
    if (!command_hooks.datetime_event)
        command_hooks.datetime_event = datetime_event;
    if (!command_hooks.monthcal_event)
        command_hooks.monthcal_event = monthcal_event;
    if (!paint_hooks.erase_groupbox_background)
        paint_hooks.erase_groupbox_background = erase_groupbox_background;
    // The update seams take no first argument, so they get the small adapters that pass 0.
    if (!window_update_hooks.initialise_progress_bar)
        window_update_hooks.initialise_progress_bar = update_progress_bar;
    if (!window_update_hooks.initialise_track_bar)
        window_update_hooks.initialise_track_bar = update_track_bar;
    if (!window_update_hooks.date_time_event)
        window_update_hooks.date_time_event = update_date_control;
}
