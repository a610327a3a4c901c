// The painters that the dialog builder and the custom controls share.
#include "control_drawing.h"
#include "gui_startup.h"
#include "picture_seams.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <cstdlib>
#include <cstring>

// Paints engraved lines, button images, separators, arrows and LEDs with GDI, and reads or copies
// the bitmaps they need. Memory DCs and new bitmaps are made to match screen_dc, so that DC must
// exist before the bitmap routines run. Pens, brushes and fonts come from the __get_ functions and
// are never deleted here, while bitmaps made for a caller are handed over unselected.
// start_control_drawing records the system's edge colours, which the engraved lines and the button
// face then use. The hook below is how assess_bitmap_handle converts other handles; while it is
// null they are refused.
HBITMAP (*bmp_conv_hook)(HANDLE handle) = nullptr;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kLightGrey = 0xC0C0C0, kGrey = 0x808080, kBlack = 0x000000;
constexpr COLORREF kLedGrey = 0xBEBEBE;

// Becomes nearest_colour_hook on screens of at most 256 colours, and so affects scale_colour and
// mix_colours.
colour_value screen_nearest(colour_value colour) { return GetNearestColor(screen_dc, colour); }

// A memory DC on the shared screen DC, held to the resource check.
HDC memory_dc()
{
    HDC dc = CreateCompatibleDC(screen_dc);
    confirm(dc);
    return dc;
}

// A bitmap's size, 0 by 0 for null or a handle that is not a bitmap.
SIZE bitmap_size(HBITMAP bitmap)
{
    // GetObjectA returns 0 for a handle it cannot describe, and the size is then reported as empty
    // instead of failing.
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b))
        return {0, 0};
    return {b.bmWidth, b.bmHeight};
}

// Right and bottom are exclusive, as in FillRect; the line routines add 1 to include their last
// pixel.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, __get_brush(colour));
}

HPEN pen_of(COLORREF colour) { return __get_pen(PS_SOLID, 1, colour); }

// The colour index of a line's next row or column: 4 -> 3 and 0 -> 1 half way.
int next_index(int index, int counter, int thickness)
{
    // With thickness 5 the change comes at counter 2, so three rows have the first colour and two
    // the second. With thickness 1 the half is 0, which the counter never reaches inside the loop,
    // and the colour stays.
    return counter == thickness / 2 ? (index + 2) / 2 : index;
}

// The picture of a button in a memory DC of its own, as long as it lives.
struct selected_bitmap {
    // Must be declared before old: members are initialised in declaration order, and old needs the
    // DC.
    HDC dc;
    HGDIOBJ old;
    explicit selected_bitmap(HBITMAP bitmap) : dc(memory_dc()), old(SelectObject(dc, bitmap)) {}
    ~selected_bitmap()
    {
        // The bitmap has to leave the DC before it can be deleted or selected elsewhere, so
        // callers end this object's scope first.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // A copy would delete the same DC twice.
    selected_bitmap(const selected_bitmap &) = delete;
    selected_bitmap &operator=(const selected_bitmap &) = delete;
};

// A device bitmap of the screen's kind, null when it cannot be made.
HBITMAP screen_bitmap(int width, int height)
{
    // Made on the screen DC because a fresh memory DC would give a monochrome bitmap. A zero size
    // is raised to 1 for the same reason: Windows answers it with a 1 by 1 monochrome bitmap.
    return CreateCompatibleBitmap(screen_dc, width > 0 ? width : 1, height > 0 ? height : 1);
}

// Every pixel of the rectangle that matches is given the new colour.
template <typename Test, typename Colour>
void recolour(HDC dc, int width, int height, Test test, Colour colour)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (test(c, x, y))
                SetPixel(dc, x, y, colour(c));
        }
}

// The button text's font: 8-pixel MS Sans Serif of weight 400.
HFONT button_text_font()
{
    LOGFONTA f{};
    // A negative height asks for the character height, without the internal leading.
    f.lfHeight = -8;
    f.lfWeight = 400;
    strcpy(f.lfFaceName, "MS Sans Serif");
    return __get_font(&f);
}

// The widest line of a text (lines end at line feeds) and the number of lines.
void measure_lines(HDC dc, const char *text, int &widest, int &lines)
{
    // The font must already be selected into dc. Each line feed starts another line, even at the
    // end: "Open" is 1 line, "Open\n" is 2, and an empty text is 1.
    widest = 0;
    lines = 0;
    for (const char *line = text;; ++lines) {
        const char *end = strchr(line, '\n');
        int length = end ? static_cast<int>(end - line) : static_cast<int>(strlen(line));
        SIZE s{};
        GetTextExtentPoint32A(dc, line, length, &s);
        if (s.cx > widest)
            widest = s.cx;
        if (!end) {
            ++lines;
            return;
        }
        line = end + 1;
    }
}

