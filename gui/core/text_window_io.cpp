// Characters into and out of text windows: writing, formatted writing, and
// reading a key or a line typed into a window.
#include "text_windows_internal.h"
#include "formatted_texts.h"
#include "line_store.h"
#include "libc/conversion/conversion.h"
#include "include/stdlib.h"

#include <cstdarg>

using namespace text_window;

namespace {

// Writes characters into a window's current line and reads keys or whole lines typed into it.
// Typed keys are echoed through the same __win_coua that programs write with, and waiting is done
// in message-loop passes. A pass may close the window, so its record is looked up again by handle
// before further use.
constexpr int kTypedLine = 255;
constexpr int kLineBuffer = 267;  // 255 characters, the escape, "menu ", five digits, the NUL

// Set by __win_coua_f, cleared by the next __win_coua.
bool skip_final_repaint;

// The reading calls use this: with the window gone no key can come, so the program ends with
// status 0. Writing to a missing window just returns.
window_info *window_or_exit(HWND window)
{
    window_info *w = find_window(window);
    if (!w)
        exit(0);
    return w;
}

// The current line changed in place: scanned again and shown.
void line_changed(window_info &w)
{
    line_store::scan_line(w, *w.current_line);
    __coua_process_line(&w);
}

}  // namespace

extern "C" {

void __win_coua_f() { skip_final_repaint = true; }

void __win_coua(HWND window, const char *text, int count)
{
    window_info *w = find_window(window);
    if (!w) {
        skip_final_repaint = false;
        return;
    }
    if (!w->current_line) {
        caller_repaints_request = true;
        __add_window_line(window, "");
    }
    // Stays true only when the text ends in a newline and the window is not an input window:
    // "ab\n" skips the final repaint, "ab\nc" does not. A '\r' is passed over before the reset and
    // leaves it as it was.
    bool line_end = false;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        if (c == '\r')
            continue;
        line_end = false;
        if (c != '\n') {
            line_store::append_character(*w, c);
            continue;
        }
        // The finished line must be scanned and shown before __add_window_line starts the next
        // one.
        line_changed(*w);
        if (!(w->flags_b & kInputWindow)) {
            caller_repaints_request = true;
            line_end = true;
        }
        __add_window_line(window, "");
        if (!(w = find_window(window)))
            return;
    }
    line_store::scan_line(*w, *w->current_line);
    if (!line_end && !skip_final_repaint)
        __coua_process_line(w);
    skip_final_repaint = false;
    __yield_program_control(1);
}

// Marks the window for repainting; only with kRepaintAtOnce is it painted here, without waiting
// for a paint message.
void __coua_process_line(window_info *w)
{
    w->flags_a |= kRepaintDue;
    if (!(w->flags_a & kRepaintAtOnce))
        return;
    HWND window = static_cast<HWND>(w->window);
    HDC dc = GetDC(window);
    paint_window(window, dc, 1);
    ReleaseDC(window, dc);
}

void __update_window(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    __yield_program_control(1);
}

void __win_printf(HWND window, const char *format, ...)
{
    if (!find_window(window))
        return;
    char text[formatted_texts::kWindowText];
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    __win_coua(window, text, length);
}

int __win_getchar(HWND window)
{
    window_info *w = window_or_exit(window);
    if (!(w->flags_b & kInputWindow)) {
        w->flags_b |= kInputWindow;
        // The first read makes this an input window. Writing a blank creates a current line if
        // there was none, which line_changed needs; the blank is then taken off again.
        __win_coua(window, " ", 1);
        w = window_or_exit(window);
        line_store::remove_last_character(*w);
        line_changed(*w);
    }
    if (!w->typed_character) {
        w->flags_a |= kWaitingForKey;
        if (w->caret_x != -1)
            adjust_caret(w, 0);
        while (!w->typed_character && !(w->flags_a & kEvent)) {
            __yield_program_control(1);
            w = window_or_exit(window);
            // Tested again after the pass, so that a key or event that came in it is taken without
            // a pause.
            if (!w->typed_character && !(w->flags_a & kEvent))
                wait_between_passes();
        }
    }
    w->flags_a &= ~kWaitingForKey;
    adjust_caret(w, 1);
    // An event goes before a key and is reported as 0; a key typed meanwhile stays in
    // typed_character.
    if (w->flags_a & kEvent) {
        w->flags_a &= ~kEvent;
        return 0;
    }
    int c = w->typed_character;
    w->typed_character = 0;
    return c;
}

void read_window_line(HWND window, char *buffer, int capacity)
{
    window_info *w = window_or_exit(window);
    if (capacity < 1)
        return;
    // One byte is kept for the NUL: capacity 10 leaves room for 9 characters, and 267 is held to
    // 255.
    int room = capacity - 1 < kTypedLine ? capacity - 1 : kTypedLine;
    int length = 0;
    buffer[0] = 0;
    w->typed_character = 0;
    for (;;) {
        int c = __win_getchar(window);
        w = window_or_exit(window);
        if (c == 0) {
            // The menu command is appended to what was typed so far. After 255 characters in a
            // buffer of 267, 12 bytes remain: the escape, "menu ", five digits and the NUL.
            format_bounded_args(buffer + length, static_cast<size_t>(capacity - length), "%cmenu %d", w->escape,
                                w->last_command);
            return;
        }
        if (c == '\n') {
            __win_coua(window, "\n", 1);
            return;
        }
        if (c == '\b') {
            // With nothing typed, a backspace must not eat into text that stood on the line before
            // the read.
            if (length == 0)
                continue;
            buffer[--length] = 0;
            if (line_store::remove_last_character(*w))
                line_changed(*w);
            continue;
        }
        // Characters beyond the limit are dropped without echo, so window and buffer stay alike;
        // backspace and newline still work.
        if (length >= room)
            continue;
        buffer[length++] = static_cast<char>(c);
        buffer[length] = 0;
        char echo = static_cast<char>(c);
        __win_coua(window, &echo, 1);
    }
}

void __win_getline(HWND window, char *buffer) { read_window_line(window, buffer, kLineBuffer); }

}
