// The CHARACTER item editors over the fake platform, through the item calls:
// A and G fields written into and read from internal files, the checks of
// internal files, SIZE= of a non-advancing READ, and list-directed records
// with each DELIM= mode of the unit.
#include "item_lists.h"

#include <gtest/gtest.h>

namespace {

using namespace item_lists;
namespace es = entry_suffix;

// Items of `length` holding `texts`, one element each.
Item texts(int length, const std::vector<std::string> &values)
{
    Item item(es::CH, static_cast<int>(values.size()), length);
    for (size_t i = 0; i < values.size() && length > 0; ++i)
        memcpy(item.element(static_cast<int>(i)), values[i].data(), static_cast<size_t>(length));
    return item;
}

constexpr int kRecord = 24;

// WRITE (record, format, IOSTAT=ios) items: the record, as far as it was
// written to, or the error.
struct Written {
    std::string record;
    int error;
};
Written write_internal(const char *format, std::vector<Item> items, int recordLength = kRecord)
{
    fake::fresh_io();
    std::string record(static_cast<size_t>(recordLength), '#');
    Statement s;
    s.formatText = format;
    s.internal = record.data();
    s.internalLength = recordLength;
    transfer(true, s, items);
    return {record, ios};
}

// READ (text, format, IOSTAT=ios) items: as shown(), or the error.
struct Read {
    std::string items;
    int error;
};
Read read_internal(const char *format, const std::string &text, std::vector<Item> items)
{
    fake::fresh_io();
    std::string record = text;
    Statement s;
    s.formatText = format;
    s.internal = record.data();
    s.internalLength = static_cast<int>(record.size());
    transfer(false, s, items);
    return {shown(items), ios};
}

std::string padded(const std::string &field) { return field + std::string(kRecord - field.size(), ' '); }

TEST(FortranIoCharacter, OutputFields)
{
    struct Case {
        const char *format;
        std::vector<Item> items;
        std::string field;
    };
    const Case cases[] = {
        {"(A5)", {texts(3, {"ABC"})}, "  ABC"},
        {"(A2)", {texts(3, {"ABC"})}, "AB"},
        {"(A)", {texts(3, {"ABC"})}, "ABC"},
        {"(G5.1)", {texts(3, {"ABC"})}, "  ABC"},
        {"(A3)", {texts(3, {"ABC"})}, "ABC"},
        {"(3A2)", {texts(3, {"abc", "def", "ghi"})}, "abdegh"},
        {"(3A4)", {texts(2, {"ab", "cd", "ef"})}, "  ab  cd  ef"},
        {"(4A)", {texts(2, {"ab", "cd", "ef", "gh"})}, "abcdefgh"},
        {"(2A1,A2)", {texts(1, {"a", "b", "c"})}, "ab c"},
        {"(2A1,'|',2A1)", {texts(1, {"a", "b", "c", "d"})}, "ab|cd"},
        {"(A,A3)", {texts(2, {"ab"}), texts(1, {"c"})}, "ab  c"},
        {"(3(A1,1X))", {texts(1, {"x", "y", "z"})}, "x y z"},
    };
    for (const Case &c : cases) {
        Written w = write_internal(c.format, c.items);
        EXPECT_EQ(w.error, 0) << c.format;
        EXPECT_EQ(w.record, padded(c.field)) << c.format;
    }
}

TEST(FortranIoCharacter, InputFields)
{
    struct Case {
        const char *format;
        std::string text;
        std::vector<Item> items;
        std::string values;
    };
    const Case cases[] = {
        {"(A5)", "ABCDE", {Item(es::CH, 1, 3)}, "[CDE]"},
        {"(A2)", "AB", {Item(es::CH, 1, 4)}, "[AB  ]"},
        {"(A)", "XYZW", {Item(es::CH, 1, 3)}, "[XYZ]"},
        {"(G3.1)", "XYZ", {Item(es::CH, 1, 3)}, "[XYZ]"},
        {"(3A2)", "abcdef", {Item(es::CH, 3, 3)}, "[ab ] [cd ] [ef ]"},
        {"(3A3)", "abcdefghi", {Item(es::CH, 3, 2)}, "[bc] [ef] [hi]"},
        {"(3A)", "abcdef", {Item(es::CH, 3, 2)}, "[ab] [cd] [ef]"},
        {"(2A2,A1)", "abcdef", {Item(es::CH, 3, 2)}, "[ab] [cd] [e ]"},
    };
    for (const Case &c : cases) {
        Read r = read_internal(c.format, c.text, c.items);
        EXPECT_EQ(r.error, 0) << c.format;
        EXPECT_EQ(r.items, c.values) << c.format;
    }
}

TEST(FortranIoCharacter, Errors)
{
    EXPECT_EQ(write_internal("(I5)", {texts(3, {"ABC"})}).error, 51);
    EXPECT_EQ(write_internal("(F5.1)", {texts(3, {"ABC"})}).error, 51);
    EXPECT_EQ(read_internal("(L3)", "ABC", {Item(es::CH, 1, 3)}).error, 51);
    // An A field or an item longer than the internal file's records.
    EXPECT_EQ(write_internal("(A30)", {texts(3, {"ABC"})}).error, 67);
    EXPECT_EQ(write_internal("(A)", {Item(es::CH, 1, 30)}).error, 67);
    EXPECT_EQ(read_internal("(A30)", std::string(24, 'r'), {Item(es::CH, 1, 3)}).error, 67);
    EXPECT_EQ(write_internal(nullptr, {Item(es::CH, 1, 30)}).error, 67);
}

// An item that is part of the internal file: of the record in hand or the
// records after it (86); records already transferred may be items.
TEST(FortranIoCharacter, ItemsInTheInternalFile)
{
    struct Case {
        bool write;
        const char *format;   // null: list-directed
        int before;           // items of one character transferred first
        int offset;           // of the item in the file of three records of 4
        int length;
        int error;
    };
    const Case cases[] = {
        {false, "(A)", 0, 0, 2, 86},   {false, "(A)", 0, 10, 2, 86}, {false, "(A)", 0, 3, 2, 86},
        {false, nullptr, 0, 4, 1, 86}, {true, "(A)", 0, 0, 2, 86},   {true, "(A)", 0, 11, 1, 86},
        {true, nullptr, 0, 3, 1, 86},  {false, "(A1)", 2, 0, 4, 0},  {true, "(A1)", 2, 0, 4, 0},
        {false, "(A1)", 2, 2, 4, 86},  {true, "(A1)", 2, 4, 1, 86},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        std::string file = "abcdefghijkl";
        Statement s;
        s.formatText = c.format;
        s.internal = file.data();
        s.internalLength = 4;
        s.records = 3;
        std::vector<Item> items;
        for (int i = 0; i < c.before; ++i)
            items.push_back(texts(1, {"q"}));
        item_statements::transfer_items(c.write, s, [&] {
            for (Item &item : items)
                item_call(c.write, item);
            int one = 1;
            (c.write ? CH__WSF : CH__RSF)(file.data() + c.offset, &one, c.length);
        });
        EXPECT_EQ(ios, c.error) << c.write << " " << (c.format ? c.format : "*") << " at " << c.offset;
    }
}

// SIZE= of a non-advancing READ counts the characters the record had.
TEST(FortranIoCharacter, SizeOfNonAdvancingRead)
{
    fake::fresh_io();
    fake::files["five.txt"] = "ABCDE\r\n";
    beginIO(OPEN);
    setOption(io_code::File, type_code::Character, as_value("five.txt"), 8);
    int unit = 30;
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    ASSERT_TRUE(GUARDED(doIO()).ending == Ending::Returned);
    int32_t size = -5;
    Statement s;
    s.unit = unit;
    s.formatText = "(A8)";
    s.nonAdvancing = true;
    s.size = &size;
    std::vector<Item> items{Item(es::CH, 1, 8)};
    transfer(false, s, items);
    EXPECT_EQ(ios, -2);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(shown(items), "[ABCDE   ]");
}

// ---- List-directed output ----------------------------------------------------------

// WRITE (6, *) items with the unit's DELIM= mode: the console's text.
std::string list_directed_write(std::vector<Item> items, IOStatus::Flag delim = IOStatus::Count)
{
    fake::fresh_io();
    if (delim != IOStatus::Count)
        io.units->getUnit(6)->status[delim] = 1;
    Statement s;
    fake::Outcome o = transfer(true, s, items);
    EXPECT_TRUE(o.ending == Ending::Returned) << "error " << ios;
    return fake::console;
}

TEST(FortranIoCharacter, ListDirectedOutput)
{
    // No delimiters: the values run together after the first column.
    EXPECT_EQ(list_directed_write({texts(2, {"AB"}), texts(2, {"CD"})}), " ABCD\r\n");
    EXPECT_EQ(list_directed_write({texts(1, {"x", "y"})}), " xy\r\n");
    // With delimiters, each value between blanks.
    EXPECT_EQ(list_directed_write({texts(2, {"AB"}), texts(2, {"CD"})}, IOStatus::DelimApostrophe),
              "  'AB'  'CD' \r\n");
    EXPECT_EQ(list_directed_write({texts(3, {"A\"B"})}, IOStatus::DelimQuote), "  \"A\"\"B\" \r\n");
    EXPECT_EQ(list_directed_write({texts(3, {"'''"})}, IOStatus::DelimApostrophe), "  '''''''' \r\n");
    EXPECT_EQ(list_directed_write({texts(0, {""})}, IOStatus::DelimApostrophe), "  '' \r\n");

    // A value past the record's 120 columns goes on after one blank.
    std::string long_value(130, 'v');
    for (int i = 0; i < 130; ++i)
        long_value[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(list_directed_write({texts(130, {long_value})}),
              " " + long_value.substr(0, 119) + "\r\n " + long_value.substr(119) + "\r\n");

    // A delimited value that does not fit starts a new record, unless the
    // record has nothing in it yet.
    const std::string a110(110, 'a'), b20(20, 'b');
    EXPECT_EQ(list_directed_write({texts(110, {a110}), texts(20, {b20})}, IOStatus::DelimQuote),
              "  \"" + a110 + "\" \r\n  \"" + b20 + "\" \r\n");
    const std::string c200(200, 'c');
    EXPECT_EQ(list_directed_write({texts(200, {c200})}, IOStatus::DelimQuote),
              "  \"" + c200.substr(0, 117) + "\r\n " + c200.substr(117) + "\" \r\n");

    // Integers and characters side by side.
    Item i4(es::I4);
    int32_t five = 5;
    memcpy(i4.bytes.data(), &five, 4);
    EXPECT_EQ(list_directed_write({i4, texts(2, {"ab"}), i4}), " " + std::string(11, ' ') + "5ab" +
                                                                    std::string(11, ' ') + "5\r\n");
}

TEST(FortranIoCharacter, ListDirectedOutputToInternalFiles)
{
    // An item longer than the records.
    EXPECT_EQ(write_internal(nullptr, {texts(12, {"abcdefghijkl"})}, 10).error, 67);
    // Records of 10 columns, the first blank: a value goes on over them.
    fake::fresh_io();
    std::string file(30, '#');
    Statement s;
    s.internal = file.data();
    s.internalLength = 10;
    s.records = 3;
    std::vector<Item> items{texts(8, {"abcdefgh"}), texts(3, {"xyz"})};
    transfer(true, s, items);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(file, " abcdefghx yz       ##########");
}

}  // namespace
