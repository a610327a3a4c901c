/* Keys and standard actions of razad windows: %ac and %es bind keys, the
 * key messages posted from a thread timer reach them through the message
 * loop's accelerator filter, and a standard name in place of a call-back
 * acts on the window, its variables, the clipboard, the shell and help.
 * What the library asks of Windows for beeps, the shell, help and the help
 * viewer is seen through hooks of the library's imports: nothing is opened.
 * Call-backs are built with a frame set-up, as the function check wants
 * them (CALL_BACK: unoptimised, since a leaf function gets none otherwise). */
#include <brox/gui.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "iat_hook.h"
#include "screenshot.h"
#include "test_output.h"
#include "win32_min.h"

void *__brox_test_seam(const char *name);

/* A timer without a window calls its procedure from the thread's message loop, so the steps run on
   the same thread as razad and need no locking. */
typedef void(WINAPI *timer_procedure)(void *window, unsigned message, unsigned id, unsigned long time);
unsigned WINAPI SetTimer(void *window, unsigned id, unsigned elapse, timer_procedure procedure);
int WINAPI KillTimer(void *window, unsigned id);
int WINAPI PostMessageA(void *window, unsigned message, unsigned wparam, long lparam);
long WINAPI SendMessageA(void *window, unsigned message, unsigned wparam, long lparam);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
int WINAPI IsZoomed(void *window);
int WINAPI IsIconic(void *window);
long WINAPI GetWindowLongA(void *window, int index);
int WINAPI GetClassNameA(void *window, char *name, int size);
void *WINAPI FindWindowExA(void *parent, void *after, const char *class_name, const char *text);
int WINAPI GetKeyboardState(unsigned char *state);
int WINAPI SetKeyboardState(unsigned char *state);
void *WINAPI SetFocus(void *window);
void *WINAPI GetFocus(void);
int WINAPI SetForegroundWindow(void *window);
void *WINAPI GetForegroundWindow(void);
void *WINAPI CreateWindowExA(unsigned ex_style, const char *class_name, const char *text, unsigned style, int x, int y,
                             int width, int height, void *parent, void *menu, void *instance, void *parameter);
int WINAPI OpenClipboard(void *window);
int WINAPI CloseClipboard(void);
int WINAPI EmptyClipboard(void);
void *WINAPI GetClipboardData(unsigned format);
void *WINAPI SetClipboardData(unsigned format, void *data);
void *WINAPI GlobalAlloc(unsigned flags, unsigned long size);
void *WINAPI GlobalLock(void *block);
int WINAPI GlobalUnlock(void *block);
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned disposition,
                         unsigned flags, void *model);
int WINAPI CloseHandle(void *handle);

enum {
    WM_CLOSE = 0x10, WM_SETTEXT = 0x0C, WM_GETTEXT = 0x0D, WM_GETTEXTLENGTH = 0x0E, WM_KEYDOWN = 0x100,
    WM_CHAR = 0x102, EM_SETSEL = 0xB1, VK_CONTROL = 0x11, VK_ESCAPE = 0x1B, VK_F2 = 0x71, VK_F3 = 0x72,
    VK_F4 = 0x73, VK_F5 = 0x74, CF_TEXT = 1, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
    WS_BORDER = 0x00800000, ES_AUTOHSCROLL = 0x80
};

#define CALL_BACK __attribute__((optimize("O0")))

/* ---- The driver: steps run from a thread timer while razad waits ---------------- */
typedef int (*step)(void *window); /* true when its condition held and it acted */
/* The running script, a list of steps ended by a null entry. */
static const step *steps;
/* step_at is the step now being tried, stepping guards against re-entry, and ticks counts the
   timer calls since the last step that succeeded. */
static int step_at, stepping, ticks, timed_out;
static unsigned driving_timer;
static void *seen_window;

/* The handle is the second word of the window record. The result is null while there is no current
   record, and also before the handle is filled in. */
static void *razad_window(void)
{
    void **w = *(void ***)__brox_test_seam("current_window");
    return w ? w[1] : 0;
}
static int shown(void *w) { return w && IsWindow(w) && IsWindowVisible(w); }

/* Tries one step on each call and moves on only when the step returns true. A step whose condition
   does not hold yet is simply tried again on the next tick. */
