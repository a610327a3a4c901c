/* The message loop's filters as a windowed program meets them: keys posted
 * to a razad window become key codes, the queue and its monitors, the
 * cursor and idle monitors, deferred calls with their information block,
 * the recorder's lines and names, playback and a recorded run played back.
 * Each script runs from a thread timer inside the razad window's wait and
 * pumps the loop itself until what it waits for has happened; what it finds
 * goes to the standard output handle (kit_report). */
#include <brox/gui.h>
#include <stdio.h>
#include <string.h>
#include "iat_hook.h"
#include "screenshot.h"
#include "test_output.h"
#include "text_window_kit.h"
#include "win32_min.h"

/* Feeds real messages through the message loop and reports what the library's filters make of
   them. Most cases open a razad window and arm a thread timer; run_script then sub-classes the
   window, runs the case's script and posts a close. A script posts messages and calls settle,
   which pumps the loop until a marker posted behind them has arrived, and then reads the key
   codes, counters or files that resulted. The counters are shared statics, some added up over a
   whole script, so reports compare them with earlier values or reset them first. Fatal errors are
   raised from deferred calls with the window kept open. */
typedef long(WINAPI *window_procedure)(void *, unsigned, unsigned, long);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
void *WINAPI AddVectoredExceptionHandler(unsigned first, long(WINAPI *handler)(void **pointers));
int WINAPI GetKeyboardState(unsigned char *state);
int WINAPI SetKeyboardState(unsigned char *state);
int WINAPI SetCursorPos(int x, int y);
int WINAPI GetClientRect(void *window, int *rectangle);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI ClientToScreen(void *window, int *point);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned milliseconds, void(WINAPI *function)(void *, unsigned, unsigned, unsigned));
int WINAPI KillTimer(void *window, unsigned id);
void *WINAPI SetFocus(void *window);
long WINAPI SetWindowLongA(void *window, int index, long value);
long WINAPI CallWindowProcA(window_procedure procedure, void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsIconic(void *window);
void *WINAPI GetMenu(void *window);
void *WINAPI GetSubMenu(void *menu, int position);
unsigned WINAPI GetMenuItemID(void *menu, int position);
int WINAPI SetWindowPos(void *window, void *after, int x, int y, int width, int height, unsigned flags);
void *WINAPI GetWindow(void *window, unsigned relation);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
unsigned WINAPI GetPixel(void *dc, int x, int y);
long WINAPI GetDialogBaseUnits(void);
void *WINAPI CreateWindowExA(unsigned extended, const char *class_name, const char *caption, unsigned style, int x,
                             int y, int width, int height, void *parent, void *menu, void *instance, void *data);
/* Called with no handles, it is simply a wait that ends early when input arrives. */
unsigned WINAPI MsgWaitForMultipleObjects(unsigned count, void *handles, int all, unsigned milliseconds, unsigned mask);
void *__brox_test_seam(const char *name);

enum {
    WM_CLOSE = 0x10, WM_NULL = 0, WM_KEYDOWN = 0x100, WM_KEYUP = 0x101, WM_CHAR = 0x102, WM_SYSKEYDOWN = 0x104,
    WM_LBUTTONDOWN = 0x201, WM_LBUTTONUP = 0x202, WM_RBUTTONDOWN = 0x204, WM_USER = 0x400,
    VK_RETURN = 13, VK_SHIFT = 0x10, VK_CONTROL = 0x11, MK_LBUTTON = 1, GWL_WNDPROC = -4
};
/* A private message number, 0x47F, that means nothing to the system, so its arrival can only come
   from settle. */
#define MARKER (WM_USER + 0x7F)
#define ACCELERATOR_MESSAGE (WM_USER + 5)

/* ---- Driving the loop -------------------------------------------------------- */
static void report_int(const char *label, int value) { kit_report_int(label, value); }

/* Passes of the loop until the condition holds, waiting for messages
 * between them; 0 when it does not come within about ten seconds. */
static int pump_until(int (*condition)(void))
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return 1;
        /* Handles what is waiting; the wait of at most 10 ms on the next line keeps an empty queue
           from being polled at full speed. */
        __temporary_yield();
        MsgWaitForMultipleObjects(0, 0, 0, 10, 0x4FF /* QS_ALLINPUT */);
    }
    /* One more look, for a condition that came true in the last pass. */
    return condition();
}

/* The seam gives the address of the variable that holds the current record, hence the extra level.
   The handle is the record's second pointer; without a current window the result is 0. */
static void *current_window_handle(void)
{
    void **w = *(void ***)__brox_test_seam("current_window");
    return w ? w[1] : 0;
}

/* What reached the razad window's procedure: its key, mouse and marker
 * messages; key messages go no further (no menu loop). */
static window_procedure original_procedure;
/* Messages and wParams at the same index belong together. Beyond 64 entries, further ones are
   dropped, not wrapped round. */
static unsigned seen_messages[64], seen_wparams[64];
static int seen_count, markers_seen;
/* Each lParam holds the address of the accelerator's call-back, which which_accelerator turns into
   a name. */
static long accelerator_lparams[16];
static int accelerator_count;
/* Swallows the messages it counts and hands everything else on, so painting, sizing and closing
   work as before. */
static long WINAPI watching_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == MARKER) {
        ++markers_seen;
        return 0;
    }
    if (message == ACCELERATOR_MESSAGE) {
        if (accelerator_count < 16)
            accelerator_lparams[accelerator_count++] = lparam;
        return 0;
    }
    /* Covers 0x100 to 0x108, keys and characters, and 0x201 to 0x209, the buttons. WM_MOUSEMOVE,
       0x200, lies just outside and passes through uncounted. */
    if ((message >= WM_KEYDOWN && message <= 0x108) || (message >= WM_LBUTTONDOWN && message <= 0x209)) {
        if (seen_count < 64)
            seen_messages[seen_count] = message, seen_wparams[seen_count++] = wparam;
        return 0;
    }
    /* The previous procedure must be called this way and not directly, because SetWindowLongA may
       return a handle in place of a plain address. */
    return CallWindowProcA(original_procedure, window, message, wparam, lparam);
}
static void watch(void *window)
{
    /* No message can reach the new procedure before original_procedure is set, since the window
       belongs to this same thread. */
    original_procedure = (window_procedure)SetWindowLongA(window, GWL_WNDPROC, (long)watching_procedure);
}
static int markers_wanted;
static int marker_arrived(void) { return markers_seen >= markers_wanted; }
/* Everything posted before it has been handled. */
static void settle(void *window)
{
    /* With 3 markers seen so far it waits for the fourth, so settle works any number of times in
       one script. */
    markers_wanted = markers_seen + 1;
    /* Posted messages of a thread come out in order, whichever of its windows they are for, so the
       marker also stands behind those posted to child or text windows. */
    PostMessageA(window, MARKER, 0, 0);
    pump_until(marker_arrived);
}
static int seen(unsigned message)
{
    int n = 0;
    for (int i = 0; i < seen_count; ++i)
        n += seen_messages[i] == message;
    return n;
}

