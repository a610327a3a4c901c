// The stream.h formatting functions: hex, oct, dec, chr, str and form. Each
// returns its text right-justified in a field of the given width, in a
// rotating buffer shared by all six, so that several results can be used in
// one expression; a result lasts until the buffer wraps round past it.
#include "iostream.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

namespace {

constexpr int kRotatingSize = 4096;
constexpr int kFormArea = 4096;
constexpr int kLongestField = kRotatingSize - 1;

constinit char *rotating = nullptr;  // from operator new on first use, never freed
constinit int position = 0;

char *rotating_buffer()
{
    if (!rotating) {
        rotating = static_cast<char *>(operator new(kRotatingSize));
        if (!rotating)
            runtime_error<326>();
        position = 0;
    }
    return rotating;
}

// padit: the blanks, the text and its NUL at the current position, or at
// the buffer's start when they would pass its end. A field longer than the
// buffer is cut to its last 4095 characters' room: padding first, then text.
char *padit(const char *text, int width)
{
    char *buffer = rotating_buffer();
    int length = static_cast<int>(strlen(text));
    if (length > kLongestField)
        length = kLongestField;
    if (width > kLongestField)
        width = kLongestField;
    int blanks = width > length ? width - length : 0;
    int need = length + blanks + 1;
    if (position + need > kRotatingSize)
        position = 0;
    char *result = buffer + position;
    memset(result, ' ', static_cast<size_t>(blanks));
    memcpy(result + blanks, text, static_cast<size_t>(length));
    result[blanks + length] = 0;
    position += need;
    return result;
}

}  // namespace

extern "C" {

void reset_stream_h_buffer()
{
    rotating = nullptr;
    position = 0;
}

char *hex(int value, int width)
{
    char digits[16];
    return padit(utoa(static_cast<unsigned>(value), digits, 16), width);
}

char *oct(int value, int width)
{
    char digits[16];
    return padit(utoa(static_cast<unsigned>(value), digits, 8), width);
}

char *dec(int value, int width)
{
    char digits[16];
    return padit(itoa(value, digits, 10), width);
}

char *chr(int c, int width)
{
    char text[2] = {static_cast<char>(c), 0};
    return padit(text, width);
}

char *str(const char *s, int width) { return padit(s, width); }

// The text of one call is bounded by its 4096-byte area.
char *form(const char *format, ...)
{
    char text[kFormArea];
    va_list arguments;
    va_start(arguments, format);
    format_into(text, sizeof text, format, reinterpret_cast<const char *>(arguments), true);
    va_end(arguments);
    return padit(text, 0);
}

}  // extern "C"
