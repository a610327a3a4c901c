// The storage availability index under Wine: 10^3, 10^4 and 10^5 blocks
// entered at random and at ascending addresses, then 10^6 lookups of live
// addresses through the DLL's __confirm_pointer beside a std::map of this
// program over the same areas (upper_bound). Each row is followed by the
// library's statistics of its table ("Average number of cycles per probe");
// the index entries (sentinels) stand in for the rebuild count, which the
// library does not export (build/bin/checking_native prints it).
#include "bench.h"
#include "block_areas.h"

#include <cstdint>
#include <map>

namespace {

using namespace checking_bench;

struct node {
    node *next;
    int32_t first, last;
    uint8_t flags;
};

volatile uintptr_t sink;

int sentinels()
{
    int count = 0;
    for (const node *n = *bench::exported<node **>("__sai"); n; n = n->next)
        count += (n->flags >> 2 & 3) == 3;
    return count;
}

}  // namespace

int main()
{
    bench::start_library();
    auto initialise = bench::exported<void (*)()>("__initialise_check_info");
    auto add = bench::exported<void (*)(uint32_t, int, int)>("__add_sai_entry");
    auto confirm = bench::exported<int (*)(uint32_t, int, int)>("__confirm_pointer");
    auto statistics = bench::exported<void (*)()>("__print_sai_statistics__C");
    std::printf("under Wine: __confirm_pointer beside std::map::upper_bound, %d lookups of live addresses\n", kLookups);
    for (int blocks : kSizes)
        for (bool ascending : {false, true}) {
            std::mt19937 random(12345u + static_cast<unsigned>(blocks));
            const std::vector<uint32_t> order = block_addresses(blocks, ascending, random);
            bench::fpu_guard guard;
            initialise();
            std::map<uint32_t, uint32_t> map;
            for (uint32_t a : order) {
                add(a, kBlockBytes, 1);
                map.emplace(a, a + kBlockBytes - 1);
            }
            const std::vector<uint32_t> lookups = lookup_addresses(order, random);
            int faults = 0;
            double index_ns = bench::ns_per_iteration(kLookups, [&](long i) { faults += confirm(lookups[static_cast<size_t>(i)], 1, 0) != 0; });
            double map_ns = bench::ns_per_iteration(kLookups, [&](long i) {
                uint32_t a = lookups[static_cast<size_t>(i)];
                auto at = map.upper_bound(a);
                --at;
                sink = a <= at->second ? at->first : 0;
            });
            std::printf("%d blocks, %s (%d faults, %d index entries)\n", blocks, ascending ? "ascending" : "random",
                        faults, sentinels());
            std::fflush(stdout);
            bench::report("__confirm_pointer", index_ns, "std::map", map_ns);
            std::fflush(stdout);
            statistics();
        }
}
