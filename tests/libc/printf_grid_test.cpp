// sprintf against the host C library over a grid of flags, widths,
// precisions and values for d i u o x X e E f. The expected texts and the
// list of cases left out for the dialect's stated differences come from
// printf_grid_expected.c, run on the host at build time.
#include "brox_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using sprintf_function = int (*)(char *, const char *, ...);

TEST(PrintfGrid, MatchesTheHostLibrary)
{
    const char *path = std::getenv("PRINTF_GRID");
    ASSERT_NE(path, nullptr) << "PRINTF_GRID names the expected texts";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    auto library_sprintf = brox::exported<sprintf_function>("sprintf");
    brox::fpu_guard guard;

    long checked = 0, mismatches = 0;
    std::string line;
    char out[4096];
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] == '#') {
            std::cout << "left out or applied: " << line.substr(1) << "\n";
            continue;
        }
        size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        std::string format = line.substr(0, t1), value = line.substr(t2 + 1, t3 - t2 - 1);
        std::string expected = line.substr(t3 + 1);
        if (line[t1 + 1] == 'd') {
            uint64_t bits = std::strtoull(value.c_str(), nullptr, 16);
            double v;
            std::memcpy(&v, &bits, 8);
            library_sprintf(out, format.c_str(), v);
        } else {
            library_sprintf(out, format.c_str(), static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
        }
        ++checked;
        if (expected != out && ++mismatches <= 20)
            ADD_FAILURE() << format << " of " << value << ": [" << out << "], expected [" << expected << "]";
    }
    std::cout << checked << " cases checked\n";
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
