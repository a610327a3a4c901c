/* Drives the windows of a fatal report from a thread of the failing program:
 * the traceback dialog, its Save As dialog, the diagnostic window and the
 * windows it opens. Each step is photographed and what the windows show is
 * written to standard output, so the test reads it there. */
#include "report_driver.h"
#include "gui_driver.h"
#include "screenshot.h"

#include <windows.h>
#include <string.h>

/* Works the report windows as a user would and writes what they show to standard output.
   report_driver_start records the scenario and starts the thread that runs drive; that waits for
   the traceback dialog, prints its texts and branches by scenario name, with details handling the
   diagnostic window. Commands are posted, not sent, so the thread goes on at once and each step
   must wait for its result. The numbers here are control identifiers and must match those of the
   windows. */
enum {
    kSaveAs = 1, kClose = 2, kTraceback = 402, kDetails = 403, kMessage = 404, kTitle = 405,
    kCopy = 110, kBack = 141, kOld = 142, kFloatingPoint = 145, kDump = 143, kDumpAddress = 146,
};

/* Set before the driver thread starts and only read by it. The pointer is kept, not the text, so
   the caller's string must stay valid. */
static const char *scenario;

/* Writes straight to the Win32 handle, so no text is left in a C buffer when the process is
   terminated. */
static void say(const char *text)
{
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)strlen(text), &written, NULL);
}

/* A shown text on one line: CR dropped, LF as '|'. */
static void say_line(const char *label, const char *text)
{
    char line[4096];
    unsigned n = 0;
    /* The 2 keeps room for the newline and the terminator; longer text is cut at 4094 characters.
       "A\r\nB" comes out as "A|B". */
    for (; *text && n + 2 < sizeof line; ++text)
        if (*text != '\r')
            line[n++] = *text == '\n' ? '|' : *text;
    line[n++] = '\n';
    line[n] = 0;
    say(label);
    say(line);
}

/* Ends the whole process with status 4, so wait_for does not hand a null window to its callers. */
static void fail(const char *why)
{
    say("driver: ");
    say(why);
    say("\n");
    TerminateProcess(GetCurrentProcess(), 4);
}

/* Waits for the window, then lets it paint. */
static HWND wait_for(const char *window_class, const char *caption_start)
{
    HWND window = gui_driver_find(window_class, caption_start);
    if (!window)
        fail(caption_start);
    Sleep(300);
    return window;
}

static void wait_gone(HWND window)
{
    /* Waits at most 10 seconds (500 times 20 ms). A hidden window counts as gone, and running out
       of time is not reported. */
    for (int i = 0; i < 500 && IsWindow(window) && IsWindowVisible(window); ++i)
        Sleep(20);
}

/* Posting matters for commands that open a modal dialog: a sent message would not return until
   that dialog had closed. */
