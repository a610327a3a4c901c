// The Hershey routines through their Fortran entries, on RGB surfaces made
// in memory: end points, pixels read back with GetPixel, the Hershey state
// read through the test seam, and a picture of every font.
#include "brox_test.h"
#include "fortran_calls.h"
#include "screenshot.h"
#include "graphics/surfaces.h"
#include "surface_window.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

// Laid over the memory that seam("hershey_state") returns, so the order and types of the fields
// must match the library's own: four doubles, the scale at byte 32, the font at 40 and, after two
// bytes of padding, the table at 44.
struct hershey_state_view {
    double transformation[4];
    double scale;
    int16_t font;
    int32_t table;
};

// The cast to T is unchecked, so T has to fit what the name stands for. EXPECT_NE records a null
// address but does not stop the test.
template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

// Rotation and slant are in degrees. The state outlives the call, and a new surface resets it, so
// call this after region().
void attributes(int16_t font, float size = 1.0f, float rotation = 0.0f, float slant = 0.0f)
{
    brox::fortran("SET_TEXT_ATTRIBUTE#", font, size, rotation, slant);
}

struct end_point {
    int16_t x, y;
    bool operator==(const end_point &o) const { return x == o.x && y == o.y; }
};
std::ostream &operator<<(std::ostream &o, const end_point &p) { return o << "(" << p.x << ", " << p.y << ")"; }

end_point draw(const char *entry, int16_t glyph, int16_t x, int16_t y, int32_t colour = 0xFFFFFF)
{
    // No case expects (123, 123), so an entry that leaves the end point unwritten fails the
    // comparison.
    end_point e{123, 123};
    brox::fortran(entry, glyph, x, y, colour, e.x, e.y);
    return e;
}

HDC dc()
{
    HDC context = nullptr;
    brox::call<void>("__get_current_dc", &context);
    return context;
}

// Row by row from the top, pixel (x, y) at index y * w + x, so pictures of two surfaces of equal
// size compare with ==.
std::vector<COLORREF> pixels(int w, int h)
{
    std::vector<COLORREF> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back(GetPixel(dc(), x, y));
    return p;
}

// Objects are deleted before and after each test, which lets the tests reuse the same region ids.
struct Hershey : ::testing::Test {
    void SetUp() override
    {
        brox::call<void>("__delete_all_objects");
        brox::call<void>("__set_rgb_colours_default", 1);
    }
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
    void region(int id = 1, int w = 200, int h = 120)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(brox::call<int>("__create_graphics_region", id, w, h), 1);
    }
};

TEST_F(Hershey, GlyphEndPoints)
{
    struct end_case {
        const char *name;
        const char *entry;
        int16_t glyph, x, y;
        float size, rotation;
        end_point end;
    };
    // The end is the start plus the advance, scaled and then rotated: A moves 7 at size 1 and 14
    // at size 2. The blank's 8 goes up at 90 degrees, from y 30 to 22, because y grows downwards.
    // For glyph 4000 the first entry answers (-1, -1), the second the start point.
    const end_case cases[] = {
        {"A of font 101", "DRAW_HERSHEY#", 501, 100, 100, 1, 0, {107, 100}},
        {"A at size 2", "DRAW_HERSHEY#", 501, 100, 100, 2, 0, {114, 100}},
        {"blank", "DRAW_HERSHEY#", 0, 40, 30, 1, 0, {48, 30}},
        {"blank rotated 90", "DRAW_HERSHEY#", 0, 40, 30, 1, 90, {40, 22}},
        {"blank rotated 180", "DRAW_HERSHEY1#", 0, 40, 30, 1, 180, {32, 30}},
        {"own glyph", "DRAW_HERSHEY#", 3931, 10, 50, 1, 0, {16, 50}},
        {"glyph 4000", "DRAW_HERSHEY#", 4000, 10, 50, 1, 0, {-1, -1}},
        {"glyph -2", "DRAW_HERSHEY#", -2, 10, 50, 1, 0, {-1, -1}},
        {"glyph 4000, second form", "DRAW_HERSHEY1#", 4000, 10, 50, 1, 0, {10, 50}},
        {"glyph 3939, second form", "DRAW_HERSHEY1#", 3939, 17, 5, 1, 0, {17, 5}},
        {"A, second form", "DRAW_HERSHEY1#", 501, 100, 100, 1, 0, {107, 100}},
        {"slot without a design", "DRAW_HERSHEY#", 3000, 10, 50, 1, 0, {10, 50}},
    };
    region();
    for (const end_case &c : cases) {
        SCOPED_TRACE(c.name);
        attributes(101, c.size, c.rotation);
        EXPECT_EQ(draw(c.entry, c.glyph, c.x, c.y), c.end);
    }
}