/* Sets the thread's own table of key states, where bit 0x80 means held down. The table is read
   first so that the other keys keep their state. */
static void set_keys(int shift, int ctrl)
{
    unsigned char state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(state);
}

/* A script runs once, from the first tick of a thread timer inside the
 * razad window's wait; the window closes after it. */
static void (*script)(void *window);
static int keep_open; /* the script's window stays open after it */
static void WINAPI run_script(void *window, unsigned message, unsigned id, unsigned time)
{
    (void)window, (void)message, (void)time;
    /* Stopped before anything else: the script pumps messages itself, and the next tick would
       start it a second time inside the first. */
    KillTimer(0, id);
    void *w = current_window_handle();
    SetFocus(w);
    watch(w);
    /* From here the script runs nested in the razad window's wait and has the loop to itself until
       it returns. */
    script(w);
    if (!keep_open)
        PostMessageA(w, WM_CLOSE, 0, 0);
}
static void in_a_razad_window_showing(const char *text, void (*body)(void *window))
{
    script = body;
    /* Without a window the system picks the timer's id itself and passes it to run_script, which
       is why that function stops the timer by its id argument. */
    SetTimer(0, 0, 10, run_script);
    /* Returns only when the window has closed, so code after this call can rely on the script
       having finished. */
    __razad("%ws", text);
}
static void in_a_razad_window(void (*body)(void *window)) { in_a_razad_window_showing("Hi", body); }

/* ---- Keys ---------------------------------------------------------------------- */
static long key_lparam(int scan) { return (long)((unsigned)scan << 16) | 1; }
static int code_waits(void) { return __wkey_waiting() > 0; }

/* The codes a posted message gives, in order ("none" for none): a
 * character that TranslateMessage makes of a key-down comes after it. */
static void report_codes(const char *label, void *w, unsigned message, unsigned wparam, int scan)
{
    PostMessageA(w, message, wparam, key_lparam(scan));
    settle(w);
    /* The second pass is for characters: TranslateMessage posts one while the key-down is taken
       out, and it may land behind the first marker. */
    settle(w);
    kit_report(label);
    /* Reads until 0, the answer of an empty queue, so no code is left over for the next report. */
    int code = GET_WKEY1();
    if (!code)
        kit_report(" none");
    for (; code; code = GET_WKEY1()) {
        char text[16];
        sprintf(text, " %d", code);
        kit_report(text);
    }
    kit_report("\n");
}

static void key_script(void *w)
{
    /* Drops what came in before the script, so the first report holds only its own codes. */
    FLUSH_WKEYBOARD();
    report_codes("char a", w, WM_CHAR, 'a', 30);
    report_codes("F5", w, WM_KEYDOWN, 0x74, 63);
    set_keys(1, 0);
    report_codes("Shift+F5", w, WM_KEYDOWN, 0x74, 63);
    set_keys(0, 1);
    report_codes("Ctrl+F5", w, WM_KEYDOWN, 0x74, 63);
    report_codes("Ctrl char 1", w, WM_CHAR, 1, 30);
    set_keys(0, 0);
    report_codes("F11", w, WM_KEYDOWN, 0x7A, 87);
    report_codes("key-down of A", w, WM_KEYDOWN, 'A', 30);
    /* The same virtual key as above with scan code 70 in place of 30, to show what part the scan
       code plays. */
    report_codes("key-down of A at a high scan", w, WM_KEYDOWN, 'A', 70);
    report_codes("Alt+F10", w, WM_SYSKEYDOWN, 0x79, 68);
    report_int("system key-downs seen", seen(WM_SYSKEYDOWN));
    int key = 1, on = 1;
    TRAP_SPECIAL_FUNKEY(&key, &on);
    report_codes("trapped Alt+F10", w, WM_SYSKEYDOWN, 0x79, 68);
    /* The count runs on from the earlier report; if it is unchanged, the trapped key never got to
       the window. */
    report_int("system key-downs seen", seen(WM_SYSKEYDOWN));
    /* A second call with on set to 0 takes the trap off again. */
    on = 0;
    TRAP_SPECIAL_FUNKEY(&key, &on);
}
static void keys(void) { in_a_razad_window(key_script); }

/* ---- Accelerators ------------------------------------------------------------------ */
static int accelerator_one(void) { return 2; }
/* Does the same as its neighbours on purpose: the functions never need to run, only their
   differing addresses count. */
static int accelerator_two(void) { return 2; }
static int accelerator_three(void) { return 2; }
static int accelerator_four(void) { return 2; }
/* Names the newest accelerator message and empties the list, so each report covers only what came
   since the one before. */
static const char *which_accelerator(void)
{
    static const struct {
        int (*function)(void);
        const char *name;
    } names[] = {{accelerator_one, "Ctrl+Tab"}, {accelerator_two, "Ctrl+Shift+Tab"}, {accelerator_three, "Ctrl+I"},
                 {accelerator_four, "Alt+A"}};
    if (accelerator_count == 0)
        return "none";
    long lparam = accelerator_lparams[accelerator_count - 1];
    accelerator_count = 0;
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (lparam == (long)names[i].function)
            return names[i].name;
    /* An accelerator message arrived, but with an address that is none of the four. */
    return "another";
}
static void report_accelerator(const char *label)
{
    kit_report(label), kit_report(" reaches the window as "), kit_report(which_accelerator()), kit_report("\n");
}

