// The INTEGER and LOGICAL item editors over the fake platform, through the
// item calls of the statement entry API: fields written into and read from
// internal files under compiled formats, list-directed records on the
// console, the end of record of a non-advancing READ.
#include "item_statements.h"
#include "fortran_io/error_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fake::Ending;
using namespace item_statements;
namespace fc = format_code;

// ---- Compiled formats ---------------------------------------------------------------

// Data descriptors: the repeat count, w, then m (I, B, O, Z) or d (G).
FormatItem I(int w, int m = -1, int repeat = 0)
{
    // A negative m means the descriptor has no m at all, which differs from m of zero: I3 prints
    // zero as "  0", while I3.0 prints three blanks. The repeat count goes first in the operands
    // although it is the last argument here.
    return m < 0 ? FormatItem{fc::I, {repeat, w}} : FormatItem{fc::I, {repeat, w, m}};
}
FormatItem B(int w, int m = -1) { return m < 0 ? FormatItem{fc::B, {0, w}} : FormatItem{fc::B, {0, w, m}}; }
FormatItem O(int w, int m = -1) { return m < 0 ? FormatItem{fc::O, {0, w}} : FormatItem{fc::O, {0, w, m}}; }
FormatItem Z(int w, int m = -1) { return m < 0 ? FormatItem{fc::Z, {0, w}} : FormatItem{fc::Z, {0, w, m}}; }
// G and F get a d even when the caller names none, so G(5) builds the operands 0, 5, 0.
FormatItem G(int w, int d = 0) { return {fc::G, {0, w, d}}; }
FormatItem F(int w, int d = 0) { return {fc::F, {0, w, d}}; }
// The arguments run width first, the operands repeat first: L(3, 2) is the 2L3 of a format text.
FormatItem L(int w, int repeat = 0) { return {fc::L, {repeat, w}}; }
// A width of zero stands for an A without a width, which takes the item's own size: two characters
// for INTEGER*2, four for INTEGER*4.
FormatItem A(int w = 0) { return {fc::A, {0, w}}; }
// Builds a descriptor that has no helper of its own from its bare code, as the ITx1 case of the
// output errors needs.
FormatItem code_item(int code, int w) { return {code, {0, w}}; }
// TL carries just its column count. There is no repeat count in front of it, unlike the data
// descriptors above.
FormatItem TL(int n) { return {fc::TL, {n}}; }
const FormatItem SP{fc::SP, {}}, SS{fc::SS, {}}, S{fc::S, {}}, BN{fc::BN, {}}, BZ{fc::BZ, {}};

// ---- Statements -------------------------------------------------------------------------

int size_of(unsigned suffix)
{
    // I4 and L4 have no label of their own and take the default of four bytes. A new suffix of
    // another size needs a label here, or elements() and element() will lay its items out wrongly.
    switch (suffix) {
    case entry_suffix::I1: case entry_suffix::L1: return 1;
    case entry_suffix::I2: case entry_suffix::L2: return 2;
    case entry_suffix::I8: return 8;
    default: return 4;
    }
}

// Items of one kind, element after element.
std::vector<char> elements(unsigned suffix, const std::vector<int64_t> &values)
{
    const size_t size = static_cast<size_t>(size_of(suffix));
    // The items lie packed, without gaps, as an array of the kind would. A value too wide for the
    // kind loses its high bytes: 0x100 stays 00 01 in two bytes, but would become 0 in one.
    std::vector<char> bytes(values.size() * size);
    for (size_t i = 0; i < values.size(); ++i)
        memcpy(bytes.data() + i * size, &values[i], size);   // little-endian: the low bytes
    return bytes;
}

int64_t element(unsigned suffix, const std::vector<char> &bytes, size_t i)
{
    // Reading through signed types extends the sign, so the byte FF comes back as -1 and FF7F in
    // two bytes as -129. Expected values in the tables must therefore be written signed. The
    // memcpy calls avoid reading the char buffer through a pointer of another type.
    switch (size_of(suffix)) {
    case 1: return static_cast<int8_t>(bytes[i]);
    case 2: { int16_t v; memcpy(&v, &bytes[i * 2], 2); return v; }
    case 4: { int32_t v; memcpy(&v, &bytes[i * 4], 4); return v; }
    default: { int64_t v; memcpy(&v, &bytes[i * 8], 8); return v; }
    }
}

