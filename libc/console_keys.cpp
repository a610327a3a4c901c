// get_key: one key as a key code, from the console line reader, the default
// text window or the console's input events.
#include "libc/descriptors/descriptors.h"
#include "streams.h"
#include "runtime/core/runtime.h"
#include "libc/descriptors/text_windows.h"
#include "include/brox/console.h"

#include <windows.h>

namespace {

constexpr int kVirtualKeyBit = 0x100, kAltBit = 0x200, kCtrlBit = 0x400, kShiftBit = 0x800;
constexpr DWORD kMouseInput = 0x10;  // ENABLE_MOUSE_INPUT
constexpr WORD kFirstModifierKey = 16, kLastModifierKey = 20;  // Shift, Ctrl, Alt, Pause, Caps Lock

int as_key_code(int byte) { return byte == '\n' ? 13 : static_cast<signed char>(byte); }

// The code of one key-down event, or 0 for a key that gives none.
int code_of(const KEY_EVENT_RECORD &key)
{
    DWORD state = key.dwControlKeyState;
    bool alt = state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
    if (!alt && key.uChar.AsciiChar)
        return static_cast<signed char>(key.uChar.AsciiChar);
    WORD vk = key.wVirtualKeyCode;
    if (vk >= kFirstModifierKey && vk <= kLastModifierKey)
        return 0;
    int code = vk | kVirtualKeyBit;
    if (alt)
        code |= kAltBit;
    if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED))
        code |= kCtrlBit;
    if (state & SHIFT_PRESSED)
        code |= kShiftBit;
    return code;
}

// Reads events until a key-down event gives a code; without waiting only
// the events pending now. Input that is not a console gives no key.
int console_key(HANDLE input, bool wait)
{
    for (;;) {
        DWORD pending = 0;
        if (!wait && (!GetNumberOfConsoleInputEvents(input, &pending) || pending == 0))
            return 0;
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &event, 1, &read) || read == 0)
            return 0;
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown)
            if (int code = code_of(event.Event.KeyEvent))
                return code;
    }
}

}  // namespace

extern "C" {

int get_key(int wait)
{
    flush_held_output();   // a prompt shows before the program waits
    int byte = descriptors::take_buffered_console_byte();
    if (byte >= 0)
        return as_key_code(byte);
    if (gui_mode_cell != 0 || win9x_cell != 0) {
        // The window's keys can only be waited for: without waiting, none is known.
        if (!wait)
            return 0;
        descriptors::default_text_window();
        FILE *in = streams::standard_stream(0);
        return as_key_code(text_windows::get_char(reinterpret_cast<void *>(static_cast<intptr_t>(in->descriptor))) & 0xFF);
    }
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode))
        return 0;
    SetConsoleMode(input, mode & ~kMouseInput);
    int code = console_key(input, wait != 0);
    SetConsoleMode(input, mode);
    return code;
}

}
