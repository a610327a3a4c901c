// INTEGER and LOGICAL items of formatted transfers through the exported item
// calls (_WrSeqFrmI4, _RdSeqFrmL1, ...), on internal files under formats in
// the words the compiler emits.
#include "item_transfers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Head words of the descriptors: I w, I w.m, B w.m, O w, Z w, L w, A w; SP, BZ.
constexpr uint16_t Iw = 0x00C9, Iwm = 0x0109, Bwm = 0x010E, Ow = 0x00CF, Zw = 0x00DD, Lw = 0x00CC, Aw = 0x00C1;
constexpr uint16_t SP = 0x0052, BZ = 0x0043;

std::string padded(const std::string &field) { return field + std::string(kRecord - field.size(), ' '); }

TEST(IntegerEditing, OutputThroughTheItemCalls)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> words;
        const char *call;
        int64_t value;
        std::string field;
    };
    const Case cases[] = {
        {"SP, I5.4", format({SP, Iwm, 0, 5, 4}), "_WrSeqFrmI4", 42, "+0042"},
        {"I1 too narrow", format({Iw, 0, 1}), "_WrSeqFrmI4", -7, "*"},
        {"Z6 of INTEGER*2 -1", format({Zw, 0, 6}), "_WrSeqFrmI2", -1, "  FFFF"},
        {"O8 of INTEGER*2 -1", format({Ow, 0, 8}), "_WrSeqFrmI2", -1, "  177777"},
        {"B8.8 of INTEGER*1 -1", format({Bwm, 0, 8, 8}), "_WrSeqFrmI1", -1, "11111111"},
        {"I20 of the lowest INTEGER*8", format({Iw, 0, 20}), "_WrSeqFrmI8", INT64_MIN, "-9223372036854775808"},
        {"I0 of INTEGER*8", format({Iw, 0, 0}), "_WrSeqFrmI8", 1234567890123LL, "1234567890123"},
        {"A2 of INTEGER*4", format({Aw, 0, 2}), "_WrSeqFrmI4", 0x44434241, "AB"},
        {"L4 of LOGICAL*4", format({Lw, 0, 4}), "_WrSeqFrmL4", 1, "   T"},
        {"L2 of LOGICAL*1", format({Lw, 0, 2}), "_WrSeqFrmL1", 0, " F"},
    };
    for (const Case &c : cases) {
        int32_t ios;
        EXPECT_EQ(write_items(c.words, c.call, &c.value, 1, ios), padded(c.field)) << c.what;
        EXPECT_EQ(ios, 0) << c.what;
    }

    // A whole array in one call: (3I4).
    const int32_t three[3] = {1, -22, 333};
    int32_t ios;
    EXPECT_EQ(write_items(format({Iw, 3, 4}), "_WrSeqFrmI4", three, 3, ios), padded("   1 -22 333"));

    // A on an integer in ANSI mode.
    write_items(format({Aw, 0, 4}), "_WrSeqFrmI4", three, 1, ios, true);
    EXPECT_EQ(ios, 145);
}

// The pattern with which checking mode marks an undefined INTEGER*4 prints
// as question marks while checking is on, and as a number otherwise.
TEST(IntegerEditing, UndefinedValueUnderCheckingMode)
{
    const int32_t undefined = static_cast<int32_t>(0x80008000u);
    int32_t ios;
    EXPECT_EQ(write_items(format({Iw, 0, 12}), "_WrSeqFrmI4", &undefined, 1, ios), padded(" -2147450880"));
    void **sai = brox::exported<void **>("__sai");
    ASSERT_TRUE(sai != nullptr);
    *sai = reinterpret_cast<void *>(1);
    const std::string record = write_items(format({Iw, 0, 12}), "_WrSeqFrmI4", &undefined, 1, ios);
    *sai = nullptr;
    EXPECT_EQ(record, padded("????????????"));
}

