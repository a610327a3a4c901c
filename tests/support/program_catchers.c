/* Message boxes are written to the file named by BROX_MSGBOX_LOG (standard
 * error when unset) as
 *     [MessageBox] title
 *     text
 *     [end]
 * and answered with IDOK, or with the digits of BROX_MSGBOX_ANSWERS in turn
 * ("12": OK, then Cancel, then OK again for every later box). The library's modal dialogs (the traceback dialog
 * of a fatal report) are made with their own procedure but never shown:
 * the text of their message control goes to standard output, as a console
 * report would put it, and they are answered with Close. With
 * BROX_DIALOG_TEXTS=1 the title line and the traceback come too:
 *     title\n message traceback
 * BROX_SHOW_DIALOGS=1 leaves them to run for a GUI test; BROX_DIALOG_FAILS=1
 * makes them fail as a dialog that cannot be made. Debugger-output lines are kept in memory
 * and, when BROX_DEBUG_LOG names a file, appended to it.
 * BROX_TEST_CONSOLE=80x25 gives the program a console of its own of that
 * size (screen buffer and window) in attribute 0x07 before the library
 * starts: CONOUT$ and CONIN$ become the standard handles, and the original
 * standard output stays for the verdict text (brox_verdict_output). */
#include "program_catchers.h"
#include "iat_hook.h"

#include <windows.h>

static char debug_output[16384];
static unsigned debug_length;
static int message_boxes;

static unsigned text_length(const char *s)
{
    unsigned n = 0;
    while (s[n])
        ++n;
    return n;
}

static void append_to_file(const char *variable, const char *text, unsigned length, DWORD fallback)
{
    char path[MAX_PATH];
    HANDLE file;
    DWORD written;
    if (GetEnvironmentVariableA(variable, path, sizeof path) && path[0]) {
        file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return;
        WriteFile(file, text, length, &written, NULL);
        CloseHandle(file);
    } else if (fallback) {
        WriteFile(GetStdHandle(fallback), text, length, &written, NULL);
    }
}

static int WINAPI caught_message_box(HWND owner, const char *text, const char *title, UINT style)
{
    static const char head[] = "[MessageBox] ", tail[] = "\n[end]\n";
    (void)owner;
    (void)style;
    ++message_boxes;
    append_to_file("BROX_MSGBOX_LOG", head, sizeof head - 1, STD_ERROR_HANDLE);
    append_to_file("BROX_MSGBOX_LOG", title ? title : "", title ? text_length(title) : 0, STD_ERROR_HANDLE);
    append_to_file("BROX_MSGBOX_LOG", "\n", 1, STD_ERROR_HANDLE);
    append_to_file("BROX_MSGBOX_LOG", text ? text : "", text ? text_length(text) : 0, STD_ERROR_HANDLE);
    append_to_file("BROX_MSGBOX_LOG", tail, sizeof tail - 1, STD_ERROR_HANDLE);
    char answers[32];
    DWORD count = GetEnvironmentVariableA("BROX_MSGBOX_ANSWERS", answers, sizeof answers);
    if (count < sizeof answers && (DWORD)message_boxes <= count)
        return answers[message_boxes - 1] - '0';
    return IDOK;
}

enum { kDialogTraceback = 402, kDialogMessage = 404, kDialogTitle = 405, kDialogClose = 2 };

static int switched_on(const char *variable)
{
    char value[8];
    return GetEnvironmentVariableA(variable, value, sizeof value) && value[0] == '1';
}

static void put_control_text(HWND dialog, int control, const char *after)
{
    char text[1024];
    DWORD written;
    unsigned length = (unsigned)GetDlgItemTextA(dialog, control, text, sizeof text);
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, NULL);
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), after, text_length(after), &written, NULL);
}

