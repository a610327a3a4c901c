// ITx and business editing over the fake platform: INTEGER and REAL items
// written into internal files under compiled formats, through the item
// calls of the statement entry API; the words come from the utility
// library's number words, registered as the start-up registers SAYINT#.
#include "item_statements.h"
#include "fortran_io/business_picture.h"
#include "fortran_io/fortran_io.h"
#include "system/utility/text_algorithms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace item_statements;
namespace fc = format_code;

// SAYINT# as the utility library answers it: the words, or asterisks when
// they do not fit the result.
void sayint(char *result, int length, const int32_t *value)
{
    char words[kNumberWordsCapacity];
    const int n = number_words(*value, words);
    memset(result, n > length ? '*' : ' ', static_cast<size_t>(length));
    if (n <= length)
        memcpy(result, words, static_cast<size_t>(n));
}

struct Registered {
    Registered() { register_integer_words_routine(sayint); }
} registered;

constexpr int kRecord = 140;

// B'text': the picture's characters two to a word, low byte first.
FormatItem picture(const std::string &text)
{
    FormatItem item{fc::Picture, {static_cast<int>(text.size())}};
    for (size_t i = 0; i < text.size(); i += 2)
        item.words.push_back(static_cast<unsigned char>(text[i]) |
                             (i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) << 8 : 0));
    return item;
}
FormatItem itx(int code, int w) { return {code, {0, w}}; }
const FormatItem kBar{fc::Literal, {1, '|'}};

struct Written {
    std::string record;   // trailing blanks cut
    int error;
};

Written written(std::vector<char> bytes, unsigned suffix, const std::vector<FormatItem> &format, bool ansi = false)
{
    std::string record = write_record(format, suffix, std::move(bytes), 1, kRecord, ansi);
    return {record.substr(0, record.find_last_not_of(' ') + 1), ios};
}

template <typename T>
std::vector<char> bytes_of(T value)
{
    std::vector<char> b(sizeof value);
    memcpy(b.data(), &value, sizeof value);
    return b;
}

Written integer(int32_t v, const std::vector<FormatItem> &f, bool ansi = false)
{
    return written(bytes_of(v), entry_suffix::I4, f, ansi);
}
Written real8(double v, const std::vector<FormatItem> &f) { return written(bytes_of(v), entry_suffix::D8, f); }

// ---- ITx ----------------------------------------------------------------------------

TEST(FortranIoSpecialEditing, IntegerWords)
{
    struct Case {
        const char *what;
        int32_t value;
        int code, w;
        std::string field;
    };
    const Case cases[] = {
        {"capitals, w = 0", 42, fc::ITx1, 0, "FORTY TWO"},
        {"lower case", 42, fc::ITx2, 0, "forty two"},
        {"first letter a capital", 42, fc::ITx3, 0, "Forty two"},
        {"narrower field", 42, fc::ITx1, 3, "***"},
        {"wider field", 42, fc::ITx1, 12, "FORTY TWO   "},
        {"zero", 0, fc::ITx2, 0, "zero"},
        {"the most negative value", INT32_MIN, fc::ITx1, 0,
         "MINUS TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND SIX "
         "HUNDRED AND FORTY EIGHT"},
    };
    for (const Case &c : cases) {
        // The marker after the field shows its exact width.
        Written w = integer(c.value, {itx(c.code, c.w), kBar});
        EXPECT_EQ(w.error, 0) << c.what;
        EXPECT_EQ(w.record, c.field + "|") << c.what;
    }
    EXPECT_EQ(integer(INT32_MIN, {itx(fc::ITx1, 0)}).record.size(), 121u);
    // Beyond 32 bits there are no words: asterisks.
    EXPECT_EQ(written(bytes_of(int64_t{1} << 40), entry_suffix::I8, {itx(fc::ITx1, 4)}).record, "****");
    EXPECT_EQ(integer(42, {itx(fc::ITx1, 0)}, true).error, 145);
}

// ---- Business editing ---------------------------------------------------------------

