// The painters' colour maths natively: scaling (the top byte kept), mixing,
// the grey of a colour, the engraved-line colour order and the screen's
// nearest colours.
#include "gui/dialog/control_colours.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Colours are laid out as 0x00BBGGRR, with red in the lowest byte; a non-zero top byte marks a
// palette colour.
struct scale_case {
    const char *what;
    colour_value colour;
    double factor;
    colour_value expected;
};

TEST(ControlColours, ScaleColour)
{
    // In the first row red 0x80 * 2 = 0x100 is capped at 0xFF, while green 0x40 becomes 0x80 and
    // blue 0x20 becomes 0x40. In the index row 5 * 0.5 = 2.5 is cut to 2.
    const scale_case cases[] = {
        {"doubled, red capped", 0x204080, 2.0, 0x4080FF},
        {"a palette-relative colour keeps its top byte", 0x02204080, 2.0, 0x024080FF},
        {"a palette index keeps its kind", 0x01000005, 0.5, 0x01000002},
        {"darkened to 0.8, truncated", 0xFFFFFF, 0.8, 0xCCCCCC},
        {"darkened to 0.75", 0x808080, 0.75, 0x606060},
        {"factor 0", 0x123456, 0.0, 0},
        {"a negative factor is black", 0x123456, -1.0, 0},
        {"every channel capped", 0x010101, 1000.0, 0xFFFFFF},
        {"factor 1 changes nothing", 0xC0B0A0, 1.0, 0xC0B0A0},
    };
    for (const scale_case &c : cases)
        EXPECT_EQ(scale_colour(c.colour, c.factor), c.expected) << c.what;
}

// The factor is the weight of c1, and c2 gets 1 - factor.
struct mix_case {
    const char *what;
    colour_value c1;
    double factor;
    colour_value c2;
    colour_value expected;
};

TEST(ControlColours, MixColours)
{
    // White at 0.25 over black is 63.75 per channel, cut to 0x3F. At factor 2 the weight of c2 is
    // -1: 255 * 2 - 128 = 382 is held to 255, and 0 - 255 is held to 0.
    const mix_case cases[] = {
        {"white at a quarter over black", 0xFFFFFF, 0.25, 0x000000, 0x3F3F3F},
        {"half and half", 0x0000FF, 0.5, 0xFF0000, 0x7F007F},
        {"all of the first", 0x123456, 1.0, 0xABCDEF, 0x123456},
        {"all of the second", 0x123456, 0.0, 0xABCDEF, 0xABCDEF},
        {"the top bytes are dropped", 0x02FFFFFF, 1.0, 0x01000000, 0xFFFFFF},
        {"beyond 1 is held to 255 and 0", 0xFFFFFF, 2.0, 0x808080, 0xFFFFFF},
        {"below 0 is held to 0", 0x000000, 2.0, 0xFFFFFF, 0x000000},
    };
    for (const mix_case &c : cases)
        EXPECT_EQ(mix_colours(c.c1, c.factor, c.c2), c.expected) << c.what;
}

TEST(ControlColours, GreyScale)
{
    // The grey is (min * (64 - w) + (max + 1) * w) >> 6, where green alone raises w above 32. Pure
    // red keeps w at 32, so 256 * 32 >> 6 = 128, or 0x80.
    const struct {
        const char *what;
        colour_value colour, expected;
    } cases[] = {
        {"pure red", 0x0000FF, 0x808080},
        {"pure blue", 0xFF0000, 0x808080},
        // w = 32 + 256 / 16 = 48: (0 * 16 + 256 * 48) >> 6 = 192.
        {"pure green", 0x00FF00, 0xC0C0C0},
        {"white stays white", 0xFFFFFF, 0xFFFFFF},
        {"black stays black", 0x000000, 0x000000},
        // max 0x80, min 0x20, w = 32 + (0x41 >> 4) = 36: (32 * 28 + 129 * 36) >> 6 = 86.
        {"a mixed colour", 0x204080, 0x565656},
        {"the top byte is ignored", 0x01FFFFFF, 0xFFFFFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GreyScale(c.colour), c.expected) << c.what;
}

TEST(ControlColours, EngraveColoursAreKeptLastFirst)
{
    set_engrave_colours(1, 2, 3, 4, 5);
    EXPECT_EQ(engrave_colours[4], 1u);
    EXPECT_EQ(engrave_colours[3], 2u);
    EXPECT_EQ(engrave_colours[2], 3u);
    EXPECT_EQ(engrave_colours[1], 4u);
    EXPECT_EQ(engrave_colours[0], 5u);

    // The edge colours are global, so they are put back at the end; a failed EXPECT does not leave
    // the test early.
    edge_colour_set saved = standard_edge_colours;
    standard_edge_colours = {0x10, 0x20, 0x30, 0x40, 0x50};
    set_standard_engrave_colours();
    // A raised edge: highlight and light outside-in on the top and left
    // (indices 4 and 3), dark shadow and shadow on the right and bottom (0 and 1).
    EXPECT_EQ(engrave_colours[4], 0x10u);
    EXPECT_EQ(engrave_colours[3], 0x20u);
    EXPECT_EQ(engrave_colours[1], 0x40u);
    EXPECT_EQ(engrave_colours[0], 0x50u);
    EXPECT_EQ(button_face_colour(), 0x30u);
    standard_edge_colours = saved;
}

// Looks at the red byte alone, which is enough for the greys used below.
colour_value to_black_and_white(colour_value colour) { return (colour & 0xFF) >= 0x80 ? 0xFFFFFF : 0; }

TEST(ControlColours, ANearestHookMatchesPlainColoursOnly)
{
    // 0x60 * 2 = 0xC0 matches white, and the mix gives 0x3F, which matches black.
    nearest_colour_hook = to_black_and_white;
    EXPECT_EQ(scale_colour(0x606060, 2.0), 0xFFFFFFu);
    EXPECT_EQ(mix_colours(0xFFFFFF, 0.25, 0), 0u);
    EXPECT_EQ(scale_colour(0x02606060, 2.0), 0x02C0C0C0u) << "a palette colour is not matched";
    // The hook is global; left set, it would change the results of later colour tests.
    nearest_colour_hook = nullptr;
}

}  // namespace
