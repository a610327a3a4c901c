// Graphics and images as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Eleven cells: four addresses of graphics state, then seven operations.
extern uintptr_t graphics_hook_table[11];

void graphics_hooks_initialiser();

// The Hershey text routines' shared state: the transformation, a further
// scale factor and two state words.
struct hershey_text_state {
    double transformation[4];
    double scale;
    int16_t state16;
    int32_t state32;
};
extern hershey_text_state hershey_state;
// ALLOCATE_POLYGON_HANDLE#'s slots, -1 when free.
constexpr int kPolygonHandleSlots = 8;
extern int32_t polygon_handle_slots[kPolygonHandleSlots];
// The Fortran start-up's resets: the transformation 1, 0, 0, 1, the scale 1,
// the words 0; every polygon slot free.
void reset_hershey_text_state();
void free_polygon_handle_slots();

void jpeg_constants_initialiser();

}
