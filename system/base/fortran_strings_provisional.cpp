// Provisional: the conversion of a Fortran CHARACTER value into a C string
// that the run-time core uses, until the utility library's string routines
// are built.
#include "base.h"

extern "C" {

// MAKE_CSTRING#: the value without its trailing blanks, NUL-terminated; a
// value of blanks only keeps its first blank.
void make_cstring(const char *value, char *buffer, const int *length)
{
    int n = *length;
    while (n > 1 && value[n - 1] == ' ')
        --n;
    if (n < 0)
        n = 0;
    for (int i = 0; i < n; ++i)
        buffer[i] = value[i];
    buffer[n] = 0;
}

}
