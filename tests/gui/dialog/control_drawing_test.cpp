// The control painters through the test seam, read back with GetPixel from
// memory DCs: the colour maths, the engraved lines, the button images in
// their states and styles (the caller's bitmap untouched), the separator,
// the background seek, the disabled look, arrows, LEDs and bitmap copies.
// A window showing them is saved as control_drawing.bmp.
#include "dialog_seam.h"
#include "screenshot.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF stands for pure red and 0xFF0000 for pure blue
// throughout these tests.
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0, kGrey = 0x808080, kLight = 0xC0C0C0;

// The member initialisers look up each routine by name while the object is being constructed. The
// names are plain strings, so the compiler cannot check a signature written here against the
// routine it reaches; a changed parameter list has to be changed here by hand, in the member's
// type and in the template argument alike.
struct painters {
    COLORREF (*scale_colour)(COLORREF, double) = seam<COLORREF (*)(COLORREF, double)>("scale_colour");
    COLORREF (*mix_colours)(COLORREF, double, COLORREF) = seam<COLORREF (*)(COLORREF, double, COLORREF)>("mix_colours");
    COLORREF (*grey_scale)(COLORREF) = seam<COLORREF (*)(COLORREF)>("GreyScale");
    void (*set_engrave_colours)(COLORREF, COLORREF, COLORREF, COLORREF, COLORREF) =
        seam<void (*)(COLORREF, COLORREF, COLORREF, COLORREF, COLORREF)>("set_engrave_colours");
    void (*set_standard_engrave_colours)() = seam<void (*)()>("set_standard_engrave_colours");
    void (*horiz_line)(HDC, int, int, int, COLORREF) = seam<void (*)(HDC, int, int, int, COLORREF)>("horiz_line");
    void (*vert_line)(HDC, int, int, int, COLORREF) = seam<void (*)(HDC, int, int, int, COLORREF)>("vert_line");
    void (*engrave_line)(HDC, int, int, int, int, int, int) =
        seam<void (*)(HDC, int, int, int, int, int, int)>("engrave_line");
    COLORREF (*from_bitmap)(COLORREF) = seam<COLORREF (*)(COLORREF)>("GetColorFromBitmapResource");
    COLORREF (*seek_background)(HBITMAP, COLORREF) = seam<COLORREF (*)(HBITMAP, COLORREF)>("seek_button_background");
    void (*grey_bitmap)(HDC, const RECT *, COLORREF, COLORREF) =
        seam<void (*)(HDC, const RECT *, COLORREF, COLORREF)>("grey_bitmap");
    void (*draw_bitmap)(HDC, int, int, HBITMAP) = seam<void (*)(HDC, int, int, HBITMAP)>("draw_bitmap");
    void (*bitmap_copy)(HBITMAP, int, int, HBITMAP, int, int, int, int) =
        seam<void (*)(HBITMAP, int, int, HBITMAP, int, int, int, int)>("bitmap_copy");
    int (*assess)(HANDLE *) = seam<int (*)(HANDLE *)>("assess_bitmap_handle");
    HBITMAP (*separator)(int32_t *, int32_t *) = seam<HBITMAP (*)(int32_t *, int32_t *)>("__make_bitmap_separator");
    HBITMAP (*button_image)(HBITMAP, int32_t, int32_t, int32_t, const char *, int32_t *, int32_t *, int32_t, int32_t) =
        seam<HBITMAP (*)(HBITMAP, int32_t, int32_t, int32_t, const char *, int32_t *, int32_t *, int32_t, int32_t)>(
            "__make_button_image");
    void (*arrow)(HDC, const RECT *, int) = seam<void (*)(HDC, const RECT *, int)>("DrawArrow");
    void (*square_led)(HDC, int, int, int, int, int, COLORREF) =
        seam<void (*)(HDC, int, int, int, int, int, COLORREF)>("Draw3DSqrLed");
    void (*round_led)(HDC, int, int, int, int, int, COLORREF) =
        seam<void (*)(HDC, int, int, int, int, int, COLORREF)>("Draw3DLed");
    // Unlike the members above, this is the address of a data table, not a routine. The button
    // test reads entries 2 and 3 of it.
    void **picture_hooks = seam<void **>("picture_hooks");
};

