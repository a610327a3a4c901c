// Windows fonts and text on surfaces made in memory: the fonts chosen are
// read back as LOGFONT values (__current_font_info), text positions are
// compared by where the ink lands, never by glyph pixels (the display's
// fonts are substitutes).
#include "brox_test.h"
#include "fortran_calls.h"
#include "screenshot.h"
#include "graphics/surfaces.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

// Asks for surface 0, which means the current one. The tests write scales and the update rectangle
// straight through this pointer, so fetch it again after each region() call: deleting the surfaces
// ends what an earlier pointer named.
surface *current() { return brox::call<surface *>("__get_graphics_object", 0); }

// The height is set to an unlikely value before the call, so a call that writes nothing can be
// told from one that reports a font. NothingWithoutASurface relies on reading -12345 back.
LOGFONTA font_info()
{
    LOGFONTA f{};
    f.lfHeight = -12345;
    brox::call<void>("__current_font_info", &f);
    return f;
}

// Returns the handle rather than the description, since equal handles are the tests' proof that no
// new font was chosen or that a cached one came back.
HFONT font_id()
{
    HFONT f = nullptr;
    brox::call<void>("__get_font_id", &f);
    return f;
}

// The library takes these four values by address, so the parameters serve as the variables pointed
// at. The defaults ask for normal size, upright and unrotated.
int set_text_attribute(short font, float size = 1.0f, float rotation = 0.0f, float slant = 0.0f)
{
    return brox::call<int>("__set_text_attribute", &font, &size, &rotation, &slant);
}

// The rows that hold ink (a pixel other than black) on the current surface.
struct ink_rows {
    // -1 means that no ink was found. A blank surface thus fails a check such as top >= 20, but
    // would pass bottom < 20, so a test of the bottom must check the top as well.
    int top = -1, bottom = -1;
};
// The first row with ink fixes the top and each later one moves the bottom, so ink in rows 22 to
// 30 gives 22 and 30. Keep width and height within the surface: GetPixel answers CLR_INVALID
// outside it, which is not 0 and would count as ink.
ink_rows ink(int width, int height)
{
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    ink_rows r;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (GetPixel(dc, x, y) != 0) {
                if (r.top < 0)
                    r.top = y;
                r.bottom = y;
                break;
            }
    return r;
}

// Reads the resolution of the screen, not of the surface, because the expected sizes in points are
// worked out from the screen's dots per inch.
int screen_dpi(int which)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, which);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Surfaces live in a list that belongs to the library and outlasts a test, so it is emptied on
// both sides of each one. The RGB default is set before any region is made because a surface takes
// its flag when it is created.
struct Fonts : ::testing::Test {
    void SetUp() override
    {
        brox::call<void>("__delete_all_objects");
        brox::call<void>("__set_rgb_colours_default", 1);
    }
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
    void region(int w = 120, int h = 60) { ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, w, h), 1); }
};

// ---- Choosing a font by number -------------------------------------------------------

struct attribute_case {
    const char *name;
    short font;
    float size, rotation, slant;
    // Written to the surface after it has its first font and before the font under test is chosen,
    // so it affects only the latter.
    double y_scale;
    int result;
    // Rows with false stop here: their remaining members are zero and the loop does not read them.
    bool changes;  // a Windows font is chosen
    int height, width, escapement, orientation, italic, char_set, out_precision, pitch;
    const char *face;
};

