// Provisional Fortran run-time start: the Fortran initialisation replaces it.
#include "startup.h"
#include "intrinsics/intrinsics.h"

extern "C" void KRX77INIT_() { reset_random_state(); }
