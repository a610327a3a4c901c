/* The window codes in shown razad windows: a thread timer runs each case's
 * steps while razad waits, every step repeated on each tick until the
 * condition it waits for holds. The records are read through the test seam;
 * icons come from a fake in the picture seams (every name but "MISSING" is
 * the system's application icon). Fatal cases run passive: the hook writes
 * the text to hook.txt. */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "gui/dialog/picture_seams.h"
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindowEnabled(void *window);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI GetClientRect(void *window, int *rectangle);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI GetDialogBaseUnits(void);
void *WINAPI FindWindowA(const char *class_name, const char *caption);
void *WINAPI LoadIconA(void *instance, const char *name);
void *WINAPI LoadCursorA(void *instance, const char *name);
void *WINAPI GetCursor(void);
void *WINAPI GetWindow(void *window, unsigned relation);
}

namespace {

constexpr unsigned kClose = 0x10, kClick = 0xF5, kSetCursor = 0x20;
constexpr int kStyle = -16, kExtendedStyle = -20;
constexpr long kCaption = 0x00C00000L, kTopmost = 0x8;
constexpr unsigned kClientHit = 1, kOwner = 4;

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
fancy_window *current() { return *seam<fancy_window **>("current_window"); }

// The steps of the driver (razad_steps.h) look at the current record.
bool open_record(fancy_window *w) { return w && shown(w->window); }

// What a case's first step looks at, once its window shows.
void (*inspection)(fancy_window *w);
const char *screenshot_name;
int inspect(void *)
{
    fancy_window *w = current();
    if (!open_record(w))
        return false;
    if (screenshot_name)
        brox_screenshot(w->window, screenshot_name);
    inspection(w);
    PostMessageA(w->window, kClose, 0, 0);
    return true;
}
void inspect_with(void (*what)(fancy_window *), const char *screenshot = nullptr)
{
    static const step script[] = {inspect, nullptr};
    inspection = what;
    screenshot_name = screenshot;
    drive(script);
}

struct rect {
    int left, top, right, bottom;
};
rect window_rect(void *window)
{
    rect r{};
    GetWindowRect(window, &r.left);
    return r;
}
int units_x(int pixels) { return pixels * 4 / static_cast<int>(GetDialogBaseUnits() & 0xFFFF); }

window_control *control_with_text(fancy_window *w, const char *text)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        char shown_text[64] = "";
        if (c->control_window)
            GetWindowTextA(c->control_window, shown_text, sizeof shown_text);
        if (strcmp(shown_text, text) == 0)
            return c;
    }
    return nullptr;
}

// The icons by name: the application icon, none for "MISSING".
void *fake_load(const char *name, int32_t type, int32_t)
{
    if (strcmp(name, "MISSING") == 0)
        return nullptr;
    if (type == kResourceIcon)
        return LoadIconA(nullptr, reinterpret_cast<const char *>(32512));
    return LoadCursorA(nullptr, reinterpret_cast<const char *>(32514));
}
void install_fake_pictures() { seam<picture_seams *>("picture_hooks")->load_resource = fake_load; }

// ---- %ww and %sy: the frame ---------------------------------------------------------
void note_frame(fancy_window *w)
{
    const long style = GetWindowLongA(w->window, kStyle), extended = GetWindowLongA(w->window, kExtendedStyle);
    put_text((style & kCaption) == kCaption ? "caption" : "no caption");
    put_text(extended & kTopmost ? ", topmost\n" : ", not topmost\n");
}
void frames()
{
    inspect_with(note_frame, "window_no_caption_topmost");
    __razad("%ww[no_caption,topmost]%bt[OK]");
    inspect_with(note_frame);
    __razad("%bt[OK]");
}

// ---- %ca: the caption and the width it asks for ----------------------------------------
void note_caption(fancy_window *w)
{
    char text[64] = "";
    GetWindowTextA(w->window, text, sizeof text);
    rect r{};
    GetClientRect(w->window, &r.left);
    put_text("["), put_text(text), put_text("] ");
    put_text(units_x(r.right - r.left) >= (20 + 8) * 4 ? "at least 112 units wide\n" : "narrower than 112 units\n");
}
void captions()
{
    inspect_with(note_caption);
    __razad("%ca[A caption of twenty]x");
    inspect_with(note_caption);
    __razad("%`ca[A caption of twenty]x");
    inspect_with(note_caption);
    __razad("%ca[]%ca[Second after empty]x");
}

