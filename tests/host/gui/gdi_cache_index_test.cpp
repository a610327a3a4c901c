// The index beside the GDI caches: among 10,000 distinct descriptions a
// lookup compares a bounded number of entries, whichever it finds.
#include "gui/core/gdi_cache_index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The index keeps only addresses and finds an entry from a hash of its description and a caller's
// predicate that settles equality. It counts the predicate's comparisons, so the tests can bound
// the cost of a lookup without measuring time. The entries stay in vectors owned by the tests,
// which must outlive their use in the index and must not move.
struct brush_entry {
    uint32_t colour;
};

uint64_t worst_lookup(cache_index &index, const std::vector<brush_entry> &entries, bool &all_found)
{
    uint64_t worst = 0;
    all_found = true;
    for (const brush_entry &wanted : entries) {
        // Reset for each lookup, so that the worst single one is measured and not the sum.
        index.reset_comparisons();
        uint32_t colour = wanted.colour;
        void *found = index.find(description_hash(&colour, sizeof colour),
                                 [&](void *e) { return static_cast<brush_entry *>(e)->colour == colour; });
        // The very entry must come back, not just one of equal colour. One miss keeps the flag
        // false to the end.
        all_found &= found == &wanted;
        worst = std::max(worst, index.comparisons());
    }
    return worst;
}

TEST(gdi_cache_index, a_lookup_among_10000_brushes_compares_a_bounded_number)
{
    // Sized before the first add: growing the vector later would move the entries and leave the
    // index with stale addresses.
    std::vector<brush_entry> entries(10000);
    cache_index index;
    // The factor is odd, so no two of these products agree in their low 24 bits and the colours
    // are all distinct.
    for (size_t i = 0; i < entries.size(); ++i) {
        // Colours a benchmark cycles through: close together, in order.
        entries[i].colour = static_cast<uint32_t>(i * 0x010101u) & 0xFFFFFF;
        ASSERT_TRUE(index.add(description_hash(&entries[i].colour, sizeof entries[i].colour), &entries[i]));
    }
    EXPECT_EQ(index.size(), entries.size());
    bool all_found;
    uint64_t worst = worst_lookup(index, entries, all_found);
    EXPECT_TRUE(all_found);
    EXPECT_LE(worst, 12u);
    // A colour not there is found missing as fast.
    index.reset_comparisons();
    uint32_t absent = 0x00ABCDEF;
    EXPECT_EQ(index.find(description_hash(&absent, sizeof absent),
                         [&](void *e) { return static_cast<brush_entry *>(e)->colour == absent; }),
              nullptr);
    EXPECT_LE(index.comparisons(), 12u);
    index.clear();
    EXPECT_EQ(index.size(), 0u);
}

TEST(gdi_cache_index, font_descriptions_differing_in_one_byte_are_told_apart)
{
    struct font_entry {
        unsigned char description[60];
    };
    // One font for each bit of the 60 bytes: number 13 has only bit 5 of byte 1 set. A hash that
    // skipped a byte would give its eight fonts the same value, and the comparison of all 60 bytes
    // must still part them.
    std::vector<font_entry> fonts(60 * 8);
    cache_index index;
    for (size_t i = 0; i < fonts.size(); ++i) {
        memset(fonts[i].description, 0, 60);
        fonts[i].description[i / 8] = static_cast<unsigned char>(1u << (i % 8));
        ASSERT_TRUE(index.add(description_hash(fonts[i].description, 60), &fonts[i]));
    }
    for (const font_entry &f : fonts) {
        void *found = index.find(description_hash(f.description, 60), [&](void *e) {
            return memcmp(static_cast<font_entry *>(e)->description, f.description, 60) == 0;
        });
        EXPECT_EQ(found, &f);
    }
    index.clear();
}

}  // namespace
