/* CSHIFT# and EOSHIFT# as compiled code calls them: every argument by
 * address, the marker word after the last. */
#pragma once

#include <brox/abi.h>

void CSHIFT(const int *rank, const void *base, const int *extents, const int *size, const int *shift_rank,
            const void *shift, const int *shift_extents, const int *shift_size, const void *dim, unsigned *result,
            unsigned marker) BROX_NAME("CSHIFT#");
void EOSHIFT(const int *rank, const void *base, const int *extents, const int *size, const int *shift_rank,
             const void *shift, const int *shift_extents, const int *shift_size, const int *boundary_rank,
             const void *boundary, const int *boundary_extents, const void *dim, const int *character,
             unsigned *result, unsigned marker) BROX_NAME("EOSHIFT#");
