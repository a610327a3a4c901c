// The colour model's pure part (colour_model.h).
#include "colour_model.h"

#include <cstring>

namespace colour_model {

namespace {

// Holds the process-wide colour state in one record, `cells`, and answers from it what a colour
// value means and which displayable colour is nearest to an RGB one. The standard tables are
// computed at compile time and copied into the cells at load and by reset_cells. Routines that
// change the DAC change the 8-bit colour table with it, multiplying by 4 one way and dividing by 4
// the other, so the two stay in step. Colour values go through decode_colour and win_colour to a
// palette index or COLORREF; match_colour then reaches the screen only through the callbacks it is
// given.
constexpr uint8_t kStandardRegisters[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                            0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

// Fills the table in order: 16 fixed colours, 16 greys, then 9 rings of 24, which makes 248; the
// last 8 entries are black.
struct vga_builder {
    dac_entry entries[256];
    constexpr vga_builder() : entries{}
    {
        constexpr uint8_t cga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
        constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
        // Each ring: blue, up to magenta, red, yellow, green, cyan and back,
        // four steps between each two.
        constexpr uint8_t rings[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                         {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                         {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
        int n = 0;
        for (auto &c : cga)
            entries[n++] = {c[0], c[1], c[2]};
        for (uint8_t g : greys)
            entries[n++] = {g, g, g};
        for (auto &s : rings) {
            // The rising loops take steps 0 to 3 and the falling ones 4 to 1, so each corner
            // colour appears once. In the first ring entry 32 is blue (0, 0, 63), 36 magenta (63,
            // 0, 63) and 40 red (63, 0, 0).
            const uint8_t lo = s[0], hi = s[4];
            for (int k = 0; k < 4; ++k) entries[n++] = {s[k], lo, hi};      // blue to magenta
            for (int k = 4; k > 0; --k) entries[n++] = {hi, lo, s[k]};      // magenta to red
            for (int k = 0; k < 4; ++k) entries[n++] = {hi, s[k], lo};      // red to yellow
            for (int k = 4; k > 0; --k) entries[n++] = {s[k], hi, lo};      // yellow to green
            for (int k = 0; k < 4; ++k) entries[n++] = {lo, hi, s[k]};      // green to cyan
            for (int k = 4; k > 0; --k) entries[n++] = {lo, s[k], hi};      // cyan to blue
        }
        while (n < 256)
            entries[n++] = {0, 0, 0};
    }
};
constexpr vga_builder vga_built;

// With byte components a square is at most 65025, so the weighted sums here stay far below 32
// bits.
uint32_t squared(int d) { return static_cast<uint32_t>(d * d); }

}  // namespace

namespace {
constexpr colour_cells initial_cells()
{
    colour_cells c{};
    c.colours_mode = kVga256Mode;
    for (int i = 0; i < 17; ++i)
        c.palette_registers[i] = kStandardRegisters[i];
    for (int i = 0; i < 256; ++i)
        c.video_dac[i] = vga_built.entries[i];
    c.first_call = 1;
    return c;
}
}  // namespace

// Constant-initialised: the cells hold their first values from the load on.
colour_cells cells = initial_cells();

// The mask keeps any index inside the table: 256 gives entry 0 and -1 gives entry 255.
const dac_entry &vga_entry(int index) { return vga_built.entries[index & 0xFF]; }

// Each primary has a strong bit worth 42 and a weak one worth 21. Code 0x14 sets bits 4 and 16,
// giving (42, 21, 0), the same brown as entry 6 of the VGA table.
dac_entry ega_colour(int code)
{
    auto primary = [code](int high, int low) {
        return static_cast<uint8_t>((code & high ? 42 : 0) + (code & low ? 21 : 0));
    };
    return {primary(4, 32), primary(2, 16), primary(1, 8)};
}

void reset_cells() { cells = initial_cells(); }

namespace {

// Runs entry(index, k) for every entry of a block the range test accepts.
template <typename Entry>
bool for_block(int32_t first, int32_t count, Entry entry)
{
    // The range is tested before the first entry is touched, so a refused block changes nothing. A
    // block of no entries passes when first is 1 to 256 and then does nothing.
    if (!register_block_in_range(first, count))
        return false;
    for (int32_t k = 0; k < count; ++k)
        entry(first + k, 3 * k);
    return true;
}

// The largest 6-bit value, 63, becomes 252 rather than 255. Values above 63 keep only the low 8
// bits of the product, so 64 becomes 0.
colour_entry times_four(uint8_t r, uint8_t g, uint8_t b)
{
    return {static_cast<uint8_t>(r * 4), static_cast<uint8_t>(g * 4), static_cast<uint8_t>(b * 4), 0};
}

void put(uint8_t *rgb, uint8_t r, uint8_t g, uint8_t b)
{
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

}  // namespace

void load_standard_colours()
{
    for (int i = 0; i < 256; ++i) {
        // In the 16-colour modes the registers index these 64 entries: colour 6 has standard
        // register 0x14, whose DAC entry (42, 21, 0) becomes (168, 84, 0) in the colour table.
        if (i < 64 && cells.colours_mode != kVga256Mode)
            cells.video_dac[i] = ega_colour(i);
        else
            cells.video_dac[i] = vga_built.entries[i];
        const dac_entry &d = cells.video_dac[i];
        cells.colour_table[i] = times_four(d.red, d.green, d.blue);
    }
}

uint32_t win_colour(int32_t number)
{
    // A register of 0x80 or more is sign-extended: 0xC0 gives the low word 0xFFC0.
    switch (cells.colours_mode) {
    case kEgaMode:
    case kVga16Mode:
        if (number < 0 || number > 15)
            return 0;
        // The register as a signed byte, its low 16 bits.
        return kPaletteIndexFlag | static_cast<uint16_t>(static_cast<int8_t>(cells.palette_registers[number]));
    case kVga256Mode:
        return number < 0 ? 0 : kPaletteIndexFlag | (static_cast<uint32_t>(number) & 0xFF);
    default:
        return 0;
    }
}

colour_request decode_colour(int32_t value, bool rgb_colours)
{
    // The sign bit asks for XOR drawing and the low 24 bits are the colour, so -1 is white drawn
    // with XOR.
    if (rgb_colours)
        return {static_cast<uint32_t>(value) & 0xFFFFFF, value < 0, true};
    // XOR is bit 15 in the 256-colour mode and bit 7 in the others: 0x8005 there and 0x85 here
    // both mean colour 5 with XOR.
    if (cells.colours_mode == kVga256Mode)
        return {win_colour(value & 0x7FFF), (value & 0x8000) != 0, false};
    return {win_colour(value & 0x7F), (value & 0x80) != 0, false};
}

int32_t colour_number_of_index(uint32_t index, bool rgb_colours)
{
    // The lowest register wins when several hold the same index, and 16 means that none does. In
    // the remaining cases the index is itself the colour number.
    if (cells.colours_mode == kEgaMode || (cells.colours_mode == kVga16Mode && !rgb_colours)) {
        for (int r = 0; r < 16; ++r)
            if (cells.palette_registers[r] == index)
                return r;
        return 16;
    }
    return static_cast<int32_t>(index);
}

uint32_t weighted_distance(uint32_t a, uint32_t b)
{
    int dr = int(a & 0xFF) - int(b & 0xFF);
    int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    int db = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    return 3 * squared(dr) + 4 * squared(dg) + 2 * squared(db);
}

uint32_t matched_colour20(uint32_t colour, const colour_entry entries[20])
{
    auto distance = [colour](const colour_entry &e) {
        return squared(int(e.red) - int(colour & 0xFF)) + squared(int(e.green) - int((colour >> 8) & 0xFF)) +
               squared(int(e.blue) - int((colour >> 16) & 0xFF));
    };
    const bool grey_request = is_grey(colour);
    int best = 0;
    for (int i = 1; i < 20; ++i) {
        // Entry 0 is the starting candidate and is compared whatever its colour; the grey test
        // applies from entry 1 on.
        if (!grey_request && is_grey(colorref(entries[i])))
            continue;
        if (distance(entries[i]) < distance(entries[best]))
            best = i;
    }
    return colorref(entries[best]);
}

uint32_t match_colour(uint32_t colour, bool pass_through, bool as_palette_index, const match_platform &p)
{
    colour &= 0xFFFFFF;
    if (pass_through)
        return colour;
    if (cells.screen_colours == 16) {
        // GDI's answer stands unless a coloured request came back grey; only then are the system
        // colours fetched and searched again.
        uint32_t n = p.nearest_colour(p.context, colour) & 0xFFFFFF;
        if (is_grey(colour) || !is_grey(n))
            return n;
        colour_entry entries[20] = {};
        p.system_entries(p.context, entries);
        return matched_colour20(colour, entries);
    }
    uint32_t i = p.nearest_palette_index(p.context, colour);
    uint32_t entry = colorref(p.palette_entry(p.context, i));
    uint32_t n = p.nearest_colour(p.context, colour) & 0xFFFFFF;
    // For a request of 0x0000FF, a GDI colour of 0x0000F0 is 3 * 225 = 675 away and a palette
    // entry of 0x000AFF is 4 * 100 = 400 away, so the palette entry is taken.
    if (weighted_distance(n, colour) < weighted_distance(entry, colour))
        return n;
    return as_palette_index ? kPaletteIndexFlag | (i & 0xFFFF) : entry;
}

bool register_block_in_range(int32_t first, int32_t count)
{
    // Added in 64 bits, since first and count come from the caller and could overflow 32. First
    // 250 with count 6 ends at 255 and passes; count 7 is refused.
    int64_t last = static_cast<int64_t>(first) + count - 1;
    return first >= 0 && last >= 0 && last <= 255;
}

bool set_video_dac(int32_t index, int32_t red, int32_t green, int32_t blue)
{
    // Mode 0 reports success before the index is looked at, so even an index out of range is
    // accepted and ignored there.
    if (cells.colours_mode == kEgaMode)
        return true;
    if (index < 0 || index > 255)
        return false;
    dac_entry d = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
    cells.video_dac[index] = d;
    cells.colour_table[index] = times_four(d.red, d.green, d.blue);
    return true;
}


bool set_video_dac_block(int32_t first, int32_t count, const uint8_t *rgb)
{
    return cells.colours_mode == kEgaMode || for_block(first, count, [rgb](int32_t i, int32_t at) {
               const uint8_t *v = rgb + at;
               cells.video_dac[i] = {v[0], v[1], v[2]};
               cells.colour_table[i] = times_four(v[0], v[1], v[2]);
           });
}

bool get_video_dac_block(int32_t first, int32_t count, uint8_t *rgb)
{
    // In mode 0 the caller's buffer is left unwritten although the result is true.
    return cells.colours_mode == kEgaMode || for_block(first, count, [rgb](int32_t i, int32_t at) {
               const dac_entry &d = cells.video_dac[i];
               put(rgb + at, d.red, d.green, d.blue);
           });
}

bool set_colours(int32_t first, int32_t count, const uint8_t *rgb)
{
    return for_block(first, count, [rgb](int32_t i, int32_t at) {
        const uint8_t *v = rgb + at;
        cells.colour_table[i] = {v[0], v[1], v[2], 0};
        // Dividing drops the two low bits: 255 is stored as 63 in the DAC, while the colour table
        // keeps 255 and get_colours returns it unchanged.
        cells.video_dac[i] = {static_cast<uint8_t>(v[0] / 4), static_cast<uint8_t>(v[1] / 4),
                              static_cast<uint8_t>(v[2] / 4)};
    });
}

bool get_colours(int32_t first, int32_t count, uint8_t *rgb)
{
    return for_block(first, count, [rgb](int32_t i, int32_t at) {
        const colour_entry &e = cells.colour_table[i];
        put(rgb + at, e.red, e.green, e.blue);
    });
}

void set_all_palette_registers(const uint8_t registers[16])
{
    if (cells.colours_mode == kVga256Mode)
        return;
    // Only the first 16 registers are replaced; the 17th keeps its value, although
    // get_all_palette_registers returns all 17.
    memcpy(cells.palette_registers, registers, 16);
}

void set_palette_register(int32_t reg, int32_t value)
{
    if (cells.colours_mode == kVga256Mode || reg < 0 || reg > 15)
        return;
    cells.palette_registers[reg] = static_cast<uint8_t>(value);
}

void get_all_palette_registers(uint8_t registers[17]) { memcpy(registers, cells.palette_registers, 17); }

void adjust_for_16_colours(colour_entry table[256])
{
    // 0xFC is 63 * 4 and 0x54 is 21 * 4, the values times_four gives for full and weak components.
    // The middle level, 42 * 4 = 0xA8, stays as it is.
    auto fix = [](uint8_t &c) {
        if (c == 0xFC)
            c = 0xFF;
        else if (c == 0x54)
            c = 0x57;
    };
    for (int i = 0; i < 256; ++i) {
        fix(table[i].red);
        fix(table[i].green);
        fix(table[i].blue);
    }
}

}  // namespace colour_model