// Length of the internal records written. It must hold the longest expected field, the 22 octal
// digits of an INTEGER*8 -1, yet stay short enough that I20 followed by a 20-character I0 overruns
// it in the output errors.
constexpr int kRecord = 24;

// WRITE (record, format, IOSTAT=ios) values: the record, or the error.
struct Written {
    std::string record;
    int error;
};
Written write_internal(const std::vector<FormatItem> &items, unsigned suffix, const std::vector<int64_t> &values,
                       bool ansi = false, bool checking = false)
{
    // The record is taken first and ios read afterwards, since ios holds the outcome of the
    // statement that has just run.
    const std::string record =
        write_record(items, suffix, elements(suffix, values), static_cast<int>(values.size()), kRecord, ansi, checking);
    return {record, ios};
}

// READ (text, format, IOSTAT=ios) items: their values, or the error.
struct Read {
    std::vector<int64_t> values;
    int error;
};
Read read_internal(const std::vector<FormatItem> &items, unsigned suffix, const std::string &text, int count = 1,
                   bool ansi = false, int64_t before = 0x5A5A5A5A)
{
    // Items start with a recognisable pattern, cut to the kind's size, so that one the READ never
    // stored does not pass for a zero or blank result. Callers choose their own value through the
    // last argument to check that a failed READ leaves it alone.
    std::vector<char> bytes = elements(suffix, std::vector<int64_t>(static_cast<size_t>(count), before));
    read_record(items, suffix, text, bytes, count, ansi);
    Read r{{}, ios};
    // Values are collected after an error too, because the input error test compares the item with
    // what it held before.
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        r.values.push_back(element(suffix, bytes, i));
    return r;
}

// The field must not be longer than kRecord: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string &field) { return field + std::string(kRecord - field.size(), ' '); }

using namespace entry_suffix;

// ---- Output ------------------------------------------------------------------------------

