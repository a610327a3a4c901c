// Windows fonts on the current surface: choosing them (by name, number,
// LOGFONT, handle, the font dialog, or by changing the current one), their
// metrics, measuring and drawing text, and the text set-up of a new surface.
// Every font comes from the font cache (__get_font) and nothing here deletes
// one; a font selected into a surface is also selected into its recording.
#include "include/stdlib.h"
#include "surfaces.h"
#include "graphics.h"
#include "hershey_text.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

#include <commdlg.h>

#include <cstring>

extern "C" {

// At 1 the y of a text is its baseline, at 0 its top edge. draw_windows_text reads it at each
// call, so it applies to all surfaces alike.
int32_t text_baseline;
// Numbers 101 to 114 send text to the Hershey routine. Choosing a Windows font through
// process_font or __select_font sets it back to 0.
int32_t text_font_number;
void *(*gui_default_font_hook)();

}

namespace {

LOGFONTA enumerated_logfont;
// Kept between calls because the font dialog both starts from it and writes the choice into it.
LOGFONTA dialog_logfont;

// The sixteen named fonts: __select_font's names, __set_text_attribute's
// numbers 150-165 in this order.
struct named_font {
    // Compared with an upper-cased name, so it must itself be in capitals; face is the spelling
    // passed to GDI.
    const char *name;
    BYTE pitch_and_family;
    // The character set used unless a suffix after "/" in __select_font names another.
    BYTE char_set;
    const char *face;
};
// Row i answers to number 150 + i, so 152 is COURIER and 165 is WINGDINGS. A row inserted in the
// middle shifts every number after it, and the range in numbered_font has to follow the table's
// length.
constexpr named_font kNamedFonts[] = {
    {"8514OEM", 0x31, 255, "8514oem"},
    {"ARIAL", 0x22, 0, "Arial"},
    {"COURIER", 0x31, 0, "Courier"},
    {"COURIER NEW", 0x31, 0, "Courier New"},
    {"FIXEDSYS", 0x31, 0, "Fixedsys"},
    {"MODERN", 0x32, 255, "Modern"},
    {"MS SANS SERIF", 0x22, 0, "MS Sans Serif"},
    {"MS SERIF", 0x12, 0, "MS Serif"},
    {"ROMAN", 0x12, 255, "Roman"},
    {"SCRIPT", 0x42, 255, "Script"},
    {"SMALL FONTS", 0x22, 0, "Small Fonts"},
    {"SYMBOL", 0x12, 0, "Symbol"},
    {"SYSTEM", 0x22, 0, "System"},
    {"TERMINAL", 0x31, 255, "Terminal"},
    {"TIMES NEW ROMAN", 0x12, 0, "Times New Roman"},
    {"WINGDINGS", 0x02, 2, "WingDings"},
};
// The fallback for numbers that have no row of their own in the table.
constexpr named_font kCourierNew = {"COURIER NEW", 0x31, 0, "Courier New"};

// The current surface when it has a device context.
GRAPHICS_CONTROL_BLOCK *text_surface()
{
    return current_surface && current_surface->hdc ? current_surface : nullptr;
}

void upper_case(char *text)
{
    // Changes the text in place and only the letters a to z; accented letters keep their bytes,
    // whatever the locale.
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}

bool is_vector_face(const char *face)
{
    // One byte longer than the most that is copied, and zero-filled, so even a name of LF_FACESIZE
    // characters ends in a null.
    char upper[LF_FACESIZE + 1] = {};
    strncpy(upper, face, LF_FACESIZE);
    upper_case(upper);
    return strcmp(upper, "MODERN") == 0 || strcmp(upper, "ROMAN") == 0 || strcmp(upper, "SCRIPT") == 0;
}

// Keeps the contexts and the surface's font fields in step. Selecting a font directly would leave
// s.font stale, and change_current_font would then build on the wrong description.
void select_into_surface(GRAPHICS_CONTROL_BLOCK &s, HFONT font)
{
    SelectObject(s.hdc, font);
    s.font = font;
    if (s.metafile_dc) {
        SelectObject(s.metafile_dc, font);
        s.metafile_font = font;
    }
}

// The font from the cache, selected; text placed by its baseline from now on.
void process_font(GRAPHICS_CONTROL_BLOCK &s, LOGFONTA &description)
{
    select_into_surface(s, __get_font(&description));
    text_baseline = 1;
    text_font_number = 0;
}

void scale_size(const GRAPHICS_CONTROL_BLOCK &s, LOGFONTA &description)
{
    // Negative heights keep their sign and zero stays zero, so GDI's special meanings survive. The
    // result is cut towards zero: -11 at a scale of 1.5 gives -16.
    description.lfHeight = static_cast<LONG>(description.lfHeight * s.y_scale);
    description.lfWidth = static_cast<LONG>(description.lfWidth * s.x_scale);
}

// The current font's description changed by change(surface, description)
// and selected; nothing without a surface or a font.
template <typename Change>
void change_current_font(Change change)
{
    // The description is read back from the font now selected, so changes add up: bold followed by
    // italic gives both. Its sizes are already scaled, so a change that does not set new ones must
    // not scale again.
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    LOGFONTA f{};
    if (!s || !s->font || !GetObjectA(s->font, sizeof f, &f))
        return;
    change(*s, f);
    process_font(*s, f);
}

HFONT create_font(const GRAPHICS_CONTROL_BLOCK &s, const named_font &row, int char_set)
{
    LOGFONTA f{};
    // The unscaled cell is 14 high and 8 wide; at a scale of 2 both ways this asks for 28 by 16.
    f.lfHeight = static_cast<LONG>(14 * s.y_scale);
    f.lfWidth = static_cast<LONG>(8 * s.x_scale);
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = static_cast<BYTE>(char_set);
    // OUT_TT_PRECIS makes the font mapper favour TrueType, and MODERN is the one row exempted from
    // that.
    f.lfOutPrecision = strcmp(row.name, "MODERN") == 0 ? OUT_DEFAULT_PRECIS : OUT_TT_PRECIS;
    f.lfQuality = DRAFT_QUALITY;
    f.lfPitchAndFamily = row.pitch_and_family;
    strncpy(f.lfFaceName, row.face, LF_FACESIZE - 1);
    return __get_font(&f);
}

int CALLBACK yield_logfont(const LOGFONTA *offered, const TEXTMETRICA *, DWORD, LPARAM found)
{
    enumerated_logfont = *offered;
    *reinterpret_cast<bool *>(found) = true;
    // Returning 0 stops the enumeration, so the first font offered is the one kept.
    return 0;
}

HFONT create_enumed_font(const GRAPHICS_CONTROL_BLOCK &s, const char *name, int char_set)
{
    bool found = false;
    HDC screen = screen_context();
    EnumFontFamiliesA(screen, name, reinterpret_cast<FONTENUMPROCA>(yield_logfont), reinterpret_cast<LPARAM>(&found));
    release_screen_context(screen);
    LOGFONTA f = enumerated_logfont;
    // The enumerated size is replaced by the same scaled 14 by 8 cell that the named fonts get. A
    // char_set of -1 keeps the enumerated character set.
    f.lfHeight = static_cast<LONG>(14 * s.y_scale);
    f.lfWidth = static_cast<LONG>(8 * s.x_scale);
    if (char_set >= 0)
        f.lfCharSet = static_cast<BYTE>(char_set);
    return __get_font(&f);
}

// Asks the cache for a font with the same description at the surface's scale; the font passed in
// is only read.
HFONT scaled_system_font(const GRAPHICS_CONTROL_BLOCK &s, HFONT font)
{
    LOGFONTA f{};
    GetObjectA(font, sizeof f, &f);
    scale_size(s, f);
    return __get_font(&f);
}

HFONT gui_default_font()
{
    // The hook may be missing or may return null; either way the stock system font stands in, so
    // the result is usable in both cases.
    void *font = gui_default_font_hook ? gui_default_font_hook() : nullptr;
    return font ? static_cast<HFONT>(font) : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Expects upper case, which __select_font ensures. -1 means that no character set was named, and
// the caller then keeps the font's own.
int named_char_set(const char *text)
{
    if (strcmp(text, "OEM") == 0)
        return OEM_CHARSET;
    if (strcmp(text, "ANSI") == 0)
        return ANSI_CHARSET;
    if (strcmp(text, "SYMBOL") == 0)
        return SYMBOL_CHARSET;
    return -1;
}

// The Windows font of __set_text_attribute's number, null for one that
// chooses none; *base_height the row's base height.
const named_font *numbered_font(int number, int *base_height)
{
    *base_height = 14;
    // 4 to 114 choose no Windows font; the Hershey numbers 101 to 114 lie in this range.
    if (number < 0 || (number >= 4 && number <= 114))
        return nullptr;
    if (number == 2)
        *base_height = 8;
    else if (number == 3)
        *base_height = 16;
    if (number >= 150 && number <= 165)
        return &kNamedFonts[number - 150];
    // What remains, 0 to 3, 115 to 149 and anything above 165, is Courier New. Only 2 and 3 differ
    // in base height, with 8 and 16 instead of 14.
    return &kCourierNew;
}

void draw_windows_text(GRAPHICS_CONTROL_BLOCK &s, const char *text, int x, int y, COLORREF colour, int n)
{
    const UINT align = text_baseline == 1 ? TA_BASELINE : TA_TOP | TA_LEFT;
    // The position is scaled once and used for both contexts, so the recording matches the
    // surface.
    const int X = static_cast<int>(x * s.x_scale), Y = static_cast<int>(y * s.y_scale);
    // Alignment and colour belong to the context, so they are set before each output and again for
    // the recording.
    SetTextAlign(s.hdc, align);
    SetTextColor(s.hdc, colour);
    TextOutA(s.hdc, X, Y, text, n);
    if (s.metafile_dc) {
        SetTextAlign(s.metafile_dc, align);
        SetTextColor(s.metafile_dc, colour);
        TextOutA(s.metafile_dc, X, Y, text, n);
        mark_recorded(s);
    }
    SIZE extent{};
    GetTextExtentPoint32A(s.hdc, text, n, &extent);
    const int right = static_cast<int>((x + extent.cx + 1) * s.x_scale);
    if (text_baseline == 1)
        __update_rectangle(&s, X - 1, static_cast<int>((y - extent.cy - 1) * s.y_scale), right, Y + 1);
    else
        __update_rectangle(&s, X - 1, Y - 1, right, static_cast<int>((y + extent.cy + 1) * s.y_scale));
}

}  // namespace

extern "C" {

// The caller's name is left as it is (a literal may be passed): the upper-cased
// copy is cut at the "/".
void __select_font(const char *name)
{
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (!s || !name)
        return;
    // Both buffers start zero-filled and the copies below leave the last byte alone, so an
    // overlong name is cut and still ends in a null.
    char upper[LF_FACESIZE + 16] = {}, after[16] = {};
    const char *slash = strchr(name, '/');
    // For "Arial/OEM" the length is 5: upper becomes "ARIAL", after becomes "OEM", and OEM_CHARSET
    // replaces the 0 in the ARIAL row.
    size_t length = slash ? static_cast<size_t>(slash - name) : strlen(name);
    memcpy(upper, name, length < sizeof upper - 1 ? length : sizeof upper - 1);
    if (slash)
        strncpy(after, slash + 1, sizeof after - 1);
    upper_case(upper);
    upper_case(after);
    HFONT font;
    // The two system names count only without a suffix; with one they go through the table and the
    // enumeration like any other name.
    if (!slash && strcmp(upper, "SYSTEM FONT") == 0) {
        font = scaled_system_font(*s, gui_default_font());
    } else if (!slash && strcmp(upper, "SYSTEM FIXED FONT") == 0) {
        font = scaled_system_font(*s, static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
    } else {
        const int char_set = slash ? named_char_set(after) : -1;
        const named_font *row = nullptr;
        for (const named_font &f : kNamedFonts)
            if (strcmp(upper, f.name) == 0)
                row = &f;
        // A name in the table gets that row's settings; any other is looked up among the installed
        // families.
        font = row ? create_font(*s, *row, char_set >= 0 ? char_set : row->char_set)
                   : create_enumed_font(*s, upper, char_set);
    }
    select_into_surface(*s, font);
    text_baseline = 1;
    text_font_number = 0;
}

int __set_text_attribute(const short *font, const float *size, const float *rotation, const float *slant)
{
    // Turned, slanted or resized text is placed by its baseline, plain text by its top. Size 1
    // with no rotation or slant gives 0, and a size of 0 counts as unchanged.
    text_baseline = *rotation > 0 || *slant > 0 || (*size > 0 && *size != 1.0f);
    // Stored even when no Windows font follows from it, because that is how 101 to 114 take effect
    // in win_draw_text_ll.
    text_font_number = *font;
    int base_height;
    const named_font *row = numbered_font(*font, &base_height);
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (row && s) {
        const double k = *size == 0.0f ? 1.0 : *size;
        LOGFONTA f{};
        // Cut twice, after the scale and after the size: base 14 at a scale of 1.5 is 21, and a
        // size of 1.5 turns that into 31.
        f.lfHeight = static_cast<LONG>(static_cast<int>(base_height * s->y_scale) * k);
        f.lfWidth = static_cast<LONG>(static_cast<int>(8 * s->x_scale) * k);
        // GDI counts in tenths of a degree, so 45 becomes 450. The characters themselves turn only
        // in the vector faces; elsewhere just the line of text is slanted.
        f.lfEscapement = static_cast<LONG>(*rotation * 10.0);
        f.lfOrientation = is_vector_face(row->face) ? f.lfEscapement : 0;
        f.lfWeight = FW_NORMAL;
        // Converting a float outside the range of int is undefined, so such values, and NaN, which
        // fails both comparisons, give 0. A slant below 1, such as 0.5, is also cut to 0 and
        // leaves the font upright.
        f.lfItalic = *slant > -2147483648.0f && *slant < 2147483648.0f ? static_cast<BYTE>(static_cast<int>(*slant)) : 0;
        f.lfCharSet = row->char_set;
        f.lfOutPrecision = strcmp(row->face, "Modern") == 0 ? OUT_DEFAULT_PRECIS : OUT_TT_PRECIS;
        f.lfQuality = DRAFT_QUALITY;
        f.lfPitchAndFamily = row->pitch_and_family;
        strncpy(f.lfFaceName, row->face, LF_FACESIZE - 1);
        select_into_surface(*s, __get_font(&f));
    }
    // Depends on the number alone: 0 for 4 to 114, otherwise 1, even if there was no surface to
    // select a font into.
    return *font <= 3 || *font >= 115 ? 1 : 0;
}

void __select_logfont(LOGFONTA *description)
{
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (!s || !description)
        return;
    // Scales the caller's structure in place, so it holds the surface's sizes on return.
    // __select_font_id works on a copy instead.
    scale_size(*s, *description);
    process_font(*s, *description);
}

int __select_font_id(HFONT font)
{
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (!s)
        return 0;
    LOGFONTA f{};
    // A handle that GDI cannot describe gives 0 and leaves the current font alone. Otherwise the
    // font selected is a scaled one from the cache, not the handle passed in.
    if (!GetObjectA(font, sizeof f, &f))
        return 0;
    scale_size(*s, f);
    process_font(*s, f);
    return 1;
}

void __get_font_id(HFONT *font)
{
    // Hands out the handle in use, not a copy, so the caller must not delete it. Without a surface
    // *font keeps its value.
    if (current_surface && font)
        *font = current_surface->font;
}

void __scale_font(double k)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &, LOGFONTA &f) {
        // Works on the current size, so calls multiply: a height of 28 scaled by 0.5 twice ends at
        // 7. The surface's scale is already in it and is not applied again.
        f.lfHeight = static_cast<LONG>(f.lfHeight * k);
        f.lfWidth = static_cast<LONG>(f.lfWidth * k);
    });
}

