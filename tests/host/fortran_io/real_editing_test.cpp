// The REAL item editors over the fake platform, through the item calls of
// the statement entry API: fields written into and read from internal files
// under compiled formats and format texts, list-directed records on the
// console, the end of record of a non-advancing READ.
#include "item_statements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace item_statements;
namespace fc = format_code;

// ---- Descriptors ---------------------------------------------------------------------------

FormatItem real_item(int code, int w, int d, int e)
{
    // A negative e means the descriptor has no exponent width, and the parameter is then left out
    // altogether. E(12, 4) is E12.4 and E(12, 4, 3) is E12.4E3, which the editors treat
    // differently.
    return e < 0 ? FormatItem{code, {0, w, d}} : FormatItem{code, {0, w, d, e}};
}
// These helpers are named after the descriptors they build, so {P(1), E(12, 4)} can be read as
// 1P,E12.4.
FormatItem F(int w, int d) { return real_item(fc::F, w, d, -1); }
FormatItem E(int w, int d, int e = -1) { return real_item(fc::E, w, d, e); }
FormatItem D(int w, int d) { return real_item(fc::D, w, d, -1); }
FormatItem G(int w, int d, int e = -1) { return real_item(fc::G, w, d, e); }
FormatItem EN(int w, int d, int e = -1) { return real_item(fc::EN, w, d, e); }
FormatItem ES(int w, int d, int e = -1) { return real_item(fc::ES, w, d, e); }
FormatItem P(int k) { return {fc::P, {k}}; }
FormatItem A(int w = 0) { return {fc::A, {0, w}}; }
FormatItem I(int w) { return {fc::I, {0, w}}; }
const FormatItem SP{fc::SP, {}}, SS{fc::SS, {}}, BN{fc::BN, {}}, BZ{fc::BZ, {}};

// ---- Items ---------------------------------------------------------------------------------

// A REAL item: its entry suffix and bytes.
struct Real {
    // The suffix tells the entry call which kind of REAL the bytes hold; the two must agree. The
    // bytes are in memory order, lowest first.
    unsigned suffix;
    std::vector<unsigned char> bytes;
};
Real raw(unsigned suffix, const void *p, size_t n)
{
    const unsigned char *b = static_cast<const unsigned char *>(p);
    return {suffix, std::vector<unsigned char>(b, b + n)};
}
Real r4(float x) { return raw(entry_suffix::R4, &x, 4); }
Real r8(double x) { return raw(entry_suffix::D8, &x, 8); }
// Copies the ten bytes that hold an x87 extended value and leaves out the padding that makes long
// double larger. The host's long double must have that format.
Real r10(long double x) { return raw(entry_suffix::RX, &x, 10); }
// The forms that take bits give values that are hard to write as literals, such as NaNs,
// infinities and subnormals.
Real r4_bits(uint32_t bits) { return raw(entry_suffix::R4, &bits, 4); }
Real r8_bits(uint64_t bits) { return raw(entry_suffix::D8, &bits, 8); }
// Builds a REAL*10 from its sign and exponent word and its 64-bit mantissa. The leading mantissa
// bit is explicit in this format, so a value with that bit clear, an unnormal, can be made too.
Real r10_bits(uint16_t top, uint64_t mantissa)
{
    unsigned char b[10];
    memcpy(b, &mantissa, 8);
    memcpy(b + 8, &top, 2);
    return raw(entry_suffix::RX, b, 10);
}
// A value of the given kind with the same byte throughout, as checking mode uses for undefined
// variables.
Real bytes_of(unsigned suffix, unsigned char byte)
{
    const size_t n = suffix == entry_suffix::R4 ? 4 : suffix == entry_suffix::D8 ? 8 : 10;
    return {suffix, std::vector<unsigned char>(n, byte)};
}

