/* What %di windows take from this program's resources besides the template
 * (fixtures/dialog_resource_imports.rc): the menu bar and the popup menu
 * from menu resources, with check marks, keys and help; the items of list
 * boxes and combo boxes from DLGINIT and string resources; and the date
 * controls. A thread timer runs each case's steps while razad waits. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
// These prototypes are written by hand and must keep the 32-bit Win32 signatures, since window
// handles, message parameters and pointers are cast into one another throughout the steps.
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI GetMenu(void *window);
void *WINAPI GetSubMenu(void *menu, int position);
int WINAPI GetMenuItemCount(void *menu);
unsigned WINAPI GetMenuItemID(void *menu, int position);
unsigned WINAPI GetMenuState(void *menu, unsigned item, unsigned flags);
int WINAPI GetMenuStringA(void *menu, unsigned item, char *text, int size, unsigned flags);
int WINAPI GetMenuItemInfoA(void *menu, unsigned item, int by_position, void *info);
void *WINAPI FindWindowA(const char *class_name, const char *caption);
int WINAPI IsWindowVisible(void *window);
int WINAPI EndMenu(void);
int WINAPI GetClientRect(void *window, int *rectangle);
}

namespace {

constexpr unsigned kCommand = 0x111, kNotify = 0x4E, kContextMenu = 0x7B, kLeftDown = 0x201, kLeftUp = 0x202;
constexpr unsigned kByPosition = 0x400, kChecked = 0x8, kGrayed = 0x1, kSeparator = 0x800;
constexpr unsigned kListGetText = 0x189, kListGetCount = 0x18B, kComboGetCount = 0x146, kComboGetText = 0x148;
// The picker's get message and the calendar's share the value 0x1001. Each control class numbers
// its own messages, so the constant means something only together with the window it is sent to.
constexpr unsigned kDateGetTime = 0x1001, kDateSetTime = 0x1002, kCalendarGetSelection = 0x1001,
                   kCalendarHitTest = 0x100E;
constexpr int kDateTimeChange = -759;
constexpr unsigned kCalendarDate = 0x20001;

template <typename T>
T seam(const char *name)
{
    // The cast is unchecked, so T must match what the seam's name refers to: a pointer to the
    // object for a variable, or a function pointer for a routine.
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// The seam yields the address of the variable, and the read happens at every call. The result can
// be null before a window exists, which is why the first steps test it.
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

window_control *control_of(fancy_window *w, int id)
{
    // The first control with the id wins and null means none. Callers here dereference the result
    // at once, so they must pass an id that the window has.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->identifier == id)
            return c;
    return nullptr;
}
menu_info *item_of(fancy_window *w, int dialog_id)
{
    // The search goes by the resource's id, such as 311, and not by the record's own id, which is
    // the one WM_COMMAND carries. Steps come here first to get from one to the other.
    for (menu_info *m = w->menu_list; m; m = m->next)
        if (m->resource_item_id == dialog_id)
            return m;
    return nullptr;
}

/* The texts of a menu's items, separated by ",", a separator "|", a
 * checked item with "+" before it and a grey one with "-". */
void put_menu(const char *title, void *menu)
{
    put_text(title), put_text(":");
    // GetMenuItemCount gives -1 for a handle that is no menu, in which case the loop does not run
    // and the title stands alone.
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        const unsigned state = GetMenuState(menu, static_cast<unsigned>(i), kByPosition);
        put_text(i ? "," : " ");
        // A separator has no text or marks to show, so the rest of the body is skipped.
        if (state & kSeparator) {
            put_text("|");
            continue;
        }
        if (state & kChecked)
            put_text("+");
        if (state & kGrayed)
            put_text("-");
        char text[100] = "";
        GetMenuStringA(menu, static_cast<unsigned>(i), text, sizeof text, kByPosition);
        // The tab between a label and its key is made visible: "Save &As\tCtrl+A" prints as "Save
        // &As>Ctrl+A".
        for (char *p = text; *p; ++p)
            if (*p == '\t')
                *p = '>';
        put_text(text);
    }
    put_text("\n");
}