static void accelerator_script(void *w)
{
    typedef void (*push)(void *window, unsigned key, unsigned message, unsigned command, void *callback);
    typedef void *(*make_child)(void *parent, void *handle);
    push push_accelerator = (push)__brox_test_seam("push_accelerator");
    /* The library's own functions want the record, while the messages are posted to the handle w. */
    void *record = *(void **)__brox_test_seam("current_window");
    /* Read with the names in which_accelerator, 0x200 stands for Ctrl, 0x400 for Shift and 0x100
       for Alt, added to the key: 0x609 is Ctrl+Shift and 9. */
    push_accelerator(record, 0x209, ACCELERATOR_MESSAGE, 0, (void *)accelerator_one);
    push_accelerator(record, 0x609, ACCELERATOR_MESSAGE, 0, (void *)accelerator_two);
    push_accelerator(record, 9, ACCELERATOR_MESSAGE, 0, (void *)accelerator_three);
    push_accelerator(record, 0x141, ACCELERATOR_MESSAGE, 0, (void *)accelerator_four);
    set_keys(0, 1);
    PostMessageA(w, WM_KEYDOWN, 9, key_lparam(15));
    settle(w);
    report_accelerator("Ctrl+Tab");
    set_keys(1, 1);
    PostMessageA(w, WM_KEYDOWN, 9, key_lparam(15));
    settle(w);
    report_accelerator("Ctrl+Shift+Tab");
    set_keys(0, 0);
    PostMessageA(w, WM_KEYDOWN, 9, key_lparam(15));
    settle(w);
    report_accelerator("Tab");
    /* A character that no accelerator was pushed for; which_accelerator answers "none" if nothing
       arrived. */
    PostMessageA(w, WM_CHAR, 'a', key_lparam(30));
    settle(w);
    report_accelerator("a typed");

    /* A modeless child window's key: found in its parent's list. */
    void *child_window = CreateWindowExA(0, "STATIC", "", 0x50000000 /* WS_CHILD | WS_VISIBLE */, 0, 0, 40, 20, w,
                                         0, 0, 0);
    void *child = ((make_child)__brox_test_seam("make_child_record"))(record, child_window);
    /* Bit 29 of lParam says that Alt is held, as it is in the system's own WM_SYSCHAR. */
    PostMessageA(child_window, 0x106 /* WM_SYSCHAR */, 'a', key_lparam(30) | (1 << 29));
    settle(w);
    report_accelerator("Alt+A in the child");
    ((void (*)(void *))__brox_test_seam("destroy_fancy_window"))(child);
    *(void **)__brox_test_seam("current_window") = record;
}
static void accelerators(void) { in_a_razad_window(accelerator_script); }

/* The accelerator target: once the window's menu opens (WM_INITMENU), a key
 * that qualifies for accelerators goes to the target's window wherever it
 * was posted, until a button goes down. */
static void *accelerator_target(void) { return *(void **)__brox_test_seam("accelerator_target"); }
static void target_script(void *w)
{
    void *record = *(void **)__brox_test_seam("current_window");
    /* Not sub-classed, so key-downs it handles itself are not counted. What seen reports must have
       been sent on to w. */
    void *other = CreateWindowExA(0, "STATIC", "", 0x50000000 /* WS_CHILD | WS_VISIBLE */, 0, 0, 40, 20, w, 0, 0, 0);
    /* Sent, so the target can be looked at on the very next line without pumping. */
    SendMessageA(w, 0x116 /* WM_INITMENU */, 0, 0);
    kit_report(accelerator_target() == record ? "after WM_INITMENU the window is the target\n" : "no target\n");
    set_keys(0, 1);
    /* Both halves of the script start from an empty list, which lets the two reports stand for one
       key each. */
    seen_count = 0;
    PostMessageA(other, WM_KEYDOWN, 9, key_lparam(15));
    settle(w);
    report_int("Ctrl+Tab posted elsewhere, key-downs reaching the window", seen(WM_KEYDOWN));
    PostMessageA(w, WM_LBUTTONDOWN, 0, 0);
    settle(w);
    kit_report(accelerator_target() ? "a button-down left the target\n" : "a button-down cleared the target\n");
    seen_count = 0;
    PostMessageA(other, WM_KEYDOWN, 9, key_lparam(15));
    settle(w);
    report_int("then key-downs reaching the window", seen(WM_KEYDOWN));
    set_keys(0, 0);
}
static void accelerator_target_window(void) { in_a_razad_window(target_script); }

/* Ctrl+Break while a debugger is attached stops at a breakpoint in the
 * pre-filter; this handler steps over it and counts it. */
static int breakpoints;
/* Works on the two pointers of the system's exception block. The offset 0xB8 is that of Eip in the
   32-bit x86 context, so the handler is for such a build only. */
static long WINAPI count_breakpoint(void **pointers)
{
    const unsigned code = *(const unsigned *)pointers[0];          /* ExceptionRecord->ExceptionCode */
    unsigned *eip = (unsigned *)((char *)pointers[1] + 0xB8);      /* ContextRecord->Eip */
    /* Other exceptions are left to the handlers after this one. */
    if (code != 0x80000003u)                                        /* EXCEPTION_BREAKPOINT */
        return 0;                                                   /* EXCEPTION_CONTINUE_SEARCH */
    ++breakpoints;
    *eip += 1;                                                      /* past the int3 */
    return -1;                                                      /* EXCEPTION_CONTINUE_EXECUTION */
}
static void break_script(void *w)
{
    /* The 1 puts the handler ahead of others already there, and it has to be in place before the
       key is posted. */
    AddVectoredExceptionHandler(1, count_breakpoint);
    PostMessageA(w, WM_KEYDOWN, 3 /* VK_CANCEL */, key_lparam(70));
    settle(w);
    report_int("breakpoints after Ctrl+Break", breakpoints);
}
static void ctrl_break(void) { in_a_razad_window(break_script); }

/* ---- The design grid ------------------------------------------------------------------ */
/* Drawn after every message on the client area from the left and top
 * margins (10 units each): a vertical line every ten horizontal units, a
 * row every vertical unit with a tick every horizontal unit. */
