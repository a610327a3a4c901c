// Provisional html_display, until the hypertext renderer is built: it lays
// out nothing and records what it was given. When BROX_WINDOW_LOG names a
// file, each call adds one line to it:
//   html_display <print|screen> context=<printer|display|none> y=<y> length=<n> "<text>"
// the text quoted with \n, \r, \\, \" and \xNN for other control bytes.
#include "gui_controls.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

#include <windows.h>

namespace {

HANDLE log_file = INVALID_HANDLE_VALUE;
bool log_checked;

void log_bytes(const char *text, size_t count)
{
    if (!log_checked) {
        log_checked = true;
        char path[MAX_PATH];
        DWORD length = GetEnvironmentVariableA("BROX_WINDOW_LOG", path, sizeof path);
        if (length > 0 && length < sizeof path)
            log_file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    }
    DWORD written;
    if (log_file != INVALID_HANDLE_VALUE)
        WriteFile(log_file, text, static_cast<DWORD>(count), &written, nullptr);
}

void log_text(const char *text) { log_bytes(text, strlen(text)); }

void log_quoted(const char *text, int count)
{
    log_text("\"");
    for (int i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        if (c == '\n')
            log_text("\\n");
        else if (c == '\r')
            log_text("\\r");
        else if (c == '\\' || c == '"') {
            escaped[0] = '\\';
            escaped[1] = static_cast<char>(c);
            log_bytes(escaped, 2);
        } else if (c < 32 || c >= 127) {
            format_bounded_args(escaped, sizeof escaped, "\\x%02x", c);
            log_text(escaped);
        } else
            log_bytes(reinterpret_cast<const char *>(&c), 1);
    }
    log_text("\"");
}

const char *context_kind(HDC dc)
{
    if (!dc)
        return "none";
    return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER ? "printer" : "display";
}

int html_display(HDC dc, HWND window, void *, const char *text, int length, int y)
{
    // In print mode the context is the one the caller made current.
    HDC context = window ? dc : hypertext_printer_dc;
    char line[96];
    format_bounded_args(line, sizeof line, "html_display %s context=%s y=%d length=%d ", window ? "screen" : "print",
                        context_kind(context), y, length);
    log_text(line);
    log_quoted(text ? text : "", text ? length : 0);
    log_text("\n");
    return 0;
}

}  // namespace

void start_html_display() { html_display_hook = html_display; }