TEST(IntegerEditing, InputThroughTheItemCalls)
{
    int32_t ios, i4 = 0;
    read_items(format({BZ, Iw, 0, 4}), "_RdSeqFrmI4", " 1 2", &i4, 1, ios);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(i4, 102);
    int32_t two[2] = {0, 0};
    read_items(format({Iw, 0, 4, Iw, 0, 2}), "_RdSeqFrmI4", "1,99", two, 2, ios);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 99);

    int8_t i1 = 5;
    read_items(format({Zw, 0, 2}), "_RdSeqFrmI1", "FF", &i1, 1, ios);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(i1, -1);
    read_items(format({Iw, 0, 3}), "_RdSeqFrmI1", "200", &i1, 1, ios);
    EXPECT_EQ(ios, 53);
    EXPECT_EQ(i1, -1);

    int16_t i2 = 0;
    read_items(format({Iw, 0, 6}), "_RdSeqFrmI2", "-32768", &i2, 1, ios);
    EXPECT_EQ(i2, -32768);

    int64_t i8 = 0;
    read_items(format({Iw, 0, 20}), "_RdSeqFrmI8", "-9223372036854775808", &i8, 1, ios);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(i8, INT64_MIN);

    read_items(format({Iw, 0, 0}), "_RdSeqFrmI4", "1", &i4, 1, ios);
    EXPECT_EQ(ios, 409);

    // (2L3) over "T,F   ": the comma after T ends the first field.
    int8_t l1[2] = {7, 7};
    read_items(format({Lw, 2, 3}), "_RdSeqFrmL1", "T,F   ", l1, 2, ios);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(l1[0], 1);
    EXPECT_EQ(l1[1], 0);
    int32_t l4 = 7;
    read_items(format({Lw, 0, 6}), "_RdSeqFrmL4", ".TRUE.", &l4, 1, ios);
    EXPECT_EQ(l4, 1);
    read_items(format({Lw, 0, 3}), "_RdSeqFrmL4", "   ", &l4, 1, ios);
    EXPECT_EQ(ios, 70);
}

}  // namespace

namespace {

// Run-time formats through the exports: fields under texts, and the
// compiler's errors in IOSTAT=, each time the text is met.
TEST(IntegerEditing, RunTimeFormatTexts)
{
    struct Field {
        const char *text;
        int32_t value;
        const char *field;
    };
    const Field fields[] = {
        {"(I5)", 42, "   42"},   {"(SP,I5.4)", 42, "+0042"}, {"(1X,I0.3)", 7, " 007"},
        {"(Z8.4)", 255, "    00FF"}, {"( 2 X , i 3 )", -5, "   -5"}, {"('<',I2,'>')", 9, "< 9>"},
    };
    for (const Field &f : fields) {
        int32_t ios;
        for (int time = 0; time < 2; ++time) {   // compiled, then kept
            EXPECT_EQ(write_with_text(f.text, "_WrSeqFrmI4", &f.value, ios), padded(f.field)) << f.text;
            EXPECT_EQ(ios, 0) << f.text;
        }
    }

    struct Fault {
        const char *text;
        bool ansi;
        int error;
    };
    const Fault faults[] = {
        {"(E12.4E0)", false, 75}, {"(I5.6)", false, 54}, {"(Z3.4)", false, 55},   {"(F8)", false, 77},
        {"(5T10)", false, 76},    {"(3)", false, 59},    {"I5", false, 73},       {"(I5", false, 415},
        {"(I5 (I2))", false, 74}, {"(I5 F6.2)", true, 79}, {"($,I2)", false, 143}, {"(I2,$)", true, 141},
        {"(B'##')", true, 127},   {"('HELLO')", false, 59},
    };
    const int32_t value = 1;
    for (const Fault &f : faults) {
        for (int time = 0; time < 2; ++time) {
            int32_t ios;
            write_with_text(f.text, "_WrSeqFrmI4", &value, ios, f.ansi);
            EXPECT_EQ(ios, f.error) << f.text << " time " << time;
        }
    }
    int32_t ios;
    write_with_text(std::string(65, '(') + "I2" + std::string(65, ')'), "_WrSeqFrmI4", &value, ios);
    EXPECT_EQ(ios, 72);
    write_with_text(std::string(21, '(') + "I2" + std::string(21, ')'), "_WrSeqFrmI4", &value, ios);
    EXPECT_EQ(ios, 109);
    EXPECT_EQ(write_with_text("(I5 F6.2)", "_WrSeqFrmI4", &value, ios), padded("    1"));
    EXPECT_EQ(ios, 0);
}

}  // namespace