// Each row starts from a new surface with its first font, makes one call and checks either that
// the handle is unchanged or every expected LOGFONT value.
TEST_F(Fonts, SetTextAttributeNumbersSizesAndRotation)
{
    // The scale is applied and truncated before the size. Font 1 is 14 high, so 0.75 gives 10 and
    // size 2 gives 20, where the other order would give 21. Font 2 is 8 high: 0.9 gives 7, and 1.5
    // times that is 10.5, kept as 10. Angles become tenths of a degree, so 45.55 is 455. The slant
    // goes into a single byte, so 30 stays 30 and 256 becomes 0.
    const attribute_case cases[] = {
        {"font 2", 2, 1, 0, 0, 1.0, 1, true, 8, 8, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"font 3", 3, 1, 0, 0, 1.0, 1, true, 16, 8, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"font 50 chooses none", 50, 1, 0, 0, 1.0, 0, false},
        {"Hershey 105 chooses none", 105, 1, 0, 0, 1.0, 0, false},
        {"negative: 1, none chosen", -3, 1, 0, 0, 1.0, 1, false},
        {"font 200 as 1", 200, 1, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"font 120 as 1", 120, 1, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"size 2", 1, 2, 0, 0, 1.0, 1, true, 28, 16, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"size 0 is 1", 1, 0, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"scale before size", 1, 2, 0, 0, 0.75, 1, true, 20, 16, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"size 1.5 truncates", 2, 1.5f, 0, 0, 0.9, 1, true, 10, 12, 0, 0, 0, 0, 4, 0x31, "Courier New"},
        {"rotation, no orientation", 1, 1, 90, 0, 1.0, 1, true, 14, 8, 900, 0, 0, 0, 4, 0x31, "Courier New"},
        {"Modern follows", 155, 1, 90, 0, 1.0, 1, true, 14, 8, 900, 900, 0, 255, 0, 0x32, "Modern"},
        {"Roman follows", 158, 1, 45.55f, 0, 1.0, 1, true, 14, 8, 455, 455, 0, 255, 4, 0x12, "Roman"},
        {"Script follows", 159, 1, 10, 0, 1.0, 1, true, 14, 8, 100, 100, 0, 255, 4, 0x42, "Script"},
        {"slant gives italic", 151, 1, 0, 30, 1.0, 1, true, 14, 8, 0, 0, 30, 0, 4, 0x22, "Arial"},
        {"slant low byte", 151, 1, 0, 256, 1.0, 1, true, 14, 8, 0, 0, 0, 0, 4, 0x22, "Arial"},
        {"8514oem", 150, 1, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 255, 4, 0x31, "8514oem"},
        {"WingDings", 165, 1, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 2, 4, 0x02, "WingDings"},
        {"Times", 164, 1, 0, 0, 1.0, 1, true, 14, 8, 0, 0, 0, 0, 4, 0x12, "Times New Roman"},
    };
    for (const attribute_case &c : cases) {
        SCOPED_TRACE(c.name);
        region();
        current()->y_scale = c.y_scale;
        // Taken before the call so that rows which choose nothing can show that the very same font
        // is still selected. The result alone does not tell: font -3 returns 1 and yet changes
        // nothing.
        const HFONT before = font_id();
        ASSERT_NE(before, nullptr);  // font 1 from __init_font
        EXPECT_EQ(set_text_attribute(c.font, c.size, c.rotation, c.slant), c.result);
        if (!c.changes) {
            EXPECT_EQ(font_id(), before);
        } else {
            LOGFONTA f = font_info();
            EXPECT_EQ(f.lfHeight, c.height);
            EXPECT_EQ(f.lfWidth, c.width);
            // Differs from the escapement on purpose: of the rotated rows only Modern, Roman and
            // Script turn their characters with the line, while Courier New at 90 degrees keeps 0.
            EXPECT_EQ(f.lfEscapement, c.escapement);
            EXPECT_EQ(f.lfOrientation, c.orientation);
            EXPECT_EQ(f.lfWeight, 400);
            EXPECT_EQ(f.lfItalic, c.italic);
            EXPECT_EQ(f.lfUnderline, 0);
            EXPECT_EQ(f.lfCharSet, c.char_set);
            EXPECT_EQ(f.lfOutPrecision, c.out_precision);
            EXPECT_EQ(f.lfClipPrecision, 0);
            EXPECT_EQ(f.lfQuality, DRAFT_QUALITY);
            EXPECT_EQ(f.lfPitchAndFamily, c.pitch);
            EXPECT_STREQ(f.lfFaceName, c.face);
        }
        // The surface goes before the next row makes its own, so a changed y_scale is not on the
        // list when the next first font is chosen.
        brox::call<void>("__delete_all_objects");
    }
}