static void WINAPI tick(void *window, unsigned message, unsigned id, unsigned long time)
{
    (void)window, (void)message, (void)time;
    /* A step may handle messages while it runs, and the timer can then call in again. Returning
       here keeps a step from being started inside itself. */
    if (stepping)
        return;
    /* At the end of the script the timer removes itself, and the cleared id tells drive() that
       there is nothing left to stop. */
    if (!steps || !steps[step_at]) {
        KillTimer(0, id);
        driving_timer = 0;
        return;
    }
    /* A window that outlives its script by two seconds is closed by the driver. */
    if (++ticks > 200 && seen_window && IsWindow(seen_window)) {
        /* The flag lets the cases report who closed the window. The count starts again, so a
           window that stays open is asked a second time only after another 200 ticks. */
        timed_out = 1;
        PostMessageA(seen_window, WM_CLOSE, 0, 0);
        ticks = 0;
        return;
    }
    stepping = 1;
    /* The window may still be null here, which is why the steps that use it start with shown(). */
    if (steps[step_at](razad_window()))
        ++step_at, ticks = 0;
    stepping = 0;
}
/* Has to be called before the razad call it serves, since that call blocks. A window can close
   before its timer has reached the end of the script, so an old timer is stopped first. Clearing
   seen_window keeps the time-out away from the previous window. */
static void drive(const step *list)
{
    if (driving_timer)
        KillTimer(0, driving_timer);
    steps = list;
    step_at = ticks = timed_out = 0;
    seen_window = 0;
    /* Without a window Windows chooses the id, which is needed later to stop the timer. At 10 ms a
       tick, 200 ticks are about two seconds. */
    driving_timer = SetTimer(0, 0, 10, tick);
}

/* Changes only the calling thread's table of key states, where the high bit means that a key is
   down. Posted keys leave that table alone, so Ctrl has to be set here for a combination to be
   recognised. */
static void set_ctrl(int down)
{
    unsigned char state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

/* Makes the window known to the time-out and gives it the focus, without pressing a key. */
static int wait_shown(void *w)
{
    if (!shown(w))
        return 0;
    seen_window = w;
    SetFocus(w);
    return 1;
}
static int press_key(void *w, unsigned key)
{
    if (!shown(w))
        return 0;
    seen_window = w;
    /* Posted and not sent: a sent message goes straight to the window procedure and would pass by
       the accelerator filter in the message loop. */
    PostMessageA(w, WM_KEYDOWN, key, 1);
    return 1;
}
static int press_f2(void *w) { return press_key(w, VK_F2); }
static int press_f3(void *w) { return press_key(w, VK_F3); }
static int press_f4(void *w) { return press_key(w, VK_F4); }
static int press_f5(void *w) { return press_key(w, VK_F5); }
/* Waits until the key's action has run (the window is gone, or the step after it runs). */
static int close_window(void *w)
{
    if (!shown(w))
        return 0;
    PostMessageA(w, WM_CLOSE, 0, 0);
    return 1;
}
/* The counter is not reset between waits. Each wait ends on a multiple of 5, so the next one again
   takes five ticks, about 50 ms, which gives the loop time to handle the key posted before. */
static int settle_step;
static int settle(void *w)
{
    (void)w;
    return ++settle_step % 5 == 0;
}

/* The razad window closed by what the script did, not by the driver's time-out. */
static void say_closed(int returned)
{
    put_text("razad returned "), put_int(returned);
    put_text(timed_out ? ", closed by the driver\n" : ", closed by the key\n");
}

/* ---- Keys --------------------------------------------------------------------------- */
CALL_BACK static int minus_three(void) { return -3; }
static int press_ctrl_s(void *w)
{
    if (!shown(w))
        return 0;
    seen_window = w;
    SetFocus(w);
    set_ctrl(1);
    /* Ctrl with a letter arrives as a control character, the letter's place in the alphabet: S is
       the 19th, 0x13. */
    PostMessageA(w, WM_CHAR, 0x13, 1);
    return 1;
}
static void ctrl_s(void)
{
    static const step script[] = {press_ctrl_s, 0};
    drive(script);
    say_closed(__razad("%ac[Ctrl+S]", minus_three));
    /* Releases Ctrl again in the thread's key table, which would otherwise still show it as held. */
    set_ctrl(0);
}
static int press_escape(void *w) { return press_key(w, VK_ESCAPE); }
static void escape(void)
{
    static const step script[] = {press_escape, 0};
    drive(script);
    say_closed(__razad("%es"));
}
static void invalid_key(void) { __razad("%ac[F13]", minus_three); }
/* The @ takes the name of the key from the arguments, ahead of the call-back. */
static void key_from_argument(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    say_closed(__razad("%ac@", "f2", minus_three));
}

/* ---- Standard names ------------------------------------------------------------------- */
static void join_set_exit(void)
{
    static const step script[] = {press_f2, 0};
    int v = 0;
    drive(script);
    /* The + joins two actions under one key: SET with its variable and value, then EXIT. v is
       printed after the return to show that the store took place, 5 in place of 0. */
    say_closed(__razad("%ac[F2]", "+", "SET", &v, 5, "EXIT"));
    put_int_line("v", v);
}
/* The same action in three spellings, each with a fresh run of the script. */
static void exit_names(void)
{
    static const step script[] = {press_f2, 0};
    static const char *const names[] = {"EXIT", "exit", "Exit"};
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i) {
        drive(script);
        put_text(names[i]), put_text(": ");
        say_closed(__razad("%ac[F2]", names[i]));
    }
}
/* In a Fortran call the names lose their trailing blanks, and SET's value
 * comes through its address. */
