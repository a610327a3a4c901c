// Colours and palettes on Windows: the surfaces' palettes made from the
// colour table, the conversion of colour values with its raster operation,
// the matching of RGB colours through the surface's context, and the
// DOS-era register and DAC routines over the pure colour model.
#include "surfaces.h"
#include "gui/core/gui_core.h"

using namespace colour_model;

namespace {

constexpr int kPaletteEntries = 256;

// Laid out like LOGPALETTE, which declares just one entry, but with room for all 256, so that
// make_palette can pass it by a cast.
struct logical_palette {
    WORD version, count;
    PALETTEENTRY entries[kPaletteEntries];
};

// A null table leaves the zero-filled entries, giving 256 blacks. The result is null if GDI cannot
// create the palette.
HPALETTE make_palette(const colour_entry *table)
{
    logical_palette p{};
    // The version number GDI expects in a logical palette.
    p.version = 0x300;
    p.count = kPaletteEntries;
    if (table)
        for (int i = 0; i < kPaletteEntries; ++i)
            p.entries[i] = {table[i].red, table[i].green, table[i].blue, 0};
    return CreatePalette(reinterpret_cast<LOGPALETTE *>(&p));
}

bool is_printer(const GRAPHICS_CONTROL_BLOCK &s) { return s.type == kPrinterDevice; }
bool rgb_surface(const GRAPHICS_CONTROL_BLOCK &s) { return s.has(surface_flag::kRgbColours); }

void set_pixel_for_xor_corners(GRAPHICS_CONTROL_BLOCK &s, int x, int y)
{
    int X = scale_x(s, x), Y = scale_y(s, y);
    SetPixel(s.hdc, X, Y, 0);
    if (s.metafile_dc) {
        SetPixel(s.metafile_dc, X, Y, 0);
        mark_recorded(s);
    }
    __update_rectangle(&s, X, Y, X + 1, Y + 1);
}

// The platform of the matcher: the surface's context and palette.
uint32_t nearest_colour(void *context, uint32_t c)
{
    return GetNearestColor(static_cast<GRAPHICS_CONTROL_BLOCK *>(context)->hdc, c);
}
// A region's palette is attached to its bitmap and not kept in the surface, so for a null palette
// the context is asked which one it has selected.
HPALETTE palette_of(GRAPHICS_CONTROL_BLOCK *s)
{
    return s->palette ? s->palette : static_cast<HPALETTE>(GetCurrentObject(s->hdc, OBJ_PAL));
}
uint32_t nearest_index(void *context, uint32_t c)
{
    UINT i = GetNearestPaletteIndex(palette_of(static_cast<GRAPHICS_CONTROL_BLOCK *>(context)), c);
    // A failed search falls back to entry 0, so that CLR_INVALID is never used as an index.
    return i == CLR_INVALID ? 0 : i;
}
colour_entry palette_entry(void *context, uint32_t i)
{
    // Zeroed first, so an index the palette does not have comes out as black.
    PALETTEENTRY e{};
    GetPaletteEntries(palette_of(static_cast<GRAPHICS_CONTROL_BLOCK *>(context)), i, 1, &e);
    return {e.peRed, e.peGreen, e.peBlue, 0};
}
void system_entries(void *context, colour_entry entries[20])
{
    PALETTEENTRY e[20] = {};
    // Windows keeps its 20 static colours at both ends of the system palette, entries 0 to 9 and
    // 246 to 255.
    GetSystemPaletteEntries(static_cast<GRAPHICS_CONTROL_BLOCK *>(context)->hdc, 0, 10, e);
    GetSystemPaletteEntries(static_cast<GRAPHICS_CONTROL_BLOCK *>(context)->hdc, 246, 10, e + 10);
    for (int i = 0; i < 20; ++i)
        entries[i] = {e[i].peRed, e[i].peGreen, e[i].peBlue, 0};
}

// Wraps the surface in the callbacks above, so the colour model can ask GDI without knowing it.
// High-colour screens and printers are treated as if approximate colours had been allowed.
uint32_t matched(GRAPHICS_CONTROL_BLOCK &s, uint32_t colour, bool approximate, bool as_index)
{
    match_platform p{&s, nearest_colour, nearest_index, palette_entry, system_entries};
    bool pass = approximate || cells.high_colour_mode || is_printer(s);
    return match_colour(colour, pass, as_index, p);
}

void refuse_block(int32_t first, int32_t count)
{
    if (!register_block_in_range(first, count))
        __lumipane_error("register must be >=0 and <256");
}

}  // namespace

extern "C" {

// Null until the first __init_palette. __perform_colours selects it to release a surface's own
// palette before deleting that.
HPALETTE black_palette;

void xor_corners() { xor_corners_on(*current_surface); }

}  // extern "C"

