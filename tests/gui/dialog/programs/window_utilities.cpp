/* The window utilities in razad windows that are shown: a thread timer runs
 * each case's steps while razad waits (razad_steps.h), and a second timer
 * answers the modal loops (the colour dialog, the pop-up menu) that a step
 * opens. What the utilities store is read from the records; what they do,
 * from the windows. */
#include <brox/gui.h>
#include <string.h>
#include "gui/dialog/window_records.h"
#include "screenshot.h"
#include "test_output.h"

extern "C" {
#include "win32_min.h"
#include "razad_steps.h"
// Handles are plain void pointers here, and message parameters are unsigned and long, so the
// pointers cast to them further down fit only in a 32-bit build.
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI GetWindowLongA(void *window, int index);
// The rectangle is four ints: left, top, right, bottom. Width is therefore r[2] - r[0] and height
// r[3] - r[1] throughout.
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI ClientToScreen(void *window, int *point);
int WINAPI GetCursorPos(int *point);
int WINAPI SetCursorPos(int x, int y);
void *WINAPI GetParent(void *window);
void *WINAPI GetWindow(void *window, unsigned command);
void *WINAPI GetDesktopWindow(void);
void *WINAPI FindWindowExA(void *parent, void *after, const char *class_name, const char *text);
int WINAPI GetClassNameA(void *window, char *name, int size);
int WINAPI GetWindowTextA(void *window, char *text, int size);
unsigned WINAPI GetWindowThreadProcessId(void *window, unsigned *process);
unsigned WINAPI GetCurrentProcessId(void);
typedef int(WINAPI *enum_procedure)(void *window, long parameter);
int WINAPI EnumWindows(enum_procedure procedure, long parameter);
int WINAPI EndMenu(void);
void *WINAPI SetFocus(void *window);
int WINAPI GetKeyboardState(unsigned char *state);
int WINAPI SetKeyboardState(unsigned char *state);
unsigned long WINAPI GetTickCount(void);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
int WINAPI GetDeviceCaps(void *dc, int index);
void *WINAPI CreateCompatibleDC(void *dc);
int WINAPI DeleteDC(void *dc);
unsigned WINAPI GetTextColor(void *dc);
// The records of a razad window by a handle and by a control variable.
fancy_window *our_window(void *window);
fancy_window *window_from_control_variable(const int *variable);
}

namespace {

constexpr unsigned kCommand = 0x111, kChar = 0x102, kCtlColorEdit = 0x133, kGetText = 0x0D;
constexpr unsigned kOk = 1, kCancel = 2, kOwner = 4;
constexpr int kStyle = -16, kExtendedStyle = -20;
constexpr long kWsChild = 0x40000000, kWsExTopmost = 0x8;
constexpr unsigned char kControlKey = 0x11;

// The cast is unchecked: T must be the type that the named seam really has, and the callers
// dereference the result at once.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(__brox_test_seam(name));
}
// The seam is read again at each call, so the answer follows the current window. A step that needs
// the same record later has to keep the pointer, as freeze_twice does in frozen.
fancy_window *record() { return *seam<fancy_window **>("current_window"); }
const char *reason() { return __lumipane_string("CALL_BACK_REASON"); }

// The id starts at 0, so a handle that is no window, for which nothing is stored, does not compare
// equal to this process.
int ours(void *w)
{
    unsigned process = 0;
    GetWindowThreadProcessId(w, &process);
    return process == GetCurrentProcessId();
}
// The comparison is exact, case included. If the class cannot be read, the text stays empty and
// matches no real class name.
int class_is(void *w, const char *name)
{
    char text[64] = "";
    GetClassNameA(w, text, sizeof text);
    return strcmp(text, name) == 0;
}
// This process's visible top-level window of the class, or null.
void *our_top_level(const char *class_name)
{
    // A null parent searches the top-level windows, and passing w back in continues after it.
    // Should w be destroyed in between, the search ends with null; the timer procedures treat that
    // as not shown yet and ask again at their next tick.
    for (void *w = FindWindowExA(nullptr, nullptr, class_name, nullptr); w;
         w = FindWindowExA(nullptr, w, class_name, nullptr))
        if (ours(w) && IsWindowVisible(w))
            return w;
    return nullptr;
}
// A posted character message says nothing about Ctrl, so the thread's key table has to show it
// held. The whole table is read first so that the other 255 keys keep their state; the high bit,
// 0x80, means down.
void set_ctrl(int down)
{
    unsigned char state[256];
    GetKeyboardState(state);
    state[kControlKey] = down ? 0x80 : 0;
    SetKeyboardState(state);
}
// Prints the corner and then the size: {50, 60, 350, 260} comes out as "50,60 300x200".
void put_rect(const char *label, const int *r)
{
    put_text(label), put_text(" "), put_int(r[0]), put_text(","), put_int(r[1]), put_text(" ");
    put_int(r[2] - r[0]), put_text("x"), put_int(r[3] - r[1]), put_text("\n");
}
// Walks the linked list to its null end. Callers subtract base_accelerators, so that entries
// present before the case's own bindings do not count.
int accelerators_of(const fancy_window *w)
{
    int n = 0;
    for (const accelerator_entry *a = w->accelerators; a; a = a->next)
        ++n;
    return n;
}

