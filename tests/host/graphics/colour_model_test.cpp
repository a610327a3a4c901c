// The colour model's pure part: the tables, the conversion of colour values,
// the register search, the matching on 16- and 256-colour screens (their
// metrics injected: the test display runs 24-bit) and the range tests.
#include "graphics/colour_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace colour_model;

namespace {

// Every test works on the global cells, and tests leave the mode, registers and screen depth
// changed, so the fixture resets them first; without that, results would depend on test order.
struct ColourModel : ::testing::Test {
    void SetUp() override { reset_cells(); }
};

// Packs red in the lowest byte and blue in the third, leaving the top byte clear for the palette
// flag. Arguments must be 0-255, as a larger one would spill into the next channel.
uint32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

TEST_F(ColourModel, StartsInMode2WithTheStandardRegisters)
{
    EXPECT_EQ(cells.colours_mode, 2);
    // Register 6 holds 0x14 and registers 8-15 hold 0x38-0x3F, so a colour number and its table
    // index differ there. The tests of decoding and of the register search depend on these values.
    const uint8_t expected[17] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0};
    uint8_t got[17];
    get_all_palette_registers(got);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(cells.colour_table[5].red, 0);  // zero until loaded
}

TEST_F(ColourModel, VgaTableHasTheCgaColoursGreysRingsAndBlackTail)
{
    // Components are 6-bit, 0-63. The indices sit at the edges of the table's sections: 31 ends
    // the greys and 32 starts the first ring, whose pure hues follow every 4 entries; 247 is the
    // last colour before the black tail.
    struct { int index, r, g, b; } cases[] = {
        {5, 42, 0, 42}, {6, 42, 21, 0}, {15, 63, 63, 63}, {16, 0, 0, 0}, {23, 24, 24, 24}, {31, 63, 63, 63},
        {32, 0, 0, 63}, {36, 63, 0, 63}, {40, 63, 0, 0}, {44, 63, 63, 0}, {48, 0, 63, 0}, {52, 0, 63, 63},
        {55, 0, 16, 63}, {56, 31, 31, 63}, {104, 0, 0, 28}, {176, 0, 0, 16}, {247, 11, 12, 16}, {248, 0, 0, 0},
        {255, 0, 0, 0}};
    for (auto &c : cases) {
        const dac_entry &e = vga_entry(c.index);
        EXPECT_EQ(e.red, c.r) << c.index;
        EXPECT_EQ(e.green, c.g) << c.index;
        EXPECT_EQ(e.blue, c.b) << c.index;
    }
}

TEST_F(ColourModel, StandardColoursByMode)
{
    // Index 6 is dark yellow in mode 0 and brown in mode 2. Mode 0 keeps brown at index 20, which
    // is 0x14, the value in register 6, so colour number 6 comes out brown in both modes.
    struct { int mode, index, r, g, b; } cases[] = {
        {0, 6, 42, 42, 0}, {0, 20, 42, 21, 0}, {1, 63, 63, 63, 63}, {0, 64, 63, 31, 31},
        {2, 6, 42, 21, 0}, {2, 20, 14, 14, 14}, {2, 40, 63, 0, 0}};
    for (auto &c : cases) {
        // Clears what the previous case loaded, so an entry left from another mode cannot satisfy
        // this one.
        reset_cells();
        cells.colours_mode = c.mode;
        load_standard_colours();
        const dac_entry &d = cells.video_dac[c.index];
        EXPECT_EQ(d.red, c.r) << c.mode << " " << c.index;
        EXPECT_EQ(d.green, c.g);
        EXPECT_EQ(d.blue, c.b);
        const colour_entry &e = cells.colour_table[c.index];
        // The colour table holds the DAC value times 4, so full intensity 63 becomes 252, not 255.
        EXPECT_EQ(e.red, c.r * 4);
        EXPECT_EQ(e.green, c.g * 4);
        EXPECT_EQ(e.blue, c.b * 4);
        EXPECT_EQ(e.flags, 0);
    }
}

TEST_F(ColourModel, ColourValuesByMode)
{
    // The XOR request is bit 7 in mode 1, bit 15 in mode 2 and the sign bit for an RGB value. It
    // is removed before the lookup: 0x8F leaves 15, whose register holds 0x3F.
    struct { int mode; bool rgb; int32_t value; uint32_t colour; bool xor_drawing; } cases[] = {
        {1, false, 0x8F, kPaletteIndexFlag | 0x3F, true},   // register 15
        {1, false, 20, 0, false},                            // no register: black
        {0, false, 6, kPaletteIndexFlag | 0x14, false},
        {2, false, 5, kPaletteIndexFlag | 5, false},
        {2, false, 0x8005, kPaletteIndexFlag | 5, true},
        {2, false, 0x105, kPaletteIndexFlag | 5, false},     // above 255: the low 8 bits
        {2, false, 0x7FFF, kPaletteIndexFlag | 0xFF, false},
        {2, true, -1, 0xFFFFFF, true},
        {0, true, 0x123456, 0x123456, false},
    };
    for (auto &c : cases) {
        cells.colours_mode = c.mode;
        colour_request r = decode_colour(c.value, c.rgb);
        EXPECT_EQ(r.colour, c.colour) << std::hex << c.value;
        EXPECT_EQ(r.xor_drawing, c.xor_drawing) << std::hex << c.value;
        EXPECT_EQ(r.rgb, c.rgb);
    }
}

