// The Fortran run-time frame as the rest of the library sees it: the start
// that the library's start-up calls, and the common blocks.
#pragma once

#include <cstdint>

extern "C" {

// The library's start of the Fortran side (the last step of
// __initialise_cpplib); also what an old-generation module's start calls.
void KRX77INIT_();

}

// The frame's start: FAIL# becomes the Fortran error routine of the layers
// below (fortran_fail). Called before KRX77INIT_.
void start_fortran_frame();