// An item record's place: whether the menu's item there has its command id.
void put_place(const char *name, const menu_info *m)
{
    put_text(name), put_text(" at "), put_int(m->position);
    // The position is tested first, so a record with a negative one prints a no without the menu
    // being asked.
    put_yes_no(" with its command id", m->position >= 0 &&
                                           GetMenuItemID(m->menu, m->position) == static_cast<unsigned>(m->id));
}

// ---- Call-backs that note what they saw -----------------------------------------------
int calls;
// These hold the strings of the latest call. The next call overwrites them, so a step prints them
// before it posts the message that leads to another one.
char reason_seen[64], item_seen[100];
int noting()
{
    // The count is also the signal that press_key and after_key wait for. It therefore has to be
    // set to 0 before a message is posted whose call-back is to be seen.
    ++calls;
    strcpy(reason_seen, __lumipane_string("CALL_BACK_REASON"));
    strcpy(item_seen, __lumipane_string("CURRENT_MENU_ITEM"));
    return 2;
}
int other_calls;
int other()
{
    other_calls += __lumipane_info("CALL_BACK_WINDOW") != 0;  // a call: the routine has a frame
    return 2;
}
void put_call()
{
    put_int(calls), put_text(" call-back with "), put_text(reason_seen), put_text(" and \"");
    put_text(item_seen), put_text("\"\n");
}

// ---- The menu bar from the resource -----------------------------------------------------
int save_checked = 1, exit_enabled = 1;
// Keys are compared whole. The low byte is the virtual key and 0x200 marks Ctrl, so 0x24F is 0x4F,
// the letter O, with Ctrl, and 0x241 is the letter A with Ctrl.
const accelerator_entry *key_of(fancy_window *w, unsigned key)
{
    for (const accelerator_entry *a = w->accelerators; a; a = a->next)
        if (a->key == key)
            return a;
    return nullptr;
}

// This first step returns 0 until the window shows. It then prints the state of the bar and ends
// by choosing Open, whose call-back lets press_key go on.
int look_at_bar(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    brox_screenshot(window, "dialog_resource_menu");
    void *bar = GetMenu(window);
    put_menu("bar", bar);
    void *file = GetSubMenu(bar, 0);
    put_menu("File", file);
    menu_info *open = item_of(w, 311), *save = item_of(w, 312), *exit = item_of(w, 313);
    put_text("Open's label ["), put_text(open->label), put_text("]\n");
    // The record must name the popup that holds the item, not the bar the popup hangs from.
    put_yes_no("Open in the resource's File menu", open->menu == file);
    put_place("Open", open), put_place("Save", save), put_place("Exit", exit);

    // The twelve words have the layout of MENUITEMINFOA: the size, 48, comes first, the mask
    // second, and word 7 is hbmpUnchecked. kChecked can serve as the mask because its value, 8, is
    // also that of MIIM_CHECKMARKS.
    unsigned info[12] = {sizeof info, kChecked};  // MIIM_CHECKMARKS
    GetMenuItemInfoA(file, 1, 1, info);
    put_yes_no("Save has an unchecked check-mark bitmap", info[7] != 0);
    // The same array is filled again for position 0, so the answer for Save has to be printed
    // before this call.
    GetMenuItemInfoA(file, 0, 1, info);
    put_yes_no("Open has none", info[7] == 0);

    // The type has to match the routine behind the seam, because seam() casts without a check.
    typedef const char *(*help_text_fn)(fancy_window *, int);
    // Help is looked up by the command id in the record, not by the resource's 311.
    const char *help = seam<help_text_fn>("menu_help_text")(w, open->id);
    put_text("Open's help ["), put_text(help ? help : "(none)"), put_text("]\n");
    put_yes_no("the window has help", (w->flags & window_flag::kHelpPresent) != 0);
    const accelerator_entry *key = key_of(w, 0x24F);  // Ctrl+O
    put_yes_no("Ctrl+O runs Open's call-back by WM_USER+5",
               key && key->message == 0x405 && key->callback == open->callback);
    calls = 0;
    // Posting lets this step return before the command is handled. The call-back then runs from
    // the message loop and not inside the step.
    PostMessageA(window, kCommand, static_cast<unsigned>(open->id), 0);
    return 1;
}
// The key as the accelerator filter delivers it.
int press_key(void *window)
{
    if (!calls)
        return 0;
    // The call is printed before the count is cleared, since put_call() reads that count.
    put_call();
    const accelerator_entry *key = key_of(current(), 0x24F);
    calls = 0;
    // The message, the command and the call-back's address all come from the accelerator entry, so
    // the window's handling of a key is tried without any keyboard input.
    PostMessageA(window, key->message, key->command, reinterpret_cast<long>(key->callback));
    return 1;
}
// This step ends both menu_bar and popup_menu. In the second the awaited call comes from Paste's
// command and not from a key.
int after_key(void *window)
{
    if (!calls)
        return 0;
    put_call();
    return close_it(window);
}
void menu_bar()
{
    static const step script[] = {look_at_bar, press_key, after_key, nullptr};
    // The steps have to be set up before __razad, because that call waits for the window and
    // nothing after it could start them.
    drive(script);
    // After the template id, %mn takes an item id and a call-back, while %`mn and %~mn take a
    // variable between the two, for the check mark and the grey state. Only 311 has noting, so
    // calls counts Open alone.
    __razad("%di%mn%`mn%~mn%mn", 300, 311, noting, 312, &save_checked, other, 313, &exit_enabled, other, 314,
            other);
}

