// The Fortran intrinsics as the rest of the library sees them (the x87
// maths the C library shares is in intrinsics/maths/maths.h).
#pragma once

#include <cstdint>

extern "C" {

// The library's random generator: RANDOM_ steps it and gives a REAL*8 in
// [0, 1); SET_SEED# restarts it from a real seed. rand and srand use them.
double random_next();
void set_seed(const double *r);
// The state the Fortran start-up sets: low word 45, high word 1.
void reset_random_state();

}
