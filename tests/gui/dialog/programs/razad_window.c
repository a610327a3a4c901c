/* The razad window procedure, driven from inside the program: a thread
 * timer runs the case's steps while razad waits, each step repeated on
 * every tick until the condition it waits for holds. Call-backs reach the
 * window as the library's own code sends them (WM_USER+5 for an
 * accelerator); the window-level codes that would set a window's other
 * call-backs and message hooks are stood in for through the test seam. */
#include <brox/dotnet.h>
#include <brox/gui.h>
#include <brox/runtime.h>
#include <stdio.h>
#include <string.h>
#include "iat_hook.h"
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

/* The name decides what comes back: a table of hooks ("callback_hooks"), a function
   ("set_window_callback") or the address of a variable ("window_list"). Callers cast the pointer
   themselves, so the compiler cannot catch a cast that does not match the name. */
void *__brox_test_seam(const char *name);
/* Window handles also come through this int, and call-backs travel in long message parameters. The
   casts throughout rely on pointers, int and long all being 32 bits wide. */
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);

typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowEnabled(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI DestroyWindow(void *window);
long WINAPI SetWindowLongA(void *window, int index, long value);
long WINAPI CallWindowProcA(void *procedure, void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI GetClassNameA(void *window, char *name, int size);
unsigned WINAPI GetTempPathA(unsigned size, char *path);
unsigned WINAPI GetTempFileNameA(const char *path, const char *prefix, unsigned unique, char *name);
int WINAPI DeleteFileA(const char *name);

#define WM_CLOSE 0x0010
#define WM_GETDLGCODE 0x0087
#define WM_QUERYENDSESSION 0x0011
#define WM_USER 0x0400

#include "razad_steps.h"

/* The refresh seam (initialise_controls of the call-backs' seams) counts the
 * refreshes of a window (its second argument 0). */
static int refreshes;
static void count_refresh(void *window, int all)
{
    (void)window;
    if (!all)
        ++refreshes;
}
static void install_refresh_counter(void)
{
    /* Slot 5 is overwritten and not put back, so the counter stays installed for the rest of the
       process. Cases set refreshes to 0 themselves where they need a count for each window. */
    void **hooks = __brox_test_seam("callback_hooks");
    hooks[5] = (void *)count_refresh;
}

/* ---- Call-back results through an accelerator (WM_USER+5) ------------------------ */
static int result_given, window_seen, open_after;
static char reason_inside[64];

/* Keeps what the library reports while the call-back is running, since the case prints it after
   razad has returned. The reason is copied because the text is wanted later, when another reason
   may be current. */
static int accelerator(void)
{
    strcpy(reason_inside, __lumipane_string("CALL_BACK_REASON"));
    window_seen = __lumipane_info("CALL_BACK_WINDOW");
    return result_given;
}

/* Presses the accelerator whose call-back is to_press. */
static void *callback_window, *to_press;
/* Returns 0 until the window is shown, which makes the step run again on the next tick. The handle
   goes into callback_window for note_then_close, which has to ask about this very window even
   after it has gone. */
static int press(void *w)
{
    if (!shown(w))
        return 0;
    callback_window = w;
    /* Posted, not sent: the step returns first and the call-back then runs from the message loop
       instead of inside the timer procedure. That matters for open_inner, which starts a second
       razad from its call-back. */
    PostMessageA(w, WM_USER + 5, 0, (long)to_press);
    return 1;
}
/* After the call-back: is the window still there? Then close it. */
static int note_then_close(void *w)
{
    (void)w;
    /* Uses the saved handle and not the step's argument, because the call-back's result may
       already have closed the window. WM_CLOSE is posted only to a window that is still there, so
       that razad can return. */
    open_after = IsWindow(callback_window) != 0;
    if (open_after)
        PostMessageA(callback_window, WM_CLOSE, 0, 0);
    return 1;
}

/* Runs one window for each result, a negative one, 0, 1 and a larger one, and prints for each
   whether the window stayed, how often it was refreshed and what razad returned. */
static void callback_results(void)
{
    static const step script[] = {press, note_then_close, 0};
    static const struct {
        int result;
    } rows[] = {{-5}, {0}, {1}, {7}};
    unsigned i;
    install_refresh_counter();
    to_press = (void *)accelerator;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        int returned;
        result_given = rows[i].result;
        refreshes = 0;
        open_after = 0; /* the note step never runs when the call-back closed the window */
        /* The script has to be set before the call to razad: razad does not return until the
           window is done with, and the steps run during that wait. */
        drive(script);
        returned = __razad("");
        put_text("result "), put_int(rows[i].result);
        put_text(": razad returned "), put_int(returned);
        put_text(open_after ? ", stayed" : ", closed");
        put_text(", refreshed "), put_int(refreshes);
        put_text(", reason "), put_text(reason_inside);
        /* Checks that CALL_BACK_WINDOW, as read inside the call-back, named the window the
           accelerator was posted to. */
        put_text(window_seen == (int)callback_window ? ", its window\n" : ", another window\n");
    }
    /* Read once more when no call-back is running, to show what the reason is outside of one. */
    put_text("outside: "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text("\n");
}

/* A call-back that destroys its own window: no WM_CLOSE reaches it. */
static void *razad_procedure;
static int closes_seen;
/* Stands in front of the window's own procedure, counts WM_CLOSE and passes every message on
   unchanged, so the window behaves as it would without it. */
static long WINAPI counting_procedure(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == WM_CLOSE)
        ++closes_seen;
    return CallWindowProcA(razad_procedure, window, message, wparam, lparam);
}
/* The window is already gone when the 0 is returned, so the library has to deal with a call-back
   result for a window that no longer exists. */
static int destroy_own_window(void)
{
    DestroyWindow((void *)__lumipane_info("CALL_BACK_WINDOW"));
    return 0;
}
static int subclass_and_press(void *w)
{
    if (!shown(w))
        return 0;
    /* The procedure is replaced before the accelerator is posted, so a WM_CLOSE caused by the
       call-back would be counted. The old procedure is kept because counting_procedure forwards to
       it. */
    razad_procedure = (void *)SetWindowLongA(w, -4 /* GWL_WNDPROC */, (long)counting_procedure);
    brox_screenshot(w, "razad_window_accelerator");
    PostMessageA(w, WM_USER + 5, 0, (long)destroy_own_window);
    return 1;
}
static void destroyed_by_its_call_back(void)
{
    static const step script[] = {subclass_and_press, 0};
    int returned;
    drive(script);
    returned = __razad("");
    put_int_line("razad returned", returned);
    put_int_line("WM_CLOSE seen", closes_seen);
}

/* ---- Nesting ------------------------------------------------------------------------ */
static void *outer_record, *outer_window;
static int outer_disabled_inside;
/* Second step of the nesting script, waiting for a shown window other than the outer one. Posted
   messages are retrieved before WM_TIMER, so the accelerator from press has run open_inner and set
   outer_window before this step's first tick. */
static int close_inner(void *w)
{
    if (!shown(w) || w == outer_window)
        return 0;
    /* Taken while the inner window is still open; open_inner prints it after the inner razad has
       returned, when the outer window should be enabled again. */
    outer_disabled_inside = !IsWindowEnabled(outer_window);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
/* Runs as the outer window's call-back and opens a second window from there. It notes the outer
   record and handle first, then compares them after the inner razad returns, to show that the
   current record, the enabled state and the call-back reason are the outer window's again. */
static int open_inner(void)
{
    int inner;
    outer_record = current_record();
    outer_window = (void *)__lumipane_info("CALL_BACK_WINDOW");
    inner = __razad("");
    put_int_line("inner razad returned", inner);
    put_yes_no("outer disabled while the inner was open", outer_disabled_inside);
    put_yes_no("outer current again", current_record() == outer_record);
    put_yes_no("outer enabled again", IsWindowEnabled(outer_window) != 0);
    put_text("reason "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text("\n");
    /* Differs from whatever the inner razad returned through WM_CLOSE, so the outer result can be
       told apart as coming from this call-back. */
    return -3;
}
/* One script serves both windows: press acts on the outer one, and close_inner runs on a later
   tick, during the inner razad's wait. */
static void nesting(void)
{
    static const step script[] = {press, close_inner, 0};
    to_press = (void *)open_inner;
    drive(script);
    put_int_line("outer razad returned", __razad(""));
}

/* ---- .NET mode and the direct call ---------------------------------------------------- */
static int pressed(void)
{
    put_text("call-back ran\n");
    return 0;
}
/* Takes the call-back and runs it itself, then drops its 0 and answers -5. The value razad returns
   therefore shows whether the hook's answer or the call-back's own was used. */
static int dotnet_hook(void *callback)
{
    put_yes_no("hook given the call-back", callback == (void *)pressed);
    ((int (*)(void))callback)();
    return -5;
}
static void dotnet(void)
{
    static const step script[] = {press, 0};
    to_press = (void *)pressed;
    __com_plus_initialise(GetModuleHandleA(0));
    /* The handler has to be in place before razad runs the accelerator, or pressed would be called
       without passing through dotnet_hook. */
    __setup_lumipane_callback_handler(dotnet_hook);
    drive(script);
    put_int_line("razad returned", __razad(""));
}
/* The same call-back and script as the .NET case but with no handler installed, so the two outputs
   differ only by the hook. */
static void direct(void)
{
    static const step script[] = {press, 0};
    to_press = (void *)pressed;
    drive(script);
    put_int_line("razad returned", __razad(""));
}

/* ---- The deferred error ---------------------------------------------------------------- */
static int defers_two_errors(void)
{
    void (*defer)(const char *, ...) = (void (*)(const char *, ...))__brox_test_seam("defered_lumipane_error");
    defer("50%% done");
    defer("later");
    return 2;
}
static void deferred_error(void)
{
    static const step script[] = {press, 0};
    to_press = (void *)defers_two_errors;
    drive(script);
    __razad("");
    /* Printed only if razad comes back, so this line in the output means the deferred error did
       not end the program. */
    put_text("not reached\n");
}

/* ---- Destruction ------------------------------------------------------------------------ */
static int number_seen, latest_is_it;
static char class_seen[32];
/* Gathers everything while the window exists, because destruction prints it after razad has
   returned. The record is fetched before the check but read only once the window is shown. */
static int note_window(void *w)
{
    void **record = current_record();
    if (!shown(w))
        return 0;
    /* The record is read as an array of pointer-sized slots, and slot 3 is taken as the window
       number. A change to the record's layout has to be followed here. */
    number_seen = (int)(long)record[3];
    latest_is_it = __lumipane_info("LATEST_FORMATTED_WINDOW") == (int)w;
    GetClassNameA(w, class_seen, sizeof class_seen);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void destruction(void)
{
    static const step script[] = {note_window, 0};
    int i;
    /* Two windows in a row, so the output shows how the number and the current record fare when a
       second window follows a destroyed one. */
    for (i = 0; i < 2; ++i) {
        drive(script);
        put_int_line("razad returned", __razad(""));
        put_int_line("window number", number_seen);
        put_yes_no("LATEST_FORMATTED_WINDOW is the window", latest_is_it);
        put_text("class "), put_text(class_seen), put_text("\n");
        put_yes_no("record gone", current_record() == 0);
    }
}

/* ---- The close protocol: the close call-back (%cc) set through the seam ------------------ */
typedef void (*set_callback_fn)(void *window, const char *which, void *callback, int value);
/* Acts on the current record, so a window description must already be open: either between a razad
   call with "&" and the last one, or from a step while the window is up. */
static void set_callback(const char *which, void *callback, int value)
{
    ((set_callback_fn)__brox_test_seam("set_window_callback"))(current_record(), which, callback, value);
}
/* razad's result for a window with that call-back, driven by the script. */
static int razad_with(const char *which, void *callback, const step *script)
{
    /* The call with "&" comes back with the record still open, so the call-back can be set on it.
       The later call with an empty format completes the same window and waits. */
    __razad("&");
    set_callback(which, callback, 0);
    drive(script);
    return __razad("");
}

static int close_calls, close_answer;
/* The answer comes from close_answer, which the steps change between closes, so one call-back
   serves both refusals and the final acceptance. The running number shows that it is called once
   for each WM_CLOSE. */
static int on_close(void)
{
    ++close_calls;
    put_text("close call-back "), put_int(close_calls), put_text(": "),
        put_text(__lumipane_string("CALL_BACK_REASON")), put_text("\n");
    return close_answer;
}
static int refuse_close(void *w)
{
    if (!shown(w))
        return 0;
    close_answer = 1;
    /* Sent, not posted, so the call-back has answered by the time IsWindow is asked on the next
       line. */
    SendMessageA(w, WM_CLOSE, 0, 0);
    put_yes_no("open after a refused close", IsWindow(w) != 0);
    return 1;
}
/* Sends again with close_answer still 1, to show that one refusal does not use up the call-back.
   It needs no check that the window is shown, as refuse_close has already waited for that. */
static int refuse_again(void *w)
{
    SendMessageA(w, WM_CLOSE, 0, 0);
    put_yes_no("open after the second refusal", IsWindow(w) != 0);
    return 1;
}
/* The answer turns to 0 before the post, so the third call of on_close lets the window go. */
static int accept_close(void *w)
{
    close_answer = 0;
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void close_protocol(void)
{
    static const step script[] = {refuse_close, refuse_again, accept_close, 0};
    put_int_line("razad returned", razad_with("close", (void *)on_close, script));
}

/* A second WM_CLOSE while the close call-back runs closes without it. */
static void *closing_window;
/* Sends WM_CLOSE from inside the close call-back. If that second message ran the call-back again,
   this function would call itself and close_calls would pass 1. The 1 it returns would be a
   refusal, but it comes after the window has already been asked to close. */
static int close_inside_close(void)
{
    ++close_calls;
    SendMessageA(closing_window, WM_CLOSE, 0, 0);
    put_yes_no("gone inside the call-back", !IsWindow(closing_window));
    return 1;
}
static int close_once(void *w)
{
    if (!shown(w))
        return 0;
    /* Saved because close_inside_close takes no arguments and needs the handle for its own
       WM_CLOSE. */
    closing_window = w;
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void second_close_inside(void)
{
    static const step script[] = {close_once, 0};
    put_int_line("razad returned", razad_with("close", (void *)close_inside_close, script));
    put_int_line("close call-backs", close_calls);
}

/* A close call-back's negative result closes with its negation. */
static int close_with_four(void) { return -4; }
/* -4 is neither the 0 nor the 1 of the close protocol case, so a 4 in the output can only come
   from this call-back. */
static void close_result(void)
{
    static const step script[] = {close_it, 0};
    put_int_line("razad returned", razad_with("close", (void *)close_with_four, script));
}

/* ---- %mg message hooks through the seam --------------------------------------------------- */
typedef void (*add_hook_fn)(void *window, unsigned message, void *callback);
/* Like set_callback it works on the current record, so message_hooks adds its hooks between the
   "&" call and the last one. */
static void add_hook(unsigned message, void *callback)
{
    ((add_hook_fn)__brox_test_seam("add_message_hook"))(current_record(), message, callback);
}
static void set_mg(int value) { ((void (*)(int))__brox_test_seam("set_mg_return_value"))(value); }

static int hook_calls;
/* The result picks what happens next: 3 goes on to the next hook, 2 ends with the value given to
   set_mg, 1 refreshes and 0 closes. The rows in send_hooked name the same meanings. */
static int hook_goes_on(void)
{
    ++hook_calls;
    return 3;
}
/* Besides choosing the answer, checks that the hook can see the message: 11 and 22 are the
   parameters send_hooked passes. The value has to be set through set_mg before the 2 is returned. */
static int hook_chooses_five(void)
{
    ++hook_calls;
    put_text("hook: "), put_text(__lumipane_string("CALL_BACK_REASON"));
    put_text(__lumipane_info("MESSAGE_WPARAM") == 11 && __lumipane_info("MESSAGE_LPARAM") == 22 ? " 11 22" : " ?");
    put_text(__lumipane_info("MESSAGE_HWND") == __lumipane_info("LATEST_FORMATTED_WINDOW") ? " its window\n"
                                                                                            : " another window\n");
    set_mg(5);
    return 2;
}
/* Returns 2 without calling set_mg. Its message is sent straight after the one answered with 5, so
   a value left over from that hook would show in its answer. */
static int hook_chooses_nothing(void) { return 2; }
static int hook_refreshes(void) { return 1; }
static int hook_closes(void) { return 0; }

/* WM_GETDLGCODE is a system message with an answer of its own, which shows when both hooks go on.
   The rest are private numbers, 0x0440 to 0x0443, one for each behaviour. */
static const unsigned kHookedGoesOn = WM_GETDLGCODE, kHookedFive = WM_USER + 0x40, kHookedNothing = WM_USER + 0x41,
                      kHookedRefresh = WM_USER + 0x42, kHookedClose = WM_USER + 0x43;

static int send_hooked(void *w)
{
    static const struct {
        const char *what;
        /* Holds an address because the value of a const variable is not a constant expression in C
           and cannot initialise a static table. */
        const unsigned *message;
    } rows[] = {
        {"two hooks that go on: the message's own answer", &kHookedGoesOn},
        {"a hook that goes on, then one that chooses 5", &kHookedFive},
        {"a hook that chooses nothing", &kHookedNothing},
        {"a hook that refreshes", &kHookedRefresh},
        {"a hook that closes", &kHookedClose},
    };
    unsigned i;
    if (!shown(w))
        return 0;
    /* Each message is sent, so its answer is available at once. The closing hook has to be the
       last row, since the earlier ones need a live window. */
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        long answer = SendMessageA(w, *rows[i].message, 11, 22);
        put_text(rows[i].what), put_text(": "), put_int((int)answer), put_text("\n");
    }
    /* Two hooks on WM_GETDLGCODE and two on 0x0440 do the counting, which makes four if each
       message reaches its hooks once. The other three hooks do not count. */
    put_int_line("hook calls", hook_calls);
    put_int_line("refreshes", refreshes);
    /* Read outside a hook, to show whether the 11 of the last message is still visible afterwards. */
    put_int_line("MESSAGE_WPARAM after", __lumipane_info("MESSAGE_WPARAM"));
    return 1;
}
static void message_hooks(void)
{
    static const step script[] = {send_hooked, 0};
    install_refresh_counter();
    __razad("&");
    add_hook(kHookedGoesOn, (void *)hook_goes_on);
    add_hook(kHookedGoesOn, (void *)hook_goes_on);
    add_hook(kHookedFive, (void *)hook_goes_on);
    add_hook(kHookedFive, (void *)hook_chooses_five);
    add_hook(kHookedNothing, (void *)hook_chooses_nothing);
    add_hook(kHookedRefresh, (void *)hook_refreshes);
    add_hook(kHookedClose, (void *)hook_closes);
    drive(script);
    put_int_line("razad returned", __razad(""));
}

/* ---- The window's own call-backs: start-up, timer, end of session ------------------------- */
static int reason_line(const char *what, int result)
{
    /* Prints the reason while the call-back is running and hands the result through, so a
       call-back can be a single return statement. */
    put_text(what), put_text(": "), put_text(__lumipane_string("CALL_BACK_REASON")), put_text("\n");
    return result;
}
/* In turn: the start-up call-back, the end-of-session query, the timer's close. */
static int started, queried;
/* Sets started, which query_end waits for, so that the start-up line is printed before the session
   query. */
static int on_startup(void)
{
    started = 1;
    return reason_line("start-up", 2);
}
/* Silent until the query has been answered, so the number of earlier timer calls, which varies
   from run to run, does not change the output. After that it prints its reason and closes with -6. */
static int on_timer(void) { return queried ? reason_line("timer", -6) : 2; }
static int on_shutdown(void) { return reason_line("end of session", 1); }
static int query_end(void *w)
{
    if (!shown(w) || !started)
        return 0;
    put_int_line("WM_QUERYENDSESSION answered", (int)SendMessageA(w, WM_QUERYENDSESSION, 0, 0));
    /* Set only after SendMessageA has returned, so the timer cannot close the window before the
       answer is printed. */
    queried = 1;
    return 1;
}
static void own_call_backs(void)
{
    static const step script[] = {query_end, 0};
    __razad("&");
    set_callback("startup", (void *)on_startup, 0);
    set_callback("timer", (void *)on_timer, 20);
    set_callback("shutdown", (void *)on_shutdown, 0);
    drive(script);
    put_int_line("razad returned", __razad(""));
}

/* ---- A text message from another program (WM_USER+0xF) --------------------------------- */
static char message_file[300];
static char message_seen[300];
/* Copies the text during the call-back, because text_message measures it after razad has returned.
   The 300 bytes leave room for the 256 characters written to the file. */
static int on_message(void)
{
    strcpy(message_seen, __lumipane_string("message_text"));
    return reason_line("message", 0); /* not acted on */
}
static int send_text_message(void *w)
{
    if (!shown(w))
        return 0;
    /* 77 is the same number that text_message gives GetTempFileNameA, and it is how the receiver
       finds the file. The two have to stay equal. */
    PostMessageA(w, WM_USER + 0xF, 77, 0);
    return 1;
}
static void text_message(void)
{
    static const step script[] = {send_text_message, close_it, 0};
    char directory[300];
    char text[256];
    FILE *f;
    /* Fills the message with 256 characters and marks both ends, so a text cut short or shifted
       fails the check on positions 0 and 255. There is no NUL in the array, which is why it is
       written by length. */
    memset(text, 'm', sizeof text);
    text[0] = '<', text[255] = '>';
    GetTempPathA(sizeof directory, directory);
    /* With a non-zero number the function only builds the name and creates nothing: 77 is 4D in
       hexadecimal, giving LPN4D.tmp. The fopen below makes the file, which has to exist before the
       window gets the message. */
    GetTempFileNameA(directory, "LPN", 77, message_file);
    f = fopen(message_file, "wb");
    fwrite(text, 1, sizeof text, f);
    fclose(f);
    put_int_line("razad returned", razad_with("message", (void *)on_message, script));
    put_int_line("message length", (int)strlen(message_seen));
    put_yes_no("message whole", message_seen[0] == '<' && message_seen[255] == '>');
    DeleteFileA(message_file);
}

/* ---- Other private messages ---------------------------------------------------------- */
/* An accelerator of __add_accelerator1 (WM_USER+0x19) leaves its result
 * alone; the notify icon (WM_USER+0x1A) and the start-up call-back (WM_USER+6)
 * follow their results. */
static int private_result;
static int private_call_back(void)
{
    strcpy(reason_inside, __lumipane_string("CALL_BACK_REASON"));
    return private_result;
}
/* One private message and the result its call-back gives. Where which is null, the call-back
   itself goes in the message's lParam and the lparam field is not used. */
static const struct private_row {
    const char *what;
    unsigned message;
    const char *which; /* the window's call-back it is, or null: lParam */
    long lparam;
    int result;
} private_rows[] = {
    {"added accelerator, 0", WM_USER + 0x19, 0, 0, 0},
    {"notify icon, 0", WM_USER + 0x1A, "notify", 0x0202 /* WM_LBUTTONUP */, 0},
    {"notify icon, 1", WM_USER + 0x1A, "notify", 0x0202, 1},
    {"start-up, -2", WM_USER + 6, "startup", 0, -2},
};
/* The row being run, set before drive because post_private has no other way to know which message
   to post. */
static const struct private_row *private_now;
static int post_private(void *w)
{
    if (!shown(w))
        return 0;
    callback_window = w;
    /* Set on the live window's record just before the post, so the message finds the call-back
       there. Each row has a new window, so nothing carries over from the row before. */
    if (private_now->which)
        set_callback(private_now->which, (void *)private_call_back, 0);
    PostMessageA(w, private_now->message, 0, private_now->which ? private_now->lparam : (long)private_call_back);
    return 1;
}
/* The reason text of a mouse message (the filters' seam). */
static const char *left_button_up(unsigned message) { return message == 0x0202 ? "LEFT_BUTTON_UP" : "?"; }
static void private_messages(void)
{
    static const step script[] = {post_private, note_then_close, 0};
    void **procedure_hooks = __brox_test_seam("procedure_hooks");
    unsigned i;
    /* Supplies the reason text for the two notify rows, whose lParam is the mouse message 0x0202. */
    procedure_hooks[2] = (void *)left_button_up;
    install_refresh_counter();
    for (i = 0; i < sizeof private_rows / sizeof private_rows[0]; ++i) {
        int returned;
        private_now = &private_rows[i];
        private_result = private_now->result;
        refreshes = 0;
        open_after = 0;
        /* Emptied for each row, so a call-back that did not run prints "[]" instead of the
           previous row's reason. */
        reason_inside[0] = 0;
        drive(script);
        returned = __razad("");
        put_text(private_now->what), put_text(": razad returned "), put_int(returned);
        put_text(open_after ? ", stayed" : ", closed");
        put_text(", refreshed "), put_int(refreshes);
        put_text(", reason ["), put_text(reason_inside), put_text("]\n");
    }
}

/* ---- A window that outlives its razad call (%lw) ------------------------------------------- */
static int control_variable;
static int closes_with_three(void) { return -3; }
/* Binding a variable lets razad return while the window is still open. The variable holds -1 until
   the window closes, and the call-back's -3 then supplies its final value. */
static void outlives_its_call(void)
{
    static const step script[] = {press, 0};
    void (*bind)(void *, int *) = (void (*)(void *, int *))__brox_test_seam("set_control_variable");
    /* Noted before the new record is made, so the last checks can tell whether closing the window
       brought this one back. */
    void *before = current_record();
    int returned;
    __razad("&");
    bind(current_record(), &control_variable);
    to_press = (void *)closes_with_three;
    drive(script);
    returned = __razad("");
    put_int_line("razad returned", returned);
    put_int_line("variable while open", control_variable);
    /* Yielding lets messages through, so the timer steps and the posted accelerator can run
       although razad has already returned. Without it the variable would stay at -1 and the loop
       would not end. */
    while (control_variable == -1)
        __yield_program_control(3);
    put_int_line("variable after", control_variable);
    put_yes_no("the window current before is current again", current_record() == before);
    /* The seam gives the address of the list's head, so one more dereference reads it; null means
       that no window record is left. */
    put_yes_no("the record is gone", *(void **)__brox_test_seam("window_list") == 0);
}

/* ---- Dropped files (WM_DROPFILES) ------------------------------------------------------- */
void *WINAPI GlobalAlloc(unsigned flags, unsigned long size);
void *WINAPI GlobalLock(void *memory);
int WINAPI GlobalUnlock(void *memory);
int WINAPI GetWindowRect(void *window, int *rectangle);
#define WM_DROPFILES 0x0233

/* A drop as the shell makes one: the DROPFILES head, then the names, each
 * ending with a NUL, and a NUL after the last. */
static void *make_drop(const char *const *names, int count, int x, int y)
{
    /* 20 bytes is the DROPFILES head on a 32-bit build, and 1 is for the closing NUL. For the two
       names used here, of 304 and 5 characters, this comes to 21 + 305 + 6 = 332. */
    unsigned long size = 20 + 1;
    int i;
    void *memory;
    unsigned char *block;
    char *at;
    for (i = 0; i < count; ++i)
        size += (unsigned long)strlen(names[i]) + 1;
    /* GHND gives movable memory cleared to zero. The fields not written below therefore stay 0,
       among them the wide-character flag, so the names are read as single-byte text. */
    memory = GlobalAlloc(0x42 /* GHND */, size);
    block = GlobalLock(memory);
    ((unsigned *)block)[0] = 20; /* pFiles */
    ((int *)block)[1] = x, ((int *)block)[2] = y;
    at = (char *)block + 20;
    for (i = 0; i < count; ++i) {
        strcpy(at, names[i]);
        at += strlen(names[i]) + 1;
    }
    *at = 0;
    /* Unlocked but not freed, because the handle goes out in the message and has to stay valid
       while the drop is handled. */
    GlobalUnlock(memory);
    return memory;
}

/* Holds a path of 304 characters, longer than MAX_PATH (260), so a name passed through a buffer of
   that size would be reported as cut. */
static char long_name[320];
static int drop_left, drop_top;
/* Runs for each dropped file. The first is compared with long_name and the other with b.txt, and
   the position with the window's corner plus the 7 and 9 given to make_drop: a left edge of 100
   expects ACTION_X 107. */
static int on_drop(void)
{
    const char *name = __lumipane_string("DROPPED_FILE");
    put_text(__lumipane_string("CALL_BACK_REASON"));
    put_text(" "), put_int(__lumipane_info("DROPPED_CURRENT"));
    put_text(" of "), put_int(__lumipane_info("DROPPED_COUNT"));
    put_text(": "), put_int((int)strlen(name)), put_text(" characters");
    put_text(strcmp(name, __lumipane_info("DROPPED_CURRENT") == 1 ? long_name : "b.txt") == 0 ? ", whole" : ", cut");
    put_text(__lumipane_info("ACTION_X") == drop_left + 7 && __lumipane_info("ACTION_Y") == drop_top + 9
                 ? ", at the drop point\n"
                 : ", elsewhere\n");
    return 0; /* no close here */
}
static int drop_two_files(void *w)
{
    const char *names[2];
    int r[4];
    if (!shown(w))
        return 0;
    /* Builds 300 characters, puts the drive over the first three and adds .txt at offset 300,
       which also writes the ending NUL. */
    memset(long_name, 'd', 300);
    memcpy(long_name, "C:\\", 3);
    strcpy(long_name + 300, ".txt");
    names[0] = long_name, names[1] = "b.txt";
    GetWindowRect(w, r);
    /* Stored before the send, because on_drop runs inside SendMessageA and compares against these
       values. */
    drop_left = r[0], drop_top = r[1];
    SendMessageA(w, WM_DROPFILES, (unsigned)make_drop(names, 2, 7, 9), 0);
    put_yes_no("open after the drop", IsWindow(w) != 0);
    return 1;
}
static void dropped_files(void)
{
    static const step script[] = {drop_two_files, close_it, 0};
    put_int_line("razad returned", razad_with("drop", (void *)on_drop, script));
}

/* ---- The controls a format makes ------------------------------------------------------- */
typedef int(WINAPI *enum_procedure)(void *window, long parameter);
int WINAPI EnumChildWindows(void *parent, enum_procedure procedure, long parameter);
int WINAPI GetWindowTextA(void *window, char *text, int size);
int WINAPI GetDlgCtrlID(void *window);
int WINAPI GetWindowRect(void *window, int *rectangle);
int WINAPI ScreenToClient(void *window, int *point);
long WINAPI GetWindowLongA(void *window, int index);
long WINAPI GetDialogBaseUnits(void);

/* "[text]" for each child in creation order, " right" with SS_RIGHT, and the
 * class, id and client position of the first. */
static char controls_seen[600];
static int controls_count, first_x, first_y, first_id, later_line_lower, last_y;
static char first_class[32];
/* Called for each child by EnumChildWindows; the 1 it returns keeps the enumeration going. Texts
   are joined in controls_seen, and only the first child's class, id and position are kept. */
static int WINAPI note_child(void *child, long parent)
{
    char text[100];
    int r[4];
    GetWindowTextA(child, text, sizeof text);
    GetWindowRect(child, r);
    /* Converts just the first point of the rectangle, r[0] and r[1]; the other corner stays in
       screen coordinates and is not used. */
    ScreenToClient((void *)parent, r);
    if (controls_count == 0) {
        GetClassNameA(child, first_class, sizeof first_class);
        first_x = r[0], first_y = r[1], first_id = GetDlgCtrlID(child);
    } else if (r[1] > last_y) {
        later_line_lower = 1;
    }
    /* Each child is compared with the one before it, so a single step down sets later_line_lower,
       which stays set until note_controls clears it. */
    last_y = r[1];
    ++controls_count;
    strcat(controls_seen, "[");
    strcat(controls_seen, text);
    /* The low five bits of a static control's style are its type, a number and not separate flags,
       hence the mask and the comparison with 2. */
    strcat(controls_seen, (GetWindowLongA(child, -16 /* GWL_STYLE */) & 0x1F) == 2 /* SS_RIGHT */ ? "] right" : "]");
    return 1;
}
static const char *screenshot_name;
static int note_controls(void *w)
{
    if (!shown(w))
        return 0;
    /* Cleared for each window, since text_controls runs this step once for every row and
       note_child only adds to these. */
    controls_seen[0] = 0, controls_count = 0, later_line_lower = 0;
    EnumChildWindows(w, note_child, (long)w);
    GetClassNameA(w, class_seen, sizeof class_seen);
    if (screenshot_name)
        brox_screenshot(w, screenshot_name);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}

static void hello(void)
{
    static const step script[] = {note_controls, 0};
    long units = GetDialogBaseUnits();
    /* The low word is the width unit and the high word the height unit. With 8 and 16, a margin of
       10 dialog units is 10 * 8 / 4 = 20 pixels across and 10 * 16 / 8 = 20 down. */
    int hu = (int)(units & 0xFFFF), vu = (int)((units >> 16) & 0xFFFF);
    screenshot_name = "razad_hello";
    drive(script);
    put_int_line("razad returned", __razad("Hello %wd world", 42));
    put_text("window class "), put_text(class_seen), put_text("\n");
    put_int_line("controls", controls_count);
    put_text("first "), put_text(first_class), put_text(" "), put_text(controls_seen), put_text("\n");
    put_int_line("id", first_id);
    put_yes_no("at the default margins", first_x == 10 * hu / 4 && first_y == 10 * vu / 8);
}

/* The background fill leaves opaque controls out: a graphics region, which
 * repaints slowly, always; any other opaque one (an owner-drawn region) only
 * in the first paint after a re-size. Counted per paint through the
 * library's imports of BeginPaint and ExcludeClipRect. */
static int exclusions_now, paint_counts[8], paints;
static void *(WINAPI *real_begin_paint)(void *window, void *paint);
static int(WINAPI *real_exclude)(void *dc, int left, int top, int right, int bottom);
/* Opens a new slot at 0 for each paint, which counting_exclude then raises. With two exclusions in
   the first paint, paint_counts[0] goes 0, 1, 2. Once eight slots are used, paints are no longer
   given one; the cases read only slot 0. */
static void *WINAPI counting_begin_paint(void *window, void *paint)
{
    if (paints < 8)
        paint_counts[paints++] = exclusions_now = 0;
    return real_begin_paint(window, paint);
}
static int WINAPI counting_exclude(void *dc, int left, int top, int right, int bottom)
{
    /* Exclusions made before the first counted BeginPaint belong to no paint and are only passed
       on. */
    if (paints > 0 && paints <= 8)
        paint_counts[paints - 1] = ++exclusions_now;
    return real_exclude(dc, left, top, right, bottom);
}
int WINAPI InvalidateRect(void *window, const void *rectangle, int erase);
int WINAPI UpdateWindow(void *window);
int WINAPI SetWindowPos(void *window, void *after, int x, int y, int width, int height, unsigned flags);
void *__get_bitmap_dc(int width, int height);
/* -1 means that no paint happened at all, which differs from a paint that left nothing out (0). */
static int first_count(void) { return paints > 0 ? paint_counts[0] : -1; }
static int repaint_and_resize(void *w)
{
    if (!shown(w))
        return 0;
    void *library = GetModuleHandleA("broxlibc.dll");
    /* The replaced pointer is kept both for the counting function to call and for putting the
       import back at the end of the step. */
    real_begin_paint = brox_hook_import(library, "user32.dll", "BeginPaint", (void *)counting_begin_paint);
    real_exclude = brox_hook_import(library, "gdi32.dll", "ExcludeClipRect", (void *)counting_exclude);
    paints = 0;
    InvalidateRect(w, 0, 1);
    /* UpdateWindow has WM_PAINT handled before it returns, so the count can be printed on the next
       line. Setting paints to 0 beforehand makes this paint slot 0. */
    UpdateWindow(w);
    put_int_line("a plain paint leaves out", first_count());
    paints = 0;
    SetWindowPos(w, 0, 0, 0, 400, 300, 0x16 /* SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE */);
    UpdateWindow(w);
    put_int_line("the first paint after a re-size leaves out", first_count());
    paints = 0;
    InvalidateRect(w, 0, 1);
    UpdateWindow(w);
    put_int_line("the next paint leaves out", first_count());
    /* The imports are put back before the close is posted, so the window is taken down through the
       real functions. */
    brox_hook_import(library, "user32.dll", "BeginPaint", (void *)real_begin_paint);
    brox_hook_import(library, "gdi32.dll", "ExcludeClipRect", (void *)real_exclude);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void opaque_controls(void)
{
    static const step script[] = {repaint_and_resize, 0};
    drive(script);
    /* One graphics region and one owner-drawn region. By the rule above, the three counts are 1
       for a plain paint, 2 after the re-size and 1 again. */
    __razad("%gr%nl%dw", 60, 40, __get_bitmap_dc(50, 30));
}

/* A minimised window's paint, seen through the library's imports (Wine
 * paints no iconic window here, so IsIconic answers yes for it): the client
 * filled with the background colour, the system's application icon at
 * (0, 0) for a window without an icon of its own, no control left out;
 * and the next ordinary paint leaves out every opaque control, as after a
 * re-size. */
void *WINAPI LoadIconA(void *instance, const char *name);
int WINAPI GetObjectA(void *object, int size, void *buffer);
static void *iconic_window, *icon_drawn;
static int icon_x = -1, icon_y = -1, icons_drawn, fills;
static unsigned long fill_colour;
static int(WINAPI *real_is_iconic)(void *window);
static int(WINAPI *real_draw_icon)(void *dc, int x, int y, void *icon);
static int(WINAPI *real_fill_rect)(void *dc, const void *rectangle, void *brush);
/* Says yes for the window under test only; other windows get the real answer. */
static int WINAPI fake_is_iconic(void *window) { return window == iconic_window ? 1 : real_is_iconic(window); }
static int WINAPI noting_draw_icon(void *dc, int x, int y, void *icon)
{
    ++icons_drawn, icon_x = x, icon_y = y, icon_drawn = icon;
    return real_draw_icon(dc, x, y, icon);
}
static int WINAPI noting_fill_rect(void *dc, const void *rectangle, void *brush)
{
    /* Laid out as a 32-bit LOGBRUSH, so GetObjectA fills it. If the brush is not a real object the
       sizes differ and fill_colour keeps its 0. */
    struct {
        unsigned style;
        unsigned long colour;
        long hatch;
    } log;
    /* Only the first fill is examined, as later ones may paint something other than the client's
       background; fills still counts them all. */
    if (fills++ == 0 && GetObjectA(brush, sizeof log, &log) == sizeof log)
        fill_colour = log.colour;
    return real_fill_rect(dc, rectangle, brush);
}
static int paint_minimised(void *w)
{
    if (!shown(w))
        return 0;
    void *library = GetModuleHandleA("broxlibc.dll");
    /* Set before IsIconic is replaced, so the window counts as minimised from the first paint
       below. */
    iconic_window = w;
    real_is_iconic = brox_hook_import(library, "user32.dll", "IsIconic", (void *)fake_is_iconic);
    real_draw_icon = brox_hook_import(library, "user32.dll", "DrawIcon", (void *)noting_draw_icon);
    real_fill_rect = brox_hook_import(library, "user32.dll", "FillRect", (void *)noting_fill_rect);
    real_begin_paint = brox_hook_import(library, "user32.dll", "BeginPaint", (void *)counting_begin_paint);
    real_exclude = brox_hook_import(library, "gdi32.dll", "ExcludeClipRect", (void *)counting_exclude);
    paints = 0;
    InvalidateRect(w, 0, 1);
    UpdateWindow(w);
    put_int_line("the minimised paint leaves out", first_count());
    put_int_line("icons drawn", icons_drawn);
    /* 32512 is IDI_APPLICATION. A system icon loaded this way is shared, so loading it again gives
       the same handle and the two can be compared directly. */
    put_yes_no("the application icon at (0, 0)", icon_drawn == LoadIconA(0, (const char *)32512) && icon_x == 0 &&
                                                      icon_y == 0);
    /* Colours are stored as 0x00BBGGRR, so 0x0000FFFF is full red and full green: the yellow that
       the format's %bg asks for. */
    put_yes_no("the client filled in the window's background colour", fills >= 1 && fill_colour == 0x0000FFFF);
    brox_screenshot(w, "razad_minimised_paint");
    /* Only IsIconic goes back at this point. The paint counters have to stay for the next paint,
       which is an ordinary one and, with two opaque controls, is expected to leave out 2. */
    brox_hook_import(library, "user32.dll", "IsIconic", (void *)real_is_iconic);
    iconic_window = 0;
    paints = 0;
    InvalidateRect(w, 0, 1);
    UpdateWindow(w);
    put_int_line("the paint after it leaves out", first_count());
    brox_hook_import(library, "user32.dll", "DrawIcon", (void *)real_draw_icon);
    brox_hook_import(library, "user32.dll", "FillRect", (void *)real_fill_rect);
    brox_hook_import(library, "user32.dll", "BeginPaint", (void *)real_begin_paint);
    brox_hook_import(library, "gdi32.dll", "ExcludeClipRect", (void *)real_exclude);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void minimised_paint(void)
{
    static const step script[] = {paint_minimised, 0};
    drive(script);
    __razad("%bg[yellow]%gr%nl%dw", 60, 40, __get_bitmap_dc(50, 30));
}

/* SC_SCREENSAVE: a %ns window refuses the screen saver (the library answers
 * 0 without the default procedure); a plain window passes it on. Seen
 * through the library's import of DefWindowProcA, which keeps it from the
 * system. */
static int screen_saves_passed;
static long(WINAPI *real_def_window_proc)(void *window, unsigned message, unsigned wparam, long lparam);
/* Swallows the screen-saver command after counting it, so the test does not start a real one. The
   low four bits of a WM_SYSCOMMAND wParam belong to the system, so 0xF142 masks to 0xF140 and
   still matches. */
static long WINAPI noting_def_window_proc(void *window, unsigned message, unsigned wparam, long lparam)
{
    if (message == 0x0112 && (wparam & 0xFFF0) == 0xF140) {
        ++screen_saves_passed;
        return 0;
    }
    return real_def_window_proc(window, message, wparam, lparam);
}
static int ask_screen_saver(void *w)
{
    if (!shown(w))
        return 0;
    void *library = GetModuleHandleA("broxlibc.dll");
    real_def_window_proc = brox_hook_import(library, "user32.dll", "DefWindowProcA", (void *)noting_def_window_proc);
    screen_saves_passed = 0;
    long answer = SendMessageA(w, 0x0112 /* WM_SYSCOMMAND */, 0xF140 /* SC_SCREENSAVE */, 0);
    put_int_line("answer", (int)answer);
    put_int_line("passed to the default procedure", screen_saves_passed);
    brox_hook_import(library, "user32.dll", "DefWindowProcA", (void *)real_def_window_proc);
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
static void screen_saver(void)
{
    static const step script[] = {ask_screen_saver, 0};
    put_text("plain window:\n");
    drive(script);
    __razad("plain");
    put_text("%ns window:\n");
    /* The script is set again, because each window needs its own run of the steps. */
    drive(script);
    __razad("%nsrefusing");
}

/* Each opener wraps one razad call, as the argument types differ from format to format and a table
   can hold only functions of one type. */
static void open_fixed(void) { __razad("%5.2wf", 3.14159); }
static void open_left(void) { __razad("%-5wd", 42); }
static void open_signed(void) { __razad("%+05wd", 42); }
static void open_hex(void) { __razad("%`wx", 255); }
static void open_wide(void) { __razad("%8ws", "ab"); }
static void open_ampersand(void) { __razad("%ws", "a&b"); }
static void open_one_run(void) { __razad("A %wd B", 1); }
static void open_two_lines(void) { __razad("x\ny"); }
static void open_right(void) { __razad("%ws%`ws", "a", "b"); }
/* The two values are added beforehand, in the order the format uses them, and the call itself
   carries no arguments. */
static void open_packed(void)
{
    __add_razad_float(1.0);
    __add_razad_float(2.0);
    __razad("%wf%wf");
}
static void text_controls(void)
{
    static const step script[] = {note_controls, 0};
    static const struct {
        const char *format;
        void (*open)(void);
    } rows[] = {
        {"%5.2wf", open_fixed},     {"%-5wd", open_left},     {"%+05wd", open_signed},
        {"%`wx", open_hex},         {"%8ws", open_wide},      {"%ws a&b", open_ampersand},
        {"A %wd B", open_one_run},  {"x newline y", open_two_lines}, {"%ws%`ws", open_right},
        {"packed %wf%wf", open_packed},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        /* Only the first row takes a screenshot; a null name makes note_controls skip it. The name
           is set on every pass because it would otherwise stay from the row before. */
        screenshot_name = i == 0 ? "razad_window_text_control" : 0;
        drive(script);
        rows[i].open();
        put_text(rows[i].format), put_text(": "), put_text(controls_seen);
        put_text(later_line_lower ? " on two lines\n" : "\n");
    }
}

/* ---- A left click: the open drop-down list closes; in an item window of a
 * selection box the focus goes to the box ----------------------------------------- */
void *WINAPI CreateWindowExA(unsigned extended, const char *class_name, const char *text, unsigned style, int x, int y,
                             int width, int height, void *parent, void *menu, void *instance, void *parameter);
void *WINAPI SetFocus(void *window);
void *WINAPI GetFocus(void);
#define CB_ADDSTRING 0x0143
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETDROPPEDSTATE 0x0157
#define WM_LBUTTONDOWN 0x0201
typedef void (*hold_control_window_fn)(void *record, const char *which, void *child);
static void *drop_list, *box_window;
static int dropped_before;
/* 0x50000000 is WS_CHILD | WS_VISIBLE. For a child window the menu parameter carries the control's
   id, which is why the number is cast to a pointer. */
static void *make_child(void *parent, const char *class_name, unsigned style, int y, int id)
{
    return CreateWindowExA(0, class_name, "", 0x50000000u | style, 10, y, 120, 100, parent, (void *)(long)id,
                           GetModuleHandleA(0), 0);
}
/* Makes a list, opens it and registers it on the record as the open drop-down. Whether it really
   opened is noted before the click, since "dropped after: no" would prove nothing for a list that
   was closed all along. */
static int open_list_and_click(void *w)
{
    if (!shown(w))
        return 0;
    drop_list = make_child(w, "combobox", 3 /* CBS_DROPDOWNLIST */, 10, 900);
    SendMessageA(drop_list, CB_ADDSTRING, 0, (long)"one");
    SendMessageA(drop_list, CB_SHOWDROPDOWN, 1, 0);
    dropped_before = SendMessageA(drop_list, CB_GETDROPPEDSTATE, 0, 0) != 0;
    ((hold_control_window_fn)__brox_test_seam("hold_control_window"))(current_record(), "drop_down", drop_list);
    PostMessageA(w, WM_LBUTTONDOWN, 1, 0); /* handled before the next tick */
    return 1;
}
/* Prints the outcome of the first click, then sets up the second. The edit box is registered as
   the selection box, which makes this window count as one of its item windows. */
static int click_in_item_window(void *w)
{
    put_yes_no("dropped before", dropped_before);
    put_yes_no("dropped after", SendMessageA(drop_list, CB_GETDROPPEDSTATE, 0, 0) != 0);
    box_window = make_child(w, "edit", 0, 120, 901);
    ((hold_control_window_fn)__brox_test_seam("hold_control_window"))(current_record(), "selection_box", box_window);
    /* Puts the focus on the window first, so that finding it on the box in the next step can only
       be the click's doing. */
    SetFocus(w);
    PostMessageA(w, WM_LBUTTONDOWN, 1, 0);
    return 1;
}
static int note_focus(void *w)
{
    put_yes_no("focus on the box", GetFocus() == box_window);
    return close_it(w);
}
static void left_click(void)
{
    static const step script[] = {open_list_and_click, click_in_item_window, note_focus, 0};
    drive(script);
    __razad("%ws", "click");
}

/* Counters such as close_calls, closes_seen and hook_calls are not reset by the cases that print
   them. Their numbers hold when a case is the first in its process to use them. */
static const struct named_case cases[] = {
    {"callback_results", callback_results},
    {"destroyed_by_its_call_back", destroyed_by_its_call_back},
    {"nesting", nesting},
    {"dotnet", dotnet},
    {"direct", direct},
    {"deferred_error", deferred_error},
    {"destruction", destruction},
    {"close_protocol", close_protocol},
    {"second_close_inside", second_close_inside},
    {"close_result", close_result},
    {"message_hooks", message_hooks},
    {"own_call_backs", own_call_backs},
    {"text_message", text_message},
    {"dropped_files", dropped_files},
    {"private_messages", private_messages},
    {"outlives_its_call", outlives_its_call},
    {"hello", hello},
    {"opaque_controls", opaque_controls},
    {"minimised_paint", minimised_paint},
    {"screen_saver", screen_saver},
    {"text_controls", text_controls},
    {"left_click", left_click},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