static void fortran_names(void)
{
    static const step script[] = {press_f2, 0};
    static char format[] = "%ac[F2]", join[] = "+  ", set[] = "set ", exit_name[] = "EXIT    ";
    static int v = 0, five = 5;
    drive(script);
    /* The leading 6 counts the arguments from format to exit_name. The lengths of the four strings
       follow in the same order: 7 for the format, then 3, 4 and 8 with their trailing blanks
       included. */
    say_closed(RAZAD(6, format, join, set, &v, &five, exit_name, 7, 3, 4, 8));
    put_int_line("v", v);
}
/* A C string carries its trailing blank into the comparison, while fortran_names has such blanks
   dropped. */
static void exit_with_a_blank(void) { __razad("%ac[F2]", "EXIT "); }
static void foo(void) { __razad("%ac[F2]", "FOO"); }
static void beep_loud(void) { __razad("%ac[F2]", "BEEP[LOUD]"); }
static void beep_blank(void) { __razad("%ac[F2]", "BEEP [HAND]"); }
static void corrupt_function(void)
{
    /* The address of data is passed where a function is described. The bytes found there, all
       0x11, are not the start of a function with a frame set-up. */
    static int data = 0x11111111;
    __razad__("*C*E", "%ac[F2]", &data);
}
/* The description calls the item an integer where %ac needs an action. The next two cases describe
   a character string and a function instead. */
static void not_a_function_item(void) { __razad__("*C*I", "%ac[F2]", 5); }
static void described_name(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    say_closed(__razad__("*C*C", "%ac[F2]", "exit"));
}
static void described_function(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    say_closed(__razad__("*C*E", "%ac[F2]", minus_three));
}

static int second_runs;
CALL_BACK static int returns_zero(void) { return 0; }
CALL_BACK static int counts_second(void)
{
    ++second_runs;
    return 2;
}
/* The first call-back returns 0 and the second counts its runs, so the printed count tells whether
   a joined action goes on after a zero. */
static void join_first_zero(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    say_closed(__razad("%ac[F2]", "+", returns_zero, counts_second));
    put_int_line("second ran", second_runs);
}

/* The variable actions store, then hand the variable to the window update. */
static int updates;
static int *updated;
/* Put in the place of the library's window update, this notes how often it is called and with
   which variable last. */
static int count_update(void *variable)
{
    ++updates;
    updated = variable;
    return 0;
}
/* F2 and F4 are pressed twice, F3 and F5 once. So t goes 0, 1, 0, i goes from 7 to 8, d from 7 to
   5, and s becomes -9. With one update for each action the count is 2 + 1 + 2 + 1 = 6. */
