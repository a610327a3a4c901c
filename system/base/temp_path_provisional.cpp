// Provisional TEMP_PATH#, until the utility library's temporary names are
// built: "F$" and a six-digit count, ".tmp", in the system's temporary
// directory, the first such name that is not taken; blank-padded.
#include "base.h"

#include <windows.h>

namespace {

constexpr uint32_t kCounterLimit = 1000000;
constinit uint32_t counter = 1;

}  // namespace

void reset_temp_path_counter() { counter = 1; }

extern "C" void TEMP_PATH(char *name, int16_t *status, int length)
{
    char directory[MAX_PATH];
    DWORD n = GetTempPathA(sizeof directory, directory);
    if (n == 0 || n >= sizeof directory)
        n = 0;
    for (;;) {
        if (counter >= kCounterLimit) {
            *status = 9;
            return;
        }
        char candidate[MAX_PATH + 16];
        memcpy(candidate, directory, n);
        uint32_t digits = counter++ + kCounterLimit;
        char *p = candidate + n;
        *p++ = 'F';
        *p++ = '$';
        for (int i = 5; i >= 0; --i, digits /= 10)
            p[i] = static_cast<char>('0' + digits % 10);
        memcpy(p + 6, ".tmp", 5);
        if (GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES)
            continue;
        int used = static_cast<int>(strlen(candidate));
        if (used > length) {
            *status = 2;
            return;
        }
        memcpy(name, candidate, static_cast<size_t>(used));
        memset(name + used, ' ', static_cast<size_t>(length - used));
        *status = 0;
        return;
    }
}
