// The commands of shown razad windows: a thread timer runs the case's steps
// while razad waits, each step repeated on every tick until the condition it
// waits for holds. It clicks buttons with BM_CLICK and sends WM_COMMAND with
// a control's id and notification code, as the controls do; the call-backs
// note what they see (CALL_BACK_REASON, the information values, the
// variables) and the case prints it.
#include <brox/gui.h>
#include <string.h>
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

#define WINAPI __attribute__((stdcall))
extern "C" {
void *__brox_test_seam(const char *name);
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI IsWindowEnabled(void *window);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetDlgCtrlID(void *window);
void *WINAPI GetFocus(void);
void *WINAPI GetWindow(void *window, unsigned command);
void *WINAPI CreateWindowExA(unsigned extended, const char *name, const char *text, unsigned style, int x, int y,
                             int width, int height, void *parent, void *menu, void *instance, void *parameter);
int WINAPI DestroyWindow(void *window);
void *WINAPI GetSystemMenu(void *window, int revert);
int WINAPI GetMenuItemCount(void *menu);
unsigned WINAPI GetMenuItemID(void *menu, int position);
long WINAPI SetWindowLongA(void *window, int index, long value);
long WINAPI CallWindowProcA(void *procedure, void *window, unsigned message, unsigned wparam, long lparam);
}

namespace {

constexpr unsigned kClose = 0x10, kCommand = 0x111, kSysCommand = 0x112;
constexpr unsigned kBmClick = 0xF5, kBmGetCheck = 0xF0;
constexpr unsigned kLbAddString = 0x180, kLbSetSel = 0x185, kLbSetCurSel = 0x186, kLbGetCount = 0x18B;
constexpr unsigned kCbAddString = 0x143, kCbSetCurSel = 0x14E, kCbGetCount = 0x146, kSetText = 0x0C;
constexpr unsigned kLbnSelChange = 1, kLbnDblClk = 2, kCbnSelChange = 1, kCbnDropDown = 7, kCbnCloseUp = 8,
                   kCbnEditUpdate = 6;

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}

fancy_window *current() { return *seam<fancy_window **>("current_window"); }

// ---- The driver --------------------------------------------------------------------
typedef bool (*step)(fancy_window *w);  // true when its condition held and it acted
const step *steps;
int step_at, stepping;
unsigned driving_timer;

void WINAPI tick(void *, unsigned, unsigned id, unsigned long)
{
    if (stepping)
        return;
    if (!steps || !steps[step_at]) {
        KillTimer(nullptr, id);
        driving_timer = 0;
        return;
    }
    stepping = 1;
    if (steps[step_at](current()))
        ++step_at;
    stepping = 0;
}

void drive(const step *list)
{
    if (driving_timer)
        KillTimer(nullptr, driving_timer);
    steps = list;
    step_at = 0;
    driving_timer = SetTimer(nullptr, 0, 10, tick);
}

bool shown(fancy_window *w) { return w && w->window && IsWindow(w->window) && IsWindowVisible(w->window); }

// The n-th control of the window (from 0).
window_control *control_at(fancy_window *w, int n)
{
    window_control *c = w->first_control;
    while (c && n--)
        c = c->next;
    return c;
}

void notify(fancy_window *w, window_control *c, unsigned code)
{
    const int id = GetDlgCtrlID(c->control_window);
    SendMessageA(w->window, kCommand, (code << 16) | static_cast<unsigned>(id), reinterpret_cast<long>(c->control_window));
}

bool close_it(fancy_window *w)
{
    if (!shown(w))
        return false;
    PostMessageA(w->window, kClose, 0, 0);
    return true;
}

// ---- What the call-backs saw ---------------------------------------------------------
char reason[64];
int calls, answer = 2;

void note_reason()
{
    ++calls;
    strcpy(reason, __lumipane_string("CALL_BACK_REASON"));
}

void put_calls(const char *what)
{
    put_text(what), put_text(": calls "), put_int(calls);
    if (calls)
        put_text(", reason "), put_text(reason);
    calls = 0;
    reason[0] = 0;
}