void __size_in_pixels(int height, int width)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &s, LOGFONTA &f) {
        f.lfHeight = height;
        f.lfWidth = width;
        // The new sizes are in the caller's unscaled pixels, so the scale has to be applied here,
        // unlike in __scale_font.
        scale_size(s, f);
    });
}

void __size_in_points(int height, int width)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &s, LOGFONTA &f) {
        // A point is 1/72 inch: 12 points at 96 dots per inch give -16. The minus sign makes GDI
        // take the height as that of the characters, without the internal leading.
        f.lfHeight = -MulDiv(height, GetDeviceCaps(s.hdc, LOGPIXELSY), 72);
        f.lfWidth = -MulDiv(width, GetDeviceCaps(s.hdc, LOGPIXELSX), 72);
        scale_size(s, f);
    });
}

void __underline_font(char on)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &, LOGFONTA &f) { f.lfUnderline = static_cast<BYTE>(on); });
}

void __italic_font(char on)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &, LOGFONTA &f) { f.lfItalic = static_cast<BYTE>(on); });
}

void __bold_font(int on)
{
    // Turning bold off always gives normal weight, whatever weight the font had before.
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &, LOGFONTA &f) { f.lfWeight = on ? FW_BOLD : FW_NORMAL; });
}

void __stacked_rotate_font(double angle, int stacked)
{
    change_current_font([&](GRAPHICS_CONTROL_BLOCK &s, LOGFONTA &f) {
        f.lfEscapement = static_cast<LONG>(angle * 10);
        char face[LF_FACESIZE + 1] = {};
        // Asks the context which face is really in use, as the font mapper may have put another in
        // place of the one the description names.
        GetTextFaceA(s.hdc, LF_FACESIZE, face);
        // Characters turn with the line only when not stacked and only in a vector face; in other
        // cases the orientation stays as it was.
        if (stacked == 0 && is_vector_face(face))
            f.lfOrientation = f.lfEscapement;
    });
}

