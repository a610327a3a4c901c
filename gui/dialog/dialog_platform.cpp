// What the dialog builder's pure files ask of the platform (window_records.h).
#include "window_records.h"
#include "format_options.h"
#include "gui/core/gui_core.h"
#include "libc/conversion/conversion.h"

#include <cstdarg>

namespace {
constexpr size_t kFatalTextSize = 3072;  // as much as __lumipane_error keeps
}  // namespace

void dialog_fatal(const char *format, ...)
{
    char text[kFatalTextSize];
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text, sizeof text, format, arguments);
    va_end(arguments);
    __lumipane_error("%s", text);
}

int dialog_format(char *buffer, size_t size, const char *format, va_list arguments)
{
    return format_bounded(buffer, size, format, arguments);
}

void dialog_post_message(void *window, uint32_t message)
{
    PostMessageA(static_cast<HWND>(window), message, 0, 0);
}

colour_word dialog_system_colour(int index) { return GetSysColor(index); }
