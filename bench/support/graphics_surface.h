// The library's RGB graphics surface that the graphics benchmarks draw on.
#pragma once

#include "bench.h"

#include <brox/graphics.h>
#include <windows.h>

#include <cstdio>

namespace bench {

// A region of width x height made current; its device context, or null
// (with a message) when the library gives none.
inline HDC open_graphics_surface(int width, int height)
{
    auto set_default = exported<decltype(&__set_rgb_colours_default)>("__set_rgb_colours_default");
    auto create_region = exported<decltype(&__create_graphics_region)>("__create_graphics_region");
    auto get_current_dc = exported<decltype(&__get_current_dc)>("__get_current_dc");
    fpu_guard guard;
    set_default(1);
    if (create_region(1, width, height) != 1) {
        std::fprintf(stderr, "no surface\n");
        return nullptr;
    }
    void *context = nullptr;
    get_current_dc(&context);
    return static_cast<HDC>(context);
}

}  // namespace bench
