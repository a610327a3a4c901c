// The names of window messages, for the message loop's trace lines. Pure:
// no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

struct wm_name {
    const char *name;
    uint32_t message;
};

constexpr int kWmNameCount = 199;

extern "C" const wm_name wm_name_table[kWmNameCount];

// The first table entry's name for message, else "WM_USER+%X" of message -
// 0x400 above 0x400, else "WM_%X"; the text of an unnamed message is in a
// buffer the next call overwrites.
const char *translate_wm_message(uint32_t message);

// "%s %x %x %x" of the message's name, the window, wParam and lParam, into buffer.
const char *format_wm_message(char *buffer, size_t capacity, const void *window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam);