// Prints the highest byte first, so the little-endian bytes of a REAL*8 1.5 read 3FF8000000000000,
// like the usual hexadecimal constant.
std::string hex(const std::vector<unsigned char> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // The index is tested before it is decremented, so the loop takes in byte 0 and also stops
    // correctly for an empty vector, although size_t cannot go below zero.
    for (size_t i = bytes.size(); i-- > 0;) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

constexpr int kRecord = 48;

// The field must not be longer than kRecord: the difference is unsigned and would wrap to a huge
// count. The widest field in the tables, F40.2, leaves eight blanks.
std::string padded(const std::string &field) { return field + std::string(kRecord - field.size(), ' '); }

// WRITE (record, format, IOSTAT=ios) items of one kind: the record.
std::string write_internal(const std::vector<FormatItem> &items, const std::vector<Real> &values,
                           bool ansi = false, bool checking = false)
{
    // The items are laid end to end like an array. The suffix is taken from the first, so the
    // values must be of one kind and there must be at least one.
    std::vector<char> bytes;
    for (const Real &v : values)
        bytes.insert(bytes.end(), v.bytes.begin(), v.bytes.end());
    return write_record(items, values[0].suffix, bytes, static_cast<int>(values.size()), kRecord, ansi, checking);
}

// READ (text, format, IOSTAT=ios) items of the kind: their bytes in hex,
// most significant first.
std::string read_internal(const std::vector<FormatItem> &items, unsigned suffix, const std::string &text,
                          int count = 1)
{
    const size_t size = suffix == entry_suffix::R4 ? 4 : suffix == entry_suffix::D8 ? 8 : 10;
    // The items start out as 5A bytes, so a READ that fails without assigning can be recognised;
    // InputErrors depends on this.
    std::vector<char> bytes(size * static_cast<size_t>(count), 0x5A);
    read_record(items, suffix, text, bytes, count);
    std::string values;
    // Several items are joined with one blank, the form in which the test tables give two expected
    // values.
    for (int i = 0; i < count; ++i) {
        const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data()) + size * i;
        values += (i ? " " : "") + hex(std::vector<unsigned char>(b, b + size));
    }
    return values;
}

// Comparing bits tells minus zero from zero, which == does not.
uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, 8);
    return b;
}

// ---- Output --------------------------------------------------------------------------------

struct OutputCase {
    const char *what;
    std::vector<FormatItem> format;
    Real value;
    // The text of the field alone; padded() adds the blanks that fill the record.
    std::string field;
};

// Runs each case in a record of its own. The status must be 0 even where asterisks or question
// marks are expected: a value that does not fit its field is not an error here.
void expect_fields(const OutputCase *cases, size_t n, bool checking = false)
{
    for (size_t i = 0; i < n; ++i) {
        const OutputCase &c = cases[i];
        const std::string record = write_internal(c.format, {c.value}, false, checking);
        EXPECT_EQ(ios, 0) << c.what;
        EXPECT_EQ(record, padded(c.field)) << c.what;
    }
}

