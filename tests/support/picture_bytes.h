// The bytes of picture files as the tests build and check them: whole files
// read, and little-endian fields put and read. Shared by the host tests and
// the GoogleTests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace picture_bytes {

using bytes = std::vector<uint8_t>;

// A whole file; empty when it cannot be read.
inline bytes read_file(const std::string &path)
{
    bytes data;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t block[65536];
        for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            data.insert(data.end(), block, block + n);
        std::fclose(f);
    }
    return data;
}

template <typename T>
void put(bytes &b, size_t at, T v)
{
    std::memcpy(&b[at], &v, sizeof v);
}

inline uint32_t u32(const bytes &b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

}  // namespace picture_bytes