// ---- Push buttons ----------------------------------------------------------------------
// BM_CLICK on the n-th control once the window shows.
template <int n>
bool click(fancy_window *w)
{
    if (!shown(w))
        return false;
    SendMessageA(control_at(w, n)->control_window, kBmClick, 0, 0);
    return true;
}
void second_of_three()
{
    static const step script[] = {click<1>, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%bt[a]%bt[b]%bt[c]"));
}

int minus_four()
{
    note_reason();
    return -4;
}
void callback_result()
{
    static const step script[] = {click<0>, nullptr};
    drive(script);
    const int result = __razad("%^bt[a]", minus_four);
    put_int_line("razad returned", result);
    put_calls("the call-back"), put_text("\n");
    put_text("reason outside: "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text("\n");
}

// A call-back that pumps messages while the driver clicks the second button.
int permit, released, first_running, second_ran;
int first_pumps()
{
    if (permit)
        __permit_another_callback();
    first_running = 1;
    while (!released)
        __temporary_yield();
    first_running = 0;
    return 2;
}
int second_notes()
{
    note_reason();
    ++second_ran;
    return 2;
}
bool post_first_click(fancy_window *w)
{
    if (!shown(w))
        return false;
    PostMessageA(control_at(w, 0)->control_window, kBmClick, 0, 0);
    return true;
}
bool click_second_while_running(fancy_window *w)
{
    if (!first_running)
        return false;
    SendMessageA(control_at(w, 1)->control_window, kBmClick, 0, 0);
    released = 1;
    return true;
}
bool close_when_returned(fancy_window *w)
{
    return !first_running && close_it(w);
}
void while_running()
{
    static const step script[] = {post_first_click, click_second_while_running, close_when_returned, nullptr};
    static const struct {
        const char *what;
        int permit;
    } rows[] = {{"without permission", 0}, {"after __permit_another_callback", 1}};
    for (const auto &row : rows) {
        permit = row.permit;
        released = second_ran = 0;
        drive(script);
        const int result = __razad("%^bt[first]%^bt[second]", first_pumps, second_notes);
        put_text(row.what), put_text(": the second call-back ran "), put_int(second_ran);
        put_text(" times, razad returned "), put_int(result), put_text("\n");
    }
}

// The plain choice: the default button Two, clicked, gives 2.
bool note_and_click_two(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *two = nullptr;
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->control_window)
            continue;
        char name[40] = "", text[80] = "";
        GetClassNameA(c->control_window, name, sizeof name);
        GetWindowTextA(c->control_window, text, sizeof text);
        for (char *p = text; *p; ++p)
            if (*p == '\n')
                *p = '|';
        put_text(name), put_text(": "), put_text(text), put_text("\n");
        if (!strcmp(text, "Two"))
            two = c;
    }
    brox_screenshot(w->window, "commands_choose_one");
    SendMessageA(two->control_window, kBmClick, 0, 0);
    return true;
}
void choose_one()
{
    static const step script[] = {note_and_click_two, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Choose one: %% of them.\n%bt[One]%`bt[Two]"));
}

// A tool-bar button acts through its call-back alone, on BN_CLICKED; a
// result of 0 makes its number the window's result, whatever was there.
// Its pictures are fakes of known size.
void fake_size(void *, const char *, int32_t *width, int32_t *height) { *width = 16, *height = 16; }
int fake_bitmap;
void *fake_load(const char *, int32_t, int32_t) { return &fake_bitmap; }
int tool_result;
int tool_pressed()
{
    note_reason();
    return tool_result;
}
unsigned tool_code;
bool press_tool(fancy_window *w)
{
    if (!shown(w))
        return false;
    notify(w, control_at(w, 0), tool_code);
    return true;
}
void tool_bar()
{
    static const step script[] = {press_tool, close_it, nullptr};
    static const struct {
        int result;
        unsigned code;
    } rows[] = {{-7, 0}, {2, 0}, {-7, 5}};
    picture_seams *pictures = seam<picture_seams *>("picture_hooks");
    pictures->size_bitmap = fake_size;
    pictures->load_resource = fake_load;
    for (const auto &r : rows) {
        int32_t state = 0;
        tool_result = r.result, tool_code = r.code;
        drive(script);
        const int result = __razad("%^tb", "a", "b", "c", &state, tool_pressed);
        put_text("result "), put_int(r.result), put_text(", code "), put_int(static_cast<int>(r.code));
        put_calls(""), put_text(", razad returned "), put_int(result), put_text("\n");
    }
}

// Enter (IDOK with no control window) presses the default button unless its
// grey variable is 0.
int grey;
int default_pressed()
{
    note_reason();
    return 2;
}
unsigned enter_message;
bool send_enter(fancy_window *w)
{
    if (!shown(w))
        return false;
    SendMessageA(w->window, enter_message, 1, 0);
    return true;
}
// An item below 0x1000 of the system menu is a command too.
void enter()
{
    static const step script[] = {send_enter, close_it, nullptr};
    static const struct {
        int grey;
        unsigned message;
        const char *what;
    } rows[] = {{1, kCommand, "WM_COMMAND"}, {0, kCommand, "WM_COMMAND"}, {1, kSysCommand, "WM_SYSCOMMAND"}};
    for (const auto &r : rows) {
        grey = r.grey;
        enter_message = r.message;
        drive(script);
        const int result = __razad("%bt[plain]%`~^bt[default]", &grey, default_pressed);
        put_text(r.what), put_text(" IDOK, grey variable "), put_int(r.grey), put_calls("");
        put_text(", razad returned "), put_int(result), put_text("\n");
    }
}