TEST(FortranIoReal, OutputFields)
{
    // Some fields worked out: 2P under F multiplies, so 1.5 prints 150.000. EN keeps the exponent
    // a multiple of three, so 0.15 is 150.0000E-03. A three-digit exponent without Ee drops its
    // letter, so 1e-200 ends in -199. F2.0 of 9.6 rounds to "10.", three characters in two
    // columns, hence asterisks. G12.4 in its F form keeps four blanks where the exponent would
    // stand.
    const OutputCase cases[] = {
        {"F8.3", {F(8, 3)}, r4(1.5f), "   1.500"},
        {"E12.4", {E(12, 4)}, r4(1.5f), "  0.1500E+01"},
        {"D12.4", {D(12, 4)}, r8(1.5), "  0.1500D+01"},
        {"G12.4", {G(12, 4)}, r8(1.5), "   1.500    "},
        {"EN12.4", {EN(12, 4)}, r8(1.5), "  1.5000E+00"},
        {"ES12.4", {ES(12, 4)}, r8(1.5), "  1.5000E+00"},
        {"1P,E12.4", {P(1), E(12, 4)}, r8(1.5), "  1.5000E+00"},
        {"-1P,E12.4", {P(-1), E(12, 4)}, r8(1.5), "  0.0150E+02"},
        {"2P,F8.3", {P(2), F(8, 3)}, r8(1.5), " 150.000"},
        {"-2P,F8.1", {P(-2), F(8, 1)}, r8(1234.5), "    12.3"},
        {"E12.4E3", {E(12, 4, 3)}, r8(1.5), " 0.1500E+001"},
        {"EN12.4 of 15", {EN(12, 4)}, r8(15.0), " 15.0000E+00"},
        {"EN12.4 of 0.15", {EN(12, 4)}, r8(0.15), "150.0000E-03"},
        {"EN12.4 of a negative value", {EN(12, 4)}, r8(-1234.5), " -1.2345E+03"},
        {"G12.4 of 0.001", {G(12, 4)}, r8(0.001), "  0.1000E-02"},
        {"G12.4 of 12345.6", {G(12, 4)}, r8(12345.6), "  0.1235E+05"},
        {"G12.4 of 0.5", {G(12, 4)}, r8(0.5), "  0.5000    "},
        {"G12.4E3 of 1.5", {G(12, 4, 3)}, r8(1.5), "  1.500     "},
        {"G12.4 of zero", {G(12, 4)}, r8(0.0), "   0.000    "},
        {"G7.4 of 0.5: the F form does not fit", {G(7, 4)}, r8(0.5), "*******"},
        {"2P,G12.4 keeps the F form unscaled", {P(2), G(12, 4)}, r8(1.5), "   1.500    "},
        {"F3.1 of 0.5", {F(3, 1)}, r8(0.5), "0.5"},
        {"F2.1 of 0.5", {F(2, 1)}, r8(0.5), ".5"},
        {"F3.1 of -0.5", {F(3, 1)}, r8(-0.5), "-.5"},
        {"F2.1 too narrow", {F(2, 1)}, r8(1.5), "**"},
        {"F0.1", {F(0, 1)}, r8(3.75), "3.8"},
        {"F0.0", {F(0, 0)}, r8(3.7), "4."},
        {"F0.2 of a negative value", {F(0, 2)}, r8(-2.5), "-2.50"},
        {"F3.0 of 0.4", {F(3, 0)}, r8(0.4), " 0."},
        {"F1.0 of 0.4: the zero is needed", {F(1, 0)}, r8(0.4), "*"},
        {"F2.0 of 9.6 rounds past the width", {F(2, 0)}, r8(9.6), "**"},
        {"SP,F8.3 of zero", {SP, F(8, 3)}, r8(0.0), "  +0.000"},
        {"SP then SS", {SP, E(12, 4), SS}, r8(1.5), " +0.1500E+01"},
        {"E10.4 of a negative value", {E(10, 4)}, r8(-1.5), "-.1500E+01"},
        {"E9.4 has no room for the zero", {E(9, 4)}, r8(1.5), ".1500E+01"},
        {"E12.4 of zero", {E(12, 4)}, r8(0.0), "  0.0000E+00"},
        {"2P,E12.4 of zero", {P(2), E(12, 4)}, r8(0.0), "  00.000E+00"},
        {"5P,E12.4", {P(5), E(12, 4)}, r8(1.5), "  15000.E-04"},
        {"E12.4E1 of 1e5", {E(12, 4, 1)}, r8(1e5), "   0.1000E+6"},
        {"E12.4E1 of 1e12: no room in the exponent", {E(12, 4, 1)}, r8(1e12), "************"},
        {"E12.4 of 1e-200: the letter left out", {E(12, 4)}, r8(1e-200), "  0.1000-199"},
        {"D12.4 of 1e300", {D(12, 4)}, r8(1e300), "  0.1000+301"},
        {"ES12.4 of 1e100", {ES(12, 4)}, r8(1e100), "  1.0000+100"},
        {"EN12.4 of 1e100", {EN(12, 4)}, r8(1e100), " 10.0000E+99"},
        {"EN12.4 of 1e-100", {EN(12, 4)}, r8(1e-100), "100.0000-102"},
        {"ES10.3E1: rounding widens the exponent", {ES(10, 3, 1)}, r8(9.9996e9), "**********"},
        {"G10.3 of 99.96", {G(10, 3)}, r8(99.96), "  100.    "},
        {"G10.3 of 0.09996", {G(10, 3)}, r8(0.09996), " 0.100    "},
        {"G10.3E1 of 0.0999", {G(10, 3, 1)}, r8(0.0999), "  0.999E-1"},
        {"ES6.0", {ES(6, 0)}, r8(2.6), "3.E+00"},
        {"EN8.0", {EN(8, 0)}, r8(2.6e3), "  3.E+03"},
        {"the smallest normal REAL*8 under ES24.16E3", {ES(24, 16, 3)}, r8_bits(0x0010000000000000ull),
         " 2.2250738585072014E-308"},
        {"F40.2 of 1D30: digits past the twentieth are zeros", {F(40, 2)}, r8(1e30),
         "      1000000000000000019800000000000.00"},
        {"REAL*4 1.0E-5 under E12.4", {E(12, 4)}, r4(1.0e-5f), "  0.1000E-04"},
        {"REAL*4 3.4028235E38 under ES14.7", {ES(14, 7)}, r4_bits(0x7F7FFFFFu), " 3.4028235E+38"},
        {"REAL*10 1.5 under F8.3", {F(8, 3)}, r10(1.5L), "   1.500"},
        {"REAL*10 under ES28.19", {ES(28, 19)}, r10(1.0L / 3), "   3.3333333333333333334E-01"},
        {"REAL*10 1E4000 under E12.4E4", {E(12, 4, 4)}, r10(1e4000L), "0.1000E+4001"},
        {"REAL*10 1E-4000 under ES12.4E4", {ES(12, 4, 4)}, r10(1e-4000L), "1.0000E-4000"},
        {"A8 of REAL*8", {A(8)}, r8_bits(0x4847464544434241ull), "ABCDEFGH"},
    };
    expect_fields(cases, sizeof cases / sizeof cases[0]);
}

