// The buffers the GUI core formats its texts into. A longer text is cut to
// the buffer less its NUL (the printf engine never writes past capacity).
#pragma once

#include <cstddef>

namespace formatted_texts {

constexpr size_t kWindowText = 300;   // __win_printf, __mprintf
constexpr size_t kErrorText = 3072;   // __lumipane_error
constexpr size_t kSerialText = 2048;  // rs232_printf

}  // namespace formatted_texts