TEST(FortranIoIntegerLogical, OutputFields)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        std::vector<int64_t> values;
        std::string field;
    };
    // These two have no positive counterpart in their own type: the magnitude of the INTEGER*4 one
    // is 2147483648, one past the highest value. An editor that simply negated the number before
    // converting it would overflow here.
    const int64_t lowest4 = INT32_MIN, lowest8 = INT64_MIN;
    // I5.4 of 42 makes the digits 0042 and one leading blank, and SP fills that column with a
    // plus. A number that does not fit turns the whole field into asterisks without raising an
    // error. I0.0 of zero still takes one blank column, which the I1 after it makes visible. In
    // the last A6 case, I2 writes 42, TL2 steps back over it, and A6 puts ABCD in columns 3 to 6
    // without blanking the first two.
    const Case cases[] = {
        {"I5", {I(5)}, I4, {42}, "   42"},
        {"I5.4", {I(5, 4)}, I4, {42}, " 0042"},
        {"SP, I5.4", {SP, I(5, 4)}, I4, {42}, "+0042"},
        {"I1 too narrow", {I(1)}, I4, {42}, "*"},
        {"I2 negative", {I(2)}, I4, {-7}, "-7"},
        {"I1 has no room for the sign", {I(1)}, I4, {-7}, "*"},
        {"I3.3 has no room for the sign", {I(3, 3)}, I4, {-5}, "***"},
        {"I3.0 of zero", {I(3, 0)}, I4, {0}, "   "},
        {"I0.0 of zero", {I(0, 0), I(1)}, I4, {0, 1}, " 1"},
        {"I0 of zero", {I(0)}, I4, {0}, "0"},
        {"I0", {I(0)}, I4, {123}, "123"},
        {"SP, I0", {SP, I(0)}, I4, {5}, "+5"},
        {"I0.3", {I(0, 3)}, I4, {7}, "007"},
        {"SP, I6.3", {SP, I(6, 3)}, I4, {5}, "  +005"},
        {"SP then SS then S", {SP, I(3), SS, I(3), SP, I(3), S, I(3)}, I4, {5, 5, 0, -5}, " +5  5 +0 -5"},
        {"the lowest INTEGER*4", {I(11)}, I4, {lowest4}, "-2147483648"},
        {"the lowest INTEGER*4 under I0", {I(0)}, I4, {lowest4}, "-2147483648"},
        {"the lowest INTEGER*8", {I(20)}, I8, {lowest8}, "-9223372036854775808"},
        {"the highest INTEGER*8", {I(0)}, I8, {INT64_MAX}, "9223372036854775807"},
        {"INTEGER*1", {I(4)}, I1, {-128}, "-128"},
        {"INTEGER*2", {I(0)}, I2, {32767}, "32767"},
        {"Z6 of INTEGER*2 -1", {Z(6)}, I2, {-1}, "  FFFF"},
        {"O8 of INTEGER*2 -1", {O(8)}, I2, {-1}, "  177777"},
        {"B8 of INTEGER*1 -1", {B(8)}, I1, {-1}, "11111111"},
        {"B4.4", {B(4, 4)}, I4, {5}, "0101"},
        {"Z1 too narrow", {Z(1)}, I4, {255}, "*"},
        {"Z0 of INTEGER*4 -1", {Z(0)}, I4, {-1}, "FFFFFFFF"},
        {"O0 of INTEGER*1 -1", {O(0)}, I1, {-1}, "377"},
        {"O0 of INTEGER*8 -1", {O(0)}, I8, {-1}, "1777777777777777777777"},
        {"B0 of INTEGER*4 12", {B(0)}, I4, {12}, "1100"},
        {"Z0.4", {Z(0, 4)}, I4, {255}, "00FF"},
        {"Z0 of zero", {Z(0)}, I4, {0}, "0"},
        {"Z3.0 of zero", {Z(3, 0), I(1)}, I4, {0, 1}, "   1"},
        {"B, O, Z never signed", {SP, Z(3), O(3), B(3)}, I4, {5, 5, 5}, "  5  5101"},
        {"G5 as I5", {G(5)}, I4, {42}, "   42"},
        {"the undefined pattern outside checking mode", {I(12)}, I4, {-2147450880}, " -2147450880"},
        {"the undefined INTEGER*8 pattern outside checking mode", {Z(0)}, I8,
         {static_cast<int64_t>(0x8000000000008000ull)}, "8000000000008000"},
        {"A2 of INTEGER*4", {A(2)}, I4, {0x44434241}, "AB"},
        {"A6 in a fresh record", {A(6)}, I4, {0x44434241}, "  ABCD"},
        {"A6 leaves two columns as they were", {I(2), TL(2), A(6)}, I4, {42, 0x44434241}, "42ABCD"},
        {"A of INTEGER*2", {A()}, I2, {0x4241}, "AB"},
        {"L4 true", {L(4)}, L4, {1}, "   T"},
        {"L1 false", {L(1)}, L4, {0}, "F"},
        {"any non-zero byte is true", {L(2, 2)}, L2, {0x100, 0}, " T F"},
        {"G3 on a logical", {G(3)}, L1, {1}, "  T"},
        {"A1 of LOGICAL*1", {A(1)}, L1, {'Y'}, "Y"},
    };
    for (const Case &c : cases) {
        Written w = write_internal(c.format, c.suffix, c.values);
        EXPECT_EQ(w.error, 0) << c.what;
        // The whole record is compared, so the columns after the field must have been blanked as
        // well.
        EXPECT_EQ(w.record, padded(c.field)) << c.what;
    }
}