// Rounding that carries EN and G into another form, a REAL*10 exponent past
// 999 without Ee, subnormals by their bits, and the checking-mode pattern
// outside checking mode: the standard's fields.
TEST(FortranIoReal, FieldsAtTheEdges)
{
    // The form is chosen after rounding. 999.99996 to four decimals is 1000.0000, so EN moves on
    // to 1.0000E+03. 0.099999 to four digits is 0.1000, which G can print in F form, while 9999.6
    // becomes 10000 and needs the E form. With 2P the E form has one more digit: 99.996E+02.
    const OutputCase cases[] = {
        {"EN takes k from the rounded digits", {EN(12, 4)}, r8(999.99996), "  1.0000E+03"},
        {"G chooses F by the rounded value", {G(12, 4)}, r8(0.099999), "  0.1000    "},
        {"G as E keeps kP", {P(2), G(12, 4)}, r8(9999.6), "  99.996E+02"},
        {"G of 9999.6 rounds past 10^d", {G(12, 4)}, r8(9999.6), "  0.1000E+05"},
        {"G of 9999.4", {G(12, 4)}, r8(9999.4), "   9999.    "},
        {"REAL*10 1.0E3000 under EN16.4E4", {EN(16, 4, 4)}, r10(1.0e3000L), "    1.0000E+3000"},
        {"REAL*10 1.0E1000 under E12.4: asterisks", {E(12, 4)}, r10(1.0e1000L), "************"},
        {"a subnormal REAL*8 prints its value", {ES(12, 4, 3)}, r8_bits(1), " 4.9407E-324"},
        {"a subnormal REAL*4 prints its value", {ES(12, 4)}, r4_bits(1), "  1.4013E-45"},
        {"REAL*4 0x80808080 outside checking mode", {ES(12, 4)}, r4_bits(0x80808080u), " -1.1801E-38"},
    };
    expect_fields(cases, sizeof cases / sizeof cases[0]);
}

// Where gfortran differs and the library keeps its own field.
TEST(FortranIoReal, KeptFields)
{
    // 0.125 is exact in binary, so 0.13 shows that a half is rounded away from zero and not to
    // even. Values that are not numbers fill the field with question marks; F0.2 has no width to
    // fill, so d + 2 gives four.
    const OutputCase cases[] = {
        {"a negative value rounding to zero has no sign", {F(5, 2)}, r8(-0.001), " 0.00"},
        {"minus zero", {F(8, 3)}, r8(-0.0), "   0.000"},
        {"F0.1 of 0.5 keeps the zero", {F(0, 1)}, r8(0.5), "0.5"},
        {"halves away from zero", {F(4, 2)}, r8(0.125), "0.13"},
        {"NaN", {F(8, 3)}, r8_bits(0x7FF8000000000000ull), "????????"},
        {"infinity", {F(8, 3)}, r8_bits(0x7FF0000000000000ull), "????????"},
        {"REAL*4 infinity", {E(10, 3)}, r4_bits(0xFF800000u), "??????????"},
        {"an unnormal REAL*10", {F(6, 2)}, r10_bits(0x3FFF, 0x4000000000000000ull), "??????"},
        {"a REAL*10 NaN", {F(6, 2)}, r10_bits(0x7FFF, 0xC000000000000000ull), "??????"},
        {"F0.2 of NaN: d + 2 question marks", {F(0, 2)}, r8_bits(0x7FF8000000000000ull), "????"},
    };
    expect_fields(cases, sizeof cases / sizeof cases[0]);
}

// Checking mode marks an undefined real with every byte 0x80.
TEST(FortranIoReal, UndefinedValuesUnderCheckingMode)
{
    // The bytes 80808080 are also an ordinary REAL*4 value, which FieldsAtTheEdges prints as
    // -1.1801E-38. They count as undefined only when checking mode is on.
    const OutputCase cases[] = {
        {"REAL*4", {ES(12, 4)}, bytes_of(entry_suffix::R4, 0x80), "????????????"},
        {"REAL*8", {F(8, 3)}, bytes_of(entry_suffix::D8, 0x80), "????????"},
        {"REAL*10", {E(10, 2)}, bytes_of(entry_suffix::RX, 0x80), "??????????"},
        {"another pattern prints", {F(8, 3)}, r8(1.5), "   1.500"},
    };
    // The last argument turns checking mode on for these cases.
    expect_fields(cases, sizeof cases / sizeof cases[0], true);
}