static void grid_script(void *w)
{
    ((void (*)(void *))__brox_test_seam("show_design_grid"))(*(void **)__brox_test_seam("current_window"));
    settle(w);
    settle(w);
    long units = GetDialogBaseUnits();
    /* The low word is the horizontal base unit in pixels and the high word the vertical one. */
    int u = (int)(units & 0xFFFF), v = (int)((units >> 16) & 0xFFFF);
    /* A layout unit is a quarter of the horizontal and an eighth of the vertical base unit. With a
       base of 8 by 16 pixels both margins come to 20. */
    int x0 = 10 * u / 4, y0 = 10 * v / 8;
    void *dc = GetDC(w);
    /* Half a unit in from both margins lies between the lines, so this pixel is the colour the
       others are compared with; with 8 by 16 it is at 24, 28. */
    unsigned background = GetPixel(dc, x0 + u / 2, y0 + v / 2);
    report_int("a vertical line at the left margin", GetPixel(dc, x0, y0 + v / 2) != background);
    report_int("the next one ten units on", GetPixel(dc, x0 + 10 * u, y0 + v / 2) != background);
    /* At 20 + 40 + 4 = 64 for a unit of 8, well between the lines expected at 20 and 100. Unlike
       the others this one must equal the background. */
    report_int("none between", GetPixel(dc, x0 + 5 * u + u / 2, y0 + v / 2) == background);
    report_int("a row at the top margin", GetPixel(dc, x0 + u / 2, y0) != background);
    report_int("a tick on it", GetPixel(dc, x0 + u, y0 + 1) != background);
    report_int("the next row a unit down", GetPixel(dc, x0 + u / 2, y0 + v) != background);
    ReleaseDC(w, dc);
    brox_screenshot(w, "design_grid");
    *(int *)__brox_test_seam("design_grid_on") = 0;
}
static void design_grid(void)
{
    /* The text is long because the script reads a pixel ten units right of the margin; outside the
       client area GetPixel gives an invalid colour, which would pass for a line. */
    in_a_razad_window_showing("A window of a grid, wide enough for two of its columns", grid_script);
}

/* ---- The queue and keyboard monitors --------------------------------------------- */
static int monitor_saw;
/* Notes the key while the monitor runs; queue asks for the same value again afterwards to show
   whether it outlasts the call. */
static void keyboard_monitor(void) { monitor_saw = __lumipane_info("KEYBOARD_KEY"); }
static void feed(int code)
{
    /* The status starts at 9, a value that shows up in the output if the call leaves it unwritten. */
    short c = (short)code, status = 9;
    FEED_WKEYBOARD(&c, &status);
    if (status != 0)
        report_int("status", status);
}

/* Needs no window and pumps no messages: codes go in through feed and are read straight back. */
static void queue(void)
{
    feed(328);
    report_int("fed 328, GET_WKEY#", GET_WKEY());
    __add_keyboard_monitor(keyboard_monitor);
    feed(328);
    report_int("monitor saw KEYBOARD_KEY", monitor_saw);
    report_int("KEYBOARD_KEY after", __lumipane_info("KEYBOARD_KEY"));
    /* Tells whether a code that the monitor was shown also stays in the queue. */
    report_int("waiting with a monitor", WKEY_WAITING());
    __remove_keyboard_monitor(keyboard_monitor);

    /* Feeds 1001 to 1250 without reading, more than the 200 that are read back, to show how many
       are kept and which. */
    for (int i = 1; i <= 250; ++i)
        feed(1000 + i);
    report_int("waiting after 250 fed", WKEY_WAITING());
    int in_order = 1;
    /* The &= reads a code in every pass, even after a mismatch, so exactly 199 are taken and the
       next report is about the 200th. */
    for (int i = 1; i <= 199; ++i)
        in_order &= GET_WKEY1() == 1000 + i;
    report_int("first 199 in order", in_order);
    report_int("then GET_WKEY1#", GET_WKEY1());

    feed(7);
    feed(8);
    FLUSH_WKEYBOARD();
    report_int("waiting after a flush", WKEY_WAITING());
    report_int("GET_WKEY1# after a flush", GET_WKEY1());
    /* GET_WKEY1 also gives 0 for an empty queue, so a queued 0 could not be told from none; the
       counts show what becomes of it. */
    feed(0);
    feed(5);
    report_int("fed 0 then 5, waiting", WKEY_WAITING());
    report_int("reads", GET_WKEY1());
}

/* ---- Cursor and idle monitors ------------------------------------------------------ */
static int cursor_windows[8], cursor_calls;
static void cursor_monitor(void)
{
    /* Keeps the first eight windows but counts on, so extra calls still show in the total. */
    if (cursor_calls < 8)
        cursor_windows[cursor_calls] = __lumipane_info("CURSOR_WINDOW");
    ++cursor_calls;
}
static int three_entries(void) { return cursor_calls >= 3; }
static int idle_calls;
static void idle_monitor(void) { ++idle_calls; }
static void never_added(void) {}

/* Moves to client points 20,20, then 30,25, then 40,30, turned into the screen coordinates that
   SetCursorPos takes. The yield after each lets the loop see every move before the next. */
static void move_within(void *window, int times)
{
    for (int i = 0; i < times; ++i) {
        int point[2] = {20 + 10 * i, 20 + 5 * i};
        ClientToScreen(window, point);
        SetCursorPos(point[0], point[1]);
        __temporary_yield();
    }
}

static void monitors(void)
{
    void *first = __create_window("first", 50, 50, 300, 200);
    void *second = __create_window("second", 450, 50, 300, 200);
    /* Left of both windows and below them, so that the first move is a true entry into the first
       window. */
    SetCursorPos(5, 600);
    for (int i = 0; i < 20; ++i)
        __temporary_yield();
    /* Removing monitors that were never added comes first, to show that this does no harm to those
       added next. */
    __remove_cursor_monitor(never_added);
    __remove_idle_monitor(never_added);
    __add_cursor_monitor(cursor_monitor);
    /* Eight moves in all but only three changes of window; the monitor's count shows which of the
       two it follows. */
    move_within(first, 3);
    move_within(second, 3);
    move_within(first, 2);
    pump_until(three_entries);
    report_int("cursor monitor calls", cursor_calls);
    kit_report(cursor_windows[0] == (int)first && cursor_windows[1] == (int)second && cursor_windows[2] == (int)first
                   ? "entered first, second, first\n" : "entered otherwise\n");
    /* Asked outside the monitor, as with KEYBOARD_KEY in queue. */
    report_int("CURSOR_WINDOW after", __lumipane_info("CURSOR_WINDOW"));
    __remove_cursor_monitor(cursor_monitor);

    __add_idle_monitor(idle_monitor);
    /* idle_calls is not reset, so the second figure includes the first. Three characters followed
       by thirty passes make one busy spell and then quiet. */
    for (int burst = 0; burst < 2; ++burst) {
        for (int i = 0; i < 3; ++i)
            PostMessageA(first, WM_CHAR, 'x', key_lparam(45));
        for (int i = 0; i < 30; ++i)
            __temporary_yield();
        report_int("idle monitor calls after a burst", idle_calls);
    }
    __remove_idle_monitor(idle_monitor);
    /* The same kind of burst once more; an unchanged total shows that the removal took effect. */
    PostMessageA(first, WM_CHAR, 'x', key_lparam(45));
    for (int i = 0; i < 30; ++i)
        __temporary_yield();
    report_int("after its removal", idle_calls);
    kit_close_text_windows();
}

