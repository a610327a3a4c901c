// The command line and the environment of the utility library: arguments
// by number, by the CMNAM# cursor, as a number or as one line; a line of
// standard input; environment variables.
#include "utility.h"
#include "name_editing.h"
#include "text_assignment.h"
#include "include/brox/runtime.h"
#include "include/io.h"
#include "include/stdlib.h"
#include "include/string.h"

namespace {

constexpr int kCmnumArea = 80;
constexpr int kDosparamArea = 256;
constexpr int kPutenvArea = 256;
constexpr int kNameOnStack = 256;

// The Fortran start-up's cells, or, for a program that did not pass
// through it, the C start-up's argument vector with the cursor at 1.
argument_cells &cells()
{
    if (!fortran_argument_cells.recorded) {
        fortran_argument_cells.recorded = true;
        int count = 0;
        char **vector = nullptr;
        __get_main_arguments(&count, &vector);
        if (vector) {
            fortran_argument_cells.count = count;
            fortran_argument_cells.vector = vector;
            fortran_argument_cells.cmnam_cursor = 1;
        }
    }
    return fortran_argument_cells;
}

const char *argument(int32_t k)
{
    argument_cells &a = cells();
    if (k < 0 || k >= a.count || !a.vector || !a.vector[k])
        return nullptr;
    return a.vector[k];
}

// A C text into a CHARACTER value (cut or blank-filled).
void put_text(char *to, int length, const char *text)
{
    assign_text(to, length, text ? text : "", text ? static_cast<int>(strlen(text)) : 0);
}

}  // namespace

extern "C" {

argument_cells fortran_argument_cells;

void CMNAM(char *result, int length)
{
    argument_cells &a = cells();
    if (a.cmnam_cursor >= 1 && a.cmnam_cursor <= a.count - 1) {
        put_text(result, length, a.vector[a.cmnam_cursor]);
        ++a.cmnam_cursor;
    } else {
        put_text(result, length, "");
    }
}

void CMPROGNM(char *result, int length) { put_text(result, length, argument(0)); }

void CMNAMR() { cells().cmnam_cursor = 1; }

int16_t CMNARGS() { return static_cast<int16_t>(cells().count > 1 ? cells().count - 1 : 0); }

int32_t IARGC() { return cells().count > 1 ? cells().count - 1 : 0; }

// CMNUM#: the next argument as a signed decimal number. 0 is the normal
// return, 1 the label return (no further argument, a character that is not
// a digit, or a value past INTEGER*4), which puts the cursor back.
int32_t cmnum(int32_t *n)
{
    argument_cells &a = cells();
    int32_t cursor = a.cmnam_cursor;
    char area[kCmnumArea];
    CMNAM(area, kCmnumArea);
    if (trimmed_length(area, kCmnumArea) == 0) {
        a.cmnam_cursor = cursor;
        return 1;
    }
    int32_t value = 0;
    bool number = argument_number(area, kCmnumArea, &value);
    *n = value;
    if (!number) {
        a.cmnam_cursor = cursor;
        return 1;
    }
    return 0;
}

void GETARG(const int32_t *k, char *text, int length) { put_text(text, length, argument(*k)); }

// GETARG# takes the text between an argument's double quotes.
void GETARG_UNQUOTED(const int32_t *k, char *text, int length)
{
    GETARG(k, text, length);
    if (length < 1 || text[0] != '"')
        return;
    char area[kArgumentArea];
    assign_text(area, kArgumentArea, text, length);
    int last = trimmed_length(area, kArgumentArea);
    assign_text(text, length, area + 1, last >= 2 ? last - 2 : 0);
}

int32_t LENARG(const int32_t *k)
{
    const char *value = argument(*k);
    if (!value)
        return 0;
    int n = argument_length(value);
    if (value[0] != '"')
        return n;
    return n >= 2 ? n - 2 : 0;   // a lone quotation mark has no text
}

void COMMAND_LINE(char *line, int length)
{
    argument_cells &a = cells();
    join_arguments(line, length, a.vector, 1, a.count);
}

void COMMAND_LINE2(char *line, int length)
{
    argument_cells &a = cells();
    join_arguments(line, length, a.vector, 0, a.count);
}

int32_t LEN_CMLINE()
{
    argument_cells &a = cells();
    int32_t total = a.count > 0 ? a.count - 1 : 0;
    for (int k = 0; k < a.count; ++k)
        total += a.vector[k] ? argument_length(a.vector[k]) : 0;
    return total;
}

// GETCL1#: one line of standard input into LINE, carriage returns dropped;
// positions after the stored characters keep their contents. N -1 at the end.
void GETCL1(char *line, int16_t *n, int length)
{
    *n = 0;
    for (;;) {
        char c;
        if (__read(0, &c, 1) != 1) {
            *n = -1;
            return;
        }
        if (c == '\n')
            return;
        if (c == '\r')
            continue;
        if (*n < length) {
            line[*n] = c;
            ++*n;
        }
    }
}

void GETCL(char *line, int16_t *n, int length)
{
    memset(line, ' ', static_cast<size_t>(length > 0 ? length : 0));
    GETCL1(line, n, length);
}

// GETENV#: the whole value, cut only to the result.
void GETENV(char *result, int result_length, const char *name, int name_length)
{
    // A name of usual length on the stack: the start-up's look-ups leave the heap as they found it.
    int n = trimmed_length(name, name_length);
    char small[kNameOnStack];
    char *key = n < kNameOnStack ? small : static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
    const char *value = nullptr;
    if (key) {
        memcpy(key, name, static_cast<size_t>(n));
        key[n] = 0;
        value = getenv(key);
        if (key != small)
            free(key);
    }
    put_text(result, result_length, value);
}

void DOSPARAM(const char *name, char *value, int name_length, int value_length)
{
    char area[kDosparamArea];
    GETENV(area, kDosparamArea, name, name_length);
    assign_text(value, value_length, area, kDosparamArea);
}

void PUTENV(const char *name, const char *value, int16_t *status, int name_length, int value_length)
{
    char text[kPutenvArea];
    assign_text(text, kPutenvArea, name, name_length);
    append_string(text, "=", kPutenvArea, 1);
    append_string(text, value, kPutenvArea, value_length);
    int32_t address = ALLOCSTR(text, kPutenvArea);
    *status = static_cast<int16_t>(address == -1 ? 0 : putenv(reinterpret_cast<const char *>(address)) ? 1 : 0);
}

}  // extern "C"
