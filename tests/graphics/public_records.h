// What a program compiled against include/brox/graphics.h sees of the
// records and numbers there (public_records.cpp includes only that header),
// for the comparison with the library's own.
#pragma once

#include <cstddef>
#include <vector>

struct public_number {
    const char *name;  // a field ("GRAPHICS_CONTROL_BLOCK.hdc": its offset), a size or a constant
    size_t value;
};

// The fields of the records in order, for the header's types and the library's alike.
#define SURFACE_FIELDS(F)                                                                                 \
    F(next) F(type) F(hdc) F(width) F(height) F(line_width) F(line_style) F(font) F(metafile_font) F(palette)    \
    F(bitmap) F(metafile_dc) F(metafiles) F(x_scale) F(y_scale) F(mouse_x) F(mouse_y) F(mouse_buttons) F(hwnd) \
    F(background) F(id) F(draw_mode) F(selection) F(selection_mode) F(icons) F(dirty) F(update_rect) F(flags)
#define METAFILE_FIELDS(F) F(next) F(emf) F(width) F(height)
#define NODE_FIELDS(F) F(prev) F(next) F(handle) F(points)
#define IMAGE_FIELDS(F) F(width) F(height) F(pixel_count) F(pixels) F(type) F(data_size) F(operations)

// A field's offset and a record's size, named as in the header.
#define FIELD_NUMBER(name, record, field) public_number{name "." #field, offsetof(record, field)},
#define SIZE_NUMBER(name, record) public_number{"sizeof " name, sizeof(record)},

std::vector<public_number> graphics_header_numbers();