TEST_F(ColourModel, RegisterReadAsSignedByte)
{
    cells.colours_mode = 1;
    set_palette_register(3, 0x90);
    // 0x90 has its top bit set, so it widens to 0xFF90 in the low 16 bits beneath the flag. The
    // standard registers all lie below 0x80 and do not show this.
    EXPECT_EQ(win_colour(3), kPaletteIndexFlag | 0xFF90);
    set_palette_register(16, 9);  // outside 0-15: ignored
    uint8_t regs[17];
    get_all_palette_registers(regs);
    EXPECT_EQ(regs[16], 0);
    cells.colours_mode = 2;
    set_palette_register(3, 1);  // mode 2: nothing
    EXPECT_EQ(cells.palette_registers[3], 0x90);
    // A mode other than 0, 1 and 2 gives plain 0, without the palette flag.
    cells.colours_mode = 7;
    EXPECT_EQ(win_colour(3), 0u);
}

TEST_F(ColourModel, RegisterSearchOfAPaletteIndex)
{
    // The search runs backwards from a table index to the register holding it. No register holds
    // 0x06, so the answer is 16, one past the last searched. RGB requests and mode 2 return the
    // index itself.
    struct { int mode; bool rgb; uint32_t index; int32_t number; } cases[] = {
        {0, false, 0x14, 6}, {0, false, 0x06, 16}, {1, false, 0x3F, 15}, {1, true, 0x3F, 0x3F}, {2, false, 0x14, 0x14}};
    for (auto &c : cases) {
        cells.colours_mode = c.mode;
        EXPECT_EQ(colour_number_of_index(c.index, c.rgb), c.number) << c.mode << " " << c.index;
    }
}

// A screen for the matcher: a nearest-colour rule, a palette and the system colours.
struct fake_screen {
    uint32_t nearest;
    std::vector<uint32_t> palette;
    colour_entry system[20];
};
// Ignores the requested colour and returns the preset answer, so each check decides what the
// screen offers.
uint32_t fake_nearest(void *c, uint32_t) { return static_cast<fake_screen *>(c)->nearest; }
uint32_t fake_index(void *c, uint32_t colour)
{
    auto *s = static_cast<fake_screen *>(c);
    uint32_t best = 0;
    // The strict comparison keeps the lowest index among equally near entries.
    for (uint32_t i = 1; i < s->palette.size(); ++i)
        if (weighted_distance(s->palette[i], colour) < weighted_distance(s->palette[best], colour))
            best = i;
    return best;
}
colour_entry fake_entry(void *c, uint32_t i)
{
    // The index is not checked, so a test must fill the palette before the matcher asks for an
    // entry.
    uint32_t v = static_cast<fake_screen *>(c)->palette[i];
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 0};
}
void fake_system(void *c, colour_entry e[20])
{
    for (int i = 0; i < 20; ++i)
        e[i] = static_cast<fake_screen *>(c)->system[i];
}

TEST_F(ColourModel, SixteenColoursKeepNonGreyRequestsOffTheGreys)
{
    fake_screen screen{};
    for (int i = 0; i < 20; ++i)
        screen.system[i] = {uint8_t(i * 10), uint8_t(i * 10), uint8_t(i * 10), 0};  // greys
    // Entries 7 and 12 are the only non-greys. For (150, 20, 30) red wins over blue: both differ
    // by 20 in green, but red is off by 50 and 30 elsewhere, blue by 150 and 170.
    screen.system[7] = {200, 0, 0, 0};
    screen.system[12] = {0, 0, 200, 0};
    match_platform p{&screen, fake_nearest, fake_index, fake_entry, fake_system};
    cells.screen_colours = 16;
    screen.nearest = rgb(128, 128, 128);
    EXPECT_EQ(match_colour(rgb(150, 20, 30), false, true, p), rgb(200, 0, 0));   // nearest non-grey system colour
    EXPECT_EQ(match_colour(rgb(100, 100, 100), false, true, p), rgb(128, 128, 128));  // a grey keeps the answer
    screen.nearest = rgb(0, 0, 255);
    EXPECT_EQ(match_colour(rgb(150, 20, 30), false, true, p), rgb(0, 0, 255));  // not grey: the answer
    EXPECT_EQ(match_colour(rgb(150, 20, 30), true, true, p), rgb(150, 20, 30));  // passed through
}