// ---- Items inserted and deleted while the window is open ---------------------------------
void show_file(const char *what)
{
    put_text(what), put_text(": ");
    // The menu is fetched from the window again for each print, so the line shows what the window
    // has at that moment.
    put_menu("File", GetSubMenu(GetMenu(current()->window), 0));
}
// A single step makes the changes one after another and prints the menu in between, so each
// printed line shows the effect of the changes just before it.
int change_items(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    // A nonzero second argument aims at the separator above the item, and 0 at the item itself.
    // Open is the first item, so there is nothing above it to delete.
    put_int_line("deleting above the first item gives", __delete_menu_item(311, 1));
    show_file("nothing deleted");
    put_yes_no("deleting the separator above Exit", __delete_menu_item(313, 1) != 0);
    put_yes_no("deleting Save", __delete_menu_item(312, 0) != 0);
    show_file("after the deletions");
    // Save and the separator both lay above Exit, so its record's position must have dropped by
    // two for the command id to be found there.
    put_place("Exit", item_of(w, 313));
    // The last argument names the item to insert before, and a first id of 0 gives a separator.
    // Where both ids are the same, as further down, the item is changed in place.
    __insert_menu_item("", 0, 313);
    show_file("a separator before Exit");
    __insert_menu_item("Save &As\tCtrl+A", 312, 313);
    show_file("Save again before Exit");
    put_place("Save", item_of(w, 312)), put_place("Exit", item_of(w, 313));
    const accelerator_entry *key = key_of(w, 0x241);  // Ctrl+A
    // The key came in with the inserted text, after the tab. An accelerator entry must now exist
    // for it and point to the same routine as the new record of Save.
    put_yes_no("Ctrl+A runs Save's call-back", key && key->callback == item_of(w, 312)->callback);
    put_text("Save's label ["), put_text(item_of(w, 312)->label), put_text("]\n");
    __insert_menu_item("", 311, 311);
    show_file("Open changed in place, without a grey variable");
    // The variable is cleared before the call, so Exit is replaced while its grey variable already
    // reads 0.
    exit_enabled = 0;
    __insert_menu_item("Leave", 313, 313);
    show_file("Exit changed in place, its grey variable 0");
    return close_it(window);
}
void insert_and_delete()
{
    static const step script[] = {change_items, nullptr};
    drive(script);
    __razad("%di%mn%`mn%~mn", 300, 311, other, 312, &save_checked, other, 313, &exit_enabled, other);
}

// In a call-back of the window: Exit's, chosen.
int insert_bad_key()
{
    // The word after the tab names no key, unlike "Ctrl+A" in change_items.
    __insert_menu_item("Save\tBogus", 312, 313);
    return other();
}
// This is the script's single step. It does not close the window itself, so how the case ends
// depends on what follows from Exit's call-back.
int choose_exit(void *window)
{
    if (!shown(window))
        return 0;
    PostMessageA(window, kCommand, static_cast<unsigned>(item_of(current(), 313)->id), 0);
    return 1;
}
void insert_with_bad_key()
{
    static const step script[] = {choose_exit, nullptr};
    drive(script);
    __razad("%di%mn%mn", 300, 312, other, 313, insert_bad_key);
}

