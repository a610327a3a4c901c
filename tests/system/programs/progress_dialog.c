/* The progress dialog on the test display, one case at a time: found by its
 * class and caption once its bar exists, its size, styles and bar read back,
 * the bar following updates, closed by completion, by its Close command or
 * never shown for work that is nearly done. Every wait polls for a
 * condition with a limit. */
#include <brox/console.h>
#include <string.h>
#include "screenshot.h"
#include "test_output.h"

/* Drives the library's progress calls from one named case and looks at the resulting window from
   outside with window-system calls, printing label=value lines. A case starts a dialog, gets its
   window and bar handles from dialog_within, and hands them to the polling helpers. Updates are
   made one at a time, with a wait for the bar in between where the position matters. The cases
   share no variables, only the library's dialog. */
#define WINAPI __attribute__((stdcall))
typedef struct { long left, top, right, bottom; } rect;
typedef struct { long cx, cy; } extent;
typedef struct { int low, high; } bar_range;
void *WINAPI FindWindowA(const char *type, const char *caption);
void *WINAPI FindWindowExA(void *parent, void *after, const char *type, const char *caption);
long WINAPI GetWindowLongA(void *window, int index);
int WINAPI GetWindowRect(void *window, rect *area);
int WINAPI GetClientRect(void *window, rect *area);
int WINAPI MapWindowPoints(void *from, void *to, rect *points, unsigned count);
int WINAPI IsWindow(void *window);
int WINAPI IsWindowVisible(void *window);
long WINAPI SendMessageA(void *window, unsigned message, unsigned long word, long value);
int WINAPI PostMessageA(void *window, unsigned message, unsigned long word, long value);
int WINAPI GetSystemMetrics(int index);
void *WINAPI GetDC(void *window);
int WINAPI ReleaseDC(void *window, void *dc);
void *WINAPI GetStockObject(int object);
void *WINAPI SelectObject(void *dc, void *object);
int WINAPI GetTextExtentPoint32A(void *dc, const char *text, int length, extent *size);
void WINAPI Sleep(unsigned long milliseconds);
unsigned long WINAPI GetTickCount(void);

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define WS_POPUP 0x80000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_EX_TOPMOST 0x8L
#define WS_EX_TOOLWINDOW 0x80L
#define PBS_SMOOTH 0x1L
#define PBM_GETRANGE 0x407
#define PBM_GETPOS 0x408
#define WM_SYSCOMMAND 0x112
#define SC_CLOSE 0xF060
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYCAPTION 4
#define SM_CYDLGFRAME 8
#define ANSI_VAR_FONT 12

static void put_value(const char *label, int value)
{
    put_text(label);
    put_text("=");
    put_int(value);
    put_text("\n");
}

/* The dialog captioned `caption` once its bar exists and it is visible,
 * within `limit` ms of `start`; null when none came. */
static void *dialog_within(const char *caption, unsigned long start, unsigned long limit, void **bar)
{
    /* Both handles are looked up afresh on each round, so a window found before its bar exists is
       simply tried again. After a timeout *bar may still be set, for a dialog that stayed hidden;
       only the returned window tells success. */
    for (;;) {
        void *window = FindWindowA("KRX95_PROGRESS", caption);
        *bar = window ? FindWindowExA(window, 0, "msctls_progress32", 0) : 0;
        if (window && *bar && IsWindowVisible(window))
            return window;
        /* The unsigned difference stays right when the tick counter wraps: start 0xFFFFFFF0 and
           now 0x10 give 32 ms. Testing after the lookup means at least one look is made. */
        if (GetTickCount() - start > limit)
            return 0;
        Sleep(10);
    }
}

/* Whether a dialog is shown within `limit` ms. */
static int any_dialog_within(unsigned long limit)
{
    unsigned long start = GetTickCount();
    while (GetTickCount() - start <= limit) {
        /* A null caption matches any title, and no bar is asked for, so this is a looser test than
           dialog_within. */
        void *window = FindWindowA("KRX95_PROGRESS", 0);
        if (window && IsWindowVisible(window))
            return 1;
        Sleep(10);
    }
    return 0;
}

