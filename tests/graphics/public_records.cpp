// The records and numbers of include/brox/graphics.h as a program compiled
// against the header alone lays them out.
#include "public_records.h"

#include <brox/graphics.h>

#define FIELD(record, field) public_number{#record "." #field, offsetof(record, field)}
#define SIZE(record) public_number{"sizeof " #record, sizeof(record)}
#define NUMBER(name) public_number{#name, name}

std::vector<public_number> graphics_header_numbers()
{
    return {
        FIELD(GRAPHICS_CONTROL_BLOCK, next), FIELD(GRAPHICS_CONTROL_BLOCK, type), FIELD(GRAPHICS_CONTROL_BLOCK, hdc),
        FIELD(GRAPHICS_CONTROL_BLOCK, width), FIELD(GRAPHICS_CONTROL_BLOCK, height),
        FIELD(GRAPHICS_CONTROL_BLOCK, line_width), FIELD(GRAPHICS_CONTROL_BLOCK, line_style),
        FIELD(GRAPHICS_CONTROL_BLOCK, font), FIELD(GRAPHICS_CONTROL_BLOCK, metafile_font),
        FIELD(GRAPHICS_CONTROL_BLOCK, palette), FIELD(GRAPHICS_CONTROL_BLOCK, bitmap),
        FIELD(GRAPHICS_CONTROL_BLOCK, metafile_dc), FIELD(GRAPHICS_CONTROL_BLOCK, metafiles),
        FIELD(GRAPHICS_CONTROL_BLOCK, x_scale), FIELD(GRAPHICS_CONTROL_BLOCK, y_scale),
        FIELD(GRAPHICS_CONTROL_BLOCK, mouse_x), FIELD(GRAPHICS_CONTROL_BLOCK, mouse_y),
        FIELD(GRAPHICS_CONTROL_BLOCK, mouse_buttons), FIELD(GRAPHICS_CONTROL_BLOCK, hwnd),
        FIELD(GRAPHICS_CONTROL_BLOCK, background), FIELD(GRAPHICS_CONTROL_BLOCK, id),
        FIELD(GRAPHICS_CONTROL_BLOCK, draw_mode), FIELD(GRAPHICS_CONTROL_BLOCK, selection),
        FIELD(GRAPHICS_CONTROL_BLOCK, selection_mode), FIELD(GRAPHICS_CONTROL_BLOCK, icons),
        FIELD(GRAPHICS_CONTROL_BLOCK, dirty), FIELD(GRAPHICS_CONTROL_BLOCK, update_rect),
        FIELD(GRAPHICS_CONTROL_BLOCK, flags), SIZE(GRAPHICS_CONTROL_BLOCK),
        FIELD(brox_recorded_metafile, next), FIELD(brox_recorded_metafile, emf),
        FIELD(brox_recorded_metafile, width), FIELD(brox_recorded_metafile, height), SIZE(brox_recorded_metafile),
        FIELD(brox_polygon_node, prev), FIELD(brox_polygon_node, next), FIELD(brox_polygon_node, handle),
        FIELD(brox_polygon_node, points), SIZE(brox_polygon_node),
        SIZE(brox_rgb_triple), SIZE(brox_palette_entry),
        NUMBER(BROX_REGION_DEVICE), NUMBER(BROX_PRINTER_DEVICE), NUMBER(BROX_BITMAP_DEVICE),
        NUMBER(BROX_SURFACE_CHANGED), NUMBER(BROX_SURFACE_RGB_COLOURS), NUMBER(BROX_SURFACE_METAFILE_USED),
        NUMBER(BROX_SURFACE_METAFILE_RESIZE), NUMBER(BROX_SURFACE_MOUSE_CAPTURED),
        NUMBER(BROX_SURFACE_PALETTE_MADE), NUMBER(BROX_SURFACE_DC_LENT), NUMBER(BROX_SURFACE_SELECTION_DRAWN),
        NUMBER(BROX_SURFACE_TRANSPARENT),
        NUMBER(BROX_POLYGON_DONE), NUMBER(BROX_POLYGON_NO_STORAGE), NUMBER(BROX_POLYGON_UNDEFINED),
    };
}
