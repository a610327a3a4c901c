// The colour model of the graphics library without Windows headers: the
// emulated palette registers and video DAC, the colour table every palette
// is made from, the conversion of colour values, the matching of RGB colours
// and the standard tables. Built natively by tests/host and tests/fuzz too.
#pragma once

#include <cstdint>

namespace colour_model {

// A palette entry as GDI lays it out (PALETTEENTRY): 8-bit red, green, blue, flags.
struct colour_entry {
    uint8_t red, green, blue, flags;
};
static_assert(sizeof(colour_entry) == 4);

// A 6-bit DAC entry.
struct dac_entry {
    uint8_t red, green, blue;
};
static_assert(sizeof(dac_entry) == 3);

constexpr int kEgaMode = 0, kVga16Mode = 1, kVga256Mode = 2;
constexpr uint32_t kPaletteIndexFlag = 0x01000000;  // PALETTEINDEX(i): the flag and the low 16 bits
constexpr int kRopXor = 7;                          // R2_XORPEN

// The process-wide cells, one set for every surface.
struct colour_cells {
    int32_t colours_mode;
    uint8_t palette_registers[17];
    dac_entry video_dac[256];
    colour_entry colour_table[256];
    int32_t high_colour_mode;
    int32_t screen_colours;
    int32_t rgb_colours_default;
    int32_t approximate_colours;
    int32_t first_call;
};
extern colour_cells cells;
// The cells as they start: mode 2, the standard registers, the VGA DAC, an
// all-zero colour table, the first call still to come.
void reset_cells();

// The standard tables: the VGA default DAC of the 256-colour mode and the EGA
// colour of a 6-bit code (bits rgbRGB).
const dac_entry &vga_entry(int index);
dac_entry ega_colour(int code);

// LOAD_STANDARD_COLOURS#: modes 0 and 1 take DAC 0-63 from the EGA table,
// mode 2 from the VGA table; 64-255 always from the VGA table; the colour
// table becomes 4 times the DAC. The registers stay.
void load_standard_colours();

// getWinColour: a colour number without its XOR bit as the palette index the
// mode gives it (PALETTEINDEX), or 0 (black). Mode 2 indices above 255 take
// their low 8 bits.
uint32_t win_colour(int32_t number);

// The palette part of __getColorref: what a colour value asks for on a
// surface without RGB colours, or the 24-bit COLORREF on one with them.
struct colour_request {
    uint32_t colour;  // PALETTEINDEX value, or a COLORREF still to be matched
    bool xor_drawing;
    bool rgb;         // colour is a COLORREF
};
colour_request decode_colour(int32_t value, bool rgb_colours);

// __getColour's register search: the colour number of palette index i.
int32_t colour_number_of_index(uint32_t index, bool rgb_colours);

// What matching an RGB colour asks of the surface's context.
struct match_platform {
    void *context;
    uint32_t (*nearest_colour)(void *context, uint32_t colour);          // GetNearestColor
    uint32_t (*nearest_palette_index)(void *context, uint32_t colour);   // in the surface's palette
    colour_entry (*palette_entry)(void *context, uint32_t index);        // of the surface's palette
    void (*system_entries)(void *context, colour_entry entries[20]);    // the 20 system colours
};
// Matching of a 24-bit colour: unchanged when pass_through (approximate
// colours, a high-colour screen, a printer); nearest GDI colour on a
// 16-colour screen (non-grey requests kept off the greys); otherwise the
// nearer of the GDI colour and the palette entry by the 3:4:2 distance, the
// palette winning ties: then PALETTEINDEX(i) when as_palette_index, else the
// entry's COLORREF.
uint32_t match_colour(uint32_t colour, bool pass_through, bool as_palette_index, const match_platform &platform);

// get_matched_colour20c: the nearest of the 20 system colours by the plain
// squared distance, strictly nearer replacing, greys passed over for a
// request that is not grey.
uint32_t matched_colour20(uint32_t colour, const colour_entry entries[20]);

// 3:4:2 distance of two COLORREFs.
uint32_t weighted_distance(uint32_t a, uint32_t b);
inline bool is_grey(uint32_t c) { return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF); }
inline uint32_t colorref(const colour_entry &e) { return e.red | (e.green << 8) | (uint32_t(e.blue) << 16); }

// The range test of the colour-block routines: first >= 0 and
// 0 <= first + count - 1 <= 255, computed without overflow.
bool register_block_in_range(int32_t first, int32_t count);

// The DAC routines on the cells (modes 1 and 2; mode 0 leaves them alone).
// Each returns false only when its range is refused.
bool set_video_dac(int32_t index, int32_t red, int32_t green, int32_t blue);
bool set_video_dac_block(int32_t first, int32_t count, const uint8_t *rgb);
bool get_video_dac_block(int32_t first, int32_t count, uint8_t *rgb);
// __set_colours / __get_colours: 8-bit values into and out of the colour table.
bool set_colours(int32_t first, int32_t count, const uint8_t *rgb);
bool get_colours(int32_t first, int32_t count, uint8_t *rgb);
// Registers in modes 0 and 1.
void set_all_palette_registers(const uint8_t registers[16]);
void set_palette_register(int32_t reg, int32_t value);
void get_all_palette_registers(uint8_t registers[17]);

// The colour table of a 16-colour screen: components 0xFC become 0xFF and
// 0x54 become 0x57.
void adjust_for_16_colours(colour_entry table[256]);

}  // namespace colour_model
