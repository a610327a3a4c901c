// The progress dialog: a small topmost tool window with a title, a line of
// text, the percentage, a progress bar and the counts of errors, warnings
// and comments. A monitor thread shows it only for work not half done after
// 500 ms, then redraws it every 500 ms and closes it when the work is
// complete; the window has a thread and a message loop of its own.
#include "console_windows.h"
#include "progress_text.h"
#include "gui/core/gui_core.h"
#include "include/string.h"

#include <commctrl.h>

namespace {

// Shows the progress of work done in the caller's thread, through the one static record named
// dialog. StartProgressDialog fills the record and starts dialog_monitor, which starts
// dialog_thread, waits for its ready event and then forces the repaints that dialog_procedure
// carries out on the window's own thread. UpdateProgressDialog and SetErrorCounters just store
// numbers, so the caller does not wait for drawing. CloseProgressDialog signals stop and waits for
// the monitor, which has itself waited for the window's thread.
constexpr int kTextCapacity = 256;
constexpr int kWidth = 257, kStartHeight = 64;
constexpr DWORD kSample = 500;
// Packed as console::comctl32_version packs it, the major number in the high word, so versions
// compare as integers: 4.70 is 262214, 5.0 is 327680.
constexpr int kSmoothBarVersion = (4 << 16) | 70;  // common controls 4.70
const char kClass[] = "KRX95_PROGRESS";

// Handles are null while they do not exist. The caller's thread writes
// count and the counters, the dialog's threads only read them.
struct progress_dialog_state {
    char title[kTextCapacity];
    char text[kTextCapacity];
    int text_length;
    float total;
    volatile int count;
    int last_value;
    volatile int errors, warnings, comments;
    HANDLE stop, ready;
    HANDLE monitor_thread, dialog_thread;
    HWND volatile window;
    HWND bar;
    HDC dc;
    HGDIOBJ font;  // the font the device context had before
    RECT text_rectangle;
};

// A total of 1 keeps the divisions defined before the first start; counters of -1 are not shown.
constinit progress_dialog_state dialog{{}, {}, 0, 1.0f, 0, -1, -1, -1, -1, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}};

// `from` converted from the OEM code page into a 256-byte buffer, cut to
// 255 characters; returns its length.
int convert_text(const char *from, char *to)
{
    int n = 0;
    while (from && from[n] && n < kTextCapacity - 1)
        ++n;
    if (n)
        OemToCharBuffA(from, to, static_cast<DWORD>(n));
    to[n] = 0;
    return n;
}

void centre(int width, int height, int &x, int &y)
{
    // The screen sizes are read by __InitialiseConsole, so the layer must be up first. A width of
    // 1920 puts a window 257 wide at x = 831.
    x = (console::host.full_screen_width - width) / 2;
    y = (console::host.full_screen_height - height) / 2;
}

void create(HWND window)
{
    dialog.dc = GetDC(window);
    SetBkColor(dialog.dc, GetSysColor(COLOR_BTNFACE));
    dialog.font = SelectObject(dialog.dc, GetStockObject(ANSI_VAR_FONT));
    SIZE figure{};
    GetTextExtentPoint32A(dialog.dc, " (99%)", 6, &figure);
    // The 28 is 4 above the text, 4 between text and bar, 16 for the bar and 4 below it.
    int height = figure.cy + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 28;
    int x, y;
    centre(kWidth, height, x, y);
    SetWindowPos(window, HWND_TOPMOST, x, y, kWidth, height, SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window, &client);
    dialog.text_rectangle = RECT{4, 4, client.right - figure.cx - 4, figure.cy + 4};
}