// Checking mode marks undefined variables with two bit patterns: they print
// as question marks while it is on.
TEST(FortranIoIntegerLogical, UndefinedValuesUnderCheckingMode)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        int64_t value;
        std::string field;
    };
    // Written as an unsigned literal and cast, because the pattern has its top bit set and does
    // not fit a positive int64_t.
    const int64_t undefined8 = static_cast<int64_t>(0x8000000000008000ull);
    // The match is on the full width of the item. -2147450880 is 80008000 in four bytes, but
    // FFFFFFFF80008000 once extended to eight, so the INTEGER*8 prints as a number. With w of zero
    // the marks fill the digits the pattern would need, eight for Z0 of INTEGER*4. The A case
    // gives its string an explicit length, as it begins with a zero byte.
    const Case cases[] = {
        {"INTEGER*4 under I12", {I(12)}, I4, -2147450880, "????????????"},
        {"INTEGER*4 under Z0", {Z(0)}, I4, -2147450880, "????????"},
        {"INTEGER*8 under I5", {I(5)}, I8, undefined8, "?????"},
        {"the INTEGER*4 pattern in an INTEGER*8", {I(0)}, I8, -2147450880, "-2147450880"},
        {"the pattern's low half in an INTEGER*2", {Z(0)}, I2, -32768, "8000"},
        {"A shows the bytes", {A(4)}, I4, -2147450880, std::string("\0\x80\0\x80", 4)},
    };
    for (const Case &c : cases) {
        // The last two arguments leave ANSI mode off and turn checking mode on.
        Written w = write_internal(c.format, c.suffix, {c.value}, false, true);
        EXPECT_EQ(w.error, 0) << c.what;
        EXPECT_EQ(w.record, padded(c.field)) << c.what;
    }
}

TEST(FortranIoIntegerLogical, OutputErrors)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        bool ansi;
        int error;
    };
    const Case cases[] = {
        {"I2.3", {I(2, 3)}, I4, false, 54},
        {"Z2.3", {Z(2, 3)}, I4, false, 55},
        {"O1.2", {O(1, 2)}, I2, false, 55},
        {"B1.2", {B(1, 2)}, I1, false, 55},
        {"F on an integer", {F(5)}, I4, false, 51},
        {"L on an integer", {L(3)}, I4, false, 51},
        {"ITx on an integer in ANSI mode", {code_item(fc::ITx1, 5)}, I4, true, 145},
        {"I on a logical", {I(3)}, L4, false, 51},
        {"A on an integer in ANSI mode", {A(4)}, I4, true, 145},
        {"A on a logical in ANSI mode", {A(4)}, L4, true, 145},
        {"I0 past the internal record", {I(20), I(0)}, I8, false, 67},
    };
    for (const Case &c : cases) {
        // Two values are passed for the sake of the last case, whose first item must succeed
        // before the second fails. The first, -9223372036854775, has 17 characters and fits I20.
        Written w = write_internal(c.format, c.suffix, {INT64_MIN / 1000, INT64_MIN}, c.ansi);
        EXPECT_EQ(w.error, c.error) << c.what;
    }
}

// ---- Input -------------------------------------------------------------------------------

