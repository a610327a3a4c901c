// List-directed input over the fake platform: READ (file, *) of items of
// every type through the item calls, on the records of an internal file:
// separators, null values, repeat counts, the slash, quoted constants into
// character and other items, B, O and Z constants, reals and complex
// constants, values over several records, the errors and where the scan
// stopped for them.
#include "item_lists.h"

#include <gtest/gtest.h>

namespace {

using namespace item_lists;
namespace es = entry_suffix;

// These builders keep Item's default fill '~', so an element the READ leaves alone still holds it
// and shown() prints "-". That is how null values and failed reads become visible.
Item ints(int n = 1) { return Item(es::I4, n); }
Item int1() { return Item(es::I1); }
Item int8() { return Item(es::I8); }
Item logicals(int n = 1) { return Item(es::L4, n); }
Item chars(int length, int n = 1) { return Item(es::CH, n, length); }
Item real4(int n = 1) { return Item(es::R4, n); }
Item real8(int n = 1) { return Item(es::D8, n); }
Item real10(int n = 1) { return Item(es::RX, n); }
Item complex8(int n = 1) { return Item(es::C8, n); }

// The INTEGER*4 whose bytes are the four characters of `text`.
int32_t from_bytes(const char *text)
{
    // The bytes are copied in memory order, so the expected numbers follow the host's
    // little-endian layout: 'a' (97) then 'b' (98) in an INTEGER*2 is 97 + 98 * 256 = 25185.
    int32_t v;
    memcpy(&v, text, 4);
    return v;
}

// What one READ left behind. transfer_items() sets IOSTAT= to -99 first and to 0 when the
// statement returns, so an error of 0 means it ran to its end.
struct Read {
    std::string items;   // as shown()
    int error;           // IOSTAT=
    int column;          // where the record position is, from 1
};

// READ (file, *, IOSTAT=ios) items, the file's records as given.
Read list_read(const std::vector<std::string> &records, std::vector<Item> items, bool ansi = false)
{
    // The items came by value, so a table's own items keep their fill and the READ changes just
    // this copy. Tests that need the raw bytes of an item afterwards have to call transfer()
    // themselves.
    fake::fresh_io();
    Statement s;
    // internal_file() also sets s.internalLength and s.records, so it has to run before the
    // transfer. `file` has to outlive the transfer, since the statement holds a pointer into it.
    std::string file = internal_file(records, s);
    s.internal = file.data();
    s.ansi = ansi;
    transfer(false, s, items);
    const IO_type &b = *io.current;
    // The position counts from 1 and is the next character to be read: after the four characters
    // of 'abc without its closing quote it is 5, and 1 means that the scan stands at the start of
    // the record.
    return {shown(items), ios, static_cast<int>(b.recordPos - b.recordStart) + 1};
}

// One row of a table. Records shorter than the longest are padded with blanks by internal_file(),
// so a constant carried over to the next record needs its earlier records at full length, or the
// padding would become part of its value.
struct Case {
    const char *what;
    std::vector<std::string> records;
    std::vector<Item> items;
    std::string values;   // as shown(); "-" an item left as it was
    bool ansi = false;
};

void check_values(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        Read r = list_read(c.records, c.items, c.ansi);
        EXPECT_EQ(r.error, 0) << c.what;
        EXPECT_EQ(r.items, c.values) << c.what;
    }
}

// A blank next to a comma belongs to that one separator, so "1 ,2" has no null value, while two
// commas enclose one. The end of a record after a comma adds no null either: "1,2," then "3" fills
// three items. After a slash the remaining items stay untouched, whatever follows it in the
// record.
TEST(FortranIoListDirected, SeparatorsAndNullValues)
{
    check_values({
        {"commas", {"1,,3"}, {ints(3)}, "1 - 3"},
        {"a comma first", {",5"}, {ints(2)}, "- 5"},
        {"a blank between commas", {"1, ,2"}, {ints(3)}, "1 - 2"},
        {"blanks and tabs", {"  1\t 2   3"}, {ints(3)}, "1 2 3"},
        {"a comma after a blank", {"1 ,2"}, {ints(2)}, "1 2"},
        {"the end of a record is a blank", {"1", "2"}, {ints(2)}, "1 2"},
        {"a comma ending a record", {"1,2,", "3"}, {ints(3)}, "1 2 3"},
        {"the slash ends the input", {"1 2/ 9"}, {ints(4)}, "1 2 - -"},
        {"a slash after a comma", {"1,/"}, {ints(2)}, "1 -"},
        {"a slash alone", {"/"}, {ints(1), chars(2)}, "- -"},
        {"a slash right after a value", {"7/8"}, {ints(1), ints(1)}, "7 -"},
        {"items of several types", {"5 'ab' T"}, {ints(), chars(2), logicals()}, "5 [ab] T"},
        {"INTEGER*8", {"-9223372036854775808"}, {int8()}, "-9223372036854775808"},
        {"INTEGER*1", {"-128"}, {int1()}, "-128"},
    });
}

