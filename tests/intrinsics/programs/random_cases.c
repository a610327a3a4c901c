/* The random-number routines as compiled code calls them, from the state the
 * start-up left. Every value is printed as its bit pattern, one per line,
 * for comparison with an independent model (random_model.py). */
#include <brox/abi.h>
#include <brox/intrinsics.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

/* Draws from two families of generators, a 59-bit one and MT19937, and prints every result in
   hexadecimal so that no decimal rounding can hide a difference. The order of the calls is part of
   the test: the first lines need the untouched start-up state, and a draw added or removed shifts
   those after it until the next seeding. Sections therefore seed again where they need a known
   state. Only the seeding from the clock varies between runs, and its time text is printed so that
   the model can repeat it. */
char *TIME_(char *result, int length) BROX_NAME("TIME_");

static void label(const char *name) { put_text(name); put_text(" "); }

/* Goes from the last byte to the first, since memory is little-endian: the REAL*8 value 2.0 prints
   as 4000000000000000. */
static void hex_words(const void *value, int bytes)
{
    const unsigned char *b = value;
    for (int i = bytes - 1; i >= 0; --i)
        put_unsigned(b[i], 16, 2);
}

static void line_r8(const char *name, double v)
{
    label(name);
    hex_words(&v, 8);
    put_text("\n");
}

static void line_r4(const char *name, float v)
{
    label(name);
    hex_words(&v, 4);
    put_text("\n");
}

/* Takes an address because the value is 10 bytes, while a long double here occupies 12. */
static void line_r10(const char *name, const void *v)
{
    label(name);
    hex_words(v, 10);
    put_text("\n");
}

static void line_u32(const char *name, unsigned v)
{
    label(name);
    put_unsigned(v, 16, 8);
    put_text("\n");
}

/* The high word, s[1], goes first, so the 16 digits read as one number. */
static void line_state(const char *name)
{
    int s[2];
    GET_RANDOM_SEED(s);
    label(name);
    put_unsigned((unsigned)s[1], 16, 8);
    put_unsigned((unsigned)s[0], 16, 8);
    put_text("\n");
}

static void seed_words(unsigned low, unsigned high)
{
    int s[2] = {(int)low, (int)high};
    SET_RANDOM_SEED(s);
}

