/* Grey states, the clipboard checks and the window update in shown razad
 * windows: a thread timer waits for the window, acts on it as the program or
 * the user would, notes what the control windows show and closes it. The
 * records come through the test seam. Each case takes the display. */
#include <brox/gui.h>
#include <string.h>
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
int WINAPI GetWindowTextA(void *window, char *text, int size);
void *WINAPI SetFocus(void *window);
void *WINAPI GetFocus(void);
void *WINAPI GetDesktopWindow(void);
int WINAPI SetWindowTextA(void *window, const char *text);
int WINAPI OpenClipboard(void *window);
int WINAPI EmptyClipboard(void);
void *WINAPI SetClipboardData(unsigned format, void *data);
int WINAPI CloseClipboard(void);
void *WINAPI GlobalAlloc(unsigned flags, unsigned long bytes);
void *WINAPI GlobalLock(void *memory);
int WINAPI GlobalUnlock(void *memory);
void *WINAPI GetMenu(void *window);
void *WINAPI GetSubMenu(void *menu, int position);
unsigned WINAPI GetMenuState(void *menu, unsigned item, unsigned flags);
int WINAPI GetDlgCtrlID(void *window);
}

namespace {

constexpr unsigned kClose = 0x10, kEmGetSel = 0xB0, kCommand = 0x111, kCfText = 1;

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}

// ---- The driver: the inspection runs once the window shows, then it closes ----
void (*inspection)(fancy_window *w);
int inspecting;
int leave_open;  // the inspection closes the window itself

void WINAPI tick(void *, unsigned, unsigned id, unsigned long)
{
    fancy_window *w = *seam<fancy_window **>("current_window");
    if (inspecting || !w || !w->window || !IsWindow(w->window) || !IsWindowVisible(w->window))
        return;
    inspecting = 1;
    KillTimer(nullptr, id);
    if (inspection)
        inspection(w);
    if (!leave_open)
        PostMessageA(w->window, kClose, 0, 0);
    inspecting = 0;
}

void inspect_with(void (*what)(fancy_window *))
{
    inspection = what;
    SetTimer(nullptr, 0, 10, tick);
}

window_control *control_of_type(fancy_window *w, int type)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == type)
            return c;
    return nullptr;
}

void put_window_text(const char *label, void *window)
{
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    put_text(label), put_text(" \""), put_text(text), put_text("\"\n");
}

void put_control_state(const char *label, fancy_window *w, void *control)
{
    put_text(label);
    put_text(IsWindowEnabled(control) ? " enabled" : " disabled");
    put_text(GetFocus() == control ? ", focus on it\n" : GetFocus() == w->window ? ", focus on the window\n"
                                                                                 : ", focus elsewhere\n");
}

// ---- Grey variables -----------------------------------------------------------------
int value, grey = 1;
int grey_off() { return put_text(""), grey = 0, 2; }  // a call keeps its frame: the function check wants one

// The first button's click notice runs its call-back through WM_COMMAND (a
// BM_CLICK would move the focus to the button); the window's states follow
// when the call-back returns.
void grey_by_callback(fancy_window *w)
{
    void *edit = control_of_type(w, 3)->control_window;
    SetFocus(edit);
    put_control_state("before:", w, edit);
    void *button = control_of_type(w, 1)->control_window;
    SendMessageA(w->window, kCommand, static_cast<unsigned>(GetDlgCtrlID(button)), reinterpret_cast<long>(button));
    put_control_state("after:", w, edit);
    brox_screenshot(w->window, "grey_states");
}
void grey_variable()
{
    inspect_with(grey_by_callback);
    put_int_line("razad returned", __razad("%~rd%ff%^bt[Grey]%bt[Close]", &value, &grey, grey_off));
}

// A grey variable of 0 at the start greys the box from the window's creation.
void grey_at_start(fancy_window *w) { put_control_state("at start:", w, control_of_type(w, 3)->control_window); }
void grey_from_the_start()
{
    grey = 0;
    inspect_with(grey_at_start);
    __razad("%~rd%ff%bt[Close]", &value, &grey);
}