// Each Item is a separate item call, so a repeat has to survive between calls: "3*4 5" gives two
// elements to the first array, one to the second, and then reads the 5. Once the count is used up
// scanning resumes behind the constant.
TEST(FortranIoListDirected, RepeatCounts)
{
    check_values({
        {"r*c", {"3*7"}, {ints(3)}, "7 7 7"},
        {"r* is null", {"2*"}, {ints(2)}, "- -"},
        {"r* before a blank", {"2* 5"}, {ints(3)}, "- - 5"},
        {"a repeat over items of one array and the next", {"3*4 5"}, {ints(2), ints(2)}, "4 4 4 5"},
        {"a repeat, then the next record", {"2*7", "8"}, {ints(3)}, "7 7 8"},
        {"the rest of a repeat needs no record", {"2*7"}, {ints(2)}, "7 7"},
        {"a repeated logical", {"2*.F."}, {logicals(2)}, "F F"},
        {"a repeated constant into characters", {"3*'ab'"}, {chars(2, 3)}, "[ab] [ab] [ab]"},
        {"a repeated undelimited value", {"2*xy z"}, {chars(3, 3)}, "[xy ] [xy ] [z  ]"},
        {"a repeated quoted constant into integers", {"2*'ab'"}, {Item(es::I2, 2)}, "25185 25185"},
        {"a repeated B, O or Z constant", {"2*Z'10'"}, {ints(2)}, "16 16"},
    });
}

TEST(FortranIoListDirected, LargeRepeatCounts)
{
    // The count is kept in 32 bits: 40000 items of one array all get it.
    std::vector<Item> items{ints(40000)};
    // 40000 is past the range of a signed 16-bit count. The trailing 2 stays unread, since the
    // repeat alone fills the list.
    Read r = list_read({"40000*1 2"}, items);
    EXPECT_EQ(r.error, 0);
    std::string all;
    for (int i = 0; i < 40000; ++i)
        all += i ? " 1" : "1";
    EXPECT_EQ(r.items, all);

    std::vector<Item> more{ints(70000), ints(1)};
    r = list_read({"70000*3 9"}, more);
    EXPECT_EQ(r.error, 0);
    // The last six characters cover the final two repeated elements and the item after them, so a
    // count that ran short or long by one would show here.
    EXPECT_EQ(r.items.substr(r.items.size() - 6), " 3 3 9");

    // The largest signed 32-bit count is accepted although two items use it; one more is refused
    // with error 62 even for a single item.
    EXPECT_EQ(list_read({"2147483647*1"}, {ints(2)}).items, "1 1");
    EXPECT_EQ(list_read({"2147483648*1"}, {ints(1)}).error, 62);
}