int main(void)
{
    /* ---- the library's generator after start-up ---- */
    line_r8("peek", PEEK_RANDOM());
    line_r8("random1", RANDOM());
    line_r8("random2", RANDOM());
    line_state("state2");

    /* ---- seeding by words ---- */
    seed_words(0, 0);
    line_state("seed_0_0");
    /* Only the low 27 bits of the high word belong to the 59-bit state, so 0x80000003 counts as 3. */
    seed_words(5, 0x80000003u);
    line_state("seed_5_80000003");
    line_r8("random_after_seed", RANDOM());
    seed_words(0, 0x08000000u);            /* the high word masks to 0 as well */
    line_state("seed_0_08000000");

    /* ---- seeding from a real ---- */
    static const double reals[] = {0.0, 1.5, 12345.678, -3.25, 1e10, 4294967295.0, 0.1, 7.0e-5};
    for (int i = 0; i < (int)(sizeof reals / sizeof reals[0]); ++i) {
        SET_SEED(&reals[i]);
        line_state("set_seed");
        line_r8("set_seed_random", RANDOM());
    }

    /* ---- rand and srand ---- */
    static const unsigned seeds[] = {1, 0, 12345, 4294967295u};
    for (int i = 0; i < 4; ++i) {
        srand(seeds[i]);
        /* Printing the state as well as the draws tells a wrong seeding from a wrong step. */
        line_state("srand");
        for (int j = 0; j < 3; ++j)
            line_u32("rand", (unsigned)rand());
    }

    /* ---- the REAL*4, REAL*8 and REAL*10 forms ---- */
    seed_words(0x12345678u, 0x0ABCDEFu);
    line_r4("random4", RANDOM4());
    float r4;
    RANDOMR4(&r4);
    line_r4("randomr4", r4);
    float a4[5];
    int five = 5, zero = 0;
    RANDOMR4_ARRAY(a4, &five);
    for (int i = 0; i < 5; ++i)
        line_r4("randomr4_array", a4[i]);
    line_state("after_r4_array");
    /* No element is wanted; comparing the state lines on either side shows whether the call still
       draws. */
    RANDOMR4_ARRAY(a4, &zero);
    line_state("after_empty_array");
    double a8[5];
    RANDOMR8_ARRAY(a8, &five);
    for (int i = 0; i < 5; ++i)
        line_r8("randomr8_array", a8[i]);
    double r8;
    RANDOMR8(&r8);
    line_r8("randomr8", r8);
    unsigned char rx[12];
    /* The two bytes after the 10-byte value keep this filling unless the routine writes too far;
       the guard line then reads EEEE in its low half. */
    memset(rx, 0xEE, sizeof rx);
    RANDOMRX(rx);
    line_r10("randomrx", rx);
    line_u32("randomrx_guard", rx[10] | rx[11] << 8);

    /* ---- values at the top of the range stay below 1 ---- */
    seed_words(0xFFFFFFFFu, 0x7FFFFFFu);
    /* The largest state is 1 - 2^-59 as a fraction of 2^59, which plain rounding to REAL*8 would
       turn into 1. */
    line_r8("peek_top", PEEK_RANDOM());
    seed_words(0xA921C0ABu, 0x6A933F7u);   /* steps to 2^59 - 1 */
    line_r8("random_top", RANDOM());
    /* Seeded again because the draw above moved the state, and rand is to start from the same one. */
    seed_words(0xA921C0ABu, 0x6A933F7u);
    line_u32("rand_top", (unsigned)rand());
    /* As a fraction this is 1 - 2^-54, halfway between 1 and the REAL*8 below it, and ties to even
       go to 1. The state one lower, tested next, rounds down to 1 - 2^-53. */
    seed_words(0x24381560u, 0x5267EF5u);   /* steps to 2^59 - 32 */
    line_r8("random_2^59-32", RANDOM());
    seed_words(0xCD59D60Bu, 0x3CFB2ECu);   /* steps to 2^59 - 33 */
    line_r8("random_2^59-33", RANDOM());
    /* Rounding twice matters here. The fraction 1 - 2^-25 - 2^-54 is a tie in REAL*8 and goes to 1
       - 2^-25, which is a tie in REAL*4 and goes to 1. Rounded straight to REAL*4 it would be 1 -
       2^-24. */
    seed_words(0x24381560u, 0x1AD81A1u);   /* steps to 2^59 - 2^34 - 32 */
    RANDOMR4(&r4);
    line_r4("randomr4_top", r4);
    seed_words(0xCD59D60Bu, 0x056B598u);   /* steps to 2^59 - 2^34 - 33 */
    RANDOMR4(&r4);
    line_r4("randomr4_below_top", r4);
    /* The same state for REAL*10, whose 64-bit significand holds all 59 bits without rounding. */
    seed_words(0x24381560u, 0x1AD81A1u);
    RANDOMRX(rx);
    line_r10("randomrx_top", rx);

    /* ---- RANDOM_SEED ---- */
    int one = 1, two = 2, three = 3, four = 4;
    /* A word the routine does not store stays -1 and prints as FFFFFFFF. */
    int seed[2] = {-1, -1};
    RANDOM_SEED(&one, seed);
    line_u32("random_seed_size", (unsigned)seed[0]);
    RANDOM_SEED(&two, seed);
    line_u32("random_seed_2", (unsigned)seed[0]);
    seed[0] = 7, seed[1] = 9;
    RANDOM_SEED(&three, seed);
    /* Cleared so that the 7 and 9 read back must come from the generator. */
    seed[0] = seed[1] = 0;
    RANDOM_SEED(&four, seed);
    line_u32("random_seed_get_low", (unsigned)seed[0]);
    line_u32("random_seed_get_high", (unsigned)seed[1]);
    long long seed64[1] = {-1};
    RANDOM_SEED64(&one, seed64);
    /* The high half starts as all ones, so it shows whether the size was stored in all eight
       bytes. */
    line_u32("random_seed64_size_high", (unsigned)(seed64[0] >> 32));
    line_u32("random_seed64_size_low", (unsigned)seed64[0]);
    /* One element carries both words; the high one, 0x7F000003, is 0x07000003 once cut to 27 bits. */
    seed64[0] = 0x7F00000300000005ll;
    RANDOM_SEED64(&three, seed64);
    line_state("random_seed64_put");
    seed64[0] = 0;
    RANDOM_SEED64(&four, seed64);
    line_u32("random_seed64_get_high", (unsigned)(seed64[0] >> 32));
    line_u32("random_seed64_get_low", (unsigned)seed64[0]);

    /* ---- seeding from the time of day (read again until the second holds) ---- */
    char before[8], after[8];
    do {
        TIME_(before, 8);
        DATE_TIME_SEED();
        TIME_(after, 8);
    } while (memcmp(before, after, 8));
    label("time");
    write(1, before, 8);
    put_text("\n");
    line_state("date_time_seed");

    /* ---- MT19937: never seeded, then seeded ---- */
    line_u32("mt_seed_before", __GET_RANDOM_SEED());
    static unsigned draws[1000];
    int thousand = 1000, n700 = 700;
    /* MT19937 makes its words 624 at a time, so 1000 draws, like the 700 further down, run into a
       second block. */
    MT_RANDOMI4_ARRAY(draws, &thousand);
    for (int i = 0; i < 1000; ++i)
        line_u32("mt", draws[i]);
    __SET_RANDOM_SEED(0);
    line_u32("mt_seed_0", __GET_RANDOM_SEED());
    line_u32("mt_first_after_0", __IRANDOM32());
    /* 5489 is the customary default seed of MT19937, so the draws can be held against published
       implementations. */
    int mt_seed[2] = {5489, 0};
    MT_RANDOM_SEED(&three, mt_seed);
    MT_RANDOMI4_ARRAY(draws, &n700);
    for (int i = 0; i < 700; ++i)
        line_u32("mt5489", draws[i]);
    /* Back to the start of the 5489 sequence, so that the real forms use the words just printed as
       integers. Each form then continues where the one before stopped. */
    MT_RANDOM_SEED(&three, mt_seed);
    double m8;
    MT_RANDOMR8(&m8);
    line_r8("mt_r8", m8);
    MT_RANDOMQ8(&m8);
    line_r8("mt_q8", m8);
    float m4;
    MT_RANDOMR4(&m4);
    line_r4("mt_r4", m4);
    MT_RANDOMRX(rx);
    line_r10("mt_rx", rx);
    unsigned long long m64;
    MT_RANDOMI8(&m64);
    line_u32("mt_i8_high", (unsigned)(m64 >> 32));
    line_u32("mt_i8_low", (unsigned)m64);
    MT_RANDOMR8_ARRAY(&m8, &one);
    line_r8("mt_r8_array", m8);
    mt_seed[0] = 0;
    MT_RANDOM_SEED(&four, mt_seed);
    line_u32("mt_seed_get", (unsigned)mt_seed[0]);
    /* More than 32 bits on purpose: reading it back in halves shows what becomes of the upper 1. */
    seed64[0] = 0x00000001F0000000ll;
    MT_RANDOM_SEED64(&three, seed64);
    seed64[0] = 0;
    MT_RANDOM_SEED64(&four, seed64);
    line_u32("mt_seed64_get_high", (unsigned)(seed64[0] >> 32));
    line_u32("mt_seed64_get_low", (unsigned)seed64[0]);
    MT_RANDOM_SEED64(&one, seed64);
    line_u32("mt_seed64_size_low", (unsigned)seed64[0]);

    /* ---- the other entries of both families ---- */
    int two_elements = 2;
    /* A different known state first, so that the line below can only match if DIRECT_RANDOM_SEED
       took effect. */
    seed_words(1, 1);
    DIRECT_RANDOM_SEED((int[2]){0x0BADF00D, 0x1234567});
    line_state("direct_random_seed");
    RNDR4(&r4);
    line_r4("rndr4", r4);
    RNDR8(&r8);
    line_r8("rndr8", r8);
    RANDOMQ8(&r8);
    line_r8("randomq8", r8);
    RANDOMQ8_ARRAY(a8, &two_elements);
    line_r8("randomq8_array", a8[0]);
    line_r8("randomq8_array", a8[1]);
    /* REAL*10 elements are packed 10 bytes apart with no padding, so the second starts at rx2 +
       10. */
    unsigned char rx2[20];
    RANDOMRX_ARRAY(rx2, &two_elements);
    line_r10("randomrx_array", rx2);
    line_r10("randomrx_array", rx2 + 10);
    line_state("after_entries");
    MT_RANDOM_SEED(&three, (int[2]){777, 0});
    float m4s[2];
    MT_RANDOMR4_ARRAY(m4s, &two_elements);
    line_r4("mt_r4_array", m4s[0]);
    line_r4("mt_r4_array", m4s[1]);
    double m8s[2];
    MT_RANDOMQ8_ARRAY(m8s, &two_elements);
    line_r8("mt_q8_array", m8s[0]);
    line_r8("mt_q8_array", m8s[1]);
    MT_RANDOMRX_ARRAY(rx2, &two_elements);
    line_r10("mt_rx_array", rx2);
    line_r10("mt_rx_array", rx2 + 10);
    unsigned long long m64s[2];
    MT_RANDOMI8_ARRAY(m64s, &two_elements);
    for (int i = 0; i < 2; ++i) {
        line_u32("mt_i8_array_high", (unsigned)(m64s[i] >> 32));
        line_u32("mt_i8_array_low", (unsigned)m64s[i]);
    }
    MT_RANDOMI4(&draws[0]);
    line_u32("mt_i4", draws[0]);
    return 0;
}