// ---- Radio buttons and check boxes -------------------------------------------------------
int state, latest_right;
int toggled()
{
    note_reason();
    latest_right = __lumipane_info("LATEST_VARIABLE") == static_cast<int>(reinterpret_cast<intptr_t>(&state));
    return 0;
}
bool click_and_note(fancy_window *w)
{
    if (!shown(w))
        return false;
    SendMessageA(control_at(w, 0)->control_window, kBmClick, 0, 0);
    put_text("variable "), put_int(state), put_text(", shown ");
    put_int(static_cast<int>(SendMessageA(control_at(w, 0)->control_window, kBmGetCheck, 0, 0)));
    put_text(latest_right ? ", LATEST_VARIABLE the variable" : ", LATEST_VARIABLE other");
    put_calls(""), put_text("\n");
    latest_right = 0;
    return true;
}
void radio()
{
    static const step script[] = {click_and_note, click_and_note, close_it, nullptr};
    static const char *const formats[] = {"%^rb[check]", "%`^rb[radio]"};
    for (const char *format : formats) {
        state = 0;
        drive(script);
        put_text(format), put_text(":\n");
        put_int_line("razad returned", __razad(format, &state, toggled));
    }
}

// ---- Lists --------------------------------------------------------------------------------
// The list call-backs note the variable and LISTBOX_ITEM_SELECTED as they
// saw them; answer is their result.
int selection, during_selected;
int32_t states[3];
char text[8];
int noted_index;
int list_noted()
{
    note_reason();
    during_selected = __lumipane_info("LISTBOX_ITEM_SELECTED");
    noted_index = __lumipane_info("EDITABLE_LISTBOX_INDEX");
    return answer;
}

// The items, when the first fill did not put them there.
void fill(window_control *c, unsigned count_message, unsigned add_message)
{
    static const char *const items[] = {"a", "b", "c"};
    if (SendMessageA(c->control_window, count_message, 0, 0) == 0)
        for (const char *item : items)
            SendMessageA(c->control_window, add_message, 0, reinterpret_cast<long>(item));
}

// One row of a list case: the selection to make (-2: none made), the code
// to send, the result the call-back gives.
struct list_row {
    int select;
    unsigned code;
    int result;
};
const list_row *rows;
int row_at, row_count;
unsigned select_message;

