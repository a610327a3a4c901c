// Provisional getenv and setlocale, until the environment and locale
// routines are built.
#include "libc.h"

#include <windows.h>

namespace {
char value_buffer[1024];
char locale_name[16] = "C";
}  // namespace

extern "C" {

char *getenv(const char *name)
{
    DWORD length = GetEnvironmentVariableA(name, value_buffer, sizeof value_buffer);
    if (length == 0 || length >= sizeof value_buffer)
        return nullptr;
    return value_buffer;
}

char *setlocale(int, const char *name)
{
    if (name && strcmp(name, "C") == 0)
        return locale_name;
    return name ? nullptr : locale_name;
}

}
