// Random numbers for Fortran: the library's multiplicative generator on a
// 59-bit state (multiplier 13^13) with its seeding routines, the
// RANDOM_NUMBER forms of both generators and the RANDOM_SEED forms. The MT_
// forms draw from the C library's MT19937 generator.
//
// Every REAL value of the library's generator is x * 2^-59 rounded to REAL*8
// (and again to REAL*4 for the REAL*4 scalar forms). A value that rounds up
// to 1.0 is given as the largest value below 1, so that every result lies in
// [0, 1); all others are unchanged.
#include "intrinsics.h"
#include "intrinsics/maths/x87.h"
#include "intrinsics/maths/maths.h"

#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

#include <cstdint>

namespace {

constexpr uint64_t kMultiplier = 302875106592253ull;   // 13^13
constexpr uint32_t kHighMask = 0x7FFFFFF;              // bits 32-58
constexpr double kBelowOne = 0x1.fffffffffffffp-1;
constexpr float kBelowOneR4 = 0x1.fffffep-1f;

struct generator_state {
    uint32_t low, high;
};
constinit generator_state state = {45, 1};

uint64_t current() { return static_cast<uint64_t>(state.high) << 32 | state.low; }

uint64_t next_state(uint64_t x) { return x * kMultiplier & ((uint64_t{kHighMask} << 32) | 0xFFFFFFFF); }

void store_state(uint64_t x) { state = {static_cast<uint32_t>(x), static_cast<uint32_t>(x >> 32)}; }

uint64_t step()
{
    uint64_t x = next_state(current());
    store_state(x);
    return x;
}

using x87::round_r4;
using x87::round_r8;
using x87::store_r10;

// x exactly in extended precision, from two 32-bit integer loads (a 64-bit
// load of two 32-bit halves just stored would wait for both stores): the low
// word taken as signed, the high word corrected for it.
long double extended(uint64_t x)
{
    auto low = static_cast<int32_t>(static_cast<uint32_t>(x));
    auto high = static_cast<int32_t>(x >> 32) + static_cast<int32_t>(static_cast<uint32_t>(x) >> 31);
    return static_cast<long double>(high) * 0x1p32L + static_cast<long double>(low);
}

double unit_r8(uint64_t x)
{
    double d = round_r8(extended(x) * 0x1p-59L);
    return d < 1.0 ? d : kBelowOne;
}

float unit_r4(double d)
{
    float f = round_r4(d);
    return f < 1.0f ? f : kBelowOneR4;
}

// RANDOM4#: 24 bits of the two state words.
float unit_r4_from_words() { return static_cast<float>((state.low ^ state.high) & 0xFFFFFF) * 0x1p-24f; }

// a * b rounded once to REAL*8: the product is formed at 53-bit precision.
double product_r8(double a, double b)
{
    uint16_t word, precision53;
    long double product;
    double r;
    asm volatile("fnstcw %0" : "=m"(word));
    precision53 = static_cast<uint16_t>((word & ~0x0300) | 0x0200);
    asm volatile("fldcw %0" : : "m"(precision53));
    asm volatile("fldl %1\n\tfmull %2" : "=t"(product) : "m"(a), "m"(b));
    asm volatile("fstpl %0\n\tfldcw %2" : "=m"(r) : "t"(product), "m"(word) : "st");
    return r;
}

void set_words(uint32_t low, uint32_t high) { state = {low, high & kHighMask}; }

template <typename T, typename Value>
void fill(T *elements, const int32_t *count, Value value)
{
    for (int32_t i = 0; i < *count; ++i)
        elements[i] = value();
}

template <typename Value>
void fill_r10(void *elements, const int32_t *count, Value value)
{
    for (int32_t i = 0; i < *count; ++i)
        store_r10(static_cast<char *>(elements) + 10 * i, value());
}

double next_r8() { return unit_r8(step()); }
float next_words_r4()
{
    step();
    return unit_r4_from_words();
}
double mt_r8() { return round_r8(__RANDOM53()); }
double mt_q8() { return round_r8(__RANDOM32()); }
float mt_r4() { return round_r4(__RANDOM24()); }

}  // namespace

