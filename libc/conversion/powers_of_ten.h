// The 128 leading bits of the powers of ten from 10^-350 to 10^350, for
// conversions between decimal and binary that scale by a power of ten
// without big integers: 10^q = (T + d) x 2^b with 0 <= d < 1 (d = 0 when exact).
#pragma once

#include <cstdint>

struct power_of_ten {
    uint32_t limb[4];  // T, least significant limb first; 2^127 <= T < 2^128
    int binary_exponent;
    bool exact;
};

// The entry of 10^q, or null outside the table.
const power_of_ten *power_of_ten_for(int q);

// A 64-bit factor times a table entry: 192 bits, least significant limb first.
struct scaled_product {
    uint32_t limb[6];

    scaled_product(uint64_t factor, const power_of_ten &power)
    {
        uint32_t f0 = static_cast<uint32_t>(factor), f1 = static_cast<uint32_t>(factor >> 32);
        uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            uint64_t x = static_cast<uint64_t>(f0) * power.limb[i] + carry;
            limb[i] = static_cast<uint32_t>(x);
            carry = x >> 32;
        }
        limb[4] = static_cast<uint32_t>(carry);
        carry = 0;
        for (int i = 0; i < 4; ++i) {
            uint64_t x = static_cast<uint64_t>(f1) * power.limb[i] + limb[i + 1] + carry;
            limb[i + 1] = static_cast<uint32_t>(x);
            carry = x >> 32;
        }
        limb[5] = static_cast<uint32_t>(carry);
    }

    // Adds a value given as limbs from limb `at` on (the top carry is dropped).
    void add(uint64_t value, int at = 0)
    {
        uint64_t carry = value;
        for (int i = at; i < 6 && carry; ++i) {
            uint64_t x = static_cast<uint64_t>(limb[i]) + static_cast<uint32_t>(carry);
            limb[i] = static_cast<uint32_t>(x);
            carry = (carry >> 32) + (x >> 32);
        }
    }

    // 32 bits from bit `position` on.
    uint32_t bits_at(int position) const
    {
        int i = position / 32, shift = position % 32;
        uint32_t low = i < 6 ? limb[i] >> shift : 0;
        return shift && i + 1 < 6 ? low | (limb[i + 1] << (32 - shift)) : low;
    }
    uint64_t bits64_at(int position) const
    {
        return static_cast<uint64_t>(bits_at(position)) | (static_cast<uint64_t>(bits_at(position + 32)) << 32);
    }
    int bit_length() const
    {
        for (int i = 5; i >= 0; --i)
            if (limb[i])
                return 32 * i + 32 - __builtin_clz(limb[i]);
        return 0;
    }
    bool bit(int position) const { return (limb[position / 32] >> (position % 32)) & 1; }

    // Whether adding a value below 2^64 would change a bit at `position` or
    // above (position > 64): only a carry out of the low 64 bits that runs
    // through ones all the way there.
    bool addition_reaches(uint64_t addend, int position) const
    {
        uint64_t low = static_cast<uint64_t>(limb[0]) | (static_cast<uint64_t>(limb[1]) << 32);
        if (low + addend >= low)
            return false;
        for (int i = 64; i < position; i += 32) {
            int n = position - i < 32 ? position - i : 32;
            uint32_t ones = n == 32 ? ~0u : (1u << n) - 1;
            if ((limb[i / 32] & ones) != ones)
                return false;
        }
        return true;
    }

    // Whether the bits below `position` are all zero.
    bool zero_below(int position) const
    {
        for (int i = 0; i < position / 32; ++i)
            if (limb[i])
                return false;
        return position % 32 == 0 || (limb[position / 32] & ((1u << (position % 32)) - 1)) == 0;
    }
};
