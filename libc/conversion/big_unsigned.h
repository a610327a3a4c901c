// Unsigned integers of a fixed capacity, for exact conversions between
// decimal and binary. Nothing is allocated: a number lives where it is
// declared. Operations never write past the capacity; the callers size it
// for the largest value their inputs can produce.
#pragma once

#include <cstdint>

// Does exact arithmetic in place on numbers held as 32-bit limbs, least significant first. A count
// of the limbs in use goes with the array, and zero is a count of 0. Operations such as
// subtraction and shifting end by trimming zero limbs off the top, because comparison and bit
// length rely on the highest counted limb being non-zero. Powers of five and ten are applied
// through single-limb multiplications, while long division combines comparison, shifts and limb
// steps and leaves its remainder in the dividend. A carry past the capacity is dropped without any
// report.
template <int Limbs>
class big_unsigned {
public:
    static constexpr int kCapacity = Limbs;

    big_unsigned() = default;
    explicit big_unsigned(uint64_t value) { assign(value); }

    // Writes two limbs whatever the value, so the capacity must be at least 2. For 2^32 the limbs
    // are 0 and 1 and the size is 2.
    void assign(uint64_t value)
    {
        limb_[0] = static_cast<uint32_t>(value);
        limb_[1] = static_cast<uint32_t>(value >> 32);
        size_ = limb_[1] ? 2 : limb_[0] ? 1 : 0;
    }

    template <int Other>
    void assign(const big_unsigned<Other> &other)
    {
        // A wider source loses its high limbs here; the highest one kept may then be zero, hence
        // the trim.
        size_ = other.size() < Limbs ? other.size() : Limbs;
        for (int i = 0; i < size_; ++i)
            limb_[i] = other.limb(i);
        trim();
    }

    int size() const { return size_; }
    // Limbs at or past the size hold no defined value, so they read as 0 here; this lets operands
    // of different lengths be combined.
    uint32_t limb(int i) const { return i < size_ ? limb_[i] : 0; }
    bool is_zero() const { return size_ == 0; }
    uint64_t low64() const { return (static_cast<uint64_t>(limb(1)) << 32) | limb(0); }

    int bit_length() const
    {
        // Zero has no top limb, and __builtin_clz is undefined for 0.
        if (size_ == 0)
            return 0;
        return 32 * (size_ - 1) + (32 - __builtin_clz(limb_[size_ - 1]));
    }

    bool bit(int position) const
    {
        int i = position / 32;
        return i < size_ && ((limb_[i] >> (position % 32)) & 1);
    }

