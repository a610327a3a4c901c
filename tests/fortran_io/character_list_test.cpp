// CHARACTER items and list-directed transfers through the exported item
// calls (_WrSeqFrmCH, _RdSeqFrmCH, _RdSeqFrmI4, _RdSeqFrmC8, ...), on
// internal files and a disk file: A fields, list-directed records of
// characters, integers, logicals, reals and complex values written and
// read, the scanner's errors in IOSTAT=.
#include "statement_calls.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The runs of one transfer: its items, each through its item call.
struct Call {
    const char *name;   // the item call
    void *items;
    int count;
    // A nonzero length is also what sends the item through item_ch in item_calls, so a numeric
    // item must leave it 0.
    int length;         // CHARACTER items; 0 for the others
};

// Makes one library call per entry, in list order, between the specifier calls and the end call of
// a statement. The non-CHARACTER calls take the count by address, hence the cast.
void item_calls(const std::vector<Call> &calls)
{
    for (const Call &c : calls) {
        if (c.length)
            item_ch(c.name, static_cast<const char *>(c.items), c.count, c.length);
        else
            io_call<Item>(c.name, c.items, const_cast<int *>(&c.count));
    }
}

// READ (file, format or *, IOSTAT=ios) items from the records of `file`
// (records of `length` characters).
int read_file(const char *format, std::string file, int length, const std::vector<Call> &calls)
{
    // The -7 is a marker that shows whether the library stored a status. The record count is an
    // integer division, so length must not be 0 and a partial last record is not counted: 8
    // characters in records of 4 give 2.
    int32_t ios = -7, records = static_cast<int32_t>(file.size()) / length;
    specifier_c("_IniRdSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    // A null format leaves this specifier out, which makes the transfer list-directed.
    if (format)
        specifier_c("_IniRdSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format, static_cast<int>(strlen(format)));
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR), file.data(), length);
    // kLast belongs on the final specifier only; the item calls follow it.
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL_RECORDS, T_I4) | kLast, &records, 0);
    item_calls(calls);
    end("_EndRdSeqFrm");
    // An untouched marker counts as success, so callers compare with 0 whether or not the library
    // stored one.
    return ios == -7 ? 0 : ios;
}

// WRITE (record, format or *, IOSTAT=ios) items: the record, or the error.
std::string write_internal(const char *format, int length, const std::vector<Call> &calls, int32_t &ios)
{
    // Filled with '#' so that a position the library fails to write or blank-pad shows up in the
    // comparison.
    std::string record(static_cast<size_t>(length), '#');
    ios = -7;
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    if (format)
        specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), format, static_cast<int>(strlen(format)));
    // A single record needs no record count, so the internal file itself is the last specifier
    // here.
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record.data(), length);
    item_calls(calls);
    end("_EndWrSeqFrm");
    if (ios == -7)
        ios = 0;
    return record;
}

TEST(CharacterEditing, FieldsThroughTheItemCalls)
{
    char abc[] = "ABC";
    struct Case {
        const char *format;
        std::string record;
    };
    // The item has three characters: A5 puts two blanks before it, A2 keeps its first two, and A
    // takes its own length. The rest of the eight-character record is blank.
    const Case cases[] = {{"(A5)", "  ABC   "}, {"(A2)", "AB      "}, {"(A)", "ABC     "}};
    for (const Case &c : cases) {
        int32_t ios;
        EXPECT_EQ(write_internal(c.format, 8, {{"_WrSeqFrmCH", abc, 1, 3}}, ios), c.record) << c.format;
        EXPECT_EQ(ios, 0) << c.format;
    }
    int32_t ios;
    // Nine columns do not fit the eight-character record, which gives 67; an integer descriptor
    // for a CHARACTER item gives 51.
    write_internal("(A9)", 8, {{"_WrSeqFrmCH", abc, 1, 3}}, ios);
    EXPECT_EQ(ios, 67);
    write_internal("(I3)", 8, {{"_WrSeqFrmCH", abc, 1, 3}}, ios);
    EXPECT_EQ(ios, 51);

    // The fill is visible if a read leaves a character alone, and the terminator after it lets the
    // result be compared as a string. A field wider than the item keeps its rightmost characters
    // (ABCDE becomes CDE); a narrower one is padded with blanks on the right.
    char three[4] = "===", four[5] = "====";
    EXPECT_EQ(read_file("(A5)", "ABCDE", 5, {{"_RdSeqFrmCH", three, 1, 3}}), 0);
    EXPECT_STREQ(three, "CDE");
    EXPECT_EQ(read_file("(A2)", "AB", 2, {{"_RdSeqFrmCH", four, 1, 4}}), 0);
    EXPECT_STREQ(four, "AB  ");

    // An array item under a repeated descriptor: (4A1) and (2A3).
    char letters[5] = "abcd", pairs[5] = {};
    // The items of an array lie back to back, so two items of two characters read as one string:
    // xyz gives yz and uvw gives vw.
    EXPECT_EQ(write_internal("(4A1)", 8, {{"_WrSeqFrmCH", letters, 4, 1}}, ios), "abcd    ");
    EXPECT_EQ(read_file("(2A3)", "xyzuvw", 6, {{"_RdSeqFrmCH", pairs, 2, 2}}), 0);
    EXPECT_STREQ(pairs, "yzvw");
}

