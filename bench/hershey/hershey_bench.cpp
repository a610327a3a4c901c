// DRAW_TEXT# of 10,000 characters in Hershey font 101 (80 lines of 125) on a
// 1024 x 768 surface made in memory, beside two peers in the same process:
// the same strokes drawn by direct Polyline calls with one pen (the GDI
// floor; the points walked beforehand with the library's own glyph logic)
// and one TextOutA a line in Courier New 14 x 8. Best of five rounds, ours
// and the peers in turn, GdiFlush before each clock read.
#include "bench.h"
#include "graphics_surface.h"
#include "graphics/hershey_fonts.h"

#include <brox/graphics.h>

#include <string>
#include <vector>

namespace {

// 80 lines of 125 make the 10,000 characters. With 9 pixels between lines the last one starts at y
// = 12 + 9 * 79 = 723, within the 768 rows.
constexpr int kLines = 80, kPerLine = 125, kRounds = 5;

// Collects what draw_glyph would draw instead of drawing it. Each call becomes one entry, in
// drawing order, ready to be replayed with Polyline.
struct stroke_list : hershey::polyline_sink {
    std::vector<std::vector<POINT>> lines;
    void polyline(const int16_t *x, const int16_t *y, int n) override
    {
        // The 16-bit coordinates are widened into POINTs, the form Polyline takes. This also gives
        // the list its own copy, so it does not depend on the caller's arrays after the call
        // returns.
        std::vector<POINT> p(n);
        for (int i = 0; i < n; ++i)
            p[i] = {x[i], y[i]};
        lines.push_back(std::move(p));
    }
};

// Flushes on both sides of the body, so that batched GDI calls are charged to the body that made
// them and not to the next one.
template <typename Body>
double seconds(Body body)
{
    GdiFlush();
    const double start = bench::now_seconds();
    body();
    GdiFlush();
    return bench::now_seconds() - start;
}

}  // namespace

int main()
{
    bench::start_library();
    auto set_attribute = bench::exported<decltype(&SET_TEXT_ATTRIBUTE)>("SET_TEXT_ATTRIBUTE#");
    auto draw_text = bench::exported<decltype(&DRAW_TEXT)>("DRAW_TEXT#");

    std::vector<std::string> text(kLines);
    const std::string printable = "The quick brown fox jumps over the lazy dog 0123456789 {[(<>)]} ~!@#$%^&*+=?";
    for (int l = 0; l < kLines; ++l)
        for (int i = 0; i < kPerLine; ++i)
            text[l] += printable[(l * 7 + i) % printable.size()];
    const int32_t colour = 0x20C0F0;

    HDC dc = bench::open_graphics_surface(1024, 768);
    if (!dc)
        return 2;
    {
        // draw_text is given no font, so the font has to be set before the rounds. It must be the
        // same 101 that map_character gets below, or the peer would replay other strokes.
        bench::fpu_guard guard;
        const short font = 101;
        const float one = 1.0f, zero = 0.0f;
        set_attribute(&font, &one, &zero, &zero);
    }

    // The strokes of the same text, walked once.
    stroke_list strokes;
    const hershey::table_view table = hershey::builtin_table();
    const hershey::matrix identity = {1, 0, 0, 1};
    for (int l = 0; l < kLines; ++l) {
        // The same starting points as in the timed calls below: x = 4, and 9 more pixels of y for
        // each line.
        int16_t x = 4, y = static_cast<int16_t>(12 + 9 * l);
        for (char c : text[l]) {
            int16_t ex, ey;
            // Plain char can be signed, so the cast keeps character codes from 0 to 255. The
            // glyph's end position comes back in ex and ey and becomes the start of the next
            // glyph.
            hershey::draw_glyph(table, hershey::map_character(101, static_cast<unsigned char>(c)), x, y, identity, 1.0,
                                strokes, &ex, &ey);
            x = ex;
            y = ey;
        }
    }
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    LOGFONTA courier{};
    courier.lfHeight = 14;
    courier.lfWidth = 8;
    courier.lfWeight = FW_NORMAL;
    courier.lfOutPrecision = OUT_TT_PRECIS;
    courier.lfQuality = DRAFT_QUALITY;
    courier.lfPitchAndFamily = 0x31;
    lstrcpyA(courier.lfFaceName, "Courier New");
    HFONT font = CreateFontIndirectA(&courier);

    double ours = 1e300, polyline = 1e300, text_out = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        double o;
        {
            bench::fpu_guard guard;
            o = seconds([&] {
                for (int l = 0; l < kLines; ++l) {
                    // Position and colour go by address and the length by value. x and y are made
                    // anew for each line, so nothing carries over from the line before.
                    const short x = 4, y = static_cast<short>(12 + 9 * l);
                    draw_text(text[l].c_str(), &x, &y, &colour, kPerLine);
                }
            });
        }
        const double p = seconds([&] {
            // The previous pen is put back inside the timed body. That leaves the context as our
            // next round expects it, and leaves the pen unselected when it is deleted at the end.
            HGDIOBJ old = SelectObject(dc, pen);
            // The glyph walk was done before the rounds, so this loop measures only the GDI calls.
            for (const std::vector<POINT> &line : strokes.lines)
                Polyline(dc, line.data(), static_cast<int>(line.size()));
            SelectObject(dc, old);
        });
        const double t = seconds([&] {
            HGDIOBJ old = SelectObject(dc, font);
            SetTextColor(dc, colour);
            // Only the glyphs are painted, without filling the background behind each character.
            SetBkMode(dc, TRANSPARENT);
            for (int l = 0; l < kLines; ++l)
                TextOutA(dc, 4, 12 + 9 * l, text[l].c_str(), kPerLine);
            SelectObject(dc, old);
        });
        ours = o < ours ? o : ours;
        polyline = p < polyline ? p : polyline;
        text_out = t < text_out ? t : text_out;
    }
    // The divisor for all three times: a best round of 0.02 s gives 0.02 * 1e9 / 10,000 = 2,000 ns
    // per character.
    const double n = kLines * kPerLine;
    std::printf("Hershey text on 1024 x 768, font 101 (ns per character; %zu polylines)\n", strokes.lines.size());
    // Both rows show the same figure for ours, each beside a different peer.
    bench::report("DRAW_TEXT#, 10,000 characters", ours * 1e9 / n, "direct Polyline", polyline * 1e9 / n);
    bench::report("DRAW_TEXT#, 10,000 characters", ours * 1e9 / n, "TextOutA, Courier New", text_out * 1e9 / n);
    DeleteObject(pen);
    DeleteObject(font);
    return 0;
}
