// The resource and bitmap routines that the control codes use, registered at
// GUI start-up by the files that define them; each may be null, and a null
// one means no picture (0, sizes untouched).
#pragma once

#include <cstdint>

// What a lookup by name asks for.
enum resource_type : int32_t {
    kResourceBitmap = 0,
    kResourceIcon = 1,
    kResourceCursor = 2,
    kResourceImage = 3,
    kResourceDialogTemplate = 4,
};

struct picture_seams {
    // The cached lookup by name: a handle (an image record for images), 0 when missing.
    void *(*load_resource)(const char *name, int32_t type, int32_t release);
    // A bitmap's size in pixels; with bitmap null it is looked up by name.
    void (*size_bitmap)(void *bitmap, const char *name, int32_t *width, int32_t *height);
    // A button's picture in one of its states; null when only measuring.
    void *(*make_button_image)(void *bitmap, int32_t state, int32_t style, int32_t keep_colour, const char *text,
                               int32_t *width, int32_t *height, int32_t minimum_lines, int32_t measure_only);
    void *(*make_bitmap_separator)(int32_t *width, int32_t *height);
};
extern picture_seams picture_hooks;