/* ---- Deferred calls ----------------------------------------------------------------- */
static char reason[64], first_url[64], second_url[64];
static int calls_done, listbox_seen, refreshes, result_to_give;
/* Reads URL_NAME twice in a row, so that the script can show whether the first reading uses the
   value up. */
static int url_call_back(void)
{
    strcpy(reason, __lumipane_string("CALL_BACK_REASON"));
    strcpy(first_url, __lumipane_string("URL_NAME"));
    strcpy(second_url, __lumipane_string("URL_NAME"));
    ++calls_done;
    return 2;
}
/* Returns what the script has put in result_to_give, which lets one function stand for the results
   2, 1 and 0. */
static int listbox_call_back(void)
{
    listbox_seen = __lumipane_info("LISTBOX_ITEM_SELECTED");
    ++calls_done;
    return result_to_give;
}
/* Stands in for a hook of the library and only counts, so refreshes tells which results of a
   call-back ask for one. */
static void refresh_seam(void *window, int all) { (void)window, (void)all, ++refreshes; }
static int calls_wanted;
static int calls_made(void) { return calls_done >= calls_wanted; }
static void defer(int (*call_back)(void))
{
    /* The goal is set before the call is queued and relative to the calls made so far, so defer
       can be used repeatedly. */
    calls_wanted = calls_done + 1;
    __flag_browser_action("http://x.test/", call_back, 1);
    pump_until(calls_made);
}

static void deferred_script(void *w)
{
    defer(url_call_back);
    kit_report("reason "), kit_report(reason), kit_report("\n");
    kit_report("URL_NAME "), kit_report(first_url), kit_report("\n");
    kit_report("again \""), kit_report(second_url), kit_report("\"\n");

    void **hooks = __brox_test_seam("callback_hooks");
    hooks[5] = (void *)refresh_seam; /* initialise_controls */
    /* Set to 3 when the call is queued and to 5 straight after. The value seen in the call-back
       tells whether it was captured at queueing, and the one read after the drain whether 5 came
       back. */
    __set_lumipane_info("LISTBOX_ITEM_SELECTED", 3);
    result_to_give = 2;
    calls_wanted = calls_done + 1;
    __flag_browser_action("http://x.test/", listbox_call_back, 1);
    __set_lumipane_info("LISTBOX_ITEM_SELECTED", 5);
    pump_until(calls_made);
    /* pump_until stops once the call-back has counted itself; this further round lets what the
       library does with its result finish before refreshes is read. */
    settle(w);
    report_int("the queued call saw LISTBOX_ITEM_SELECTED", listbox_seen);
    report_int("after the drain", __lumipane_info("LISTBOX_ITEM_SELECTED"));
    report_int("refreshes after 2", refreshes);
    result_to_give = 1;
    defer(listbox_call_back);
    /* The count goes on from the one after 2, so compare the two figures. */
    report_int("refreshes after 1", refreshes);
    result_to_give = 0;
    /* The result 0 comes last because it ends the window. */
    defer(listbox_call_back);
    /* Takes the hook out again before the razad window is gone. */
    hooks[5] = 0;
}
static int deferred_closed;
static void deferred_script_then_wait(void *w)
{
    deferred_script(w);
    /* The last call-back returned 0: its window closes by itself. */
    deferred_closed = 1;
}
static void deferred(void)
{
    script = deferred_script_then_wait;
    SetTimer(0, 0, 10, run_script);
    /* Calls __razad itself, unlike the other cases, because the value it returns is part of the
       result. */
    report_int("razad returned", __razad("%ws", "Hi"));
    report_int("script done", deferred_closed);
}

/* ---- The recorder ---------------------------------------------------------------------- */
static void report_file(const char *name)
{
    char line[256];
    FILE *f = fopen(name, "r");
    if (!f) {
        kit_report("no file\n");
        return;
    }
    /* A line longer than 255 characters is read in pieces and comes out whole all the same. */
    while (fgets(line, sizeof line, f))
        kit_report(line);
    fclose(f);
}

static void recorder_script(void *w)
{
    void *text = __create_window("text", 600, 400, 200, 100);
    report_int("status", __get_record_playback_status());
    PostMessageA(w, WM_KEYDOWN, VK_RETURN, key_lparam(28));
    /* The two top bits mark a release of a key that was down, as the system sets them for
       WM_KEYUP. */
    PostMessageA(w, WM_KEYUP, VK_RETURN, key_lparam(28) | (long)0xC0000000);
    PostMessageA(text, WM_KEYDOWN, VK_RETURN, key_lparam(28));
    /* The marker goes to w but also waits for the key posted to the text window, since both share
       the thread's queue. */
    settle(w);
    __set_cursor_waiting(1);
    /* lParam carries y in the high word and x in the low one, so the click is at 10, 20. */
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, (20 << 16) | 10);
    settle(w);
    /* Read while the program is marked as waiting. The later click uses the right button, so the
       two counts can't be confused. */
    report_int("button-downs dispatched while busy", seen(WM_LBUTTONDOWN));
    __set_cursor_waiting(0);
    PostMessageA(w, WM_RBUTTONDOWN, 0, (7 << 16) | 3);
    settle(w);
    report_int("button-downs dispatched after", seen(WM_RBUTTONDOWN));
    kit_report(__handle_from_control_name("MAIN/0") == w ? "MAIN/0 is the window\n" : "MAIN/0 is not the window\n");
    kit_report("name "), kit_report(__control_name_from_handle(w)), kit_report("\n");
    char name[8];
    CONTROL_NAME_FROM_HANDLE(name, sizeof name, w);
    /* The call fills all eight characters it was given room for and a terminator is not counted
       on; the ninth character of the copy supplies it. */
    kit_report("CONTROL_NAME_FROM_HANDLE# \""), kit_report((char[9]){name[0], name[1], name[2], name[3], name[4],
                                                                    name[5], name[6], name[7], 0}), kit_report("\"\n");

    /* The static of %ws: the window's only child. */
    void *text_control = GetWindow(w, 5 /* GW_CHILD */);
    if (!text_control) {
        kit_report("no static\n");
        /* The text window made above has to be closed on this way out too. */
        kit_close_text_windows();
        return;
    }
    kit_report(__handle_from_control_name("WS001/0") == text_control ? "WS001/0 is the static\n"
                                                                      : "WS001/0 is not the static\n");
    CONTROL_NAME_FROM_HANDLE(name, sizeof name, text_control);
    kit_report("CONTROL_NAME_FROM_HANDLE# \""), kit_report((char[9]){name[0], name[1], name[2], name[3], name[4],
                                                                    name[5], name[6], name[7], 0}), kit_report("\"\n");
    /* A click in the static gives the recording a line with a control's name beside those of the
       main window. */
    PostMessageA(text_control, WM_LBUTTONDOWN, MK_LBUTTON, (20 << 16) | 10);
    settle(w);
    kit_close_text_windows();
}
static void recorder(void)
{
    /* Runs from before the window opens until after it has closed, and is stopped before the file
       is read. */
    __start_lumipane_recorder("rec.txt");
    in_a_razad_window(recorder_script);
    __stop_lumipane_recorder();
    report_int("status after", __get_record_playback_status());
    report_file("rec.txt");
}