// Values are cut or padded with blanks on the right to the item's length: IT'S has four characters
// and gets one blank in an item of five. An empty constant is a value and blanks the item, unlike
// a null, which leaves it. A quote at the end of a record closes the constant even if the next
// record starts with a quote, so the two do not count as a doubled quote.
TEST(FortranIoListDirected, CharacterConstants)
{
    check_values({
        {"a doubled quote", {"'IT''S'"}, {chars(5)}, "[IT'S ]"},
        {"quotation marks", {"\"a\"\"b\" 'c\"d'"}, {chars(3, 2)}, "[a\"b] [c\"d]"},
        {"undelimited values", {"ABC,DEF"}, {chars(3, 2)}, "[ABC] [DEF]"},
        {"longer than the item", {"'abcdef' ghijk"}, {chars(3, 2)}, "[abc] [ghi]"},
        {"an empty constant", {"'' x"}, {chars(2, 2)}, "[  ] [x ]"},
        {"an undelimited value ends at a slash", {"ab/ cd"}, {chars(2, 2)}, "[ab] -"},
        {"a null value", {",'x'"}, {chars(1, 2)}, "- [x]"},
        {"a constant over two records", {"'ab", "cd'", " 5"}, {chars(6), ints()}, "[abcd  ] 5"},
        {"a constant over three records", {"'a", "bb", "c'"}, {chars(5)}, "[abbc ]"},
        {"a delimiter ending a record closes", {"'ab'", "'cd'"}, {chars(2, 2)}, "[ab] [cd]"},
        {"an item takes any value as characters", {"Z'1F' (1.2) 12"}, {chars(5, 3)}, "[Z'1F'] [(1.2)] [12   ]"},
        {"a 1*c constant may go on", {"1*'ab", "c'"}, {chars(3)}, "[abc]"},
    });
}

// The bytes go into the number unconverted. A short constant is padded on the right, so 'a''b'
// becomes a, quote, b, blank; a long one loses its left end, so 'xyzw' leaves z and w for an
// INTEGER*2.
TEST(FortranIoListDirected, CharactersIntoOtherItems)
{
    check_values({
        {"the bytes of a constant", {"'it''s'"}, {ints()}, std::to_string(from_bytes("it's"))},
        {"one quote", {"''''"}, {int1()}, "39"},
        {"a short constant is padded with blanks", {"'a''b' 7"}, {ints(2)}, std::to_string(from_bytes("a'b ")) + " 7"},
        {"a long one gives its rightmost characters", {"'xyzw'"}, {Item(es::I2)}, std::to_string('z' | 'w' << 8)},
        {"into a logical", {"'T'"}, {Item(es::L1)}, "T"},
        {"then values after it", {"'ab' 'cd',5"}, {Item(es::I2, 2), ints()}, "25185 25699 5"},
    });
}

// The digits give a bit pattern of the item's width: FF fills an INTEGER*1 and reads back as -1,
// while the same digits in an INTEGER*4 are 255.
TEST(FortranIoListDirected, BinaryOctalHexadecimal)
{
    check_values({
        {"Z and B", {"Z'1F' B'101'"}, {ints(2)}, "31 5"},
        {"O and H", {"O'17',H'ff'"}, {ints(2)}, "15 255"},
        {"the octal and hexadecimal marks", {":17 !1F"}, {ints(2)}, "15 31"},
        {"a quotation mark", {"Z\"7F\""}, {int1()}, "127"},
        {"sign-extended from the item", {"Z'FF'"}, {int1()}, "-1"},
        {"into a logical", {"Z'1'"}, {logicals()}, "T"},
    });
}

// Words, single letters and the forms with points are accepted in either case; shown() prints T
// for a logical with any nonzero byte.
TEST(FortranIoListDirected, Logicals)
{
    check_values({
        {"words", {"TRUE FALSE"}, {logicals(2)}, "T F"},
        {"points and letters", {".T. .false. t f"}, {logicals(4)}, "T F T F"},
        {"LOGICAL*1 and *2", {"T,F"}, {Item(es::L1), Item(es::L2)}, "T F"},
    });
}