// With no surface the result still follows the font number (2 gives 1, 60 gives 0), the changing
// calls do nothing, and the reading calls either write zeros or leave the caller's variable alone.
// Each variable starts at a non-zero value so that these two outcomes can be told apart.
TEST_F(Fonts, NothingWithoutASurface)
{
    EXPECT_EQ(set_text_attribute(2), 1);
    EXPECT_EQ(set_text_attribute(60), 0);
    brox::call<void>("__select_font", "arial");
    brox::call<void>("__scale_font", 2.0);
    brox::call<void>("__bold_font", 1);
    LOGFONTA f = font_info();
    EXPECT_EQ(f.lfHeight, -12345);  // untouched
    int w = 7, h = 7;
    brox::call<void>("__get_text_size", "text", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    int m[20];
    // Fills all twenty cells with a pattern, so a cell that the call skipped would not read as 0.
    memset(m, 0x55, sizeof m);
    brox::call<void>("__font_metrics", m);
    for (int v : m)
        EXPECT_EQ(v, 0);
    HFONT id = reinterpret_cast<HFONT>(7);
    brox::call<void>("__get_font_id", &id);
    EXPECT_EQ(id, reinterpret_cast<HFONT>(7));
    // A stock font is a valid handle, so the 0 can come only from the missing surface.
    EXPECT_EQ(brox::call<int>("__select_font_id", GetStockObject(SYSTEM_FONT)), 0);
}

// ---- Choosing a font by name ---------------------------------------------------------

struct name_case {
    // A face name, with an optional character set after a slash.
    const char *name;
    int height, width, char_set, out_precision, pitch;
    const char *face;
};

// Names match in any letter case and the face is reported in the library's own spelling. The part
// after the slash sets the character set: OEM gives 255, symbol 2 and ansi 0, the last for Modern,
// which has 255 when chosen as font 155. A word that is none of these, as in the Terminal row,
// does not stop the face from being chosen.
TEST_F(Fonts, SelectFontByNameKeepsTheCallersText)
{
    const name_case cases[] = {
        {"arial", 14, 8, 0, 4, 0x22, "Arial"},
        {"courier new/OEM", 14, 8, 255, 4, 0x31, "Courier New"},
        {"Times New Roman/symbol", 14, 8, 2, 4, 0x12, "Times New Roman"},
        {"modern/ansi", 14, 8, 0, 0, 0x32, "Modern"},
        {"terminal/neither", 14, 8, 255, 4, 0x31, "Terminal"},
        {"WINGDINGS", 14, 8, 2, 4, 0x02, "WingDings"},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.name);
        region();
        // A copy of the text from before the call, compared with the caller's own characters
        // afterwards. The library has to split name and suffix without cutting the string it was
        // given.
        const std::string kept = c.name;
        brox::call<void>("__select_font", c.name);  // a literal: never written
        EXPECT_EQ(kept, c.name);
        LOGFONTA f = font_info();
        EXPECT_EQ(f.lfHeight, c.height);
        EXPECT_EQ(f.lfWidth, c.width);
        EXPECT_EQ(f.lfCharSet, c.char_set);
        EXPECT_EQ(f.lfOutPrecision, c.out_precision);
        EXPECT_EQ(f.lfPitchAndFamily, c.pitch);
        EXPECT_EQ(f.lfQuality, DRAFT_QUALITY);
        EXPECT_EQ(f.lfWeight, 400);
        EXPECT_STREQ(f.lfFaceName, c.face);
        brox::call<void>("__delete_all_objects");
    }
}

// Takes the first family that does not begin with '@', the mark of the variants for vertical
// writing. Returning 1 goes on with the enumeration and 0 ends it; the LPARAM carries the address
// of the string to fill.
int CALLBACK first_family(const LOGFONTA *offered, const TEXTMETRICA *, DWORD, LPARAM found)
{
    auto *name = reinterpret_cast<std::string *>(found);
    if (offered->lfFaceName[0] == '@')
        return 1;
    *name = offered->lfFaceName;
    return 0;
}

