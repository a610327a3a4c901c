// The index quicksort natively, every size to 300 and every shape, and a
// million keys: INDEX a permutation, the keys through it never decreasing,
// the pending segments within their stack (ASan watches it); and the exact
// INDEX of every key kind, equal keys included, beside the sorting steps
// written out plainly.
#include "system/utility/index_sorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests the index sorts in two ways. check() needs no second sorter: it tests that INDEX is a
// permutation of 1 to N, that the keys read through it never fall, and that the slot after it is
// untouched. The later tests demand the exact INDEX, since the sort is not stable and the order
// among equal keys follows from its steps. For these, rank_shapes() makes patterns, the key makers
// turn them into each key type, and reference_sort() gives the expected answer through a
// comparison alone.
void check(const std::vector<int32_t> &keys)
{
    int32_t n = static_cast<int32_t>(keys.size());
    std::vector<int32_t> index(n + 1, -7);
    index_sort_int32(index.data(), keys.data(), n);
    ASSERT_EQ(index[n], -7) << "written past N";
    std::vector<int32_t> seen(index.begin(), index.begin() + n);
    std::sort(seen.begin(), seen.end());
    for (int32_t k = 0; k < n; ++k)
        ASSERT_EQ(seen[k], k + 1) << "not a permutation, N = " << n;
    for (int32_t k = 1; k < n; ++k)
        ASSERT_LE(keys[index[k - 1] - 1], keys[index[k] - 1]) << "N = " << n << " at " << k;
}

TEST(IndexSort, EverySizeAndShape)
{
    std::mt19937 random(5);
    for (int n = 0; n <= 300; ++n) {
        // One vector passes through the shapes in turn, so the order matters: random keys, the
        // same sorted, then reversed. The last shape rises and falls; n = 5 gives 0 1 2 1 0.
        std::vector<int32_t> keys(n);
        for (auto &k : keys)
            k = static_cast<int32_t>(random() % 50);
        check(keys);
        std::sort(keys.begin(), keys.end());
        check(keys);
        std::reverse(keys.begin(), keys.end());
        check(keys);
        check(std::vector<int32_t>(n, 3));
        for (int k = 0; k < n; ++k)
            keys[k] = std::min(k, n - 1 - k);
        check(keys);
    }
}

TEST(IndexSort, AMillionKeys)
{
    std::mt19937 random(11);
    std::vector<int32_t> keys(1 << 20);
    for (auto &k : keys)
        k = static_cast<int32_t>(random());
    check(keys);
    for (size_t k = 0; k < keys.size(); ++k)
        keys[k] = static_cast<int32_t>(keys.size() - k);
    check(keys);
}

// The sorting steps as written, numbered as they are: 1-based, the scans
// stopped by the median of three, insertion behind the sentinel INDEX(i - 1).
// LESS(a, b) compares the keys numbered a and b.
template <typename Less>
std::vector<int32_t> reference_sort(int32_t n, Less less)
{
    // Slot 0 is unused: it names no key, so no comparison may reach it.
    std::vector<int32_t> x(n + 1);
    for (int32_t k = 1; k <= n; ++k)
        x[k] = k;
    if (n <= 1)
        return std::vector<int32_t>(x.begin() + 1, x.end());
    // Pending segments, from entry 1 on; m = 1 means none waits. As the longer part is put aside
    // and the shorter one sorted first, each further level holds at most half the keys, so 64
    // entries are enough for any int32_t N.
    std::vector<std::pair<int32_t, int32_t>> entry(64);
    int32_t i = 1, j = n;
    int m = 1, step = 3;
    for (;;) {
        switch (step) {
        case 3:
            step = i >= j ? 8 : 4;
            break;
        case 4: {
            // t is the number of the pivot key, not its place. After the exchanges x[i], x[ij] and
            // x[j] stand in order with t in the middle, so x[i] stops the downward scan and x[j]
            // the upward one without bounds tests.
            int32_t k = i, ij = (i + j) / 2, t = x[ij];
            if (less(t, x[i])) {
                x[ij] = x[i];
                x[i] = t;
                t = x[ij];
            }
            int32_t l = j;
            if (less(x[j], t)) {
                x[ij] = x[j];
                x[j] = t;
                t = x[ij];
                if (less(t, x[i])) {
                    x[ij] = x[i];
                    x[i] = t;
                    t = x[ij];
                }
            }
            for (;;) {
                --l;
                // The strict comparison stops both scans at keys equal to t, so equal keys are
                // exchanged too. With four equal keys, l = 3 and k = 2 swap the middle pair, the
                // scans then cross, and INDEX ends as 1 3 2 4.
                while (less(t, x[l]))
                    --l;
                int32_t u = x[l];
                ++k;
                while (less(x[k], t))
                    ++k;
                if (k > l)
                    break;
                x[l] = x[k];
                x[k] = u;
            }
            // The longer of i..l and k..j waits on the stack; anything between them is already in
            // place.
            if (l - i > j - k) {
                entry[m] = {i, l};
                i = k;
            } else {
                entry[m] = {k, j};
                j = l;
            }
            ++m;
            step = 5;
            break;
        }
        case 5:
            // Segments of twelve keys or more are partitioned again.
            step = j - i >= 11 ? 4 : 6;
            break;
        case 6:
            // A segment starting at 1 has no neighbour on its left to stop the insertion, so it is
            // partitioned down to single keys instead.
            step = i == 1 ? 3 : 7;
            break;
        case 7:
            while (i < j) {
                int32_t t = x[i + 1];
                if (less(t, x[i])) {
                    int32_t p = i;
                    // p is not tested against the segment's start: the entry just before the
                    // segment has a key no greater than any in it, so less() fails there at the
                    // latest.
                    do {
                        x[p + 1] = x[p];
                        --p;
                    } while (less(t, x[p]));
                    x[p + 1] = t;
                }
                ++i;
            }
            step = 8;
            break;
        case 8:
            if (--m == 0)
                return std::vector<int32_t>(x.begin() + 1, x.end());
            i = entry[m].first;
            j = entry[m].second;
            step = 5;
            break;
        }
    }
}

