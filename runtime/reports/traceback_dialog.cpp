// The traceback dialog: the library's dialog resource with the report's
// title, short message and traceback, and Close, Save As... and Details.
// The saved report is written without the library's allocator, which a
// failing program may have been inside.
#include "diagnostic_window.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

namespace {

const char kFilter[] = "All files (*.*)\0*.txt\0";
constexpr size_t kListingHeadCapacity = 200;

void end_dialog(HWND dialog) { EndDialog(dialog, 1); }

// Writes text as a text stream would: each line feed as CR LF. The panes'
// own CR LF line ends are line ends too, not a carriage return of their own.
class report_file {
public:
    explicit report_file(const char *name)
        : handle_(CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr))
    {
    }
    ~report_file()
    {
        if (open())
            CloseHandle(handle_);
    }
    report_file(const report_file &) = delete;
    report_file &operator=(const report_file &) = delete;

    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }

    void line(const char *text)
    {
        put(text);
        put("\n");
    }

private:
    void put(const char *text)
    {
        for (const char *p = text; *p;) {
            const char *end = p;
            while (*end && *end != '\n')
                ++end;
            write(p, static_cast<DWORD>(end > p && end[-1] == '\r' && *end ? end - p - 1 : end - p));
            if (*end == '\n') {
                write("\r\n", 2);
                ++end;
            }
            p = end;
        }
    }

    void write(const char *bytes, DWORD count)
    {
        DWORD written;
        if (count)
            WriteFile(handle_, bytes, count, &written, nullptr);
    }

    HANDLE handle_;
};

// The first three lines of the listing, at most 200 characters, carriage
// returns made blanks, cut before the third line's line feed.
void listing_head(char (&head)[kListingHeadCapacity + 1])
{
    size_t n = 0;
    int feeds = 0;
    for (const char *p = report_panes.listing; *p && n < kListingHeadCapacity; ++p) {
        if (*p == '\n' && ++feeds == 3)
            break;
        head[n++] = *p == '\r' ? ' ' : *p;
    }
    head[n] = 0;
}

void write_report(HWND dialog, const char *name)
{
    report_file file(name);
    if (!file.open()) {
        mprintf("Failed to open file:%s", name);
        return;
    }
    char first[sizeof program_name_buffer + 40];
    format_bounded_args(first, sizeof first, "Runtime error from program:%s", program_name_buffer);
    file.line(first);
    file.line(report_panes.title);
    file.line(report_panes.short_message);
    file.line(report_panes.traceback);
    if (!runtime_error_flag) {
        file.line(report_panes.registers);
        char head[kListingHeadCapacity + 1];
        listing_head(head);
        file.line(head);
    }
}

// Only a name chosen with OK is written: a cancelled dialog writes nothing.
void save_report(HWND dialog)
{
    char name[MAX_PATH] = "error.txt";
    if (get_file_names(dialog, "Title", name, sizeof name, kFilter))
        write_report(dialog, name);
}

}  // namespace

extern "C" {

int showtracedialog(HWND parent, const char *caption)
{
    set_pane(diagnostic.caption, sizeof diagnostic.caption, caption);
    diagnostic.title_font = nullptr;
    INT_PTR result = DialogBoxParamA(GetModuleHandleA("broxlibc.dll"), "IDD_TRACEDLG", parent, __TRACEOUTPUT_PROC, 0);
    if (diagnostic.title_font) {
        DeleteObject(diagnostic.title_font);
        diagnostic.title_font = nullptr;
    }
    return result != 0 && result != -1;
}

INT_PTR CALLBACK __TRACEOUTPUT_PROC(HWND dialog, UINT message, WPARAM w, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextA(dialog, diagnostic.caption);
        SetDlgItemTextA(dialog, kShortMessageText, report_panes.short_message);
        diagnostic.title_font = make_title_font();
        SendDlgItemMessageA(dialog, kTitleText, WM_SETFONT, reinterpret_cast<WPARAM>(diagnostic.title_font), FALSE);
        SetDlgItemTextA(dialog, kTitleText, report_panes.title);
        SetDlgItemTextA(dialog, kTracebackEdit, report_panes.traceback);
        SetForegroundWindow(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case kCloseButton:
            end_dialog(dialog);
            return TRUE;
        case kDetailsButton:
            if (runtime_error_flag) {
                MessageBoxA(dialog, "No further details available with this error", __get_title(), MB_OK);
            } else {
                diagnostic.details = true;
                end_dialog(dialog);
            }
            return TRUE;
        case kSaveAsButton:
            save_report(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        end_dialog(dialog);
        return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(OnCtlColour(reinterpret_cast<HDC>(w)));
    }
    return FALSE;
}

}  // extern "C"