TEST_F(Fonts, SelectFontEnumeratesAndKeepsTheLastFamilyFound)
{
    // An installed family that is none of the sixteen names, written in lower case.
    std::string family;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesA(screen, nullptr, reinterpret_cast<FONTENUMPROCA>(first_family), reinterpret_cast<LPARAM>(&family));
    ReleaseDC(nullptr, screen);
    // The rest of the test needs one installed family, so it stops here if the system offered
    // none.
    ASSERT_FALSE(family.empty());
    std::string lower = family;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char &c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    region();
    // The two scales differ so that a swap of the axes would show: the usual 14 by 8 becomes 7
    // high (14 * 0.5) and 16 wide (8 * 2).
    current()->x_scale = 2.0;
    current()->y_scale = 0.5;
    brox::call<void>("__select_font", (lower + "/oem").c_str());
    LOGFONTA f = font_info();
    EXPECT_EQ(f.lfFaceName, family);
    EXPECT_EQ(f.lfHeight, 7);
    EXPECT_EQ(f.lfWidth, 16);
    EXPECT_EQ(f.lfCharSet, 255);
    // An unknown name falls back to the family found last, but not to the whole earlier choice:
    // the OEM character set asked for with it is dropped.
    brox::call<void>("__select_font", "no such family at all");
    f = font_info();
    EXPECT_EQ(f.lfFaceName, family);  // the last family found
    EXPECT_EQ(f.lfHeight, 7);
    EXPECT_NE(f.lfCharSet, 255);  // its own character set again

    // These two names lead to stock fonts, so the expected description is read from the stock
    // object itself. The sizes are compared only for the fixed font, which is scaled by the
    // surface's 2.0 and 0.5 as well.
    for (const char *name : {"system fixed font", "System Font"}) {
        SCOPED_TRACE(name);
        brox::call<void>("__select_font", name);
        LOGFONTA expected{};
        GetObjectA(GetStockObject(strcmp(name, "System Font") == 0 ? DEFAULT_GUI_FONT : SYSTEM_FIXED_FONT),
                   sizeof expected, &expected);
        f = font_info();
        EXPECT_STREQ(f.lfFaceName, expected.lfFaceName);
        if (strcmp(name, "system fixed font") == 0) {
            EXPECT_EQ(f.lfHeight, static_cast<LONG>(expected.lfHeight * 0.5));
            EXPECT_EQ(f.lfWidth, expected.lfWidth * 2);
        }
    }
}

// ---- Changing the current font -------------------------------------------------------

TEST_F(Fonts, ChangesOfTheCurrentFont)
{
    // Each change is a lambda without captures, which converts to a plain function pointer and so
    // fits in a constant table.
    struct change_case {
        const char *name;
        void (*change)();
        int height, width, weight, italic, underline, escapement, orientation;
    };
    // Every row starts from Courier New, 14 by 8. Scaling by 1.5 gives 21 by 12. Points become
    // negative pixel sizes, so at 96 dots per inch 72 and 36 points would give -96 and -48. Any
    // non-zero value for bold, here 9, gives weight 700, while italic keeps the byte it was given.
    // An angle of 30.07 is cut to 300 tenths.
    const change_case cases[] = {
        {"scale 1.5", [] { brox::call<void>("__scale_font", 1.5); }, 21, 12, 400, 0, 0, 0, 0},
        {"pixels", [] { brox::call<void>("__size_in_pixels", 30, 11); }, 30, 11, 400, 0, 0, 0, 0},
        {"points", [] { brox::call<void>("__size_in_points", 72, 36); },
         -MulDiv(72, screen_dpi(LOGPIXELSY), 72), -MulDiv(36, screen_dpi(LOGPIXELSX), 72), 400, 0, 0, 0, 0},
        {"underline", [] { brox::call<void>("__underline_font", static_cast<char>(1)); }, 14, 8, 400, 0, 1, 0, 0},
        {"italic", [] { brox::call<void>("__italic_font", static_cast<char>(5)); }, 14, 8, 400, 5, 0, 0, 0},
        {"bold", [] { brox::call<void>("__bold_font", 9); }, 14, 8, 700, 0, 0, 0, 0},
        {"bold off", [] { brox::call<void>("__bold_font", 0); }, 14, 8, 400, 0, 0, 0, 0},
        {"rotate", [] { brox::call<void>("__rotate_font", 30.07); }, 14, 8, 400, 0, 0, 300, 0},
        {"stacked", [] { brox::call<void>("__stacked_rotate_font", -45.0, 1); }, 14, 8, 400, 0, 0, -450, 0},
    };
    for (const change_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new surface for each row, so no change builds on the one before it.
        region();
        c.change();
        LOGFONTA f = font_info();
        EXPECT_EQ(f.lfHeight, c.height);
        EXPECT_EQ(f.lfWidth, c.width);
        EXPECT_EQ(f.lfWeight, c.weight);
        EXPECT_EQ(f.lfItalic, c.italic);
        EXPECT_EQ(f.lfUnderline, c.underline);
        EXPECT_EQ(f.lfEscapement, c.escapement);
        EXPECT_EQ(f.lfOrientation, c.orientation);
        EXPECT_STREQ(f.lfFaceName, "Courier New");
        brox::call<void>("__delete_all_objects");
    }
}

