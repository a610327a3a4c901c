// The font and colour string of a %di static text (a string resource of the
// item's id): face, scale in tenths, (r,g,b) text colour, (r,g,b) background
// of the next control, then words of which the first letter counts (b, i,
// u). The field reader `getString` and the wide-text length `wstrlen`.
// Pure: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kFontStringSize = 80;  // at most 79 characters are read
constexpr size_t kFontFaceSize = 32;    // a face is cut to 31 characters

struct font_string {
    char face[kFontFaceSize];     // empty: the window's face stays
    double scale;                 // 0 and below: none
    bool has_text_colour, has_background;
    uint8_t text_colour[3];       // r, g, b
    uint8_t background[3];
    bool bold, italic, underline;
};

// The number of 16-bit characters before the first one whose low byte is 0.
size_t wstrlen(const uint16_t *text);

// One field of *position: blanks, the separator and commas skipped, the
// field runs to the next separator (replaced by a NUL, trailing blanks
// removed) or to the end. *position is left at the field, *next (when not
// null) after it. Returns the field's length.
size_t getString(char **position, char separator, char **next = nullptr);

// The fields of text (changed in place: separators become NULs).
void read_font_string(char *text, font_string &font);