// ---- %lw and %cv: the control variable ---------------------------------------------------
int32_t state = -2;
int press_third(void *)
{
    fancy_window *w = current();
    window_control *c = open_record(w) ? control_with_text(w, "C") : nullptr;
    if (!c)
        return false;
    PostMessageA(c->control_window, kClick, 0, 0);
    return true;
}
void leave_window()
{
    static const step script[] = {press_third, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%lw%bt[A]%bt[B]%bt[C]", &state));
    put_int_line("variable at once", state);
    while (state == -1)
        __yield_program_control(3);
    put_int_line("variable after the click", state);
}
int32_t modal_state = -2, state_while_open;
int note_open_state(void *window)
{
    if (!open_record(current()))
        return false;
    state_while_open = modal_state;
    return press_third(window);
}
void control_variable()
{
    static const step script[] = {note_open_state, nullptr};
    drive(script);
    const int returned = __razad("%cv%bt[A]%bt[B]%bt[C]", &modal_state);
    put_int_line("variable while open", state_while_open);
    put_int_line("razad returned", returned);
    put_int_line("variable after", modal_state);
}

// ---- %hw, %lc, %sp ------------------------------------------------------------------------
int32_t window_handle, control_handle;
void note_handles(fancy_window *w)
{
    window_control *ok = control_with_text(w, "OK");
    put_yes_no("%hw has the window", window_handle == static_cast<int32_t>(reinterpret_cast<intptr_t>(w->window)));
    put_yes_no("%lc has the button", ok && control_handle == static_cast<int32_t>(
                                                                     reinterpret_cast<intptr_t>(ok->control_window)));
    const rect r = window_rect(w->window);
    put_text("placed at "), put_int(r.left), put_text(","), put_int(r.top), put_text("\n");
}
void handles()
{
    inspect_with(note_handles);
    __razad("%hw%sp%bt[OK]%lc text", &window_handle, 40, 30, &control_handle);
}

// ---- %nc and %mi: window classes ----------------------------------------------------------
char first_class[300], second_class[300];
void note_receiver(fancy_window *w)
{
    put_yes_no("FindWindowA finds MyRecv", FindWindowA("MyRecv", nullptr) == w->window);
}
char *class_into;
void note_class(fancy_window *w) { GetClassNameA(w->window, class_into, 300); }
void classes()
{
    install_fake_pictures();
    inspect_with(note_receiver);
    __razad("%nc[MyRecv]receiver");
    class_into = first_class;
    inspect_with(note_class);
    __razad("%mi[ICON]first");
    class_into = second_class;
    inspect_with(note_class);
    __razad("%mi[ICON]%nc[AfterIcon]second");
    char third_class[300];
    class_into = third_class;
    inspect_with(note_class);
    __razad("%mi[ICON]third");
    put_yes_no("first begins BrennoxDialog_ICON", strncmp(first_class, "BrennoxDialog_ICON", 18) == 0);
    put_text("%nc after %mi: "), put_text(second_class), put_text("\n");
    put_yes_no("two %mi windows differ", strcmp(first_class, third_class) != 0);
    put_yes_no("third begins BrennoxDialog_ICON", strncmp(third_class, "BrennoxDialog_ICON", 18) == 0);
}
void long_icon_name()
{
    char name[301];
    memset(name, 'N', 300);
    name[300] = '\0';
    install_fake_pictures();
    class_into = first_class;
    inspect_with(note_class, "window_long_icon_name");
    __razad("%mi@long icon name", name);
    put_int_line("class name length", static_cast<int>(strlen(first_class)));
    put_yes_no("begins BrennoxDialog_NNN", strncmp(first_class, "BrennoxDialog_NNN", 17) == 0);
}
void icon_handle()
{
    class_into = first_class;
    inspect_with(note_class);
    __razad("%`mi by handle", LoadIconA(nullptr, reinterpret_cast<const char *>(32512)));
    first_class[23] = '\0';  // the prefix and "-" with eight hex digits
    put_text(strlen(first_class) == 23 && first_class[14] == '-' ? "BrennoxDialog_-xxxxxxxx then the counter\n"
                                                                  : first_class);
}

// ---- %bd: the margins -------------------------------------------------------------------
void note_margins(fancy_window *w)
{
    put_text("margins");
    for (int32_t m : w->margins)
        put_text(" "), put_int(m);
    put_text("\n");
}
void margins()
{
    inspect_with(note_margins);
    __razad("%bd%bt[OK]", 2.0, -1.0, 3.0, 0.0);
    inspect_with(note_margins);
    __razad("%`bd%bt[OK]", 1, 2, -1, 5);
}

// ---- %de: the window disabled while this one is open -------------------------------------
int32_t first_state = -2;
void *first_window;
int note_disabled(void *)
{
    fancy_window *w = current();
    if (!open_record(w) || w->window == first_window)
        return false;
    put_yes_no("the other window is disabled", !IsWindowEnabled(first_window));
    put_yes_no("%pa: owned by the other window", GetWindow(w->window, kOwner) == first_window);
    return close_it(w->window);
}
void disables()
{
    static const step script[] = {note_disabled, nullptr};
    int32_t handle = 0;
    __razad("%lw%hw first", &first_state, &handle);
    first_window = reinterpret_cast<void *>(static_cast<intptr_t>(handle));
    drive(script);
    __razad("%pa%de second", first_window, first_window);
    put_yes_no("enabled again after", IsWindowEnabled(first_window));
    PostMessageA(first_window, kClose, 0, 0);
    while (first_state == -1)
        __yield_program_control(3);
}

// ---- %cu and %dc: cursor associations -----------------------------------------------------
int32_t cursor_index = 1;
void note_cursors(fancy_window *w)
{
    void *wait = LoadCursorA(nullptr, reinterpret_cast<const char *>(32514));
    SendMessageA(w->window, kSetCursor, reinterpret_cast<intptr_t>(w->window), kClientHit);
    put_yes_no("index 1: the wait cursor", GetCursor() == wait);
    cursor_index = 2;
    SendMessageA(w->window, kSetCursor, reinterpret_cast<intptr_t>(w->window), kClientHit);
    put_yes_no("index 2: another cursor", GetCursor() && GetCursor() != wait);
    cursor_index = 7;
    SendMessageA(w->window, kSetCursor, reinterpret_cast<intptr_t>(w->window), kClientHit);
    put_yes_no("index 7: the last", GetCursor() && GetCursor() != wait);
    window_control *button = control_with_text(w, "X");
    int bound = 0;
    for (auto *a = *seam<cursor_association **>("cursor_associations"); a; a = a->next)
        if (a->control && a->control == button && a->count == 1 && *a->index == 1)
            bound = 1;
    put_yes_no("%cu bound to the next control", bound);
}
void cursors()
{
    install_fake_pictures();
    inspect_with(note_cursors);
    __razad("%`2dc%cu[ARROWS]%bt[X]", 32514, 32515, &cursor_index);
}

// ---- %ti: a notify icon, the window starts hidden ----------------------------------------
int on_tray() { return put_text(""), 2; }
int note_tray_window(void *)
{
    fancy_window *w = current();
    if (!w || !w->window || !IsWindow(w->window) || !(w->state_flags & window_flag::kControlsCreated))
        return false;
    put_yes_no("hidden", !IsWindowVisible(w->window));
    put_yes_no("the icon kept", w->notify_icon == LoadIconA(nullptr, reinterpret_cast<const char *>(32512)));
    put_text("tip ["), put_text(w->notify_icon_tip), put_text("]\n");
    put_yes_no("its call-back", w->notify_icon_callback == reinterpret_cast<void *>(on_tray));
    PostMessageA(w->window, kClose, 0, 0);
    return true;
}
void notify_icon()
{
    static const step script[] = {note_tray_window, nullptr};
    install_fake_pictures();
    drive(script);
    put_int_line("razad returned", __razad("%ti[ICON][Tray tip]%bt[OK]", on_tray));
}

// ---- The standard actions' message windows ------------------------------------------------
fancy_window *outer;
int press_action(void *)
{
    fancy_window *w = current();
    window_control *c = open_record(w) ? w->first_control : nullptr;
    if (!c || !c->control_window)
        return false;
    outer = w;
    PostMessageA(c->control_window, kClick, 0, 0);
    return true;
}
const char *answer;  // the nested window's button to press, or null to close it
int note_nested(void *)
{
    fancy_window *w = current();
    if (!open_record(w) || w == outer)
        return false;
    char caption[64] = "";
    GetWindowTextA(w->window, caption, sizeof caption);
    put_text("nested ["), put_text(caption), put_text("]");
    if ((GetWindowLongA(w->window, kStyle) & kCaption) != kCaption)
        put_text(" without a caption");
    for (window_control *c = w->first_control; c; c = c->next) {
        char text[64] = "", kind[32] = "";
        if (!c->control_window)
            continue;
        GetWindowTextA(c->control_window, text, sizeof text);
        GetClassNameA(c->control_window, kind, sizeof kind);
        if (text[0])
            put_text(", "), put_text(kind), put_text(" ["), put_text(text), put_text("]");
    }
    put_text("\n");
    brox_screenshot(w->window, caption[0] ? caption : "text_window");
    window_control *button = answer ? control_with_text(w, answer) : nullptr;
    if (button)
        PostMessageA(button->control_window, kClick, 0, 0);
    else
        PostMessageA(w->window, kClose, 0, 0);
    return true;
}
int outer_again(void *)
{
    fancy_window *w = current();
    if (w != outer || !open_record(w))
        return false;
    put_text("the outer window is open again\n");
    return close_it(w->window);
}
void run_action(const char *action, const char *text, const char *press)
{
    static const step script[] = {press_action, note_nested, outer_again, nullptr};
    answer = press;
    drive(script);
    put_int_line("razad returned", __razad("%^bt[Act]", action, text));
}
void about() { run_action("ABOUT", "v1", "&OK"); }
// CONFIRM_EXIT: Yes answers 0, which closes the outer window; No answers 1,
// which keeps it.
void confirm_exit_yes()
{
    static const step script[] = {press_action, note_nested, nullptr};
    answer = "&Yes";
    drive(script);
    put_int_line("razad returned", __razad("%^bt[Act]", "CONFIRM_EXIT", "Leave?"));
}
void confirm_exit_no() { run_action("CONFIRM_EXIT", "Leave?", "&No"); }
void text_action() { run_action("TEXT", "a text", nullptr); }

// ---- Stops ------------------------------------------------------------------------------
void to_the_file(const char *text)
{
    FILE *f = fopen("hook.txt", "wb");
    fputs(text, f);
    fclose(f);
}
void passive() { __set_passive_razad(to_the_file); }
void two_captions() { passive(), __razad("%ca[A]%ca[B]"); }
void class_before_icon() { install_fake_pictures(), passive(), __razad("%nc[R]%mi[ICO]"); }
void missing_icon() { install_fake_pictures(), passive(), __razad("%mi[MISSING]"); }
void style_after_control() { passive(), __razad("%bt[OK]%sy[3d_look]"); }
void two_handle_variables() { int32_t a, b; passive(), __razad("%hw%hw", &a, &b); }
void no_last_control() { int32_t a; passive(), __razad("text%lc", &a); }
void two_control_variables() { int32_t a, b; passive(), __razad("%lw%cv", &a, &b); }
void two_leave_windows() { int32_t a, b; passive(), __razad("%cv%lw", &a, &b); }
void two_initial_focus() { passive(), __razad("%if%if"); }
void missing_cursor() { install_fake_pictures(), passive(), __razad("%cu[MISSING]"); }
void dialog_twice() { passive(), __razad("%di%di", 100, 100); }
void dialog_after_refused() { passive(), __razad("%ww%di", 100); }
void refused_after_dialog() { passive(), __razad("%di%ww", 100); }
void bad_margin() { passive(), __razad("%bd", 1.0, __builtin_inf(), 1.0, 1.0); }

const named_case cases[] = {
    {"frames", frames},
    {"captions", captions},
    {"leave_window", leave_window},
    {"control_variable", control_variable},
    {"handles", handles},
    {"classes", classes},
    {"long_icon_name", long_icon_name},
    {"icon_handle", icon_handle},
    {"margins", margins},
    {"disables", disables},
    {"cursors", cursors},
    {"notify_icon", notify_icon},
    {"about", about},
    {"text_action", text_action},
    {"confirm_exit_yes", confirm_exit_yes},
    {"confirm_exit_no", confirm_exit_no},
    {"two_captions", two_captions},
    {"class_before_icon", class_before_icon},
    {"missing_icon", missing_icon},
    {"style_after_control", style_after_control},
    {"two_handle_variables", two_handle_variables},
    {"no_last_control", no_last_control},
    {"two_control_variables", two_control_variables},
    {"two_leave_windows", two_leave_windows},
    {"two_initial_focus", two_initial_focus},
    {"missing_cursor", missing_cursor},
    {"dialog_twice", dialog_twice},
    {"dialog_after_refused", dialog_after_refused},
    {"refused_after_dialog", refused_after_dialog},
    {"bad_margin", bad_margin},
};

}  // namespace

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
