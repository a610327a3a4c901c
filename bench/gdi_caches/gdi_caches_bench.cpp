// The GDI caches as painting code uses them: a brush and a pen asked for on
// every paint while 1,000 colours cycle, beside a cache that only searches
// its newest-first list, and beside making and deleting the object each time.
#include "bench.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kColours = 1000;
constexpr long kLookups = 200000;

COLORREF colour(long i) { return static_cast<COLORREF>((i % kColours) * 0x010203u) & 0xFFFFFF; }

// The peer: one object per colour, found by walking a newest-first list.
struct listed_brush {
    COLORREF colour;
    HBRUSH brush;
};
std::vector<listed_brush> listed;  // newest last, searched from the end

HBRUSH listed_get_brush(COLORREF c)
{
    for (size_t i = listed.size(); i-- > 0;)
        if (listed[i].colour == c)
            return listed[i].brush;
    listed.push_back({c, CreateSolidBrush(c)});
    return listed.back().brush;
}

}  // namespace

int main()
{
    bench::start_library();
    auto get_brush = bench::exported<HBRUSH (*)(COLORREF)>("__get_brush");
    auto get_pen = bench::exported<HPEN (*)(int, int, COLORREF)>("__get_pen");
    std::printf("GDI caches, %d colours cycling (ns per request)\n", kColours);

    double ours, peer;
    {
        bench::fpu_guard guard;
        for (long i = 0; i < kColours; ++i)
            get_brush(colour(i));
        ours = bench::ns_per_iteration(kLookups, [&](long i) { get_brush(colour(i * 7)); });
    }
    for (long i = 0; i < kColours; ++i)
        listed_get_brush(colour(i));
    peer = bench::ns_per_iteration(kLookups, [&](long i) { listed_get_brush(colour(i * 7)); });
    bench::report("__get_brush", ours, "list search", peer);

    peer = bench::ns_per_iteration(kLookups / 20, [&](long i) { DeleteObject(CreateSolidBrush(colour(i * 7))); });
    bench::report("__get_brush", ours, "Create+Delete", peer);

    {
        bench::fpu_guard guard;
        for (long i = 0; i < kColours; ++i)
            get_pen(PS_SOLID, 1, colour(i));
        ours = bench::ns_per_iteration(kLookups, [&](long i) { get_pen(PS_SOLID, 1, colour(i * 7)); });
    }
    peer = bench::ns_per_iteration(kLookups / 20, [&](long i) { DeleteObject(CreatePen(PS_SOLID, 1, colour(i * 7))); });
    bench::report("__get_pen", ours, "Create+Delete", peer);
    for (const listed_brush &b : listed)
        DeleteObject(b.brush);
    return 0;
}