    void multiply_small(uint32_t factor)
    {
        uint32_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64.
            uint64_t product = static_cast<uint64_t>(limb_[i]) * factor + carry;
            limb_[i] = static_cast<uint32_t>(product);
            carry = static_cast<uint32_t>(product >> 32);
        }
        if (carry && size_ < Limbs)
            limb_[size_++] = carry;
        trim();
    }

    void add_small(uint32_t addend)
    {
        // Stops as soon as no carry is left. Adding 1 to 0xFFFFFFFF clears limb 0, then appends a
        // zero limb that takes the carry.
        for (int i = 0; addend && i < Limbs; ++i) {
            if (i == size_)
                limb_[size_++] = 0;
            uint64_t sum = static_cast<uint64_t>(limb_[i]) + addend;
            limb_[i] = static_cast<uint32_t>(sum);
            addend = static_cast<uint32_t>(sum >> 32);
        }
    }

    void add(const big_unsigned &other)
    {
        uint32_t carry = 0;
        int n = size_ > other.size_ ? size_ : other.size_;
        for (int i = 0; i < n && i < Limbs; ++i) {
            uint64_t sum = static_cast<uint64_t>(limb(i)) + other.limb(i) + carry;
            limb_[i] = static_cast<uint32_t>(sum);
            carry = static_cast<uint32_t>(sum >> 32);
        }
        size_ = n < Limbs ? n : Limbs;
        if (carry && size_ < Limbs)
            limb_[size_++] = carry;
    }

    // this -= other; other must not be larger.
    void subtract(const big_unsigned &other)
    {
        uint32_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            uint64_t difference = static_cast<uint64_t>(limb_[i]) - other.limb(i) - borrow;
            limb_[i] = static_cast<uint32_t>(difference);
            // A negative difference wraps and sets bit 63: 0 - 1 stores 0xFFFFFFFF and borrows 1
            // from the next limb.
            borrow = static_cast<uint32_t>(difference >> 63);
        }
        trim();
    }

    // Multiplies by 5^count, in steps of the largest power of five in a limb.
    void multiply_by_power_of_5(int count)
    {
        // 5^14 would no longer fit 32 bits. A count of 30 takes two steps of 5^13 and one of 5^4 =
        // 625.
        constexpr uint32_t kFive13 = 1220703125;  // 5^13
        for (; count >= 13; count -= 13)
            multiply_small(kFive13);
        uint32_t rest = 1;
        for (; count > 0; --count)
            rest *= 5;
        if (rest != 1)
            multiply_small(rest);
    }

    void multiply_by_power_of_10(int count)
    {
        for (; count >= 9; count -= 9)
            multiply_small(1000000000u);
        uint32_t rest = 1;
        for (; count > 0; --count)
            rest *= 10;
        if (rest != 1)
            multiply_small(rest);
    }

    void shift_left(int bits)
    {
        if (size_ == 0 || bits <= 0)
            return;
        int limbs = bits / 32, shift = bits % 32;
        // One limb more than the whole-limb move needs, for bits pushed out of the top limb; trim
        // removes it when it stays zero.
        int top = size_ + limbs + 1;
        if (top > Limbs)
            top = Limbs;
        // Runs from the top down because the sources lie at or below the limb written; going
        // upwards would overwrite limbs still to be read.
        for (int i = top - 1; i >= 0; --i) {
            int from = i - limbs;
            uint32_t high = from >= 0 && from < size_ ? limb_[from] : 0;
            uint32_t low = from - 1 >= 0 && from - 1 < size_ ? limb_[from - 1] : 0;
            // A shift of 0 is handled apart, since shifting a 32-bit value by 32 is undefined.
            limb_[i] = shift ? (high << shift) | (low >> (32 - shift)) : high;
        }
        size_ = top;
        trim();
    }

    // Floor division by 2^bits.
    void shift_right(int bits)
    {
        if (bits <= 0)
            return;
        int limbs = bits / 32, shift = bits % 32;
        if (limbs >= size_) {
            size_ = 0;
            return;
        }
        int n = size_ - limbs;
        // Runs upwards, the reverse of shift_left, as the sources lie at or above the limb
        // written.
        for (int i = 0; i < n; ++i) {
            uint32_t low = limb_[i + limbs];
            uint32_t high = i + limbs + 1 < size_ ? limb_[i + limbs + 1] : 0;
            limb_[i] = shift ? (low >> shift) | (high << (32 - shift)) : low;
        }
        size_ = n;
        trim();
    }

    // Keeps the value modulo 2^bits.
    void keep_low_bits(int bits)
    {
        int limbs = bits / 32, shift = bits % 32;
        if (limbs >= size_)
            return;
        // For 35 bits, limb 1 is masked with 7 and two limbs stay.
        if (shift) {
            limb_[limbs] &= (1u << shift) - 1;
            size_ = limbs + 1;
        } else {
            size_ = limbs;
        }
        trim();
    }

    // Divides by a small divisor in place; returns the remainder.
    uint32_t divide_small(uint32_t divisor)
    {
        // Starting at 0, the remainder stays below the divisor after each step, as divide_step
        // requires. The divisor must not be zero.
        uint32_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i)
            limb_[i] = divide_step(remainder, limb_[i], divisor);
        trim();
        return remainder;
    }

    // 32 bits of the value from bit `position` on.
    uint32_t bits_at(int position) const
    {
        int i = position / 32, shift = position % 32;
        uint32_t low = limb(i) >> shift;
        return shift ? low | (limb(i + 1) << (32 - shift)) : low;
    }

    // (remainder:limb) / divisor, the remainder below the divisor so that the
    // quotient fits 32 bits: one divide instruction on x86.
    static uint32_t divide_step(uint32_t &remainder, uint32_t limb, uint32_t divisor)
    {
#if defined(__i386__)
        uint32_t quotient;
        // divl takes the dividend in edx:eax and leaves the quotient in eax and the remainder in
        // edx; a quotient over 32 bits would raise a divide fault.
        asm("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(limb), "d"(remainder), "rm"(divisor) : "cc");
        return quotient;
#else
        uint64_t current = (static_cast<uint64_t>(remainder) << 32) | limb;
        remainder = static_cast<uint32_t>(current % divisor);
        return static_cast<uint32_t>(current / divisor);
#endif
    }

    friend int compare(const big_unsigned &a, const big_unsigned &b)
    {
        // More limbs means a larger value only while both numbers are trimmed.
        if (a.size_ != b.size_)
            return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.limb_[i] != b.limb_[i])
                return a.limb_[i] < b.limb_[i] ? -1 : 1;
        return 0;
    }

    // Long division (normalised schoolbook division): this becomes the
    // remainder of this / divisor, the quotient goes to `quotient`. The
    // divisor must not be zero.
    template <int QuotientLimbs>
    void divide(const big_unsigned &divisor, big_unsigned<QuotientLimbs> &quotient)
    {
        quotient.assign(0);
        if (compare(*this, divisor) < 0)
            return;
        int n = divisor.size_;
        // The general loop reads the divisor's second-highest limb, so a single-limb divisor goes
        // its own way.
        if (n == 1) {
            uint32_t remainder_limb = divide_into(divisor.limb_[0], quotient);
            assign(remainder_limb);
            return;
        }
        // Shifting both numbers until the divisor's top bit is set keeps the quotient estimates
        // close; the quotient is unchanged and the remainder is scaled by 2^shift.
        int shift = __builtin_clz(divisor.limb_[n - 1]);
        big_unsigned v = divisor;
        v.shift_left(shift);
        // The extra limb holds the leading zero that the first step reads as u[m + n].
        uint32_t u[Limbs + 1];
        int usize = size_;
        {
            big_unsigned shifted = *this;
            shifted.shift_left(shift);
            for (int i = 0; i < shifted.size_; ++i)
                u[i] = shifted.limb_[i];
            usize = shifted.size_;
            for (int i = usize; i <= usize && i <= Limbs; ++i)
                u[i] = 0;
        }
        int m = usize - n;
        const uint64_t base = 1ull << 32;
        for (int j = m; j >= 0; --j) {
            uint64_t top = (static_cast<uint64_t>(u[j + n]) << 32) | u[j + n - 1];
            uint64_t qhat = top / v.limb_[n - 1];
            uint64_t rhat = top % v.limb_[n - 1];
            // Lowers the estimate using the divisor's second limb. Once rhat reaches 2^32 the test
            // could no longer succeed, and rhat << 32 would overflow.
            while (qhat >= base || qhat * v.limb_[n - 2] > ((rhat << 32) | u[j + n - 2])) {
                --qhat;
                rhat += v.limb_[n - 1];
                if (rhat >= base)
                    break;
            }
            int64_t borrow = 0;
            uint64_t carry = 0;
            for (int i = 0; i < n; ++i) {
                uint64_t product = qhat * v.limb_[i] + carry;
                carry = product >> 32;
                int64_t t = static_cast<int64_t>(u[i + j]) - borrow - static_cast<int64_t>(product & 0xFFFFFFFFu);
                u[i + j] = static_cast<uint32_t>(t);
                borrow = t < 0 ? 1 : 0;
            }
            int64_t t = static_cast<int64_t>(u[j + n]) - borrow - static_cast<int64_t>(carry);
            u[j + n] = static_cast<uint32_t>(t);
            // A negative result means the estimate was still one too large: the divisor is added
            // back once, and the final carry cancels the borrow.
            if (t < 0) {
                --qhat;
                uint64_t sum_carry = 0;
                for (int i = 0; i < n; ++i) {
                    uint64_t sum = static_cast<uint64_t>(u[i + j]) + v.limb_[i] + sum_carry;
                    u[i + j] = static_cast<uint32_t>(sum);
                    sum_carry = sum >> 32;
                }
                u[j + n] = static_cast<uint32_t>(u[j + n] + sum_carry);
            }
            quotient.set_limb(j, static_cast<uint32_t>(qhat));
        }
        quotient.trim();
        // The remainder is in the low n limbs of u, still scaled, so the last shift_right undoes
        // the normalisation.
        size_ = n;
        for (int i = 0; i < n; ++i)
            limb_[i] = u[i];
        trim();
        shift_right(shift);
    }

    // Zero-fills any gap below i, so division can store its highest limb first. It does not trim;
    // the caller does that after the last limb.
    void set_limb(int i, uint32_t value)
    {
        if (i >= Limbs)
            return;
        while (size_ <= i)
            limb_[size_++] = 0;
        limb_[i] = value;
    }

    void trim()
    {
        while (size_ > 0 && limb_[size_ - 1] == 0)
            --size_;
    }

private:
    // Leaves this number untouched; divide then overwrites it with the returned remainder.
    template <int QuotientLimbs>
    uint32_t divide_into(uint32_t divisor, big_unsigned<QuotientLimbs> &quotient) const
    {
        uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            uint64_t current = (remainder << 32) | limb_[i];
            quotient.set_limb(i, static_cast<uint32_t>(current / divisor));
            remainder = current % divisor;
        }
        quotient.trim();
        return static_cast<uint32_t>(remainder);
    }

    int size_ = 0;
    // Left uninitialised: only limbs below size_ have a meaning.
    uint32_t limb_[Limbs];
};