TEST_F(Hershey, OwnGlyphColoursOneRowWithoutItsEndPixel)
{
    region();
    attributes(101);
    const int32_t red = 0x0000FF;
    EXPECT_EQ(draw("DRAW_HERSHEY#", 3931, 10, 50, red), (end_point{16, 50}));
    // The glyph runs from x 10 to its end point 16 but colours only 10 to 15. The loop looks two
    // pixels past either side to catch a line that is too long.
    for (int x = 8; x <= 18; ++x)
        EXPECT_EQ(GetPixel(dc(), x, 50), x >= 10 && x <= 15 ? COLORREF(red) : 0u) << x;
    for (int x = 8; x <= 18; ++x) {
        EXPECT_EQ(GetPixel(dc(), x, 49), 0u) << x;
        EXPECT_EQ(GetPixel(dc(), x, 51), 0u) << x;
    }
}

TEST_F(Hershey, StateOfSetTextAttribute)
{
    auto *state = seam<hershey_state_view *>("hershey_state");
    region();
    // This is pi rounded to float. With the exact value the 30 degree checks would be off by about
    // 1e-8, far beyond their 1e-12 tolerance.
    const double pi = 3.1415927410125732;
    struct slant_case {
        float slant, folded;
    };
    // 100 folds to 100 - 180 and 400 to 400 - 360, which leaves the tangent as it was; 90, which
    // has no finite tangent, is taken as 89.
    for (const slant_case &c : {slant_case{100, -80}, slant_case{400, 40}, slant_case{90, 89}, slant_case{-30, -30}}) {
        SCOPED_TRACE(c.slant);
        // With rotation 0, c is 1 and s is 0, so element 2 is the tangent alone.
        attributes(104, 1.5f, 0, c.slant);
        EXPECT_NEAR(state->transformation[2], std::tan(c.folded / 180.0 * pi), 1e-9);  // m12 = c tan(a) - s
        EXPECT_EQ(state->font, 104);
        EXPECT_EQ(state->scale, 1.5);
    }
    attributes(110, 0.0f, 30, 0);
    EXPECT_NEAR(state->transformation[0], std::cos(30 / 180.0 * pi), 1e-12);
    EXPECT_NEAR(state->transformation[1], std::sin(30 / 180.0 * pi), 1e-12);
    EXPECT_NEAR(state->transformation[2], -std::sin(30 / 180.0 * pi), 1e-12);
    EXPECT_EQ(state->scale, 1.0);  // size 0 counts as 1
    // A number that chooses a Windows font keeps the matrix; the Hershey font is at least 1.
    attributes(-7, 3.0f, 60, 10);
    EXPECT_EQ(state->font, 1);
    // Neither the size 3 nor the 60 degrees just passed shows up; the matrix still has the 30
    // degrees set before.
    EXPECT_EQ(state->scale, 1.0);
    EXPECT_NEAR(state->transformation[1], std::sin(30 / 180.0 * pi), 1e-12);
    // A new surface resets the state.
    region(2);
    EXPECT_EQ(state->font, 1);
    EXPECT_EQ(state->transformation[0], 1.0);
    EXPECT_EQ(state->transformation[1], 0.0);
    EXPECT_EQ(state->transformation[2], 0.0);
    EXPECT_EQ(state->transformation[3], 1.0);
}