// An item inside the internal file of its own statement.
TEST(CharacterEditing, ItemInTheInternalFile)
{
    std::string file = "abcdefgh";
    int32_t ios = -7, one = 1;
    specifier_c("_IniRdSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniRdSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), "(A)", 3);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, file.data(), 8);
    // The three characters start at offset 2 of the eight-character file, so the item overlaps the
    // record being read.
    item_ch("_RdSeqFrmCH", file.data() + 2, one, 3);
    end("_EndRdSeqFrm");
    EXPECT_EQ(ios, 86);
    // Set back to the marker, since the 86 left by the read would otherwise satisfy the check on
    // the write.
    ios = -7;
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, file.data(), 8);
    item_ch("_WrSeqFrmCH", file.data(), one, 2);
    end("_EndWrSeqFrm");
    EXPECT_EQ(ios, 86);
}

TEST(CharacterEditing, ListDirectedRecords)
{
    char ab[] = "AB", cd[] = "CD";
    int32_t ios;
    // The record opens with one blank, and undelimited CHARACTER items follow each other with no
    // separator.
    EXPECT_EQ(write_internal(nullptr, 8, {{"_WrSeqFrmCH", ab, 1, 2}, {"_WrSeqFrmCH", cd, 1, 2}}, ios), " ABCD   ");
    EXPECT_EQ(ios, 0);

    char words[7] = {};
    EXPECT_EQ(read_file(nullptr, "ABC,DEF", 7, {{"_RdSeqFrmCH", words, 2, 3}}), 0);
    EXPECT_STREQ(words, "ABCDEF");
    char its[6] = {};
    // The doubled apostrophe inside the constant stands for one, leaving four characters and a
    // blank to fill the fifth.
    EXPECT_EQ(read_file(nullptr, "'IT''S'", 7, {{"_RdSeqFrmCH", its, 1, 5}}), 0);
    EXPECT_STREQ(its, "IT'S ");
    // A constant over two records; a repeated one may not do that.
    char long_one[7] = {};
    EXPECT_EQ(read_file(nullptr, "'abc" "def'", 4, {{"_RdSeqFrmCH", long_one, 1, 6}}), 0);
    EXPECT_STREQ(long_one, "abcdef");
    char twice[9] = {};
    // Only the status is checked here; what the two items hold after the error is left open.
    EXPECT_EQ(read_file(nullptr, "2*'a" "bcd'", 4, {{"_RdSeqFrmCH", twice, 2, 4}}), 85);
}

// OPEN (unit, FILE=, DELIM=) and a list-directed WRITE of items: the file.
std::string delimited_file(const char *delim, const std::vector<Call> &calls)
{
    const std::string path = temporary("broxlibc_delim.txt");
    const int unit = 31;
    statement("_OpenC", {file_specifier(path), {code(IO_DELIM, T_CHAR), delim, static_cast<int>(strlen(delim))},
                         unit_specifier(unit)});
    // Neither a format nor IOSTAT= is given, so this is a plain list-directed write to the unit.
    statement("_IniWrSeqFrmC", {unit_specifier(unit)});
    item_calls(calls);
    end("_EndWrSeqFrm");
    // The unit is closed before the file is read back, and the file is deleted afterwards so that
    // the next call starts without it.
    close_unit(unit);
    const std::string text = contents(path);
    DeleteFileA(path.c_str());
    return text;
}

