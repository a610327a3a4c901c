/* The console output routines as compiled Fortran code calls them (every
 * argument by reference, CHARACTER lengths after the explicit arguments),
 * their bytes checked through the pipe the test reads. Each call is marked
 * by "<name>:" before it and "|" and a line feed after it. */
#include <brox/abi.h>
#include <stdint.h>
#include "test_output.h"

/* Calls each output routine under its several linker names and brackets what it writes, so that
   trailing blanks and empty output can be seen in the byte stream. Most text routines are run from
   tables: text_calls and counted_calls walk the entries and put mark before and done after each
   call. The number and byte printers get their values by address from small arrays chosen for
   limits and signs. The cases for standard error call their routines without the brackets, because
   mark and done themselves write to standard output. */
typedef void text_routine(const char *text, int length);
/* The count is an explicit argument and goes by reference, while the length of the text comes last
   and by value. */
typedef void counted_routine(const char *text, const int32_t *count, int length);

/* A '#' cannot stand in a C identifier, so BROX_NAME ties each C name to the name given in quotes. */
text_routine cou_ BROX_NAME("COU#"), coua_ BROX_NAME("COUA#"), sou_ BROX_NAME("SOU#"), soua_ BROX_NAME("SOUA#");
text_routine errcou_ BROX_NAME("ERRCOU#"), errcoua_ BROX_NAME("ERRCOUA#"), errsou_ BROX_NAME("ERRSOU#"),
    errsoua_ BROX_NAME("ERRSOUA#");
/* The same routines under names without '#', bare and with an underscore at the end; the tables
   run them on the same text so that differences show. */
text_routine cou_plain BROX_NAME("COU"), cou_twin BROX_NAME("COU_"), coua_plain BROX_NAME("COUA"),
    coua_twin BROX_NAME("COUA_"), errcou_plain BROX_NAME("ERRCOU"), errcou_twin BROX_NAME("ERRCOU_"),
    errcoua_plain BROX_NAME("ERRCOUA"), errcoua_twin BROX_NAME("ERRCOUA_"), sou_plain BROX_NAME("SOU"),
    sou_twin BROX_NAME("SOU_"), soua_plain BROX_NAME("SOUA"), soua_twin BROX_NAME("SOUA_");
counted_routine cou1_ BROX_NAME("COU1#"), coua1_ BROX_NAME("COUA1#"), sou1_ BROX_NAME("SOU1#");
counted_routine errcou1_ BROX_NAME("ERRCOU1#"), errcoua1_ BROX_NAME("ERRCOUA1#"), errsou1_ BROX_NAME("ERRSOU1#"),
    errsoua1_ BROX_NAME("ERRSOUA1#");
void newline_(void) BROX_NAME("NEWLINE#");
void newline_plain(void) BROX_NAME("NEWLINE");
void newline_twin(void) BROX_NAME("NEWLINE_");
void errnewline_(void) BROX_NAME("ERRNEWLINE#");

void print_i1_(const int8_t *value) BROX_NAME("PRINT_I1#");
void print_i2_(const int16_t *value) BROX_NAME("PRINT_I2#");
void print_i2_plain(const int16_t *value) BROX_NAME("PRINT_I2");
void print_i2_twin(const int16_t *value) BROX_NAME("PRINT_I2_");
void print_i4_(const int32_t *value) BROX_NAME("PRINT_I4#");
void print_i4_plain(const int32_t *value) BROX_NAME("PRINT_I4");
void print_i4_twin(const int32_t *value) BROX_NAME("PRINT_I4_");
void print_hex1_(const int8_t *value) BROX_NAME("PRINT_HEX1#");
void print_hex2_(const int16_t *value) BROX_NAME("PRINT_HEX2#");
void print_hex4_(const int32_t *value) BROX_NAME("PRINT_HEX4#");
/* The count is a 16-bit integer by reference; passing the address of a wider one would only work
   by luck of the byte order. */