// Works in reference coordinates, which set_pixel_for_xor_corners scales to the present size. Both
// contexts are back in the surface's draw mode at the end.
void xor_corners_on(GRAPHICS_CONTROL_BLOCK &s)
{
    int32_t w, h;
    reference_size(s, &w, &h);
    SetROP2(s.hdc, R2_XORPEN);
    if (s.metafile_dc)
        SetROP2(s.metafile_dc, R2_XORPEN);
    // A second XOR with the same value cancels the first, hence the two passes.
    for (int twice = 0; twice < 2; ++twice) {
        set_pixel_for_xor_corners(s, 0, 0);
        set_pixel_for_xor_corners(s, 0, h - 1);
        set_pixel_for_xor_corners(s, w - 1, 0);
        set_pixel_for_xor_corners(s, w - 1, h - 1);
    }
    SetROP2(s.hdc, s.draw_mode);
    if (s.metafile_dc)
        SetROP2(s.metafile_dc, s.draw_mode);
}

extern "C" {

// Runs its setup once per surface, guarded by kPaletteMade, so callers may call it before any work
// with colours. The first call of all also reads the screen's properties.
void __init_palette()
{
    if (cells.first_call) {
        HDC screen = screen_context();
        cells.high_colour_mode = GetDeviceCaps(screen, BITSPIXEL) >= 15;
        cells.screen_colours = GetDeviceCaps(screen, NUMCOLORS);
        release_screen_context(screen);
        black_palette = make_palette(nullptr);
        cells.first_call = 0;
    }
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    if (s.has(surface_flag::kPaletteMade))
        return;
    // Set before the cases below, so a surface that needs no palette, or whose palette could not
    // be created, is not tried again until __perform_colours clears the flag.
    s.flags |= surface_flag::kPaletteMade;
    if (is_printer(s) && rgb_surface(s)) {
        xor_corners();
        return;
    }
    if (s.palette)
        return;
    // RGB colours on a screen of 15 bits or more need no palette; a region still gets its corners
    // touched.
    if (!is_printer(s) && cells.high_colour_mode && rgb_surface(s)) {
        if (s.type == kRegionDevice)
            xor_corners();
        return;
    }
    // Has to come before make_palette, which copies the shared table as it stands.
    if (cells.screen_colours == 16 && !is_printer(s))
        adjust_for_16_colours(cells.colour_table);
    HPALETTE palette = make_palette(cells.colour_table);
    if (!palette)
        return;
    // A region's palette goes to its bitmap and s.palette stays null; other surfaces keep the
    // handle, and __select_palette or __perform_colours deletes it later.
    if (s.type == kRegionDevice) {
        __attach_bitmap_palette(s.hdc, palette);
        xor_corners();
    } else {
        SelectPalette(s.hdc, palette, TRUE);
        s.palette = palette;
        RealizePalette(s.hdc);
        if (is_printer(s))
            xor_corners();
    }
    // The recording already open was started without this palette. Later ones get it from
    // prepare_recording if the surface keeps it.
    if (s.metafile_dc) {
        SelectPalette(s.metafile_dc, palette, TRUE);
        RealizePalette(s.metafile_dc);
    }
}

// Besides converting the number, this sets the context's raster operation, so each colour decides
// whether the drawing after it is XORed. A plain colour brings back draw_mode.
COLORREF __getColorref(int colour)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    colour_request r = decode_colour(colour, rgb_surface(s));
    SetROP2(s.hdc, r.xor_drawing ? R2_XORPEN : s.draw_mode);
    if (r.rgb)
        return matched(s, r.colour, cells.approximate_colours != 0, true);
    return r.colour;
}

COLORREF getWinColour(int c) { return win_colour(c); }

int __getColour(COLORREF colour)
{
    // The palette must exist first, since the index found below is a position in it.
    __init_palette();
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    UINT i = GetNearestPaletteIndex(palette_of(&s), colour);
    return colour_number_of_index(i == CLR_INVALID ? 0 : i, rgb_surface(s));
}

COLORREF __get_matched_colour(COLORREF colour)
{
    // With no surface there is nothing to match against, and the colour is returned unchanged.
    if (!current_surface)
        return colour;
    if (!rgb_surface(*current_surface))
        __lumipane_error("The specified colour must be of type COLORREF");
    return matched(*current_surface, colour, false, false);
}

COLORREF get_matched_colour20c(RGBTRIPLE colour, PALETTEENTRY *entries)
{
    colour_entry e[20];
    for (int i = 0; i < 20; ++i)
        e[i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 0};
    // Packed as a COLORREF with red lowest: red 0x12, green 0x34, blue 0x56 give 0x563412.
    return matched_colour20(colour.rgbtRed | (colour.rgbtGreen << 8) | (colour.rgbtBlue << 16), e);
}