// ---- Accelerators ------------------------------------------------------------------------
// Ctrl+K bound twice (the second replaces the first, through a child
// control's handle the first time), posted, removed and posted again; Ctrl+L
// bound through the other message marks that the second Ctrl+K has been
// handled, since it is posted after it.
int first_calls, second_calls, marker_calls;
// Static storage starts as zeros and second copies at most 31 characters, so the text is
// terminated even when the reason is longer.
char key_reason[32];
// A call is counted when a reason is set; the result is 2 either way.
int first() { return reason() ? ++first_calls, 2 : 2; }
int second()
{
    ++second_calls;
    strncpy(key_reason, reason(), sizeof key_reason - 1);
    return 2;
}
int marker() { return reason() ? ++marker_calls, 2 : 2; }
int base_accelerators;
// A step returns 0 to be called again, here until the window shows, and 1 to hand over to the next
// one. Everything after the first test therefore runs once.
int bind_keys(void *w)
{
    if (!shown(w))
        return 0;
    void *button = FindWindowExA(w, nullptr, "Button", nullptr);
    base_accelerators = accelerators_of(record());
    // The two bindings differ in letter case and in handle but name one key in one window. The
    // difference printed is 1 if the second replaced the first and 2 if both were kept.
    __add_accelerator(button, "Ctrl+K", first);
    __add_accelerator(w, "ctrl+k", second);
    put_int_line("entries added by two bindings of Ctrl+K", accelerators_of(record()) - base_accelerators);
    // The head of the list is taken to be the Ctrl+K entry, so this relies on a new binding going
    // to the front, as key_ran does again for Ctrl+L.
    const accelerator_entry *a = record()->accelerators;
    put_text("the entry: message "), put_hex(a->message), put_text(", the second call-back ");
    put_text(a->callback == reinterpret_cast<void *>(second) ? "yes\n" : "no\n");
    // Focus and Ctrl are set before the message is posted, since they must hold when it is
    // handled, after this step has returned. Ctrl stays down until marker_ran lifts it. 0x0B is
    // the character of Ctrl+K, K being the 11th letter.
    SetFocus(w);
    set_ctrl(1);
    PostMessageA(w, kChar, 0x0B, 1);
    return 1;
}
// The posted key is handled between two timer ticks, so the step polls the counter. It is the
// call-back itself that lets the script go on.
int key_ran(void *w)
{
    if (!second_calls)
        return 0;
    put_text("Ctrl+K ran the second call-back with "), put_text(key_reason), put_text("\n");
    put_int_line("calls of the replaced call-back", first_calls);
    __remove_accelerator(w, "Ctrl+K");
    __add_accelerator1(w, "Ctrl+L", marker);
    put_text("the marker's message "), put_hex(record()->accelerators->message), put_text("\n");
    SetFocus(w);
    // Posted messages are taken in order: 0x0B (Ctrl+K) first, then 0x0C (Ctrl+L). If the removal
    // worked, second_calls is still 1 when the marker runs; if not, it has become 2.
    PostMessageA(w, kChar, 0x0B, 1);
    PostMessageA(w, kChar, 0x0C, 1);
    return 1;
}
int marker_ran(void *w)
{
    if (!marker_calls)
        return 0;
    // Ctrl is lifted as soon as both keys have been handled, so that nothing later in the window
    // meets it held down.
    set_ctrl(0);
    put_int_line("calls after the removal", second_calls);
    __remove_accelerator(w, "Ctrl+K");
    __remove_accelerator(w, "Ctrl+K");
    put_text("two more removals are silent\n");
    // Ctrl+L has not been removed by name, so the count below is 0 only if binding it to a null
    // call-back takes the entry away.
    __add_accelerator(w, "Ctrl+L", nullptr);
    put_int_line("entries left of the bindings", accelerators_of(record()) - base_accelerators);
    return close_it(w);
}
void accelerators()
{
    // The script ends with a null step. It has to be started before __razad, which does not return
    // until a step closes the window.
    static const step script[] = {bind_keys, key_ran, marker_ran, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Keys%nl%bt[OK]"));
}
// With %lw razad returns while the window is open, so the case can go on to use the record. The
// variable holds -1 until the window closes.
int open_keys = 0;
// This case and the three after it print nothing themselves; what shows is how the library answers
// a key or handle of this kind.
void accelerator_f13()
{
    __razad("Keys%lw", &open_keys);
    __add_accelerator(record()->window, "F13", first);
}
// In a call-back of the window.
int bind_f13_in_callback()
{
    __add_accelerator(__related_window(), "F13", first);
    return reason() ? 2 : 2;
}
void accelerator_f13_in_callback() { __razad("Keys%sc", bind_f13_in_callback); }
void accelerator_invalid_window() { __add_accelerator(GetDesktopWindow(), "Ctrl+K", first); }
void removal_invalid_window() { __remove_accelerator(nullptr, "Ctrl+K"); }

// ---- The colour dialog ---------------------------------------------------------------------
// The answer timer presses a button of this process's "#32770" dialog once
// it shows, noting its owner.
unsigned answer_button, answer_timer;
// Starts at -1, a value no window handle has, so a null owner noted by the timer can be told from
// a timer that never found the dialog.
void *dialog_owner = reinterpret_cast<void *>(-1);
// The dialog's own modal loop dispatches this timer. Until the dialog is visible the procedure
// just returns and is called again 20 ms later. The timer is killed before the answer goes out, so
// one dialog gets one answer, and the command is posted so that this procedure has returned before
// the dialog acts on it.
void WINAPI answer(void *, unsigned, unsigned id, unsigned long)
{
    void *dialog = our_top_level("#32770");
    if (!dialog)
        return;
    KillTimer(nullptr, id);
    dialog_owner = GetWindow(dialog, kOwner);
    PostMessageA(dialog, kCommand, answer_button, 0);
}
// Must come before the call that opens the dialog, because that call does not return until the
// dialog is answered. The timer serves one dialog, so a second dialog needs a second call.
void answer_with(unsigned button)
{
    answer_button = button;
    answer_timer = SetTimer(nullptr, 0, 20, answer);
}
void colour_cancelled()
{
    answer_with(kCancel);
    put_int_line("cancelled", __choose_colour());
    put_yes_no("no owner without a razad window", dialog_owner == nullptr);
    // This is the library's own array, not a copy: writing entry 3 below changes what the next
    // dialog starts from.
    auto *custom = seam<unsigned *>("custom_colours");
    put_text("custom colours");
    for (int i = 0; i < 16; ++i)
        put_text(" "), put_unsigned(custom[i], 16, 6);
    put_text("\n");
    // What the dialog leaves there stays for the next call.
    custom[3] = 0x123456;
    answer_with(kCancel);
    __choose_colour();
    put_text("kept "), put_unsigned(custom[3], 16, 6), put_text("\n");
}
int choose_in_window(void *w)
{
    if (!shown(w))
        return 0;
    // The dialog runs inside this step. OK is pressed with nothing picked, so the colour that
    // comes back is expected to be the default passed in.
    answer_with(kOk);
    put_text("chosen "), put_hex(static_cast<unsigned>(__choose_colour_with_default(0x00FF8000))), put_text("\n");
    put_yes_no("owned by the razad window", dialog_owner == w);
    return close_it(w);
}
void colour_chosen()
{
    static const step script[] = {choose_in_window, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Colours"));
}

// ---- The pop-up menu -----------------------------------------------------------------------
// The menu timer ends the menu once it shows, noting the mark and POPUP_X/Y.
int menu_mark = -1, popup_at_cursor;
// Runs from the menu's modal loop, on the thread that owns the menu, which is what EndMenu needs.
// The mark and the position are read first, while the menu is still up; show_popup prints them
// once the menu has gone.
void WINAPI end_menu(void *, unsigned, unsigned id, unsigned long)
{
    void *menu = our_top_level("#32768");
    if (!menu)
        return;
    KillTimer(nullptr, id);
    menu_mark = *seam<int *>("popup_menu_showing");
    int at[2];
    GetCursorPos(at);
    popup_at_cursor = __lumipane_info("POPUP_X") == at[0] && __lumipane_info("POPUP_Y") == at[1];
    EndMenu();
}
int show_popup(void *w)
{
    if (!shown(w))
        return 0;
    // The cursor is put at a known point, 20 right of and 40 below the window's corner, because
    // the menu position is compared with the cursor.
    int r[4];
    GetWindowRect(w, r);
    SetCursorPos(r[0] + 20, r[1] + 40);
    SetTimer(nullptr, 0, 20, end_menu);
    // Blocks until end_menu has ended the menu, so the timer's notes are ready for the lines
    // below. The mark is then read afresh to show its value once the menu is gone.
    const int result = __display_popup_menu();
    put_int_line("the mark while it showed", menu_mark);
    put_yes_no("POPUP_X and POPUP_Y at the cursor", popup_at_cursor);
    put_yes_no("TrackPopupMenu succeeded", result != 0);
    put_int_line("the mark after", *seam<int *>("popup_menu_showing"));
    return close_it(w);
}
void popup_menu()
{
    static const step script[] = {show_popup, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Menu%pm[Copy,Paste]", first, first));
}
// The enhanced pop-up menu when there is no plain one.
void enhanced_popup_menu()
{
    // The same step serves both kinds of menu, since it asks for the window's pop-up menu without
    // saying which.
    static const step script[] = {show_popup, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Menu%`pm", "[Copy,Paste]", first));
}
int no_popup(void *w)
{
    if (!shown(w))
        return 0;
    put_int_line("without a pop-up menu", __display_popup_menu());
    return close_it(w);
}
void without_popup_menu()
{
    static const step script[] = {no_popup, nullptr};
    // Called before any window exists, then again by the step in a window that has no menu, so
    // both ways of having nothing to show are covered.
    put_int_line("without a window", __display_popup_menu());
    drive(script);
    put_int_line("razad returned", __razad("No menu"));
}

// ---- The timer interval --------------------------------------------------------------------
unsigned long timer_start, timer_times[200];
int timer_calls;
int on_timer()
{
    if (timer_calls < 200)
        timer_times[timer_calls++] = GetTickCount();
    return reason() ? 2 : 2;
}
// The window opens with a timer of 0.05 seconds. Start time and counter are reset after the
// change, so the quick calls made before it do not count.
int slow_down(void *w)
{
    if (!shown(w))
        return 0;
    __change_timer_interval(w, 0.5);
    put_int_line("interval", record()->timer_interval);
    timer_start = GetTickCount();
    timer_calls = 0;
    return 1;
}
int two_seconds_passed(void *w)
{
    // The unsigned difference stays right when the tick count wraps round. Waiting 2100 ms rather
    // than 2000 leaves a margin for calls near the end of the two seconds.
    if (GetTickCount() - timer_start < 2100)
        return 0;
    // The timer is still running past the two seconds, so later calls are left out. At 0.5 seconds
    // about 4 calls fall within 2000 ms, where the old 0.05 would give about 40; 3 to 5 allows for
    // timer jitter.
    int within = 0;
    for (int i = 0; i < timer_calls; ++i)
        within += timer_times[i] - timer_start <= 2000;
    put_yes_no("3 to 5 calls in two seconds", within >= 3 && within <= 5);
    // The exact number varies from run to run, so it is printed only when it is out of range.
    if (within < 3 || within > 5)
        put_int_line("calls", within);
    // This is 1.5 milliseconds, so the interval printed shows what becomes of a fraction.
    __change_timer_interval(w, 0.0015);
    put_int_line("0.0015 seconds", record()->timer_interval);
    // A handle of no razad window: the current window's timer.
    __change_timer_interval(nullptr, 0.25);
    put_int_line("the current window's by a null handle", record()->timer_interval);
    return close_it(w);
}
void timer_interval()
{
    static const step script[] = {slow_down, two_seconds_passed, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Timer%dl", 0.05, on_timer));
}
// A window without a timer call-back keeps its interval.
int no_timer(void *w)
{
    if (!shown(w))
        return 0;
    __change_timer_interval(w, 2.0);
    put_int_line("interval without a timer", record()->timer_interval);
    return close_it(w);
}
void without_timer()
{
    static const step script[] = {no_timer, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("No timer"));
}

// ---- Windows: location, moving, sizing, the razad window of a handle ------------------------
int locate(void *w)
{
    if (!shown(w))
        return 0;
    // The button gives a child window to measure against its parent. With the window at 100,100
    // and the button at 120,150, the expected location is 20,50: caption and border count, as the
    // origin is the window's corner and not its client area.
    void *button = FindWindowExA(w, nullptr, "Button", nullptr);
    int x, y, width, height, outer[4], inner[4];
    GetWindowRect(w, outer);
    GetWindowRect(button, inner);
    __get_window_location(button, &x, &y, &width, &height);
    put_yes_no("a child relative to its parent's window rectangle",
               x == inner[0] - outer[0] && y == inner[1] - outer[1] && width == inner[2] - inner[0] &&
                   height == inner[3] - inner[1]);
    __get_window_location(w, &x, &y, &width, &height);
    put_yes_no("a top-level window on the screen",
               x == outer[0] && y == outer[1] && width == outer[2] - outer[0] && height == outer[3] - outer[1]);
    __move_window(w, 50, 60);
    int r[4];
    GetWindowRect(w, r);
    put_yes_no("moved to 50,60 with its size", r[0] == 50 && r[1] == 60 && r[2] - r[0] == outer[2] - outer[0]);
    // The corner should still be 50,60 from the move, so sizes meant for the whole window give
    // "50,60 300x200".
    __resize_window(w, 300, 200);
    GetWindowRect(w, r);
    put_rect("re-sized in place", r);
    put_yes_no("the related window", __related_window() == w);
    put_yes_no("our window of the window", our_window(w) == record());
    put_yes_no("our window of its button", our_window(button) == record());
    put_yes_no("none of the desktop", our_window(GetDesktopWindow()) == nullptr);
    return close_it(w);
}
void location()
{
    static const step script[] = {locate, nullptr};
    put_yes_no("no related window before", __related_window() == nullptr);
    drive(script);
    put_int_line("razad returned", __razad("Where%nl%bt[OK]"));
    put_yes_no("no related window after", __related_window() == nullptr);
}
// other_variable is never given to razad, so a lookup by its address has nothing to find.
int open_state = 0, other_variable = 0;
void modeless_lookup()
{
    static const step script[] = {close_it, nullptr};
    __razad("Modeless%lw", &open_state);
    put_yes_no("the window of its control variable", window_from_control_variable(&open_state) == record());
    put_yes_no("none of another variable", window_from_control_variable(&other_variable) == nullptr);
    put_yes_no("none of null", window_from_control_variable(nullptr) == nullptr);
    // No razad call is waiting in this case, so the close step runs only while the loop below
    // yields. The loop ends when closing the window changes open_state from -1, and the last
    // lookup must come after that.
    drive(script);
    while (open_state == -1)
        __yield_program_control(3);
    put_yes_no("none once it closed", window_from_control_variable(&open_state) == nullptr);
}

// ---- Freezing -------------------------------------------------------------------------------
struct cover_count {
    int count;
    void *last;
};
// The filters leave visible topmost dialogs of this process; the topmost style tells a cover from
// an ordinary window of the same class. Returning 1 keeps the enumeration going, so last ends up
// as the final match.
int WINAPI count_covers(void *w, long parameter)
{
    auto *c = reinterpret_cast<cover_count *>(parameter);
    if (ours(w) && IsWindowVisible(w) && class_is(w, "BrennoxDialog") &&
        (GetWindowLongA(w, kExtendedStyle) & kWsExTopmost))
        ++c->count, c->last = w;
    return 1;
}
cover_count covers()
{
    // The address of a local can be passed because EnumWindows calls back before it returns.
    cover_count c{0, nullptr};
    EnumWindows(count_covers, reinterpret_cast<long>(&c));
    return c;
}
// Kept across steps, so that unfreeze looks at the same record whichever window is current by
// then.
fancy_window *frozen;
void *cover;
int freeze_twice(void *w)
{
    if (!shown(w))
        return 0;
    frozen = record();
    // The second call meets a window that is already covered. One cover must be counted; 2 would
    // mean that another had been laid over the first.
    __freeze_window_contents(w);
    __freeze_window_contents(w);
    const cover_count c = covers();
    put_int_line("topmost covers", c.count);
    cover = c.last;
    put_yes_no("kept as the cover", frozen->companion_window == cover);
    // Printed while the cover is up and again in unfreeze after it is destroyed, so the two values
    // can be compared.
    put_int_line("the cover's variable in the record", frozen->cover_control_cell);
    void *region = FindWindowExA(cover, nullptr, "BrennoxGraphics", nullptr);
    // A client rectangle starts at 0,0, so client[2] and client[3] are the width and height. The
    // origin is the client point 0,0, which ClientToScreen turns into screen coordinates to match
    // the cover's rectangle.
    int client[4], origin[2] = {0, 0}, over[4], held[4];
    GetClientRect(w, client);
    ClientToScreen(w, origin);
    GetWindowRect(cover, over);
    // The window's margins surround the region: the cover starts at the client origin.
    put_yes_no("the cover at the client origin", over[0] == origin[0] && over[1] == origin[1]);
    // The mask holds the border and dialog frame bits, which together make a caption; both must be
    // clear.
    put_yes_no("no caption or border", !(GetWindowLongA(cover, kStyle) & 0x00C00000));
    put_yes_no("a graphics region child", region && (GetWindowLongA(region, kStyle) & kWsChild));
    GetWindowRect(region, held);
    put_yes_no("the region as large as the client area",
               held[2] - held[0] == client[2] && held[3] - held[1] == client[3]);
    // Taken here because the next step takes the cover away.
    brox_screenshot(w, "frozen_window");
    return 1;
}
int unfreeze(void *w)
{
    // The handle is tested straight after the call, so the cover has to be gone when the call
    // returns, not at some later message.
    __unfreeze_window_contents(w);
    put_yes_no("the cover destroyed", !IsWindow(cover));
    put_yes_no("no cover in the record", frozen->companion_window == nullptr);
    put_int_line("the cover's result in the record", frozen->cover_control_cell);
    __unfreeze_window_contents(w);
    put_text("a second unfreeze does nothing\n");
    // Frozen once more so that the window closes with a cover in place. The new handle must go
    // into cover: with the old, dead one the wait in freezing would end at once.
    __freeze_window_contents(w);
    cover = frozen->companion_window;
    put_yes_no("frozen again", cover && IsWindow(cover));
    return close_it(w);
}
void freezing()
{
    static const step script[] = {freeze_twice, unfreeze, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("Frozen picture%nl%bt[OK]"));
    // The cover closes with the window: by a message it posts.
    while (IsWindow(cover))
        __yield_program_control(3);
    put_text("the cover closed with its window\n");
}
// A modeless window's record goes with it while its cover closes later.
int modeless_frozen = 0;
void freezing_modeless()
{
    __razad("Modeless frozen%lw", &modeless_frozen);
    // Both handles are copied out before the close is posted, because the record cannot be relied
    // on once the window has gone.
    void *w = record()->window;
    __freeze_window_contents(w);
    cover = record()->companion_window;
    put_yes_no("covered", cover && IsWindow(cover));
    PostMessageA(w, WM_CLOSE, 0, 0);
    while (modeless_frozen == -1 || IsWindow(cover))
        __yield_program_control(3);
    put_int_line("the window's variable", modeless_frozen);
    put_text("the cover closed after its window\n");
}
// No razad window is open here, so neither a null handle nor the desktop may lead to a cover, and
// the count is expected to be 0.
void freeze_other_handles()
{
    __freeze_window_contents(nullptr);
    __freeze_window_contents(GetDesktopWindow());
    __unfreeze_window_contents(GetDesktopWindow());
    put_int_line("covers of handles that are no razad windows", covers().count);
}

// ---- Controls: the blank state and the text colour -------------------------------------------
int number = 42;
// The buffer is emptied first, so a message that stores nothing leaves an empty string and not old
// text.
void *edit_text(void *edit, char *text, int size)
{
    text[0] = 0;
    SendMessageA(edit, kGetText, size, reinterpret_cast<long>(text));
    return edit;
}
// Asks the parent for the colour as an edit control does before it paints, but with a memory
// device context. Whatever text colour the parent sets stays in that context and can be read back,
// with no painting needed.
unsigned edit_colour(void *w, void *edit)
{
    void *dc = CreateCompatibleDC(nullptr);
    SendMessageA(w, kCtlColorEdit, reinterpret_cast<unsigned>(dc), reinterpret_cast<long>(edit));
    const unsigned colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}
int unblank(void *w)
{
    if (!shown(w))
        return 0;
    void *edit = FindWindowExA(w, nullptr, "Edit", nullptr);
    char text[32];
    // The comma expression fills the buffer first and then yields it, so each print shows the
    // control's text at that moment.
    put_text("blank: \""), put_text((edit_text(edit, text, sizeof text), text)), put_text("\"\n");
    // The razad window and the desktop are not the blank control, so the edit must still be empty
    // after these two. The call with the edit's own handle should then bring up 42.
    __unblank_control(w);
    __unblank_control(GetDesktopWindow());
    put_text("other handles leave it: \""), put_text((edit_text(edit, text, sizeof text), text)), put_text("\"\n");
    __unblank_control(edit);
    put_text("unblanked: \""), put_text((edit_text(edit, text, sizeof text), text)), put_text("\"\n");
    // The second colour goes to the window, not the edit. The edit must keep 0x000000FF;
    // 0x0000FF00 in the output would mean that the window's handle had reached it.
    __set_control_text_colour(edit, 0x000000FF);
    __set_control_text_colour(w, 0x0000FF00);
    put_text("text colour "), put_hex(edit_colour(w, edit)), put_text("\n");
    return close_it(w);
}
void controls()
{
    static const step script[] = {unblank, nullptr};
    drive(script);
    put_int_line("razad returned", __razad("%rd[initially_blank]", &number));
}

// ---- The display and the mode switches --------------------------------------------------------
void display()
{
    // Colour depth is bits per pixel times planes: 32 bits in 1 plane give 32, 1 bit in 4 planes
    // gives 4. A depth of exactly 8 is not high colour.
    void *dc = GetDC(nullptr);
    const int bits = GetDeviceCaps(dc, 12 /* BITSPIXEL */) * GetDeviceCaps(dc, 14 /* PLANES */);
    ReleaseDC(nullptr, dc);
    put_yes_no("display bits", __get_display_bits() == bits);
    put_yes_no("high colour on more than 8 bits", __high_colour_mode() == (bits > 8));
    put_int_line("Windows 95 functionality", __windows_95_functionality());
}
void old_fonts_before_start()
{
    __use_old_lumipane_fonts();
    put_text("allowed before the GUI starts\n");
}
// Differs from the case before in the order alone: the library is initialised first, so the fonts
// are asked for too late to come before the start.
void old_fonts_after_start()
{
    __initialise_lumipane_plus();
    __use_old_lumipane_fonts();
}
// Each switch is read on both sides of its call, so the output shows the starting value as well as
// the change.
void mode_switches()
{
    put_int_line("IDE mode before", *seam<int *>("qelto_mode"));
    __set_qelto_mode();
    put_int_line("IDE mode after", *seam<int *>("qelto_mode"));
    put_int_line("old re-size mechanism before", *seam<int *>("old_resize_mechanism"));
    __set_old_resize_mechanism();
    put_int_line("old re-size mechanism after", *seam<int *>("old_resize_mechanism"));
}

// Several cases count on the globals' starting values, such as second_calls at 0 and dialog_owner
// at -1, and do not reset them, so they need a process in which no earlier case has changed them.
const named_case cases[] = {
    {"accelerators", accelerators},
    {"accelerator_f13", accelerator_f13},
    {"accelerator_f13_in_callback", accelerator_f13_in_callback},
    {"accelerator_invalid_window", accelerator_invalid_window},
    {"removal_invalid_window", removal_invalid_window},
    {"colour_cancelled", colour_cancelled},
    {"colour_chosen", colour_chosen},
    {"popup_menu", popup_menu},
    {"enhanced_popup_menu", enhanced_popup_menu},
    {"without_popup_menu", without_popup_menu},
    {"timer_interval", timer_interval},
    {"without_timer", without_timer},
    {"location", location},
    {"modeless_lookup", modeless_lookup},
    {"freezing", freezing},
    {"freezing_modeless", freezing_modeless},
    {"freeze_other_handles", freeze_other_handles},
    {"controls", controls},
    {"display", display},
    {"old_fonts_before_start", old_fonts_before_start},
    {"old_fonts_after_start", old_fonts_after_start},
    {"mode_switches", mode_switches},
};

}  // namespace

// The table has no end marker, unlike the step scripts; its length is worked out here, so a new
// row needs no other change.
int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