static void command(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

static void say_control(const char *label, HWND window, int id)
{
    static char text[16384];
    GetDlgItemTextA(window, id, text, sizeof text);
    say_line(label, text);
}

static void say_file(const char *name)
{
    static char text[4096];
    DWORD length = 0;
    HANDLE file = INVALID_HANDLE_VALUE;
    /* Tries for about 5 seconds, as the file is written by another thread after the dialog is
       answered. The sharing flags let it be opened while a writer still holds it. */
    for (int i = 0; i < 250 && file == INVALID_HANDLE_VALUE; ++i) {
        Sleep(20);
        file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    }
    if (file == INVALID_HANDLE_VALUE) {
        say("no ");
        say(name);
        say("\n");
        return;
    }
    Sleep(200); /* written and closed */
    ReadFile(file, text, sizeof text - 1, &length, NULL);
    CloseHandle(file);
    text[length] = 0;
    say(name);
    say(":\n");
    say(text);
}

/* The Save As dialog: OK keeps the proposed name, Cancel writes nothing. */
static void save_as(HWND dialog, int answer, const char *picture)
{
    command(dialog, kSaveAs);
    /* Standard dialogs share the class #32770, so the caption tells this one from the traceback
       dialog. */
    HWND files = wait_for("#32770", "Title");
    if (picture)
        brox_screenshot(files, picture);
    command(files, answer);
    wait_gone(files);
    if (answer == IDOK) {
        say_file("error.txt");
    } else {
        /* Leaves time for a file to appear, so that its absence means something. */
        Sleep(300);
        say(GetFileAttributesA("error.txt") == INVALID_FILE_ATTRIBUTES ? "no error.txt\n" : "error.txt written\n");
    }
}

/* A caption with the program's folder left out: "Exception:" and the name. */
static const char *caption_shown(const char *caption)
{
    static char shown[256];
    const char *name = strrchr(caption, '\\');
    /* For "Exception: C:\dir\prog.exe" head is 10, the length up to and including the colon, and
       the result is "Exception: ...\prog.exe". A caption without a backslash, or with its first
       colon too far along for the buffer, is returned unchanged. The result is otherwise a static
       buffer that the next call overwrites. */
    unsigned head = (unsigned)strcspn(caption, ":") + 1;
    if (!name || head >= 64)
        return caption;
    memcpy(shown, caption, head);
    strcpy(shown + head, caption[head] == ' ' ? " ..." : "...");
    strcat(shown, name);
    return shown;
}

static void say_child(HWND window, const char *label, const char *child_class, int index)
{
    HWND child = NULL;
    /* Each search starts after the child found before, so index 0 gives the first of its class. If
       none is found, the label is printed with an empty text. */
    for (int i = 0; i <= index; ++i)
        child = FindWindowExA(window, child, child_class, NULL);
    static char text[16384];
    text[0] = 0;
    if (child)
        GetWindowTextA(child, text, sizeof text);
    say_line(label, text);
}

/* Waits up to 30 s for text on the clipboard (a loaded machine is slow to copy). */
static void say_clipboard(void)
{
    HANDLE data = NULL;
    for (int i = 0; i < 600 && !data; ++i) {
        Sleep(50);
        /* Opening fails while another window has the clipboard open, so it is simply tried again. */
        if (!OpenClipboard(NULL))
            continue;
        /* The handle is valid only while the clipboard is open. It is closed here only when there
           is no text yet, which lets the program fill it; otherwise it stays open until the text
           has been copied. */
        data = GetClipboardData(CF_TEXT);
        if (!data)
            CloseClipboard();
    }
    const char *text = data ? (const char *)GlobalLock(data) : NULL;
    char head[80] = "";
    if (text) {
        /* The first two lines: the heading and the program. */
        const char *second = strchr(text, '\n');
        /* n is the offset of the second newline, or 0 if there are fewer than two, which leaves
           head empty. */
        unsigned n = second ? (unsigned)(strchr(second + 1, '\n') ? strchr(second + 1, '\n') - text : 0) : 0;
        if (n >= sizeof head)
            n = sizeof head - 1;
        memcpy(head, text, n);
        head[n] = 0;
        char *from = strstr(head, "from ");
        if (from)
            from[5] = 0; /* the program's path varies */
        GlobalUnlock(data);
    }
    if (data)
        CloseClipboard();
    say_line("clipboard: ", head);
}

/* Reads the number at the start of a text after skipping blanks, in lower-case digits only, and
   stops at the first other character: "  401a2f push" gives 0x401a2f. Without digits the result is
   0. */
static unsigned hex_at(const char *text)
{
    unsigned value = 0;
    for (; *text == ' '; ++text)
        ;
    for (; (*text >= '0' && *text <= '9') || (*text >= 'a' && *text <= 'f'); ++text)
        value = value * 16 + (unsigned)(*text <= '9' ? *text - '0' : *text - 'a' + 10);
    return value;
}

/* The diagnostic window and the windows it opens. */
static void details(HWND dialog, const char *ending)
{
    /* Only the Exit scenario photographs: the two run side by side. */
    const int photographs = !strcmp(ending, "exit");
    command(dialog, kDetails);
    HWND window = wait_for("BrennoxExceptionDlg", "Exception: ");
    if (photographs)
        brox_screenshot(window, "diagnostic_window");
    char caption[256];
    GetWindowTextA(window, caption, sizeof caption);
    say_line("window: ", caption_shown(caption));
    say_child(window, "traceback: ", "Edit", 0);
    char listing[16384];
    HWND rich = FindWindowExA(window, NULL, "RichEdit", NULL);
    if (!rich)
        rich = FindWindowExA(window, NULL, "RICHEDIT", NULL);
    say(rich ? "listing is a rich edit\n" : "listing is not a rich edit\n");
    GetWindowTextA(rich, listing, sizeof listing);
    /* The listing opens at the fault, so this address is the reference for the later checks of the
       back command and the memory dump. */
    unsigned fault = hex_at(listing);
    char first[128];
    unsigned n = 0;
    while (listing[n] && listing[n] != '\r' && listing[n] != '\n' && n + 1 < sizeof first) {
        first[n] = listing[n];
        ++n;
    }
    first[n] = 0;
    say_line("first listing line: ", first);

    /* Five posted commands should move the start of the listing back by five bytes, for example
       from 0x401005 to 0x401000. The loop below allows them about 5 seconds. */
    for (int i = 0; i < 5; ++i)
        command(window, kBack);
    /* Each step redoes the lines of the one before: wait for the fifth. */
    for (int i = 0; i < 100; ++i) {
        Sleep(50);
        GetWindowTextA(rich, listing, sizeof listing);
        if (hex_at(listing) == fault - 5)
            break;
    }
    say(hex_at(listing) == fault - 5 ? "back five bytes\n" : "back elsewhere\n");
    if (photographs)
        brox_screenshot(window, "diagnostic_window_back");

    command(window, kFloatingPoint);
    HWND registers = wait_for("RegExtra", "Floating point registers");
    if (photographs)
        brox_screenshot(registers, "floating_point_window");
    say_child(registers, "x87: ", "Edit", 0);
    command(registers, kClose);
    wait_gone(registers);

    command(window, kDump);
    HWND dump = wait_for("Dumper", "Memory Dump");
    if (photographs)
        brox_screenshot(dump, "memory_dump_window");
    char address[32];
    GetDlgItemTextA(dump, kDumpAddress, address, sizeof address);
    say(hex_at(address) == fault ? "dump from the fault\n" : "dump elsewhere\n");
    command(dump, kClose);
    wait_gone(dump);

    /* Emptied first, so that text left from earlier cannot pass for the program's copy. */
    OpenClipboard(NULL);
    EmptyClipboard();
    CloseClipboard();
    const int keys = !strcmp(ending, "keys");
    if (keys)
        PostMessageA(window, WM_CHAR, 'c', 0);
    else
        command(window, kCopy);
    say_clipboard();
    /* Three ways out: the close command, the key X, or the kOld command followed by closing the
       window. */
    if (!strcmp(ending, "exit")) {
        command(window, kClose);
    } else if (keys) {
        PostMessageA(window, WM_CHAR, 'X', 0);
    } else {
        command(window, kOld);
        Sleep(300);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
}

static DWORD WINAPI drive(void *unused)
{
    (void)unused;
    HWND dialog = wait_for("#32770", "Exception:");
    char caption[256];
    GetWindowTextA(dialog, caption, sizeof caption);
    say_line("dialog: ", caption_shown(caption));
    say_control("title: ", dialog, kTitle);
    say_control("message: ", dialog, kMessage);
    if (!strcmp(scenario, "save")) {
        brox_screenshot(dialog, "traceback_dialog");
        save_as(dialog, IDOK, "save_as_dialog");
    } else if (!strcmp(scenario, "cancel")) {
        save_as(dialog, IDCANCEL, NULL);
    } else if (!strcmp(scenario, "no_details")) {
        command(dialog, kDetails);
        /* Gives the dialog half a second to react before its state is printed; it is then closed
           below like the others. */
        Sleep(500);
        say(IsWindowVisible(dialog) ? "dialog stays\n" : "dialog gone\n");
    } else if (!strncmp(scenario, "details_", 8)) {
        if (!strcmp(scenario, "details_exit"))
            brox_screenshot(dialog, "traceback_dialog_access_violation");
        /* Skips the 8 characters of "details_", so "details_exit" passes "exit". The function ends
           the windows itself, hence the return before the closing message below. */
        details(dialog, scenario + 8);
        return 0;
    }
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return 0;
}

/* The suite's IDE runs (a window of its class) and its setting asks for no
 * report windows. */
static void suppress_by_the_ide(void)
{
    WNDCLASSA c = {0};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "ORQ32";
    RegisterClassA(&c);
    /* The window belongs to the calling thread and exists only to be found by its class, so it is
       never shown. */
    CreateWindowExA(0, "ORQ32", "IDE", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HKEY key;
    DWORD one = 1;
    RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Brennox\\Qelto\\2.00\\Settings", &key);
    RegSetValueExA(key, "SuppressBROXLIBCExceptionHandler", 0, REG_DWORD, (const BYTE *)&one, sizeof one);
    RegCloseKey(key);
}

void report_driver_start(const char *how)
{
    scenario = how;
    /* No thread is started here: with no report window to find, wait_for would end the process
       with status 4. */
    if (!strcmp(how, "suppressed")) {
        suppress_by_the_ide();
        return;
    }
    /* Closing the handle does not stop the thread; it only gives up a reference nobody needs. */
    CloseHandle(CreateThread(NULL, 0, drive, NULL, 0, NULL));
}
