// Provisional razad builder for brennox_error_report, until the window-level,
// picture and font codes its formats use are built: the format codes that
// the library's own dialogs pass, shown in a plain modal window: the literal
// text and the %ws strings in one text control, the caption of %ca, the
// buttons of %bt (a caret takes a call-back argument).
#include "dialog.h"
#include "ascii_case.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

#include <windows.h>

#include <cstdarg>

namespace {

// Shows a small modal window described by a format and its arguments. Each call parses its format
// and adds caption, text and buttons to one shared pending record; a format ending in "&" returns
// -1 and leaves the record for the next call to extend. Otherwise the record is copied, emptied
// and shown, and messages run until the window is destroyed. The window procedure reaches the
// shown copy through the window's user data, and a button press leaves there the result that the
// call returns.
constexpr const char *kWindowClass = "BrennoxSimpleDialog";
constexpr size_t kTextCapacity = 8192;
constexpr int kMaxButtons = 8;
// Button i has the identifier 100 + i; the window procedure subtracts this to get the index back.
constexpr int kFirstButtonId = 100;
constexpr int kMargin = 12, kButtonWidth = 80, kButtonHeight = 24, kButtonGap = 8;

struct button {
    char name[64];
    bool is_default;
    int (*callback)();
};

// What the calls of one window have collected.
struct window_content {
    char caption[256];
    char text[kTextCapacity];
    // Bytes in text before its NUL.
    size_t length;
    button buttons[kMaxButtons];
    int button_count;
    bool topmost;
};

// The window being collected, over continued calls.
window_content pending;

// A shown window keeps its own copy: a call-back may start another window.
struct shown_window {
    window_content content;
    int result;
};

// Never returns, and callers lean on that: read_options uses close right after its null test.
[[noreturn]] void fail(const char *format, ...)
{
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    __F2_FAIL(text, static_cast<int>(strlen(text)));
}

// Drops carriage returns and form feeds and stores each line feed as the pair a static control
// needs, so "a\nb" takes 4 bytes. A piece that would leave no room for the NUL ends the copy, and
// a pair is never split.
void append(const char *text)
{
    for (; *text; ++text) {
        if (*text == '\r' || *text == '\f')
            continue;
        const char *piece = *text == '\n' ? "\r\n" : text;
        size_t n = *text == '\n' ? 2 : 1;
        if (pending.length + n >= kTextCapacity)
            return;
        memcpy(pending.text + pending.length, piece, n);
        pending.length += n;
        pending.text[pending.length] = 0;
    }
}

// The bracketed option list after a code, copied without its brackets.
const char *read_options(const char *p, char *options, size_t capacity)
{
    // Without a list the options are empty and p does not move. The first "]" closes the list. A
    // list that is too long is cut to fit, but the position returned is still behind its bracket.
    options[0] = 0;
    if (*p != '[')
        return p;
    const char *close = strchr(p, ']');
    if (!close)
        fail("razad: unclosed option list");
    size_t n = static_cast<size_t>(close - p - 1);
    if (n >= capacity)
        n = capacity - 1;
    memcpy(options, p + 1, n);
    options[n] = 0;
    return close + 1;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One format code at p (after its '%'); returns the position after it.
const char *format_code(const char *p, va_list &arguments)
{
    bool grave = false, caret = false;
    // The test of *p is needed because strchr also finds the NUL that ends the set; without it the
    // loop would run past the format's end.
    for (; *p && strchr("`~^?0+-#", *p); ++p) {
        grave |= *p == '`';
        caret |= *p == '^';
    }
    // The number stands in the arguments. It has no effect here but must be taken, or the next
    // va_arg would read it instead.
    if (*p == '*') {
        va_arg(arguments, int);
        ++p;
    }
    while ((*p >= '0' && *p <= '9') || *p == '.')
        ++p;
    for (; *p && strchr("`~^?", *p); ++p) {
        grave |= *p == '`';
        caret |= *p == '^';
    }
    // At the end of the format the first test fails, so p[1] is not read behind the NUL.
    if (!is_letter(p[0]) || !is_letter(p[1]))
        fail("Missing 2-character format code after '%%'");
    // Packs both letters into one number, regardless of case: "bt" gives 66 * 256 + 84 = 16980.
    const int code = upper_case(p[0]) * 256 + upper_case(p[1]);
    char options[256];
    p = read_options(p + 2, options, sizeof options);

    switch (code) {
    case 'C' * 256 + 'A':
        // The last byte is never written and stays 0, since pending starts zeroed and is reset to
        // zeros; the button names rely on the same.
        strncpy(pending.caption, options, sizeof pending.caption - 1);
        break;
    case 'S' * 256 + 'Y':
        pending.topmost |= strstr(options, "topmost") != nullptr;
        break;
    // Accepted without effect; these take no argument, and their options have been skipped above.
    case 'I' * 256 + 'C':
    case 'F' * 256 + 'N':
    case 'B' * 256 + 'F':
    case 'S' * 256 + 'F':
    case 'C' * 256 + 'N':
        break;
    case 'T' * 256 + 'S':
        va_arg(arguments, double);
        break;
    case 'W' * 256 + 'S': {
        const char *text = va_arg(arguments, const char *);
        append(text ? text : "");
        break;
    }
    case 'B' * 256 + 'T': {
        if (pending.button_count == kMaxButtons)
            fail("razad: more than %d buttons", kMaxButtons);
        button &b = pending.buttons[pending.button_count++];
        strncpy(b.name, options, sizeof b.name - 1);
        b.is_default = grave;
        // The call-back is an argument only where the caret was given; taking one without it would
        // shift the arguments that follow.
        b.callback = caret ? va_arg(arguments, int (*)()) : nullptr;
        break;
    }
    // An unknown code has to stop the call, as there is no telling how many arguments to step
    // over.
    default:
        fail("razad: the format code %%%c%c is not available yet", code >> 8, code & 0xFF);
    }
    return p;
}

// A plain button closes the window with its index + 1, unless a result is already set. A call-back
// decides by its value: -3 closes with the result 3, 0 closes and keeps the result so far, and a
// positive value leaves the window open.
void press(HWND window, shown_window &shown, int index)
{
    const button &b = shown.content.buttons[index];
    if (!b.callback) {
        if (shown.result == 0)
            shown.result = index + 1;
        DestroyWindow(window);
        return;
    }
    int result = run_razad_callback(b.callback);
    if (result < 0)
        shown.result = -result;
    if (result <= 0)
        DestroyWindow(window);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // Stores the shown_window passed to CreateWindowExA. Messages that come before this one find a
    // null pointer, hence the test of shown below.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA *>(l)->lpCreateParams));
    auto *shown = reinterpret_cast<shown_window *>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND: {
        int index = LOWORD(w) - kFirstButtonId;
        if (shown && HIWORD(w) == BN_CLICKED && index >= 0 && index < shown->content.button_count)
            press(window, *shown, index);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProcA(window, message, w, l);
    }
}

bool register_class()
{
    // Registration happens once per process. A class that already exists under this name counts as
    // success.
    static bool registered;
    if (registered)
        return true;
    WNDCLASSA c{};
    c.lpfnWndProc = window_procedure;
    c.hInstance = static_cast<HINSTANCE>(library_instance_cell);
    c.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = kWindowClass;
    registered = RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

void add_controls(HWND window, const window_content &content, SIZE text, int client_width)
{
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto instance = static_cast<HINSTANCE>(library_instance_cell);
    HWND label = CreateWindowExA(0, "STATIC", content.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin,
                                 kMargin, text.cx, text.cy, window, nullptr, instance, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // Two buttons make 2 * 80 + 8 = 168 pixels, so in a client area of 200 the first starts at 16.
    int row_width = content.button_count * kButtonWidth + (content.button_count - 1) * kButtonGap;
    int x = (client_width - row_width) / 2, y = kMargin + text.cy + kMargin;
    for (int i = 0; i < content.button_count; ++i, x += kButtonWidth + kButtonGap) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (content.buttons[i].is_default ? BS_DEFPUSHBUTTON : 0);
        HWND b = CreateWindowExA(0, "BUTTON", content.buttons[i].name, style, x, y, kButtonWidth, kButtonHeight,
                                 window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)), instance,
                                 nullptr);
        SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
}

// Measures with the font the label will use, and without "&" prefixes, as the label is created
// with SS_NOPREFIX. DT_CALCRECT draws nothing. The old font goes back before the context is
// released.
SIZE text_size(const char *text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right, r.bottom};
}

// Shows the window and waits, running its messages, until it is closed.
int show(const window_content &content)
{
    if (!register_class())
        fail("razad: the window class cannot be registered");
    auto *shown = static_cast<shown_window *>(operator new(sizeof(shown_window)));
    if (!shown)
        fail("'razad' has run out of heap memory");
    memcpy(&shown->content, &content, sizeof content);
    shown->result = 0;
    SIZE text = text_size(content.text);
    // Without buttons this is -8, and the text's width decides.
    int row_width = content.button_count * (kButtonWidth + kButtonGap) - kButtonGap;
    int client_width = (text.cx > row_width ? text.cx : row_width) + 2 * kMargin;
    if (client_width < 200)
        client_width = 200;
    // With text 30 pixels high and a row of buttons: 12 + 30 + 12 + 24 + 12 = 90.
    int client_height = kMargin + text.cy + kMargin + (content.button_count ? kButtonHeight + kMargin : 0);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const DWORD extended = WS_EX_DLGMODALFRAME | (content.topmost ? WS_EX_TOPMOST : 0);
    RECT frame = {0, 0, client_width, client_height};
    // Grows the client size by the frame and caption, because CreateWindowExA takes the outer
    // size.
    AdjustWindowRectEx(&frame, style, FALSE, extended);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExA(extended, kWindowClass, content.caption, style, x > 0 ? x : 0, y > 0 ? y : 0, width,
                                  height, nullptr, nullptr, static_cast<HINSTANCE>(library_instance_cell), shown);
    if (!window) {
        // Freed first, as fail does not come back.
        operator delete(shown);
        fail("razad: the window cannot be created");
    }
    add_controls(window, shown->content, text, client_width);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Ends once a button or WM_CLOSE has destroyed the window; closing without a button gives 0.
    while (IsWindow(window)) {
        MSG message;
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // 0 means WM_QUIT, which is posted again so that an outer message loop sees it too; a
        // negative value is an error.
        if (got <= 0) {
            DestroyWindow(window);
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    int result = shown->result;
    operator delete(shown);
    return result;
}

}  // namespace

int provisional_razad(const char *descriptor, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    for (const char *p = format; *p;) {
        // Only an "&" at the very end asks for continuation; elsewhere it is plain text.
        if (p[0] == '&' && p[1] == 0) {
            va_end(arguments);
            return -1;
        }
        if (p[0] != '%') {
            char one[2] = {*p++, 0};
            append(one);
        } else if (p[1] == '%') {
            append("%");
            p += 2;
        } else {
            p = format_code(p + 1, arguments);
        }
    }
    va_end(arguments);
    // Emptied before the window is shown, so a call-back that starts another window collects into
    // a clean record.
    window_content content = pending;
    pending = window_content{};
    return show(content);
}
