// Random numbers of the C library: the MT19937 generator behind the MT_
// forms of the Fortran intrinsics, with its scalings to the unit interval
// (rand and srand draw from the Fortran library's own generator: intrinsics/).
//
// Seeding leaves the draw index at 0, not at 624: the first 624 draws after
// a seeding are the tempered initialisation words themselves, and the first
// regeneration comes with the 625th draw. Stored sequences depend on that.
#include "libc.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr int kWords = 624;
constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DF;
constexpr uint32_t kUpper = 0x80000000, kLower = 0x7FFFFFFF;
constexpr uint32_t kDefaultSeed = 54678665;

struct twister {
    uint32_t words[kWords];
    int index;       // the next word to hand out; 624: regenerate first
    uint32_t seed;   // the last seed, 54678665 until one is set
    bool seeded;
};
constinit twister mt = {{}, 0, kDefaultSeed, false};

void initialise(uint32_t seed)
{
    mt.seed = seed ? seed : 1;
    mt.words[0] = mt.seed;
    for (int i = 1; i < kWords; ++i)
        mt.words[i] = 1812433253u * (mt.words[i - 1] ^ (mt.words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    mt.index = 0;
    mt.seeded = true;
}

void regenerate()
{
    for (int i = 0; i < kWords; ++i) {
        uint32_t y = (mt.words[i] & kUpper) | (mt.words[(i + 1) % kWords] & kLower);
        mt.words[i] = mt.words[(i + kShift) % kWords] ^ (y >> 1) ^ (y & 1 ? kMatrix : 0);
    }
    mt.index = 0;
}

uint32_t temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

}  // namespace

extern "C" {

// ---- MT19937 ------------------------------------------------------------------------
void __SET_RANDOM_SEED(uint32_t seed) { initialise(seed); }

uint32_t __GET_RANDOM_SEED() { return mt.seed; }

uint32_t __IRANDOM32()
{
    if (!mt.seeded)
        initialise(kDefaultSeed);
    else if (mt.index == kWords)
        regenerate();
    return temper(mt.words[mt.index++]);
}

// The seed from the UTC clock and the tick count; the time fields overlap
// as they fall.
void __SET_DATE_TIME_SEED()
{
    SYSTEMTIME t;
    GetSystemTime(&t);
    uint32_t w = t.wSecond | (t.wMinute << 5) | (t.wHour << 10) | (static_cast<uint32_t>(t.wMilliseconds) << 12);
    initialise(GetTickCount() ^ ~w ^ (w << 16));
}

// __RANDOM24, which leaves the draw in EAX too: random.S.

double __RANDOM32() { return __IRANDOM32() * 0x1p-32; }

double __RANDOM53()
{
    uint32_t first = __IRANDOM32() >> 6;
    uint32_t second = __IRANDOM32() >> 5;
    return (first * 0x1p27L + second) * 0x1p-53L;
}

long double __RANDOM64()
{
    uint64_t low = __IRANDOM32();
    uint64_t high = __IRANDOM32();
    return static_cast<long double>(high << 32 | low) * 0x1p-64L;
}

}  // extern "C"
