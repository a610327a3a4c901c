// The Hershey vector fonts as pure logic: the table checks, the character
// map, the matrix, the rounding and the stroke walk.
#include "hershey_fonts.h"

#include <cmath>
#include <cstring>

namespace hershey {

namespace {

// Per font 101-114: the glyphs of "A", "a" and "0", then of the 32 other
// printable characters in code order (33-47, 58-64, 91-96, 123-126).
struct font_row {
    // Only the first glyph of each run is stored; the others are reached by adding the offset in
    // the alphabet, so 'C' in font 101 is 501 + 2 = 503.
    int16_t upper, lower, digit;
    // Must hold exactly 32 values in the order other_position counts: a missing one would shift
    // those after it and leave a 0, a blank, at the end. '+' is position 10, glyph 725 in font
    // 101.
    int16_t others[32];
};

// The _33_64 macros each give 22 values, _91_126 the other 10, and ROW112 all 32.
#define ROW101_33_64 714, 717, 733, 719, 2271, 734, 716, 721, 722, 728, 725, 711, 724, 710, 720, 712, 713, 2241, 726, 2242, 715, 2273
#define ROW101_91_126 3927, 3928, 3929, 3930, 3931, 2249, 2225, 723, 2226, 3932
#define ROW104_33_64 2214, 2217, 2275, 2274, 2271, 2272, 2216, 2221, 2222, 2219, 2232, 2211, 2231, 2210, 2220, 2212, 2213, 2241, 2238, 2242, 2215, 2273
#define ROW105_33_64 2764, 2778, 2275, 2769, 2271, 2768, 2777, 2771, 2772, 2773, 2775, 2761, 2774, 2760, 2770, 2762, 2763, 2241, 2776, 2242, 2765, 2273
#define ROW112 3714, 3728, 2323, 3719, 2271, 3718, 3727, 3721, 3722, 3723, 3725, 3711, 3724, 3710, 3720, 3712, 3713, 2241, 3726, 2242, 3715, 2273, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 2229, 2226, 2246

// Indexed by font - 101, so the order of the rows is fixed.
constexpr font_row kRows[14] = {
    {501, 601, 700, {ROW101_33_64, ROW101_91_126}},
    {2501, 2601, 2700, {2714, 2728, 2275, 2719, 2271, 2718, 2727, 2721, 2722, 2723, 2725, 2711, 2724, 2710, 2720, 2712,
                        2713, 2241, 2726, 2242, 2715, 2273, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 3934, 2226, 3932}},
    {527, 627, 700, {ROW101_33_64, 3927, 3928, 3929, 3930, 3931, 2249, 685, 686, 687, 3932}},
    {2001, 2101, 2200, {ROW104_33_64, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 2229, 2226, 2246}},
    {2051, 2151, 2750, {ROW105_33_64, 3935, 3928, 3936, 2247, 3933, 2249, 2225, 3934, 2226, 3937}},
    {3001, 3101, 3200, {3214, 3228, 2323, 3219, 2271, 3218, 3227, 3221, 3222, 3223, 3225, 3211, 3224, 3210, 3220, 3212,
                        3213, 2241, 3226, 2242, 3215, 2273, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 2509, 2226, 2246}},
    {3051, 3151, 3250, {3264, 3278, 2323, 3269, 2271, 3268, 3277, 3271, 3272, 3273, 3275, 3261, 3274, 3260, 3270, 3262,
                        3263, 2241, 3276, 2242, 3265, 2273, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 2509, 2226, 2246}},
    {551, 651, 700, {ROW101_33_64, ROW101_91_126}},
    {2551, 2651, 2750, {ROW105_33_64, 2223, 3928, 2224, 3930, 3933, 2249, 2225, 3938, 2226, 3932}},
    {2027, 2127, 700, {ROW101_33_64, 2223, 3928, 2224, 3930, 3933, 2249, 685, 686, 687, 3937}},
    {2801, 2901, 2200, {ROW104_33_64, 2827, 2828, 2829, 2830, 3933, 2249, 2927, 2928, 2929, 2930}},
    {3501, 3601, 3700, {ROW112}},
    {3301, 3401, 3700, {ROW112}},
    {3801, 3901, 3700, {ROW112}},
};

#undef ROW101_33_64
#undef ROW101_91_126
#undef ROW104_33_64
#undef ROW105_33_64
#undef ROW112

// The position of a printable character that is neither letter nor digit among the 32.
int other_position(int code)
{
    // The caller has already removed blanks, letters, digits and codes outside 33-126; the last
    // return relies on it. The groups hold 15, 7, 6 and 4 codes, so '[' (91) gives 22 and '~'
    // (126) gives 31.
    if (code >= 33 && code <= 47)
        return code - 33;
    if (code >= 58 && code <= 64)
        return code - 58 + 15;
    if (code >= 91 && code <= 96)
        return code - 91 + 22;
    return code - 123 + 28;  // 123-126
}

// Slightly above the true value, so a quarter turn leaves a cosine of about -4.4e-8 instead of
// zero.
constexpr double kPi = 3.1415927410125732;  // pi in single precision

// AMOD: a - p x AINT(a / p), in single precision.
float amod(float a, float p) { return a - p * std::trunc(a / p); }

void flush(int16_t *xs, int16_t *ys, int n, polyline_sink &sink)
{
    // A single point is only a move. A glyph that starts with a pen-up leaves just the origin in
    // the list, and nothing is drawn for it.
    if (n >= 2)
        sink.polyline(xs, ys, n);
}

}  // namespace

table_check check_header(const uint8_t *header, size_t available, int32_t *n, int32_t *w)
{
    *n = *w = 0;
    // Must come first: it guards the reads below and keeps the subtraction of 20 further down from
    // wrapping.
    if (available < 20)
        return table_check::short_header;
    if (memcmp(header, kHeader, sizeof kHeader) != 0)
        return table_check::bad_header;
    // Copied bytewise, so the header needs no alignment.
    memcpy(n, header + 12, 4);
    memcpy(w, header + 16, 4);
    // With both counts at most 65535, the data is at most 2 x 131070 = 262140 bytes, so callers
    // can compute its size in 32 bits.
    if (*n < 0 || *w < 0 || *n > 65535 || *w > 65535)
        return table_check::bad_counts;
    if (available - 20 < 2 * (static_cast<size_t>(*n) + static_cast<size_t>(*w)))
        return table_check::short_data;
    return table_check::ok;
}

table_check check_indexes(const uint16_t *index, int32_t n, int32_t w)
{
    // Indexes are 1-based, so one equal to w names the last stroke word and is accepted.
    for (int32_t i = 0; i < n; ++i)
        if (index[i] > w)
            return table_check::bad_index;
    return table_check::ok;
}

table_check check_image(const uint8_t *data, size_t size, table_view *view)
{
    int32_t n, w;
    table_check c = check_header(data, size, &n, &w);
    if (c != table_check::ok)
        return c;
    // The view points into data itself, which must be aligned for 16-bit reads and outlive the
    // view.
    const auto *index = reinterpret_cast<const uint16_t *>(data + 20);
    c = check_indexes(index, n, w);
    if (c == table_check::ok && view)
        *view = {n, index, w, index + n};
    return c;
}

int map_character(int font, unsigned char c)
{
    if (c < 32 || c > 126)
        return -1;
    // Tested before the font, so a space is a blank even in a font without a row.
    if (c == ' ')
        return 0;
    if (font < 101 || font > 114)
        return -1;
    // These two fonts have runs of 24 letters. Without this case 'Y' in font 103 would give 527 +
    // 24 = 551, the 'A' of font 108. Capitals Y and Z become blanks; small y and z have glyphs
    // elsewhere, 683 and 684 in font 103.
    if (font == 103 || font == 110) {
        if (c == 'Y' || c == 'Z')
            return 0;
        if (c == 'y' || c == 'z')
            return (font == 103 ? 683 : 2184) + (c - 'y');
    }
    const font_row &row = kRows[font - 101];
    if (c >= 'A' && c <= 'Z')
        return row.upper + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return row.lower + (c - 'a');
    if (c >= '0' && c <= '9')
        return row.digit + (c - '0');
    return row.others[other_position(c)];
}

float fold_slant(float slant)
{
    // The tangent repeats every 180 degrees, so the angle can be folded twice without changing the
    // slant: 200 becomes -160, then 20. The final limit of 89 keeps the tangent finite, at about
    // 57.
    float a = amod(slant, 360.0f);
    if (a > 180)
        a -= 360;
    if (a < -180)
        a += 360;
    if (a > 90)
        a -= 180;
    if (a < -90)
        a += 180;
    if (a > 89)
        a = 89;
    if (a < -89)
        a = -89;
    return a;
}

matrix text_matrix(float rotation, float slant)
{
    const double r = rotation / 180.0 * kPi;
    const double c = std::cos(r), s = std::sin(r);
    const float a = fold_slant(slant);
    const double t = std::tan(a / 180.0 * kPi);
    // The second column is the rotation applied to (t, 1), so the slant shifts a point along the
    // baseline in proportion to its height. Rotation 0 with slant 45 gives about 1, 0, 1, 1.
    return {c, s, c * t - s, s * t + c};
}

int16_t nint16(double v)
{
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined. Written as a negation so that NaN lands here too and becomes 0.
    if (!(v > -32768.5))  // also NaN
        return v != v ? 0 : -32768;
    if (v >= 32767.5)
        return 32767;
    // The cast truncates towards zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int16_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

int16_t add16(int a, int b)
{
    const int v = a + b;
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

void walk_glyph(const uint16_t *first, size_t available, int16_t x, int16_t y, const matrix &m, double k,
                polyline_sink &sink, int16_t *ex, int16_t *ey)
{
    // Glyph heights grow upwards and surface rows downwards, hence the minus.
    const double kx = k, ky = -k;
    int16_t xs[kMaxPoints], ys[kMaxPoints];
    // The first stroke starts at the origin unless the glyph begins with a pen-up.
    int n = 1;
    xs[0] = x;
    ys[0] = y;
    int16_t last_x = x, last_y = y;
    // The position is summed in glyph units and each point is computed afresh from the origin, so
    // rounding errors do not add up along a stroke.
    int ax = 0, ay = 0;
    for (size_t i = 0; i < available; ++i) {
        const uint16_t word = first[i];
        if (word == kEnd)
            break;
        // Both marks must be tested before the word is decoded, or they would count as moves of
        // -64. The summed position survives a pen-up: the next word moves from it and gives the
        // first point of the new stroke.
        if (word == kPenUp) {
            flush(xs, ys, n, sink);
            n = 0;
            continue;
        }
        // A full list is drawn and its last point opens the next one, otherwise a gap would show
        // between points 150 and 151.
        if (n == kMaxPoints) {
            flush(xs, ys, n, sink);
            xs[0] = xs[n - 1];
            ys[0] = ys[n - 1];
            n = 1;
        }
        // Each word holds two signed steps, x in the high byte and y in the low: 0x05FE is 5 right
        // and 2 down.
        ax += static_cast<int8_t>(word >> 8);
        ay += static_cast<int8_t>(word & 0xFF);
        last_x = add16(x, nint16((m.m11 * ax + m.m12 * ay) * kx));
        last_y = add16(y, nint16((m.m21 * ax + m.m22 * ay) * ky));
        xs[n] = last_x;
        ys[n] = last_y;
        ++n;
    }
    // Draws the last stroke, also when the words ran out without an end mark. The end point is the
    // last position reached, even by a mere move, which lets a glyph set its own advance.
    flush(xs, ys, n, sink);
    *ex = last_x;
    *ey = last_y;
}

bool draw_glyph(const table_view &table, int g, int16_t x, int16_t y, const matrix &m, double size,
                polyline_sink &sink, int16_t *ex, int16_t *ey)
{
    // The end point is left unset here, so callers must test the number or the result.
    if (g < 0 || g > kGlyphSlots)
        return false;
    // 21 glyph units make 8 pixels at size 1; a blank at size 2 without rotation therefore
    // advances 16 pixels.
    const double k = size * 8 / 21;
    if (g == 0) {
        *ex = add16(x, nint16(m.m11 * k * 21));
        *ey = add16(y, nint16(m.m21 * -k * 21));
        return true;
    }
    // A table from a file may have fewer slots than 3938; the numbers beyond them count as empty
    // slots.
    const int first = g <= table.slots ? table.index[g - 1] : 0;
    if (first < 1 || first > table.words) {
        *ex = x;
        *ey = y;
        return true;
    }
    walk_glyph(table.stroke + (first - 1), static_cast<size_t>(table.words - (first - 1)), x, y, m, k, sink, ex, ey);
    return true;
}

bool driver_path_finder::feed(const char *line)
{
    if (done)
        return true;
    if (!in_section) {
        // The section line itself is consumed; the search starts with the next line.
        in_section = strstr(line, "[386Enh]") != nullptr;
        return false;
    }
    // The next section ends the search with found still false.
    if (line[0] == '[') {
        done = true;
        return true;
    }
    // The match ignores case through this copy, while the path is taken from the line as written.
    // Cutting at 255 characters also guarantees that the path fits its 256 bytes.
    char upper[256];
    size_t length = 0;
    while (length < sizeof upper - 1 && line[length])
        ++length;
    for (size_t i = 0; i < length; ++i)
        upper[i] = line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 32) : line[i];
    upper[length] = 0;
    // A ';' anywhere in the line rules it out, not just one at its start.
    if (!strstr(upper, "WQBEX.386") || strchr(upper, ';') || !strstr(upper, "DEVICE"))
        return false;
    done = true;
    const char *colon = static_cast<const char *>(memchr(line, ':', length));
    if (!colon || colon == line)  // no drive letter before it: no path
        return true;
    // Counts from the drive letter: in "device=c:\q\wqbex.386" plus a line feed, 22 characters,
    // the letter is at 7 and n is 15, or 14 once the line feed is removed.
    size_t n = length - static_cast<size_t>(colon - 1 - line);
    memcpy(path, colon - 1, n);
    path[n] = 0;
    while (n > 0 && (path[n - 1] == '\n' || path[n - 1] == '\r'))
        path[--n] = 0;
    found = n > 0;
    return true;
}

int64_t appended_table_distance(const uint8_t *last16, int64_t file_size)
{
    if (file_size < 16 || memcmp(last16 + 4, "HERSHEY.FNT", 11) != 0)
        return -1;
    // The tail holds the distance in its first 4 bytes and the name after it. The upper limit
    // keeps file_size - d from going negative: 4000 in a file of 10000 bytes puts the table at
    // 6000.
    uint32_t d;
    memcpy(&d, last16, 4);
    if (d < 20 || d > file_size)
        return -1;
    return d;
}

}  // namespace hershey