TEST(FortranIoReal, OutputErrors)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        Real value;
        bool ansi;
        int error;
    };
    // With d = 4 the E form refuses scale factors of -5 and 6, while -4 (below) and 5
    // (OutputFields) work. G meets the limit only when the value sends it to the E form, as 1e10
    // does. The exponent 1001 under E12.4 gives asterisks normally, but error 118 in ANSI mode.
    const Case cases[] = {
        {"-5P,E12.4", {P(-5), E(12, 4)}, r8(1.5), false, 61},
        {"6P,E12.4", {P(6), E(12, 4)}, r8(1.5), false, 61},
        {"6P,D12.4", {P(6), D(12, 4)}, r8(1.5), false, 61},
        {"6P,G12.4 as E", {P(6), G(12, 4)}, r8(1e10), false, 61},
        {"ANSI: REAL*10 1E1000 under E12.4", {E(12, 4)}, r10(1e1000L), true, 118},
        {"I on a real", {I(5)}, r8(1.5), false, 51},
        {"B'#9' on a real", {{fc::Picture, {2, 0x3923}}}, r8(1.5), false, 166},
        {"A on a real in ANSI mode", {A(8)}, r8(1.5), true, 145},
    };
    for (const Case &c : cases) {
        // The record is ignored; the status left in ios is what the case is about.
        write_internal(c.format, {c.value}, c.ansi);
        EXPECT_EQ(ios, c.error) << c.what;
    }
    // k = -d prints no significant digit.
    EXPECT_EQ(write_internal({P(-4), E(12, 4)}, {r8(1.5)}), padded("  0.0000E+05"));
    // A legal scale factor even though nothing of the value shows: 1.5 is 0.000015E+05, and the
    // four decimals end before its first digit.
    EXPECT_EQ(ios, 0);
    // 6P with G keeps the F form, which the scale factor does not touch.
    EXPECT_EQ(write_internal({P(6), G(12, 4)}, {r8(1.5)}), padded("   1.500    "));
    EXPECT_EQ(ios, 0);
}

// A complex item's parts are as wide as their numbers.
TEST(FortranIoReal, CompactNumbers)
{
    struct Case {
        const char *what;
        const std::vector<uint16_t> *format;   // null: list-directed
        Real value;
        std::string text;
    };
    // The compiled formats are named variables because the cases keep their addresses; temporaries
    // would be gone by the time the loop uses them.
    const std::vector<uint16_t> f83 = compiled({F(8, 3)}), e124 = compiled({E(12, 4)}), g124 = compiled({G(12, 4)});
    const Case cases[] = {
        {"F8.3", &f83, r8(1.5), "1.500"},
        {"F8.3 below one", &f83, r8(-0.25), "-0.250"},
        {"E12.4", &e124, r8(1.5), ".1500E+01"},
        {"G12.4 without its blanks", &g124, r8(1.5), "1.500"},
        {"list-directed REAL*4", nullptr, r4(1.5f), "1.50000"},
        {"list-directed REAL*4, E form", nullptr, r4(1.0e-5f), "1.000000E-05"},
        {"list-directed REAL*8", nullptr, r8(-2.0), "-2.00000000000"},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        // Filled with # so that the blanks after the number must come from the library.
        std::string record(kRecord, '#');
        // The case is const, but the item call takes a pointer it could write through, so it gets
        // a copy.
        std::vector<unsigned char> bytes = c.value.bytes;
        // The statement is spelled out, not passed to transfer, because compactNumbers has to be
        // set between doIO and the item.
        auto body = [&] {
            beginIO(WSF);
            if (c.format)
                setOption(io_code::CompiledFormat, 0, as_value(c.format->data()), 0);
            int one = 1;
            setOption(io_code::InternalCharacter, type_code::Character, record.data(), kRecord);
            setOption(io_code::InternalRecords, type_code::Integer4, as_value(&one), 0);
            doIO();
            // Set after doIO, when io.current is this statement's unit, and before the item that
            // is to use it. The field then loses its leading blanks, G's trailing ones and the
            // optional zero of the E form: E12.4 gives .1500E+01.
            io.current->compactNumbers = 1;
            item_call(true, c.value.suffix, bytes.data(), 1);
            io_end_call(nullptr, entry_kind::WrSeqFrm);
        };
        fake::Outcome o = GUARDED(body());
        EXPECT_TRUE(o.ending == fake::Ending::Returned) << c.what;
        const std::string start = c.format ? "" : " ";   // a list-directed record's blank column
        EXPECT_EQ(record, start + c.text + std::string(kRecord - start.size() - c.text.size(), ' ')) << c.what;
    }
}

