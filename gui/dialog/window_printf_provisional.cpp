// Provisional stand-in of WINDOW_PRINTF## for the library's own obsolete-
// interface message (__KRX95INIT1_), until the codes of its format (%ca, %si,
// %nl, %cn, %bt) are built: the call is recorded and answered as if its
// default button had been pressed (result 1). The file named by
// BROX_RAZAD_LOG, when set, gets one line per call: the descriptor, " | ",
// the format.
#include "dialog.h"
#include "libc/libc.h"

#include <windows.h>

#include <cstdarg>

namespace {

void append_to_log(const char *descriptor, int descriptor_length, const char *format, int format_length)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("BROX_RAZAD_LOG", path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written;
    WriteFile(file, descriptor, static_cast<DWORD>(descriptor_length > 0 ? descriptor_length : 0), &written, nullptr);
    WriteFile(file, " | ", 3, &written, nullptr);
    WriteFile(file, format, static_cast<DWORD>(format_length > 0 ? format_length : 0), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

}  // namespace

// (descriptor, count by value, the format, further arguments, then the
// hidden lengths: the descriptor's, the format's, the further CHARACTER
// arguments'). Only a call whose further arguments are not CHARACTER can be
// read here: the format's length is then the word after the descriptor's.
int provisional_window_printf(const char *descriptor, int count, const char *format, ...)
{
    va_list rest;
    va_start(rest, format);
    for (int i = 1; i < count; ++i)
        va_arg(rest, void *);
    int descriptor_length = va_arg(rest, int);
    int format_length = va_arg(rest, int);
    va_end(rest);
    append_to_log(descriptor, descriptor_length, format, format_length);
    return 1;
}
