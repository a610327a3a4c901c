/* Calls a character helper, MVBITS or a RANDOM_SEED form the way compiled
 * code does, with operands that the routine refuses with a run-time error.
 * Whatever the routine wrote before refusing is printed afterwards only if
 * it returns, which it must not. */
#include <brox/intrinsics.h>
#include <string.h>
#include "test_output.h"

static void check_ccopy(const char *source, int source_length, char *destination, int destination_length)
{
    __asm__ volatile("call *%4"
                     : "+S"(source), "+c"(source_length), "+D"(destination), "+d"(destination_length)
                     : "r"(CHECK_CCOPY)
                     : "eax", "memory", "cc");
}

/* CONCAT# with two pieces: the routine removes the six words itself. The
 * words are pushed from static storage, so no operand moves with ESP. */
static unsigned concat_words[6];
static void (*concat_target)(void) = CONCAT;

static void concat2(char *destination, int length, const char *a, int la, const char *b, int lb)
{
    const unsigned words[6] = {(unsigned)destination, (unsigned)length, (unsigned)a, (unsigned)la,
                               (unsigned)b, (unsigned)lb};
    memcpy(concat_words, words, sizeof words);
    __asm__ volatile("xorl %%ecx, %%ecx\n"
                     "1:\n\t"
                     "pushl %c0(,%%ecx,4)\n\t"
                     "incl %%ecx\n\t"
                     "cmpl $6, %%ecx\n\t"
                     "jne 1b\n\t"
                     "movl $2, %%eax\n\t"
                     "call *%c1"
                     :
                     : "i"(concat_words), "i"(&concat_target)
                     : "eax", "ecx", "edx", "esi", "edi", "memory", "cc");
}

static char area[16] = "ABCDEFGHIJ";
static const int four = 4, thirty = 30, minus_one = -1, zero = 0, five = 5, eight = 8;
static int seed[2];
static long long seed64;
static int from = 0x00F0, to = 0;

static void check_ccopy_overlap(void) { check_ccopy(area + 4, 2, area, 5); } /* one byte over the end */
static void check_ccopy_same(void) { check_ccopy(area, 3, area, 3); }
static void concat_overlap(void) { concat2(area, 6, "XY", 2, area + 5, 3); }
static void concat_empty_inside(void) { concat2(area, 8, "XY", 2, area + 3, 0); }
static void mvbits_negative(void) { MVBITSI4(&from, &zero, &four, &to, &minus_one); }
static void mvbits_too_long(void) { MVBITSI4(&from, &thirty, &four, &to, &zero); }

static void mvbits_to_too_long(void)
{
    short f = 1, t = 0;
    MVBITSI2(&f, &zero, &eight, &t, &eight); /* 8 + 8 fits 16 bits */
    MVBITSI2(&f, &zero, &eight, &t, &thirty);
}

static void mvbits_wrapping_sum(void)
{
    static const int largest = 2147483647, one = 1;
    MVBITSI4(&from, &largest, &one, &to, &zero); /* the sum would wrap to a negative 32-bit value */
}

static void mvbits_negative_first(void) { MVBITSI4(&from, &thirty, &minus_one, &to, &thirty); }
static void random_seed_5(void) { RANDOM_SEED(&five, seed); }
static void mt_random_seed_0(void) { MT_RANDOM_SEED(&zero, seed); }
static void random_seed64_5(void) { RANDOM_SEED64(&five, &seed64); }
static void mt_random_seed64_minus_one(void) { MT_RANDOM_SEED64(&minus_one, &seed64); }

static const struct named_case cases[] = {
    {"check_ccopy_overlap", check_ccopy_overlap},
    {"check_ccopy_same", check_ccopy_same},
    {"concat_overlap", concat_overlap},
    {"concat_empty_inside", concat_empty_inside},
    {"mvbits_negative", mvbits_negative},
    {"mvbits_too_long", mvbits_too_long},
    {"mvbits_to_too_long", mvbits_to_too_long},
    {"mvbits_wrapping_sum", mvbits_wrapping_sum},
    {"mvbits_negative_first", mvbits_negative_first},
    {"random_seed_5", random_seed_5},
    {"mt_random_seed_0", mt_random_seed_0},
    {"random_seed64_5", random_seed64_5},
    {"mt_random_seed64_minus_one", mt_random_seed64_minus_one},
};

int main(int argc, char **argv)
{
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    put_text("returned: ");
    write(1, area, 10);
    put_text("\n");
    return 0;
}