// Plain rotation turns the characters with the line only for the vector faces, and stacked
// rotation changes the escapement alone. The second half therefore expects the orientation left by
// the first call, 900 or 0, next to an escapement of 450.
TEST_F(Fonts, RotationOrientationFollowsVectorFacesUnlessStacked)
{
    region();
    set_text_attribute(158);  // Roman
    brox::call<void>("__rotate_font", 90.0);
    char face[LF_FACESIZE] = {};
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    // Asks the context which face it really uses, which may differ from the face named in the
    // LOGFONT when the system substitutes a font.
    GetTextFaceA(dc, sizeof face, face);
    // The context's face decides: the face the system chose for "Roman".
    const bool vector = _stricmp(face, "Roman") == 0 || _stricmp(face, "Modern") == 0 || _stricmp(face, "Script") == 0;
    EXPECT_EQ(font_info().lfEscapement, 900);
    EXPECT_EQ(font_info().lfOrientation, vector ? 900 : 0) << face;
    brox::call<void>("__stacked_rotate_font", 45.0, 1);
    EXPECT_EQ(font_info().lfEscapement, 450);
    EXPECT_EQ(font_info().lfOrientation, vector ? 900 : 0);  // kept
}

// Both ways in multiply height and width by the surface's scales and truncate: 11 by 9 at 2.0 and
// 0.5 becomes 22 by 4, and 10 by 10 becomes 20 by 5.
TEST_F(Fonts, LogfontAndHandleSelectionsScaleAndShareTheCache)
{
    region();
    current()->x_scale = 0.5;
    current()->y_scale = 2.0;
    LOGFONTA f{};
    f.lfHeight = 11;
    f.lfWidth = 9;
    strcpy(f.lfFaceName, "Arial");
    brox::call<void>("__select_logfont", &f);
    EXPECT_EQ(f.lfHeight, 22);  // scaled in place
    EXPECT_EQ(f.lfWidth, 4);
    const HFONT first = font_id();
    LOGFONTA got = font_info();
    EXPECT_EQ(got.lfHeight, 22);
    EXPECT_EQ(got.lfWidth, 4);
    // The same description again: the cache's font.
    LOGFONTA again{};
    // A second structure is filled because the call scales the caller's own: passing f again would
    // ask for a height of 44, not 22, and so for another font.
    again.lfHeight = 11;
    again.lfWidth = 9;
    strcpy(again.lfFaceName, "Arial");
    brox::call<void>("__select_logfont", &again);
    EXPECT_EQ(font_id(), first);

    LOGFONTA source{};
    source.lfHeight = 10;
    source.lfWidth = 10;
    strcpy(source.lfFaceName, "Courier New");
    HFONT handle = CreateFontIndirectA(&source);
    EXPECT_EQ(brox::call<int>("__select_font_id", handle), 1);
    got = font_info();
    EXPECT_EQ(got.lfHeight, 20);
    EXPECT_EQ(got.lfWidth, 5);
    EXPECT_NE(font_id(), handle);  // a cached copy, the program's own left alone
    // The program may delete its handle now, since the surface holds a different font object made
    // from the same description.
    DeleteObject(handle);
    // A value that is no font handle is refused with 0, and the next line shows that the font
    // chosen before is still in use.
    EXPECT_EQ(brox::call<int>("__select_font_id", reinterpret_cast<HFONT>(0x1234)), 0);
    EXPECT_EQ(font_info().lfHeight, 20);
}

// ---- Reading ---------------------------------------------------------------------------

