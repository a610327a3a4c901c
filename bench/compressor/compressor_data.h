// The benchmark's two inputs, the same bytes in the Wine program and in its
// native peer: a 1 MB HTML page and 1 MB of random bytes.
#pragma once

#include "tests/support/html_sample.h"

#include <random>
#include <string>

namespace compressor_bench {

constexpr size_t kSize = 1 << 20;

inline std::string input(int which)
{
    if (which == 0)
        return brox::html_sample(kSize);
    std::mt19937 random(2026);
    std::string noise(kSize, 0);
    for (char &c : noise)
        c = static_cast<char>(random());
    return noise;
}

inline const char *const kInputNames[] = {"1 MB HTML", "1 MB random"};

}  // namespace compressor_bench
