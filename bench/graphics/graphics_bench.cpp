// The drawing primitives on an 800 x 600 surface made in memory with RGB
// colours, beside direct GDI on the same device context: short lines (1 to
// 16 pixels) and filled rectangles (up to 32 x 32) at places fixed by a
// seed, each once in one colour and once cycling 1,000 colours (the peer
// then selects one of 1,000 pens or brushes made beforehand). Ours and the
// peer run in turn, best of five rounds, GdiFlush before each clock read.
#include "bench.h"
#include "graphics_surface.h"

#include <brox/graphics.h>

#include <cstdint>
#include <vector>

namespace {

constexpr long kLines = 1000000;
constexpr long kRectangles = 100000;
constexpr int kColours = 1000;
constexpr int kRounds = 5;

struct figure {
    int x1, y1, x2, y2;
};

// The one generator state behind both figure lists, so the numbers a list gets depend on what was
// drawn before it. A fixed start gives the same figures on every run.
uint32_t state = 12345;
// A linear congruential step that wraps modulo 2**32. The low bits of such a generator repeat
// after short periods, so the lowest eight are dropped, which leaves results from 0 to 2**24 - 1.
uint32_t next_random()
{
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

// Starts lie on the surface, but ends may fall outside it: x1 = 799 with dx = 15 ends at 814, so
// some lines are clipped on both sides of the comparison.
std::vector<figure> lines()
{
    std::vector<figure> f(kLines);
    for (figure &l : f) {
        l.x1 = next_random() % 800;
        l.y1 = next_random() % 600;
        int dx = static_cast<int>(next_random() % 31) - 15, dy = static_cast<int>(next_random() % 31) - 15;
        // A line with equal ends would give LineTo nothing to draw, so it is stretched to one
        // step. The longest, 15 steps, covers 16 pixels with its end included.
        if (dx == 0 && dy == 0)
            dx = 1;
        l.x2 = l.x1 + dx;
        l.y2 = l.y1 + dy;
    }
    return f;
}

// x2 and y2 are the last column and row covered, so a difference of 0 means one pixel and 31 means
// 32. A start near x = 779 can reach past the right edge.
std::vector<figure> rectangles()
{
    std::vector<figure> f(kRectangles);
    for (figure &r : f) {
        r.x1 = next_random() % 780;
        r.y1 = next_random() % 580;
        r.x2 = r.x1 + static_cast<int>(next_random() % 32);
        r.y2 = r.y1 + static_cast<int>(next_random() % 32);
    }
    return f;
}

// The multiplier is odd, so the products stay distinct modulo 2**24 and the cycle really has 1,000
// different colours. The mask keeps the top byte of the COLORREF zero, as for plain RGB: i = 256
// gives 0x01030700, cut to 0x030700.
COLORREF colour(long i) { return static_cast<COLORREF>((i % kColours) * 0x010307u) & 0xFFFFFF; }

// GDI may batch calls. The first flush keeps earlier drawing out of the measurement, and the
// second makes the body pay for its own batch before the clock is read.
template <typename Body>
double seconds(Body body)
{
    GdiFlush();
    double start = bench::now_seconds();
    body();
    GdiFlush();
    return bench::now_seconds() - start;
}

// Best of five rounds, ours and the peer in turn; ns per figure.
template <typename Ours, typename Peer>
void row(const char *name, long count, Ours ours, Peer peer)
{
    double best_ours = 1e300, best_peer = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        double o;
        {
            // The guard covers our timing alone and is gone before the peer starts.
            bench::fpu_guard guard;
            o = seconds(ours);
        }
        double p = seconds(peer);
        best_ours = o < best_ours ? o : best_ours;
        best_peer = p < best_peer ? p : best_peer;
    }
    bench::report(name, best_ours * 1e9 / count, "direct GDI", best_peer * 1e9 / count);
}

}  // namespace

