// The storage availability index (checking/storage_index.cpp) natively: its
// layout, the registration, lookup, validation and quarantine rules case by
// case, and 10^5 random operations against the std::map model of
// sai_model.h with the invariants checked after each.
#include "sai_model.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace sai_model;

// Puts the table through chosen cases with fixed addresses and expected error numbers, then
// through a long random trace beside the model. The fixture builds a new table before each test,
// so no areas carry over. Outcomes are read as numbers: table_add turns a thrown error into one,
// while probe gets it as confirm's result. Addresses are only numbers, with no storage behind
// them. Tests of the inner structure read sai::state directly and often end with broken_invariant.
int table_add(uint32_t address, int32_t length, int kind = sai::read_write)
{
    return table_result([&] { sai::add(address, length, kind); });
}

int probe(uint32_t address, int32_t length, uint32_t mode = sai::read) { return sai::confirm(address, length, mode); }

// position gives the node before the one sought. The result is the area only if one holds the
// address, so callers register it first.
const sai_node *found(uint32_t address) { return sai::position(address)->next; }

class StorageIndex : public ::testing::Test {
protected:
    // A budget of 1,048,576 bytes keeps freed blocks quarantined until a test lowers it. The reset
    // also undoes a refused allocation left by an earlier test.
    void SetUp() override { fresh_table(1 << 20); }
};

TEST_F(StorageIndex, FreshTableLayout)
{
    EXPECT_EQ(sai::state.index_size, 1024);
    EXPECT_EQ(sai::state.entry_count, 0);
    EXPECT_EQ(sai::state.probe, -1);
    EXPECT_EQ(sai::state.index[1]->first, 200);
    EXPECT_EQ(sai::state.index[512]->first, 102400);
    // The first 512 steps are 200 bytes each, 512 × 200 = 102,400; the next one is longer by
    // 0x7FF0000.
    EXPECT_EQ(sai::state.index[513]->first, 102400 + 0x7FF0000 + 200);
    EXPECT_EQ(sai::state.index[1023]->first, 0x7FFFFFFF);
    EXPECT_EQ(sai::state.read_ring.slots[0].first, -1);
    EXPECT_EQ(broken_invariant(), "");
}

TEST_F(StorageIndex, RegistrationRules)
{
    ASSERT_EQ(table_add(0x10000, 64), 0);
    // The area is 0x10000 to 0x1003F. The repeat succeeds without adding an entry or changing the
    // kind, which the next two checks confirm.
    EXPECT_EQ(table_add(0x10000, 64, sai::read_only), 0) << "the same area again, another kind";
    EXPECT_EQ(sai::state.entry_count, 1);
    EXPECT_EQ(sai::kind_of(found(0x10000)), sai::read_write);
    EXPECT_EQ(table_add(0x10010, 8), 278) << "inside";
    EXPECT_EQ(table_add(0x10030, 64), 320) << "overlapping its end";
    EXPECT_EQ(table_add(0xFFF0, 32), 320) << "overlapping its start";
    EXPECT_EQ(table_add(0xF000, 0x2000), 320) << "around it";
    EXPECT_EQ(table_add(0x80000000u, 4), 301);
    EXPECT_EQ(table_add(0x7FFFFFF0, 0x20), 301) << "reaching 0x80000000";
    EXPECT_EQ(table_add(0x7FFFFFF0, 0x10), 301) << "holding the end sentinel's address";
    EXPECT_EQ(table_add(0x20000, 0), 0) << "length 0";
    EXPECT_EQ(probe(0x20000, 1), 0);
    EXPECT_EQ(probe(0x20000, 2), 294);
    EXPECT_EQ(table_add(0x20001, 1), 0) << "the byte after a length-0 area is free";
    EXPECT_EQ(broken_invariant(), "");
}

TEST_F(StorageIndex, AreaAtASentinelIsFoundThere)
{
    const uint32_t at = static_cast<uint32_t>(sai::state.index[7]->first);
    ASSERT_EQ(table_add(at, 16), 0);
    // The sentinel and the area share an address, so the lookup must stop before the area and not
    // at it.
    const sai_node *n = found(at);
    EXPECT_FALSE(sai::is_sentinel(n));
    EXPECT_EQ(static_cast<uint32_t>(n->first), at);
    EXPECT_EQ(probe(at, 16), 0);
    EXPECT_EQ(broken_invariant(), "");
}

