// Provisional printer streams, until their own parts are built. The printer
// jobs of special streams (kinds 2, HTML, and 3, text) print nothing: the file named by
// BROX_WINDOW_LOG (when set) records, one a line, what each job was given
// and its closing. A special stream of kind 1 is a text window.
#include "gui_core.h"
#include "libc/libc.h"
#include "include/stdio.h"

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

void log_number(long value)
{
    char text[16];
    format_bounded_args(text, sizeof text, "%ld", value);
    log_text(text);
}

// A quoted text with \n, \r, \\, \" and \xNN for other control bytes.
void log_quoted(const char *text, size_t count)
{
    log_text("\"");
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char escaped[8];
        if (c == '\n') log_text("\\n");
        else if (c == '\r') log_text("\\r");
        else if (c == '\\' || c == '"') { escaped[0] = '\\'; escaped[1] = static_cast<char>(c); log_bytes(escaped, 2); }
        else if (c < 32 || c >= 127) { format_bounded_args(escaped, sizeof escaped, "\\x%02x", c); log_text(escaped); }
        else log_bytes(reinterpret_cast<const char *>(&c), 1);
    }
    log_text("\"");
}

}  // namespace

extern "C" {

int __output_to_special_stream(FILE *stream, const char *text, int count)
{
    unsigned kind = stream->flags >> 24;
    void *target = reinterpret_cast<void *>(static_cast<intptr_t>(stream->descriptor));
    if (kind == 1) {
        __win_coua(static_cast<HWND>(target), text, count);
        return count;
    }
    log_text(kind == 2 ? "html_job " : "text_job ");
    log_number(stream->descriptor);
    log_text(" << ");
    log_quoted(text, count > 0 ? static_cast<size_t>(count) : 0);
    log_text("\n");
    return count;
}

void __close_special_stream(FILE *stream)
{
    unsigned kind = stream->flags >> 24;
    void *target = reinterpret_cast<void *>(static_cast<intptr_t>(stream->descriptor));
    if (kind == 1) {
        __destroy_window(static_cast<HWND>(target));
        return;
    }
    log_text("close ");
    log_text(kind == 2 ? "html_job " : "text_job ");
    log_number(stream->descriptor);
    log_text("\n");
}

}
