// Temporary names of the utility library: "F$" and a six-digit count,
// ".tmp", bare or in the temporary directory chosen once per process;
// whether a directory takes new files; full names of directories.
#include "base.h"
#include "runtime/core/runtime.h"

#include <windows.h>

namespace {

constexpr uint32_t kCounterLimit = 1000000;
constexpr int kWorkCell = 2000;
constexpr DWORD kDirectoryNameArea = 125;

constinit uint32_t counter = 1;
char directory_cell[kWorkCell + 1];
bool directory_filled = false;

int trimmed(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length > 0 ? length : 0;
}

// TEXT blank-filled or cut into a CHARACTER value.
void put(char *to, int length, const char *text, int text_length)
{
    for (int i = 0; i < length; ++i)
        to[i] = i < text_length ? text[i] : ' ';
}

void put_c(char *to, int length, const char *text) { put(to, length, text, lstrlenA(text)); }

// The environment variable NAME into the work cell (blank when unset).
void from_environment(char *cell, const char *name)
{
    DWORD n = GetEnvironmentVariableA(name, cell, kWorkCell + 1);
    if (n == 0 || n > kWorkCell)
        cell[0] = 0;
}

bool usable(char *cell)
{
    int n = trimmed(cell, lstrlenA(cell));
    cell[n] = 0;
    return n > 0 && IS_WRITABLE_DIRECTORY(cell, n);
}

void next_name(char *name, int16_t *error, int length, bool in_directory)
{
    for (;;) {
        if (counter >= kCounterLimit) {
            *error = 9;
            return;
        }
        char part[16] = "F$";
        uint32_t digits = counter++ + kCounterLimit;
        for (int i = 7; i >= 2; --i, digits /= 10)
            part[i] = static_cast<char>('0' + digits % 10);
        lstrcpyA(part + 8, ".tmp");
        char full[kWorkCell + 20];
        full[0] = 0;
        if (in_directory) {
            if (!directory_filled) {
                TEMP_DIR_NAME(directory_cell, kWorkCell);
                directory_cell[kWorkCell] = 0;
                directory_filled = true;
            }
            int n = trimmed(directory_cell, kWorkCell);
            if (n > 0) {
                lstrcpynA(full, directory_cell, n + 1);
                lstrcatA(full, "\\");
            }
        }
        lstrcatA(full, part);
        put_c(name, length, full);
        // The name as NAME holds it: a cut name is looked up cut.
        char held[kWorkCell + 20];
        int n = trimmed(name, length < kWorkCell + 19 ? length : kWorkCell + 19);
        lstrcpynA(held, name, n + 1);
        if (GetFileAttributesA(held) != INVALID_FILE_ATTRIBUTES)
            continue;
        exported_data.errno_value = 0;   // errno
        *error = 0;
        return;
    }
}

}  // namespace

void reset_temp_path_counter() { counter = 1; }

extern "C" {

void TEMP_FILE(char *name, int16_t *error, int length) { next_name(name, error, length, false); }

void TEMP_PATH(char *name, int16_t *error, int length) { next_name(name, error, length, true); }

// The first usable of TMPDIR, the system's temporary path, TMP, TEMP,
// HOMEDRIVE and HOMEPATH, "\tmp" and "\temp"; blank when none is.
void TEMP_DIR_NAME(char *dir, int length)
{
    static char cell[kWorkCell + 2];
    bool found = false;
    for (int candidate = 1; candidate <= 7 && !found; ++candidate) {
        cell[0] = 0;
        switch (candidate) {
        case 1: from_environment(cell, "TMPDIR"); break;
        case 2: {
            DWORD n = GetTempPathA(kWorkCell, cell);
            if (n == 0 || n >= kWorkCell)
                cell[0] = 0;
            else if (n > 0)
                cell[n - 1] = 0;
            break;
        }
        case 3: from_environment(cell, "TMP"); break;
        case 4: from_environment(cell, "TEMP"); break;
        case 5: {
            char path[kWorkCell + 1];
            from_environment(path, "HOMEPATH");
            if (path[0]) {
                from_environment(cell, "HOMEDRIVE");
                if (lstrlenA(cell) + lstrlenA(path) <= kWorkCell)
                    lstrcatA(cell, path);
                else
                    cell[0] = 0;
            }
            break;
        }
        case 6: lstrcpyA(cell, "\\tmp"); break;
        case 7: lstrcpyA(cell, "\\temp"); break;
        }
        found = usable(cell);
    }
    if (!found)
        cell[0] = 0;
    int n = lstrlenA(cell);
    if (n > 0 && cell[n - 1] == '\\')
        cell[--n] = 0;
    put(dir, length, cell, n);
}

// A probe file "~~~" can be made in DIR; it is removed unless it was there.
int32_t IS_WRITABLE_DIRECTORY(const char *dir, int length)
{
    char probe[kWorkCell + 8];
    int n = trimmed(dir, length < kWorkCell ? length : kWorkCell);
    lstrcpynA(probe, dir, n + 1);
    lstrcatA(probe, n > 0 && dir[n - 1] == '\\' ? "~~~" : "\\~~~");
    bool existed = GetFileAttributesA(probe) != INVALID_FILE_ATTRIBUTES;
    HANDLE file = CreateFileA(probe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    if (!existed)
        DeleteFileA(probe);
    return 1;
}

// The full path of NAME into BUFFER (125 characters); a name that does not
// fit gives 122 and an empty text.
void directory_name_at(const char *name, char *buffer, int16_t *status)
{
    buffer[0] = 0;
    if (!name[0]) {
        *status = 3;
        return;
    }
    for (const char *p = name; *p; ++p)
        if (*p == '*' || *p == '?') {
            *status = 3;
            return;
        }
    char area[kDirectoryNameArea + 1];
    DWORD n = GetFullPathNameA(name, kDirectoryNameArea, area, nullptr);
    if (n == 0) {
        DWORD code = GetLastError();
        *status = static_cast<int16_t>(code ? code : 65535);
        return;
    }
    if (n >= kDirectoryNameArea) {
        *status = ERROR_INSUFFICIENT_BUFFER;
        return;
    }
    lstrcpyA(buffer, area);
    *status = 0;
}

}  // extern "C"