// The refreshes of the window (initialise_controls of the call-backs' seams,
// its second argument 0), counted in place of the real one.
int refreshes;
void (*real_initialise)(void *, int);
void count_refresh(void *window, int all)
{
    if (!all)
        ++refreshes;
    else if (real_initialise)
        real_initialise(window, all);
}
void **initialise_seam() { return &seam<void **>("callback_hooks")[5]; }

void put_after(const char *what)
{
    const bool called = calls != 0;
    put_text(what), put_calls("");
    if (called)
        put_text(", during it LISTBOX_ITEM_SELECTED "), put_int(during_selected);
    put_text(", after it "), put_int(__lumipane_info("LISTBOX_ITEM_SELECTED"));
    put_text(", variable "), put_int(selection);
    put_text(", refreshed "), put_int(refreshes), put_text("\n");
    refreshes = 0;
}

bool list_step(fancy_window *w)
{
    if (!shown(w) || row_at == row_count)
        return false;
    window_control *c = control_at(w, 0);
    if (row_at == 0)
        fill(c, select_message == kLbSetCurSel ? kLbGetCount : kCbGetCount,
             select_message == kLbSetCurSel ? kLbAddString : kCbAddString);
    const list_row &r = rows[row_at++];
    if (r.select != -2)
        SendMessageA(c->control_window, select_message, static_cast<unsigned>(r.select), 0);
    answer = r.result;
    during_selected = -1;
    notify(w, c, r.code);
    put_text("select "), put_int(r.select), put_text(" code "), put_int(static_cast<int>(r.code));
    put_text(" result "), put_int(r.result);
    put_after("");
    if (row_at == 1)
        brox_screenshot(w->window, select_message == kLbSetCurSel ? "commands_list" : "commands_drop_down");
    return row_at == row_count;
}

// The window closes by the last row's call-back returning 0.
void run_list(const char *format, const list_row *table, int count, unsigned message)
{
    static const step script[] = {list_step, nullptr};
    static const char *const items[] = {"a", "b", "c", nullptr};
    rows = table, row_count = count, row_at = 0, select_message = message;
    selection = 0;
    real_initialise = reinterpret_cast<void (*)(void *, int)>(*initialise_seam());
    *initialise_seam() = reinterpret_cast<void *>(count_refresh);
    drive(script);
    const int result = __razad(format, items, &selection, list_noted);
    *initialise_seam() = reinterpret_cast<void *>(real_initialise);
    put_int_line("razad returned", result);
    answer = 2;
}

void list_box()
{
    static const list_row table[] = {
        {1, kLbnSelChange, 2},   // b: ITEM_SELECTED, variable 2
        {1, kLbnSelChange, 2},   // no change: no call
        {2, kLbnDblClk, 1},      // a double click: ITEM_DOUBLE_CLICKED, refreshed
        {-1, kLbnSelChange, 2},  // no selection: variable 0
        {0, kLbnDblClk, 0},      // a result of 0 closes the window
    };
    run_list("%^lb", table, 5, kLbSetCurSel);
}

void drop_down()
{
    static const list_row table[] = {
        {-2, kCbnDropDown, 0},   // DROPDOWN, result ignored
        {-2, kCbnCloseUp, 0},    // CLOSEUP, result ignored
        {1, kCbnSelChange, 2},   // b: ITEM_SELECTED, variable 2
        {-1, kCbnSelChange, 2},  // no selection: the variable stays
        {2, kCbnSelChange, 0},   // c; a result of 0 closes the window
    };
    run_list("%`^lb[extended]", table, 5, kCbSetCurSel);
}

// The open drop-down list is the control between CBN_DROPDOWN and CBN_CLOSEUP.
bool open_then_close(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = control_at(w, 0);
    window_control **open = seam<window_control **>("open_drop_down_list");
    notify(w, c, kCbnDropDown);
    put_text("after CBN_DROPDOWN: "), put_text(*open == c && w->open_drop_down == c ? "open\n" : "not open\n");
    notify(w, c, kCbnCloseUp);
    put_text("after CBN_CLOSEUP: "), put_text(!*open && !w->open_drop_down ? "none open\n" : "still open\n");
    put_calls("without the extended option"), put_text("\n");
    return true;
}
void drop_down_open()
{
    static const step script[] = {open_then_close, close_it, nullptr};
    static const char *const items[] = {"a", "b", "c", nullptr};
    drive(script);
    __razad("%`^lb", items, &selection, list_noted);
}