void __rotate_font(double angle) { __stacked_rotate_font(angle, 0); }

void __choose_font(COLORREF *colour)
{
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (!s || !colour)
        return;
    CHOOSEFONTA c{};
    c.lStructSize = sizeof c;
    c.hwndOwner = s->hwnd;
    c.hDC = s->hdc;
    c.lpLogFont = &dialog_logfont;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on dialog_logfont, and CF_EFFECTS adds the colour
    // choice that travels through rgbColors.
    c.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    c.rgbColors = *colour;
    c.nFontType = SCREEN_FONTTYPE;
    // comdlg32 from the system directory on first use, not at load.
    using choose_font_routine = BOOL(WINAPI *)(CHOOSEFONTA *);
    // The routine's address is kept once found. After a failure it stays null, and the next call
    // tries to load it again.
    static choose_font_routine choose;
    if (!choose) {
        void *dialogs = load_system_library("comdlg32.dll");
        choose = dialogs ? reinterpret_cast<choose_font_routine>(
                               reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(dialogs), "ChooseFontA")))
                         : nullptr;
    }
    // If the routine is missing or the dialog is cancelled, both the font and *colour stay as they
    // were.
    if (!choose || !choose(&c))
        return;
    *colour = c.rgbColors;
    scale_size(*s, dialog_logfont);
    process_font(*s, dialog_logfont);
}

