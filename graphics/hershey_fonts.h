// The Hershey vector fonts as pure logic (no Windows header; also built
// natively by tests/host and tests/fuzz): the glyph table and its checks,
// the character map of the fonts 101-114, the rotation-and-slant matrix,
// the rounding of coordinates and the walk of a glyph's stroke words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hershey {

constexpr int32_t kGlyphSlots = 3938;
constexpr int kLastHersheyGlyph = 3926;
constexpr uint16_t kPenUp = 0xC000, kEnd = 0xC0C0;
constexpr char kHeader[12] = {'K', 'R', 'X', '7', '7', '/', '3', '8', '6', '0', '0', '1'};
constexpr int kMaxPoints = 150;

// A table's glyph indexes (1-based into the words) and stroke words.
struct table_view {
    int32_t slots;
    const uint16_t *index;
    int32_t words;
    const uint16_t *stroke;
};

// The table inside the library and its presence bits.
table_view builtin_table();
// 1 when glyph g (1..3938) has strokes by the presence bits, else 0.
int present_bit(int g);

// What a table in a file says of itself, checked against the bytes that follow.
enum class table_check { ok, short_header, bad_header, bad_counts, short_data, bad_index };
// The 20 header bytes: "KRX77/386001", N and W. available: the bytes of the
// file from the header on (0 when unknown); *n and *w as read.
table_check check_header(const uint8_t *header, size_t available, int32_t *n, int32_t *w);
// Every glyph index points inside the stroke words (0: an empty slot).
table_check check_indexes(const uint16_t *index, int32_t n, int32_t w);
// A whole table image (header, indexes, words) in one block.
table_check check_image(const uint8_t *data, size_t size, table_view *view);

// The glyph of character c in Hershey font f (101-114): 0 a blank, -1 none
// (a character outside 32-126, or a font without a row).
int map_character(int font, unsigned char c);

// The rotation-and-slant matrix of SET_TEXT_ATTRIBUTE# (angles in degrees).
struct matrix {
    double m11, m21, m12, m22;
};
// The slant folded into -89..89 degrees.
float fold_slant(float slant);
matrix text_matrix(float rotation, float slant);
// NINT with halves away from zero, saturated to INTEGER*2.
int16_t nint16(double v);
// a + b saturated to INTEGER*2.
int16_t add16(int a, int b);

// Receives the polylines of a glyph (at least two points each).
struct polyline_sink {
    virtual void polyline(const int16_t *x, const int16_t *y, int n) = 0;
    virtual ~polyline_sink() = default;
};

// Walks the stroke words from first (at most available of them) with the
// origin at (x, y): k the size factor x 8/21; every stroke given to the sink
// in lists of at most 150 points. Returns the end point (*ex, *ey).
void walk_glyph(const uint16_t *first, size_t available, int16_t x, int16_t y, const matrix &m, double k,
                polyline_sink &sink, int16_t *ex, int16_t *ey);
// Glyph g of a table, 0 a blank advancing by 21 units; false for a number
// outside 0..3938 (nothing drawn). A slot whose index lies outside the
// table draws nothing and ends at (x, y).
bool draw_glyph(const table_view &table, int g, int16_t x, int16_t y, const matrix &m, double size,
                polyline_sink &sink, int16_t *ex, int16_t *ey);

// ---- A table appended to a driver file -----------------------------------------------
// From the lines of system.ini: in its [386Enh] section, the first DEVICE
// line naming WQBEX.386 without ";" gives the driver's path, from the
// character before its first ":" to the end of the line (no line feed).
// feed is called with each line in turn; it returns true once the path is
// known (or the section has ended).
struct driver_path_finder {
    bool in_section = false, done = false, found = false;
    char path[256] = {};
    bool feed(const char *line);
};
// The tail of a driver file (its last 16 bytes): the distance D from the end
// to the table, or -1 when the tail does not name HERSHEY.FNT or D does not
// leave room for the 20 header bytes within file_size.
int64_t appended_table_distance(const uint8_t *last16, int64_t file_size);

}  // namespace hershey
