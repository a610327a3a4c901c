// Colour maths of the control painters and the edge colours of the 3-D look.
// Pure: no Windows header, also built natively (tests/host).
#pragma once

#include <cstdint>

// COLORREF values 0xTTBBGGRR; the top byte T marks palette-relative and
// palette-index colours.
using colour_value = uint32_t;

// Where the screen shows 256 colours or fewer, start-up sets this to the
// screen's nearest colour (GetNearestColor on the shared screen DC); null
// (true colour, and natively) leaves colours as they are.
extern colour_value (*nearest_colour_hook)(colour_value colour);

// Red, green and blue each multiplied by factor, capped at 255 and
// truncated; the top byte is kept, so palette colours keep their kind.
colour_value scale_colour(colour_value colour, double factor);
// Red, green and blue each c1 * factor + c2 * (1 - factor), held to 0..255
// and truncated; top byte 0.
colour_value mix_colours(colour_value c1, double factor, colour_value c2);
// The grey of a colour in all three bytes.
colour_value GreyScale(colour_value colour);

// The five colours of the engraved lines: set_engrave_colours(c1, ..., c5)
// keeps c1 at index 4 down to c5 at index 0.
extern colour_value engrave_colours[5];
void set_engrave_colours(colour_value c1, colour_value c2, colour_value c3, colour_value c4, colour_value c5);

// The library's standard edge colours, recorded by start-up from the system
// colours (classic values until then): a raised edge is highlight and light
// outside-in on its top and left, dark shadow and shadow on its right and
// bottom; face is the library's button face colour (the colour name BUTTON).
struct edge_colour_set {
    colour_value highlight, light, face, shadow, dark_shadow;
};
extern edge_colour_set standard_edge_colours;
colour_value button_face_colour();
// The engraved-line colours of a raised edge from the standard edge colours.
void set_standard_engrave_colours();