// Blanks between the exponent letter and its digits belong to the number, so "1.5E 3" is one
// value, 1500, and not 1.5 followed by 3. A repeated value is converted for each item's kind, an
// integer into a real included.
TEST(FortranIoListDirected, Reals)
{
    check_values({
        {"a blank after the exponent letter", {"1.5E 3 1.5D  3"}, {real8(2)}, "1500 1500"},
        {"after a point", {"2.E 2"}, {real4()}, "200"},
        {"values of each kind", {"1.5,-0.25 1e-5"}, {real4(), real8(), real10()}, "1.5 -0.25 1e-05"},
        {"a repeat into another kind", {"2*1.5"}, {real4(), real8()}, "1.5 1.5"},
        {"a repeated integer into a real", {"2*7"}, {ints(), real8()}, "7 7"},
        {"a B, O or Z constant's value", {"Z'10' O'7'"}, {real4(), real8()}, "16 7"},
        {"the bytes of a character constant", {"'abcd'"}, {ints()}, std::to_string(from_bytes("abcd"))},
        {"null values", {",,2.5"}, {real8(3)}, "- - 2.5"},
        {"an integer's text", {"3"}, {real8()}, "3"},
    });
    // A REAL*4 repeated into a REAL*8 is the REAL*4's value.
    std::vector<Item> items{real4(), real8()};
    // This one bypasses list_read() because shown() prints six significant digits, which would
    // give 0.1 for either precision. The stored REAL*8 has to be compared itself.
    fake::fresh_io();
    std::string file = "2*0.1";
    Statement s;
    s.internal = file.data();
    s.internalLength = 5;
    transfer(false, s, items);
    double d;
    memcpy(&d, items[1].bytes.data(), 8);
    // Widening 0.1f gives about 0.10000000149, so the check fails if the text were converted again
    // in double precision for the second item.
    EXPECT_EQ(d, static_cast<double>(0.1f));
    // Past the smaller kind's range.
    EXPECT_EQ(list_read({"2*1e300"}, {real8(), real4()}).error, 53);
    EXPECT_EQ(list_read({"2*1.5"}, {real8(), logicals()}).error, 52);
}

// The constant may be split over records on either side of its comma, but not right after the
// opening parenthesis or before the closing one, as the fault table below shows.
TEST(FortranIoListDirected, Complex)
{
    check_values({
        {"the constant", {"(1.5, 2.5)"}, {complex8()}, "(1.5,2.5)"},
        {"blanks and a comma after one", {"( 1.5 ,2.5 )"}, {complex8()}, "(1.5,2.5)"},
        {"the imaginary part on the next record", {"(1.5,", "2.5)"}, {complex8()}, "(1.5,2.5)"},
        {"the comma on the next record", {"(1.5", ",2.5)"}, {complex8()}, "(1.5,2.5)"},
        {"a repeat", {"2*(1.0,2.0) (3.0,4.0)"}, {complex8(3)}, "(1,2) (1,2) (3,4)"},
        {"a repeat into other kinds", {"3*(1.5,-2)"}, {complex8(), Item(es::CD), Item(es::CX)},
         "(1.5,-2) (1.5,-2) (1.5,-2)"},
        {"null values", {",, (1,2)"}, {complex8(3)}, "- - (1,2)"},
        {"a null repeat", {"2*,(5,6)"}, {complex8(3)}, "- - (5,6)"},
        {"then other items", {"(1,2) 3 'x'"}, {complex8(), ints(), chars(1)}, "(1,2) 3 [x]"},
        {"a blank after an exponent letter", {"(1E 2,2D 1)"}, {Item(es::CD)}, "(100,20)"},
        {"a slash after it", {"(1,2)/ (3,4)"}, {complex8(2)}, "(1,2) -"},
    });
    // The column tells how far the scan got before it failed, so it separates faults that share an
    // error number: "((1,2)" stops behind the second parenthesis at 3, "(1.5/2)" behind the slash
    // at 6.
    struct Fault {
        const char *what;
        std::vector<std::string> records;
        int error;
        int column;
    };
    // In the first two rows column 8 is the last character of the record, and a following record
    // with the parenthesis changes nothing. In the row with "(" alone, both records are four
    // characters long after padding, so column 5 is just past a record's end.
    const Fault faults[] = {
        {"the record ends after the comma", {"(1.5,2.5"}, 91, 8},
        {"and records follow", {"(1.5,2.5", ")"}, 91, 8},
        {"no parenthesis", {"1.5"}, 93, 2},
        {"a quote for a parenthesis", {"'ab'"}, 93, 2},
        {"no comma", {"(1.5 2.5)"}, 52, 10},
        {"no imaginary part", {"(1.5,)"}, 52, 7},
        {"two commas", {"(1.5,,2)"}, 52, 7},
        {"a third part", {"(1,2,3)"}, 91, 6},
        {"two parentheses", {"((1,2)"}, 52, 3},
        {"a slash inside", {"(1.5/2)"}, 52, 6},
        {"the record ends after the parenthesis", {"(", "1,2)"}, 52, 5},
        {"a second repeat count", {"2*(3*1,2)"}, 52, 6},
    };
    for (const Fault &f : faults) {
        Read r = list_read(f.records, {complex8(2)});
        EXPECT_EQ(r.error, f.error) << f.what;
        EXPECT_EQ(r.column, f.column) << f.what;
    }
    // A repeated constant does not cross between complex and other numbers in either direction,
    // although an integer repeat does convert for a real item.
    EXPECT_EQ(list_read({"2*(1,2)"}, {complex8(), real4()}).error, 52);
    EXPECT_EQ(list_read({"2*5"}, {ints(), complex8()}).error, 52);
}

