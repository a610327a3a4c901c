// The table of powers of ten, written at build time by tools/power_of_ten_table.py.
#include "powers_of_ten.h"

namespace {
#include "power_of_ten_table.inc"
}  // namespace

const power_of_ten *power_of_ten_for(int q)
{
    if (q < kFirstPower || q > kLastPower)
        return nullptr;
    return &kPowersOfTen[q - kFirstPower];
}
