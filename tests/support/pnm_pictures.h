// PPM and PGM files as djpeg writes them (binary, maximum 255): their size,
// channels (3 or 1) and samples; how far 4-byte pictures lie from them.
// Shared by the host tests and the GoogleTests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

struct pnm_difference {
    int largest = 0;
    double mean = 0;
};

// The largest and the mean absolute difference per channel of 4-byte blue,
// green, red pixels (grey: the blue byte) from the reference's red, green,
// blue (or grey) samples, over the reference's pixels.
inline pnm_difference bgrx_difference(const uint8_t *bgrx, const pnm_picture &reference)
{
    pnm_difference d;
    long total = 0, count = 0;
    for (int i = 0; i < reference.width * reference.height; ++i)
        for (int c = 0; c < reference.channels; ++c) {
            int mine = bgrx[i * 4 + (reference.channels == 1 ? 0 : 2 - c)];
            int delta = std::abs(mine - reference.samples[static_cast<size_t>(i) * reference.channels + c]);
            d.largest = std::max(d.largest, delta);
            total += delta;
            ++count;
        }
    d.mean = count ? static_cast<double>(total) / count : 0;
    return d;
}