void print_bytes_(const void *data, const int16_t *count) BROX_NAME("PRINT_BYTES#");
void print_bytes_r(const void *data, const int16_t *count) BROX_NAME("PRINT_BYTES#R");
void print_string_(const void *data) BROX_NAME("PRINT_STRING#");
void print_r8_(const double *value) BROX_NAME("PRINT_R8#");
void print_r4_(const float *value) BROX_NAME("PRINT_R4#");

static void mark(const char *name)
{
    put_text(name);
    put_text(":");
}

static void done(void) { put_text("|\n"); }

/* Two letters and eight blanks with no nul behind them: a routine has to go by the length passed
   with it, and the blanks show whether it trims. */
static const char ab10[10] = {'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
/* The nul sits inside the length of 3, so a routine that stops at it prints "A" and one that goes
   by the length also passes on the nul and 'B'. */
static const char with_nul[3] = {'A', 0, 'B'};
static const char blanks[4] = {' ', ' ', ' ', ' '};

struct text_call {
    const char *name;
    text_routine *routine;
    const char *text;
    int length;
};

struct counted_call {
    const char *name;
    counted_routine *routine;
    const char *text;
    /* Kept in the entry itself, because the routine needs an address to read the count from. */
    int32_t count;
    int length;
};

static void text_calls(const struct text_call *calls, int n)
{
    for (int i = 0; i < n; ++i) {
        mark(calls[i].name);
        calls[i].routine(calls[i].text, calls[i].length);
        done();
    }
}

static void counted_calls(const struct counted_call *calls, int n)
{
    for (int i = 0; i < n; ++i) {
        mark(calls[i].name);
        calls[i].routine(calls[i].text, &calls[i].count, calls[i].length);
        done();
    }
}

/* Standard output: whole texts, trimmed texts, C forms, counts. */
static void standard_output(void)
{
    /* The same ten characters go through each name first; the nul, all-blank and zero-length texts
       then try the edges. The empty ones still pass a valid pointer. */
    static const struct text_call texts[] = {
        {"COU#", cou_, ab10, 10},          {"SOU#", sou_, ab10, 10},        {"COU", cou_plain, ab10, 10},
        {"COU_", cou_twin, ab10, 10},      {"SOUA#", soua_, ab10, 10},      {"COUA#", coua_, ab10, 10},
        {"COUA", coua_plain, ab10, 10},    {"COUA_", coua_twin, ab10, 10},  {"SOU", sou_plain, ab10, 10},
        {"SOU_", sou_twin, ab10, 10},      {"SOUA", soua_plain, ab10, 10},  {"SOUA_", soua_twin, ab10, 10},
        {"COU# nul", cou_, with_nul, 3},   {"COU nul", cou_plain, with_nul, 3},
        {"COUA nul", coua_plain, with_nul, 3},
        {"COU# blank", cou_, blanks, 4},   {"SOU# blank", sou_, blanks, 4}, {"SOUA# blank", soua_, blanks, 4},
        {"COU blank", cou_plain, blanks, 4}, {"COU# empty", cou_, ab10, 0}, {"COUA# empty", coua_, ab10, 0},
    };
    /* Counts of 0, below 0 and past the end are the edges here. The last entry asks for 99
       characters of a text of length 2, so output beyond "AB" would mean the length was not
       heeded. */
    static const struct counted_call counted[] = {
        {"COU1# 0", cou1_, ab10, 0, 10},   {"COUA1# 0", coua1_, ab10, 0, 10},
        {"COU1# 1", cou1_, ab10, 1, 10},   {"COUA1# 3", coua1_, ab10, 3, 10},
        {"COU1# -5", cou1_, ab10, -5, 10}, {"SOU1# 4", sou1_, ab10, 4, 10},
        {"COU1# past", cou1_, ab10, 99, 2},
    };
    text_calls(texts, sizeof texts / sizeof texts[0]);
    counted_calls(counted, sizeof counted / sizeof counted[0]);
    mark("NEWLINE#");
    newline_();
    done();
    mark("NEWLINE");
    /* Both names are called inside one pair of marks, so two line ends should stand between them. */
    newline_plain();
    newline_twin();
    done();
}

/* Standard error: the same forms; standard output stays empty. */
static void standard_error(void)
{
    static const struct text_call texts[] = {
        {"ERRCOU#", errcou_, ab10, 10},         {"ERRCOU", errcou_plain, ab10, 10},
        {"ERRCOU_", errcou_twin, with_nul, 3},  {"ERRCOUA#", errcoua_, ab10, 10},
        {"ERRCOUA", errcoua_plain, ab10, 10},   {"ERRCOUA_", errcoua_twin, ab10, 10},
        {"ERRSOU#", errsou_, ab10, 10},         {"ERRSOUA#", errsoua_, ab10, 10},
        {"ERRSOUA# blank", errsoua_, blanks, 4},
    };
    static const struct counted_call counted[] = {
        {"ERRCOU1#", errcou1_, ab10, 1, 10},   {"ERRCOUA1#", errcoua1_, ab10, 3, 10},
        {"ERRSOU1#", errsou1_, ab10, 2, 10},   {"ERRSOUA1#", errsoua1_, ab10, 2, 10},
        {"ERRSOUA1# 0", errsoua1_, ab10, 0, 10},
    };
    /* The tables are walked here and not through text_calls, which would write its marks to the
       standard output that has to stay empty. */
    for (int i = 0; i < (int)(sizeof texts / sizeof texts[0]); ++i)
        texts[i].routine(texts[i].text, texts[i].length);
    for (int i = 0; i < (int)(sizeof counted / sizeof counted[0]); ++i)
        counted[i].routine(counted[i].text, &counted[i].count, counted[i].length);
    errnewline_();
}

static void integers(void)
{
    /* The lowest value is written as a difference because 2147483648 does not fit an int, and the
       minus sign would be applied only afterwards. The plain names below use entries 1 and 2, -305
       and 7. */
    static const int32_t i4[] = {0, -305, 7, 2147483647, -2147483647 - 1, 1000000};
    /* -32768 and -1 show whether the value is widened with its sign; the magnitude 32768 no longer
       fits 16 bits. */
    static const int16_t i2[] = {0, -32768, 32767, -1};
    static const int8_t i1[] = {0, -128, 127, -5};
    for (int i = 0; i < (int)(sizeof i4 / sizeof i4[0]); ++i) {
        mark("PRINT_I4#");
        print_i4_(&i4[i]);
        done();
    }
    mark("PRINT_I4");
    print_i4_plain(&i4[1]);
    print_i4_twin(&i4[2]);
    done();
    for (int i = 0; i < (int)(sizeof i2 / sizeof i2[0]); ++i) {
        mark("PRINT_I2#");
        print_i2_(&i2[i]);
        done();
    }
    mark("PRINT_I2");
    print_i2_plain(&i2[1]);
    print_i2_twin(&i2[2]);
    done();
    for (int i = 0; i < (int)(sizeof i1 / sizeof i1[0]); ++i) {
        mark("PRINT_I1#");
        print_i1_(&i1[i]);
        done();
    }
}

static void hexadecimal(void)
{
    /* As 16 bits this is FFFF; eight digits would mean it was widened before printing. */
    static const int16_t minus_one = -1;
    /* 10 needs a leading zero to fill two digits, and -128 is the byte 80. */
    static const int8_t ten = 10, low = -128;
    /* 258 is 0x00000102, in memory the bytes 02 01 00 00. Its address is handed to both byte
       printers, so the two orders can be told apart. */
    static const int32_t word = 0x12ABCDEF, negative = -2, value = 258;
    static const unsigned char bytes[5] = {0xDE, 0xAD, 0x0F, 0x00, 0x7A};
    /* The counts take in all four bytes of value, an odd number, nothing, and a negative number. */
    static const int16_t four = 4, five = 5, zero = 0, minus = -3;
    mark("PRINT_HEX2#");
    print_hex2_(&minus_one);
    done();
    mark("PRINT_HEX1#");
    print_hex1_(&ten);
    print_hex1_(&low);
    done();
    mark("PRINT_HEX4#");
    print_hex4_(&word);
    print_hex4_(&negative);
    done();
    mark("PRINT_BYTES#");
    print_bytes_(&value, &four);
    done();
    mark("PRINT_BYTES#R");
    print_bytes_r(&value, &four);
    done();
    mark("PRINT_BYTES# 5");
    print_bytes_(bytes, &five);
    print_bytes_r(bytes, &five);
    done();
    mark("PRINT_BYTES# none");
    print_bytes_(bytes, &zero);
    print_bytes_r(bytes, &minus);
    done();
    mark("PRINT_STRING#");
    /* The nul is in the middle of the literal, so the words after it appear only if the routine
       reads past the end of the string. */
    print_string_("text\0not this");
    done();
}

static void reals(void)
{
    /* Besides exact values there are a negative zero, very large and very small exponents, and
       4.9e-324, the smallest positive double. */
    static const double r8[] = {1.0, -2.5, 0.25, 1024.0, 0.0, -0.0, 1e300, 1e-300, 123456789.0, 4.9e-324};
    static const float r4[] = {1.0f, 0.1f, -3.0e38f, 1.0e-45f};
    /* Given as bit patterns: both infinities, a quiet NaN and a signalling one with the sign set.
       Only their addresses are passed on, since loading a signalling NaN as a float could change
       its bits. */
    static const uint32_t not_finite[] = {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFF800001u};
    /* The low word comes first, as a double lies in memory here. The 1 in the last entry makes the
       fraction non-zero, which turns an infinity into a NaN. */
    static const uint32_t bits8[][2] = {{0, 0x7FF00000u}, {0, 0xFFF00000u}, {0, 0x7FF80000u}, {1, 0x7FF00000u}};
    for (int i = 0; i < (int)(sizeof r8 / sizeof r8[0]); ++i) {
        mark("PRINT_R8#");
        print_r8_(&r8[i]);
        done();
    }
    for (int i = 0; i < (int)(sizeof r4 / sizeof r4[0]); ++i) {
        mark("PRINT_R4#");
        print_r4_(&r4[i]);
        done();
    }
    for (int i = 0; i < 4; ++i) {
        mark("PRINT_R4# special");
        print_r4_((const float *)&not_finite[i]);
        done();
    }
    for (int i = 0; i < 4; ++i) {
        mark("PRINT_R8# special");
        print_r8_((const double *)bits8[i]);
        done();
    }
}

/* Texts longer than any work area: the C form and the joined line are
 * sized to the text, nothing is cut. */
static char long_text[20100];

static void long_texts(void)
{
    memset(long_text, 'x', 20000);
    /* The array is filled to its last byte and has no nul, so the length passed is the only end
       there is. */
    memset(long_text + 20000, ' ', 100);
    mark("COU");
    cou_plain(long_text, sizeof long_text);
    done();
    mark("ERRCOU");
    /* This text goes to standard error, so nothing should stand between its marks on standard
       output. */
    errcou_plain(long_text, sizeof long_text);
    done();
    mark("COU#");
    /* The last 800 of the 20100 bytes, which are 700 letters and the 100 blanks. */
    cou_(long_text + 19300, 800);
    done();
}

static const struct named_case cases[] = {
    {"long_texts", long_texts},
    {"standard_output", standard_output},
    {"standard_error", standard_error},
    {"integers", integers},
    {"hexadecimal", hexadecimal},
    {"reals", reals},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