static void variables(void)
{
    static const step script[] = {press_f2, settle, press_f2, settle, press_f3, settle, press_f4, settle,
                                  press_f4, settle, press_f5, settle, close_window, 0};
    int t = 0, i = 7, d = 7, s = 0;
    void **filter_hooks = __brox_test_seam("filter_hooks");
    /* Installed before the window opens and taken out after it closes, so that only this case's
       actions are counted. */
    filter_hooks[1] = (void *)count_update;
    drive(script);
    __razad("%ac[F2]%ac[F3]%ac[F4]%ac[F5]", "TOGGLE", &t, "inc", &i, "DEC", &d, "SET", &s, -9);
    put_text("toggled twice "), put_int(t), put_text(", inc "), put_int(i), put_text(", dec twice "), put_int(d);
    put_text(", set "), put_int(s), put_text("\n");
    put_int_line("updates", updates);
    /* F5, the SET key, is pressed last, so the last address given must be that of s. */
    put_yes_no("the last update given the SET variable", updated == &s);
    filter_hooks[1] = 0;
}

/* MAXIMISE, MINIMISE, RESTORE and CONTINUE leave the window open. */
static int zoomed, iconic, restored_count;
/* Returning 0 until the state is reached makes the script wait for the window manager. The picture
   is thus taken of the maximised window. */
static int note_maximised(void *w)
{
    if (!IsZoomed(w))
        return 0;
    zoomed = 1;
    brox_screenshot(w, "standard_actions_maximised");
    return 1;
}
static int note_minimised(void *w)
{
    if (!IsIconic(w))
        return 0;
    iconic = 1;
    return 1;
}
/* Runs twice in the script, once after maximising and once after minimising, so a count of 1
   proves the first restore and 2 the second. */
static int note_restored(void *w)
{
    if (IsIconic(w) || IsZoomed(w))
        return 0;
    ++restored_count;
    return 1;
}
/* Each size change is followed by a step that waits for it, as the next key must not arrive in the
   middle of a change. CONTINUE has no visible effect to wait for, so a settle takes that place. */
static void window_sizes(void)
{
    static const step script[] = {wait_shown,     press_f2, note_maximised, press_f4, note_restored, press_f3,
                                  note_minimised, press_f4, note_restored,  press_f5, settle,        close_window, 0};
    int returned;
    drive(script);
    returned = __razad("Sizes%ac[F2]%ac[F3]%ac[F4]%ac[F5]", "maximize", "MINIMISE", "Restore", "CONTINUE");
    put_yes_no("maximised", zoomed);
    put_yes_no("restored from maximised", restored_count >= 1);
    put_yes_no("minimised", iconic);
    put_yes_no("restored from minimised", restored_count >= 2);
    put_text("razad returned "), put_int(returned);
    put_yes_no(", closed by the driver", timed_out);
}

/* ---- Beeps, the shell and help, through import hooks ------------------------------- */
static unsigned beeps[8];
static int beep_count;
/* Notes up to eight types without making a sound, and reports success to the caller. */
static int WINAPI hooked_beep(unsigned type)
{
    if (beep_count < 8)
        beeps[beep_count++] = type;
    return 1;
}
/* Replaces the entry in the library's own import table, so calls made by the library are caught
   while the test's own calls go to Windows. A null result means that there was no such entry. */
static void hook(const char *dll, const char *function, void *replacement)
{
    if (!brox_hook_import(GetModuleHandleA("broxlibc.dll"), dll, function, replacement))
        put_text("no import of "), put_text(function), put_text("\n");
}
static void beep_types(void)
{
    static const step script[] = {press_f2, settle, close_window, 0};
    static const char *const names[] = {"BEEP", "BEEP[exclamation]", "beep[Asterisk]", "BEEP[QUESTION]",
                                        "BEEP[hand]", "BEEP[OK]", "SELECT_ALL", "select_all [x]"};
    hook("user32.dll", "MessageBeep", (void *)hooked_beep);
    /* The last two names ask for a selection, not a beep. They run through the same loop to show
       what is listed for them. */
    for (unsigned i = 0; i < sizeof names / sizeof names[0]; ++i) {
        beep_count = 0;
        drive(script);
        __razad("%ac[F2]", names[i]);
        put_text(names[i]), put_text(":");
        for (int b = 0; b < beep_count; ++b)
            put_text(" "), put_hex(beeps[b]);
        put_text(timed_out ? " (timed out)\n" : "\n");
    }
}