/* ---- The waiting cursor ------------------------------------------------------------ */
int WINAPI GetIconInfo(void *icon, void *facts);
void *WINAPI GetModuleHandleA(const char *name);
static void *(WINAPI *real_set_cursor)(void *cursor);
static void *cursors_set[8];
static int cursor_calls;
/* Notes each cursor and passes it on, so the screen behaves as without the hook. Later calls than
   the eighth are only counted. */
static void *WINAPI counting_set_cursor(void *cursor)
{
    if (cursor_calls < 8)
        cursors_set[cursor_calls] = cursor;
    ++cursor_calls;
    return real_set_cursor(cursor);
}
/* The cursors set by waiting off, as "cross-hair" (hot spot 15, 15) or "other". */
static void report_cursors_of_waiting_off(const char *label)
{
    __set_cursor_waiting(1);
    /* Reset between on and off, so the cursor set by switching the waiting on is left out. */
    cursor_calls = 0;
    __set_cursor_waiting(0);
    kit_report(label);
    for (int i = 0; i < cursor_calls && i < 8; ++i) {
        /* Laid out as the system's ICONINFO. It starts as zeros, so a cursor that can't be
           examined reads as "other". */
        struct { int icon; unsigned x, y; void *mask, *colour; } facts = {0};
        GetIconInfo(cursors_set[i], &facts);
        kit_report(facts.x == 15 && facts.y == 15 ? " cross-hair" : " other");
    }
    kit_report(cursor_calls ? "\n" : " none\n");
}
static void waiting_cursor_script(void *w)
{
    (void)w;
    /* The hook goes into this one library's import table; calls of SetCursor from elsewhere are
       not counted. */
    void *library = GetModuleHandleA("broxlibc.dll");
    real_set_cursor = brox_hook_import(library, "user32.dll", "SetCursor", (void *)counting_set_cursor);
    /* Without the real function there is nothing for counting_set_cursor to pass calls on to, so
       the script stops here. */
    if (!real_set_cursor) {
        kit_report("SetCursor not imported\n");
        return;
    }
    /* The same report is made in three states, without a surface, with one, and with box selection
       on, so that only the state differs. */
    report_cursors_of_waiting_off("no surface:");
    void *(*make_region)(int, int, int) = (void *(*)(int, int, int))__brox_test_seam("make_region_surface");
    void (*set_mode)(void *, int) = (void (*)(void *, int))__brox_test_seam("set_surface_selection_mode");
    void (*delete_region)(void *) = (void (*)(void *))__brox_test_seam("delete_region_surface");
    void *surface = make_region(77, 40, 30);
    report_cursors_of_waiting_off("surface without selection:");
    set_mode(surface, 1);
    report_cursors_of_waiting_off("box selection:");
    delete_region(surface);
    /* Puts the real function back, through the same call that replaced it. */
    brox_hook_import(library, "user32.dll", "SetCursor", (void *)real_set_cursor);
}
static void waiting_cursor(void) { in_a_razad_window(waiting_cursor_script); }

/* Fatal errors, each a run of its own, raised from a deferred call of the
 * window's wait (the script queues it and returns). */
static void (*fatal_body)(void);
/* Lets a body without a result run as a call-back. The 2 matters only if the body returns, that
   is, if no fatal error stopped it. */
static int run_fatal_body(void)
{
    fatal_body();
    return 2;
}
static void queue_fatal_body(void *w)
{
    (void)w;
    __flag_browser_action(0, run_fatal_body, 1);
}
static void fatal_in_a_window(void (*body)(void))
{
    fatal_body = body;
    /* Without it run_script would post a close right after the call was queued, and the window
       could be gone before the body ran. */
    keep_open = 1;
    in_a_razad_window(queue_fatal_body);
}

static const char *fatal_name;
static void look_up_fatal_name(void) { __handle_from_control_name(fatal_name); }
/* The name goes through fatal_name because the deferred call takes no arguments. */
static void named(const char *name) { fatal_name = name, fatal_in_a_window(look_up_fatal_name); }
static void lower_case_tag(void) { named("ws001/0"); }
static void short_tag(void) { named("BT1/1"); }
static void missing_main_window(void) { named("MAIN/9"); }
/* Makes its text window inside the deferred call; that window belongs to no razad window, and its
   handle is what the name is asked for. */
static void name_text_window(void) { __control_name_from_handle(__create_window("text", 600, 400, 200, 100)); }
static void name_of_a_text_window(void) { fatal_in_a_window(name_text_window); }

/* ---- Playback ------------------------------------------------------------------------ */
static void write_file(const char *name, const char *text)
{
    FILE *f = fopen(name, "w");
    fputs(text, f);
    fclose(f);
}
static int ended;
/* Counts its calls, so that a second call at the end of one playback would show. */
static void at_end(void) { ++ended; }
static int playback_ended(void) { return ended > 0; }
static void *played_window;
/* The window comes from played_window, as conditions for pump_until take no arguments. */
static int client_is_200(void)
{
    int r[4];
    GetClientRect(played_window, r);
    return r[2] - r[0] == 200 && r[3] - r[1] == 200;
}

