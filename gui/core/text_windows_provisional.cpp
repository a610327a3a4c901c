// Provisional text windows: the services the C library calls for the
// default text window, window streams and special streams, until the text
// windows are built. No window opens. Each window keeps its current line as
// a text window would (LF ends it, CR is ignored, 255 characters at most);
// the file named by BROX_WINDOW_LOG (when set) records, one a line, each
// completed line as "W<n>| text" and every other event. What is "typed"
// into a window is read from standard input.
#include "gui_core.h"
#include "libc/libc.h"
#include "include/stdio.h"

#include <windows.h>

namespace {

constexpr int kWindows = 64;
constexpr intptr_t kHandleBase = 0x7E0000;  // far from 0-2 and real handles

constexpr int kLineLimit = 255;

struct provisional_window {
    bool open;
    int length;
    char line[kLineLimit];
};
provisional_window windows[kWindows];
int window_count;

// Set by __win_coua_f for the next __win_coua only. No window is drawn
// here, so it has no final update to leave out.
bool no_final_update;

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

int index_of(void *window)
{
    intptr_t value = reinterpret_cast<intptr_t>(window) - kHandleBase;
    if (value < 4 || value % 4 != 0 || value / 4 > window_count)
        return -1;
    return static_cast<int>(value / 4) - 1;
}

void log_window(void *window)
{
    int index = index_of(window);
    if (index < 0) {
        log_text("window?");
        log_number(static_cast<long>(reinterpret_cast<intptr_t>(window)));
    } else {
        log_text("W");
        log_number(index + 1);
    }
}

void *new_window()
{
    if (window_count >= kWindows)
        return nullptr;
    windows[window_count++].open = true;
    return reinterpret_cast<void *>(kHandleBase + 4 * window_count);
}

// One byte "typed": the next byte of standard input, -1 at its end.
int typed_byte()
{
    unsigned char byte;
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) || got == 0)
        return -1;
    return byte;
}

}  // namespace

extern "C" {

void *__create_default_window()
{
    void *window = new_window();
    log_text("create_default_window \"Output\" -> ");
    log_window(window);
    log_text("\n");
    return window;
}

void *__set_default_window(void **cell)
{
    void *previous = default_window_cell;
    default_window_cell = *cell;
    set_standard_stream_window(*cell);
    log_text("set_default_window ");
    log_window(*cell);
    log_text("\n");
    return previous;
}

void *__create_window(const char *title, int x, int y, int width, int height)
{
    void *window = new_window();
    log_text("create_window ");
    log_quoted(title, strlen(title));
    int values[] = {x, y, width, height};
    for (int value : values) {
        log_text(" ");
        log_number(value);
    }
    log_text(" -> ");
    log_window(window);
    log_text("\n");
    return window;
}

void __win_coua_f() { no_final_update = true; }

void __win_coua(void *window, const char *text, int count)
{
    no_final_update = false;
    int index = index_of(window);
    if (index < 0) {
        log_window(window);
        log_text(" << ");
        log_quoted(text, count > 0 ? static_cast<size_t>(count) : 0);
        log_text("\n");
        return;
    }
    provisional_window &w = windows[index];
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        if (c == '\n') {
            log_window(window);
            log_text("| ");
            log_bytes(w.line, static_cast<size_t>(w.length));
            log_text("\n");
            w.length = 0;
        } else if (c != '\r' && w.length < kLineLimit) {
            w.line[w.length++] = c;
        }
    }
}

// Return gives LF; the end of the typed input counts as a close request.
int __win_getchar(void *window)
{
    int c = typed_byte();
    if (c == '\r')
        c = typed_byte();
    if (c < 0)
        c = 0;
    log_window(window);
    log_text(" getchar -> ");
    char byte = static_cast<char>(c);
    log_quoted(&byte, 1);
    log_text("\n");
    return c;
}

void __win_getline(void *window, char *buffer)
{
    int length = 0;
    for (int c; (c = typed_byte()) >= 0 && c != '\n';)
        if (c != '\r' && length < 255)
            buffer[length++] = static_cast<char>(c);
    buffer[length] = 0;
    log_window(window);
    log_text(" getline -> ");
    log_quoted(buffer, static_cast<size_t>(length));
    log_text("\n");
}

int __output_to_special_stream(FILE *stream, const char *text, int count)
{
    unsigned kind = stream->flags >> 24;
    void *target = reinterpret_cast<void *>(static_cast<intptr_t>(stream->descriptor));
    if (kind == 1) {
        __win_coua(target, text, count);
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
    log_text("close ");
    if (kind == 1) {
        int index = index_of(target);
        if (index >= 0)
            windows[index].open = false;
        log_window(target);
    } else {
        log_text(kind == 2 ? "html_job " : "text_job ");
        log_number(stream->descriptor);
    }
    log_text("\n");
}

}