/* How long the window took to leave the screen, or -1 when it was still
 * shown after `limit` ms. Hidden is what counts: Wine's X11 driver then
 * waits up to 2 s for a window manager (there is none on the test display)
 * before the destruction returns. */
static long hidden_after(void *window, unsigned long limit)
{
    unsigned long start = GetTickCount();
    /* A null or destroyed window ends the loop at once and gives about 0, which looks like
       success; callers must check that they had a window. */
    while (IsWindow(window) && IsWindowVisible(window))
        if (GetTickCount() - start > limit)
            return -1;
        else
            Sleep(5);
    return (long)(GetTickCount() - start);
}

/* Asks the bar for its position until it reads exactly `position`; 0 when it has not within
   `limit` ms. A value passed between two looks would be missed, so callers make no further update
   until this returns. A destroyed bar answers 0, so waiting for 50 on it times out. */
static int position_becomes(void *bar, int position, unsigned long limit)
{
    unsigned long start = GetTickCount();
    while (SendMessageA(bar, PBM_GETPOS, 0, 0) != position)
        if (GetTickCount() - start > limit)
            return 0;
        else
            Sleep(10);
    return 1;
}

static void no_total(void)
{
    StartProgressDialog(0, "Nothing", "to do");
    put_value("a dialog of total 0 within 1 s", any_dialog_within(1000));
    CloseProgressDialog();
}

static void check_window(void *window, void *bar)
{
    rect area, client, place;
    GetWindowRect(window, &area);
    GetClientRect(window, &client);
    void *dc = GetDC(0);
    /* Selected only to measure the text; the former font goes back before the screen's DC is
       released. */
    void *font = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    extent figure;
    GetTextExtentPoint32A(dc, " (99%)", 6, &figure);
    SelectObject(dc, font);
    ReleaseDC(0, dc);
    /* With a text height of 16, a caption of 19 and a frame of 3, this gives 16 + 19 + 6 + 28 =
       69. */
    int height = (int)figure.cy + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 28;
    put_value("width", (int)(area.right - area.left));
    put_value("height as the font asks", area.bottom - area.top == height);
    put_value("centred", area.left == (GetSystemMetrics(SM_CXFULLSCREEN) - 257) / 2 &&
                             area.top == (GetSystemMetrics(SM_CYFULLSCREEN) - height) / 2);
    long style = GetWindowLongA(window, GWL_STYLE), extended = GetWindowLongA(window, GWL_EXSTYLE);
    /* Compared with the full mask because WS_CAPTION is two bits: a nonzero test would pass with a
       border alone. */
    put_value("popup with caption and system menu",
              (style & (WS_POPUP | WS_CAPTION | WS_SYSMENU)) == (WS_POPUP | WS_CAPTION | WS_SYSMENU));
    put_value("topmost", (extended & WS_EX_TOPMOST) != 0);
    put_value("tool window", (extended & WS_EX_TOOLWINDOW) != 0);
    put_value("bar visible", IsWindowVisible(bar) != 0);
    put_value("bar smooth", (GetWindowLongA(bar, GWL_STYLE) & PBS_SMOOTH) != 0);
    /* Starts at -1 so that an unanswered message cannot pass for a range. */
    bar_range range = {-1, -1};
    SendMessageA(bar, PBM_GETRANGE, 0, (long)&range);
    put_value("bar range 0-100", range.low == 0 && range.high == 100);
    GetWindowRect(bar, &place);
    /* Turns the bar's two corners from screen into client coordinates. In a client area of 251 by
       44 the bar must then lie at 4, 24 and measure 243 by 16, which leaves 4 pixels at the left,
       right and bottom. */
    MapWindowPoints(0, window, &place, 2);
    put_value("bar placed", place.left == 4 && place.top == client.bottom - 20 &&
                                place.right - place.left == client.right - 8 && place.bottom - place.top == 16);
}