void paint(HWND window)
{
    // The count first: counters set before an update are then seen with it.
    int percent = static_cast<int>(100.0f * static_cast<float>(dialog.count) / dialog.total);
    int errors = dialog.errors, warnings = dialog.warnings, comments = dialog.comments;
    char shown[kTextCapacity + 1 + console::kReportPhraseCapacity];
    int n = dialog.text_length;
    memcpy(shown, dialog.text, static_cast<size_t>(n));
    if (errors > 0 || warnings > 0 || comments > 0) {
        shown[n++] = ' ';
        n += MakeErrorReportLine(shown + n, errors, warnings, comments);
    }
    shown[n] = 0;

    PAINTSTRUCT paint_info;
    // Validates the window, or WM_PAINT would come again at once; the drawing itself goes to
    // dialog.dc.
    BeginPaint(window, &paint_info);
    RECT client;
    GetClientRect(window, &client);
    DrawTextA(dialog.dc, shown, n, &dialog.text_rectangle, DT_NOCLIP | DT_END_ELLIPSIS | DT_SINGLELINE);
    char figure[16];
    int length = wsprintfA(figure, " (%d%%)", percent);
    // The device context keeps its settings between paints and DrawTextA needs left alignment, so
    // the old alignment is put back after the figure.
    UINT alignment = SetTextAlign(dialog.dc, TA_RIGHT | TA_TOP);
    TextOutA(dialog.dc, client.right - 4, 4, figure, length);
    SetTextAlign(dialog.dc, alignment);
    if (dialog.bar)
        SendMessageA(dialog.bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    EndPaint(window, &paint_info);
}

LRESULT CALLBACK dialog_procedure(HWND window, UINT message, WPARAM word, LPARAM value)
{
    switch (message) {
    case WM_CREATE:
        create(window);
        return 0;
    case WM_PAINT:
        if (GetUpdateRect(window, nullptr, FALSE) && dialog.dc) {
            paint(window);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself. Signalling stop ends the
        // monitor's wait now rather than at its next sample.
        if ((word & 0xFFF0) == SC_CLOSE) {
            if (dialog.stop)
                SetEvent(dialog.stop);
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Runs on the window's thread, which alone may release the device context and destroy the
        // window; that is why the monitor posts WM_CLOSE. The former font goes back in before the
        // release.
        if (dialog.dc) {
            SelectObject(dialog.dc, dialog.font);
            ReleaseDC(window, dialog.dc);
        }
        dialog.dc = nullptr;
        dialog.font = nullptr;
        if (dialog.bar)
            DestroyWindow(dialog.bar);
        dialog.bar = nullptr;
        DestroyWindow(window);
        dialog.window = nullptr;
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, word, value);
}

void register_class(HINSTANCE instance)
{
    WNDCLASSA type{};
    // CS_OWNDC gives the window one device context for its whole life, so the font and background
    // colour chosen in create still hold at each paint.
    type.style = CS_OWNDC | CS_SAVEBITS;
    type.lpfnWndProc = dialog_procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    type.lpszClassName = kClass;
    RegisterClassA(&type);  // fails harmlessly when a former dialog registered it
}

// Every path signals the ready event, so the monitor never waits for a
// dialog that failed.
DWORD WINAPI dialog_thread(void *)
{
    InitCommonControls();
    auto instance = static_cast<HINSTANCE>(__windows_instance());
    register_class(instance);
    int x, y;
    centre(kWidth, kStartHeight, x, y);
    // Not yet visible: WM_CREATE runs create inside this call, which sets the final height before
    // the window is shown.
    HWND window = CreateWindowExA(WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, dialog.title,
                                  WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, x, y, kWidth, kStartHeight,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) {
        SetEvent(dialog.ready);
        return 1;
    }
    dialog.window = window;
    // Without a known version of the common controls the dialog goes on without a bar.
    if (int version = console::host.comctl32_version) {
        RECT client;
        GetClientRect(window, &client);
        DWORD style = WS_CHILD | WS_VISIBLE | (version >= kSmoothBarVersion ? PBS_SMOOTH : 0);
        dialog.bar = CreateWindowExA(0, PROGRESS_CLASSA, "", style, 4, client.bottom - 20, client.right - 8, 16, window,
                                     nullptr, instance, nullptr);
        if (!dialog.bar) {
            SendMessageA(window, WM_CLOSE, 0, 0);
            SetEvent(dialog.ready);
            return 1;
        }
        PostMessageA(dialog.bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        PostMessageA(dialog.bar, PBM_SETSTEP, 1, 0);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    MSG message;
    // Makes sure this thread has a message queue before the monitor is told that it may post to
    // it.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(dialog.ready);
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

bool complete() { return static_cast<float>(dialog.count) >= dialog.total; }

DWORD WINAPI dialog_monitor(void *)
{
    if (WaitForSingleObject(dialog.stop, kSample) != WAIT_TIMEOUT)
        return 0;
    // With a total of 200, a count of 100 still opens the dialog and 101 does not.
    if (static_cast<float>(dialog.count) / dialog.total > 0.5f)
        return 0;
    dialog.ready = CreateNamedEvent(nullptr);
    if (dialog.ready == INVALID_HANDLE_VALUE) {
        dialog.ready = nullptr;
        return 0;
    }
    dialog.dialog_thread = CreateThread(nullptr, 0, dialog_thread, nullptr, 0, nullptr);
    if (dialog.dialog_thread) {
        WaitForSingleObject(dialog.ready, INFINITE);
        for (;;) {
            // Read once into a local, as the window's thread sets the field to null when the user
            // closes the dialog.
            HWND window = dialog.window;
            if (complete() || !window || !IsWindow(window))
                break;
            // RDW_UPDATENOW has the window's thread paint before this returns. The bar is left out
            // of the erasing, since paint moves it with PBM_SETPOS.
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
            if (WaitForSingleObject(dialog.stop, kSample) != WAIT_TIMEOUT)
                break;
        }
        if (HWND window = dialog.window)
            PostMessageA(window, WM_CLOSE, 0, 0);
        // The window's thread uses the shared record until it ends, so the monitor must outlast
        // it: CloseProgressDialog waits for the monitor alone before the record is filled again.
        WaitForSingleObject(dialog.dialog_thread, INFINITE);
        CloseHandle(dialog.dialog_thread);
        dialog.dialog_thread = nullptr;
    }
    CloseHandle(dialog.ready);
    dialog.ready = nullptr;
    return 0;
}

}  // namespace

extern "C" {

// Blocks until both threads have ended, so neither of them may call it. With no dialog running it
// merely resets the fields.
void CloseProgressDialog()
{
    if (dialog.monitor_thread) {
        SetEvent(dialog.stop);
        WaitForSingleObject(dialog.monitor_thread, INFINITE);
        CloseHandle(dialog.monitor_thread);
        CloseHandle(dialog.stop);
    }
    dialog.monitor_thread = nullptr;
    dialog.stop = nullptr;
    dialog.window = nullptr;
    dialog.bar = nullptr;
    dialog.errors = -1;
    dialog.warnings = -1;
    dialog.comments = -1;
}

void StartProgressDialog(int total, const char *title, const char *text)
{
    // Leaves a dialog that is already running as it is.
    if (total <= 0)
        return;
    console::live();
    // One dialog at a time, and each counts afresh.
    CloseProgressDialog();
    // The monitor reads these fields without a lock, so they are all set before its thread is
    // created.
    convert_text(title, dialog.title);
    dialog.text_length = convert_text(text, dialog.text);
    dialog.total = static_cast<float>(total);
    dialog.count = 0;
    dialog.last_value = -1;
    dialog.stop = CreateNamedEvent(nullptr);
    if (dialog.stop == INVALID_HANDLE_VALUE) {
        dialog.stop = nullptr;
        return;
    }
    dialog.monitor_thread = CreateThread(nullptr, 0, dialog_monitor, nullptr, 0, nullptr);
    // A failure here is silent: the work goes on without a dialog, and later updates only store
    // their numbers.
    if (!dialog.monitor_thread) {
        CloseHandle(dialog.stop);
        dialog.stop = nullptr;
    }
}

void UpdateProgressDialog(int value)
{
    if (value < 0)
        return;
    // With a total of 200, a value of 250 is stored as 200, which complete() takes as the end.
    // Below the total, 40 after 50 is ignored.
    if (static_cast<float>(value) > dialog.total) {
        dialog.count = static_cast<int>(dialog.total);
    } else if (value > dialog.last_value) {
        dialog.count = value;
        dialog.last_value = value;
    }
}

// Call after StartProgressDialog, which resets the counters to -1, and before the update they
// belong to. They appear at the next repaint.
void SetErrorCounters(int errors, int warnings, int comments)
{
    dialog.errors = errors;
    dialog.warnings = warnings;
    dialog.comments = comments;
}

}