TEST(FortranIoIntegerLogical, InputFields)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        std::string text;
        // The number of values also sets how many items the READ asks for.
        std::vector<int64_t> values;   // one per item
        bool ansi = false;
    };
    const int64_t lowest8 = INT64_MIN;
    // Under BZ, " 1 2" skips the leading blank and reads the inner one as zero, giving 102; BN
    // gives 12. A comma cuts a field short and is itself consumed, so in "1,99" the I2 starts at
    // the first 9. B, O and Z fill the item's bits, so FF is -1 in INTEGER*1 although 255 would be
    // out of range under I. Under A, a wide field keeps its rightmost characters and a narrow one
    // is filled with blanks (0x20) at the end.
    const Case cases[] = {
        {"BN: blanks are ignored", {BN, I(4)}, I4, " 1 2", {12}},
        {"BZ: blanks after a digit are zeros", {BZ, I(4)}, I4, " 1 2", {102}},
        {"an internal file reads as BN", {I(4)}, I4, "1 2 ", {12}},
        {"a sign after blanks", {I(4)}, I4, "  -3", {-3}},
        {"a plus sign", {I(4)}, I4, " +17", {17}},
        {"a comma ends the field", {I(4), I(2)}, I4, "1,99", {1, 99}},
        {"a blank field", {I(3)}, I4, "   ", {0}},
        {"the lowest INTEGER*4", {I(11)}, I4, "-2147483648", {INT32_MIN}},
        {"the lowest INTEGER*8", {I(20)}, I8, "-9223372036854775808", {lowest8}},
        {"the highest INTEGER*8", {I(19)}, I8, "9223372036854775807", {INT64_MAX}},
        {"INTEGER*2 range", {I(6), I(6)}, I2, "-32768 32767", {-32768, 32767}},
        {"INTEGER*1 range", {I(4), I(4)}, I1, "-128 127", {-128, 127}},
        {"G as I", {G(4, 1)}, I4, "  42", {42}},
        {"Z2 into INTEGER*1", {Z(2)}, I1, "FF", {-1}},
        {"z in lower case", {Z(4)}, I2, "ff7f", {-129}},
        {"blanks in Z are ignored in BZ mode too", {BZ, Z(3)}, I1, "F F", {-1}},
        {"O3 into INTEGER*1", {O(3)}, I1, "377", {-1}},
        {"B8 into INTEGER*1", {B(8)}, I1, "10000000", {-128}},
        {"Z8 into INTEGER*4", {Z(8)}, I4, "80000000", {INT32_MIN}},
        {"Z16 into INTEGER*8", {Z(16)}, I8, "FFFFFFFFFFFFFFFF", {-1}},
        {"a comma ends a Z field", {Z(4), Z(2)}, I4, "A,1F", {10, 31}},
        {"A4 into INTEGER*4", {A(4)}, I4, "ABCD", {0x44434241}},
        {"A6 takes the rightmost four", {A(6)}, I4, "xxABCD", {0x44434241}},
        {"A2 leaves blanks", {A(2)}, I4, "AB", {0x20204241}},
        {"A takes the item's width", {A(), A()}, I2, "ABCD", {0x4241, 0x4443}},
        {"L6 .TRUE.", {L(6)}, L4, ".TRUE.", {1}},
        {"L3 false", {L(3)}, L4, "  F", {0}},
        {"lower case", {L(2), L(2)}, L2, " t.f", {1, 0}},
        {"a comma after the letter ends the field", {L(3, 2)}, L4, "T,F   ", {1, 0}},
        {"a comma before the letter reads false", {L(3), L(2)}, L1, ",T F", {0, 1}},
        {"G as L", {G(3)}, L4, " .T", {1}},
        {"A into a logical", {A(1)}, L1, "T", {'T'}},
    };
    for (const Case &c : cases) {
        // The item count comes from the expected values, so adding a value to a case without a
        // descriptor for it changes what the format is asked to do.
        Read r = read_internal(c.format, c.suffix, c.text, static_cast<int>(c.values.size()), c.ansi);
        EXPECT_EQ(r.error, 0) << c.what;
        EXPECT_EQ(r.values, c.values) << c.what;
    }
}

