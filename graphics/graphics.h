// Graphics and images as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Eleven cells: four addresses of graphics state, then seven operations.
extern uintptr_t graphics_hook_table[11];

void graphics_hooks_initialiser();
void jpeg_constants_initialiser();

}
