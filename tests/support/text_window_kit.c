/* The text-window kit of program tests (text_window_kit.h). */
#include "text_window_kit.h"

#include <brox/gui.h>
#include <windows.h>

#define TICK 30
/* A divisor of 2^32, so the slot numbers stay in sequence even when the unsigned counters wrap. */
#define QUEUE 1024

/* One queued step: `function` is called when it is set, otherwise `message` is posted to `window`. */
struct event {
    HWND window;
    UINT message;
    WPARAM wparam;
    void (*function)(void);
};

static struct event queue[QUEUE];
/* Running counts of steps taken and steps added, reduced modulo QUEUE only on access: equal means
   empty, and tail - head is the number waiting. */
static unsigned head, tail;
/* 0 while no timer runs; enqueue starts one and the tick that finds the queue empty stops it. */
static UINT_PTR timer;
static HWND focused;

/* Resolved when the step's turn comes, not when it is queued, so queuing for window 0 does not ask
   for the default window. */
static HWND target(HWND window) { return window ? window : (HWND)get_default_window(); }

void *__brox_test_seam(const char *name);

#define TAKE_LIMIT 60000 /* ms */

/* True once the window holds no typed character (or is no text window); a
 * character left untaken for a minute is reported, and the typing goes on. */
static int character_taken(HWND window)
{
    static int (*held)(HWND);
    static DWORD waiting_since;
    static int waiting;
    if (!held)
        held = (int (*)(HWND))__brox_test_seam("held_typed_character");
    if (!held || held(window) <= 0) {
        waiting = 0;
        return 1;
    }
    /* The first refusal starts the clock. The unsigned difference stays right when GetTickCount
       wraps, and clearing `waiting` on every way out gives the next character a full minute of its
       own. */
    if (!waiting) {
        waiting = 1;
        waiting_since = GetTickCount();
    } else if (GetTickCount() - waiting_since > TAKE_LIMIT) {
        kit_report("text window kit: a typed character was not taken within 60 s\n");
        waiting = 0;
        return 1;
    }
    return 0;
}

static void CALLBACK tick(HWND unused_window, UINT unused_message, UINT_PTR unused_id, DWORD unused_time)
{
    (void)unused_window;
    (void)unused_message;
    (void)unused_id;
    (void)unused_time;
    /* A tick inside the library's wait may run another pass of its loop
     * (making the default window does): the ticks met there wait. */
    static int busy;
    if (busy)
        return;
    if (head == tail) {
        KillTimer(NULL, timer);
        timer = 0;
        return;
    }
    /* A text window holds one typed character for its reader and drops one
     * that comes while it is full: the next waits until the last is taken. */
    struct event *next = &queue[head % QUEUE];
    /* Returning before head moves leaves the character in place, so the next tick tries it again;
       the steps behind it wait too, which keeps the order. */
    if (!next->function && next->message == WM_CHAR && !character_taken(target(next->window)))
        return;
    busy = 1;
    /* The step is copied and taken off the queue before it acts, because a called function may
       queue further steps and reuse the slot. */
    struct event e = queue[head++ % QUEUE];
    if (e.function) {
        e.function();
    } else {
        HWND window = target(e.window);
        /* Focus moves only when the target changes. The foreground call takes the top-level
           window, the focus call the text window itself. */
        if (window != focused) {
            focused = window;
            SetForegroundWindow(GetAncestor(window, GA_ROOT));
            SetFocus(window);
        }
        PostMessageA(window, e.message, e.wparam, 0);
    }
    busy = 0;
}

static void enqueue(struct event e)
{
    /* A full queue drops the new step without a report: 1100 keys typed in one kit_type call on an
       empty queue leave the first 1024. */
    if (tail - head >= QUEUE)
        return;
    queue[tail++ % QUEUE] = e;
    if (!timer)
        timer = SetTimer(NULL, 0, TICK, tick);
}