// Codes seen here: 62 for a bad repeat count, 52 for a value that does not suit its item or is
// malformed, 51 for a digit outside the base, 53 for a value out of range, 85 for a repeated
// constant that runs past its record, and -1 for the end of the file.
TEST(FortranIoListDirected, Errors)
{
    struct Fault {
        const char *what;
        std::vector<std::string> records;
        std::vector<Item> items;
        int error;
        int column;   // where the scan stopped: the record position, from 1
        bool ansi = false;
    };
    // 4294967297 is 2^32 + 1 and would wrap to a count of 1, so it has to be refused before it is
    // cut to 32 bits. In the rows with a repeat into a second item, the first item has already
    // taken the value and the scan stands behind it: column 4 for "2*5".
    const Fault faults[] = {
        {"* without a count", {"*5"}, {ints()}, 62, 1},
        {"a count of 0", {"0*5"}, {ints()}, 62, 2},
        {"a count past 32 bits", {"4294967297*5"}, {ints()}, 62, 11},
        {"an unclosed quote", {"'abc"}, {ints()}, 52, 5},
        {"a lower-case z", {"z'1F'"}, {ints()}, 52, 2},
        {"another letter", {"X'1F'"}, {ints()}, 52, 2},
        {"Z without its closing quote", {"Z'1F"}, {ints()}, 52, 5},
        {"an empty Z constant", {"Z''"}, {ints()}, 52, 4},
        {"an empty octal mark", {": 5"}, {ints()}, 52, 3},
        {"Z'...' in ANSI mode", {"Z'1F'"}, {ints()}, 52, 1, true},
        {"a quote for an integer in ANSI mode", {"'ab'"}, {ints()}, 52, 2, true},
        {"an octal mark in ANSI mode", {":17"}, {ints()}, 52, 1, true},
        {"a digit past the base", {"O'18'"}, {ints()}, 51, 3},
        {"a repeated constant past its record", {"2*'ab", "cd'"}, {chars(4, 2)}, 85, 6},
        {"a repeat of another type", {"2*5"}, {ints(), logicals()}, 52, 4},
        {"a repeat of characters into an integer", {"2*'ab'"}, {chars(2), ints()}, 52, 7},
        {"a number into a character repeat", {"2*5"}, {ints(), chars(1)}, 52, 4},
        {"a real into an integer", {"1.5"}, {ints()}, 52, 1},
        {"INTEGER*1 range", {"300"}, {int1()}, 53, 4},
        {"a repeated value out of a smaller item's range", {"2*300"}, {ints(), int1()}, 53, 6},
        {"a number into a logical", {"1"}, {logicals()}, 52, 2},
        {"the end of the file", {"1"}, {ints(2)}, -1, 1},
    };
    for (const Fault &f : faults) {
        Read r = list_read(f.records, f.items, f.ansi);
        EXPECT_EQ(r.error, f.error) << f.what;
        EXPECT_EQ(r.column, f.column) << f.what;
    }
}

// A value that does not read leaves its item as it was.
TEST(FortranIoListDirected, ItemsKeepTheirValuesOnErrors)
{
    // The first element is stored before the second is scanned, so an error does not undo the
    // values already delivered.
    EXPECT_EQ(list_read({"5 'ab"}, {ints(2)}).items, "5 -");
    EXPECT_EQ(list_read({"5 *2"}, {ints(2)}).items, "5 -");
}