static char shell_seen[512];
static void *WINAPI hooked_shell_execute(void *window, const char *verb, const char *file, const char *parameters,
                                         const char *directory, int show)
{
    /* Null strings are spelled out, because passing a null pointer to %s is undefined. */
    sprintf(shell_seen, "%s|%s|%s|%s|%d|%s", verb ? verb : "(null)", file ? file : "(null)",
             parameters ? parameters : "(null)", directory ? directory : "(null)", show,
             window == razad_window() ? "its window" : "another window");
    /* ShellExecute reports success with a value above 32, so 42 makes the library go on as if the
       page had been opened. */
    return (void *)42;
}
/* The shell is bound by name when first needed: its procedure is seen
 * through the library's GetProcAddress. */
typedef void *(WINAPI *get_proc_address_fn)(void *module, const char *name);
static get_proc_address_fn real_get_proc_address;
static void *WINAPI hooked_get_proc_address(void *module, const char *name)
{
    /* A function may also be asked for by ordinal, and then name is a small number and not a
       string. Values up to 0xFFFF must not reach strcmp, which would read from that address. */
    if ((unsigned long)name > 0xFFFF && strcmp(name, "ShellExecuteA") == 0)
        return (void *)hooked_shell_execute;
    return real_get_proc_address(module, name);
}
static void hyperlink(void)
{
    static const step script[] = {press_f2, settle, close_window, 0};
    /* The hook hands back the address it replaced. It is kept because every lookup other than the
       shell's is passed on to it. */
    real_get_proc_address = (get_proc_address_fn)brox_hook_import(GetModuleHandleA("broxlibc.dll"), "kernel32.dll",
                                                                  "GetProcAddress", (void *)hooked_get_proc_address);
    if (!real_get_proc_address)
        put_text("no import of GetProcAddress\n");
    drive(script);
    __razad("%ac[F2]", "INTERNET_HYPERLINK", "http://127.0.0.1/start.html");
    put_text(shell_seen), put_text("\n");
}

static char help_seen[8][128];
static int help_count;
/* Lines after the eighth are dropped, which keeps the index inside the table. */
static void note_help(const char *line)
{
    if (help_count < 8)
        sprintf(help_seen[help_count++], "%s", line);
}
/* Writes down the file, the command number and its data, and adds a note only when the owner is
   not the razad window. The 1 reports success. */
static int WINAPI hooked_win_help(void *window, const char *file, unsigned command, unsigned long data)
{
    char line[128];
    sprintf(line, "WinHelp %s %u %lu%s", file, command, data,
             window == razad_window() ? "" : " (another owner)");
    note_help(line);
    return 1;
}
/* Returns 0, a failed start, so the library is not led to use the process handles in pi, which are
   left unfilled. */
static int WINAPI hooked_create_process(const char *application, char *command_line, void *pa, void *ta, int inherit,
                                        unsigned flags, void *environment, const char *directory, void *si, void *pi)
{
    char line[128];
    (void)pa, (void)ta, (void)inherit, (void)flags, (void)environment, (void)directory, (void)si, (void)pi;
    sprintf(line, "process %s [%s]", application ? application : "(none)", command_line);
    note_help(line);
    return 0;
}
static void make_file(const char *name)
{
    /* Makes an empty file or empties an old one. The content doesn't matter, as the hooks keep a
       viewer from being started. */
    void *f = CreateFileA(name, 0x40000000 /* GENERIC_WRITE */, 0, 0, 2 /* CREATE_ALWAYS */, 0x80, 0);
    CloseHandle(f);
}
static void help(void)
{
    /* A missing file's message window closes first, then the window itself. */
    static const step script[] = {press_f2, settle, close_window, settle, close_window, 0};
    static const struct {
        const char *action, *file;
    } rows[] = {
        {"HELP_CONTENTS", "guide.hlp"}, {"help_finder", "guide.hlp"}, {"HELP_ON_HELP", "guide.hlp"},
        {"HELP_CONTENTS", "guide.chm"}, {"HELP_CONTENTS", "GUIDE.CHM"}, {"HELP_CONTENTS", "v1.2.chm"},
        {"HELP_CONTENTS", "missing.hlp"},
    };
    /* Three of the names are made and missing.hlp is not. The rows also try an extension in
       capitals, which Windows matches to the same file, and a name with a dot before its
       extension. */
    make_file("guide.hlp"), make_file("guide.chm"), make_file("v1.2.chm");
    hook("user32.dll", "WinHelpA", (void *)hooked_win_help);
    hook("kernel32.dll", "CreateProcessA", (void *)hooked_create_process);
    for (unsigned i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        help_count = 0;
        drive(script);
        __razad("%ac[F2]", rows[i].action, rows[i].file);
        put_text(rows[i].action), put_text(" "), put_text(rows[i].file), put_text(":");
        for (int h = 0; h < help_count; ++h)
            put_text(" "), put_text(help_seen[h]);
        put_text(help_count ? "\n" : " nothing\n");
    }
}