TEST(FortranIoSpecialEditing, BusinessFields)
{
    struct Case {
        double value;
        const char *picture;
        std::string field;
    };
    const Case cases[] = {
        {1234.5, "$$$,$$#.##", " $1,234.50"},
        {1234.5, "***,**#.##", "**1,234.50"},
        {-12.3, "---#.##", " -12.30"},
        {-12.3, "###.##CR", "012.30CR"},
        {-12.3, "ZZZ.##CR", " 12.30CR"},
        {12.3, "ZZZ.##CR", " 12.30  "},
        {-1.5, "-##.##", "-01.50"},
        {0.05, "ZZ.##", "  .05"},
        {123456, "###", "***"},
        {12.3, "+##.##", "+12.30"},
        {-12.3, "+##.##", "-12.30"},
        {12.3, "##.##+", "12.30+"},
        {12.3, "##.##-", "12.30 "},
        {-12.3, "##.##-", "12.30-"},
        {-12.3, "zz.##cr", "12.30CR"},
        {5, "$$,$$#", "    $5"},
        {5, "--,--#", "     5"},          // positive under '-': the sign is a blank
        {-1234, "--,--#", "-1,234"},
        {-123, "--,--#", "  -123"},
        {-1234, "---,--#", " -1,234"},
        {-12345, "--,--#", "******"},
        {0, "ZZ.##", "  .00"},
        {0, "##.##", "00.00"},
        {-0.001, "-#.##", " 0.00"},        // rounds to zero: not negative
        {9.999, "#.##", "****"},           // rounds up past the positions
        {1234.5, "**,*##.##", "*1,234.50"},
        {12, "**,*##.##", "****12.00"},
    };
    for (const Case &c : cases) {
        Written w = real8(c.value, {picture(c.picture), kBar});
        EXPECT_EQ(w.error, 0) << c.picture << " " << c.value;
        EXPECT_EQ(w.record, c.field + "|") << c.picture << " " << c.value;
    }
    // Integers and REAL*10 values through the same editor.
    EXPECT_EQ(integer(-42, {picture("---#")}).record, " -42");
    EXPECT_EQ(integer(INT32_MIN, {picture("-##,###,###,###")}).record, "-02,147,483,648");
    long double x = 2.5L;
    std::vector<char> ten(sizeof x, 0);
    memcpy(ten.data(), &x, 10);
    ten.resize(10);
    EXPECT_EQ(written(ten, entry_suffix::RX, {picture("#.#")}).record, "2.5");
    // Not a number: question marks.
    EXPECT_EQ(real8(__builtin_nan(""), {picture("##.#")}).record, "????");
}

TEST(FortranIoSpecialEditing, PictureErrors)
{
    struct Case {
        const char *picture;
        int error;
        int at;   // the offending character
    };
    const Case cases[] = {
        {"$$$,$$9.99", 166, 6},  // '9' is no picture character
        {",##.##", 165, 0},      // comma at the start
        {"##.#,#", 165, 4},      // comma after the point
        {"-+##", 135, 1},        // a second leading sign of the other kind
        {"##-#", 159, 2},        // trailing sign not last
        {"##C", 159, 2},         // incomplete CR
        {"##CRX", 159, 2},       // CR not at the end
        {"##CX", 159, 2},
        {"--$#", 160, 2},        // several leading signs before '$'
        {"#$", 160, 1},          // '$' after digit positions
        {"$$*#", 161, 2},        // '*' after a floating '$'
        {"#.#*", 161, 3},
        {"#.Z", 163, 2},         // Z after the point
        {"#.#.", 164, 3},        // a second point
        {"##.#X", 166, 4},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(real8(1.5, {picture(c.picture)}).error, c.error) << c.picture;
        business_picture::Picture p;
        const business_picture::Fault f = business_picture::check(c.picture, static_cast<int>(strlen(c.picture)), p);
        EXPECT_EQ(f.error, c.error) << c.picture;
        EXPECT_EQ(f.at, c.at) << c.picture;
    }
    // Business editing on input is refused by the format interpreter.
    std::vector<char> in = bytes_of(0.0);
    read_record({picture("##")}, entry_suffix::D8, "12", in, 1);
    EXPECT_EQ(ios, 136);
}

}  // namespace
