// Fortran I/O as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// ---- Statement engine: services on the statement in progress ---------------
void EnableReentrantIO(int on);
void MarkIOMemoryAsFree();
int GetLastIOError();
void GetCurrentFortranUnit(int16_t *unit);
void GetCurrentFortranIO(int16_t *unit, int32_t *rec, int32_t *recl, int16_t *flags, int32_t *column);
int GetCurrentFortranIOLF();
void __show_unit_list();

}
