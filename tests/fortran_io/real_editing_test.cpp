// REAL items of formatted transfers through the exported item calls
// (_WrSeqFrmR4, _RdSeqFrmD8, ...), on internal files under formats in the
// words the compiler emits and under format texts: the DLL's editors as
// compiled code reaches them.
#include "item_transfers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Head words: F, E, D, G, EN, ES w.d; E, G, ES w.d.e; kP; SP; A w.
constexpr uint16_t Fwd = 0x0106, Ewd = 0x0105, Dwd = 0x0104, Gwd = 0x0107, ENwd = 0x0121, ESwd = 0x0122;
// The bits above the low six count an item's words, head included: 0x0145 is 5 << 6 | 5, so
// E12.4E3 takes five words (head, repeat count, w, d, e), while E12.4 under 0x0105 takes four. kP
// takes two, its head and k, and SP stands alone. A repeat count of 0 means none was written.
constexpr uint16_t Ewde = 0x0145, Gwde = 0x0147, ESwde = 0x0162, kP = 0x0090, SP = 0x0052, Aw = 0x00C1;

// Has to be at least as long as the longest expected field, 24 characters here, since padded()
// subtracts the field's size from it.
constexpr int kWide = 40;

// Blank-fills to kWide, because the tests compare the whole record and so also catch stray
// characters after the field. A field longer than 40 would make the unsigned count wrap and the
// string constructor throw.
std::string padded(const std::string &field) { return field + std::string(kWide - field.size(), ' '); }

// An item of one of the three kinds, by its bits.
struct RealItem {
    const char *call;   // the write call; the read call is its twin
    // Sized for REAL*10. The shorter kinds fill the first 4 or 8 bytes and leave the rest zero.
    unsigned char bytes[10];
};
RealItem r4(float x)
{
    RealItem r{"_WrSeqFrmR4", {}};
    memcpy(r.bytes, &x, 4);
    return r;
}
// Takes the pattern itself, so that subnormals, NaN and packed characters reach the editor bit for
// bit.
RealItem r8_bits(uint64_t bits)
{
    RealItem r{"_WrSeqFrmD8", {}};
    memcpy(r.bytes, &bits, 8);
    return r;
}
RealItem r8(double x)
{
    uint64_t bits;
    memcpy(&bits, &x, 8);
    return r8_bits(bits);
}
// The x87 layout: 64 mantissa bits with an explicit leading 1, then sign and exponent biased by
// 0x3FFF. 1.5 is top 0x3FFF (2 to the 0) with mantissa 0xC000000000000000 (binary 1.1).
RealItem r10(uint16_t top, uint64_t mantissa)
{
    RealItem r{"_WrSeqFrmRX", {}};
    memcpy(r.bytes, &mantissa, 8);
    memcpy(r.bytes + 8, &top, 2);
    return r;
}

