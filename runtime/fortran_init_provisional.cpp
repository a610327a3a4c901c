// Provisional Fortran run-time start: the Fortran initialisation replaces it.
#include "runtime.h"

extern "C" void KRX77INIT_() {}