static void playback_script(void *w)
{
    played_window = w;
    /* The size is packed with the height in the high word: 13107400 = 200 * 65536 + 200. The 1 in
       the last line is the value WM_SIZE has for a minimised window. */
    write_file("play.txt", "# a comment\n<AWAIT,MAIN/0>\n<RESIZE,MAIN/0,0,13107400>\n<KEYDOWN,MAIN/0,65>\n"
                           "<KEYDOWN,UNKNOWN,66>\n<RESIZE,MAIN/0,1,0>\n");
    __start_lumipane_playback1("play.txt", at_end);
    report_int("status", __get_record_playback_status());
    /* A key from outside, code 67, while 65 and 66 stand in the file. The list of key-downs at the
       end tells which of the three arrived. */
    PostMessageA(w, WM_KEYDOWN, 67, key_lparam(46));
    /* The size has to be caught here, before the last line of the file minimises the window. */
    int sized = pump_until(client_is_200);
    report_int("client 200 by 200", sized);
    brox_screenshot(w, "playback_resized");
    pump_until(playback_ended);
    report_int("end call-backs", ended);
    report_int("status after", __get_record_playback_status());
    report_int("minimised", IsIconic(w) != 0);
    report_int("key-downs that arrived", seen(WM_KEYDOWN));
    for (int i = 0; i < seen_count; ++i)
        if (seen_messages[i] == WM_KEYDOWN)
            report_int("key-down", (int)seen_wparams[i]);
}
static void playback(void) { in_a_razad_window(playback_script); }

static void comments_only(void)
{
    /* No line begins with "<", and the last one is empty, so there is no event to play. */
    write_file("comments.txt", "one\ntwo\n\n");
    __start_lumipane_playback1("comments.txt", at_end);
    __temporary_yield();
    report_int("end call-backs", ended);
    report_int("status", __get_record_playback_status());
}

static void start_corrupt_playback(void)
{
    write_file("corrupt.txt", "<>\n");
    __start_lumipane_playback("corrupt.txt");
    /* Passes enough for the player to get to its line; the text after the loop is printed only if
       nothing stopped the program. */
    for (int i = 0; i < 1000; ++i)
        __temporary_yield();
    kit_report("still running\n");
}
static void corrupt_in_a_window(void) { fatal_in_a_window(start_corrupt_playback); }
/* The same file without a window, so the error is met in a plain yield and not in a deferred call. */
static void corrupt_without_a_window(void)
{
    write_file("corrupt.txt", "<>\n");
    __start_lumipane_playback("corrupt.txt");
    __temporary_yield();
    kit_report("still running\n");
}
static void missing_file(void) { __start_lumipane_playback("nofile.txt"); }

/* ---- Selections a control takes from the file itself ------------------------------------ */
/* The static stands in for an editor or a text array: a played click makes
 * it ask the player for the line of its own event, whose numbers it then
 * reads from the player's hand-over cells. */
static window_procedure static_procedure;
/* The event that the next click will ask for. While it is null, clicks go to the static as usual. */
static const char *anticipating;
static int selections_taken;
/* The order matters: the player is asked first and fills its cells during that call, and only then
   are the two numbers read. */
static long WINAPI selecting_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == WM_LBUTTONDOWN && anticipating) {
        void (*obtain)(const char *, void *) =
            (void (*)(const char *, void *))__brox_test_seam("obtain_anticipated_playback_input");
        const int *selection = (const int *)__brox_test_seam("played_selection");
        obtain(anticipating, window);
        char text[80];
        sprintf(text, "%s took %d %d\n", anticipating, selection[0], selection[1]);
        kit_report(text);
        ++selections_taken;
        /* Character 6, right behind "MOUSE_", is E for EDIT and T for TEXT_ARRAY, so clicks ask
           for the two events by turns. */
        anticipating = anticipating[6] == 'E' ? "MOUSE_TEXT_ARRAY_SELECT" : "MOUSE_EDIT_SELECT";
        return 0;
    }
    return CallWindowProcA(static_procedure, window, message, wparam, lparam);
}
static void selection_script(void *w)
{
    void *text_control = GetWindow(w, 5 /* GW_CHILD */);
    /* Done before playback starts, so that the first played click already meets the new procedure. */
    static_procedure = (window_procedure)SetWindowLongA(text_control, GWL_WNDPROC, (long)selecting_procedure);
    __start_lumipane_playback1("select.txt", at_end);
    pump_until(playback_ended);
    settle(w);
    report_int("end call-backs", ended);
    /* Should the second click find the line of its own event, this reads 2; the key-down reported
       after it shows that playback went on behind them. */
    report_int("selections taken", selections_taken);
    report_int("key-downs that arrived", seen(WM_KEYDOWN));
    for (int i = 0; i < seen_count; ++i)
        if (seen_messages[i] == WM_KEYDOWN)
            report_int("key-down", (int)seen_wparams[i]);
}
/* Each click is followed by the line its control anticipates; the key-down
 * after them is played as usual. */
static void selections(void)
{
    /* The order of the two selections matches anticipating, which starts with the edit event and
       changes over after each click. The -5 tries a negative number. */
    write_file("select.txt", "<AWAIT,MAIN/0>\n<LEFT_MOUSE_DOWN,WS001/0,10,20,1>\n<MOUSE_EDIT_SELECT,WS001/0,3,7>\n"
                             "<LEFT_MOUSE_DOWN,WS001/0,11,21,1>\n<MOUSE_TEXT_ARRAY_SELECT,WS001/0,-5,2>\n"
                             "<KEYDOWN,MAIN/0,65>\n");
    anticipating = "MOUSE_EDIT_SELECT";
    in_a_razad_window(selection_script);
}
/* A line of another event than the one anticipated is still acted on, then
 * the program stops with the deferred error; so does one of another window.
 * The script runs as a deferred call: the system would swallow the fatal
 * error's exception inside the timer's call. */
static void selection_in_a_deferred_call(void) { selection_script(current_window_handle()); }
/* The first click asks for the text array's event, so the file given decides in which way the line
   fails to fit. */