void __font_metrics(int *m)
{
    // The caller's array must hold 20 elements. They are cleared first, so without a surface or
    // metrics the result is all zeros.
    for (int i = 0; i < 20; ++i)
        m[i] = 0;
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    TEXTMETRICA t{};
    if (!s || !GetTextMetricsA(s->hdc, &t))
        return;
    // Callers know these values by position, so the order must stay. The four characters go
    // through BYTE because char may be signed: a last character of 255 would otherwise come out as
    // -1.
    const int values[20] = {static_cast<int>(t.tmHeight), static_cast<int>(t.tmAscent), static_cast<int>(t.tmDescent),
                            static_cast<int>(t.tmInternalLeading), static_cast<int>(t.tmExternalLeading),
                            static_cast<int>(t.tmAveCharWidth), static_cast<int>(t.tmMaxCharWidth),
                            static_cast<int>(t.tmWeight), static_cast<int>(t.tmOverhang),
                            static_cast<int>(t.tmDigitizedAspectX), static_cast<int>(t.tmDigitizedAspectY),
                            static_cast<BYTE>(t.tmFirstChar), static_cast<BYTE>(t.tmLastChar),
                            static_cast<BYTE>(t.tmDefaultChar), static_cast<BYTE>(t.tmBreakChar), t.tmItalic,
                            t.tmUnderlined, t.tmStruckOut, t.tmPitchAndFamily, t.tmCharSet};
    memcpy(m, values, sizeof values);
}