TEST(FortranIoIntegerLogical, InputErrors)
{
    struct Case {
        const char *what;
        std::vector<FormatItem> format;
        unsigned suffix;
        std::string text;
        int error;
        bool ansi = false;
    };
    // The range cases sit one past each limit where they can: 128 has no case of its own, but
    // -129, 32768 and 2147483648 do. For B, O and Z the limit is the item's bits: octal 777 is 511
    // and needs nine, while 377 fits a byte. A wrong digit there gives 51, against 52 under I. A
    // blank logical field is error 70, whereas a blank integer field reads as zero.
    const Case cases[] = {
        {"INTEGER*1 past 127", {I(3)}, I1, "200", 53},
        {"INTEGER*1 below -128", {I(4)}, I1, "-129", 53},
        {"INTEGER*2 past 32767", {I(5)}, I2, "32768", 53},
        {"INTEGER*4 past its range", {I(10)}, I4, "2147483648", 53},
        {"INTEGER*4 below its range", {I(11)}, I4, "-2147483649", 53},
        {"INTEGER*8 past its range", {I(19)}, I8, "9223372036854775808", 53},
        {"a sign after a digit", {I(3)}, I4, "5-3", 52},
        {"two signs", {I(3)}, I4, "+-3", 52},
        {"a sign alone", {I(3)}, I4, "  +", 52},
        {"a sign and blanks", {I(3)}, I4, "-  ", 52},
        {"a letter", {I(3)}, I4, "12a", 52},
        {"a comma in ANSI mode", {I(3)}, I4, "1,2", 52, true},
        {"I0 on input", {I(0)}, I4, "1", 409},
        {"Z0 on input", {Z(0)}, I4, "1", 409},
        {"L0 on input", {L(0)}, L4, "T", 409},
        {"a letter past F in Z", {Z(2)}, I4, "1G", 51},
        {"an 8 in O", {O(2)}, I4, "18", 51},
        {"a 2 in B", {B(2)}, I4, "12", 51},
        {"a sign in Z", {Z(2)}, I4, "-1", 51},
        {"Z9 past INTEGER*4", {Z(9)}, I4, "100000000", 53},
        {"O3 past INTEGER*1", {O(3)}, I1, "777", 53},
        {"Z17 past 64 bits", {Z(17)}, I8, "10000000000000000", 53},
        {"F on an integer", {F(3)}, I4, "1.0", 51},
        {"L on an integer", {L(3)}, I4, "  T", 51},
        {"I on a logical", {I(3)}, L4, "  1", 51},
        {"a blank logical field", {L(3)}, L4, "   ", 70},
        {"a dot alone", {L(3)}, L4, "  .", 70},
        {"a letter other than T or F", {L(3)}, L4, " X ", 52},
        {"a blank after the dot", {L(3)}, L4, ". T", 52},
        {"two dots", {L(3)}, L4, "..T", 52},
        {"a comma in ANSI mode", {L(3)}, L4, ",T ", 52, true},
        {"A into an integer in ANSI mode", {A(4)}, I4, "ABCD", 145, true},
    };
    for (const Case &c : cases) {
        Read r = read_internal(c.format, c.suffix, c.text, 1, c.ansi);
        EXPECT_EQ(r.error, c.error) << c.what;
    }

    // A field that does not read leaves the item as it was.
    Read r = read_internal({I(3)}, I4, "5-3", 1, false, 77);
    EXPECT_EQ(r.error, 52);
    EXPECT_EQ(r.values[0], 77);
    // The digits of 200 are all valid and only the range check rejects them, so this shows that
    // the item is not stored before that check. 77 fits one byte and comes back unchanged.
    r = read_internal({I(3)}, I1, "200", 1, false, 77);
    EXPECT_EQ(r.error, 53);
    EXPECT_EQ(r.values[0], 77);
}

// A non-advancing READ whose field needed blanks past the record's end
// meets the end of the record after the item, which keeps its value.
TEST(FortranIoIntegerLogical, NonAdvancingEndOfRecord)
{
    struct Case {
        const char *what;
        FormatItem descriptor;
        unsigned suffix;
        std::string line;
        int64_t value;
        int status;
    };
    // The missing columns count as blanks but not as zeros: I4 over "12" gives 12, not 1200. I2
    // uses exactly the two characters there are and so ends with status 0. A without a width wants
    // four characters for INTEGER*4 and gets AB and two blanks, 0x20204241.
    const Case cases[] = {
        {"I4 over two characters", I(4), I4, "12", 12, -2},
        {"I2 within the record", I(2), I4, "12", 12, 0},
        {"Z4 over two characters", Z(4), I4, "1F", 31, -2},
        {"L4 over two characters", L(4), L4, " T", 1, -2},
        {"A over two characters", A(), I4, "AB", 0x20204241, -2},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::consoleInput = c.line + "\n";
        // The statement keeps only a pointer to these words, so they need a variable that outlives
        // the transfer.
        const std::vector<uint16_t> format = compiled({c.descriptor});
        Statement s;
        s.format = &format;
        s.unit = 5;
        s.nonAdvancing = true;
        std::vector<char> bytes = elements(c.suffix, {0});
        transfer(false, s, c.suffix, bytes, 1);
        // The status and the value are both checked, since -2 must not cost the item its value.
        EXPECT_EQ(ios, c.status) << c.what;
        EXPECT_EQ(element(c.suffix, bytes, 0), c.value) << c.what;
    }
}