// Run-time format texts hand the editors the same descriptors.
TEST(FortranIoReal, FormatTexts)
{
    // The first six formats here repeat descriptors that the compiled-format tests cover, so a
    // difference points at the reading of the format text. "1PE12.4" has no comma after P, and
    // "-1P" has a sign.
    struct Case {
        const char *format;
        Real value;
        std::string field;
    };
    const Case cases[] = {
        {"(F8.3)", r8(1.5), "   1.500"},
        {"(1PE12.4)", r8(1.5), "  1.5000E+00"},
        {"(-1P,E12.4)", r8(1.5), "  0.0150E+02"},
        {"(SP,ES12.4E3)", r8(1.5), "+1.5000E+000"},
        {"(G12.4)", r4(0.001f), "  0.1000E-02"},
        {"(EN12.4)", r8(0.15), "150.0000E-03"},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        std::string record(kRecord, '#');
        Statement s;
        // Given as text in place of a compiled format; the rest of the statement is the same
        // internal WRITE.
        s.formatText = c.format;
        s.internal = record.data();
        s.internalLength = kRecord;
        std::vector<char> bytes(c.value.bytes.begin(), c.value.bytes.end());
        transfer(true, s, c.value.suffix, bytes, 1);
        EXPECT_EQ(ios, 0) << c.format;
        EXPECT_EQ(record, padded(c.field)) << c.format;
    }
}

// ---- List-directed output ----------------------------------------------------------------

std::string list_directed_write(const std::vector<Real> &values)
{
    // With neither a format nor an internal file in the Statement, the output is list-directed and
    // goes to the console. The fresh start empties the console text, so what is returned belongs
    // to this statement alone.
    fake::fresh_io();
    Statement s;
    std::vector<char> bytes;
    for (const Real &v : values)
        bytes.insert(bytes.end(), v.bytes.begin(), v.bytes.end());
    // The first value's suffix is used for the whole list, so the list must not be empty or mix
    // kinds.
    fake::Outcome o = transfer(true, s, values[0].suffix, bytes, static_cast<int>(values.size()));
    EXPECT_TRUE(o.ending == fake::Ending::Returned) << "error " << ios;
    return fake::console;
}

TEST(FortranIoReal, ListDirectedOutput)
{
    struct Case {
        const char *what;
        Real value;
        std::string field;
    };
    // The fields of a kind have a fixed width whichever form is used: 16 columns for REAL*4, 27
    // for REAL*8. Two blanks follow a two-digit exponent to make up the width, as in 1.000000E-05.
    // A value just below 1e100 takes its form before rounding carries it over, so its exponent is
    // printed as E+100 and not E+0100.
    const Case cases[] = {
        {"REAL*4 1.5", r4(1.5f), "     1.50000    "},
        {"REAL*4 1.0E-5: the E form two columns narrower", r4(1.0e-5f), "  1.000000E-05  "},
        {"REAL*4 zero", r4(0.0f), "     0.00000    "},
        {"REAL*4 -123456.7", r4(-123456.7f), "    -123457.    "},
        {"REAL*4 1234567.0", r4(1234567.0f), "  1.234567E+06  "},
        {"REAL*4 NaN", r4_bits(0x7FC00000u), "????????????????"},
        {"REAL*8 1.5", r8(1.5), "          1.50000000000    "},
        {"REAL*8 1.0D-200", r8(1e-200), "       1.000000000000E-0200"},
        {"REAL*8 1.0D100", r8(1e100), "       1.000000000000E+0100"},
        {"REAL*8 1.0D99", r8(1e99), "       1.000000000000E+99  "},
        {"REAL*8 zero", r8(0.0), "        0.00000000000      "},
        {"REAL*8 just below 1e100 rounds to it", r8(9.9999999999999e99), "        1.000000000000E+100"},
        {"REAL*10 1.5", r10(1.5L), "     1.5000000000000000    "},
        {"REAL*10 1E-3000", r10(1e-3000L), "  1.00000000000000000E-3000"},
    };
    // A record starts with one blank column before the field and ends with CR LF.
    for (const Case &c : cases)
        EXPECT_EQ(list_directed_write({c.value}), " " + c.field + "\r\n") << c.what;

    // Seven REAL*4 fields take columns 2-113; the eighth starts a record.
    std::vector<Real> eight(8, r4(1.5f));
    // One blank and seven fields of 16 columns make 113 columns. The new record for the eighth
    // field begins with its own blank.
    std::string record = " ";
    for (int i = 0; i < 7; ++i)
        record += "     1.50000    ";
    EXPECT_EQ(list_directed_write(eight), record + "\r\n      1.50000    \r\n");
}

// ---- Input -------------------------------------------------------------------------------

