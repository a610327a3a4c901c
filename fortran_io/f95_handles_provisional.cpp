// Provisional entries of the file-handle API that the Fortran run-time frame
// calls, until that API is built: no handle of it can exist yet, so there is
// no mode to set and nothing to flush or close.
#include "fortran_io.h"

extern "C" {

void __init_f95_io() {}
void __flush_fortran_io() {}

}
