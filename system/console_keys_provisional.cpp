// Provisional GET_KEY1#, until the console layer's key codes are built: the
// character of the next key pressed on the console, or the next byte waiting
// in a pipe that stands for standard input; 0 when nothing is waiting.
#include "system.h"

#include <windows.h>

namespace {

int16_t next_console_key(HANDLE input)
{
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting) {
        INPUT_RECORD event;
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &event, 1, &read) || !read)
            break;
        const KEY_EVENT_RECORD &key = event.Event.KeyEvent;
        if (event.EventType == KEY_EVENT && key.bKeyDown && key.uChar.AsciiChar)
            return static_cast<unsigned char>(key.uChar.AsciiChar);
    }
    return 0;
}

int16_t next_piped_byte(HANDLE input)
{
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || !available)
        return 0;
    unsigned char byte;
    DWORD read = 0;
    if (!ReadFile(input, &byte, 1, &read, nullptr) || !read)
        return 0;
    return byte;
}

}  // namespace

extern "C" int16_t get_key1(int16_t *key)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (GetConsoleMode(input, &mode))
        *key = next_console_key(input);
    else if (GetFileType(input) == FILE_TYPE_PIPE)
        *key = next_piped_byte(input);
    else
        *key = 0;
    return *key;
}