// Here the template's own menu is at issue and no script is driven, so no step inspects or closes
// a window.
void menu_with_bad_key() { __razad("%di%mn", 305, 331, other); }

// ---- The popup menu from the resource ---------------------------------------------------
int open_popup(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    put_menu("popup", w->menu_records[3]);
    put_place("Paste", item_of(w, 322));
    // A position of -1 in WM_CONTEXTMENU means that the keyboard asked for the menu, so the mouse
    // need not be anywhere in particular.
    PostMessageA(window, kContextMenu, reinterpret_cast<unsigned>(window), -1);
    return 1;
}
int see_popup(void *)
{
    // "#32768" is the system's class for menu windows. An open popup is a window of its own, so it
    // is found by class and not through the program's window.
    void *menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu))
        return 0;
    put_yes_no("the popup menu shows", 1);
    brox_screenshot(menu, "dialog_resource_popup");
    // EndMenu closes the menu without a choice, so no command comes from it and choose_paste can
    // send its own.
    EndMenu();
    return 1;
}
int choose_paste(void *window)
{
    void *menu = FindWindowA("#32768", nullptr);
    // The wait is the reverse of see_popup's: the step holds back while the menu still shows, so
    // the command is handled after the menu has gone.
    if (menu && IsWindowVisible(menu))
        return 0;
    calls = 0;
    PostMessageA(window, kCommand, static_cast<unsigned>(item_of(current(), 322)->id), 0);
    return 1;
}
void popup_menu()
{
    static const step script[] = {open_popup, see_popup, choose_paste, after_key, nullptr};
    drive(script);
    // 320 is given without a call-back, while 321 and 322 have one each. Only Paste, 322, uses
    // noting, so the count that after_key waits for is Paste's.
    __razad("%di%pm%pm%pm", 300, 320, 321, other, 322, noting);
}