// %ms: the array follows the selection of every item.
bool multi_step(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = control_at(w, 0);
    fill(c, kLbGetCount, kLbAddString);
    static const struct {
        int select[3];
    } table[] = {{{1, 0, 1}}, {{1, 0, 1}}, {{0, 1, 0}}};
    for (const auto &r : table) {
        for (int i = 0; i < 3; ++i)
            SendMessageA(c->control_window, kLbSetSel, static_cast<unsigned>(r.select[i]), i);
        notify(w, c, kLbnSelChange);
        put_text("selected"), put_int(r.select[0]), put_int(r.select[1]), put_int(r.select[2]);
        put_text(": array "), put_int(states[0]), put_int(states[1]), put_int(states[2]);
        put_calls(""), put_text("\n");
    }
    return true;
}
void multi()
{
    static const step script[] = {multi_step, close_it, nullptr};
    static const char *const items[] = {"a", "b", "c", nullptr};
    drive(script);
    __razad("%^ms", items, states, list_noted);
}

// %el: the string follows the edit field or the chosen item, cut to its
// buffer; a change is reported.
bool editable_step(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = control_at(w, 0);
    fill(c, kCbGetCount, kCbAddString);
    static const struct {
        const char *typed;  // null: select the item
        int select;
        unsigned code;
    } table[] = {
        {"hello world", -1, kCbnEditUpdate},
        {"hello world", -1, kCbnEditUpdate},
        {nullptr, 1, kCbnSelChange},
        {"x", 2, kCbnEditUpdate},
    };
    for (const auto &r : table) {
        SendMessageA(c->control_window, kCbSetCurSel, static_cast<unsigned>(r.select), 0);
        if (r.typed)
            SendMessageA(c->control_window, kSetText, 0, reinterpret_cast<long>(r.typed));
        calls = 0;  // what the combo box itself sent meanwhile
        noted_index = -1;
        notify(w, c, r.code);
        put_text("code "), put_int(static_cast<int>(r.code)), put_text(": string ["), put_text(text);
        put_text("]"), put_calls("");
        put_text(", EDITABLE_LISTBOX_INDEX "), put_int(__lumipane_info("EDITABLE_LISTBOX_INDEX")), put_text("\n");
    }
    return true;
}
void editable()
{
    static const step script[] = {editable_step, close_it, nullptr};
    static const char *const items[] = {"a", "b", "c", nullptr};
    strcpy(text, "a");
    drive(script);
    __razad("%^el", items, text, static_cast<int>(sizeof text), list_noted);
}

// ---- What later parts take: the edit boxes' commands, WM_NOTIFY ---------------------------
// The edit-box seam sees the commands of a %rd; one that checks its value
// on losing the focus sees only EN_KILLFOCUS.
struct command_seams_view {
    int (*edit_box_command)(window_control *, int);
    int (*parameter_block_double_click)(window_control *);
    intptr_t (*process_listview_notify)(window_control *, const void *);
    intptr_t (*process_branchview_notify)(window_control *, const void *);
    void (*datetime_event)(window_control *, int);
    void (*monthcal_event)(window_control *, int);
};
command_seams_view *command_hooks() { return seam<command_seams_view *>("command_hooks"); }

