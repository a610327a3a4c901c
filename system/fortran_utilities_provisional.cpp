// Provisional utility routines that the Fortran run-time frame calls: the
// command line from the argument cells, environment,
// system commands, storage, error texts. The utility library replaces them.
#include "system.h"
#include "libc/descriptors/descriptors.h"
#include "libc/libc.h"
#include "include/io.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <cstdint>

namespace {

int trimmed(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length < 0 ? 0 : length;
}

// A Fortran text without its trailing blanks as a C string, cut to fit.
void c_string(char *to, size_t capacity, const char *text, int length)
{
    size_t n = static_cast<size_t>(trimmed(text, length));
    if (n >= capacity)
        n = capacity - 1;
    memcpy(to, text, n);
    to[n] = 0;
}

void put_blank_padded(char *to, int capacity, const char *from, int length)
{
    if (capacity <= 0)
        return;
    if (length > capacity)
        length = capacity;
    if (length > 0)
        memcpy(to, from, static_cast<size_t>(length));
    memset(to + (length > 0 ? length : 0), ' ', static_cast<size_t>(capacity - (length > 0 ? length : 0)));
}

const char *argument(int n)
{
    if (n < 0 || n >= fortran_argument_cells.count || !fortran_argument_cells.vector)
        return nullptr;
    return fortran_argument_cells.vector[n];
}

// The command line: the program name and its arguments, one blank between.
int command_line(char *text, int capacity)
{
    int length = 0;
    for (int i = 0; argument(i); ++i) {
        const char *piece = argument(i);
        int n = static_cast<int>(strlen(piece));
        if (i > 0) {
            if (text && length < capacity)
                text[length] = ' ';
            ++length;
        }
        for (int k = 0; k < n; ++k, ++length)
            if (text && length < capacity)
                text[length] = piece[k];
    }
    return length;
}

}  // namespace

extern "C" {

argument_cells fortran_argument_cells;

// One line of standard input, carriage return dropped, blank-filled; the
// count of characters read, -1 at the end of input.
void GETCL(char *line, int16_t *count, int length)
{
    int n = 0;
    bool any = false;
    for (;;) {
        char c;
        if (__read(0, &c, 1) != 1)
            break;
        any = true;
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        if (n < length)
            line[n] = c;
        ++n;
    }
    put_blank_padded(line, length, line, n < length ? n : length);
    *count = static_cast<int16_t>(any ? (n < length ? n : length) : -1);
}

void GETENV(char *result, int result_length, const char *name, int name_length)
{
    char key[256];
    c_string(key, sizeof key, name, name_length);
    const char *value = getenv(key);
    put_blank_padded(result, result_length, value ? value : "", value ? static_cast<int>(strlen(value)) : 0);
}

int32_t IARGC() { return fortran_argument_cells.count > 1 ? fortran_argument_cells.count - 1 : 0; }

void GETARG(const int16_t *number, char *text, int length)
{
    const char *value = argument(*number);
    if (!value)
        return;
    int n = static_cast<int>(strlen(value));
    if (n >= 2 && value[0] == '"') {
        ++value;
        n -= 2;
    }
    put_blank_padded(text, length, value, n);
}

int32_t LENARG(const int16_t *number)
{
    const char *value = argument(*number);
    if (!value)
        return 0;
    int n = trimmed(value, static_cast<int>(strlen(value)));
    return value[0] == '"' && n >= 2 ? n - 2 : n;
}

void COMMAND_LINE2(char *text, int length)
{
    int n = command_line(text, length);
    if (n < length)
        memset(text + n, ' ', static_cast<size_t>(length - n));
}

int32_t LEN_CMLINE() { return command_line(nullptr, 0); }

void CISSUE(const char *command, int16_t *status, int length)
{
    char line[1024];
    c_string(line, sizeof line, command, length);
    set_errno(0);
    int result = system(line);
    *status = static_cast<int16_t>(result == -1 ? get_errno() : 0);
}

void GET_MSTORAGE(int32_t *address, const int32_t *size)
{
    void *block = malloc(static_cast<size_t>(*size));
    *address = block ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)) : -1;
}

char *get_errtext(int number, char *buffer)
{
    strcpy(buffer, strerror(number));
    return buffer;
}

}  // extern "C"