static void selection_out_of_step(const char *file)
{
    write_file("select.txt", file);
    anticipating = "MOUSE_TEXT_ARRAY_SELECT";
    fatal_in_a_window(selection_in_a_deferred_call);
}
static void other_event(void)
{
    /* Right window, wrong event: the edit selection comes where the text array's is anticipated. */
    selection_out_of_step("<AWAIT,MAIN/0>\n<LEFT_MOUSE_DOWN,WS001/0,10,20,1>\n<MOUSE_EDIT_SELECT,WS001/0,4,4>\n");
}
static void other_window(void)
{
    /* Right event, wrong window: the line names MAIN/0 while the static WS001/0 asks. */
    selection_out_of_step("<AWAIT,MAIN/0>\n<LEFT_MOUSE_DOWN,WS001/0,10,20,1>\n<MOUSE_TEXT_ARRAY_SELECT,MAIN/0,6,1>\n");
}

/* ---- A menu choice played back --------------------------------------------------------- */
static int opened;
/* The comma counts the call and then returns 2, so the window stays open until run_script closes
   it. */
static int open_item(void)
{
    char text[64];
    sprintf(text, "Open chosen, reason %s\n", __lumipane_string("CALL_BACK_REASON"));
    kit_report(text);
    return ++opened, 2;
}
static void menu_script(void *w)
{
    char line[64];
    /* The item's id is known only once the window is open, so the file is written from the live
       menu. */
    sprintf(line, "<AWAIT,MAIN/0>\n<MENUSELECT,MAIN/0,%u>\n", GetMenuItemID(GetSubMenu(GetMenu(w), 0), 0));
    write_file("menu.txt", line);
    __start_lumipane_playback1("menu.txt", at_end);
    pump_until(playback_ended);
    settle(w);
    report_int("end call-backs", ended);
    report_int("Open ran", opened);
}
/* Opens its own window, because in_a_razad_window shows plain text without a menu. */
static void menu_playback(void)
{
    script = menu_script;
    SetTimer(0, 0, 10, run_script);
    __razad("%mn[File[Open]]Hi", open_item);
}

/* ---- A recorded run played back ------------------------------------------------------ */
static void report_client_size(const char *label, void *w)
{
    int r[4];
    char text[80];
    GetClientRect(w, r);
    sprintf(text, "%s: client %d by %d\n", label, r[2] - r[0], r[3] - r[1]);
    kit_report(text);
}
static void user_script(void *w)
{
    static const unsigned messages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP, WM_RBUTTONDOWN};
    /* Keys, below 0x200, get Q and its scan code; button messages get a point that moves on by
       one, 30, 15 for the first and 34, 19 for the last. */
    for (int i = 0; i < 5; ++i)
        PostMessageA(w, messages[i], messages[i] == WM_LBUTTONDOWN ? MK_LBUTTON : messages[i] < 0x200 ? 'Q' : 0,
                     messages[i] < 0x200 ? key_lparam(16) : ((15 + i) << 16) | (30 + i));
    void *text_control = GetWindow(w, 5 /* GW_CHILD */);
    PostMessageA(text_control, WM_LBUTTONDOWN, MK_LBUTTON, (4 << 16) | 6);
    PostMessageA(text_control, WM_LBUTTONUP, 0, (4 << 16) | 6);
    settle(w);
    /* Two resizes to client sizes 260 by 180 and 300 by 210 (no move, no
       z-order change, no activation). */
    for (int i = 0; i < 2; ++i) {
        /* The frame is what the outer size has beyond the client size. With 216 outside and 200
           inside, a client width of 260 needs 260 + 216 - 200 = 276. */
        int outer[4], client[4];
        GetWindowRect(w, outer);
        GetClientRect(w, client);
        SetWindowPos(w, 0, 0, 0, (i ? 300 : 260) + (outer[2] - outer[0]) - client[2],
                     (i ? 210 : 180) + (outer[3] - outer[1]) - client[3], 0x16);
        /* Lets each resize be handled, and recorded, before the next one follows. */
        settle(w);
    }
    report_client_size("first run", w);
}
static void replay_script(void *w)
{
    /* Posts nothing itself: all input comes from the first recording, and the recorder writes the
       second one meanwhile. */
    __start_lumipane_playback1("first.txt", at_end);
    pump_until(playback_ended);
    settle(w);
    report_client_size("second run", w);
}
/* Two empty files do not count as the same, so a recorder that wrote nothing can't pass. Up to
   4096 bytes of each are compared. */
static int same_files(const char *a, const char *b)
{
    char x[4096], y[4096];
    FILE *f = fopen(a, "rb"), *g = fopen(b, "rb");
    size_t n = fread(x, 1, sizeof x, f), m = fread(y, 1, sizeof y, g);
    fclose(f), fclose(g);
    return n > 0 && n == m && memcmp(x, y, n) == 0;
}
/* Both windows are opened in the same way, so the names in the first recording lead to the
   matching window and static in the second run. */
static void round_trip(void)
{
    __start_lumipane_recorder("first.txt");
    in_a_razad_window(user_script);
    __start_lumipane_recorder("second.txt");
    in_a_razad_window(replay_script);
    __stop_lumipane_recorder();
    report_int("end call-backs", ended);
    report_int("identical recordings", same_files("first.txt", "second.txt"));
    report_file("second.txt");
}

/* Cases that end in a fatal error stop the program, so each needs a run of its own, chosen by
   name. */
static const struct named_case cases[] = {
    {"keys", keys},
    {"queue", queue},
    {"accelerators", accelerators},
    {"accelerator_target", accelerator_target_window},
    {"ctrl_break", ctrl_break},
    {"design_grid", design_grid},
    {"monitors", monitors},
    {"deferred", deferred},
    {"recorder", recorder},
    {"lower_case_tag", lower_case_tag},
    {"short_tag", short_tag},
    {"missing_main_window", missing_main_window},
    {"waiting_cursor", waiting_cursor},
    {"name_of_a_text_window", name_of_a_text_window},
    {"playback", playback},
    {"menu_playback", menu_playback},
    {"comments_only", comments_only},
    {"corrupt_in_a_window", corrupt_in_a_window},
    {"corrupt_without_a_window", corrupt_without_a_window},
    {"missing_file", missing_file},
    {"round_trip", round_trip},
    {"selections", selections},
    {"selection_of_another_event", other_event},
    {"selection_of_another_window", other_window},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