void __current_font_info(LOGFONTA *description)
{
    // The sizes returned are those of the selected font, with the surface's scale already applied.
    if (current_surface && current_surface->font && description)
        GetObjectA(current_surface->font, sizeof *description, description);
}

void __current_font_info_f(int *v, char *name, int length)
{
    // Without a font neither v nor name is written, so the caller's values remain, unlike in
    // __font_metrics.
    if (!current_surface || !current_surface->font)
        return;
    LOGFONTA f{};
    GetObjectA(current_surface->font, sizeof f, &f);
    // Thirteen values in the order of the LOGFONT fields; v must have room for all of them.
    const int values[13] = {static_cast<int>(f.lfHeight), static_cast<int>(f.lfWidth), static_cast<int>(f.lfEscapement),
                            static_cast<int>(f.lfOrientation), static_cast<int>(f.lfWeight), f.lfItalic, f.lfUnderline,
                            f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                            f.lfPitchAndFamily};
    memcpy(v, values, sizeof values);
    int face = 0;
    while (face < LF_FACESIZE && f.lfFaceName[face])
        ++face;
    // Fills exactly length characters and adds no null. "Arial" in a field of 8 is followed by
    // three blanks, and in a field of 3 it becomes "Ari".
    for (int i = 0; i < length; ++i)
        name[i] = i < face ? f.lfFaceName[i] : ' ';
}

