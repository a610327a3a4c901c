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

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    static char area[16] = "ABCDEFGHIJ";
    static const int four = 4, thirty = 30, minus_one = -1, zero = 0, five = 5, eight = 8;
    static int seed[2];
    static long long seed64;
    int from = 0x00F0, to = 0;

    if (!strcmp(how, "check_ccopy_overlap")) check_ccopy(area + 4, 2, area, 5);   /* one byte over the end */
    if (!strcmp(how, "check_ccopy_same")) check_ccopy(area, 3, area, 3);
    if (!strcmp(how, "concat_overlap")) concat2(area, 6, "XY", 2, area + 5, 3);
    if (!strcmp(how, "concat_empty_inside")) concat2(area, 8, "XY", 2, area + 3, 0);
    if (!strcmp(how, "mvbits_negative")) MVBITSI4(&from, &zero, &four, &to, &minus_one);
    if (!strcmp(how, "mvbits_too_long")) MVBITSI4(&from, &thirty, &four, &to, &zero);
    if (!strcmp(how, "mvbits_to_too_long")) {
        short f = 1, t = 0;
        MVBITSI2(&f, &zero, &eight, &t, &eight);   /* 8 + 8 fits 16 bits */
        MVBITSI2(&f, &zero, &eight, &t, &thirty);
    }
    if (!strcmp(how, "mvbits_wrapping_sum")) {
        static const int largest = 2147483647, one = 1;
        MVBITSI4(&from, &largest, &one, &to, &zero);   /* the sum would wrap to a negative 32-bit value */
    }
    if (!strcmp(how, "mvbits_negative_first")) MVBITSI4(&from, &thirty, &minus_one, &to, &thirty);
    if (!strcmp(how, "random_seed_5")) RANDOM_SEED(&five, seed);
    if (!strcmp(how, "mt_random_seed_0")) MT_RANDOM_SEED(&zero, seed);
    if (!strcmp(how, "random_seed64_5")) RANDOM_SEED64(&five, &seed64);
    if (!strcmp(how, "mt_random_seed64_minus_one")) MT_RANDOM_SEED64(&minus_one, &seed64);
    put_text("returned: ");
    write(1, area, 10);
    put_text("\n");
    return 0;
}