// ---- List items ------------------------------------------------------------------------
void put_list(const char *title, void *list, unsigned count_message, unsigned text_message)
{
    put_text(title), put_text(":");
    // List boxes and combo boxes number their messages differently, so the caller passes the count
    // and text messages as a pair that fits the control.
    const int n = static_cast<int>(SendMessageA(list, count_message, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The text message takes no buffer size, so an item must fit in 63 characters and its
        // terminator.
        char text[64] = "";
        SendMessageA(list, text_message, static_cast<unsigned>(i), reinterpret_cast<long>(text));
        put_text(i ? ",[" : " ["), put_text(text), put_text("]");
    }
    put_text("\n");
}
void put_array(const char *title, const char *items, int count, int length)
{
    put_text(title), put_text(":");
    for (int i = 0; i < count; ++i) {
        char text[32] = "";
        // The items are of fixed length without terminators: with a length of 8, item 2 starts at
        // byte 16. The zeroed buffer supplies the terminator, so the length must stay below 32.
        // The brackets make padding blanks visible.
        memcpy(text, items + i * length, static_cast<size_t>(length));
        put_text(i ? ",[" : " ["), put_text(text), put_text("]");
    }
    put_text("\n");
}

// The row lengths 8, 6 and 6 are passed as the CHARACTER lengths in fortran_lists and again in
// look_at_lists, and they have to change together.
char boxes[3][8], combos[2][6], colours[3][6];
int look_at_lists(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    brox_screenshot(window, "dialog_resource_lists");
    put_list("list box 102", control_of(w, 102)->control_window, kListGetCount, kListGetText);
    put_list("combo box 103", control_of(w, 103)->control_window, kComboGetCount, kComboGetText);
    put_list("list box 104", control_of(w, 104)->control_window, kListGetCount, kListGetText);
    // The program's arrays are printed as well as the controls, because the items from the
    // resources are expected in both.
    put_array("array of 102", boxes[0], 3, 8);
    put_array("array of 103", combos[0], 2, 6);
    put_array("array of 104", colours[0], 3, 6);
    return close_it(window);
}
// A Fortran window: every argument by reference, the CHARACTER lengths after them.
void fortran_lists()
{
    static const step script[] = {look_at_lists, nullptr};
    static char format[] = "%di%lb%`lb%lb";
    static int dialog = 303, box = 102, combo = 103, colour = 104, three = 3, two = 2, selections[3];
    // The arrays start out full of "x", so a place that the call leaves unwritten shows up in the
    // output.
    memset(boxes, 'x', sizeof boxes);
    memset(combos, 'x', sizeof combos);
    memset(colours, 'x', sizeof colours);
    drive(script);
    // The 14 counts the arguments from the format to the last selection. The four lengths after
    // them are not counted; they belong to the format, boxes, combos and colours, in that order.
    RAZAD(14, format, &dialog, &box, boxes[0], &three, &selections[0], &combo, combos[0], &two, &selections[1],
          &colour, colours[0], &three, &selections[2], static_cast<int>(strlen(format)), 8, 6, 6);
}

// Records past the resource's end are not read.
int look_at_cut_list(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    put_list("list box 102", control_of(w, 102)->control_window, kListGetCount, kListGetText);
    return close_it(window);
}
void fortran_cut_short()
{
    static const step script[] = {look_at_cut_list, nullptr};
    static char format[] = "%di%lb";
    static int dialog = 304, box = 102, two = 2, selection;
    // Two blank-padded items of 8 characters fill boxes[0] and boxes[1]. The 16 leaves out the
    // literal's terminator, and boxes[2] is not touched.
    memcpy(boxes, "first   second  ", 16);
    drive(script);
    RAZAD(6, format, &dialog, &box, boxes[0], &two, &selection, static_cast<int>(strlen(format)), 8);
}

// A C window cannot take items from resources.
char *no_items[] = {nullptr};
int selection;
// Template 303 is the one that fortran_lists opens through RAZAD. Here it is opened through
// __razad, with an item array that holds just a null pointer.
void c_window_dlginit() { __razad("%di%lb", 303, 102, no_items, &selection); }
void c_window_string_list() { __razad("%di%lb", 303, 104, no_items, &selection); }

// ---- The date-time picker and the month calendar ----------------------------------------
int picked[8], chosen[8];
int picker_calls, calendar_calls;
char picker_reason[64], calendar_reason[64];
int on_picker()
{
    ++picker_calls;
    strcpy(picker_reason, __lumipane_string("CALL_BACK_REASON"));
    return 2;
}
int on_calendar()
{
    ++calendar_calls;
    strcpy(calendar_reason, __lumipane_string("CALL_BACK_REASON"));
    return 2;
}
void put_ints(const char *title, const int *v)
{
    put_text(title), put_text(":");
    for (int i = 0; i < 8; ++i)
        put_text(" "), put_int(v[i]);
    put_text("\n");
}
// Year-month-day, and with the time of day the hours, minutes and seconds.
void put_date(const char *title, const unsigned short *t, bool time_of_day)
{
    put_text(title), put_text(": ");
    // The words are in SYSTEMTIME's order, where word 2 is the day of the week. That is why the
    // day of the month is t[3].
    put_int(t[0]), put_text("-"), put_int(t[1]), put_text("-"), put_int(t[3]);
    if (time_of_day)
        put_text(" "), put_int(t[4]), put_text(":"), put_int(t[5]), put_text(":"), put_int(t[6]);
    put_text("\n");
}

// The members follow NMDATETIMECHANGE: the three of NMHDR, the flags and a SYSTEMTIME. The window
// reads them through the lparam of WM_NOTIFY, so neither order nor sizes may change.
struct date_change {
    void *from;
    unsigned id;
    int code;
    unsigned flags;
    unsigned short time[8];
};

int calls_before_picker, calls_before_calendar;
int change_date(void *window)
{
    fancy_window *w = current();
    if (!w || !shown(window))
        return 0;
    brox_screenshot(window, "dialog_resource_dates");
    // Both counts are printed before any reset, so they cover what happened while the window was
    // being built.
    put_int_line("picker call-backs at the fill", picker_calls);
    put_int_line("calendar call-backs at the fill", calendar_calls);
    picker_calls = 0;
    void *picker = control_of(w, 401)->control_window;
    // The words mean 2024-02-29, a Thursday (4), at 13:45:30.
    date_change change{picker, 401, kDateTimeChange, 0, {2024, 2, 4, 29, 13, 45, 30, 0}};
    SendMessageA(picker, kDateSetTime, 0, reinterpret_cast<long>(change.time));
    // The notification is sent by hand after the value is set. SendMessageA returns once the
    // window has handled it, so picked can be printed on the next line.
    SendMessageA(window, kNotify, 401, reinterpret_cast<long>(&change));
    put_ints("at once, the picker's ints", picked);
    put_int(picker_calls), put_text(" call-back with "), put_text(picker_reason), put_text("\n");
    return 1;
}
// A click on the 15th of the month shown.
int click_calendar(void *window)
{
    void *calendar = control_of(current(), 402)->control_window;
    int client[4];
    GetClientRect(calendar, client);
    // This is the layout of MCHITTESTINFO up to its date. The size member, 4 + 8 + 4 + 16 = 32,
    // tells the control how much of the structure the caller has.
    struct {
        unsigned size;
        int x, y;
        unsigned hit;
        unsigned short time[8];
    } test{};
    // The place of a day depends on font and theme, so the client area is probed every 3 pixels,
    // row by row, until the control itself reports the 15th.
    for (int y = 0; y < client[3]; y += 3)
        for (int x = 0; x < client[2]; x += 3) {
            test = {};
            test.size = sizeof test;
            test.x = x, test.y = y;
            SendMessageA(calendar, kCalendarHitTest, 0, reinterpret_cast<long>(&test));
            if (test.hit == kCalendarDate && test.time[3] == 15) {
                calendar_calls = 0;
                // Mouse messages carry y in the high word and x in the low word: x 30 and y 60
                // give 60 * 65536 + 30 = 3932190.
                const long at = (y << 16) | x;
                SendMessageA(calendar, kLeftDown, 1, at);
                SendMessageA(calendar, kLeftUp, 0, at);
                return 1;
            }
        }
    put_text("no 15th found\n");
    // Without a hit the window is closed here, since after_click has no click to report.
    return close_it(window);
}
int after_click(void *window)
{
    fancy_window *w = current();
    put_int(calendar_calls), put_text(" call-back with "), put_text(calendar_reason), put_text("\n");
    unsigned short selected[8] = {};
    SendMessageA(control_of(w, 402)->control_window, kCalendarGetSelection, 0, reinterpret_cast<long>(selected));
    // Year and month are compared with the control, because they depend on the day of the run. The
    // day must be the 15th that was clicked. The day of the week is left out.
    put_yes_no("the ints hold the selection", chosen[0] == selected[0] && chosen[1] == selected[1] &&
                                                  chosen[3] == 15 && selected[3] == 15);
    // The program's values, shown by __window_update.
    const int picker_values[8] = {2001, 7, 3, 4, 8, 9, 10, 0}, calendar_values[8] = {2010, 3, 0, 21, 0, 0, 0, 0};
    memcpy(picked, picker_values, sizeof picked);
    memcpy(chosen, calendar_values, sizeof chosen);
    // With both counts cleared, the sum printed at the end covers the two updates alone.
    picker_calls = calendar_calls = 0;
    __window_update(picked);
    __window_update(chosen);
    unsigned short time[8] = {};
    SendMessageA(control_of(w, 401)->control_window, kDateGetTime, 0, reinterpret_cast<long>(time));
    put_date("the picker after __window_update", time, true);
    // The array that held the picker's time is used again, so the picker's line has to be printed
    // first.
    SendMessageA(control_of(w, 402)->control_window, kCalendarGetSelection, 0, reinterpret_cast<long>(time));
    put_date("the calendar after __window_update", time, false);
    put_int_line("call-backs of the updates", picker_calls + calendar_calls);
    return close_it(window);
}
void dates()
{
    static const step script[] = {change_date, click_calendar, after_click, nullptr};
    drive(script);
    // %^dt and %^mc each take a control id, an array of eight ints and a call-back.
    __razad("%di%^dt%^mc", 302, 401, picked, on_picker, 402, chosen, on_calendar);
}

const named_case cases[] = {
    {"menu_bar", menu_bar},
    {"insert_and_delete", insert_and_delete},
    {"insert_with_bad_key", insert_with_bad_key},
    {"menu_with_bad_key", menu_with_bad_key},
    {"popup_menu", popup_menu},
    {"fortran_lists", fortran_lists},
    {"fortran_cut_short", fortran_cut_short},
    {"c_window_dlginit", c_window_dlginit},
    {"c_window_string_list", c_window_string_list},
    {"dates", dates},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