TEST_F(ColourModel, TwoHundredFiftySixColoursPreferThePaletteOnATie)
{
    fake_screen screen{};
    screen.palette = {rgb(0, 0, 0), rgb(100, 0, 0), rgb(0, 100, 0)};
    match_platform p{&screen, fake_nearest, fake_index, fake_entry, fake_system};
    cells.screen_colours = 256;
    screen.nearest = rgb(100, 0, 0);  // equally near as palette entry 1
    EXPECT_EQ(match_colour(rgb(100, 0, 0), false, true, p), kPaletteIndexFlag | 1);
    EXPECT_EQ(match_colour(rgb(100, 0, 0), false, false, p), rgb(100, 0, 0));
    screen.nearest = rgb(90, 10, 0);  // the GDI colour nearer
    // The GDI colour misses the request by 2 in green only, while palette entry 1 misses by 10 in
    // red and 12 in green, so the plain RGB value is returned.
    EXPECT_EQ(match_colour(rgb(90, 12, 0), false, true, p), rgb(90, 10, 0));
    // 3:4:2: a green difference weighs more than a blue one.
    EXPECT_LT(weighted_distance(rgb(0, 0, 10), 0), weighted_distance(rgb(0, 10, 0), 0));
    EXPECT_EQ(weighted_distance(rgb(1, 1, 1), 0), 9u);
}

TEST_F(ColourModel, MatchedColour20TakesTheFirstOfEqualCandidates)
{
    colour_entry e[20] = {};
    e[3] = {10, 0, 0, 0};
    e[4] = {10, 0, 0, 0};
    e[5] = {8, 8, 8, 0};  // grey: passed over for a colour request
    // This grey is just 1 away from (9, 7, 7) in each channel, far nearer than (10, 0, 0), so only
    // the grey rule can exclude it.
    EXPECT_EQ(matched_colour20(rgb(9, 7, 7), e), rgb(10, 0, 0));
    EXPECT_EQ(matched_colour20(rgb(8, 8, 8), e), rgb(8, 8, 8));
}

TEST_F(ColourModel, BlockRangesCannotOverflow)
{
    // Both the first register and the last, first + count - 1, must lie in 0-255. Hence {0, 0}
    // ends at -1 and fails, while {1, 0} ends at 0 and passes. The extreme counts would wrap in
    // 32-bit arithmetic.
    struct { int32_t first, count; bool ok; } cases[] = {
        {0, 256, true}, {255, 1, true}, {255, 2, false}, {-1, 2, false}, {0, 0, false}, {1, 0, true},
        {10, INT32_MAX, false}, {INT32_MAX, 2, false}, {5, INT32_MIN, false}};
    for (auto &c : cases)
        EXPECT_EQ(register_block_in_range(c.first, c.count), c.ok) << c.first << " " << c.count;
}

TEST_F(ColourModel, DacRoutinesByMode)
{
    cells.colours_mode = 0;
    // Success is reported even though mode 0 stores nothing, so the return value does not prove a
    // write.
    EXPECT_TRUE(set_video_dac(3, 1, 2, 3));
    EXPECT_EQ(cells.video_dac[3].red, 0);  // mode 0: nothing
    cells.colours_mode = 2;
    EXPECT_FALSE(set_video_dac(256, 1, 2, 3));
    EXPECT_TRUE(set_video_dac(3, 0x41, 2, 3));
    EXPECT_EQ(cells.video_dac[3].red, 0x41);
    // The DAC keeps 0x41 unmasked although it exceeds 63; 65 * 4 is 260, or 0x104, which leaves
    // 0x04 in a byte.
    EXPECT_EQ(cells.colour_table[3].red, 0x04);  // 4 times, low 8 bits
    const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
    // Registers 254 and 255 take three bytes each, so the last blue is 6 and its table value 24.
    EXPECT_TRUE(set_video_dac_block(254, 2, block));
    EXPECT_EQ(cells.colour_table[255].blue, 24);
    uint8_t out[6] = {};
    EXPECT_TRUE(get_video_dac_block(254, 2, out));
    EXPECT_EQ(out[5], 6);
    EXPECT_FALSE(get_video_dac_block(255, 2, out));
    const uint8_t colours[3] = {200, 100, 7};
    EXPECT_TRUE(set_colours(9, 1, colours));
    // 8-bit components are divided by 4 for the DAC, dropping the remainder: 200 gives 50 and 7
    // gives 1.
    EXPECT_EQ(cells.video_dac[9].red, 50);
    EXPECT_EQ(cells.video_dac[9].blue, 1);
    EXPECT_FALSE(set_colours(255, 2, colours));
    uint8_t back[3];
    EXPECT_TRUE(get_colours(9, 1, back));
    EXPECT_EQ(back[1], 100);
}

TEST_F(ColourModel, SixteenColourAdjustment)
{
    colour_entry table[256] = {};
    // These are the 6-bit levels 63, 21 and 42 times 4. The adjustment works in place, raising the
    // first two by 3, so full intensity reaches 255, and leaving 0xA8 alone.
    table[0] = {0xFC, 0x54, 0xA8, 0};
    adjust_for_16_colours(table);
    EXPECT_EQ(table[0].red, 0xFF);
    EXPECT_EQ(table[0].green, 0x57);
    EXPECT_EQ(table[0].blue, 0xA8);
}

}  // namespace