static void shown_and_completed(void)
{
    void *bar;
    unsigned long start = GetTickCount();
    StartProgressDialog(100, "Build", "Compiling");
    /* Prints the timing alone; the search after it has a far longer limit, so a slow machine still
       runs the rest of the case. */
    put_value("shown within 0.4 s", any_dialog_within(400));
    void *window = dialog_within("Build", start, 10000, &bar);
    put_value("shown", window != 0);
    if (!window)
        return;
    check_window(window, bar);
    UpdateProgressDialog(50);
    put_value("bar at 50", position_becomes(bar, 50, 5000));
    SetErrorCounters(0, 3, 1);
    UpdateProgressDialog(60);
    put_value("bar at 60 with the counters", position_becomes(bar, 60, 5000));
    brox_screenshot(window, "progress_dialog");
    UpdateProgressDialog(100);
    long gone = hidden_after(window, 5000);
    /* The monitor samples every 500 ms; a little more for the scheduling of a loaded machine. */
    put_value("closed at 100 within a sample", gone >= 0 && gone <= 800);
    /* Printed only when late, so the output of a timely run does not vary. A window still shown
       after 5 s gives -1 and no time. */
    if (gone > 800) {
        put_text("closing took ");
        put_int((int)gone);
        put_text(" ms\n");
    }
    CloseProgressDialog();

    /* A second dialog counts afresh. */
    start = GetTickCount();
    StartProgressDialog(100, "Again", "Linking");
    window = dialog_within("Again", start, 10000, &bar);
    put_value("second dialog shown", window != 0);
    UpdateProgressDialog(30);
    put_value("second dialog's bar at 30", window && position_becomes(bar, 30, 5000));
    CloseProgressDialog();
    /* Not polled: the handle must be dead as soon as CloseProgressDialog returns, whereas at 100
       being hidden was enough. The search for "Build" also finds hidden windows, so it tells
       destroyed from merely hidden. */
    put_value("closed by CloseProgressDialog", window && !IsWindow(window));
    put_value("the first dialog destroyed", !FindWindowA("KRX95_PROGRESS", "Build"));
}

static void close_command(void)
{
    void *bar;
    StartProgressDialog(100, "Closing", "Working");
    void *window = dialog_within("Closing", GetTickCount(), 10000, &bar);
    put_value("shown", window != 0);
    /* Posted, not sent, so the call returns without waiting for the window's destruction and
       hidden_after can watch it go. */
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    put_value("closed by its Close command", window && hidden_after(window, 5000) >= 0);
    UpdateProgressDialog(10);
    /* 700 ms is longer than one 500 ms sample, so a dialog brought back by the update would have
       time to appear. */
    put_value("no dialog after an update", any_dialog_within(700));
    CloseProgressDialog();
    put_text("the program goes on\n");
}

static void nearly_done(void)
{
    StartProgressDialog(100, "Quick", "Almost");
    /* Follows the start at once, so that the work is already past half when the library decides
       about showing a dialog. */
    UpdateProgressDialog(60);
    put_value("a dialog 60% done within 1.5 s", any_dialog_within(1500));
    CloseProgressDialog();
}

int WINAPI GetWindowTextA(void *window, char *text, int size);

/* Title and text longer than their 256-byte buffers are cut to 255 characters. */
static void long_texts(void)
{
    static char title[301], text[301];
    memset(title, 'T', 300);
    memset(text, 'x', 300);
    void *bar;
    StartProgressDialog(100, title, text);
    SetErrorCounters(2, 1, 0);
    /* Cut only after the start, which was given 300 characters; FindWindowA compares the entire
       caption, so the search needs the short form. */
    title[255] = 0;
    void *window = dialog_within(title, GetTickCount(), 10000, &bar);
    put_value("shown with its title cut to 255", window != 0);
    char caption[400];
    /* The buffer holds more than 300 characters, so a length of 255 cannot come from this call's
       own limit. */
    put_value("caption length", window ? GetWindowTextA(window, caption, sizeof caption) : -1);
    UpdateProgressDialog(20);
    put_value("bar at 20", window && position_becomes(bar, 20, 5000));
    CloseProgressDialog();
}

static const struct named_case cases[] = {
    {"long_texts", long_texts},
    {"no_total", no_total},
    {"shown_and_completed", shown_and_completed},
    {"close_command", close_command},
    {"nearly_done", nearly_done},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
