// The blocks both halves of the checking benchmark enter and look up: 32
// bytes each at a 64-byte step, entered at random or ascending, and the live
// addresses of the lookups (the Windows program, checking_bench.cpp, and the
// host one, checking_native.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace checking_bench {

constexpr int kLookups = 1000000;
constexpr uint32_t kBase = 0x10000000;
constexpr uint32_t kStride = 64;
constexpr int32_t kBlockBytes = 32;
constexpr int kSizes[3] = {1000, 10000, 100000};

// The blocks' addresses in the order they are entered.
inline std::vector<uint32_t> block_addresses(int blocks, bool ascending, std::mt19937 &random)
{
    std::vector<uint32_t> order(static_cast<size_t>(blocks));
    for (int i = 0; i < blocks; ++i)
        order[static_cast<size_t>(i)] = kBase + static_cast<uint32_t>(i) * kStride;
    if (!ascending)
        std::shuffle(order.begin(), order.end(), random);
    return order;
}

// kLookups addresses inside random blocks.
inline std::vector<uint32_t> lookup_addresses(const std::vector<uint32_t> &blocks, std::mt19937 &random)
{
    std::vector<uint32_t> lookups(kLookups);
    for (uint32_t &a : lookups)
        a = blocks[random() % blocks.size()] + random() % kBlockBytes;
    return lookups;
}

}  // namespace checking_bench