// The tests reach the library through this function. The first call runs the library's start-up
// and then resolves the painters, in that order; later calls return the same object. It is never
// deleted, so the reference stays good until the process ends.
painters &p()
{
    static painters *once = [] {
        brox::call<void>("__initialise_lumipane_plus");
        return new painters;
    }();
    return *once;
}

// A bitmap of the screen's kind selected into a memory DC, filled with a colour.
struct canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    int width, height;
    // The bitmap is made from the screen DC and not from the new memory DC, because a fresh memory
    // DC holds a one-pixel monochrome bitmap and a bitmap compatible with it would be monochrome
    // too. The old bitmap is kept so that the DC can be given it back before clean-up.
    canvas(int w, int h, COLORREF colour = kWhite) : width(w), height(h)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        fill(0, 0, w, h, colour);
    }
    ~canvas()
    {
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first, then the DC goes, then the bitmap.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The right and bottom edges are left out, as FillRect does: fill(4, 4, 12, 12) paints the
    // pixels 4 to 11 in both directions.
    void fill(int l, int t, int r, int b, COLORREF colour)
    {
        RECT area = {l, t, r, b};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    // The bitmap on its own, for routines that select it themselves.
    HBITMAP release()
    {
        // A bitmap can be selected into one memory DC at a time, so it has to leave this one
        // before a painter or pixel_of can select it. Until take() puts it back, fill() and at()
        // work on the DC's old bitmap and not on the picture.
        SelectObject(dc, old);
        return bitmap;
    }
    void take() { SelectObject(dc, bitmap); }
};

// Reads through a memory DC of its own, so the bitmap must not be selected elsewhere at that
// moment; a canvas has to release() it first. A point outside the bitmap gives CLR_INVALID, which
// matches none of the expected colours.
COLORREF pixel_of(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

SIZE size_of(HBITMAP bitmap)
{
    // Zeroed first, so a handle that GetObjectA refuses yields a size of 0 by 0 and not stray
    // values.
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    return {b.bmWidth, b.bmHeight};
}

// Every pixel of a bitmap, row by row.
std::vector<COLORREF> pixels_of(HBITMAP bitmap)
{
    // Pixel (x, y) ends up at index y * cx + x. As each pixel goes through pixel_of and its own
    // DC, this suits small pictures such as the 16 by 16 one, which costs 256 DCs a call.
    SIZE s = size_of(bitmap);
    std::vector<COLORREF> all;
    for (int y = 0; y < s.cy; ++y)
        for (int x = 0; x < s.cx; ++x)
            all.push_back(pixel_of(bitmap, x, y));
    return all;
}

TEST(control_drawing, colour_maths_through_the_library)
{
    painters &r = p();
    brox::fpu_guard guard;
    // The factor weighs the first colour and the rest goes to the last one: 255 * 0.25 + 0 * 0.75
    // = 63.75, and the fraction is cut off, giving 63 or 0x3F in each channel.
    EXPECT_EQ(r.mix_colours(0xFFFFFF, 0.25, 0), 0x3F3F3Fu);
    // Pure red becomes middle grey, 128. The usual luminance weights would give about 76, so a
    // change to such a formula fails here.
    EXPECT_EQ(r.grey_scale(0x0000FF), 0x808080u);
    // The channels are scaled one by one and held at 255: blue 0x20 becomes 0x40, green 0x40
    // becomes 0x80, and red 0x80 would become 0x100 but stops at 0xFF without carrying into green.
    EXPECT_EQ(r.scale_colour(0x204080, 2.0), 0x4080FFu);
    EXPECT_EQ(r.scale_colour(0x02204080, 2.0), 0x024080FFu) << "the top byte is kept";
    EXPECT_EQ(r.from_bitmap(kLight), kLight) << "a true-colour screen stores light grey as it is";
}

// Five colours that differ from each other and from the white ground, so a pixel read back tells
// which engrave colour painted it.
constexpr COLORREF kC1 = 0x0000FF, kC2 = 0x00FF00, kC3 = 0x00FFFF, kC4 = 0xFF0000, kC5 = 0xFF00FF;

// One expected pixel, with the text printed when it does not match. The arrow and LED test uses
// the same type for its table.
struct line_pixel {
    const char *what;
    int x, y;
    COLORREF colour;
};

TEST(control_drawing, engraved_lines)
{
    painters &r = p();
    canvas c(40, 40, kWhite);
    {
        brox::fpu_guard guard;
        r.set_engrave_colours(kC1, kC2, kC3, kC4, kC5);
        // The arguments are the start point, the end point, the thickness and the bevel setting.
        // Further passes are laid to the right of the direction of travel: rightwards they go
        // down, from row 5 to row 6, downwards they go left, from column 30 to 29, and leftwards
        // they go up, from row 30 to 28. A frame drawn clockwise therefore thickens inwards. With
        // bevels, the second pass also loses a pixel at either end, so row 5 covers 10 to 20 and
        // row 6 covers 11 to 19.
        r.engrave_line(c.dc, 10, 5, 20, 5, 2, 0);     // horizontal, left to right
        r.engrave_line(c.dc, 30, 10, 30, 20, 2, 0);   // vertical, top to bottom
        r.engrave_line(c.dc, 20, 30, 10, 30, 3, 0);   // horizontal, right to left
        r.engrave_line(c.dc, 5, 20, 5, 10, 1, 3);     // vertical, bottom to top, no bevels
        r.engrave_line(c.dc, 0, 39, 5, 34, 2, 0);     // diagonal upwards: starts at index 0
        // The argument orders differ: here x, y, end x, and for the vertical line below x, y, end
        // y. Both ends are painted, whereas a bare GDI LineTo leaves out the last point; hence
        // (36, 2) is black and (37, 2) is white.
        r.horiz_line(c.dc, 34, 2, 36, kBlack);
        r.vert_line(c.dc, 38, 30, 32, kBlack);
    }
    const line_pixel cases[] = {
        {"row 5 starts in c1", 10, 5, kC1},
        {"row 5 ends in c1", 20, 5, kC1},
        {"row 6 in c2", 11, 6, kC2},
        {"row 6 ends at 19", 19, 6, kC2},
        {"(10, 6) untouched", 10, 6, kWhite},
        {"(20, 6) untouched", 20, 6, kWhite},
        {"before the line", 9, 5, kWhite},
        {"a downward right side in c5", 30, 10, kC5},
        {"its inner column in c4", 29, 11, kC4},
        {"inner column bevelled", 29, 10, kWhite},
        {"a leftward bottom edge: c5 first", 15, 30, kC5},
        {"then c5 (thickness 3 switches at the last row)", 15, 29, kC5},
        {"then c4", 15, 28, kC4},
        {"bevelled inwards", 10, 28, kWhite},
        {"an upward left side in c1", 5, 10, kC1},
        {"the diagonal's last pass in c4", 1, 38, kC4},
        {"a plain horizontal line from its first", 34, 2, kBlack},
        {"to its last pixel", 36, 2, kBlack},
        {"and no further", 37, 2, kWhite},
        {"a plain vertical line, both ends", 38, 32, kBlack},
        {"not below", 38, 33, kWhite},
        {"not above", 38, 29, kWhite},
    };
    for (const line_pixel &k : cases)
        EXPECT_EQ(c.at(k.x, k.y), k.colour) << k.what;
    // The engrave colours belong to the library and not to a DC, so the test colours would stay in
    // force for whatever is drawn next if they were not put back.
    brox::fpu_guard guard;
    r.set_standard_engrave_colours();
}

// The four colours are taken along the diagonal, from the outside in at both corners: a at (0, 0),
// b at (1, 1), c at (20, 20) and d at (19, 19).
struct frame_case {
    const char *what;
    int state, style;
    COLORREF a, b, c, d;
};

TEST(control_drawing, button_images_in_their_states_and_styles)
{
    painters &r = p();
    // The face colour depends on the desktop's settings, so it is asked for here rather than
    // written as a constant.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Three nested squares give each colour rule a place to be seen: light grey outside, red from
    // 4 to 11, black from 6 to 9. Light grey should become the face colour, red should turn grey
    // in the flat style, and black should stay black unless the button is disabled.
    canvas picture(16, 16, kLight);
    picture.fill(4, 4, 12, 12, 0x0000FF);
    picture.fill(6, 6, 10, 10, kBlack);
    HBITMAP bitmap = picture.release();
    // A full copy of the pixels, taken before the first call, against which the caller's bitmap is
    // compared after each state and style.
    const std::vector<COLORREF> before = pixels_of(bitmap);

    int32_t w = 0, h = 0;
    {
        brox::fpu_guard guard;
        // The last argument set to 1 asks for the size alone: the result is null but w and h are
        // still filled in. The 16-pixel picture needs 5 more pixels each way, hence 21.
        EXPECT_EQ(r.button_image(bitmap, 1, 0, 0, nullptr, &w, &h, 0, 1), nullptr) << "measuring draws nothing";
    }
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 21);

    // A raised frame is light at the top left and dark at the bottom right, and pressing it swaps
    // the two. A flat button has no frame until it is pressed or the mouse is over it, and a
    // disabled one stays frameless even under the mouse.
    const frame_case cases[] = {
        {"disabled, 3-D", 0, 0, kWhite, face, kBlack, kGrey},
        {"up, 3-D", 1, 0, kWhite, face, kBlack, kGrey},
        {"up, flat", 1, 1, face, face, face, face},
        {"disabled, flat under the mouse", 0, 2, face, face, face, face},
        {"up, flat under the mouse", 1, 2, kWhite, face, kGrey, face},
        {"pressed, 3-D", 2, 0, kBlack, kGrey, kWhite, face},
        {"pressed and dotted, 3-D", 3, 0, kBlack, kGrey, kWhite, face},
        {"pressed, flat", 2, 1, kGrey, face, kWhite, face},
        {"pressed and dotted, under the mouse", 3, 2, kGrey, face, kWhite, face},
    };
    for (const frame_case &k : cases) {
        int32_t iw = 0, ih = 0;
        HBITMAP image;
        {
            brox::fpu_guard guard;
            image = r.button_image(bitmap, k.state, k.style, 0, nullptr, &iw, &ih, 0, 0);
        }
        // An ASSERT and not an EXPECT: without an image the pixel reads that follow would have
        // nothing to read, so the test ends here.
        ASSERT_NE(image, nullptr) << k.what;
        EXPECT_EQ(iw, 21) << k.what;
        SIZE s = size_of(image);
        EXPECT_EQ(s.cx, 21) << k.what;
        EXPECT_EQ(s.cy, 21) << k.what;
        EXPECT_EQ(pixel_of(image, 0, 0), k.a) << k.what << ": outer top-left";
        EXPECT_EQ(pixel_of(image, 1, 1), k.b) << k.what << ": inner top-left";
        EXPECT_EQ(pixel_of(image, 20, 20), k.c) << k.what << ": outer bottom-right";
        EXPECT_EQ(pixel_of(image, 19, 19), k.d) << k.what << ": inner bottom-right";
        // A pressed picture moves one pixel right and down. For an upright button d is 2, so the
        // picture starts at (3, 2), which leaves 3 + 16 + 2 = 21 columns and 2 + 16 + 3 = 21 rows;
        // pressed, it starts at (4, 3).
        const int d = k.state >= 2 ? 3 : 2;
        // The picture's centre (8, 8) lands at (8 + d + 1, 8 + d).
        const COLORREF centre = pixel_of(image, 8 + d + 1, 8 + d);
        if (k.state == 0)
            EXPECT_EQ(centre, kGrey) << k.what << ": the disabled look";
        else if (k.style == 1)
            EXPECT_EQ(centre, kBlack) << k.what << ": black stays black in grey";
        else
            EXPECT_EQ(centre, kBlack) << k.what;
        // The picture's (4, 4) is the first red pixel and lands at (7, 6) upright or (8, 7)
        // pressed. State 0 is left out of both checks below, as the disabled look recolours the
        // picture by a rule of its own.
        const COLORREF red_part = pixel_of(image, 4 + d + 1, 4 + d);
        if (k.state != 0 && k.style == 1)
            EXPECT_EQ(red_part, 0x808080u) << k.what << ": the flat picture is grey";
        else if (k.state != 0)
            EXPECT_EQ(red_part, 0x0000FFu) << k.what;
        EXPECT_EQ(pixel_of(image, d + 1, d), face) << k.what << ": light grey becomes the face colour";
        DeleteObject(image);
        // Compared inside the loop, so that a combination which paints into the caller's bitmap is
        // named in the failure and not hidden by a later one.
        EXPECT_EQ(pixels_of(bitmap), before) << k.what << ": the caller's bitmap is unchanged";
    }

    // The dots of state 3 without text or requested width.
    HBITMAP dotted;
    {
        int32_t iw = 0, ih = 0;
        brox::fpu_guard guard;
        dotted = r.button_image(bitmap, 3, 0, 0, nullptr, &iw, &ih, 0, 0);
    }
    // The dots sit on every other pixel, here rows 4 and 6 of column 3. On the right side an odd
    // width shifts them by one: with W = 21 the column is 21 - 3 = 18 and the dot of row 4 moves
    // to 4 - (21 & 1) = 3.
    EXPECT_EQ(pixel_of(dotted, 3, 4), kWhite);
    EXPECT_EQ(pixel_of(dotted, 3, 6), kWhite);
    EXPECT_EQ(pixel_of(dotted, 18, 3), kWhite) << "(W - 3, y - (W & 1))";
    DeleteObject(dotted);

    // A text below the picture widens and deepens the image.
    int32_t tw = 0, th = 0;
    {
        brox::fpu_guard guard;
        r.button_image(bitmap, 1, 0, 0, "A longer caption", &tw, &th, 2, 1);
    }
    EXPECT_GT(tw, 21);
    EXPECT_GT(th, 21 + 2 * 8);
    // Drawn, the caption darkens pixels below the picture; disabled, its
    // pixels are only the fill colour, grey and white.
    auto count_in_caption = [&](int state, bool (*counted)(COLORREF, COLORREF)) {
        int32_t iw = 0, ih = 0;
        HBITMAP image;
        {
            brox::fpu_guard guard;
            image = r.button_image(bitmap, state, 0, 0, "OK", &iw, &ih, 1, 0);
        }
        int found = 0;
        // The scan starts at row 21, below the 16-pixel picture, and stays 4 pixels away from the
        // sides and the bottom so that the dark frame is not counted as text.
        for (int y = 16 + 5; y < ih - 4; ++y)
            for (int x = 4; x < iw - 4; ++x)
                found += counted(pixel_of(image, x, y), face);
        DeleteObject(image);
        return found;
    };
    // The limit is 3 * 0x70 = 336. Middle grey sums to 3 * 128 = 384 and does not count as dark,
    // so grey pixels alone cannot satisfy the check.
    auto dark = [](COLORREF c, COLORREF) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0x70; };
    // Counts pixels outside the three permitted colours. The caption is expected to have none, so
    // even one blended pixel at the edge of a letter would fail.
    auto other = [](COLORREF c, COLORREF face_colour) { return c != face_colour && c != kGrey && c != kWhite; };
    auto greyed = [](COLORREF c, COLORREF) { return c == kGrey; };
    EXPECT_GT(count_in_caption(1, dark), 0) << "the caption of an enabled button";
    EXPECT_EQ(count_in_caption(0, other), 0) << "the disabled caption is grey and white";
    EXPECT_GT(count_in_caption(0, greyed), 0);
    DeleteObject(bitmap);

    // Start-up puts the two image makers into this table; the entries are compared as plain
    // addresses.
    void **hooks = p().picture_hooks;
    EXPECT_EQ(hooks[2], reinterpret_cast<void *>(r.button_image)) << "registered at start-up";
    EXPECT_EQ(hooks[3], reinterpret_cast<void *>(r.separator));
}