// The two-pixel frame of a button from outside in: a and b on the left and top, c and d on the
// right and bottom.
struct frame_pens {
    COLORREF a, b, c, d;
};

}  // namespace

// ---- Lines ---------------------------------------------------------------------------
void horiz_line(HDC dc, int x1, int y, int x2, COLORREF colour) { fill(dc, x1, y, x2 + 1, y + 1, colour); }

void vert_line(HDC dc, int x, int y1, int y2, COLORREF colour) { fill(dc, x, y1, x + 1, y2 + 1, colour); }

// LineTo leaves out the end point, so unlike horiz_line and vert_line this stops one pixel before
// x2, y2.
void draw_pen_line(HDC dc, int x1, int y1, int x2, int y2, HPEN pen)
{
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

// The direction decides the look: rightward starts with engrave_colours[4] and moves down,
// leftward starts with index 0 and moves up. Going clockwise round a rectangle therefore gives a
// raised frame growing inwards. Each row is shorter at both ends to mitre the corners; flag 1
// keeps the x1 end and flag 2 the x2 end. From x 0 to 9 at y 0 with thickness 2: row 0 covers 0 to
// 9 in colour 4, row 1 covers 1 to 8 in colour 3.
void engrave_horiz_line(HDC dc, int x1, int y, int x2, int thickness, int flags)
{
    const bool rightward = x2 > x1;
    int index = x2 >= x1 ? 4 : 0;
    for (int counter = thickness; counter > 0; --counter) {
        index = next_index(index, counter, thickness);
        horiz_line(dc, x1 < x2 ? x1 : x2, y, x1 > x2 ? x1 : x2, engrave_colours[index]);
        const int step = rightward ? 1 : -1;
        y += step;
        if (!(flags & 1))
            x1 += step;
        if (!(flags & 2))
            x2 -= step;
    }
}

// Follows the same clockwise rule: downward is the dark right side and moves left, upward is the
// light left side and moves right. From y 9 to 0 at x 0 with thickness 2, column 0 covers 0 to 9
// and column 1 covers 1 to 8.
void engrave_vert_line(HDC dc, int x, int y1, int y2, int thickness, int flags)
{
    const bool downward = y2 > y1;
    int index = downward ? 0 : 4;
    for (int counter = thickness; counter > 0; --counter) {
        index = next_index(index, counter, thickness);
        vert_line(dc, x, y1 < y2 ? y1 : y2, y1 > y2 ? y1 : y2, engrave_colours[index]);
        const int step = downward ? 1 : -1;
        x -= step;
        if (!(flags & 1))
            y1 += step;
        if (!(flags & 2))
            y2 -= step;
    }
}

void engrave_line(HDC dc, int x1, int y1, int x2, int y2, int thickness, int flags)
{
    if (x1 == x2)
        return engrave_vert_line(dc, x1, y1, y2, thickness, flags);
    if (y1 == y2)
        return engrave_horiz_line(dc, x1, y1, x2, thickness, flags);
    // A sloping line must run at 45 degrees: 0,0 to 5,5 passes, 0,0 to 5,3 is fatal.
    if (abs(x2 - x1) != abs(y2 - y1))
        dialog_fatal("Internal Lumipane+ error");
    int index = y2 < y1 ? 0 : 4;
    for (int counter = thickness; counter > 0; --counter) {
        index = next_index(index, counter, thickness);
        draw_pen_line(dc, x1, y1, x2, y2, pen_of(engrave_colours[index]));
    }
}

// ---- Colours from bitmaps --------------------------------------------------------------
COLORREF GetColorFromBitmapResource(COLORREF colour)
{
    // Sends the colour through a one-pixel device bitmap and reads it back, giving the value
    // GetPixel will report for that colour in pictures on this screen. That can differ from the
    // value asked for when the screen has fewer colours.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // A 24-bit DIB stores blue first and pads each row to four bytes.
    const BYTE bits[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    HDC desktop = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(desktop, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, desktop);
    confirm(bitmap);
    COLORREF stored;
    {
        // Has a scope of its own so that the bitmap is deselected before DeleteObject.
        selected_bitmap picture(bitmap);
        stored = GetPixel(picture.dc, 0, 0);
    }
    DeleteObject(bitmap);
    return stored;
}

// Compares the four edges with the top left pixel and ignores the inside. One differing edge
// pixel, or no bitmap at all, gives the fallback.
COLORREF seek_button_background(HBITMAP bitmap, COLORREF fallback)
{
    SIZE size = bitmap_size(bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return fallback;
    selected_bitmap picture(bitmap);
    COLORREF corner = GetPixel(picture.dc, 0, 0);
    for (int x = 0; x < size.cx; ++x)
        if (GetPixel(picture.dc, x, 0) != corner || GetPixel(picture.dc, x, size.cy - 1) != corner)
            return fallback;
    for (int y = 0; y < size.cy; ++y)
        if (GetPixel(picture.dc, 0, y) != corner || GetPixel(picture.dc, size.cx - 1, y) != corner)
            return fallback;
    return corner;
}

// ---- Bitmaps ---------------------------------------------------------------------------
void grey_bitmap(HDC dc, const RECT *area, COLORREF c1, COLORREF c2)
{
    // Embosses the picture in two passes: everything but the two background colours turns grey,
    // then background pixels just below and right of a grey one turn white. A grey pixel at 3,3
    // thus lights 4,4 if that is background. The second pass needs all the grey in place, and
    // starts one pixel in because it looks up and left.
    for (int y = area->top; y < area->bottom; ++y)
        for (int x = area->left; x < area->right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != c1 && c != c2)
                SetPixel(dc, x, y, kGrey);
        }
    for (int y = area->top + 1; y < area->bottom; ++y)
        for (int x = area->left + 1; x < area->right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if ((c == c1 || c == c2) && GetPixel(dc, x - 1, y - 1) == kGrey)
                SetPixel(dc, x, y, kWhite);
        }
}

void draw_bitmap(HDC dc, int x, int y, HBITMAP bitmap)
{
    SIZE size = bitmap_size(bitmap);
    selected_bitmap picture(bitmap);
    BitBlt(dc, x, y, size.cx, size.cy, picture.dc, 0, 0, SRCCOPY);
}

void bitmap_copy(HBITMAP source, int sx, int sy, HBITMAP target, int tx, int ty, int width, int height)
{
    // Source and target must be different bitmaps, since a bitmap can be selected into one DC at a
    // time.
    selected_bitmap from(source), to(target);
    BitBlt(to.dc, tx, ty, width, height, from.dc, sx, sy, SRCCOPY);
}

int assess_bitmap_handle(HANDLE *handle)
{
    BITMAP b;
    if (*handle && GetObjectType(*handle) == OBJ_BITMAP && GetObjectA(*handle, sizeof b, &b))
        return 1;
    // On success *handle is the converted bitmap, on failure null, so a caller that still needs
    // its original handle must keep it.
    HBITMAP made = bmp_conv_hook ? bmp_conv_hook(*handle) : nullptr;
    *handle = made;
    return made != nullptr;
}

extern "C" {

// The groove is a dark and a light column near the right edge: at width 8 they are columns 4 and
// 5, leaving 6 and 7 in the face colour. The caller receives the bitmap.
void *__make_bitmap_separator(int32_t *width, int32_t *height)
{
    HBITMAP bitmap = screen_bitmap(*width, *height);
    if (!bitmap)
        dialog_fatal("Unable to create separator bitmap for %%SE");
    selected_bitmap image(bitmap);
    fill(image.dc, 0, 0, *width, *height, button_face_colour());
    vert_line(image.dc, *width - 4, 0, *height - 1, system_colours.shadow);
    vert_line(image.dc, *width - 3, 0, *height - 1, system_colours.highlight);
    return bitmap;
}

// Width and height go in as the wanted size and come out as the real one, never smaller than the
// contents need. The picture is adapted in a copy (greyed, dotted, face colour put in), then the
// fill, text, picture and frame are laid on the image in that order. State 0 is greyed and states
// 2 and 3 are pressed; style chooses the frame and, at 1, a grey picture unless keep_colour is
// set.
void *__make_button_image(void *picture_handle, int32_t state, int32_t style, int32_t keep_colour, const char *text,
                          int32_t *width, int32_t *height, int32_t minimum_lines, int32_t measure_only)
{
    HBITMAP picture = static_cast<HBITMAP>(picture_handle);
    const SIZE size = bitmap_size(picture);
    const int bw = size.cx, bh = size.cy;
    const bool has_text = text && *text;
    int text_width = bw, text_height = 0;
    HFONT font = nullptr;
    if (has_text) {
        font = button_text_font();
        HGDIOBJ old = SelectObject(screen_dc, font);
        int widest, lines;
        measure_lines(screen_dc, text, widest, lines);
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen_dc, &metrics);
        // The screen DC is shared, so its font is put back as soon as the text is measured.
        SelectObject(screen_dc, old);
        text_width = widest + 10 > bw ? widest + 10 : bw;
        // Lets buttons with fewer lines come out as tall as those with more.
        if (lines < minimum_lines)
            lines = minimum_lines;
        text_height = metrics.tmHeight * lines + 4;
    }
    const int requested_width = *width;
    // The extra 5 pixels make room for the frame: a 16 by 15 picture without text and with no size
    // requested gives 21 by 20.
    const int w = requested_width > text_width + 5 ? requested_width : text_width + 5;
    const int h = *height > bh + text_height + 5 ? *height : bh + text_height + 5;
    *width = w;
    *height = h;
    // Leaves after the sizes are written and before any bitmap exists.
    if (measure_only)
        return nullptr;

    const COLORREF face = button_face_colour();
    const COLORREF background = seek_button_background(picture, kLightGrey);
    const COLORREF key = GetColorFromBitmapResource(kLightGrey);
    // Light grey in a picture stands for the button face, both as the constant and as the screen
    // stores it. A picture edged evenly in another colour has the whole button filled with that
    // colour instead.
    const COLORREF fill_colour = background == kLightGrey || background == key ? face : background;

    HBITMAP image = screen_bitmap(w, h);
    if (!image)
        dialog_fatal("Unable to create %%ib image");

    // The picture is always a copy: the caller's bitmap is never changed.
    HBITMAP copy = nullptr;
    if (picture) {
        copy = screen_bitmap(bw, bh);
        confirm(copy);
        bitmap_copy(picture, 0, 0, copy, 0, 0, bw, bh);
        selected_bitmap p(copy);
        if (state == 0 || style == 1 || (state == 3 && style != 2)) {
            if (state == 0) {
                RECT all = {0, 0, bw, bh};
                grey_bitmap(p.dc, &all, background, key);
            }
            // Whitens fill-coloured pixels on a checkerboard, columns 1, 3, 5 in row 0 and 2, 4, 6
            // in row 1, where the left or upper neighbour is fill-coloured too. Those neighbours
            // are never on the board themselves, so the order of the loop does not matter.
            if (state == 3)
                for (int y = 0; y < bh; ++y)
                    for (int x = (y & 1) + 1; x < bw; x += 2)
                        if (GetPixel(p.dc, x, y) == fill_colour &&
                            ((x > 0 && GetPixel(p.dc, x - 1, y) == fill_colour) ||
                             (y > 0 && GetPixel(p.dc, x, y - 1) == fill_colour)))
                            SetPixel(p.dc, x, y, kWhite);
            // The white dots set above survive this: GreyScale of white is (255 * 16 + 256 * 48)
            // >> 6, which is 255.
            if (state != 0 && style == 1 && !keep_colour)
                recolour(p.dc, bw, bh, [&](COLORREF c, int, int) { return c != key && c != fill_colour; },
                         [](COLORREF c) { return GreyScale(c); });
        }
        // Comes last because the steps above recognise background by the key colour.
        if (key != face)
            recolour(p.dc, bw, bh, [&](COLORREF c, int, int) { return c == key; }, [&](COLORREF) { return face; });
    }

    selected_bitmap out(image);
    fill(out.dc, 0, 0, w, h, fill_colour);
    const bool pressed = state == 2 || state == 3;
    // With a requested width the picture is centred: 40 wide with a 16-pixel picture gives 8, and
    // the copy below lands at 11, or 12 when pressed. Otherwise it sits at the left edge.
    int px = requested_width ? (w - bw - 5) / 2 - 1 : 0, py = 0;
    if (has_text) {
        const int s = pressed ? 1 : 0;
        // Text starts below the picture and moves one pixel right and down when pressed, as the
        // picture does.
        RECT r = {4 + s, bh + s + 5, w - 4 + s, h - 4 + s};
        HGDIOBJ old_font = SelectObject(out.dc, font);
        SetBkColor(out.dc, fill_colour);
        SetBkMode(out.dc, OPAQUE);
        SetTextColor(out.dc, kBlack);
        DrawTextA(out.dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
        SelectObject(out.dc, old_font);
        // The pixels are read back as the screen stores them, so the fill colour is converted to
        // its nearest match before the comparison.
        if (state == 0)
            grey_bitmap(out.dc, &r, GetNearestColor(out.dc, fill_colour), key);
        px = (w - bw - 5) / 2 - 1;
        py = 2;
    }
    if (copy) {
        const int d = pressed ? 3 : 2;
        selected_bitmap p(copy);
        BitBlt(out.dc, px + d + 1, py + d, bw, bh, p.dc, 0, 0, SRCCOPY);
    }
    if (copy)
        DeleteObject(copy);

    frame_pens pens;
    if (!pressed) {
        if (style == 0)
            pens = {kWhite, face, kBlack, kGrey};
        else if (style == 1 || state == 0)
            pens = {face, face, face, face};
        else
            pens = {kWhite, face, kGrey, face};
        // Drawn after the picture, so this row and column have the fill colour whatever was copied
        // there.
        HPEN clear = pen_of(fill_colour);
        draw_pen_line(out.dc, 2, h - 3, w - 3, h - 3, clear);
        draw_pen_line(out.dc, w - 3, 2, w - 3, h - 2, clear);
    } else {
        // Dark goes to the upper left and light to the lower right, the reverse of the raised
        // frame.
        pens = style == 0 ? frame_pens{kBlack, kGrey, kWhite, face} : frame_pens{kGrey, face, kWhite, face};
        HPEN clear = pen_of(fill_colour);
        draw_pen_line(out.dc, 2, 2, 2, h - 2, clear);
        draw_pen_line(out.dc, 3, 2, w - 2, 2, clear);
    }
    draw_pen_line(out.dc, 0, 0, 0, h - 1, pen_of(pens.a));
    draw_pen_line(out.dc, 1, 0, w - 1, 0, pen_of(pens.a));
    draw_pen_line(out.dc, 1, 1, 1, h - 2, pen_of(pens.b));
    draw_pen_line(out.dc, 2, 1, w - 2, 1, pen_of(pens.b));
    // Starts at row 0 because the top line above stops short of column w - 1; the top right corner
    // thus belongs to the lower right colour.
    draw_pen_line(out.dc, w - 1, 0, w - 1, h, pen_of(pens.c));
    draw_pen_line(out.dc, 0, h - 1, w - 1, h - 1, pen_of(pens.c));
    draw_pen_line(out.dc, w - 2, 1, w - 2, h - 1, pen_of(pens.d));
    draw_pen_line(out.dc, 1, h - 2, w - 2, h - 2, pen_of(pens.d));

    // Continues the dots down both sides when the button fits its picture exactly. Taking w & 1
    // off keeps column plus row odd on the right too: w 21 gives 18 and 3, w 20 gives 17 and 4.
    if (state == 3 && !requested_width && !has_text && style != 2)
        for (int y = 4; y < h - 1; y += 2) {
            SetPixel(out.dc, 3, y, kWhite);
            SetPixel(out.dc, w - 3, y - (w & 1), kWhite);
        }
    return image;
}

}  // extern "C"

// ---- Arrows and LEDs ---------------------------------------------------------------------
void DrawArrow(HDC dc, const RECT *area, int kind)
{
    // Kind 1 points up and kind 3 down, built from rows of 1, 3 and 5 pixels. The widest row is
    // left out when the area is under 4 pixels in either direction. In a 10 by 10 area at 0,0 the
    // up arrow takes rows 4 to 6 and the down arrow 3 to 5, with the tip in column 5.
    if (kind != 1 && kind != 3)
        return;
    const int width = area->right - area->left, height = area->bottom - area->top;
    const bool third = width >= 4 && height >= 4;
    const int cx = (width >> 1) + area->left + 1;
    HPEN pen = pen_of(kBlack);
    if (kind == 1) {
        const int cy = (height >> 1) + area->top;
        draw_pen_line(dc, cx - 1, cy - 1, cx, cy - 1, pen);
        draw_pen_line(dc, cx - 2, cy, cx + 1, cy, pen);
        if (third)
            draw_pen_line(dc, cx - 3, cy + 1, cx + 2, cy + 1, pen);
    } else {
        const int cy = (height >> 1) + area->top - 1;
        if (third)
            draw_pen_line(dc, cx - 3, cy - 1, cx + 2, cy - 1, pen);
        draw_pen_line(dc, cx - 2, cy, cx + 1, cy, pen);
        draw_pen_line(dc, cx - 1, cy + 1, cx, cy + 1, pen);
    }
}

void Draw3DSqrLed(HDC dc, int left, int top, int right, int bottom, int bevel, COLORREF colour)
{
    fill(dc, left, top, right, bottom, kBlack);
    // From 0 to 20 with bevel 3, the outer bevel runs from 1 to 17, the inner one from 4 to 14,
    // and the colour fills 5 to 13.
    const int l = left + 1, t = top + 1, r = right - 2, b = bottom - 2;
    fill(dc, l, t, r, b, kLedGrey);
    HPEN dark = pen_of(GetNearestColor(dc, 0x6E6E6E)), light = pen_of(GetNearestColor(dc, kWhite));
    // The outer bevel raised, the inner one sunken.
    draw_pen_line(dc, r - 1, t, r - 1, b, dark);
    draw_pen_line(dc, l, b - 1, r, b - 1, dark);
    draw_pen_line(dc, l, t, r, t, light);
    draw_pen_line(dc, l, t, l, b, light);
    const int il = l + bevel, it = t + bevel, ir = r - bevel, ib = b - bevel;
    draw_pen_line(dc, il, it, ir, it, dark);
    draw_pen_line(dc, il, it, il, ib, dark);
    draw_pen_line(dc, ir - 1, it, ir - 1, ib, light);
    draw_pen_line(dc, il, ib - 1, ir, ib - 1, light);
    fill(dc, il + 1, it + 1, ir - 1, ib - 1, colour);
}

void Draw3DLed(HDC dc, int left, int top, int right, int bottom, int bevel, COLORREF colour)
{
    HPEN dark = pen_of(GetNearestColor(dc, 0x464646)), light = pen_of(GetNearestColor(dc, kWhite));
    HGDIOBJ old_pen = SelectObject(dc, pen_of(kBlack));
    HGDIOBJ old_brush = SelectObject(dc, __get_brush(kBlack));
    Ellipse(dc, left, top, right, bottom);
    SelectObject(dc, pen_of(GetSysColor(COLOR_WINDOW)));
    SelectObject(dc, __get_brush(kLedGrey));
    Ellipse(dc, left + 1, top + 1, right - 1, bottom - 1);
    // Lit from the upper left: the outer rim raised, the face sunken.
    const int qx = ((right - left) >> 2) * 3 + left, qy = ((bottom - top) >> 2) * 3 + top;
    // Arc runs counterclockwise by default, so the first arc goes over the top to the left and the
    // second round the bottom to the right. The points give directions and need not lie on the
    // ellipse.
    auto arcs = [&](int l, int t, int r, int b, int ax, int ay, HPEN upper_left, HPEN lower_right) {
        SelectObject(dc, upper_left);
        Arc(dc, l, t, r, b, ax, t, l, ay);
        SelectObject(dc, lower_right);
        Arc(dc, l, t, r, b, l + 1, ay + 1, ax + 1, t + 1);
    };
    arcs(left + 1, top + 1, right - 1, bottom - 1, qx, qy, light, dark);
    const int inset = bevel + 1;
    // The pen matches the brush so that the face has no outline of another colour before the arcs
    // go over its rim.
    SelectObject(dc, pen_of(colour));
    SelectObject(dc, __get_brush(colour));
    const int l = left + inset, t = top + inset, r = right - inset, b = bottom - inset;
    Ellipse(dc, l, t, r, b);
    arcs(l, t, r, b, ((r - l) >> 2) * 3 + l, ((b - t) >> 2) * 3 + t, dark, light);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
}

// ---- Start-up ----------------------------------------------------------------------------
void start_control_drawing()
{
    // Must be filled before set_standard_engrave_colours, which copies from it; the values follow
    // the field order of edge_colour_set.
    standard_edge_colours = {GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNFACE),
                             GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DDKSHADOW)};
    set_standard_engrave_colours();
    // Bits times planes gives the depth, and 8 means 256 colours. Without a screen DC the hook is
    // left as it was.
    if (screen_dc && GetDeviceCaps(screen_dc, BITSPIXEL) * GetDeviceCaps(screen_dc, PLANES) <= 8)
        nearest_colour_hook = screen_nearest;
    // A seam set before start-up (a test's stand-in) is kept.
    if (!picture_hooks.make_button_image)
        picture_hooks.make_button_image = __make_button_image;
    if (!picture_hooks.make_bitmap_separator)
        picture_hooks.make_bitmap_separator = __make_bitmap_separator;
}