extern "C" {

void reset_random_state() { set_words(45, 1); }

// ---- The library's generator ----------------------------------------------------------
// RANDOM#, RANDOM_, RANDOM: steps; x * 2^-59 as REAL*8.
double random_next() { return next_r8(); }

float random4() { return next_words_r4(); }

// PEEK_RANDOM: the value of the current state, without a step.
double peek_random() { return unit_r8(current()); }

// RNDR4#, RANDOMR4#: the REAL*8 value rounded again to REAL*4.
void rndr4(float *r) { *r = unit_r4(next_r8()); }
// RNDR8#, RANDOMR8#, RANDOMQ8#.
void rndr8(double *r) { *r = next_r8(); }

// SET_SEED#: t = DMOD(r * 62831.854820251465, 20000.0) truncated to the low
// word, 218 in place of 0; the high word 0.
void set_seed(const double *r)
{
    double t = round_r8(x87::remainder(product_r8(*r, 62831.854820251465), 20000.0L));
    auto low = static_cast<int32_t>(t);
    set_words(low ? static_cast<uint32_t>(low) : 218u, 0);
}

// ---- rand and srand of the C library: the same generator ---------------------------
int rand() { return static_cast<int>(random_next() * 2147483647.0L); }

void srand(unsigned seed)
{
    double r = seed;
    set_seed(&r);
}

// DATE_TIME_SEED#: the time of day "HH:MM:SS" read as two 32-bit words.
void date_time_seed()
{
    char text[8];
    TIME(text, sizeof text);
    int32_t w0, w1;
    __builtin_memcpy(&w0, text, 4);
    __builtin_memcpy(&w1, text + 4, 4);
    auto product = static_cast<int32_t>(static_cast<uint32_t>(w0) * static_cast<uint32_t>(w1));
    int32_t low = product % 20000, high = w0 % 19999;
    if (static_cast<uint32_t>(low) + static_cast<uint32_t>(high) == 0)
        low = 129, high = 513;
    set_words(static_cast<uint32_t>(low), static_cast<uint32_t>(high));
}

// SET_RANDOM_SEED#, DIRECT_RANDOM_SEED#: a state of 0 would never leave 0,
// so (0, 0) after masking gives 1.
void set_random_seed(const int32_t *s)
{
    set_words(static_cast<uint32_t>(s[0]), static_cast<uint32_t>(s[1]));
    if (state.low == 0 && state.high == 0)
        state.low = 1;
}

void get_random_seed(int32_t *s)
{
    s[0] = static_cast<int32_t>(state.low);
    s[1] = static_cast<int32_t>(state.high);
}

// ---- RANDOM_NUMBER ---------------------------------------------------------------------
// The scalar REAL*4 and REAL*8 forms are RNDR4# and RNDR8#; the REAL*4
// array takes 24 bits of the state words per element.
void random_r4_array(float *a, const int32_t *n) { fill(a, n, next_words_r4); }
// The state stays in registers over the whole array.
void random_r8_array(double *a, const int32_t *n)
{
    uint64_t x = current();
    for (int32_t i = 0; i < *n; ++i) {
        x = next_state(x);
        a[i] = unit_r8(x);
    }
    store_state(x);
}
void random_rx(void *r) { store_r10(r, next_r8()); }
void random_rx_array(void *a, const int32_t *n) { fill_r10(a, n, next_r8); }

void mt_random_r4(float *r) { *r = mt_r4(); }
void mt_random_r4_array(float *a, const int32_t *n) { fill(a, n, mt_r4); }
void mt_random_r8(double *r) { *r = mt_r8(); }
void mt_random_r8_array(double *a, const int32_t *n) { fill(a, n, mt_r8); }
void mt_random_q8(double *r) { *r = mt_q8(); }
void mt_random_q8_array(double *a, const int32_t *n) { fill(a, n, mt_q8); }
void mt_random_rx(void *r) { store_r10(r, __RANDOM64()); }
void mt_random_rx_array(void *a, const int32_t *n) { fill_r10(a, n, __RANDOM64); }
void mt_random_i4(uint32_t *r) { *r = __IRANDOM32(); }
void mt_random_i4_array(uint32_t *a, const int32_t *n) { fill(a, n, __IRANDOM32); }

// INTEGER*8: the first draw is the low word.
void mt_random_i8(uint32_t *r)
{
    r[0] = __IRANDOM32();
    r[1] = __IRANDOM32();
}

void mt_random_i8_array(uint32_t *a, const int32_t *n)
{
    for (int32_t i = 0; i < *n; ++i)
        mt_random_i8(a + 2 * i);
}

// ---- RANDOM_SEED: 1 the seed size, 2 the value 1, 3 put, 4 get ---------------------------
void random_seed(const int32_t *operation, int32_t *seed)
{
    switch (*operation) {
    case 1: *seed = 2; return;
    case 2: *seed = 1; return;
    case 3: set_random_seed(seed); return;
    case 4: get_random_seed(seed); return;
    }
    fortran_error<406>();
}

void mt_random_seed(const int32_t *operation, int32_t *seed)
{
    switch (*operation) {
    case 1: *seed = 2; return;
    case 2: *seed = 1; return;
    case 3: __SET_RANDOM_SEED(static_cast<uint32_t>(seed[0])); return;
    case 4: seed[0] = static_cast<int32_t>(__GET_RANDOM_SEED()); return;
    }
    fortran_error<406>();
}

// The INTEGER*8 forms: sizes as 64-bit values; the state in the first
// element (high word in its high half).
void random_seed64(const int32_t *operation, int64_t *seed)
{
    switch (*operation) {
    case 1: *seed = 2; return;
    case 2: *seed = 1; return;
    case 3: {
        const int32_t words[2] = {static_cast<int32_t>(*seed), static_cast<int32_t>(*seed >> 32)};
        set_random_seed(words);
        return;
    }
    case 4: *seed = static_cast<int64_t>(current()); return;
    }
    fortran_error<406>();
}

void mt_random_seed64(const int32_t *operation, int64_t *seed)
{
    switch (*operation) {
    case 1: *seed = 2; return;
    case 2: *seed = 1; return;
    case 3: __SET_RANDOM_SEED(static_cast<uint32_t>(*seed)); return;
    case 4: *seed = static_cast<int32_t>(__GET_RANDOM_SEED()); return;
    }
    fortran_error<406>();
}

}  // extern "C"