int edit_codes_seen, last_edit_code, edit_outcome;
window_control *edit_control_seen;
int fake_edit_box_command(window_control *c, int code)
{
    ++edit_codes_seen;
    last_edit_code = code;
    edit_control_seen = c;
    return edit_outcome;
}
bool edit_steps(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = control_at(w, 0);
    static const struct {
        bool check_on_focus_loss;
        unsigned code;
    } table[] = {{false, 0x400}, {false, 0x300}, {true, 0x400}, {true, 0x200}};
    for (const auto &r : table) {
        c->flags = r.check_on_focus_loss ? c->flags | control_flag::kCheckOnFocusLoss
                                         : c->flags & ~control_flag::kCheckOnFocusLoss;
        edit_codes_seen = 0, last_edit_code = -1, edit_control_seen = nullptr;
        notify(w, c, r.code);
        put_text(r.check_on_focus_loss ? "checking on focus loss, code " : "code "), put_hex(r.code);
        put_text(edit_codes_seen ? ": given, code " : ": not given"), edit_codes_seen ? put_hex(last_edit_code) : (void)0;
        put_text(edit_codes_seen && edit_control_seen != c ? " (another control)\n" : "\n");
    }
    c->flags &= ~control_flag::kCheckOnFocusLoss;
    edit_outcome = 1;  // collect the close
    notify(w, c, 0x400);
    return true;
}
void edit_box_seam()
{
    static const step script[] = {edit_steps, nullptr};
    int value = 5;
    command_hooks()->edit_box_command = fake_edit_box_command;
    drive(script);
    put_int_line("closed by the edit box's outcome; razad returned", __razad("%rd", &value));
    command_hooks()->edit_box_command = nullptr;
}

// WM_NOTIFY from the control or from a child of its window: a list view's
// notifications go to its routine, whose result is the message's.
struct notify_header {
    void *from;
    unsigned id, code;
};
window_control *notified_control;
unsigned notified_code;
intptr_t fake_listview_notify(window_control *c, const void *header)
{
    notified_control = c;
    notified_code = static_cast<const notify_header *>(header)->code;
    return 77;
}
bool notify_steps(fancy_window *w)
{
    if (!shown(w))
        return false;
    window_control *c = control_at(w, 0);
    void *edit = GetWindow(c->control_window, 5);  // GW_CHILD: the edit field of the combo box
    const int type = c->type;
    static const struct {
        int as_list_view;
        int from_child;
    } table[] = {{1, 0}, {1, 1}, {0, 0}};
    for (const auto &r : table) {
        c->type = r.as_list_view ? 49 : type;
        notify_header h{r.from_child ? edit : c->control_window, 0, 0xFFFFFF9Bu};
        notified_control = nullptr;
        const long result = SendMessageA(w->window, 0x4E, 0, reinterpret_cast<long>(&h));
        put_text(r.as_list_view ? "a list view" : "an editable drop-down");
        put_text(r.from_child ? ", from its child: " : ": "), put_text("result "), put_int(static_cast<int>(result));
        put_text(notified_control == c ? ", its routine given the control and code " : ", its routine not run");
        if (notified_control == c)
            put_hex(notified_code);
        put_text("\n");
    }
    c->type = type;
    return true;
}
void notify_views()
{
    static const step script[] = {notify_steps, close_it, nullptr};
    static const char *const items[] = {"a", nullptr};
    char string[4] = "";
    command_hooks()->process_listview_notify = fake_listview_notify;
    drive(script);
    __razad("%el", items, string, 4);
    command_hooks()->process_listview_notify = nullptr;
}