/* ---- The clipboard on a plain edit control ------------------------------------------ */
static void put_clipboard(const char *text)
{
    /* With a null text the clipboard is only emptied, which paste_nothing_step relies on. */
    OpenClipboard(0);
    EmptyClipboard();
    if (text) {
        /* The clipboard wants a movable block and owns it once SetClipboardData has taken it, so
           it is not freed here. The extra byte is for the terminator. */
        void *block = GlobalAlloc(2 /* GMEM_MOVEABLE */, strlen(text) + 1);
        strcpy(GlobalLock(block), text);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}
static void get_clipboard(char *buffer, unsigned size)
{
    /* The buffer is empty from the start, so a clipboard that can't be opened or holds no text
       reads as an empty string. */
    buffer[0] = 0;
    if (!OpenClipboard(0))
        return;
    /* The block still belongs to the clipboard. It is locked for the copy and unlocked again, but
       not freed. */
    void *data = GetClipboardData(CF_TEXT);
    const char *text = data ? GlobalLock(data) : 0;
    if (text) {
        sprintf(buffer, "%s", text);
        GlobalUnlock(data);
    }
    CloseClipboard();
}

static void *edit;
static int edit_of_the_format; /* the %re box, else a plain edit control made by the test */
/* One byte more than the 300 letters. It is left at zero and ends the string. */
static char text_300[301];
static char re_buffer[400]; /* the %re box's variable: it holds what the box shows, as typing leaves it */
static void report_edit(const char *what)
{
    static char text[1024], clip[1024];
    int length = (int)SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageA(edit, WM_GETTEXT, sizeof text, (long)text);
    get_clipboard(clip, sizeof clip);
    put_text(what), put_text(": "), put_int(length), put_text(" characters");
    /* Shows the two characters on either side of position 250, where the selection begins; 252
       characters are needed for this. At first they are opQr. Removing 250 to 259 gives opab with
       290 characters, and pasting xy there gives opxy with 292. */
    if (length >= 252) {
        char around[5] = {text[248], text[249], text[250], text[251], 0};
        put_text(", at 248: "), put_text(around);
    }
    put_text(", clipboard \""), put_text(clip), put_text("\"\n");
}
static int make_edit(void *w)
{
    if (!shown(w))
        return 0;
    seen_window = w;
    for (int i = 0; i < 300; ++i)
        text_300[i] = (char)('a' + i % 26);
    text_300[250] = 'Q'; /* the selection's first character */
    text_300[259] = 'Z'; /* and its last */
    /* The %re box is looked up as a child of the window. Otherwise a control is made as a child,
       so it goes when the window is destroyed. */
    edit = edit_of_the_format ? FindWindowExA(w, 0, "edit", 0)
                              : CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 8, 40,
                                                300, 24, w, 0, GetModuleHandleA(0), 0);
    SendMessageA(edit, WM_SETTEXT, 0, (long)text_300);
    if (edit_of_the_format)
        strcpy(re_buffer, text_300);
    /* The end is exclusive: positions 250 to 259 are selected, ten characters that read
       QrstuvwxyZ. */
    SendMessageA(edit, EM_SETSEL, 250, 260);
    SetFocus(edit);
    /* A known text in the clipboard shows whether COPY and CUT really replaced it. */
    put_clipboard("untouched");
    return 1;
}
/* The actions work on the control with the focus: each key waits until the
 * window is in front and the edit control has the focus. Another program's
 * window shown meanwhile, or the window's activation arriving late, moves
 * the focus away from the control the test made. */