TEST_F(StorageIndex, SentinelsMoveOutOfANewArea)
{
    ASSERT_EQ(table_add(30100, 5000), 0);   // covers the sentinels at 30200 ... 35000
    EXPECT_EQ(broken_invariant(), "");
    for (uint32_t a : {30100u, 30200u, 33000u, 35099u})
        EXPECT_EQ(probe(a, 1), 0) << a;
    // The area ends at 30100 + 5000 - 1 = 35099. The next byte lies above 0x7000, so it gives 274
    // and not 275.
    EXPECT_EQ(probe(35100, 1), 274);
}

TEST_F(StorageIndex, Diagnosis)
{
    struct Case {
        uint32_t address;
        int32_t length;
        uint32_t mode;
        int error;
    };
    ASSERT_EQ(table_add(0x40000, 16, sai::read_only), 0);
    ASSERT_EQ(table_add(0x40100, 16, sai::read_write), 0);
    ASSERT_EQ(table_add(0x40200, 16, sai::code), 0);
    // The pairs 0x7000 and 0x7001, 0xFFFF7000 and 0xFFFF7001 sit on the two edges of the range
    // around zero. 0x4010C with length 8 starts inside its area but runs to 0x40113, past the last
    // byte 0x4010F.
    const Case cases[] = {
        {0, 0, sai::read, 275},           {0, 8, sai::write, 275},
        {0x7000, 1, sai::read, 275},      {0x7001, 1, sai::read, 274},
        {0xFFFF7000, 1, sai::read, 274},  {0xFFFF7001, 1, sai::read, 275},
        {0xF0F0F0F0, 4, sai::read, 15},   {0x80808080, 4, sai::read, 276},
        {0xF0F0F0F0, 4, sai::read | sai::kSubscriptFlag, 11},
        {0x80808080, 4, sai::read | sai::kSubscriptFlag, 11},
        {0x40000, 1, sai::write, 277},    {0x40100, 1, sai::call, 292},
        {0x40200, 1, sai::read, 293},     {0x40200, 1, sai::call, 0},
        {0x4010C, 8, sai::read, 294},     {0x40100, 16, sai::write, 0},
        {0x12345, 0, sai::read, 0},       {0x40100, -1, sai::read, 284},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(probe(c.address, c.length, c.mode), c.error) << std::hex << c.address;
        // Failing probes too must leave probe mode, or the mode would carry into the next call.
        EXPECT_EQ(sai::state.probe, -1);
    }
}

TEST_F(StorageIndex, RingsRecordReadsAndWrites)
{
    ASSERT_EQ(table_add(0x50000, 32), 0);
    ASSERT_EQ(table_add(0x50100, 8), 0);
    sai::validate(0x50000, 4, sai::read);
    sai::validate(0x50100, 4, sai::write);
    sai::validate(0x50104, 4, sai::read);
    EXPECT_EQ(sai::state.read_ring.slots[0].first, 0x50000);
    // A slot holds the whole area, 32 bytes, and not the 4 that were read; likewise the read at
    // 0x50104 is recorded under 0x50100.
    EXPECT_EQ(sai::state.read_ring.slots[0].length, 32);
    EXPECT_EQ(sai::state.read_ring.slots[1].first, 0x50100);
    EXPECT_EQ(sai::state.read_ring.next, 2);
    EXPECT_EQ(sai::state.write_ring.slots[0].first, 0x50100);
    EXPECT_EQ(sai::state.write_ring.next, 1);
    // Removing one area empties the slots of both rings, including the one for 0x50000, which is
    // still live.
    sai::remove(0x50100);
    for (const auto *ring : {&sai::state.read_ring, &sai::state.write_ring})
        for (const auto &slot : ring->slots)
            EXPECT_EQ(slot.first, -1);
    EXPECT_EQ(sai::state.read_ring.next, 2) << "the indices are kept";
}

