/* The checking support of compiled Fortran code, called as such code calls
 * it (checking_kit.S): interface checks, array checks, DO-loop checks,
 * undefined values, pointers, trace lines, BLOCK DATA names. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>

#include "test_output.h"

unsigned argument_words[3] = {0x11, 0x22, 0x33};
unsigned check_result;
/* The C code here only reads this block. Each call of the assembly routines is followed at once by
   printing it, before the next call can change it. */
unsigned check_block[5];
unsigned check_block_address;

void three_integers_to_two(void), two_integers_to_two(void), procedure_code_to_two(void), real4_twice(void),
    as_real4_function(void), unknown_type(void), without_information(void), without_information_character(void),
    two_integers_to_two90(void), real4_to_two90(void), without_information90(void);
short undef_integer2(const void *);
int undef_integer4(const void *);
float undef_real4(const void *);
double undef_real8(const void *);
int undef_logical4(const void *);
short undef_logical2(const void *);
signed char undef_integer1(const void *);
signed char undef_logical1(const void *);
void undef_complex8_parts(const void *);
void undef_complex16_parts(const void *);
/* The real and imaginary parts left by the undef_complex routines, which return nothing
   themselves. */
double undef_parts[2];
void val_fpointer_call(unsigned address);
/* Takes the five argument words of one array check as an array: b by value, then the addresses of
   i, last, size and argument. */
void arr190_call(const unsigned *words);

/* A C identifier cannot contain "#", so BROX_NAME ties each declaration to the symbol that
   compiled code calls. */
void SUPPRESS_ARGUMENT_TYPE_CHECKS(void) BROX_NAME("SUPPRESS_ARGUMENT_TYPE_CHECKS#");
int DOCKJ(const int *start, const int *end, const int *step) BROX_NAME("DOCKJ#");
int DOCKH(const signed char *start, const signed char *end, const signed char *step) BROX_NAME("DOCKH#");
float DOCKR(const float *start, const float *end, const float *step) BROX_NAME("DOCKR#");
double DOCKD(const double *start, const double *end, const double *step) BROX_NAME("DOCKD#");
void ARR1(unsigned b, const int *i, const unsigned *last, const short *size, const short *argument) BROX_NAME("ARR1#");
void ARR2(unsigned b, const int *n, const unsigned *last, const short *size, const int *lower, int *out1, int *out2,
          const short *argument) BROX_NAME("ARR2#");
void ARR3(unsigned b, const void *, const unsigned *last, const short *size, const void *, int *out1, int *out2,
          const short *argument) BROX_NAME("ARR3#");
/* The text lengths come by value after all the other arguments, in the order of the texts. The
   texts are blank-padded and their length, not a final zero, bounds them. */
void RUN_TRACE(const int *line, const char *routine, const char *file, int routine_length, int file_length)
    BROX_NAME("RUN_TRACE#");
void DEBUG_SOURCE(const int *line) BROX_NAME("DEBUG_SOURCE#");
void ROUTINE_TRACE(const char *routine, int length) BROX_NAME("ROUTINE_TRACE#");
void BLDATA(void) BROX_NAME("BLDATA#");

static void checked_calls(void)
{
    /* Each message is printed only once its call has come back, so the last line of the output
       tells which check stopped the program. */
    two_integers_to_two();
    put_text("two integers: checked\n");
    procedure_code_to_two();
    put_text("codes compared by their low four bits: checked\n");
    unknown_type();
    put_text("0xE against 0: checked\n");
}

static void block_without_information(void)
{
    without_information();
    put_text("block:");
    for (int i = 0; i < 5; ++i) {
        put_text(" ");
        put_unsigned(check_block[i], 16, 1);
    }
    put_text("\n");
    /* Uses the same check_block as the call above, so the first result has to be printed before
       this. */
    without_information_character();
    put_text("character first:");
    for (int i = 0; i < 5; ++i) {
        put_text(" ");
        put_unsigned(check_block[i], 16, 1);
    }
    put_text("\n");
}

static void suppressed_types(void)
{
    /* Must come before real4_twice, the same routine that the "type" case runs without it. */
    SUPPRESS_ARGUMENT_TYPE_CHECKS();
    real4_twice();
    put_text("types not compared\n");
    /* Suppressing types is separate from comparing counts. This call is the last step and has no
       message after it, unlike the call above that is expected to return. */
    three_integers_to_two();
}