TEST(RealEditing, OutputThroughTheItemCalls)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> words;
        RealItem item;
        std::string field;
    };
    // G chooses its form after rounding to d digits: 9999.6 becomes 10000, too large for four
    // digits, so it takes the E form and obeys 2P; 0.099999 becomes 0.1000 and takes the F form,
    // with four blanks in place of the exponent. Under F, 2P multiplies the value by 100; under E
    // it only moves the point and lowers the exponent. A three-digit exponent drops the letter E
    // when no e is given. A field too narrow is starred, with IOSTAT still 0.
    const Case cases[] = {
        {"F8.3", format({Fwd, 0, 8, 3}), r4(1.5f), "   1.500"},
        {"E12.4", format({Ewd, 0, 12, 4}), r4(1.5f), "  0.1500E+01"},
        {"D12.4", format({Dwd, 0, 12, 4}), r8(1.5), "  0.1500D+01"},
        {"G12.4", format({Gwd, 0, 12, 4}), r8(1.5), "   1.500    "},
        {"EN12.4 of 0.15", format({ENwd, 0, 12, 4}), r8(0.15), "150.0000E-03"},
        {"ES12.4", format({ESwd, 0, 12, 4}), r8(1.5), "  1.5000E+00"},
        {"-1P,E12.4", format({kP, 0xFFFF, Ewd, 0, 12, 4}), r8(1.5), "  0.0150E+02"},
        {"2P,F8.3", format({kP, 2, Fwd, 0, 8, 3}), r8(1.5), " 150.000"},
        {"E12.4E3", format({Ewde, 0, 12, 4, 3}), r8(1.5), " 0.1500E+001"},
        {"2P,G12.4 of 9999.6", format({kP, 2, Gwd, 0, 12, 4}), r8(9999.6), "  99.996E+02"},
        {"G12.4E2 of 0.099999", format({Gwde, 0, 12, 4, 2}), r8(0.099999), "  0.1000    "},
        {"SP,F3.1 of 0.5", format({SP, Fwd, 0, 4, 1}), r8(0.5), "+0.5"},
        {"F2.1 too narrow", format({Fwd, 0, 2, 1}), r8(1.5), "**"},
        {"F0.1", format({Fwd, 0, 0, 1}), r8(3.75), "3.8"},
        {"E12.4 of 1D-200", format({Ewd, 0, 12, 4}), r8(1e-200), "  0.1000-199"},
        {"the smallest normal REAL*8 under ES24.16E3", format({ESwde, 0, 24, 16, 3}),
         r8_bits(0x0010000000000000ull), " 2.2250738585072014E-308"},
        {"a subnormal REAL*8 under ES12.4E3", format({ESwde, 0, 12, 4, 3}), r8_bits(1), " 4.9407E-324"},
        {"REAL*10 1.5 under F8.3", format({Fwd, 0, 8, 3}), r10(0x3FFF, 0xC000000000000000ull), "   1.500"},
        {"REAL*10 1E3000 under EN16.4E4", format({0x0161, 0, 16, 4, 4}),
         r10(0x66EC, 0xDC724CD44411AF53ull), "    1.0000E+3000"},
        {"REAL*10 1E1000 under E12.4", format({Ewd, 0, 12, 4}), r10(0x4CF8, 0xF38DB1F9DD3DAC05ull),
         "************"},
        {"NaN", format({Fwd, 0, 8, 3}), r8_bits(0x7FF8000000000000ull), "????????"},
        {"A8 of REAL*8", format({Aw, 0, 8}), r8_bits(0x4847464544434241ull), "ABCDEFGH"},
    };
    for (const Case &c : cases) {
        int32_t ios;
        EXPECT_EQ(write_items(c.words, c.item.call, c.item.bytes, 1, ios, false, kWide), padded(c.field)) << c.what;
        EXPECT_EQ(ios, 0) << c.what;
    }

    // Three items in one call under (3F6.2).
    const double three[3] = {1.0, -2.25, 1e5};
    int32_t ios;
    // The repeat count 3 serves all three elements. 100000.00 needs nine characters, so only the
    // third field is starred and its neighbours stay intact.
    EXPECT_EQ(write_items(format({Fwd, 3, 6, 2}), "_WrSeqFrmD8", three, 3, ios, false, kWide),
              padded("  1.00 -2.25******"));
}

// Checking mode marks an undefined real with every byte 0x80: question
// marks while it is on, the number otherwise.
TEST(RealEditing, UndefinedValueUnderCheckingMode)
{
    const float undefined = [] {
        float f;
        const uint32_t bits = 0x80808080u;
        memcpy(&f, &bits, 4);
        return f;
    }();
    const std::vector<uint16_t> words = format({ESwd, 0, 12, 4});
    int32_t ios;
    // With checking off the pattern is an ordinary number: sign set, exponent field 1, so about
    // -1.0039 times 2 to the -126. This call passes no record width, hence the cut to kRecord.
    EXPECT_EQ(write_items(words, "_WrSeqFrmR4", &undefined, 1, ios), padded(" -1.1801E-38").substr(0, kRecord));
    void **sai = brox::exported<void **>("__sai");
    ASSERT_TRUE(sai != nullptr);
    *sai = reinterpret_cast<void *>(1);
    // Keeping the record lets the switch go back to null before the comparison, so checking mode
    // does not leak into later tests.
    const std::string record = write_items(words, "_WrSeqFrmR4", &undefined, 1, ios);
    *sai = nullptr;
    EXPECT_EQ(record.substr(0, 12), "????????????");
}

// 0xFFFB is -5 as a signed word. With d = 4, the scale factors -5 and 6 leave no valid digit
// layout for E and give 61. The REAL*10 case is the one that yields stars and IOSTAT 0 in the
// output test; the ansi flag turns the same overflow into error 118.
TEST(RealEditing, OutputErrors)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> words;
        RealItem item;
        bool ansi;
        int error;
    };
    const Case cases[] = {
        {"-5P,E12.4", format({kP, 0xFFFB, Ewd, 0, 12, 4}), r8(1.5), false, 61},
        {"6P,E12.4", format({kP, 6, Ewd, 0, 12, 4}), r8(1.5), false, 61},
        {"ANSI: REAL*10 1E1000 under E12.4", format({Ewd, 0, 12, 4}), r10(0x4CF8, 0xF38DB1F9DD3DAC05ull), true,
         118},
        {"I5 on a real", format({0x00C9, 0, 5}), r8(1.5), false, 51},
    };
    for (const Case &c : cases) {
        int32_t ios;
        // The record is ignored here; only the status counts.
        write_items(c.words, c.item.call, c.item.bytes, 1, ios, c.ansi, kWide);
        EXPECT_EQ(ios, c.error) << c.what;
    }
}