static int edit_focused(void *w)
{
    if (!shown(w))
        return 0;
    if (GetForegroundWindow() != w)
        SetForegroundWindow(w);
    if (GetFocus() != edit)
        SetFocus(edit);
    /* Asks again after the requests above, since Windows may refuse or delay them. On failure the
       calling step returns 0 and the next tick tries again. */
    return GetForegroundWindow() == w && GetFocus() == edit;
}
/* Each of these steps first reports what the previous key did and then posts its own, so the
   reports stand one step behind the keys. */
static int copy_step(void *w)
{
    if (!edit_focused(w))
        return 0;
    report_edit("before");
    return press_f3(w);
}
static int cut_step(void *w)
{
    if (!edit_focused(w))
        return 0;
    report_edit("after COPY");
    return press_f2(w);
}
static int paste_step(void *w)
{
    if (!edit_focused(w))
        return 0;
    report_edit("after CUT");
    /* Replaces what CUT left there, so that the pasted text can't be mistaken for the characters
       just removed. */
    put_clipboard("xy");
    return press_f4(w);
}
static int paste_nothing_step(void *w)
{
    if (!edit_focused(w))
        return 0;
    report_edit("after PASTE of xy");
    brox_screenshot(w, "standard_actions_clipboard");
    /* Five characters are selected and the clipboard is emptied before PASTE. The length in the
       last report tells whether the selection survived: still 292, or 287 if it was removed. */
    SendMessageA(edit, EM_SETSEL, 0, 5);
    put_clipboard(0);
    return press_f4(w);
}
static int final_report(void *w)
{
    (void)w;
    report_edit("after PASTE of nothing");
    return 1;
}
/* A settle follows every key, because the key is only posted and the next report must see its
   result. */
static const step clipboard_script[] = {make_edit, copy_step, settle, cut_step, settle, paste_step, settle,
                                       paste_nothing_step, settle, final_report, close_window, 0};
static void clipboard_re_box(void)
{
    /* Set before the window opens, since make_edit reads it to choose between finding the box and
       making a control. */
    edit_of_the_format = 1;
    drive(clipboard_script);
    __razad("A %%re box: CUT F2, COPY F3, PASTE F4\n%40.3re%ac[F2]%ac[F3]%ac[F4]", re_buffer, (int)sizeof re_buffer, "CUT",
            "COPY", "PASTE");
}
static void clipboard_plain_edit(void)
{
    drive(clipboard_script);
    /* The empty lines make the window tall enough for the edit control, which is placed at (8, 40)
       outside razad's own layout. */
    __razad("Clipboard on a plain edit control made by the test: CUT F2, COPY F3, PASTE F4\n\n\n\n\n%ac[F2]%ac[F3]%ac[F4]", "CUT", "COPY", "PASTE");
}

/* ---- COPY from a text window, PASTE into an editor control without one ------------- */
static void *text_window;
static char class_seen[64];
/* Puts a library text window inside the razad window and prints two lines to it, which gives the
   drag something to select. */
static int make_text_window(void *w)
{
    if (!shown(w))
        return 0;
    seen_window = w;
    text_window = __create_embeded_window_x(w, 0, 0, 8, 40, 300, 80, 0, 0xFFFFFF, 0, 0);
    __win_printf(text_window, "alpha beta\ngamma delta\n");
    return 1;
}
static int select_text(void *w)
{
    (void)w;
    /* A press at (2, 4) and a move to (60, 20) with the button still held make the selection. As
       before, x is in the low word and y in the high word. */
    SendMessageA(text_window, 0x201 /* WM_LBUTTONDOWN */, 1, (long)(2 | (4 << 16)));
    SendMessageA(text_window, 0x200 /* WM_MOUSEMOVE */, 1, (long)(60 | (20 << 16)));
    GetClassNameA(text_window, class_seen, sizeof class_seen);
    /* Written after the drag, so any other text found later was put there by the COPY key. */
    put_clipboard("untouched");
    return 1;
}
static int report_copy(void *w)
{
    static char clip[256];
    /* The result may be null when nothing is selected, so both checks below test it first. The
       string is freed here after its last use, and free accepts null. */
    char *selected = __get_selected_lumipane_text(text_window, 0);
    (void)w;
    get_clipboard(clip, sizeof clip);
    put_text("focus class "), put_text(class_seen), put_text("\n");
    put_yes_no("something selected", selected && *selected);
    put_yes_no("the clipboard holds the selection", selected && strcmp(clip, selected) == 0);
    brox_screenshot(w, "standard_actions_text_window");
    free(selected);
    return 1;
}
static void copy_text_window(void)
{
    static const step script[] = {make_text_window, settle, select_text, press_f2, settle, report_copy,
                                  close_window, 0};
    drive(script);
    __razad("COPY from a text window (F2) to the clipboard, the selection made by a drag\n\n\n\n\n\n\n\n%ac[F2]", "COPY");
}