TEST_F(Fonts, MetricsAndFortranFontInformation)
{
    region();
    // The slant of 7 serves as a marker: it must come back as the italic byte in the Fortran
    // information below.
    set_text_attribute(3, 1.0f, 0.0f, 7.0f);
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    TEXTMETRICA t{};
    ASSERT_TRUE(GetTextMetricsA(dc, &t));
    int m[20] = {};
    brox::call<void>("__font_metrics", m);
    // The twenty integers follow the order of the members of TEXTMETRIC, with every small member
    // widened to an int. The values are read from the same context, so the test holds for whatever
    // font the system substitutes.
    const int expected[20] = {(int)t.tmHeight, (int)t.tmAscent, (int)t.tmDescent, (int)t.tmInternalLeading,
                              (int)t.tmExternalLeading, (int)t.tmAveCharWidth, (int)t.tmMaxCharWidth,
                              (int)t.tmWeight, (int)t.tmOverhang, (int)t.tmDigitizedAspectX,
                              (int)t.tmDigitizedAspectY, (BYTE)t.tmFirstChar, (BYTE)t.tmLastChar,
                              (BYTE)t.tmDefaultChar, (BYTE)t.tmBreakChar, t.tmItalic, t.tmUnderlined,
                              t.tmStruckOut, t.tmPitchAndFamily, t.tmCharSet};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;

    int v[13];
    memset(v, 0x55, sizeof v);
    brox::character name(16, "x");
    brox::fortran("CURRENT_FONT_INFO#", v, name);
    // The order is that of LOGFONT from height to pitch and family. The 16 by 8 is font 3, the 7
    // is the slant given above, and the face travels separately in the CHARACTER argument.
    const int info[13] = {16, 8, 0, 0, 400, 7, 0, 0, 0, 4, 0, 1, 0x31};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(v[i], info[i]) << i;
    // Fortran text is padded with blanks and has no terminator: the 11 characters of the name and
    // 5 blanks fill 16. The shorter variable below takes just the first 4.
    EXPECT_EQ(name.bytes, "Courier New     ");
    brox::character short_name(4, "");
    brox::fortran("CURRENT_FONT_INFO#", v, short_name);
    EXPECT_EQ(short_name.bytes, "Cour");
}

// Sizes are given in the program's coordinates, so the pixel extent is divided by each scale: an
// extent of 80 by 16 would be reported as 40 by 32. The scales are set after the font was chosen,
// so the font itself stays unscaled.
TEST_F(Fonts, TextSizeIsTheExtentOverTheScale)
{
    region();
    current()->x_scale = 2.0;
    current()->y_scale = 0.5;
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    SIZE e{};
    GetTextExtentPoint32A(dc, "Hello text", 10, &e);
    int w = 0, h = 0;
    brox::call<void>("__get_text_size", "Hello text", &w, &h);
    EXPECT_EQ(w, static_cast<int>(e.cx / 2.0));
    EXPECT_EQ(h, static_cast<int>(e.cy / 0.5));
    // Without this, two extents of zero would satisfy the comparisons above.
    EXPECT_GT(w, 0);
}

// ---- Drawing -----------------------------------------------------------------------------

TEST_F(Fonts, TextIsPlacedByTopLeftThenByBaseline)
{
    // A new surface places text with its top at y, so the ink of the H begins at row 20 or below.
    // Once a font is chosen by name, y is the baseline, and an H, which has nothing below it, ends
    // above row 20.
    const int width = 60, height = 50;
    region(width, height);
    brox::call<void>("__win_draw_text_l", "H", 10, 20, 0xFFFFFF);
    ink_rows top = ink(width, height);
    EXPECT_GE(top.top, 20);
    brox::call<void>("__delete_all_objects");

    region(width, height);
    brox::call<void>("__select_font", "courier new");
    brox::call<void>("__win_draw_text_l", "H", 10, 20, 0xFFFFFF);
    ink_rows base = ink(width, height);
    // Rules out a blank surface, for which bottom is -1 and the next check would pass by itself.
    EXPECT_GE(base.top, 0);
    EXPECT_LT(base.bottom, 20);
    brox::call<void>("__delete_all_objects");

    // The Fortran entry with the CHARACTER length: only the first character.
    region(width, height);
    short x = 10, y = 20;
    int colour = 0xFFFFFF;
    // Every argument goes by address except the last, the length of the CHARACTER argument. It is
    // 1 here although four letters are passed, so the text must end by the length and not at the
    // null.
    brox::call<void>("DRAW_TEXT#", "HHHH", &x, &y, &colour, 1);
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    int right = 0;
    for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx)
            if (GetPixel(dc, xx, yy) != 0 && xx > right)
                right = xx;
    // The single cell covers columns 10 to 17 and the limit of 22 leaves some room for overhang.
    // Four cells would reach about column 41.
    EXPECT_LT(right, 10 + 12);  // one cell of 8, not four
    EXPECT_GE(ink(width, height).top, 20);
}