TEST(RealEditing, InputThroughTheItemCalls)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> words;
        const char *call;
        std::string text;
        uint64_t bits;   // of REAL*4 or REAL*8
        int error;
    };
    // The compiler's own nearest REAL*8 to 0.0015, so the exponent without a letter in 1.5-3 must
    // also round correctly.
    const uint64_t r8_0015 = [] {
        const double x = 0.0015;
        uint64_t b;
        memcpy(&b, &x, 8);
        return b;
    }();
    // A point in the text overrides d, while "  150" under F5.2 gets one two digits from the right
    // and reads as 1.50. 1P divides an input without an exponent by ten (1.5 gives 0.15) but
    // leaves 1.5E0 alone. For REAL*4, 3.4028235E38 still rounds to the largest number, 0x7F7FFFFF,
    // and 3.5E38 is error 53.
    const Case cases[] = {
        {"1.5E2 under F5.2", format({Fwd, 0, 5, 2}), "_RdSeqFrmD8", "1.5E2", 0x4062C00000000000ull, 0},
        {"the implied point", format({Fwd, 0, 5, 2}), "_RdSeqFrmD8", "  150", 0x3FF8000000000000ull, 0},
        {"1.5-3 under E5.0", format({Ewd, 0, 5, 0}), "_RdSeqFrmD8", "1.5-3", r8_0015, 0},
        {"1P, 1.5 under F3.2", format({kP, 1, Fwd, 0, 3, 2}), "_RdSeqFrmD8", "1.5", 0x3FC3333333333333ull, 0},
        {"1P, 1.5E0 under F5.2", format({kP, 1, Fwd, 0, 5, 2}), "_RdSeqFrmD8", "1.5E0", 0x3FF8000000000000ull, 0},
        {"two points", format({Fwd, 0, 5, 0}), "_RdSeqFrmD8", "1.5.0", 0, 52},
        {"two exponent signs", format({Ewd, 0, 7, 0}), "_RdSeqFrmD8", "1.5E+-3", 0, 52},
        {"REAL*4 1.0E39", format({Ewd, 0, 6, 0}), "_RdSeqFrmR4", "1.0E39", 0, 53},
        {"REAL*4 3.4028235E38", format({Ewd, 0, 12, 0}), "_RdSeqFrmR4", "3.4028235E38", 0x7F7FFFFF, 0},
        {"REAL*4 3.5E38", format({Ewd, 0, 6, 0}), "_RdSeqFrmR4", "3.5E38", 0, 53},
    };
    for (const Case &c : cases) {
        int32_t ios;
        // Must start at zero: a REAL*4 read fills only the low four bytes, and the comparison
        // covers all eight.
        uint64_t bits = 0;
        read_items(c.words, c.call, c.text, &bits, 1, ios);
        EXPECT_EQ(ios, c.error) << c.what;
        // After an error the item's value is not checked, so the zeros in those rows are fillers.
        if (c.error == 0)
            EXPECT_EQ(bits, c.bits) << c.what;
    }

    // REAL*10 0.1: the nearest extended number.
    unsigned char x[10] = {};
    int32_t ios;
    // 0.1 is 1.6 times 2 to the -4, giving top 0x3FFF - 4 = 0x3FFB and a mantissa rounded up to
    // end in CD. Going through REAL*8 would end it in D000 instead.
    read_items(format({Fwd, 0, 3, 0}), "_RdSeqFrmRX", "0.1", x, 1, ios);
    EXPECT_EQ(ios, 0);
    uint64_t mantissa;
    uint16_t top;
    memcpy(&mantissa, x, 8);
    memcpy(&top, x + 8, 2);
    EXPECT_EQ(mantissa, 0xCCCCCCCCCCCCCCCDull);
    EXPECT_EQ(top, 0x3FFB);
}

TEST(RealEditing, RunTimeFormatTexts)
{
    struct Field {
        const char *text;
        double value;
        const char *field;
    };
    // Rounding can change the exponent here too: 999.99996 becomes 1000.0000 at four decimals, so
    // EN moves on to 1.0000E+03. 9999.4 stays within four digits and keeps G's F form with no
    // decimals.
    const Field fields[] = {
        {"(F8.3)", 1.5, "   1.500"}, {"(1PE12.4)", 1.5, "  1.5000E+00"}, {"(SP,ES12.4E3)", 1.5, "+1.5000E+000"},
        {"(EN12.4)", 999.99996, "  1.0000E+03"}, {"(G12.4)", 9999.4, "   9999.    "},
    };
    for (const Field &f : fields) {
        int32_t ios;
        EXPECT_EQ(write_with_text(f.text, "_WrSeqFrmD8", &f.value, ios), padded(f.field).substr(0, kRecord)) << f.text;
        EXPECT_EQ(ios, 0) << f.text;
    }
}

}  // namespace
