// What the text files of the graphics library share: the font choice by
// number and the Hershey routines that DRAW_TEXT# and __init_font use.
#pragma once

#include <cstdint>

extern "C" {

int __set_text_attribute(const short *font, const float *size, const float *rotation, const float *slant);
void __initialise_hershey(int32_t *table);
void __win_polyline(const short *x, const short *y, const short *n, const int *colour);

}

// SET_TEXT_ATTRIBUTE#: the Hershey font, the Windows font by number, and for
// the numbers that choose none the size factor and the matrix.
int set_text_attribute_and_hershey_state(const int16_t *font, const float *size, const float *rotation,
                                         const float *slant);
// The size factor 1.0 and the identity matrix.
void reset_hershey_transformation();
// n characters in the current Hershey font, each glyph starting where the
// one before ended; a character without a glyph is the fatal GUI error
// "No matching Hershey character".
void draw_hershey_text(const char *text, int x, int y, int colour, int n);
