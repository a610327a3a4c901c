// The records and numbers of include/brox/graphics.h as a program compiled
// against the header alone lays them out.
#include "public_records.h"

#include <brox/graphics.h>

// The field lists hand their argument a bare field name, so each of these wrappers fixes the
// record and leaves only the field open. For hdc, SURFACE gives the name
// "GRAPHICS_CONTROL_BLOCK.hdc" and the offset of hdc in that record.
#define SURFACE(field) FIELD_NUMBER("GRAPHICS_CONTROL_BLOCK", GRAPHICS_CONTROL_BLOCK, field)
#define METAFILE(field) FIELD_NUMBER("brox_recorded_metafile", brox_recorded_metafile, field)
#define NODE(field) FIELD_NUMBER("brox_polygon_node", brox_polygon_node, field)
#define IMAGE(field) FIELD_NUMBER("brox_image_record", brox_image_record, field)
// The # operator takes the argument unexpanded, so the text stays the constant's name even where
// the constant is itself a macro, while the second member gets its value.
#define NUMBER(name) public_number{#name, name},

std::vector<public_number> graphics_header_numbers()
{
    // No commas stand between the entries because each expansion ends in its own; one added here
    // would be a syntax error.
    return {
        SURFACE_FIELDS(SURFACE) SIZE_NUMBER("GRAPHICS_CONTROL_BLOCK", GRAPHICS_CONTROL_BLOCK)
        METAFILE_FIELDS(METAFILE) SIZE_NUMBER("brox_recorded_metafile", brox_recorded_metafile)
        NODE_FIELDS(NODE) SIZE_NUMBER("brox_polygon_node", brox_polygon_node)
        SIZE_NUMBER("brox_rgb_triple", brox_rgb_triple) SIZE_NUMBER("brox_palette_entry", brox_palette_entry)
        SIZE_NUMBER("brox_long_rgb", brox_long_rgb) SIZE_NUMBER("brox_pal_index", brox_pal_index)
        NUMBER(BROX_REGION_DEVICE) NUMBER(BROX_PRINTER_DEVICE) NUMBER(BROX_BITMAP_DEVICE)
        NUMBER(BROX_SURFACE_CHANGED) NUMBER(BROX_SURFACE_RGB_COLOURS) NUMBER(BROX_SURFACE_METAFILE_USED)
        NUMBER(BROX_SURFACE_METAFILE_RESIZE) NUMBER(BROX_SURFACE_MOUSE_CAPTURED) NUMBER(BROX_SURFACE_PALETTE_MADE)
        NUMBER(BROX_SURFACE_DC_LENT) NUMBER(BROX_SURFACE_SELECTION_DRAWN) NUMBER(BROX_SURFACE_TRANSPARENT)
        NUMBER(BROX_POLYGON_DONE) NUMBER(BROX_POLYGON_NO_STORAGE) NUMBER(BROX_POLYGON_UNDEFINED)
        IMAGE_FIELDS(IMAGE) SIZE_NUMBER("brox_image_record", brox_image_record)
        NUMBER(BROX_IMAGE_JPEG) NUMBER(BROX_IMAGE_BMP) NUMBER(BROX_IMAGE_PCX)
    };
}