static void check90(void)
{
    two_integers_to_two90();
    put_int_line("with information", (int)check_result);
    without_information90();
    put_int_line("without information", (int)check_result);
    /* The array cannot fit: 100 elements of 4 bytes need 400, while last equals b and leaves no
       room. Whether the call passes therefore shows whether the check ran at all. */
    const unsigned b = 0x1000, i = 100, last = 0x1000, size = 4, argument = 2;
    const unsigned words[5] = {b, (unsigned)&i, (unsigned)&last, (unsigned)&size, (unsigned)&argument};
    arr190_call(words);
    put_text("ARR190# skipped\n");
    two_integers_to_two90();
    /* The same words as before, now after a call with information instead of one without. No
       message follows, as this time the check is not skipped. */
    arr190_call(words);
}

static void dock(void)
{
    const int one = 1, ten = 10;
    put_int_line("DOCKJ 1 10 1", DOCKJ(&one, &ten, &one));
    const float f1 = 1.0f, f15 = 1.5f;
    /* The end is not reached exactly: (1.5 - 1.0 + 1.0) / 1.0 = 1.5, which cuts off to one trip. */
    put_int_line("DOCKR 1.0 1.5 1.0", (int)DOCKR(&f1, &f15, &f1));
    const double d1 = 1, d0 = 0.5, dm = -0.25;
    put_int_line("DOCKD 1 0.5 -0.25", (int)DOCKD(&d1, &d0, &dm));
    const signed char h1 = 100, h2 = -100, h3 = -50;
    /* The trips are 100, 50, 0, -50 and -100. The distance of -200 does not fit a signed byte, so
       the check has to compute in a wider type. */
    put_int_line("DOCKH 100 -100 -50 (5 trips)", DOCKH(&h1, &h2, &h3));
}

static void dock_never(void)
{
    const int one = 1, ten = 10;
    /* Counting up from 10 to 1 gives (1 - 10 + 1) / 1 = -8, so the loop body would not run once. */
    DOCKJ(&ten, &one, &one);
}

static void dock_zero_step(void)
{
    const int one = 1, ten = 10, zero = 0;
    /* With a zero step the trip count would need a division by zero. */
    DOCKJ(&one, &ten, &zero);
}

static void undefined_loads(void)
{
    /* The low word comes first in memory. It holds the undefined pattern, but the high word makes
       the number slightly more than 1, so one matching word alone must not count as undefined. */
    const unsigned half_undefined[2] = {0x80808080u, 0x3FF00000u};
    double d = undef_real8(half_undefined);
    put_yes_no("real*8 with one undefined word loads", d != 0);
    const int four = 4;
    put_int_line("integer*4", undef_integer4(&four));
    const float f = 2.5f;
    /* Doubling turns 2.5 into 5, which survives the conversion to int without loss. */
    put_int_line("real*4 times 2", (int)(undef_real4(&f) * 2));
    const short s = -7;
    put_int_line("integer*2", undef_integer2(&s));
    const int t = 1;
    put_int_line("logical*4", undef_logical4(&t));
    const short t2 = 1;
    put_int_line("logical*2", undef_logical2(&t2));
    const signed char b = -5, t1 = 1;
    put_int_line("integer*1", undef_integer1(&b));
    put_int_line("logical*1", undef_logical1(&t1));
    const float c8[2] = {1.5f, -2.5f};
    undef_complex8_parts(c8);
    /* Packs both parts into one number: 1.5 gives 3 and -2.5 gives -5, so 3 * 100 - 5 = 295. */
    put_int_line("complex*8 parts times 2", (int)(undef_parts[0] * 2) * 100 + (int)(undef_parts[1] * 2));
    const unsigned c16[4] = {0x80808080u, 0x3FF00000u, 0, 0x40000000u};   /* (1 + tiny, 2): one word each */
    undef_complex16_parts(c16);
    put_yes_no("complex*16 with one undefined word per part loads", undef_parts[1] == 2.0);
}

