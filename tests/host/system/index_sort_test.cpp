// The index quicksort natively, every size to 300 and every shape, and a
// million keys: INDEX a permutation, the keys through it never decreasing,
// the pending segments within their stack (ASan watches it).
#include "system/utility/index_sorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

void check(const std::vector<int32_t> &keys)
{
    int32_t n = static_cast<int32_t>(keys.size());
    std::vector<int32_t> index(n + 1, -7);
    index_sort(index.data(), n, [&](int32_t a, int32_t b) { return keys[a - 1] < keys[b - 1]; });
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

}  // namespace