TEST_F(StorageIndex, Quarantine)
{
    ASSERT_EQ(table_add(0x60000, 100), 0);
    ASSERT_EQ(table_add(0x61000, 100), 0);
    ASSERT_EQ(table_add(0x62000, 100000), 0);
    // An address inside the area is enough, and the whole area leaves.
    sai::invalidate(0x60010);
    EXPECT_EQ(probe(0x60000, 4), 288);
    EXPECT_EQ(probe(0x60060, 8), 274) << "a run past the freed block";
    EXPECT_EQ(sai::state.entry_count, 2);

    sai::state.quarantine_budget = 0;
    // Two blocks of 100 bytes cost 232 against a budget of 0, so the older goes and the newest is
    // kept regardless.
    sai::invalidate(0x61000);
    EXPECT_EQ(probe(0x60000, 4), 274) << "released by the second invalidation";
    EXPECT_EQ(platform.released, std::vector<uint32_t>{0x60000});
    EXPECT_EQ(probe(0x61000, 4), 288) << "the newest stays";

    sai::state.quarantine_budget = 1000;
    sai::invalidate(0x62000);
    EXPECT_EQ(probe(0x62000, 4), 288) << "larger than the budget, but the newest";
    EXPECT_EQ(probe(0x61000, 4), 274);
    ASSERT_EQ(table_add(0x70000, 8), 0);
    // The new block costs 24 and the large one 100,016, so the large one is released to get back
    // under 1,000.
    sai::invalidate(0x70000);
    EXPECT_EQ(probe(0x62000, 4), 274) << "the next invalidation releases it";
    EXPECT_EQ(table_result([] { sai::invalidate(0x70000); }), 288) << "freed twice";
    EXPECT_EQ(broken_invariant(), "");
}

TEST_F(StorageIndex, WatchedCopiesThatShareBufferBytes)
{
    const uint32_t first = sai::watch(0x1000, 5);    // bytes 0x1000..0x1005
    // The third watch covers 0x1004 to 0x1007, so it ends just short of this one, which therefore
    // stays valid.
    const uint32_t second = sai::watch(0x1008, 3);   // apart
    EXPECT_EQ(probe(first, 6), 0);
    const uint32_t third = sai::watch(0x1004, 3);    // shares 0x1004..0x1005 with the first
    EXPECT_EQ(probe(first, 1), 289);
    EXPECT_EQ(probe(second, 4), 0);
    EXPECT_EQ(probe(third, 4), 0);
    // Copies are numbered from 0x60000000 in a fresh platform, so this is the first copy again,
    // now through validate, which throws the error.
    EXPECT_EQ(table_result([] { sai::validate(0x60000000, 1, sai::read); }), 289);
}

TEST_F(StorageIndex, RebuildWith9000Areas)
{
    for (uint32_t i = 0; i < 9000; ++i)
        ASSERT_EQ(table_add(0x100000 + i * 64, 32), 0);
    sai::rebuild();
    EXPECT_EQ(sai::state.index_size, 2048);
    // Five areas between neighbouring sentinels.
    int between = 0, most = 0;
    for (const sai_node *n = sai::state.head->next; n; n = n->next)
        if (sai::is_sentinel(n)) {
            most = std::max(most, between);
            between = 0;
        } else {
            ++between;
        }
    // 9,000 areas over 2,047 gaps are about 4.4 to a gap, so an even spread needs 5.
    EXPECT_EQ(most, 5);
    EXPECT_EQ(broken_invariant(), "");
    const uint32_t rebuilds = sai::state.rebuild_count;
    for (uint32_t i = 0; i < 9000; ++i) {
        const uint32_t walk = sai::state.walk_count;
        // The last byte of each area is probed, and the counter's growth gives the steps of that
        // single lookup.
        ASSERT_EQ(probe(0x100000 + i * 64 + 31, 1), 0);
        ASSERT_LE(sai::state.walk_count - walk, static_cast<uint32_t>(sai::kWalkLimit));
    }
    EXPECT_EQ(sai::state.rebuild_count, rebuilds) << "no lookup needed a further rebuild";
}

TEST_F(StorageIndex, LongWalksRebuildTheIndex)
{
    // Ascending areas all between two sentinels, then a lookup of the last.
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(table_add(0x2000000 + i * 16, 8), 0);
    const uint32_t rebuilds = sai::state.rebuild_count;
    EXPECT_EQ(probe(0x2000000 + 299 * 16, 8), 0);
    EXPECT_GE(sai::state.rebuild_count, rebuilds);
    // The walk is measured on a second lookup, because the first may be the one that pays for the
    // rebuild.
    const uint32_t walk = sai::state.walk_count;
    EXPECT_EQ(probe(0x2000000 + 299 * 16, 8), 0);
    EXPECT_LE(sai::state.walk_count - walk, static_cast<uint32_t>(sai::kWalkLimit));
    EXPECT_EQ(broken_invariant(), "");
}

