// Formatted and box output of the console layer: each call formats into
// 1,024 bytes on its stack, or into a larger block when the text needs it,
// and hands the text to the composition logic.
#include "console_layer.h"
#include "console_windows.h"
#include "include/stdlib.h"
#include "libc/conversion/conversion.h"
#include "system/base/base.h"
#include "runtime/core/runtime.h"

#include <cstdarg>

namespace {

constexpr size_t kStackText = 1024;
constexpr size_t kLargestText = size_t{1} << 28;

// A formatted text: in `local` when it fits, else in a block of its own.
class formatted {
public:
    formatted(const char *format, va_list arguments)
    {
        va_list copy;
        va_copy(copy, arguments);
        length_ = format_bounded(local_, kStackText, format, copy);
        va_end(copy);
        // A text that filled the buffer may have been cut: again with more room.
        for (size_t capacity = 2 * kStackText; static_cast<size_t>(length_) + 1 >= capacity / 2 &&
                                                capacity <= kLargestText;
             capacity *= 2) {
            free(large_);
            large_ = static_cast<char *>(console::vmalloc(capacity));
            va_copy(copy, arguments);
            length_ = format_bounded(large_, capacity, format, copy);
            va_end(copy);
            if (static_cast<size_t>(length_) + 1 < capacity)
                break;
        }
    }
    ~formatted() { free(large_); }
    const char *text() const { return large_ ? large_ : local_; }
    int length() const { return length_; }

private:
    char local_[kStackText];
    char *large_ = nullptr;
    int length_ = 0;
};

int write_handle(HANDLE handle, const formatted &text)
{
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    flush_held_output();
    note_console_activity();   // the console's cursor moves
    DWORD written = 0;
    if (!WriteFile(handle, text.text(), static_cast<DWORD>(text.length()), &written, nullptr))
        return 0;
    return static_cast<int>(written);
}

}  // namespace

using console::live;

extern "C" {

int ConsolePrintf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatted text(format, arguments);
    va_end(arguments);
    return console::print_formatted(live(), text.text(), text.length());
}

int ConsolePrintfC(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatted text(format, arguments);
    va_end(arguments);
    return console::print_centred(live(), text.text(), text.length());
}

void ClearPrintfCLine(int flag) { live().clear_printf_c_line = flag; }

int ConsoleBoxPrint(int style, int background, int foreground, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatted text(format, arguments);
    va_end(arguments);
    return console::print_box(live(), style, background, foreground, text.text(), text.length());
}

int SetBoxShadow(int colour) { return console::set_box_shadow(live(), colour); }
char SetBoxChar(char c) { return console::set_box_char(live(), c); }

int __HandlePrintf(void *handle, const char *format, ...)
{
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    formatted text(format, arguments);
    va_end(arguments);
    return write_handle(handle, text);
}

int __ConsolePrintf(const char *format, ...)
{
    live();
    if (console::host.device == INVALID_HANDLE_VALUE)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    formatted text(format, arguments);
    va_end(arguments);
    return write_handle(console::host.device, text);
}

void ProcessColourOption(const char **cursor, int *colour) { console::process_colour_option(cursor, colour); }
int colour_from_code(int c) { return console::colour_from_code(c); }

}
