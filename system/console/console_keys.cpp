// Console input: ConsoleRead's lines and the key routines (console key codes
// from console input events, or from the default text window in a windowed
// program), with their Fortran forms.
#include "console_layer.h"
#include "console_windows.h"
#include "gui/core/gui_core.h"
#include "include/io.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

#include <cstddef>

// The C library's line output to descriptor 1 (<brox/console.h>).
extern "C" int __coua(const char *text);

namespace console {

static_assert(sizeof(input_event) == sizeof(INPUT_RECORD));
static_assert(offsetof(INPUT_RECORD, Event.KeyEvent.bKeyDown) == offsetof(input_event, key_down));
static_assert(offsetof(INPUT_RECORD, Event.KeyEvent.wVirtualKeyCode) == offsetof(input_event, virtual_key));
static_assert(offsetof(INPUT_RECORD, Event.KeyEvent.uChar) == offsetof(input_event, character));
static_assert(offsetof(INPUT_RECORD, Event.KeyEvent.dwControlKeyState) == offsetof(input_event, control_state));

namespace {

constexpr DWORD kMouseInput = 0x10;
constexpr int kPeekPiece = 32;

// The console input handle of the key routines: standard input, fetched once.
HANDLE key_input()
{
    flush_held_output();   // every key read starts here: a prompt shows first
    static HANDLE handle = nullptr;
    if (!handle)
        handle = GetStdHandle(STD_INPUT_HANDLE);
    return handle;
}

// Clears the mouse-input bit of the console input mode while it lives.
class key_mode {
public:
    explicit key_mode(HANDLE input) : input_(input), saved_(GetConsoleMode(input, &mode_) != 0)
    {
        if (saved_)
            SetConsoleMode(input_, mode_ & ~kMouseInput);
    }
    ~key_mode()
    {
        if (saved_)
            SetConsoleMode(input_, mode_);
    }

private:
    HANDLE input_;
    DWORD mode_ = 0;
    bool saved_;
};

const input_event &as_event(const INPUT_RECORD &record) { return *reinterpret_cast<const input_event *>(&record); }

// A key press among the pending events, looked at without removing them;
// a long queue is looked at from a block of its own, never from the stack.
bool key_press_pending(HANDLE input)
{
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input, &pending) || pending == 0)
        return false;
    INPUT_RECORD local[kPeekPiece];
    INPUT_RECORD *events = local;
    if (pending > kPeekPiece)
        events = static_cast<INPUT_RECORD *>(vmalloc(sizeof(INPUT_RECORD) * pending));
    DWORD seen = 0;
    bool found = false;
    if (PeekConsoleInputA(input, events, pending, &seen))
        for (DWORD i = 0; i < seen && !found; ++i)
            found = is_key_press(as_event(events[i]));
    if (events != local)
        free(events);
    return found;
}

// ConsoleRead's bytes from the layer's input handle; the end of a pipe is
// the end of input, as an empty read is.
class input_handle_source final : public byte_source {
public:
    bool read(char *buffer, int capacity, int &got) override
    {
        HANDLE input = host.input;
        if (input == INVALID_HANDLE_VALUE || input == nullptr)
            return false;
        DWORD n = 0;
        if (!ReadFile(input, buffer, static_cast<DWORD>(capacity), &n, nullptr)) {
            if (GetLastError() != ERROR_BROKEN_PIPE)
                return false;
            n = 0;
        }
        got = static_cast<int>(n);
        return true;
    }
    void report_empty_read() override { __coua("^Z\r\n"); }
};

}  // namespace

}  // namespace console

using console::live;

extern "C" {

int ConsoleRead(char *buffer, int size, int *count)
{
    console::state &s = live();
    console::flush(s);
    flush_held_output();
    note_console_activity();   // line input from a console echoes
    console::input_handle_source source;
    return console::read_line(console::host.reader, source, buffer, size, count);
}

int __translate_key_event(const INPUT_RECORD *event) { return console::translate_key_event(console::as_event(*event)); }

int __key_waiting()
{
    HANDLE input = console::key_input();
    console::key_mode mode(input);
    return console::key_press_pending(input) ? 1 : 0;
}

int __get_key(int wait)
{
    if (gui_mode_cell != 0) {
        if (!default_window_cell) {
            HWND window = __create_default_window();
            __set_default_window(&window);
        }
        int c = __win_getchar(static_cast<HWND>(default_window_cell));
        return c == '\n' ? 13 : c;
    }
    HANDLE input = console::key_input();
    console::key_mode mode(input);
    for (;;) {
        if (!wait && !console::key_press_pending(input))
            return 0;
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &event, 1, &read) || read == 0)
            return 0;
        if (int code = console::translate_key_event(console::as_event(event))) {
            FlushConsoleInputBuffer(input);
            return code;
        }
        if (!wait)
            return 0;
    }
}

int __get_dos_key(int wait)
{
    HANDLE input = console::key_input();
    DWORD pending;
    if (GetNumberOfConsoleInputEvents(input, &pending))
        return __get_key(wait);
    // Redirected input: one character, none at its end.
    if (console::host.held_byte >= 0) {
        int c = console::host.held_byte;
        console::host.held_byte = -1;
        return c;
    }
    unsigned char c;
    return __read_from_console(0, &c, 1) == 1 ? c : 0;
}

int __dos_key_waiting()
{
    HANDLE input = console::key_input();
    DWORD pending;
    if (GetNumberOfConsoleInputEvents(input, &pending))
        return __key_waiting();
    if (console::host.held_byte >= 0 || __key_in_buffer())
        return 1;
    // A byte read to look is kept for the next key.
    unsigned char c;
    DWORD n = 0;
    if (ReadFile(input, &c, 1, &n, nullptr) && n == 1) {
        console::host.held_byte = c;
        return 1;
    }
    return 0;
}

int GET_KEY(short *code) { return *code = static_cast<short>(__get_key(1)); }
int GET_KEY1(short *code) { return *code = static_cast<short>(__get_key(0)); }
int GET_DOS_KEY(short *code) { return *code = static_cast<short>(__get_dos_key(1)); }
int GET_DOS_KEY1(short *code) { return *code = static_cast<short>(__get_dos_key(0)); }
int KEY_WAITING() { return __key_waiting(); }
int DOS_KEY_WAITING() { return __dos_key_waiting(); }

// GET_KEY_OR_YIELD#: waits for a key, handing lock 1 to the other
// cooperative threads while none is there.
void get_key_or_yield(int16_t *key)
{
    static const int16_t forced = 1;
    for (GET_KEY1(key); !*key; GET_KEY1(key))
        yield(&forced);
}

}

void start_console_keys() { register_console_key_reader(__get_key); }