TEST_F(StorageIndex, OutOfSequenceTraps)
{
    ASSERT_EQ(table_add(0x30000, 16), 0);
    ASSERT_EQ(table_add(0x30100, 16), 0);
    sai_node *a = const_cast<sai_node *>(found(0x30100));
    const int32_t kept = a->first;
    // The second area now claims an address below the first one's 0x30000, so the list no longer
    // ascends.
    a->first = a->last = 0x20000;
    bool trapped = false;
    try {
        sai::confirm(0x99999, 1, sai::read);   // a miss searches the quarantine after the check
    } catch (const table_trap &) {
        trapped = true;
    }
    a->first = kept;
    a->last = kept + 15;
    // The exception leaves confirm before it can switch probe mode off, so the test does that by
    // hand after restoring the node.
    sai::state.probe = -1;
    EXPECT_TRUE(trapped);
}

TEST_F(StorageIndex, PoolRunsDry)
{
    // Refusal starts after the table is built, so nodes already in hand still serve some
    // additions. The areas are 8 apart and 4 long, so none fails by overlapping.
    platform.refuse_allocation = true;
    int error = 0;
    for (uint32_t i = 0; i < 100 && !error; ++i)
        error = table_add(0x300000 + i * 8, 4);
    EXPECT_EQ(error, 113);
}

// 10^5 random operations of every kind, addresses crowded into a few
// neighbourhoods so that areas meet, overlap and are freed near each other.
TEST_F(StorageIndex, RandomOperationsAgainstTheModel)
{
    host::random_source random(0x5A1);
    // The table and the model need the same budget. It is small, so that blocks often leave the
    // quarantine during the trace.
    fresh_table(4096);
    model m(4096);
    const uint32_t bases[] = {0x10000, 0x400000, 0x7FF0000, 0x20000000, 0x7FFE0000};
    std::vector<uint32_t> known;
    for (int i = 0; i < 100000; ++i) {
        step s{};
        const uint32_t base = bases[random.below(5)];
        const uint32_t near = base + random.below(1 << 16);
        const uint32_t roll = random.below(100);
        if (roll < 40) {
            s = {operation::add, near, static_cast<int32_t>(random.below(4) ? random.below(300) : random.below(5000)),
                 random.below(3)};
            // Addresses are kept even when the addition is refused or the area is later freed, so
            // removals and invalidations also meet missing and already freed areas.
            known.push_back(near);
        } else if (roll < 50 && !known.empty()) {
            s = {operation::remove, known[random.below(static_cast<uint32_t>(known.size()))] + random.below(4), 1, 0};
        } else if (roll < 62 && !known.empty()) {
            s = {operation::invalidate, known[random.below(static_cast<uint32_t>(known.size()))] + random.below(4), 1,
                 0};
        } else if (roll < 97) {
            const uint32_t address = random.chance(70) && !known.empty()
                                         ? known[random.below(static_cast<uint32_t>(known.size()))] + random.below(64)
                                         : static_cast<uint32_t>(random.next());
            // Lengths run from -1 to 38, which brings in the negative and zero cases.
            s = {operation::probe, address, static_cast<int32_t>(random.below(40)) - 1, random.below(8)};
        } else if (roll < 99) {
            s = {operation::rebuild, 0, 0, 0};
        } else {
            s = {operation::budget, 0, static_cast<int32_t>(random.below(20000)), 0};
        }
        // Each step's answers are compared, but the full walk over both tables is made only every
        // 97th step.
        const std::string wrong = apply(m, s, i % 97 == 0);
        ASSERT_EQ(wrong, "") << "operation " << i;
    }
    // The last step, 99,999, is not a multiple of 97, so the final state needs its own comparison.
    ASSERT_EQ(broken_invariant(), "");
    EXPECT_EQ(difference(m), "");
    // These two guard against an idle trace: it must leave a well-filled table and have rebuilt
    // the index.
    EXPECT_GT(sai::state.entry_count, 100);
    EXPECT_GT(sai::state.rebuild_count, 0u);
}

}  // namespace
