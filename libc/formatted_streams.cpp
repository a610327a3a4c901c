// The printf and scanf engines on streams: printf, vprintf, fprintf and
// vfprintf format one call's text into a buffer of their own and hand it to
// the stream in one piece; scanf and fscanf read through fgetc and give back
// through ungetc.
#include "libc.h"
#include "streams.h"

namespace {

constexpr int kOutputCapacity = 4096;  // the text of one call, terminator included

using streams::standard_stream;

int format_call(char (&text)[kOutputCapacity], const char *format, va_list arguments)
{
    return format_into(text, sizeof text, format, reinterpret_cast<const char *>(arguments), true);
}

int take_character(void *stream) { return fgetc(static_cast<FILE *>(stream)); }
void give_back_character(int c, void *stream) { ungetc(c, static_cast<FILE *>(stream)); }

int scan(FILE *stream, const char *format, va_list arguments)
{
    int assigned = scan_stream(stream, take_character, give_back_character, format,
                               reinterpret_cast<const char *>(arguments));
    return scan_outcome(assigned);
}

}  // namespace

extern "C" {

int printf(const char *format, ...)
{
    char text[kOutputCapacity];
    va_list arguments;
    va_start(arguments, format);
    int count = format_call(text, format, arguments);
    va_end(arguments);
    if (gui_mode_cell)
        c_coua_at(text, count);
    else
        fputs(text, standard_stream(1));
    return count;
}

// Through the stream in every mode.
int vprintf(const char *format, va_list arguments)
{
    char text[kOutputCapacity];
    int count = format_call(text, format, arguments);
    fputs(text, standard_stream(1));
    return count;
}

// A NULL stream is a failure of the stream sites (soft while the exception
// mode has none of their bits); fputs makes the default text window for a
// standard stream of a windowed program.
int vfprintf(FILE *stream, const char *format, va_list arguments)
{
    if (!stream) {
        c_library_failure<343, failure_mask::kOpenCloseSeekFlush>();
        return 0;
    }
    streams::check_stream(stream);
    char text[kOutputCapacity];
    int count = format_call(text, format, arguments);
    fputs(text, stream);
    return count;
}

int fprintf(FILE *stream, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int count = vfprintf(stream, format, arguments);
    va_end(arguments);
    return count;
}

int scanf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int assigned = scan(standard_stream(0), format, arguments);
    va_end(arguments);
    return assigned;
}

// A NULL stream is never fatal here; a stream at its end gives -1 at once.
int fscanf(FILE *stream, const char *format, ...)
{
    if (!stream)
        return 0;
    streams::check_stream(stream);
    if (feof(stream))
        return -1;
    va_list arguments;
    va_start(arguments, format);
    int assigned = scan(stream, format, arguments);
    va_end(arguments);
    return assigned;
}

}