TEST(control_drawing, separator_background_and_disabled_look)
{
    painters &r = p();
    int32_t w = 8, h = 10;
    HBITMAP separator;
    {
        brox::fpu_guard guard;
        separator = r.separator(&w, &h);
    }
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(size_of(separator).cx, 8);
    // In a width of 8 the groove lies at the middle: column 4 in the shadow colour and column 5 in
    // the highlight, with the face colour on both sides. The highlight is read in row 9, the last
    // one, to show that the groove reaches the bottom.
    EXPECT_EQ(pixel_of(separator, 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixel_of(separator, 4, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel_of(separator, 5, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel_of(separator, 6, 5), GetSysColor(COLOR_BTNFACE));
    DeleteObject(separator);

    // Two pictures for the background seek: one with a black square well inside an unbroken
    // border, the other with a single black pixel at (5, 3), on the right edge. The seek returns
    // the border's colour if the border is uniform, and otherwise the colour passed in, as it does
    // for a null bitmap.
    canvas framed(6, 6, 0x123456);
    framed.fill(2, 2, 4, 4, kBlack);
    canvas broken(6, 6, 0x123456);
    broken.fill(5, 3, 6, 4, kBlack);
    HBITMAP a = framed.release(), b = broken.release();
    {
        brox::fpu_guard guard;
        EXPECT_EQ(r.seek_background(a, kLight), 0x123456u) << "the border all one colour";
        EXPECT_EQ(r.seek_background(b, kLight), kLight) << "one pixel of the right column differs";
        EXPECT_EQ(r.seek_background(nullptr, kLight), kLight);
    }
    framed.take();
    broken.take();

    // Disabled look: black (neither c1 nor c2) turns grey; c1 below-right of grey turns white.
    canvas d(6, 6, kLight);
    d.fill(1, 1, 3, 3, kBlack);
    RECT all = {0, 0, 6, 6};
    {
        brox::fpu_guard guard;
        // Black fills (1, 1) to (2, 2) and turns grey. The light pixel (3, 3) has the grey (2, 2)
        // up and left of it and so turns white, while (3, 1) has the light (2, 0) there and stays.
        // The second colour, green, does not occur in this picture.
        r.grey_bitmap(d.dc, &all, kLight, 0x00FF00);
    }
    EXPECT_EQ(d.at(1, 1), kGrey);
    EXPECT_EQ(d.at(2, 2), kGrey);
    EXPECT_EQ(d.at(3, 3), kWhite) << "embossed below and right of the grey";
    EXPECT_EQ(d.at(3, 1), kLight) << "nothing grey up and left";
    EXPECT_EQ(d.at(0, 0), kLight);
}

TEST(control_drawing, bitmaps_arrows_and_leds)
{
    painters &r = p();
    canvas source(8, 8, 0x00FF00);
    source.fill(0, 0, 2, 2, 0x0000FF);
    HBITMAP s = source.release();
    canvas target(8, 8, kWhite);
    HBITMAP t = target.release();
    {
        brox::fpu_guard guard;
        // The 4 by 4 block from the source's corner lands on pixels 3 to 6 of the target: (3, 3)
        // receives the red (0, 0), and (6, 6) receives the green (3, 3).
        r.bitmap_copy(s, 0, 0, t, 3, 3, 4, 4);
    }
    EXPECT_EQ(pixel_of(t, 3, 3), 0x0000FFu);
    EXPECT_EQ(pixel_of(t, 6, 6), 0x00FF00u);
    EXPECT_EQ(pixel_of(t, 7, 7), kWhite) << "only the rectangle";
    EXPECT_EQ(pixel_of(t, 2, 2), kWhite);
    target.take();

    canvas c(60, 30, kWhite);
    HANDLE handle = s;
    // A brush is a valid GDI handle but no bitmap, so it tests the kind of the handle and not
    // merely null. The routine answers 0 and also clears the caller's variable, whereas a real
    // bitmap leaves the variable as it was.
    HANDLE not_bitmap = GetStockObject(BLACK_BRUSH);
    {
        brox::fpu_guard guard;
        r.draw_bitmap(c.dc, 50, 20, s);
        EXPECT_NE(r.assess(&handle), 0);
        EXPECT_EQ(handle, s);
        EXPECT_EQ(r.assess(&not_bitmap), 0) << "no converter yet";
        EXPECT_EQ(not_bitmap, nullptr);
    }
    source.take();
    EXPECT_EQ(c.at(50, 20), 0x0000FFu);
    EXPECT_EQ(c.at(57, 27), 0x00FF00u);

    // Three rectangles side by side, with direction 1 for up and 3 for down. The upward arrow
    // grows from one pixel at (5, 4) to 4 to 6 in the next row and 3 to 7 in the base; the third
    // rectangle is 3 pixels wide, too narrow for the base row.
    RECT up = {0, 0, 10, 10}, down = {10, 0, 20, 10}, narrow = {20, 0, 23, 10};
    {
        brox::fpu_guard guard;
        r.arrow(c.dc, &up, 1);
        r.arrow(c.dc, &down, 3);
        r.arrow(c.dc, &narrow, 1);
        r.square_led(c.dc, 0, 12, 16, 28, 2, 0x00FF00);
        r.round_led(c.dc, 20, 12, 36, 28, 2, 0x0000FF);
    }
    const line_pixel cases[] = {
        // Up: cx = 6, cy = 5.
        {"up, the tip", 5, 4, kBlack},
        {"up, beside the tip", 6, 4, kWhite},
        {"up, the middle row", 4, 5, kBlack},
        {"up, the middle row's end", 6, 5, kBlack},
        {"up, the base", 3, 6, kBlack},
        {"up, the base's end", 7, 6, kBlack},
        {"up, past the base", 8, 6, kWhite},
        // Down: cx = 16, cy = 4.
        {"down, the base", 13, 3, kBlack},
        {"down, the tip", 15, 5, kBlack},
        {"down, below the tip", 15, 6, kWhite},
        // Narrow: two strokes only, cx = 22, cy = 5.
        {"narrow, no base", 19, 6, kWhite},
        {"narrow, the middle row", 20, 5, kBlack},
        {"square LED, its black rim", 0, 12, kBlack},
        {"square LED, its face", 8, 20, 0x00FF00},
        {"round LED, its face", 28, 20, 0x0000FF},
        {"round LED, outside the ellipse", 20, 12, kWhite},
    };
    for (const line_pixel &k : cases)
        EXPECT_EQ(c.at(k.x, k.y), k.colour) << k.what;
    DeleteObject(t);
    DeleteObject(s);
}

// The support routines that need Windows: the text array's font and the
// hypertext window's scroll call-back.
TEST(control_drawing, text_array_font_and_hypertext_scroll)
{
    // Called for its effect alone: the library must have been started before a window record is
    // made.
    p();
    record_routines r;
    void *(*array_font)() = seam<void *(*)()>("get_text_array_font");
    int (*hypertext_scroll)() = seam<int (*)()>("hypertext_scroll_function");
    fancy_window *w;
    {
        brox::fpu_guard guard;
        w = r.new_window();
    }
    *r.current = w;
    // A negative height asks for the size of the characters without the internal leading. The face
    // name is copied into a fixed field of 32 bytes including its final zero, so longer names must
    // not be passed.
    auto font_of = [](const char *face, int pitch) {
        LOGFONTA f{};
        f.lfHeight = -13;
        f.lfPitchAndFamily = static_cast<BYTE>(pitch);
        strcpy(f.lfFaceName, face);
        return CreateFontIndirectA(&f);
    };
    // GetObjectA returns the description the font was created with, so this is the name asked for
    // and not the face Windows may have put in its place.
    auto face_of = [](void *font) {
        LOGFONTA f{};
        GetObjectA(static_cast<HFONT>(font), sizeof f, &f);
        return std::string(f.lfFaceName);
    };
    HFONT variable = font_of("Arial", VARIABLE_PITCH | FF_SWISS), fixed = font_of("Courier New", FIXED_PITCH | FF_MODERN);
    {
        brox::fpu_guard guard;
        EXPECT_EQ(array_font(), GetStockObject(SYSTEM_FIXED_FONT)) << "no font of the window's own";
        w->flags |= window_flag::kNonSystemFont;
        w->current_font = fixed;
        // The handle and the record's description are changed together, here and for the variable
        // font below, so that both speak of the same font.
        GetObjectA(fixed, sizeof w->font, &w->font);
        EXPECT_EQ(array_font(), fixed) << "a window font of fixed pitch is used as it is";
        w->current_font = variable;
        GetObjectA(variable, sizeof w->font, &w->font);
        void *copy = array_font();
        EXPECT_NE(copy, variable);
        EXPECT_EQ(face_of(copy), "FIXEDSYS") << "a font of variable pitch becomes its FIXEDSYS copy";
        // The second call must return the very same handle. The copy stays with the cache, so the
        // test does not delete it.
        EXPECT_EQ(array_font(), copy) << "from the font cache";
        EXPECT_EQ(hypertext_scroll(), 2) << "no hypertext control";
        *r.current = nullptr;
        EXPECT_EQ(hypertext_scroll(), 2);
        EXPECT_EQ(array_font(), GetStockObject(SYSTEM_FIXED_FONT)) << "no window";
        // The record lets go of the test's font before it is destroyed; both fonts are deleted by
        // the test afterwards.
        w->current_font = nullptr;
        r.destroy(w);
    }
    DeleteObject(variable);
    DeleteObject(fixed);
}

// ---- The screenshot ----------------------------------------------------------------
struct showcase {
    // Filled by the test before the window exists, because a visible window may be asked to paint
    // at once. The index is the button state.
    HBITMAP images[4] = {};
    bool painted = false;
};
showcase shown;

LRESULT CALLBACK showcase_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wparam, lparam);
    painters &r = p();
    PAINTSTRUCT ps;
    // BeginPaint also clears the update region. Without it Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    brox::fpu_guard guard;
    for (int i = 0; i < 4; ++i)
        r.draw_bitmap(dc, 10 + i * 40, 10, shown.images[i]);
    r.square_led(dc, 180, 10, 200, 30, 2, 0x00C000);
    r.round_led(dc, 210, 10, 230, 30, 2, 0x0000E0);
    RECT up = {240, 10, 256, 20}, down = {240, 20, 256, 30};
    r.arrow(dc, &up, 1);
    r.arrow(dc, &down, 3);
    r.set_standard_engrave_colours();
    // An engraved frame, drawn clockwise, and a diagonal.
    r.engrave_line(dc, 10, 50, 160, 50, 2, 0);
    r.engrave_line(dc, 160, 50, 160, 100, 2, 0);
    r.engrave_line(dc, 160, 100, 10, 100, 2, 0);
    r.engrave_line(dc, 10, 100, 10, 50, 2, 0);
    r.engrave_line(dc, 180, 100, 230, 50, 2, 0);
    // The menus' check mark.
    HBITMAP mark = seam<HBITMAP (*)()>("make_checkmark")();
    r.draw_bitmap(dc, 240, 62, mark);
    DeleteObject(mark);
    EndPaint(window, &ps);
    // Set after EndPaint, so the test that waits for it saves a window whose painting is complete.
    shown.painted = true;
    return 0;
}

TEST(control_drawing, screenshot_of_the_painters)
{
    painters &r = p();
    canvas picture(16, 16, kLight);
    picture.fill(3, 3, 13, 13, 0x00A000);
    picture.fill(6, 6, 10, 10, 0x0000FF);
    HBITMAP bitmap = picture.release();
    for (int state = 0; state < 4; ++state) {
        int32_t w = 0, h = 0;
        brox::fpu_guard guard;
        shown.images[state] = r.button_image(bitmap, state, 0, 0, nullptr, &w, &h, 0, 0);
    }
    // The zeroed class has no background brush, which is why the paint handler fills the client
    // area itself.
    WNDCLASSA c{};
    c.lpfnWndProc = showcase_procedure;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "control drawing showcase";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, c.lpszClassName, "Control drawing", WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 50,
                                  280, 120, nullptr, nullptr, c.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    EXPECT_TRUE(wait_for([] { return shown.painted; }));
    EXPECT_TRUE(brox_screenshot(window, "control_drawing"));
    DestroyWindow(window);
    // The images go after the window, since a paint request arriving earlier would still draw
    // them.
    for (HBITMAP image : shown.images)
        DeleteObject(image);
    picture.take();
}

}  // namespace