void kit_type(void *window, const char *keys)
{
    for (; *keys; ++keys) {
        /* The cast keeps characters above 127 positive; a sign-extended one would post a wrong
           code. */
        struct event e = {(HWND)window, WM_CHAR, (unsigned char)*keys, NULL};
        enqueue(e);
    }
}

void kit_command(void *window, int command)
{
    struct event e = {(HWND)window, WM_COMMAND, (WPARAM)command, NULL};
    enqueue(e);
}

void kit_close(void *window)
{
    struct event e = {(HWND)window, WM_CLOSE, 0, NULL};
    enqueue(e);
}

void kit_call(void (*function)(void))
{
    struct event e = {NULL, 0, 0, function};
    enqueue(e);
}

static void append(const char *file, const char *text, DWORD length)
{
    /* FILE_APPEND_DATA makes each write land at the end, and OPEN_ALWAYS creates the file on first
       use. A file that cannot be opened is skipped silently. */
    HANDLE h = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(h, text, length, &written, NULL);
    CloseHandle(h);
}

void kit_note(const char *file, const char *text)
{
    append(file, text, (DWORD)lstrlenA(text));
    append(file, "\n", 1);
}

void kit_save_window(const char *file, void *window)
{
    char caption[256] = "[";
    /* The limit of 254 includes the terminator: "[", 253 characters, "]" and the final terminator
       fill the 256 bytes exactly. */
    GetWindowTextA((HWND)window, caption + 1, sizeof caption - 2);
    lstrcatA(caption, "]");
    kit_note(file, caption);
    int size = __get_lumipane_text(window, NULL, 0);
    if (size <= 0)
        return;
    char *text = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size);
    __get_lumipane_text(window, text, 1);
    /* CR LF ends each line; the file has line feeds alone. */
    DWORD n = 0;
    /* Compacts in place, which works because n never passes i: "a\r\nb" becomes "a\nb" with n = 3. */
    for (int i = 0; text[i]; ++i)
        if (text[i] != '\r')
            text[n++] = text[i];
    append(file, text, n);
    HeapFree(GetProcessHeap(), 0, text);
}

void kit_report(const char *text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)lstrlenA(text), &written, NULL);
}

void kit_report_int(const char *label, int value)
{
    /* wsprintfA does not know this size. A space, up to 11 characters of number, the line feed and
       the terminator leave 114 for the label. */
    char text[128];
    wsprintfA(text, "%s %d\n", label, value);
    kit_report(text);
}

int kit_has_default_placement(void *window)
{
    char kind[64], caption[64];
    RECT r;
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (!GetClassNameA((HWND)window, kind, sizeof kind) || lstrcmpA(kind, "BrennoxClass"))
        return 0;
    GetWindowTextA((HWND)window, caption, sizeof caption);
    GetWindowRect((HWND)window, &r);
    /* Each division truncates: on 1024 by 768 the window must be at (102, 76), 1024 - 204 = 820
       wide and 768 - 153 = 615 high. */
    return !lstrcmpA(caption, "Output") && r.left == w / 10 && r.top == h / 10 &&
           r.right - r.left == w - (2 * w) / 10 && r.bottom - r.top == h - (2 * h) / 10;
}

void kit_caret_size(int *width, int *height)
{
    GUITHREADINFO info = {sizeof info};
    *width = *height = 0;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && info.hwndCaret) {
        *width = info.rcCaret.right - info.rcCaret.left;
        *height = info.rcCaret.bottom - info.rcCaret.top;
    }
}

static BOOL CALLBACK close_text_window(HWND window, LPARAM unused)
{
    char kind[64];
    (void)unused;
    if (GetClassNameA(window, kind, sizeof kind) && !lstrcmpA(kind, "BrennoxClass"))
        PostMessageA(window, WM_CLOSE, 0, 0);
    /* TRUE continues the enumeration; posting rather than sending keeps windows from being
       destroyed during it. */
    return TRUE;
}

void kit_close_text_windows(void) { EnumThreadWindows(GetCurrentThreadId(), close_text_window, 0); }