// Run-time format texts, compiled for the statement, hand the editors the
// same descriptors.
TEST(FortranIoIntegerLogical, FormatTexts)
{
    struct Case {
        const char *format;
        bool write;
        unsigned suffix;
        std::string text;              // the record written, or the text read
        std::vector<int64_t> values;   // the values written, or read
    };
    // SP puts the plus on the first field and SS takes it away again before the I3. Z1 of 127
    // needs two digits, 7F, and prints an asterisk. "FF37710000000" splits by width alone into FF,
    // 377 and 10000000. The BN and BZ case reads the same four characters twice and gets 12, then
    // 102.
    const Case cases[] = {
        {"(SP,I5.4,SS,I3)", true, I4, "+0042 42", {42, 42}},
        {"(I0,1X,I0.3,1X,I3.0)", true, I4, "-7 007    ", {-7, 7, 0}},
        {"(Z6,O8)", true, I2, "  FFFF  177777", {-1, -1}},
        {"(B8,Z1)", true, I1, "11111111*", {-1, 127}},
        {"(2L3,G3.1)", true, L4, "  T  F  T", {1, 0, 1}},
        {"(A2,A6)", true, I4, "AB  ABCD", {0x44434241, 0x44434241}},
        {"(BN,I4,BZ,I4)", false, I4, " 1 2 1 2", {12, 102}},
        {"(I4,I2)", false, I4, "1,99", {1, 99}},
        {"(Z2,O3,B8)", false, I1, "FF37710000000", {-1, -1, -128}},
        {"(L6,L3)", false, L4, ".TRUE.  F", {1, 0}},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        // The fill shows up any column the WRITE fails to set: the comparison below expects blanks
        // after the last field, not the fill.
        std::string record = c.write ? std::string(kRecord, '#') : c.text;
        Statement s;
        s.formatText = c.format;
        // The statement works directly in this string's storage, so the record must not be resized
        // or destroyed before the transfer ends, and a WRITE's result is found in the string
        // itself.
        s.internal = record.data();
        s.internalLength = static_cast<int>(record.size());
        // For a READ the values in the table are the expected ones, so the items start at zero
        // instead of already holding the answer.
        std::vector<char> bytes = elements(c.suffix, c.write ? c.values : std::vector<int64_t>(c.values.size(), 0));
        transfer(c.write, s, c.suffix, bytes, static_cast<int>(c.values.size()));
        EXPECT_EQ(ios, 0) << c.format;
        if (c.write) {
            EXPECT_EQ(record, padded(c.text)) << c.format;
        } else {
            for (size_t i = 0; i < c.values.size(); ++i)
                EXPECT_EQ(element(c.suffix, bytes, i), c.values[i]) << c.format << " item " << i;
        }
    }
}

// ---- List-directed records ---------------------------------------------------------------

// WRITE (6, *) items of one kind: the console's text.
std::string list_directed_write(unsigned suffix, const std::vector<int64_t> &values)
{
    fake::fresh_io();
    // No format is set, neither words nor text, which makes the transfer list-directed; the unit
    // is left at the Statement's default.
    Statement s;
    std::vector<char> bytes = elements(suffix, values);
    // EXPECT_TRUE records a failure and goes on, so the console text is still returned. An ASSERT
    // macro would not compile here, as it returns from a void function.
    fake::Outcome o = transfer(true, s, suffix, bytes, static_cast<int>(values.size()));
    EXPECT_TRUE(o.ending == Ending::Returned) << "error " << ios;
    return fake::console;
}

// The text must not be longer than the width, or the count of blanks would wrap to a huge unsigned
// number.
std::string right(const std::string &text, int width) { return std::string(width - text.size(), ' ') + text; }