// Key shapes as ranks: many duplicates, all equal, two values, organ pipes.
std::vector<std::pair<std::string, std::vector<uint32_t>>> rank_shapes(int n, std::mt19937 &random)
{
    std::vector<std::pair<std::string, std::vector<uint32_t>>> shapes;
    // Ranks are drawn in the order of the shapes from the caller's generator, so adding a random
    // shape changes the data of those after it.
    auto add = [&](const char *name, auto rank) {
        std::vector<uint32_t> ranks(n);
        for (int k = 0; k < n; ++k)
            ranks[k] = rank(k);
        shapes.emplace_back(name, ranks);
    };
    add("random", [&](int) { return static_cast<uint32_t>(random()); });
    add("three values", [&](int) { return static_cast<uint32_t>(random() % 3); });
    add("fifty values", [&](int) { return static_cast<uint32_t>(random() % 50); });
    add("all equal", [&](int) { return 7u; });
    add("two values", [&](int) { return static_cast<uint32_t>(random() % 2); });
    add("two blocks", [&](int k) { return static_cast<uint32_t>(k >= n / 3); });
    add("two blocks falling", [&](int k) { return static_cast<uint32_t>(k < n / 3); });
    add("one differs", [&](int k) { return static_cast<uint32_t>(k == n / 2); });
    add("organ pipe", [&](int k) { return static_cast<uint32_t>(std::min(k, n - 1 - k)); });
    add("sorted runs", [&](int k) { return static_cast<uint32_t>(k / 20); });
    add("sawtooth", [&](int k) { return static_cast<uint32_t>(k % 13); });
    add("reversed", [&](int k) { return static_cast<uint32_t>(n - k); });
    return shapes;
}

// The keys of each kind made from ranks: signed integers both sides of 0,
// reals with -0 beside +0 (equal keys of other bits), texts of several
// lengths whose bytes above 127 and long common prefixes the compares cross.
std::vector<int32_t> int_keys(const std::vector<uint32_t> &ranks)
{
    std::vector<int32_t> keys;
    // Equal ranks give equal keys and different ranks different ones, but their order is not kept:
    // rank 4 becomes 2027808452 and rank 5 becomes -1760206731.
    for (uint32_t r : ranks)
        keys.push_back(static_cast<int32_t>(r * 2654435761u) ^ (r & 1 ? INT32_MIN : 0));
    return keys;
}

template <typename Real>
std::vector<Real> real_keys(const std::vector<uint32_t> &ranks)
{
    std::vector<Real> keys;
    for (size_t k = 0; k < ranks.size(); ++k) {
        uint32_t r = ranks[k];
        // Rank 7 is the zero, so the all-equal shape yields +0 at even and -0 at odd places. Every
        // value is exact even as a float, so rounding makes no further equal keys.
        Real v = static_cast<Real>(static_cast<int32_t>(r % 1000003) - 7) / 8;
        keys.push_back(v == 0 && k % 2 ? -v : v);
    }
    return keys;
}

