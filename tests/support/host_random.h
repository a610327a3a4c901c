/* The random source of the host-side case generators: splitmix64 from a
 * fixed seed, so that every run writes the same cases. */
#ifndef BROX_TEST_HOST_RANDOM_H
#define BROX_TEST_HOST_RANDOM_H

#include <stdint.h>

static uint64_t state = 0x9E3779B97F4A7C15ull;

static uint64_t next(void)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

#endif