// The mark of a doubled quote made single moves only the record's own bytes:
// the rest of the record follows the value once, then blanks.
TEST(FortranIoListDirected, DoubledQuotesKeepTheRecord)
{
    // Eight quotes are the two delimiters and three doubled quotes, so the value is three quotes,
    // padded with one blank to fill the INTEGER*4.
    std::vector<Item> items{ints(), ints(), chars(6)};
    Read r = list_read({"'''''''' 12 abcdef"}, items);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.items, std::to_string(from_bytes("''' ")) + " 12 [abcdef]");
    const IO_type &b = *io.current;
    // filledTo is the last character itself, hence the + 1. The record keeps its 18 characters:
    // each of the three pairs gives up one byte, the rest moves left by three, three blanks fill
    // the end, and the closing quote has become a blank.
    EXPECT_EQ(std::string(b.recordStart, static_cast<size_t>(b.filledTo - b.recordStart + 1)),
              "''''  12 abcdef   ");
}

// A long constant over many records fills its item exactly, whatever the
// record length.
TEST(FortranIoListDirected, LongConstantOverManyRecords)
{
    const int length = 100000;
    std::string text(length, 'x');
    // Every seventh character is a varying letter, so a piece lost, doubled or shifted at a
    // record's edge changes the comparison; a run of equal characters would hide it.
    for (int i = 0; i < length; i += 7)
        text[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    std::string quoted = "'" + text + "'";
    std::vector<std::string> records;
    // The 100002 characters make 1250 full records and one of two characters, the last x or letter
    // and the closing quote. That short record's padding therefore falls outside the constant.
    for (size_t at = 0; at < quoted.size(); at += 80)
        records.push_back(quoted.substr(at, 80));
    records.push_back(" 9");
    Read r = list_read(records, {chars(length), ints()});
    EXPECT_EQ(r.error, 0);
    // A plain comparison keeps a failure from printing two strings of 100000 characters.
    EXPECT_TRUE(r.items == "[" + text + "] 9");

    // Longer than the item: the rest is read and dropped.
    EXPECT_EQ(list_read(records, {chars(10), ints()}).items, "[" + text.substr(0, 10) + "] 9");
}

// A list-directed READ starts with the scanner's state cleared: a slash or
// a repeat of the statement before does not carry over.
TEST(FortranIoListDirected, EachStatementStartsAfresh)
{
    // The I/O system is reset once here and not in the lambda, so the four statements share it.
    // Going through list_read() would reset it before each one and the test would prove nothing.
    fake::fresh_io();
    auto read = [](const std::string &text, std::vector<Item> items) {
        Statement s;
        std::string file = text;
        s.internal = file.data();
        s.internalLength = static_cast<int>(file.size());
        transfer(false, s, items);
        return shown(items);
    };
    // The slash leaves the second element unread, and 3*4 below leaves two repetitions unused; the
    // statement after each has to read its own text.
    EXPECT_EQ(read("1/", {ints(2)}), "1 -");
    EXPECT_EQ(read("2", {ints()}), "2");
    EXPECT_EQ(read("3*4", {ints()}), "4");
    EXPECT_EQ(read("5", {ints()}), "5");
}

// The console's records end where their lines do.
TEST(FortranIoListDirected, ConsoleRecords)
{
    fake::fresh_io();
    // Lines are not padded to a common length as internal_file() does, so the constant joins to
    // abcd with no blanks between. The empty line counts as a separator and the search for the
    // third item goes on past it.
    fake::consoleInput = "1 'ab\ncd' \n\n 3\n";
    std::vector<Item> items{ints(), chars(4), ints()};
    Statement s;
    // With no internal file set, transfer_items() passes the unit; its default is 6, so a READ
    // from the console has to name 5.
    s.unit = 5;
    transfer(false, s, items);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(shown(items), "1 [abcd] 3");

    // The end of the file while a value is looked for.
    fake::fresh_io();
    fake::consoleInput = "1\n";
    std::vector<Item> two{ints(2)};
    transfer(false, s, two);
    // The second element needs another line and finds none. The end of the file gives -1, and the
    // first element keeps the value it got.
    EXPECT_EQ(ios, -1);
    EXPECT_EQ(shown(two), "1 -");
}

}  // namespace
