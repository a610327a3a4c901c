// Host-side figures for the checking benchmark: the storage availability
// index (checking/storage_index.cpp, built for the host) beside
// std::map::upper_bound over the same areas. For 10^3, 10^4 and 10^5 blocks
// entered at random and at ascending addresses: nanoseconds per lookup of a
// live address, the average number of list steps per lookup, the rebuilds,
// and the ratio index / map.
#include "block_areas.h"
#include "checking/storage_index.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace sai::platform {
void *allocate(size_t bytes) { return std::malloc(bytes); }
void release(void *block) { std::free(block); }
void release_block(uint32_t) {}
uint32_t copy_text(uint32_t, uint32_t) { return 0; }
void fail(int number)
{
    std::fprintf(stderr, "run-time error %d\n", number);
    std::exit(1);
}
void trap() { std::abort(); }
}  // namespace sai::platform

namespace {

using namespace checking_bench;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Body>
double best_ns(Body body)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, seconds_since(start) * 1e9 / kLookups);
    }
    return best;
}

volatile uintptr_t sink;

void measure(int blocks, bool ascending)
{
    std::mt19937 random(12345u + static_cast<unsigned>(blocks));
    const std::vector<uint32_t> order = block_addresses(blocks, ascending, random);

    sai::state = {};
    sai::initialise(1 << 20);
    std::map<uint32_t, uint32_t> map;
    for (uint32_t a : order) {
        sai::add(a, kBlockBytes, sai::read_write);
        map.emplace(a, a + kBlockBytes - 1);
    }
    const std::vector<uint32_t> lookups = lookup_addresses(order, random);

    // Settle the index once, as a program's first lookups do.
    for (int i = 0; i < 1000; ++i)
        sai::validate(lookups[static_cast<size_t>(i)], 1, sai::read);
    const uint32_t walks = sai::state.walk_count;
    const uint32_t validations = sai::state.validation_count;
    double index_ns = best_ns([&] {
        for (uint32_t a : lookups)
            sink = sai::validate(a, 1, sai::read);
    });
    const double cycles = double(sai::state.walk_count - walks) / double(sai::state.validation_count - validations);
    double map_ns = best_ns([&] {
        for (uint32_t a : lookups) {
            auto i = map.upper_bound(a);
            --i;
            sink = a <= i->second ? i->first : 0;
        }
    });
    std::printf("%7d %-10s %8.1f %8.1f %7.2f %10.2f %8u\n", blocks, ascending ? "ascending" : "random", index_ns,
                map_ns, index_ns / map_ns, cycles, sai::state.rebuild_count);
}

}  // namespace

int main()
{
    std::printf("natively: the index beside std::map::upper_bound, %d lookups of live addresses\n", kLookups);
    std::printf("%7s %-10s %8s %8s %7s %10s %8s\n", "blocks", "order", "index ns", "map ns", "ratio", "cycles", "rebuilds");
    for (int blocks : kSizes)
        for (bool ascending : {false, true})
            measure(blocks, ascending);
}