static int focus_editor_class(void *w)
{
    void *editor;
    if (!shown(w))
        return 0;
    /* A bare control of the library's editor class, made without any editor behind it. It gets the
       focus because PASTE acts on the control that has it. */
    editor = CreateWindowExA(0, "BrennoxEdit", "", WS_CHILD | WS_VISIBLE, 8, 8, 100, 40, w, 0, GetModuleHandleA(0), 0);
    SetFocus(editor);
    return press_f2(w);
}
static void paste_without_editor(void)
{
    static const step script[] = {focus_editor_class, 0};
    drive(script);
    __razad("%ac[F2]", "PASTE");
}

/* ---- Ends of the program, the hypertext history, the super-maximised window ---------- */
static void stop(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    /* Marks that the program was running before the key. The line after the razad call appears
       only if the action returned to the caller. */
    put_text("before\n");
    __razad("%ac[F2]", "STOP");
    put_text("razad returned\n");
}
static void fatal(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    put_text("before\n");
    __razad("%ac[F2]", "FATAL");
    put_text("razad returned\n");
}
/* The window has no hypertext region, so the action is asked for a history where there is none. */
static void text_history(void)
{
    static const step script[] = {press_f2, 0};
    drive(script);
    __razad("%ac[F2]", "TEXT_HISTORY");
}
static int super_maximised;
static int note_super_maximised(void *w)
{
    if (!IsZoomed(w))
        return 0;
    /* WS_CAPTION consists of two bits, and the result is true only when neither of them is left in
       the style. */
    super_maximised = !(GetWindowLongA(w, -16 /* GWL_STYLE */) & 0x00C00000 /* WS_CAPTION */);
    return 1;
}
static void super_maximise(void)
{
    /* The window is given the focus first, and the style is read only once the window is zoomed,
       as the caption may still be there before that. */
    static const step script[] = {wait_shown, press_f2, note_super_maximised, close_window, 0};
    drive(script);
    __razad("%ac[F2]", "SUPER_MAXIMISE");
    put_yes_no("maximised without a caption", super_maximised);
}

int main(int argc, char **argv)
{
    static const struct named_case cases[] = {
        {"ctrl_s", ctrl_s},
        {"escape", escape},
        {"invalid_key", invalid_key},
        {"key_from_argument", key_from_argument},
        {"join_set_exit", join_set_exit},
        {"exit_names", exit_names},
        {"fortran_names", fortran_names},
        {"exit_with_a_blank", exit_with_a_blank},
        {"foo", foo},
        {"beep_loud", beep_loud},
        {"beep_blank", beep_blank},
        {"corrupt_function", corrupt_function},
        {"not_a_function_item", not_a_function_item},
        {"described_name", described_name},
        {"described_function", described_function},
        {"join_first_zero", join_first_zero},
        {"variables", variables},
        {"window_sizes", window_sizes},
        {"beep_types", beep_types},
        {"hyperlink", hyperlink},
        {"help", help},
        {"clipboard_plain_edit", clipboard_plain_edit},
        {"clipboard_re_box", clipboard_re_box},
        {"copy_text_window", copy_text_window},
        {"paste_without_editor", paste_without_editor},
        {"stop", stop},
        {"fatal", fatal},
        {"text_history", text_history},
        {"super_maximise", super_maximise},
    };
    /* The argument chooses one case by its name, and the size of the table is worked out from its
       rows. */
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