std::string char_keys(const std::vector<uint32_t> &ranks, size_t size)
{
    std::string keys;
    for (uint32_t r : ranks) {
        std::string key(size, '\xe4');
        // The rank fills the last four bytes, high byte first, so comparing bytes compares ranks:
        // size 6 turns 0x01020304 into E4 E4 01 02 03 04. In sizes 1 and 3 only the low bytes fit,
        // and more keys coincide.
        for (size_t b = 0; b < size && b < 4; ++b)
            key[size - 1 - b] = static_cast<char>(r >> (8 * b));
        keys += key;
    }
    return keys;
}

template <typename Key>
bool key_less(const Key *keys, int32_t a, int32_t b)
{
    return keys[a - 1] < keys[b - 1];
}

// Exactly the steps' INDEX for every kind on every shape of several sizes.
TEST(IndexSort, EveryKindGivesTheStepsOwnOrder)
{
    std::mt19937 random(17);
    // The sizes crowd around 12, where step 5 changes its choice, and around twice that.
    for (int n : {0, 1, 2, 3, 5, 11, 12, 13, 14, 23, 24, 25, 26, 50, 101, 1000, 5000, 20000}) {
        for (const auto &[shape, ranks] : rank_shapes(n, random)) {
            std::string what = shape + ", N = " + std::to_string(n);
            // All kinds write into this one array, so each sort must set up INDEX afresh, and the
            // single -7 behind it covers them all.
            std::vector<int32_t> index(n + 1, -7);

            auto ints = int_keys(ranks);
            index_sort_int32(index.data(), ints.data(), n);
            ASSERT_EQ(std::vector<int32_t>(index.begin(), index.end() - 1),
                      reference_sort(n, [&](int32_t a, int32_t b) { return key_less(ints.data(), a, b); }))
                << "ISORT#, " << what;

            auto floats = real_keys<float>(ranks);
            index_sort_float(index.data(), floats.data(), n);
            ASSERT_EQ(std::vector<int32_t>(index.begin(), index.end() - 1),
                      reference_sort(n, [&](int32_t a, int32_t b) { return key_less(floats.data(), a, b); }))
                << "RSORT#, " << what;

            auto doubles = real_keys<double>(ranks);
            index_sort_double(index.data(), doubles.data(), n);
            ASSERT_EQ(std::vector<int32_t>(index.begin(), index.end() - 1),
                      reference_sort(n, [&](int32_t a, int32_t b) { return key_less(doubles.data(), a, b); }))
                << "DSORT#, " << what;

            for (size_t size : {1, 3, 6, 8, 16, 21}) {
                std::string texts = char_keys(ranks, size);
                index_sort_chars(index.data(), texts.data(), n, size);
                auto less = [&](int32_t a, int32_t b) {
                    return std::memcmp(texts.data() + (a - 1) * size, texts.data() + (b - 1) * size, size) < 0;
                };
                ASSERT_EQ(std::vector<int32_t>(index.begin(), index.end() - 1), reference_sort(n, less))
                    << "CHSORT#, CHARACTER*" << size << ", " << what;
            }
            ASSERT_EQ(index[n], -7) << "written past N, " << what;
        }
    }
}

// Many equal keys, and many of two values, in the steps' order.
TEST(IndexSort, ManyEqualKeysInTheStepsOwnOrder)
{
    const int32_t n = 300000;
    std::mt19937 random(23);
    for (uint32_t values : {1u, 2u}) {
        std::vector<uint32_t> ranks(n);
        for (auto &r : ranks)
            r = random() % values;
        auto ints = int_keys(ranks);
        std::vector<int32_t> index(n);
        index_sort_int32(index.data(), ints.data(), n);
        ASSERT_EQ(index, reference_sort(n, [&](int32_t a, int32_t b) { return key_less(ints.data(), a, b); }))
            << values << " values";
        // With ranks 0 and 1 these texts differ in their last byte alone, so unequal keys are told
        // apart only there.
        std::string texts = char_keys(ranks, 16);
        index_sort_chars(index.data(), texts.data(), n, 16);
        ASSERT_EQ(index, reference_sort(n, [&](int32_t a, int32_t b) {
                      return std::memcmp(texts.data() + (a - 1) * 16, texts.data() + (b - 1) * 16, 16) < 0;
                  })) << values << " values, CHARACTER*16";
    }
}

}  // namespace