// Unless the surface is a region, it takes over the palette and later deletes it, so the caller
// must not. In high-colour mode nothing is done and the result is 0.
int __select_palette(int id, HPALETTE palette)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    if (!s || cells.high_colour_mode)
        return 0;
    if (s->type == kRegionDevice) {
        __attach_bitmap_palette(s->hdc, palette);
    } else {
        SelectPalette(s->hdc, palette, TRUE);
        HPALETTE old = s->palette;
        s->palette = palette;
        RealizePalette(s->hdc);
        // Deleted only after the new palette is selected, because GDI does not delete one still in
        // use by a context. Passing the same palette again must not destroy it.
        if (old && old != palette)
            DeleteObject(old);
    }
    if (s->type != kBitmapDevice)
        xor_corners();
    return 1;
}

// Rebuilds a surface's palette from the present colour table: the old one is released, the surface
// is made current for __init_palette, and the former surface is selected again.
int __perform_colours(int id)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    if (!s)
        return 0;
    GRAPHICS_CONTROL_BLOCK *previous = current_surface;
    // Takes the surface's own palette out of the context, so that it can be deleted next.
    if (black_palette)
        SelectPalette(s->hdc, black_palette, TRUE);
    if (s->type != kRegionDevice && s->palette)
        DeleteObject(s->palette);
    // Both the handle and the flag must be cleared, as either one would make __init_palette return
    // before building a palette.
    s->palette = nullptr;
    s->flags &= ~surface_flag::kPaletteMade;
    // Made current for the palette, then the previous surface again.
    for (GRAPHICS_CONTROL_BLOCK **link = &current_surface; *link; link = &(*link)->next)
        if (*link == s) {
            *link = s->next;
            // Moved to the head of the list, which is what makes a surface current. Its old link
            // was closed first, so it is in the list just once.
            s->next = current_surface;
            current_surface = s;
            break;
        }
    __init_palette();
    int result = previous->bitmap ? __select_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(previous->bitmap)))
                                  : __select_graphics_object(previous->id);
    mark_changed(*s);
    return result;
}

// Changes only how colours are interpreted from now on. A surface whose palette step is done keeps
// its palette until __perform_colours.
int __use_rgb_colours(int id, int flag)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    if (!s)
        return 0;
    if (flag)
        s->flags |= surface_flag::kRgbColours;
    else
        s->flags &= ~surface_flag::kRgbColours;
    return 1;
}

void __set_rgb_colours_default(int flag) { cells.rgb_colours_default = flag ? 1 : 0; }

void __change_background(COLORREF *colour)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    if (is_printer(s))
        return;
    __init_palette();
    // Both colours are first brought to what the device can show, so the value stored as
    // background at the end is the matched one and not the one requested.
    COLORREF b = GetNearestColor(s.hdc, *colour), k = GetNearestColor(s.hdc, 0);
    HPEN pen = take_road_pen(s, k);
    HBRUSH brush = __get_brush(b);
    SelectObject(s.hdc, brush);
    Rectangle(s.hdc, 0, 0, s.width, s.height);
    if (s.metafile_dc) {
        // take_road_pen may give no pen, in which case one is fetched for the recording.
        SelectObject(s.metafile_dc, pen ? pen : __get_pen(s.line_style, s.line_width, k));
        SelectObject(s.metafile_dc, brush);
        Rectangle(s.metafile_dc, 0, 0, s.width - 1, s.height - 1);
        mark_recorded(s);
    }
    mark_changed(s);
    s.background = b;
}

void __set_colours(int first, int count, unsigned char *rgb)
{
    if (!current_surface)
        return;
    // Checked before the table is touched, so a refused block changes none of it.
    refuse_block(first, count);
    set_colours(first, count, rgb);
}

void __get_colours(int first, int count, unsigned char *rgb)
{
    if (!current_surface)
        return;
    refuse_block(first, count);
    get_colours(first, count, rgb);
}

// The DOS-era routines: every argument by reference.
void __win_set_all_palette_regs(const unsigned char *registers) { set_all_palette_registers(registers); }
void __win_set_palette(const short *reg, const short *value) { set_palette_register(*reg, *value); }
void __win_get_all_palette_regs(unsigned char *registers) { get_all_palette_registers(registers); }

void __win_set_video_dac(const short *reg, const short *red, const short *green, const short *blue)
{
    // The range test is inside set_video_dac, which reports a bad register by returning false.
    if (!set_video_dac(*reg, *red, *green, *blue))
        __lumipane_error("register must be >=0 and < 256");
}

void __win_set_video_dac_block(const short *first, const short *count, const unsigned char *rgb)
{
    // In EGA mode the block is passed on without this range check; reading a block back follows
    // the same rule.
    if (cells.colours_mode != kEgaMode)
        refuse_block(*first, *count);
    set_video_dac_block(*first, *count, rgb);
}

void __win_get_video_dac_block(const short *first, const short *count, unsigned char *rgb)
{
    if (cells.colours_mode != kEgaMode)
        refuse_block(*first, *count);
    get_video_dac_block(*first, *count, rgb);
}

void __win_load_standard_colours() { load_standard_colours(); }

}  // extern "C"