void __get_text_size(const char *text, int *width, int *height)
{
    *width = *height = 0;
    GRAPHICS_CONTROL_BLOCK *s = text_surface();
    if (!s || !text)
        return;
    SIZE extent{};
    // The extent is in the surface's pixels, and dividing by the scale returns it to the caller's
    // units: 30 at a scale of 1.5 gives 20.
    GetTextExtentPoint32A(s->hdc, text, static_cast<int>(strlen(text)), &extent);
    *width = static_cast<int>(extent.cx / s->x_scale);
    *height = static_cast<int>(extent.cy / s->y_scale);
}

void win_draw_text_ll(const char *text, int x, int y, int colour, int n)
{
    // All the text entries here meet in this routine. The palette is set up before the colour is
    // translated and, on a device surface, activated before anything is drawn.
    __init_palette();
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    const COLORREF c = __getColorref(colour);
    if (s.type == kRegionDevice)
        __activate_bitmap_palette(s.hdc);
    // The Hershey routine gets the unscaled position and the original colour number, not the
    // translated c.
    if (text_font_number >= 101 && text_font_number <= 114) {
        draw_hershey_text(text, x, y, colour, n);
        return;
    }
    // A negative length is treated as 0, so nothing is written.
    draw_windows_text(s, text, x, y, c, n > 0 ? n : 0);
}

// The length comes from the caller and no null is looked for, whereas __win_draw_text_l measures
// the text itself.
void __win_draw_text(const char *text, const short *x, const short *y, const int *colour, int length)
{
    win_draw_text_ll(text, *x, *y, *colour, length);
}

void __win_draw_text_l(const char *text, int x, int y, int colour)
{
    win_draw_text_ll(text, x, y, colour, static_cast<int>(strlen(text)));
}

// The text state of a new surface: font 1 at the top-left alignment, the
// Hershey state reset, transparent text background; on the first call the
// standard colours and the exit operations.
void __init_font()
{
    const short font = 1;
    const float one = 1.0f, zero = 0.0f;
    set_text_attribute_and_hershey_state(&font, &one, &zero, &zero);
    reset_hershey_transformation();
    if (current_surface && current_surface->hdc) {
        // The background mode belongs to each context, so the recording needs it as well;
        // otherwise its text would be replayed on filled boxes.
        SetBkMode(current_surface->hdc, TRANSPARENT);
        if (current_surface->metafile_dc)
            SetBkMode(current_surface->metafile_dc, TRANSPARENT);
    }
    static bool done;
    // The text state above is renewed for each surface; what follows happens once per process, so
    // a later surface does not reload the standard colours here.
    if (done)
        return;
    done = true;
    __win_load_standard_colours();
    graphics_exit_hook = __delete_objects;
    graphics_final_exit_hook = __delete_all_objects;
}

}  // extern "C"
