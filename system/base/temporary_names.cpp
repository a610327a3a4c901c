// Names for temporary files in the current directory.
#include "base.h"

#include <windows.h>

namespace {

// A file of exactly this name exists, or is held by another process.
bool name_taken(const char *name)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(name, &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return true;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

extern "C" {

// "F$" and five digits from the clock (its millisecond count modulo 2^20,
// seven digits with the third and seventh exchanged, the first two dropped),
// counted up from the first of the five until a name is free (and not one
// the caller counts as taken).
void temp_file_at(char *name, int16_t *status, bool (*also_taken)(const char *name))
{
    char digits[8];
    uint32_t m = milliseconds_after_midnight() % (1u << 20);
    for (int i = 6; i >= 0; --i, m /= 10)
        digits[i] = static_cast<char>('0' + m % 10);
    char exchanged = digits[2];
    digits[2] = digits[6];
    digits[6] = exchanged;
    char candidate[12] = {'F', '$', digits[2], digits[3], digits[4], digits[5], digits[6], '.', 'T', 'M', 'P', 0};
    while (name_taken(candidate) || (also_taken && also_taken(candidate))) {
        int position = 2;
        while (position <= 6 && candidate[position] == '9')
            candidate[position++] = '0';
        if (position > 6) {
            *status = 2;
            return;
        }
        ++candidate[position];
    }
    memcpy(name, candidate, sizeof candidate);
    *status = 0;
}

}