int main()
{
    bench::start_library();
    auto draw_line = bench::exported<decltype(&__win_draw_line_l)>("__win_draw_line_l");
    auto fill_rectangle = bench::exported<decltype(&__win_fill_rectangle_l)>("__win_fill_rectangle_l");
    HDC dc = bench::open_graphics_surface(800, 600);
    if (!dc)
        return 2;
    {
        bench::fpu_guard guard;
        draw_line(0, 0, 1, 1, 0);  // the palette step's first call
    }
    // The declarators are evaluated left to right, so the lines draw from the generator first.
    // Swapping them would change both lists.
    const std::vector<figure> line_list = lines(), rectangle_list = rectangles();
    std::vector<HPEN> pens(kColours);
    std::vector<HBRUSH> brushes(kColours);
    // Entry c has the colour that our calls pass for figure i when i % 1000 = c, so both sides go
    // through the same colours in the same order.
    for (int c = 0; c < kColours; ++c) {
        pens[c] = CreatePen(PS_SOLID, 1, colour(c));
        brushes[c] = CreateSolidBrush(colour(c));
    }
    std::printf("Graphics primitives on 800 x 600 (ns per figure)\n");

    const COLORREF one = 0x3080F0;
    row("__win_draw_line_l, one colour", kLines,
        [&] {
            for (const figure &l : line_list)
                draw_line(l.x1, l.y1, l.x2, l.y2, one);
        },
        [&] {
            SelectObject(dc, pens[0]);
            for (const figure &l : line_list) {
                MoveToEx(dc, l.x1, l.y1, nullptr);
                LineTo(dc, l.x2, l.y2);
                // LineTo leaves out its end point. From (10, 10) to (13, 10) it draws columns 10
                // to 12, and SetPixel adds 13 in the pen's colour.
                SetPixel(dc, l.x2, l.y2, colour(0));
            }
        });
    row("__win_draw_line_l, 1,000 colours", kLines,
        [&] {
            // Restarts at 0 in each round, so every round draws the same colours.
            long i = 0;
            for (const figure &l : line_list)
                draw_line(l.x1, l.y1, l.x2, l.y2, colour(i++));
        },
        [&] {
            long i = 0;
            for (const figure &l : line_list) {
                int c = static_cast<int>(i++ % kColours);
                SelectObject(dc, pens[c]);
                MoveToEx(dc, l.x1, l.y1, nullptr);
                LineTo(dc, l.x2, l.y2);
                SetPixel(dc, l.x2, l.y2, colour(c));
            }
        });
    row("__win_fill_rectangle_l, one colour", kRectangles,
        [&] {
            for (const figure &r : rectangle_list)
                fill_rectangle(r.x1, r.y1, r.x2, r.y2, one);
        },
        [&] {
            // Rectangle draws its outline with the pen and its inside with the brush, so both must
            // be of one colour to give a plain filled area.
            SelectObject(dc, pens[0]);
            SelectObject(dc, brushes[0]);
            for (const figure &r : rectangle_list)
                Rectangle(dc, r.x1, r.y1, r.x2 + 1, r.y2 + 1);
        });
    row("__win_fill_rectangle_l, 1,000 colours", kRectangles,
        [&] {
            long i = 0;
            for (const figure &r : rectangle_list)
                fill_rectangle(r.x1, r.y1, r.x2, r.y2, colour(i++));
        },
        [&] {
            long i = 0;
            for (const figure &r : rectangle_list) {
                int c = static_cast<int>(i++ % kColours);
                SelectObject(dc, pens[c]);
                SelectObject(dc, brushes[c]);
                // Rectangle excludes its right and bottom edges, hence the + 1: x1 = 10 and x2 =
                // 12 are passed as 10 and 13 to cover three columns.
                Rectangle(dc, r.x1, r.y1, r.x2 + 1, r.y2 + 1);
            }
        });
    // The last row leaves pens[999] and brushes[999] selected. Stock objects take their place
    // first, because a pen or brush should not be deleted while a device context holds it.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (int c = 0; c < kColours; ++c) {
        DeleteObject(pens[c]);
        DeleteObject(brushes[c]);
    }
    return 0;
}
