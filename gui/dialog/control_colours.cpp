// Colour maths of the control painters and the edge colours of the 3-D look.
#include "control_colours.h"

colour_value (*nearest_colour_hook)(colour_value colour) = nullptr;
// A raised edge in the classic colours until start-up or %sy sets them.
colour_value engrave_colours[5] = {0x000000, 0x808080, 0xC0C0C0, 0xDFDFDF, 0xFFFFFF};
edge_colour_set standard_edge_colours = {0xFFFFFF, 0xDFDFDF, 0xC0C0C0, 0x808080, 0x000000};

namespace {

colour_value nearest(colour_value colour) { return nearest_colour_hook ? nearest_colour_hook(colour) : colour; }

uint32_t byte_of(colour_value colour, int shift) { return (colour >> shift) & 0xFF; }

// A channel value held to 0..255 and truncated toward zero.
uint32_t channel(double value)
{
    if (!(value > 0)) return 0;  // also NaN
    if (value >= 255) return 255;
    return static_cast<uint32_t>(value);
}

}  // namespace

colour_value scale_colour(colour_value colour, double factor)
{
    colour_value scaled = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) scaled |= channel(byte_of(colour, shift) * factor) << shift;
    // Only plain RGB values are matched to the screen; palette colours keep their kind.
    return (scaled >> 24) == 0 ? nearest(scaled) : scaled;
}

colour_value mix_colours(colour_value c1, double factor, colour_value c2)
{
    colour_value mixed = 0;
    for (int shift = 0; shift < 24; shift += 8)
        mixed |= channel(byte_of(c1, shift) * factor + byte_of(c2, shift) * (1 - factor)) << shift;
    return nearest(mixed);
}

colour_value GreyScale(colour_value colour)
{
    uint32_t red = byte_of(colour, 0), green = byte_of(colour, 8), blue = byte_of(colour, 16);
    uint32_t high = red > green ? red : green, low = red < green ? red : green;
    if (blue > high) high = blue;
    if (blue < low) low = blue;
    uint32_t weight = 32 + ((green + 1) >> 4);
    uint32_t v = (low * (64 - weight) + (high + 1) * weight) >> 6;
    return v | v << 8 | v << 16;
}

void set_engrave_colours(colour_value c1, colour_value c2, colour_value c3, colour_value c4, colour_value c5)
{
    engrave_colours[4] = c1;
    engrave_colours[3] = c2;
    engrave_colours[2] = c3;
    engrave_colours[1] = c4;
    engrave_colours[0] = c5;
}

colour_value button_face_colour() { return standard_edge_colours.face; }

void set_standard_engrave_colours()
{
    const edge_colour_set &e = standard_edge_colours;
    set_engrave_colours(e.highlight, e.light, e.face, e.shadow, e.dark_shadow);
}
