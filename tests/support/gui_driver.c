/* The GUI test driver: a thread of the program under test that finds the
 * window, photographs it, reads it and clicks one of its buttons. */
#include "gui_driver.h"
#include "screenshot.h"

#include <windows.h>

/* Filled by gui_driver_start before the thread exists and only read by the thread. They are
   copies, so the caller's strings need not outlive the call. */
static char window_class[64], caption[128], screenshot[64], button[64];
static char report[4096];
static unsigned report_length;
static HANDLE thread;

/* Copies at most capacity - 1 characters and ends them with a null. A null source gives an empty
   string, which for the picture's name means no screenshot. */
static void copy_text(char *to, unsigned capacity, const char *from)
{
    unsigned n = 0;
    for (; from && from[n] && n + 1 < capacity; ++n)
        to[n] = from[n];
    to[n] = 0;
}

/* A shown text with its line ends as '|', then the line's end. */
static void note(const char *head, const char *text)
{
    for (const char *p = head; *p && report_length + 2 < sizeof report; ++p)
        report[report_length++] = *p;
    /* A carriage return is dropped, so "a\r\nb" is noted as "a|b". */
    for (; *text && report_length + 2 < sizeof report; ++text)
        if (*text != '\r')
            report[report_length++] = *text == '\n' ? '|' : *text;
    report[report_length++] = '\n';
    report[report_length] = 0;
}

static HWND button_to_click;

static BOOL CALLBACK note_control(HWND control, LPARAM unused)
{
    char kind[64], text[2048];
    (void)unused;
    GetClassNameA(control, kind, sizeof kind);
    GetWindowTextA(control, text, sizeof text);
    lstrcatA(kind, ": ");
    note(kind, text);
    /* Takes the ": " off again for the comparison: "Button: " has 8 characters, and a null at
       index 6 leaves "Button". */
    kind[lstrlenA(kind) - 2] = 0;
    if (!lstrcmpiA(kind, "Button") && !lstrcmpA(text, button))
        button_to_click = control;
    /* The enumeration goes on so that later controls are noted too; of several matching buttons
       the last is clicked. */
    return TRUE;
}

struct wanted {
    const char *window_class, *caption;
    int prefix; /* the caption only begins so */
    HWND found;
};

/* Windows of other programs may have the same class and caption: only this
 * program's own visible one counts. */
static BOOL CALLBACK match_window(HWND window, LPARAM parameter)
{
    struct wanted *w = (struct wanted *)parameter;
    char kind[64], text[256];
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    GetClassNameA(window, kind, sizeof kind);
    GetWindowTextA(window, text, sizeof text);
    /* Cut to the wanted caption's length, so that the test for equality below compares only the
       beginning: for "Error", "Error 5" becomes "Error". */
    if (w->prefix)
        text[lstrlenA(w->caption) < (int)sizeof text ? lstrlenA(w->caption) : (int)sizeof text - 1] = 0;
    if (lstrcmpA(kind, w->window_class) || lstrcmpA(text, w->caption))
        return TRUE;
    w->found = window;
    return FALSE;
}

static HWND find_window(const char *kind, const char *title, int prefix)
{
    struct wanted w = {kind, title, prefix, NULL};
    /* 500 rounds of 20 ms make the limit; each round enumerates anew, as the window may appear at
       any time. */
    for (int i = 0; i < 500 && !w.found; ++i) {
        Sleep(20);
        EnumWindows(match_window, (LPARAM)&w);
    }
    return w.found;
}

void *gui_driver_find(const char *kind, const char *caption_start) { return find_window(kind, caption_start, 1); }

static DWORD WINAPI drive(void *unused)
{
    (void)unused;
    HWND window = find_window(window_class, caption, 0);
    if (!window) {
        static const char text[] = "gui driver: no window\n";
        DWORD written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, NULL);
        TerminateProcess(GetCurrentProcess(), 4);
    }
    Sleep(300); /* painted */
    if (screenshot[0])
        brox_screenshot(window, screenshot);
    char text[256];
    GetWindowTextA(window, text, sizeof text);
    note("caption: ", text);
    EnumChildWindows(window, note_control, 0);
    /* Posted, not sent: the thread does not wait for the handler and can finish even if that opens
       another dialog. Without a matching button the window is asked to close. */
    if (button_to_click)
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button_to_click), BN_CLICKED),
                     (LPARAM)button_to_click);
    else
        PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

/* Clears what an earlier run left before the new thread starts. Call gui_driver_report between two
   starts, since it closes the handle that the next start overwrites. */
void gui_driver_start(const char *kind, const char *title, const char *picture, const char *to_click)
{
    copy_text(window_class, sizeof window_class, kind);
    copy_text(caption, sizeof caption, title);
    copy_text(screenshot, sizeof screenshot, picture);
    copy_text(button, sizeof button, to_click);
    report_length = 0;
    report[0] = 0;
    button_to_click = NULL;
    thread = CreateThread(NULL, 0, drive, NULL, 0, NULL);
}

const char *gui_driver_report(void)
{
    /* The report is read only after the thread has ended. Clearing the handle lets later calls
       return the same text at once. */
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = NULL;
    }
    return report;
}