static INT_PTR WINAPI caught_dialog(HINSTANCE instance, const char *name, HWND owner, DLGPROC procedure,
                                    LPARAM parameter)
{
    if (switched_on("BROX_DIALOG_FAILS"))
        return -1;
    HWND dialog = CreateDialogParamA(instance, name, owner, procedure, parameter);
    if (!dialog)
        return -1;
    int all = switched_on("BROX_DIALOG_TEXTS");
    if (all)
        put_control_text(dialog, kDialogTitle, "\n");
    put_control_text(dialog, kDialogMessage, "");
    if (all)
        put_control_text(dialog, kDialogTraceback, "");
    DestroyWindow(dialog);
    return kDialogClose;
}

static LONG WINAPI catch_debug_output(EXCEPTION_POINTERS *exception)
{
    const EXCEPTION_RECORD *record = exception->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
        const char *line = (const char *)record->ExceptionInformation[1];
        unsigned length = text_length(line);
        if (debug_length + length + 2 < sizeof debug_output) {
            for (unsigned i = 0; i < length; ++i)
                debug_output[debug_length++] = line[i];
            if (length == 0 || line[length - 1] != '\n')
                debug_output[debug_length++] = '\n';
            debug_output[debug_length] = 0;
        }
        append_to_file("BROX_DEBUG_LOG", line, length, 0);
        if (length == 0 || line[length - 1] != '\n')
            append_to_file("BROX_DEBUG_LOG", "\n", 1, 0);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

/* An exception nobody handled ends the test at once, saying so. */
static LONG WINAPI report_unhandled_exception(EXCEPTION_POINTERS *exception)
{
    static const char text[] = "unhandled exception\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, NULL);
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

const char *brox_captured_debug_output(void) { return debug_output; }

int brox_message_box_count(void) { return message_boxes; }

static HANDLE verdict_output;

void *brox_verdict_output(void) { return verdict_output ? verdict_output : GetStdHandle(STD_OUTPUT_HANDLE); }

static void open_test_console(void)
{
    char value[32];
    DWORD length = GetEnvironmentVariableA("BROX_TEST_CONSOLE", value, sizeof value);
    if (!length || length >= sizeof value)
        return;
    int width = 0, height = 0;
    const char *p = value;
    while (*p >= '0' && *p <= '9')
        width = width * 10 + (*p++ - '0');
    if (*p++ != 'x')
        return;
    while (*p >= '0' && *p <= '9')
        height = height * 10 + (*p++ - '0');
    if (width <= 0 || height <= 0)
        return;
    verdict_output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    AllocConsole();
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_EXISTING, 0, NULL);
    HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, 0, NULL);
    /* The window first shrinks, so that the buffer may be made smaller than it. */
    SMALL_RECT corner = {0, 0, 0, 0};
    SetConsoleWindowInfo(out, TRUE, &corner);
    COORD size = {(SHORT)width, (SHORT)height};
    SetConsoleScreenBufferSize(out, size);
    SMALL_RECT window = {0, 0, (SHORT)(width - 1), (SHORT)(height - 1)};
    SetConsoleWindowInfo(out, TRUE, &window);
    SetConsoleTextAttribute(out, 0x07);
    /* AllocConsole gave the new console all three standard handles: standard
     * error goes back, and with "80x25,pipe" standard output too. */
    SetStdHandle(STD_OUTPUT_HANDLE, *p == ',' ? verdict_output : out);
    SetStdHandle(STD_ERROR_HANDLE, error);
    SetStdHandle(STD_INPUT_HANDLE, in);
}

void brox_program_prelude(void)
{
    static int installed;
    if (installed)
        return;
    installed = 1;
    open_test_console();
    brox_hook_import(GetModuleHandleA("broxlibc.dll"), "user32.dll", "MessageBoxA", (void *)caught_message_box);
    if (!switched_on("BROX_SHOW_DIALOGS"))
        brox_hook_import(GetModuleHandleA("broxlibc.dll"), "user32.dll", "DialogBoxParamA", (void *)caught_dialog);
    AddVectoredExceptionHandler(1, catch_debug_output);
    SetUnhandledExceptionFilter(report_unhandled_exception);
}