TEST_F(Hershey, CharacterMapAndPresence)
{
    struct map_case {
        int16_t font;
        const char *c;
        int16_t glyph;
    };
    // 0 is a blank, as for the space and font 103's "Y"; -1 means no glyph, for an unknown font or
    // character.
    const map_case cases[] = {
        {101, "~", 3932}, {103, "Y", 0}, {103, "y", 683}, {112, "A", 3501}, {1, "A", -1}, {101, " ", 0},
        {110, "z", 2185}, {105, "\xE9", -1},
    };
    region();
    for (const map_case &c : cases) {
        SCOPED_TRACE(c.c);
        attributes(c.font);
        brox::character text(c.c);
        int16_t glyph = 77;
        brox::fortran("HERTRAN#", text, glyph);
        EXPECT_EQ(glyph, c.glyph) << c.font;
    }
    auto present = [](const char *entry, int16_t g) {
        // 9 is neither answer, so an unwritten result shows, in the sum below as well.
        int16_t p = 9;
        brox::fortran(entry, g, p);
        return p;
    };
    EXPECT_EQ(present("HERSHEY_PRESENT#", 3930), 0);
    EXPECT_EQ(present("HERSHEY_PRESENT1#", 3930), 1);
    EXPECT_EQ(present("HERSHEY_PRESENT#", 501), 1);
    EXPECT_EQ(present("HERSHEY_PRESENT#", 0), 0);
    EXPECT_EQ(present("HERSHEY_PRESENT1#", 3939), 0);
    int count = 0;
    for (int16_t g = -5; g <= 4000; ++g)
        count += present("HERSHEY_PRESENT1#", g);
    // The total depends on the glyph data, so it changes when designs are added.
    EXPECT_EQ(count, 1582);  // 1,644 with the complete data
}

TEST_F(Hershey, DrawTextChainsTheGlyphs)
{
    region(1);
    attributes(105);
    int16_t x = 20, y = 60;
    int32_t colour = 0x00FF00;
    // The last argument is the length of the string, passed by value after the pointers.
    brox::call<void>("DRAW_TEXT#", "AB", &x, &y, &colour, 2);
    const std::vector<COLORREF> text = pixels(200, 120);

    region(2);
    // Needed again because region(2) has reset the state.
    attributes(105);
    int16_t a = 2051, b = 2052;
    const end_point after_a = draw("DRAW_HERSHEY#", a, 20, 60, colour);
    EXPECT_GT(after_a.x, 20);
    // B starts where A ended, the chaining that DRAW_TEXT must do by itself.
    draw("DRAW_HERSHEY#", b, after_a.x, after_a.y, colour);
    const std::vector<COLORREF> glyphs = pixels(200, 120);
    EXPECT_EQ(text, glyphs);
    int ink = 0;
    for (COLORREF c : text)
        ink += c != 0;
    // Two empty pictures would also be equal, so some ink is required.
    EXPECT_GT(ink, 30);
    // Hershey text grows the update rectangle through its polylines only.
    const surface *s = brox::call<surface *>("__get_graphics_object", 0);
    EXPECT_LE(s->update_rect[0], 21);
    EXPECT_GE(s->update_rect[3], 55);
}

// ---- A picture of every font --------------------------------------------------------------

TEST_F(Hershey, ScreenshotOfEveryFont)
{
    auto make = seam<surface *(*)(int, int, int)>("make_region_surface");
    auto drop = seam<void (*)(surface *)>("delete_region_surface");
    const int width = 560, height = 440;
    surface *s;
    {
        // These seam pointers are called directly, not through brox::call, so each such call gets
        // its own guard.
        brox::fpu_guard guard;
        s = make(7, width, height);
    }
    ASSERT_NE(s, nullptr);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, width - 1, height - 1, 0x302018);
    const char line[] = "Hershey ABC xyz 0129 {~}";
    for (int16_t font = 101; font <= 114; ++font) {
        attributes(font, 1.6f);
        // Lines are 24 apart, from y 24 for font 101 to 336 for font 114, which leaves the bottom
        // for the two samples at 350 and 420.
        int16_t x = 10, y = static_cast<int16_t>(24 + (font - 101) * 24);
        int32_t colour = RGB(200 + (font % 3) * 25, 220, 120 + (font % 4) * 40);
        brox::call<void>("DRAW_TEXT#", line, &x, &y, &colour, static_cast<int>(sizeof line - 1));
    }
    attributes(102, 1.4f, 20);
    // Rotated text climbs to the right, so it starts near the lower edge.
    int16_t x = 330, y = 420;
    int32_t colour = 0x40C0FF;
    brox::call<void>("DRAW_TEXT#", "rotated 20", &x, &y, &colour, 10);
    attributes(102, 1.4f, 0, 30);
    x = 330;
    y = 350;
    brox::call<void>("DRAW_TEXT#", "slanted 30", &x, &y, &colour, 10);

    const shown_surface shown = show_and_save(s, "HersheyFontsTest", "Hershey fonts 101-114", "hershey_fonts", 30, 30);
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
    brox::fpu_guard guard;
    drop(s);
}

}  // namespace
