// Provisional stream entries of the printf and scanf engines: printf,
// vprintf, fprintf, vfprintf, scanf and fscanf on the three standard streams
// only, written straight to their descriptors (no FILE buffer, no text
// window) and read from standard input one byte at a time. The stream layer
// replaces this file: the formatting and the checks stay, the writes become
// fputs (c_coua_at in GUI mode) and the reads fgetc and ungetc.
#include "libc.h"
#include "../runtime/runtime.h"

#include <windows.h>

namespace {

constexpr uint32_t kFileMagic = 0x46494C45;  // 'FILE'
constexpr uint32_t kStreamMask = 0x1C;
constexpr int kOutputCapacity = 4096;  // the text of one call, terminator included

// The stream checks of the formatted functions: NULL is error 343 (fatal
// under the stream bits of the exception mode, else a failure the caller
// reports), a record without the tag is 296.
bool stream_usable(void *stream, uint32_t mask)
{
    if (!stream) {
        if (exception_mode_word & mask)
            runtime_error<343>();
        return false;
    }
    if (*static_cast<const uint32_t *>(stream) != kFileMagic)
        runtime_error<296>();
    return true;
}

int descriptor_of(void *stream)
{
    if (stream == exported_data.stdout_record)
        return 1;
    if (stream == exported_data.stderr_record)
        return 2;
    return -1;
}

int print(int descriptor, const char *format, const char *arguments)
{
    char text[kOutputCapacity];
    int count = format_into(text, sizeof text, format, arguments, true);
    if (descriptor >= 0)
        __write(descriptor, text, static_cast<unsigned>(count));
    return count;
}

// Standard input, a byte at a time, with one character given back.
int given_back = -2;
bool at_end_of_input;

int take_input(void *)
{
    if (given_back != -2) {
        int c = given_back;
        given_back = -2;
        return c;
    }
    unsigned char byte;
    DWORD read = 0;
    if (at_end_of_input || !ReadFile(__get_Systemfilehandle(0), &byte, 1, &read, nullptr) || read == 0) {
        at_end_of_input = true;
        return -1;
    }
    return byte;
}

void give_back_input(int c, void *)
{
    if (c != -1)
        given_back = c;
}

int scan(void *stream, const char *format, const char *arguments)
{
    if (stream != exported_data.stdin_record)
        return -1;  // no other stream can be read here yet
    return scan_outcome(scan_stream(stream, take_input, give_back_input, format, arguments));
}

}  // namespace

extern "C" {

int printf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int count = print(1, format, reinterpret_cast<const char *>(arguments));
    va_end(arguments);
    return count;
}

int vprintf(const char *format, va_list arguments) { return print(1, format, reinterpret_cast<const char *>(arguments)); }

int vfprintf(void *stream, const char *format, va_list arguments)
{
    if (!stream_usable(stream, kStreamMask))
        return 0;
    return print(descriptor_of(stream), format, reinterpret_cast<const char *>(arguments));
}

int fprintf(void *stream, const char *format, ...)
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
    int assigned = scan(exported_data.stdin_record, format, reinterpret_cast<const char *>(arguments));
    va_end(arguments);
    return assigned;
}

int fscanf(void *stream, const char *format, ...)
{
    if (!stream_usable(stream, 0))
        return 0;
    if (stream == exported_data.stdin_record && at_end_of_input && given_back == -2)
        return -1;  // the end-of-file indicator is set
    va_list arguments;
    va_start(arguments, format);
    int assigned = scan(stream, format, reinterpret_cast<const char *>(arguments));
    va_end(arguments);
    return assigned;
}

}