TEST(CharacterEditing, ListDirectedDelimitersFromOpen)
{
    // With a delimiter each constant is preceded by two blanks, and a delimiter inside the text is
    // doubled. With NONE the record has the same form as in an internal file.
    char ab[] = "AB", cd[] = "CD", quoted[] = "A\"B";
    EXPECT_EQ(delimited_file("APOSTROPHE", {{"_WrSeqFrmCH", ab, 1, 2}, {"_WrSeqFrmCH", cd, 1, 2}}),
              "  'AB'  'CD'\r\n");
    EXPECT_EQ(delimited_file("QUOTE", {{"_WrSeqFrmCH", quoted, 1, 3}}), "  \"A\"\"B\"\r\n");
    EXPECT_EQ(delimited_file("NONE", {{"_WrSeqFrmCH", ab, 1, 2}, {"_WrSeqFrmCH", cd, 1, 2}}), " ABCD\r\n");
}

TEST(ListDirectedInput, ValuesThroughTheItemCalls)
{
    struct Case {
        const char *record;
        std::vector<int32_t> values;   // read into an array of INTEGER*4 set to -1
    };
    // A -1 in the expected values marks a null value, which leaves its item unchanged. The slash
    // ends the transfer, so the 9 after it is never stored. :17 is octal 15 and !1F is hexadecimal
    // 31. The text it's fills the integer from its lowest byte up: 69, 74, 27, 73.
    const Case cases[] = {
        {"1,,3", {1, -1, 3}},          {",5", {-1, 5}},       {"1, ,2", {1, -1, 2}},
        {"3*7", {7, 7, 7}},            {"2*", {-1, -1}},      {"1 2/ 9", {1, 2, -1, -1}},
        {"Z'1F' B'101'", {31, 5}},     {":17 !1F", {15, 31}}, {"'it''s'", {0x73277469}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> values(c.values.size(), -1);
        const std::string record = c.record;
        EXPECT_EQ(read_file(nullptr, record, static_cast<int>(record.size()),
                            {{"_RdSeqFrmI4", values.data(), static_cast<int>(values.size()), 0}}),
                  0)
            << c.record;
        EXPECT_EQ(values, c.values) << c.record;
    }

    // 40000*1 into one array item: the count is kept in 32 bits.
    std::vector<int32_t> many(40000, 0);
    // The count is above 32767, the largest signed 16-bit value, and the array starts at 0 so that
    // every element must be stored.
    EXPECT_EQ(read_file(nullptr, "40000*1", 7, {{"_RdSeqFrmI4", many.data(), 40000, 0}}), 0);
    EXPECT_EQ(std::vector<int32_t>(40000, 1), many);

    // Preset to 7, a value neither logical produces, so that the 0 for FALSE is known to have been
    // stored.
    int32_t l4[2] = {7, 7};
    EXPECT_EQ(read_file(nullptr, "TRUE FALSE", 10, {{"_RdSeqFrmL4", l4, 2, 0}}), 0);
    EXPECT_EQ(l4[0], 1);
    EXPECT_EQ(l4[1], 0);
    int8_t quote = 0;
    EXPECT_EQ(read_file(nullptr, "''''", 4, {{"_RdSeqFrmI1", &quote, 1, 0}}), 0);
    EXPECT_EQ(quote, '\'');
    int64_t i8 = 0;
    char name[4] = {};
    // The integer needs more than 32 bits, and the second item continues in the same record where
    // the first stopped.
    EXPECT_EQ(read_file(nullptr, "-12345678901 abc", 16, {{"_RdSeqFrmI8", &i8, 1, 0}, {"_RdSeqFrmCH", name, 1, 3}}), 0);
    EXPECT_EQ(i8, -12345678901LL);
    EXPECT_STREQ(name, "abc");
    // Values over records.
    int32_t two[2] = {};
    EXPECT_EQ(read_file(nullptr, "1   2   ", 4, {{"_RdSeqFrmI4", two, 2, 0}}), 0);
    EXPECT_EQ(two[1], 2);
}

TEST(ListDirectedInput, RealsAndComplexValues)
{
    double d8[2] = {};
    // Blanks between the exponent letter and its digits belong to the number and do not separate
    // values.
    EXPECT_EQ(read_file(nullptr, "1.5E 3 1.5D  3", 14, {{"_RdSeqFrmD8", d8, 2, 0}}), 0);
    EXPECT_EQ(d8[0], 1500.0);
    EXPECT_EQ(d8[1], 1500.0);
    float r4 = 0;
    double r8 = 0;
    // The repeat count outlives an item call: the second 1.5 goes to a later call with another
    // type.
    EXPECT_EQ(read_file(nullptr, "2*1.5", 5, {{"_RdSeqFrmR4", &r4, 1, 0}, {"_RdSeqFrmD8", &r8, 1, 0}}), 0);
    EXPECT_EQ(r4, 1.5f);
    EXPECT_EQ(r8, 1.5);

    struct Case {
        std::string file;
        int length;               // of each record
        std::vector<float> parts;   // of three COMPLEX*8 items set to -1
        int error;
    };
    // A constant may break between records after its comma, as in the second case. It may not
    // break just before the closing parenthesis, which gives 91 like a missing one. A bare real
    // gives 93.
    const Case cases[] = {
        {"(1.5, 2.5) ( 1.5 ,2.5 ) 5*", 26, {1.5f, 2.5f, 1.5f, 2.5f, -1, -1}, 0},
        {"(1.5,     2.5) ,,,  ", 10, {1.5f, 2.5f, -1, -1, -1, -1}, 0},
        {"2*(1.0,2.0) (3.0,4.0)", 21, {1, 2, 1, 2, 3, 4}, 0},
        {"(1.5,2.5", 8, {}, 91},
        {"(1.5,2.5" ")       ", 8, {}, 91},
        {"1.5", 3, {}, 93},
    };
    for (const Case &c : cases) {
        std::vector<float> parts(6, -1);
        EXPECT_EQ(read_file(nullptr, c.file, c.length, {{"_RdSeqFrmC8", parts.data(), 3, 0}}), c.error) << c.file;
        // After an error the contents of the items are not compared.
        if (!c.error)
            EXPECT_EQ(parts, c.parts) << c.file;
    }
}

TEST(ListDirectedOutput, ComplexValues)
{
    int32_t ios;
    const float c8[2] = {1.5f, -2.0f};
    const double c16[2] = {1.5, -2.0};
    EXPECT_EQ(write_internal(nullptr, 40, {{"_WrSeqFrmC8", const_cast<float *>(c8), 1, 0}}, ios),
              "  (1.50000,-2.00000)" + std::string(20, ' '));
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(write_internal(nullptr, 60, {{"_WrSeqFrmCD", const_cast<double *>(c16), 1, 0}}, ios),
              "  (1.50000000000,-2.00000000000)" + std::string(28, ' '));
    EXPECT_EQ(ios, 0);
    // Records too short for the imaginary part: a second record, past the file of one.
    write_internal(nullptr, 24, {{"_WrSeqFrmC8", const_cast<float *>(c8), 1, 0}}, ios);
    // The same value took 20 characters above, yet a record of 24 is still expected to be refused.
    EXPECT_EQ(ios, 89);
    // One complex item uses up two descriptors, the first for the real part and the second for the
    // imaginary part.
    EXPECT_EQ(write_internal("(F5.1,F6.2)", 12, {{"_WrSeqFrmC8", const_cast<float *>(c8), 1, 0}}, ios),
              "  1.5 -2.00 ");
}

TEST(ListDirectedInput, ErrorsInIostat)
{
    struct Case {
        const char *record;
        int error;
    };
    const Case cases[] = {{"*5", 62}, {"0*5", 62}, {"'abc", 52}, {"z'1F'", 52}, {"1.5", 52}, {"", -1}};
    for (const Case &c : cases) {
        int32_t value = 0;
        std::string record = c.record;
        // An empty record would make read_file divide by zero. A single blank holds no value
        // either, so the read runs into the end of the file and returns -1.
        if (record.empty())
            record = " ";
        EXPECT_EQ(read_file(nullptr, record, static_cast<int>(record.size()), {{"_RdSeqFrmI4", &value, 1, 0}}),
                  c.error)
            << c.record;
    }
    // Z'1F' in ANSI mode is not a constant.
    int32_t ios = -7, value = 0;
    std::string record = "Z'1F'";
    specifier_c("_IniRdSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    // read_file has no parameter for this specifier, so the statement is spelled out. Without it,
    // Z'1F' reads as 31 in ValuesThroughTheItemCalls.
    specifier_c("_IniRdSeqFrmC", code(26, 0), nullptr, 0);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record.data(), 5);
    int one = 1;
    io_call<Item>("_RdSeqFrmI4", &value, &one);
    end("_EndRdSeqFrm");
    EXPECT_EQ(ios, 52);
}

}  // namespace
