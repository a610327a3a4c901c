// PPM and PGM files as djpeg writes them (binary, maximum 255): their size,
// channels (3 or 1) and samples. Shared by the host tests and the GoogleTests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct pnm_picture {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
};

// Empty (no channels) when the bytes do not start with a P5 or P6 header.
inline pnm_picture read_pnm(const std::vector<uint8_t> &bytes)
{
    pnm_picture p;
    int maximum = 0, consumed = 0;
    char kind = 0;
    std::string head(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() < 40 ? bytes.size() : 40));
    if (std::sscanf(head.c_str(), "P%c %d %d %d%n", &kind, &p.width, &p.height, &maximum, &consumed) == 4 &&
        (kind == '5' || kind == '6')) {
        p.channels = kind == '5' ? 1 : 3;
        p.samples.assign(bytes.begin() + consumed + 1, bytes.end());
    }
    return p;
}
