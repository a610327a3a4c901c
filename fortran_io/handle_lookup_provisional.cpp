// Provisional look-ups of the handle-based file interface, until that
// interface is built: no file of it is open, so no name or handle is found.
#include "fortran_io.h"

extern "C" {

void __find_handle_from_path(const char *, int16_t *handle) { *handle = -1; }

void __find_path_from_handle(int, const char **text, int32_t *length)
{
    *text = nullptr;
    *length = -1;
}

}