TEST(FortranIoIntegerLogical, ListDirectedOutput)
{
    EXPECT_EQ(list_directed_write(I4, {1, -1}), " " + right("1", 12) + right("-1", 12) + "\r\n");

    // A record holds 120 columns, the first blank: nine fields of twelve.
    std::vector<int64_t> ten;
    std::string first = " ";
    // Nine fields end at column 1 + 9 * 12 = 109. A tenth would end at 121, one past the record,
    // so 10000 must open a new record, again after a blank first column.
    for (int i = 1; i <= 10; ++i) {
        ten.push_back(i * 1000);
        if (i < 10)
            first += right(std::to_string(i * 1000), 12);
    }
    EXPECT_EQ(first.size(), 109u);
    EXPECT_EQ(list_directed_write(I4, ten), first + "\r\n " + right("10000", 12) + "\r\n");

    // A logical takes three columns, so the first T stands in column 4, after the record's blank
    // and two more.
    EXPECT_EQ(list_directed_write(L4, {1, 0}), "   T  F\r\n");
    EXPECT_EQ(list_directed_write(L1, {1}), "   T\r\n");
    EXPECT_EQ(list_directed_write(I8, {INT64_MIN}), " " + right("-9223372036854775808", 21) + "\r\n");
    // Five INTEGER*8 fields take columns 2-106; the sixth starts a record.
    std::string record = " ";
    // Five fields end at column 1 + 5 * 21 = 106, and a sixth would reach 127, past the 120
    // columns.
    for (int i = 0; i < 5; ++i)
        record += right("7", 21);
    EXPECT_EQ(list_directed_write(I8, {7, 7, 7, 7, 7, 7}), record + "\r\n " + right("7", 21) + "\r\n");
    // INTEGER*2 gets the same twelve columns as INTEGER*4, not a width of its own.
    EXPECT_EQ(list_directed_write(I2, {-32768}), " " + right("-32768", 12) + "\r\n");

    // The fields of integers and logicals follow each other in one record.
    fake::fresh_io();
    Statement s;
    // The statement is spelled out call by call because transfer() takes a single suffix for its
    // items, and this one mixes two kinds. The order matters: begin, set the unit, doIO, then the
    // items, then the end call that closes the record. From s only the unit number is used.
    auto body = [&] {
        beginIO(WSF);
        setOption(io_code::Unit, type_code::Integer4, as_value(&s.unit), 0);
        doIO();
        std::vector<char> i = elements(I4, {5}), l = elements(L4, {1});
        item_call(true, I4, i.data(), 1);
        item_call(true, L4, l.data(), 1);
        item_call(true, I4, i.data(), 1);
        io_end_call(nullptr, entry_kind::WrSeqFrm);
    };
    EXPECT_TRUE(GUARDED(body()).ending == Ending::Returned);
    // The widths are 12, 3 and 12 after the blank first column, with no separator added where the
    // kind changes.
    EXPECT_EQ(fake::console, " " + right("5", 12) + "  T" + right("5", 12) + "\r\n");
}

// List-directed input of integers and logicals takes the scanner's values
// (list_directed_test.cpp has the scanner's rules).
TEST(FortranIoIntegerLogical, ListDirectedInput)
{
    struct Case {
        unsigned suffix;
        const char *line;
        int64_t value;
    };
    // -12345678901 needs more than 32 bits, so an INTEGER*8 read through a four-byte path would
    // show up here.
    const Case cases[] = {{I4, "1\n", 1}, {I8, " -12345678901 \n", -12345678901}, {L4, ".T.\n", 1}, {L1, "f\n", 0}};
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::consoleInput = c.line;
        Statement s;
        s.unit = 5;
        // Starting from 7 proves that the item was stored, above all for the "f" case, whose right
        // answer is zero.
        std::vector<char> bytes = elements(c.suffix, {7});
        transfer(false, s, c.suffix, bytes, 1);
        EXPECT_EQ(ios, 0) << c.line;
        EXPECT_EQ(element(c.suffix, bytes, 0), c.value) << c.line;
    }
}

}  // namespace