// ---- The clipboard ------------------------------------------------------------------
void set_clipboard(const char *text)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    if (text) {
        void *memory = GlobalAlloc(2, strlen(text) + 1);  // GMEM_MOVEABLE
        strcpy(static_cast<char *>(GlobalLock(memory)), text);
        GlobalUnlock(memory);
        SetClipboardData(kCfText, memory);
    }
    CloseClipboard();
}

void clipboard_states(fancy_window *w)
{
    auto check = seam<int (*)(fancy_window *)>("clipboard_grey_check");
    auto size = seam<int (*)(unsigned)>("clipboard_size");
    set_clipboard("hello");
    put_int_line("with text: grey", check(w));
    put_int_line("with text: size", size(kCfText));
    put_int_line("with text: bitmap size", size(2));
    set_clipboard(nullptr);
    put_int_line("empty: grey", check(w));
    put_int_line("empty: size", size(kCfText));
}
void clipboard()
{
    inspect_with(clipboard_states);
    __razad("%bt[Close]");
}

// A menu item "PASTE" is grey exactly while the clipboard holds no text: the
// state follows at the next key released in the window (the loop's filter).
constexpr unsigned kKeyUp = 0x101, kGrayed = 1, kByPosition = 0x400;
void put_paste_state(const char *label, fancy_window *w)
{
    PostMessageA(w->window, kKeyUp, 0x41, 0);
    __yield_program_control(1);
    void *edit = GetSubMenu(GetMenu(w->window), 0);
    put_text(label);
    put_text(GetMenuState(edit, 1, kByPosition) & kGrayed ? " Paste grey\n" : " Paste enabled\n");
}
void paste_states(fancy_window *w)
{
    set_clipboard("text");
    put_paste_state("with text:", w);
    set_clipboard(nullptr);
    put_paste_state("empty:", w);
    set_clipboard("again");
    put_paste_state("text again:", w);
}
void paste_menu()
{
    inspect_with(paste_states);
    __razad("%mn[&Edit[&Copy,&Paste]]%bt[Close]", "COPY", "PASTE");
}

// An item's grey and check variables, applied by position at the next key
// released in the window.
int item_grey = 1, item_check = 0;
int item_callback() { return put_text(""), 2; }  // a call keeps its frame: the function check wants one
void put_item_state(const char *label, fancy_window *w)
{
    PostMessageA(w->window, kKeyUp, 0x41, 0);
    __yield_program_control(1);
    const unsigned state = GetMenuState(GetSubMenu(GetMenu(w->window), 0), 1, kByPosition);
    put_text(label);
    put_text(state & kGrayed ? " grey" : " enabled");
    put_text(state & 8 ? ", checked\n" : ", unchecked\n");  // MF_CHECKED
}
void item_states(fancy_window *w)
{
    __add_menu_item(GetSubMenu(GetMenu(w->window), 0), "Extra", &item_grey, &item_check, item_callback);
    put_item_state("added:", w);
    item_grey = 0, item_check = 1;
    put_item_state("grey 0, check 1:", w);
    item_grey = 5, item_check = 0;
    put_item_state("grey 5, check 0:", w);
}
void item_variables()
{
    inspect_with(item_states);
    __razad("%mn[&File[&Open]]%bt[Close]", item_callback);
}

// The selection check: an edit box with the focus and nothing selected is grey.
void selection_states(fancy_window *w)
{
    auto check = seam<int (*)(fancy_window *)>("selection_grey_check");
    auto client = seam<int (*)()>("get_clipboard_client");
    void *edit = control_of_type(w, 20)->control_window;
    SetWindowTextA(edit, "typed words");
    SetFocus(edit);
    put_int_line("edit box client", client());
    SendMessageA(edit, kEmGetSel + 1, 0, 0);  // EM_SETSEL 0, 0
    put_int_line("no selection: grey", check(w));
    SendMessageA(edit, kEmGetSel + 1, 1, 3);
    put_int_line("a selection: grey", check(w));
}
char words[32] = "some words";
void selection()
{
    inspect_with(selection_states);
    __razad("%20rs%ff%bt[Close]", words, (int)sizeof words);
}