// ---- An MDI frame with a maximised child ---------------------------------------------------
// The child stands in for one the MDI code maximised: a hidden pop-up whose
// system commands and redraw switches are noted.
fancy_window maximised_child;
long child_procedure;
unsigned system_command_seen;
int redraw_seen = -1;
long WINAPI child_messages(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == kSysCommand) {
        system_command_seen = wparam;
        return 0;
    }
    if (message == 0x0B)  // WM_SETREDRAW
        redraw_seen = static_cast<int>(wparam);
    return CallWindowProcA(reinterpret_cast<void *>(child_procedure), window, message, wparam, lparam);
}
bool give_a_maximised_child(fancy_window *w)
{
    if (!shown(w))
        return false;
    void *child = CreateWindowExA(0, "STATIC", "", 0x80000000u, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    child_procedure = SetWindowLongA(child, -4, reinterpret_cast<long>(child_messages));
    maximised_child.flags = window_flag::kMdiChild;
    maximised_child.state_flags = window_flag::kMdiMaximised;
    maximised_child.window = child;
    w->first_mdi_child = &maximised_child;
    SendMessageA(w->window, kCommand, 0xF060, 0);  // SC_CLOSE from the merged system menu
    return true;
}
bool restore_it(fancy_window *w)
{
    if (!system_command_seen)
        return false;
    put_text("the frame's WM_COMMAND 0xf060 reached the child as WM_SYSCOMMAND "), put_hex(system_command_seen);
    put_text("\n");
    void *child = maximised_child.window;
    SendMessageA(w->window, kCommand, 0xF00, 0);
    put_text("the restore item: WM_SETREDRAW "), put_int(redraw_seen), put_text(" to the child, shown ");
    put_int(IsWindowVisible(child) != 0), put_text("\n");
    w->first_mdi_child = nullptr;

    // The window as an MDI child whose frame holds it and then the other child:
    // SC_NEXTWINDOW gives that one the focus and takes no default handling.
    static fancy_window frame;
    fancy_window *const parent = w->parent, *const next = w->next_mdi_child;
    frame.first_mdi_child = w;
    w->next_mdi_child = &maximised_child;
    w->parent = &frame;
    w->flags |= window_flag::kMdiChild;
    const long result = SendMessageA(w->window, kSysCommand, 0xF040, 0);  // SC_NEXTWINDOW
    put_text("SC_NEXTWINDOW: result "), put_int(static_cast<int>(result));
    put_text(GetFocus() == child ? ", the next child has the focus\n" : ", the focus stayed\n");
    w->flags &= ~window_flag::kMdiChild;
    w->next_mdi_child = next;
    w->parent = parent;
    DestroyWindow(child);
    return true;
}
void mdi_frame()
{
    static const step script[] = {give_a_maximised_child, restore_it, close_it, nullptr};
    drive(script);
    __razad("%bt[x]");
}

// ---- Items of the system menu ---------------------------------------------------------------
// A %sm item reaches its call-back from WM_SYSCOMMAND also when its pool id
// is 4096 or more (the first ids taken beforehand).
char item_during[32];
int system_item()
{
    note_reason();
    strcpy(item_during, __lumipane_string("CURRENT_MENU_ITEM"));
    return 2;
}
unsigned item_id;
bool choose_system_item(fancy_window *w)
{
    if (!shown(w))
        return false;
    void *menu = GetSystemMenu(w->window, 0);
    item_id = GetMenuItemID(menu, GetMenuItemCount(menu) - 1);
    SendMessageA(w->window, kSysCommand, item_id, 0);
    return true;
}
void system_menu()
{
    static const step script[] = {choose_system_item, close_it, nullptr};
    static const int taken_before[] = {0, 100};
    auto get_id = seam<int32_t (*)()>("get_id");
    auto free_id = seam<void (*)(int32_t)>("free_id");
    for (int taken : taken_before) {
        int32_t ids[100];
        for (int i = 0; i < taken; ++i)
            ids[i] = get_id();
        item_during[0] = 0;
        drive(script);
        __razad("%sm[Extra]", system_item);
        for (int i = 0; i < taken; ++i)
            free_id(ids[i]);
        put_text(taken ? "an item with a pool id of 4096 or more" : "an item with a pool id below 4096");
        put_text(item_id >= 4096 ? " (yes)" : " (no)"), put_calls(""), put_text(", CURRENT_MENU_ITEM during it [");
        put_text(item_during), put_text("]\n");
    }
}

const named_case cases[] = {
    {"system_menu", system_menu},
    {"tool_bar", tool_bar},
    {"mdi_frame", mdi_frame},
    {"edit_box_seam", edit_box_seam},
    {"notify", notify_views},
    {"second_of_three", second_of_three},
    {"callback_result", callback_result},
    {"while_running", while_running},
    {"choose_one", choose_one},
    {"enter", enter},
    {"radio", radio},
    {"list_box", list_box},
    {"drop_down", drop_down},
    {"drop_down_open", drop_down_open},
    {"multi", multi},
    {"editable", editable},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
