// How a finished report is shown: on standard output in console-report
// mode; otherwise the traceback dialog and, on request, the diagnostic
// window (unless the suite's IDE suppresses them); old-style message boxes
// when the windows cannot be made. Also the IDE's exit-code value.
#include "diagnostic_window.h"
#include "runtime/exceptions/exception_table.h"
#include "machine_state_text.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

// Presents a finished report and chooses how, with the choice and its results kept in the shared
// diagnostic state. __showExceptiondlg either writes the text to standard output and ends the
// process, or stores it and calls __showRegisterDialog, which shows the traceback dialog and, if
// details were asked for, the diagnostic window with its own message loop. A window that cannot be
// made sets the fallback flag, and __showExceptiondlg then turns to message boxes.
// NotifyRegistryExitCode stands apart from this path and only stores a number in the registry.
diagnostic_state diagnostic;

namespace {

const char kIdeSettingsKey[] = "Software\\Brennox\\Qelto\\2.00\\Settings";
const char kSuppressionValue[] = "SuppressBROXLIBCExceptionHandler";
const char kExitCodeKey[] = "Software\\Brennox\\ORQ32\\Settings";
const char kExitCodeValue[] = "LastCreateProcessExitCode";

// The OS-information record of __get_os_info.
struct os_information {
    int16_t platform, major, minor, unused_6;
    int32_t build;
    int16_t zero_12, unused_14;
    int32_t zero_16, zero_20;
};
constexpr int kNtFamily = 2, kWindows9x = 4;

// While the suite's IDE runs, its setting may keep the windows away.
bool suppressed_by_ide()
{
    if (!FindWindowA("ORQ32", nullptr))
        return false;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kIdeSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD value = 0, size = sizeof value, type = 0;
    // size goes in as the room in value, so a longer registry value fails instead of overrunning
    // it; a value of another type is ignored below.
    LONG status = RegQueryValueExA(key, kSuppressionValue, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

void learn_platform()
{
    os_information info{};
    int platform = __get_os_info(&info);
    diagnostic.sys_colour_brush = nullptr;
    // The function is looked up at run time and stays null on version 3.1 of the NT family; the
    // window code then uses default colours.
    if (platform == kWindows9x || (platform == kNtFamily && !(info.major == 3 && info.minor == 1)))
        diagnostic.sys_colour_brush = reinterpret_cast<HBRUSH(WINAPI *)(int)>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetSysColorBrush")));
    // When false, build_window leaves out the Back button.
    diagnostic.back_shown = !(platform == kNtFamily && info.major < 4);
}

void give_up_windows(const char *why)
{
    mprintf0(why);
    traceback_settings.option_byte |= kOldDialog;
    diagnostic.fallback = true;
}

// Subtracting 32 gives the capital: 'x' is 120 and 'X' is 88, so both cases match.
bool is_key(const MSG &m, char lower) { return m.message == WM_CHAR && (m.wParam == WPARAM(lower) || m.wParam == WPARAM(lower - 32)); }

// The diagnostic window's loop: "x" closes it as its close message does,
// "c" copies, before the buttons' mnemonics could take the keys.
void run_window_loop(HWND window)
{
    MSG m;
    // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        bool ours = m.hwnd == window || IsChild(window, m.hwnd);
        if (ours && is_key(m, 'x')) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            continue;
        }
        if (ours && is_key(m, 'c')) {
            PostMessageA(window, WM_COMMAND, kCopyCommand, 0);
            continue;
        }
        // The window may already be destroyed while messages are still arriving, hence the
        // IsWindow test.
        if (IsWindow(window) && IsDialogMessageA(window, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace

// The result lives in one static buffer that the next call overwrites. The buffer is as large as
// its source, so the copy fits; only the letters a to z change.
const char *upper_program_name()
{
    static char name[sizeof program_name_buffer];
    strcpy(name, program_name_buffer);
    for (char *p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    return name;
}

extern "C" {

int __showExceptiondlg(const char *text, uintptr_t address)
{
    report_guard.stage = kStageWindow;
    ++report_guard.counter;
    if (traceback_settings.option_byte & kConsoleReport) {
        __write(1, text, static_cast<unsigned>(strlen(text)));
        __write(1, "\n", 1);
        Break_out();  // on the Windows 9x family it ends the process itself
        Zap_out();
    } else {
        // The text must be stored before any window opens, because the Copy and Old buttons and
        // the message box below read it from here.
        set_pane(diagnostic.full_text, sizeof diagnostic.full_text, text);
        diagnostic.fallback = false;
        if (report_guard.skip_mask & kStageWindow)
            diagnostic.fallback = true;
        else
            __showRegisterDialog(nullptr);
        // Suppression by the IDE leaves fallback false, so no message box appears in that case
        // either.
        if (diagnostic.fallback) {
            traceback_settings.option_byte |= kOldDialog;
            if (mprintfk(diagnostic.full_text) == 1) {
                uintptr_t at = address;
                show_assembler(&at, nullptr);
            }
        }
    }
    --report_guard.counter;
    report_guard.stage = kStageMain;
    return 1;
}

// Answers 1 only after the diagnostic window has run its loop. 0 covers suppression, a failure and
// a user who wanted no details; only a failure sets diagnostic.fallback.
int __showRegisterDialog(HWND parent)
{
    if (suppressed_by_ide())
        return 0;
    // Must precede the class registration and the window, which use the brush function and
    // back_shown.
    learn_platform();
    char caption[sizeof diagnostic.caption];
    format_bounded_args(caption, sizeof caption, "Exception:%s", upper_program_name());
    diagnostic.details = false;
    if (!showtracedialog(parent, caption)) {
        give_up_windows("Brennox exception handler.\nFail to register traceback dialog procedure.\n"
                        "Information will appear in a simple messagebox");
        return 0;
    }
    if (!diagnostic.details)
        return 0;
    // The first Back step starts one byte before this address, with no inserted lines to remove
    // yet.
    diagnostic.back_start = report_panes.exception_address;
    diagnostic.back_lines = 0;
    // The class stays registered for later reports, since registering the same name again would
    // fail.
    if (!diagnostic.class_registered) {
        if (!__registerDialog(nullptr, "BrennoxExceptionDlg", __REGSOUTPUT_PROC)) {
            give_up_windows("Brennox exception handler.\nFail to register registers dialog procedure.\n"
                            "Information will appear in a simple messagebox");
            return 0;
        }
        diagnostic.class_registered = true;
    }
    HWND window = __createRegDialogwindow(parent, "BrennoxExceptionDlg");
    if (!window) {
        give_up_windows("Brennox exception handler.\nFail to create dialog window.\n"
                        "Information will appear in a simple messagebox");
        return 0;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    run_window_loop(window);
    return 1;
}

// Opens the key but does not create it: where it is missing, nothing is stored and the Windows
// error code is returned.
LONG NotifyRegistryExitCode(DWORD code)
{
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, kExitCodeKey, 0, KEY_WRITE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(key, kExitCodeValue, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&code), sizeof code);
    RegCloseKey(key);
    return status;
}

}  // extern "C"
