// The accelerator keys a program binds to a razad window while it is open:
// one binding per key code in the window's accelerator list. Pure.
#pragma once

#include "window_records.h"

#include <cstdint>

// The private messages that run a bound call-back: __add_accelerator's and
// __add_accelerator1's.
constexpr uint32_t kAcceleratorCallMessage = 0x400 + 5;
constexpr uint32_t kAcceleratorCallMessage1 = 0x400 + 0x19;

// The window's first entry of that key code becomes {key, message, 0,
// callback}; without one a new entry goes to the head of the list.
accelerator_entry *bind_accelerator(fancy_window *window, uint32_t key, uint32_t message, void *callback);
// The window's first entry of that key code unlinked and freed; false when
// it has none.
bool unbind_accelerator(fancy_window *window, uint32_t key);