// The box is the text's extent with a border of one unit or pixel, lying below y for top placement
// and above y for the baseline. With scales 0.5 and 3.0 the point (30, 40) is pixel (15, 120), so
// left is 14 and bottom 121. An extent of 14 would then put the top at (40 - 14 - 1) * 3 = 75.
TEST_F(Fonts, DrawingGrowsTheUpdateRectangleByItsAlignment)
{
    struct update_case {
        const char *name;
        bool baseline;
        double x_scale, y_scale;
    };
    const update_case cases[] = {
        {"top", false, 1.0, 1.0},
        {"top scaled", false, 2.0, 0.5},
        {"baseline", true, 1.0, 1.0},
        {"baseline scaled", true, 0.5, 3.0},
    };
    for (const update_case &c : cases) {
        SCOPED_TRACE(c.name);
        region(200, 200);
        if (c.baseline)
            brox::call<void>("__select_font", "courier new");
        // The scales are set after the font is chosen, so the extent measured below is that of an
        // unscaled font and only the positions are scaled.
        surface *s = current();
        s->x_scale = c.x_scale;
        s->y_scale = c.y_scale;
        // Minimums at the largest integer and maximums at 0 form the empty rectangle, which the
        // first drawing replaces on all four sides.
        s->update_rect[0] = s->update_rect[1] = 0x7FFFFFFF;
        s->update_rect[2] = s->update_rect[3] = 0;
        SIZE e{};
        GetTextExtentPoint32A(s->hdc, "Ab", 2, &e);
        brox::call<void>("__win_draw_text_l", "Ab", 30, 40, 0xFF);
        const int X = static_cast<int>(30 * c.x_scale), Y = static_cast<int>(40 * c.y_scale);
        const int right = static_cast<int>((30 + e.cx + 1) * c.x_scale);
        int expected[4] = {X - 1, Y - 1, right, static_cast<int>((40 + e.cy + 1) * c.y_scale)};
        if (c.baseline) {
            expected[1] = static_cast<int>((40 - e.cy - 1) * c.y_scale);
            expected[3] = Y + 1;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s->update_rect[i], expected[i]) << i;
        brox::call<void>("__delete_all_objects");
    }
}

// Keeps only the records about fonts, text and text settings, and returns 1 so that the
// enumeration runs to the end. The LPARAM carries the address of the caller's vector.
int CALLBACK text_records(HDC, HANDLETABLE *, const ENHMETARECORD *record, int, LPARAM list)
{
    auto *found = reinterpret_cast<std::vector<DWORD> *>(list);
    if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTCREATEFONTINDIRECTW ||
        record->iType == EMR_SETTEXTALIGN || record->iType == EMR_SETTEXTCOLOR || record->iType == EMR_SETBKMODE)
        found->push_back(record->iType);
    return 1;
}