// ---- The exported services -----------------------------------------------------------
void highlight(fancy_window *w)
{
    void *edit = control_of_type(w, 20)->control_window;
    SetWindowTextA(edit, "typed words");
    __set_highlighted(edit);
    unsigned start = 0, end = 0;
    SendMessageA(edit, kEmGetSel, reinterpret_cast<unsigned>(&start), reinterpret_cast<long>(&end));
    put_yes_no("focus on the box", GetFocus() == edit);
    put_int_line("selection from", static_cast<int>(start));
    put_int_line("selection to", static_cast<int>(end));
}
void highlighted()
{
    inspect_with(highlight);
    __razad("%20rs%ff%bt[Close]", words, (int)sizeof words);
}

void visibility(fancy_window *w)
{
    window_control *c = control_of_type(w, 20);
    __set_control_visibility(c->control_window, 0);
    put_yes_no("hidden: visible", IsWindowVisible(c->control_window));
    put_yes_no("hidden: marked", (c->more_flags & control_flag::kHidden) != 0);
    __set_control_visibility(c->control_window, 1);
    put_yes_no("shown: visible", IsWindowVisible(c->control_window));
    put_yes_no("shown: marked", (c->more_flags & control_flag::kHidden) != 0);
    __set_control_visibility(w->window, 0);
    put_yes_no("window hidden: visible", IsWindowVisible(w->window));
    __set_control_visibility(w->window, 1);
}
void control_visibility()
{
    inspect_with(visibility);
    __razad("%20rs%ff%bt[Close]", words, (int)sizeof words);
}

// The desktop's window is no control of a razad window.
void highlight_not_an_edit_box() { __set_highlighted(GetDesktopWindow()); }
void hide_nothing()
{
    int not_a_window = 0;
    __set_control_visibility(&not_a_window, 0);
}

// ---- The window update -----------------------------------------------------------------
char shown[40] = "old text";
void update_string(fancy_window *w)
{
    void *text = control_of_type(w, 34)->control_window;
    strcpy(shown, "new text");
    put_window_text("changed:", text);
    __window_update(shown);
    put_window_text("updated:", text);
}
void bound_string()
{
    inspect_with(update_string);
    __razad("%20st%ff%bt[Close]", shown);
}

// The careful form passes by the control that wrote the variable.
void careful_update(fancy_window *w)
{
    window_control *writer = control_of_type(w, 34);
    window_control *other = writer->next;
    while (other && other->type != 34)
        other = other->next;
    strcpy(shown, "written");
    seam<int (*)(window_control *, void *)>("careful_window_update")(writer, shown);
    put_window_text("writer:", writer->control_window);
    put_window_text("other:", other->control_window);
    put_yes_no("writer marked after", (writer->more_flags & control_flag::kBeingUpdated) != 0);
}
void careful()
{
    strcpy(shown, "old text");
    inspect_with(careful_update);
    __razad("%20st%ff%20st%ff%bt[Close]", shown, shown);
}

// One variable shown in an outer window and in a modal window opened from
// its timer: an update reaches both, and without one both keep the old text.
struct shared_value {
    int type;            // the kind of control that shows it
    const char *format;  // of both windows
    void *variable;
    void (*change)();
};
const shared_value *shared;
void *outer_control;

void update_in_both(fancy_window *w)
{
    void *inner = control_of_type(w, shared->type)->control_window;
    shared->change();
    put_window_text("outer without the update:", outer_control);
    put_window_text("inner without the update:", inner);
    __window_update(shared->variable);
    put_window_text("outer updated:", outer_control);
    put_window_text("inner updated:", inner);
    PostMessageA(w->window, kClose, 0, 0);
}
void WINAPI nested_tick(void *, unsigned, unsigned id, unsigned long)
{
    fancy_window *w = *seam<fancy_window **>("current_window");
    window_control *c = w && w->window && IsWindow(w->window) && IsWindowVisible(w->window)
                            ? control_of_type(w, shared->type) : nullptr;
    if (!c || c->control_window == outer_control)
        return;
    KillTimer(nullptr, id);
    update_in_both(w);
}
void open_nested(fancy_window *w)
{
    outer_control = control_of_type(w, shared->type)->control_window;
    SetTimer(nullptr, 0, 10, nested_tick);
    __razad(shared->format, shared->variable);
}
void in_two_windows(const shared_value &value)
{
    shared = &value;
    inspect_with(open_nested);
    __razad(value.format, value.variable);
}

