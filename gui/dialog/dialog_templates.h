// The dialog templates of %di, read by their published layouts: the header
// of a DLGTEMPLATE or DLGTEMPLATEEX (0xFFFF0001) and its items, each on a
// 32-bit boundary. Pure: no Windows header; every read is bounded by the
// resource's size.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kTemplateTextSize = 256;  // 8-bit texts are cut to 255 characters

struct dialog_template_header {
    bool extended;
    uint32_t style, extended_style;
    uint16_t item_count;
    int16_t x, y, width, height;
    uint16_t menu_id;            // a menu given by a 16-bit id; 0 when none or given by name
    char title[kTemplateTextSize];
    bool has_font;               // DS_SETFONT
    uint16_t point_size;
    uint16_t weight;             // extended form only, else 0
    uint8_t italic, char_set;    // extended form only, else 0
    char face[32];               // cut to 31 characters
    size_t first_item;           // offset of the first item
};

struct dialog_template_item {
    uint32_t style, extended_style;
    int16_t x, y, width, height;
    uint32_t id;
    // The title in 8 bits: the low byte of each character up to the first
    // one whose low byte is 0; an ordinal title is 0xFF and the ordinal's
    // bytes, low first, ended at the first zero byte.
    char title[kTemplateTextSize];
    // Where the title lies in the template: the offset of its wide text
    // (ended by a 16-bit NUL inside the template), or its ordinal (-1 for a text).
    size_t title_offset;
    int32_t title_ordinal;
};

constexpr uint32_t kTemplateSetFont = 0x40;  // DS_SETFONT

// False when the header runs past size bytes.
bool read_dialog_header(const uint8_t *data, size_t size, dialog_template_header &header);

// The item at offset (a multiple of 4 from the template's start); offset
// moves to the next item. False when the item runs past size bytes.
bool read_dialog_item(const uint8_t *data, size_t size, bool extended, size_t &offset, dialog_template_item &item);