TEST(FortranIoReal, InputFields)
{
    // A successful READ is compared by the bits of its items, so a last-digit error in conversion
    // or a lost sign of zero is caught.
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        std::string text;
        std::string bits;   // of each item
        int count = 1;
    };
    using namespace entry_suffix;
    // Expected bits come from the C++ compiler's own conversion of the same numbers.
    const std::string r8_0015 = hex(r8(0.0015).bytes), r8_150 = hex(r8(150.0).bytes);
    // "  150" under F5.2 has no point, so its last two digits are decimals: 1.50. A field without
    // an exponent is divided by 10 to the k, so 1P makes 1.5 into 0.15 and -2P makes it 150. Under
    // F6.1, " 1 5 0" is 150 with BN, giving 15.0, but 10500 with BZ, giving 1050.0. A trailing
    // blank under BZ also turns E1 into E10.
    const Case cases[] = {
        {"an exponent under F", {F(5, 2)}, D8, "1.5E2", r8_150},
        {"the implied point", {F(5, 2)}, D8, "  150", hex(r8(1.5).bytes)},
        {"an exponent without its letter", {E(5, 0)}, D8, "1.5-3", r8_0015},
        {"an exponent with a sign after its letter", {E(7, 0)}, D8, "1.5E-03", r8_0015},
        {"1P divides a field without an exponent", {P(1), F(3, 2)}, D8, "1.5", hex(r8(0.15).bytes)},
        {"1P leaves a field with an exponent", {P(1), F(5, 2)}, D8, "1.5E0", hex(r8(1.5).bytes)},
        {"-2P multiplies", {P(-2), F(4, 1)}, D8, " 1.5", r8_150},
        {"BN ignores blanks", {BN, F(6, 1)}, D8, " 1 5 0", hex(r8(15.0).bytes)},
        {"BZ: blanks after the start are zeros", {BZ, F(6, 1)}, D8, " 1 5 0", hex(r8(1050.0).bytes)},
        {"BZ: a trailing blank in the exponent is a zero", {BZ, E(6, 0)}, D8, "1.5E1 ", hex(r8(1.5e10).bytes)},
        {"a comma ends the field", {F(8, 2), F(4, 1)}, D8, "1.5,2.5 ", hex(r8(1.5).bytes) + " " + hex(r8(2.5).bytes), 2},
        {"a blank field", {F(5, 2)}, D8, "     ", hex(r8(0.0).bytes)},
        {"minus zero", {F(4, 1)}, D8, "-0.0", hex(r8(-0.0).bytes)},
        {"D, G, EN and ES read alike", {D(5, 0)}, D8, "1.5d2", r8_150},
        {"G", {G(5, 0)}, D8, "1.5e2", r8_150},
        {"EN", {EN(6, 0)}, D8, "+1.5E2", r8_150},
        {"ES", {ES(6, 0)}, D8, "-1.5E2", hex(r8(-150.0).bytes)},
        {"the nearest REAL*8 of 0.1", {F(3, 0)}, D8, "0.1", hex(r8(0.1).bytes)},
        {"REAL*4 rounded once: just above a halfway point the double nearest lies on", {F(32, 0)}, R4,
         "1.000000059604644775390625000001", "3F800001"},
        {"REAL*4 3.4028235E38", {E(12, 0)}, R4, "3.4028235E38", "7F7FFFFF"},
        {"REAL*4 just below the rounding threshold", {E(13, 0)}, R4, "3.40282356E38", "7F7FFFFF"},
        {"REAL*4 subnormal", {E(7, 0)}, R4, "1.4E-45", "00000001"},
        {"REAL*4 below half the smallest subnormal", {E(7, 0)}, R4, "7.0E-46", "00000000"},
        {"REAL*8 1.7976931348623158E308", {E(22, 0)}, D8, "1.7976931348623158E308", "7FEFFFFFFFFFFFFF"},
        {"REAL*8 subnormal", {E(11, 0)}, D8, "4.9407E-324", "0000000000000001"},
        {"REAL*10 1.5", {F(3, 0)}, RX, "1.5", "3FFFC000000000000000"},
        {"REAL*10 0.1", {F(3, 0)}, RX, "0.1", "3FFBCCCCCCCCCCCCCCCD"},
        {"REAL*10 1E4000", {E(6, 0)}, RX, "1E4000", hex(r10(1e4000L).bytes)},
        {"REAL*10 1E-4000", {E(7, 0)}, RX, "1E-4000", hex(r10(1e-4000L).bytes)},
        {"A8 into REAL*8", {A(8)}, D8, "ABCDEFGH", "4847464544434241"},
    };
    for (const Case &c : cases) {
        // For two items the expected text is both values with a blank between, as read_internal
        // joins them.
        EXPECT_EQ(read_internal(c.format, c.suffix, c.text, c.count), c.bits) << c.what;
        // Underflow is not an error: 7.0E-46 is less than half the smallest REAL*4 and reads as
        // zero with status 0.
        EXPECT_EQ(ios, 0) << c.what;
    }
}