static void undefined_undef(const char *which)
{
    static const unsigned pattern[4] = {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u};
    /* Read as complex*16, the real part is zero and the imaginary part undefined. Read from half +
       1 as complex*8, the words are 0 and the pattern, so again only the second part is undefined. */
    static const unsigned half[4] = {0, 0, 0x80808080u, 0x80808080u};
    static const unsigned char byte = 0x80;
    /* 2 is not the 1 that undefined_loads passes as a logical. The one-byte load sees 2 as well,
       since the low byte comes first. */
    static const short two = 2;
    if (!strcmp(which, "complex8"))
        undef_complex8_parts(half + 1);
    else if (!strcmp(which, "complex16"))
        undef_complex16_parts(half);
    else if (!strcmp(which, "integer1"))
        undef_integer1(&byte);
    else if (!strcmp(which, "logical1"))
        undef_logical1(&two);
    else if (!strcmp(which, "logical2"))
        undef_logical2(&two);
    else if (!strcmp(which, "integer2"))
        undef_integer2(pattern);
    else if (!strcmp(which, "real4"))
        undef_real4(pattern);
    else if (!strcmp(which, "real8"))
        undef_real8(pattern);
    /* Reached when the load came back, and also when the name matched none of the kinds above. */
    put_text("loaded\n");
}

static void undefined_kind(void) { undefined_undef(case_argc > 2 ? case_argv[2] : ""); }

static void undefined_integer4(void)
{
    const unsigned undefined = 0x80808080u;
    undef_integer4(&undefined);
}

static void undefined_logical4(void)
{
    const int two = 2;
    undef_logical4(&two);
}

static void null_pointer(void) { val_fpointer_call(0); }
/* One above 0x7FFFFFFF, the highest address valid_pointer passes; the two cases together pin down
   the limit. */
static void invalid_pointer(void) { val_fpointer_call(0x80000000u); }
static void valid_pointer(void)
{
    val_fpointer_call(0x00401000u);
    val_fpointer_call(0x7FFFFFFFu);
    put_text("valid\n");
}

static void traces(void)
{
    /* The length of 6 includes the two padding blanks. */
    ROUTINE_TRACE("SUB1  ", 6);
    const int twelve = 12;
    RUN_TRACE(&twelve, "SUB1", "f.f90   ", 4, 8);
    DEBUG_SOURCE(&twelve);
}

static void arrays(void)
{
    /* Made-up addresses: what matters is their distance, 0x40 = 64 bytes, which is room for 16
       elements of 4 bytes. */
    const unsigned b = 0x1000, last = 0x1040;
    const short four = 4, argument = 3;
    const int sixteen = 16, n2 = 2, lower = 1;
    ARR1(b, &sixteen, &last, &four, &argument);
    put_text("ARR1# 16 elements of 4 bytes fit 64\n");
    int out1 = 0, out2 = 0;
    ARR2(b, &n2, &last, &four, &lower, &out1, &out2, &argument);
    put_int_line("ARR2# last", out2);
    put_int_line("ARR2# elements", out1);
    /* Reuses out1 and out2, so the ARR2# results have to be printed before this call. */
    ARR3(b, 0, &last, &four, 0, &out1, &out2, &argument);
    put_int_line("ARR3# count", out1);
    put_int_line("ARR3# count again", out2);
}

static void array_too_small(void)
{
    const unsigned b = 0x1000, last = 0x1040;
    const short four = 4, argument = 3;
    /* One element more than fits: 17 * 4 = 68 bytes against 64. */
    const int seventeen = 17;
    ARR1(b, &seventeen, &last, &four, &argument);
}

static void block_data(void) { BLDATA(); }

/* The entries "count", "type", "call_as" and "check90_type" point straight at the assembly
   routines, with no C function between to print anything. */
static const struct named_case cases[] = {
    {"checked_calls", checked_calls},
    {"count", three_integers_to_two},
    {"type", real4_twice},
    {"call_as", as_real4_function},
    {"block_without_information", block_without_information},
    {"suppressed_types", suppressed_types},
    {"check90", check90},
    {"check90_type", real4_to_two90},
    {"dock", dock},
    {"dock_never", dock_never},
    {"dock_zero_step", dock_zero_step},
    {"undefined_loads", undefined_loads},
    {"undefined_integer4", undefined_integer4},
    {"undefined_kind", undefined_kind},
    {"undefined_logical4", undefined_logical4},
    {"null_pointer", null_pointer},
    {"invalid_pointer", invalid_pointer},
    {"valid_pointer", valid_pointer},
    {"traces", traces},
    {"arrays", arrays},
    {"array_too_small", array_too_small},
    {"block_data", block_data},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