TEST_F(Fonts, FontsAndTextReachTheRecording)
{
    // Recording needs a region surface, which __create_graphics_region does not make, so it comes
    // from the test seam. The functions found there are called directly, hence the fpu_guard
    // around them.
    auto make = reinterpret_cast<surface *(*)(int, int, int)>(brox::call<void *>("__brox_test_seam", "make_region_surface"));
    auto drop = reinterpret_cast<void (*)(surface *)>(brox::call<void *>("__brox_test_seam", "delete_region_surface"));
    ASSERT_NE(make, nullptr);
    surface *s;
    {
        brox::fpu_guard guard;
        s = make(6, 100, 50);
    }
    ASSERT_EQ(brox::call<int>("__open_metafile", 6), 1);
    brox::call<void>("__select_font", "arial");
    // One font object serves both the surface and its open recording.
    EXPECT_EQ(s->metafile_font, s->font);
    EXPECT_NE(s->font, nullptr);
    // Choosing a font does not count as drawing: the recording is marked as used only by the text
    // that follows.
    EXPECT_FALSE(s->has(surface_flag::kMetafileUsed));
    brox::call<void>("__win_draw_text_l", "Rec", 5, 30, 0x00FF00);
    EXPECT_TRUE(s->has(surface_flag::kMetafileUsed));
    ASSERT_EQ(brox::call<int>("__close_metafile", 6), 1);
    ASSERT_NE(s->metafiles, nullptr);
    std::vector<DWORD> types;
    // No device context is needed, because the callback reads the records and plays none of them.
    EnumEnhMetaFile(nullptr, s->metafiles->emf, text_records, &types, nullptr);
    bool text = false, font = false, align = false;
    for (DWORD t : types) {
        text |= t == EMR_EXTTEXTOUTA || t == EMR_EXTTEXTOUTW;
        font |= t == EMR_EXTCREATEFONTINDIRECTW;
        align |= t == EMR_SETTEXTALIGN;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(font);
    EXPECT_TRUE(align);
    brox::fpu_guard guard;
    drop(s);
}

}  // namespace

// ---- The font dialog --------------------------------------------------------------------

// Waits (a poll a tick, at most 20 s) for this process's font dialog, saves
// it once, then sets the size box and presses the button.
struct dialog_answer {
    int button;
    // Null leaves the size box as the dialog shows it.
    const char *size;
    // Written by the answering thread and read by the test only after it has waited for that
    // thread.
    bool seen = false;
};

// Matches a visible window of the system's dialog class that belongs to this process, so another
// program's dialog is not answered. Returning FALSE ends EnumWindows, and the handle found stays
// in the caller's variable.
BOOL CALLBACK find_dialog(HWND window, LPARAM found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (process == GetCurrentProcessId() && strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Runs on a thread of its own, because the call that opens the dialog does not return until the
// dialog is closed.
DWORD WINAPI answer_dialog(void *parameter)
{
    auto *answer = static_cast<dialog_answer *>(parameter);
    HWND dialog = nullptr;
    // The unsigned difference of two tick counts stays right when the counter wraps to 0 during
    // the wait.
    for (DWORD start = GetTickCount(); !dialog && GetTickCount() - start < 20000;) {
        EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            Sleep(20);  // a poll of the condition, not a wait for time
    }
    if (!dialog)
        return 0;
    answer->seen = true;
    if (answer->button == IDOK)
        brox_screenshot(dialog, "font_dialog");
    if (answer->size)
        SetDlgItemTextA(dialog, 0x472, answer->size);  // the size combo box
    // Posted rather than sent, so this thread does not wait for the dialog to handle its own
    // closing.
    PostMessageA(dialog, WM_COMMAND, answer->button, 0);
    return 0;
}

// Cancel comes first, while the font is still the one the surface started with; OK then has to
// replace both the font and the way text is placed.
TEST_F(Fonts, ChooseFontKeepsTheDialogFontAndColour)
{
    region();
    const HFONT before = font_id();
    for (int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        dialog_answer answer{button, nullptr};
        // Started before the blocking call below, so the thread is already looking when the dialog
        // appears.
        HANDLE thread = CreateThread(nullptr, 0, answer_dialog, &answer, 0, nullptr);
        COLORREF colour = 0x00FF00;
        brox::call<void>("__choose_font", &colour);
        // The answer is on this loop's stack, so the thread has to be finished before the round
        // ends. The 30 s cover its 20 s of polling.
        WaitForSingleObject(thread, 30000);
        CloseHandle(thread);
        EXPECT_TRUE(answer.seen);
        if (button == IDCANCEL) {
            EXPECT_EQ(font_id(), before);  // nothing changes
            EXPECT_EQ(colour, 0x00FF00u);
        } else {
            EXPECT_NE(font_id(), before);
            LOGFONTA f = font_info();
            EXPECT_NE(f.lfFaceName[0], 0);
            EXPECT_NE(f.lfHeight, 0);
            // Text is placed by its baseline now.
            EXPECT_EQ(*reinterpret_cast<int32_t *>(brox::call<void *>("__brox_test_seam", "text_baseline")), 1);
        }
    }
}
