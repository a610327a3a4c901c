// strtod against the host C library's, bit for bit, on a million decimal
// strings (strtod_expected.c): random ones and hard ones. Where the host's
// result overflows or falls below the smallest normal double, the library
// reports a range error instead: errno -1001, 1e308 or 0.0 with the sign,
// and the end left at the start.
#include "brox_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

TEST(StrtodAgainstHost, BitForBit)
{
    const char *path = std::getenv("STRTOD_STRINGS");
    ASSERT_NE(path, nullptr) << "STRTOD_STRINGS names the strings and their doubles";
    FILE *in = std::fopen(path, "r");
    ASSERT_NE(in, nullptr) << path;
    auto strtod = brox::exported<double (*)(const char *, char **)>("strtod");
    int *errno_cell = brox::call<int *>("__errno_address");
    brox::fpu_guard guard;

    static char line[8192];
    long checked = 0, mismatches = 0, range_errors = 0;
    while (std::fgets(line, sizeof line, in)) {
        char *tab = std::strchr(line, '\t');
        if (!tab)
            continue;
        *tab = 0;
        char kind = tab[1];
        uint64_t host = std::strtoull(tab + 2, nullptr, 16);
        uint64_t sign = host & (1ull << 63);
        uint64_t expected = kind == 'v' ? host : kind == 'o' ? sign | 0x7FE1CCF385EBC8A0ull : sign;
        size_t expected_end = kind == 'v' ? std::strlen(line) : 0;
        int expected_errno = kind == 'v' ? 0 : -1001;
        range_errors += kind != 'v';

        *errno_cell = 0;
        char *end = nullptr;
        double value = strtod(line, &end);
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        ++checked;
        if ((bits != expected || static_cast<size_t>(end - line) != expected_end || *errno_cell != expected_errno) &&
            ++mismatches <= 20)
            ADD_FAILURE() << "[" << line << "]: " << std::hex << bits << " expected " << expected << std::dec
                          << ", end " << (end - line) << " expected " << expected_end << ", errno " << *errno_cell;
    }
    std::fclose(in);
    std::cout << checked << " strings checked, " << range_errors << " of them range errors\n";
    EXPECT_EQ(checked, 1000000);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