TEST(FortranIoReal, InputErrors)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        std::string text;
        int error;
    };
    using namespace entry_suffix;
    // The range check works on the rounded value. 3.40282357E38 would round past the largest
    // REAL*4 and is error 53, while 3.40282356E38 in InputFields still rounds down to it. F0 gives
    // no width to read, so it is refused on input although it is valid on output.
    const Case cases[] = {
        {"two points", {F(5, 0)}, D8, "1.5.0", 52},
        {"two exponent signs", {E(7, 0)}, D8, "1.5E+-3", 52},
        {"a sign after exponent digits", {E(6, 0)}, D8, "1.5E3-", 52},
        {"a point in the exponent", {E(6, 0)}, D8, "1.5E.3", 52},
        {"two exponent letters", {E(6, 0)}, D8, "1.5EE3", 52},
        {"a letter", {F(3, 0)}, D8, "1x5", 52},
        {"REAL*4 1.0E39", {E(6, 0)}, R4, "1.0E39", 53},
        {"REAL*4 3.5E38", {E(6, 0)}, R4, "3.5E38", 53},
        {"REAL*4 at its rounding threshold", {E(13, 0)}, R4, "3.40282357E38", 53},
        {"REAL*8 1.8E308", {E(7, 0)}, D8, "1.8E308", 53},
        {"REAL*10 1E5000", {E(6, 0)}, RX, "1E5000", 53},
        {"F0 on input", {F(0, 0)}, D8, "1", 409},
        {"I on a real", {I(3)}, D8, "1.5", 51},
    };
    for (const Case &c : cases) {
        const size_t size = c.suffix == R4 ? 4 : c.suffix == D8 ? 8 : 10;
        // The 5A bytes that read_internal puts in first must still be there: the error has to be
        // found before anything is stored.
        EXPECT_EQ(read_internal(c.format, c.suffix, c.text), hex(std::vector<unsigned char>(size, 0x5A)))
            << c.what << ": the item keeps its value";
        EXPECT_EQ(ios, c.error) << c.what;
    }
    // A comma in ANSI mode is a character like any other.
    fake::fresh_io();
    // Outside ANSI mode this comma would end the field after "1"; with it the field "1,5 " holds a
    // bad character.
    const std::vector<uint16_t> format = compiled({F(4, 1)});
    std::string record = "1,5 ";
    Statement s;
    s.format = &format;
    s.internal = record.data();
    // Four characters, exactly the width of F4.1, so the whole record is the field.
    s.internalLength = 4;
    s.ansi = true;
    std::vector<char> bytes(8);
    transfer(false, s, entry_suffix::D8, bytes, 1);
    EXPECT_EQ(ios, 52);
}

// A non-advancing READ whose field needed blanks past the record's end
// meets the end of the record after the item, which keeps its value.
TEST(FortranIoReal, NonAdvancingEndOfRecord)
{
    struct Case {
        const char *what;
        FormatItem descriptor;
        std::string line;
        double value;
        int status;
    };
    // F8.2 needs eight characters and the line has four, so 1.25 is still assigned but the status
    // is -2. F4.2 uses up exactly the four that are there and does not meet the end of the record.
    const Case cases[] = {
        {"F8.2 over four characters", F(8, 2), "1.25", 1.25, -2},
        {"F4.2 within the record", F(4, 2), "1.25", 1.25, 0},
        {"E8.0 over three", E(8, 0), "2E1", 20.0, -2},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        // The newline ends the record, which leaves the line shorter than the field.
        fake::consoleInput = c.line + "\n";
        const std::vector<uint16_t> format = compiled({c.descriptor});
        Statement s;
        s.format = &format;
        // Unit 5 reads from the console input set above.
        s.unit = 5;
        s.nonAdvancing = true;
        std::vector<char> bytes(8);
        transfer(false, s, entry_suffix::D8, bytes, 1);
        // Status and value are both checked, since -2 here does not mean that the item was
        // skipped.
        EXPECT_EQ(ios, c.status) << c.what;
        double got;
        memcpy(&got, bytes.data(), 8);
        // The bits are compared, so the blanks added to the field must not alter the value in any
        // way.
        EXPECT_EQ(bits_of(got), bits_of(c.value)) << c.what;
    }
}

// List-directed input takes the scanner's values (list_directed_test.cpp
// has the scanner's rules).
TEST(FortranIoReal, ListDirectedInput)
{
    // Without a format the same transfer call takes the list-directed path, and the value must
    // reach the REAL*8 item exactly.
    fake::fresh_io();
    fake::consoleInput = "1.5\n";
    Statement s;
    s.unit = 5;
    std::vector<char> bytes(8);
    transfer(false, s, entry_suffix::D8, bytes, 1);
    EXPECT_EQ(ios, 0);
    double got;
    memcpy(&got, bytes.data(), 8);
    EXPECT_EQ(got, 1.5);
}

}  // namespace