char both[40] = "old text";
void change_text() { strcpy(both, "new text"); }
int v = 42;
void change_number() { v = 7; }
void two_windows()
{
    static const shared_value text = {34, "%20st%ff%bt[Close]", both, change_text};
    in_two_windows(text);
}
void two_windows_number()
{
    static const shared_value number = {3, "%rd%ff%bt[Close]", &v, change_number};
    in_two_windows(number);
}

// The screenshot: a menu bar, a list box, %rd and %rf values and a grey control.
const char *fruit[] = {"apple", "banana", "cherry", nullptr};
int fruit_selection = 2, count = 42, grey_count = 0;
double weight = 1234.5;
void take_picture(fancy_window *w)
{
    put_window_text("count:", control_of_type(w, 3)->control_window);
    put_window_text("weight:", control_of_type(w, 4)->control_window);
    window_control *second = control_of_type(w, 3)->next;
    while (second && second->type != 3)
        second = second->next;
    put_yes_no("second box enabled", IsWindowEnabled(second->control_window));
    brox_screenshot(w->window, "menus_and_values");
}
void menus_and_values()
{
    inspect_with(take_picture);
    __razad("%mn[&File[&Open,E&xit]]%mn[&Help[&About]]%lb%ta%rd%nl%ta%10rf%nl%ta%~rd%ff%bt[Close]",
            "CONTINUE", "EXIT", "CONTINUE", fruit, &fruit_selection, &count, &weight, &count, &grey_count);
}

// A Fortran window: the control shows a copy of the CHARACTER variable.
char fortran_text[13] = "first       ";
void update_fortran_string(fancy_window *w)
{
    void *text = control_of_type(w, 34)->control_window;
    put_window_text("shown:", text);
    memcpy(fortran_text, "second text ", 12);
    WINDOW_UPDATE(fortran_text);
    put_window_text("updated:", text);
}
void fortran_string()
{
    static char format[8] = "%20st  ";
    inspect_with(update_fortran_string);
    RAZAD(2, format, fortran_text, 7, 12);
}

// A window with a control variable closes when the program sets it and
// updates it: the update's own message-loop pass handles the close.
int open_cell;
void close_by_variable(fancy_window *w)
{
    void *window = w->window;
    seam<void (*)(fancy_window *, int *)>("set_control_variable")(w, &open_cell);
    __window_update(&open_cell);
    put_yes_no("variable -1, updated: open", IsWindow(window));
    open_cell = 0;
    __window_update(&open_cell);
    put_yes_no("variable 0, updated: open", IsWindow(window));
    if (IsWindow(window))
        PostMessageA(window, kClose, 0, 0);
}
void modeless_close()
{
    leave_open = 1;
    inspect_with(close_by_variable);
    __razad("%bt[Close]");
    put_int_line("variable after", open_cell);
}

const named_case cases[] = {
    {"grey_variable", grey_variable},
    {"grey_from_the_start", grey_from_the_start},
    {"clipboard", clipboard},
    {"selection", selection},
    {"paste_menu", paste_menu},
    {"item_variables", item_variables},
    {"highlighted", highlighted},
    {"control_visibility", control_visibility},
    {"highlight_not_an_edit_box", highlight_not_an_edit_box},
    {"hide_nothing", hide_nothing},
    {"bound_string", bound_string},
    {"fortran_string", fortran_string},
    {"two_windows", two_windows},
    {"two_windows_number", two_windows_number},
    {"menus_and_values", menus_and_values},
    {"careful", careful},
    {"modeless_close", modeless_close},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
