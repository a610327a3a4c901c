// The system utilities' pure logic natively: time values as dates against
// glibc's gmtime and strftime (every fourth year is a leap year from 1901 to
// 2099, so the two calendars agree there), suffixes and argument numbers,
// DOS forms, the checksum pair and quotation marks.
#include "system/services/file_forms.h"
#include "system/utility/calendar.h"
#include "system/utility/name_editing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>

namespace {

// Feeds fixed and random inputs to the calendar, name, argument and file routines and compares
// their results. Many of these work on blank-padded areas of a given length without a terminator,
// so the tests build such areas, pass the length along and compare the padding too. The DOS texts
// and quotation marks use C strings instead.
TEST(Calendar, TimeValuesAgreeWithGmtime)
{
    std::mt19937 random(1972);
    std::uniform_int_distribution<int32_t> any(68169600, 0x7FFFFFFF);
    for (int i = 0; i < 20000; ++i) {
        // The first three are the lower limit, the start of 2000 and 29 February 2000.
        int32_t t = i < 3 ? (int32_t[]){68169600, 946684800, 951782400}[i] : any(random);
        time_t value = t;
        tm expected;
        gmtime_r(&value, &expected);
        calendar_date date;
        ASSERT_TRUE(convert_time_value(t, &date)) << t;
        // gmtime counts years from 1900 and months from 0; weekdays need no shift, Sunday being 0
        // in both.
        ASSERT_EQ(date.year, expected.tm_year + 1900) << t;
        ASSERT_EQ(date.month, expected.tm_mon + 1) << t;
        ASSERT_EQ(date.day, expected.tm_mday) << t;
        ASSERT_EQ(date.weekday, expected.tm_wday) << t;
        ASSERT_EQ(seconds_of_day(t), expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec);
        char area[kLongDateArea + 1] = {}, text[64];
        int n = long_date(area, date.weekday, date.day, date.month, date.year);
        strftime(text, sizeof text, "%A, %-d %B %Y", &expected);
        ASSERT_EQ(std::string(area, n), text) << t;
        ASSERT_EQ(std::string(area + n, kLongDateArea - n), std::string(kLongDateArea - n, ' '));
    }
}

TEST(Calendar, BeforeThe29February1972IsOutOfRange)
{
    calendar_date date;
    for (int32_t t : {68169599, 0, -1, -2147483647 - 1})
        EXPECT_FALSE(convert_time_value(t, &date)) << t;
}

TEST(Calendar, SlashDatesAndEdateYears)
{
    char area[kSlashDateArea];
    // The two numbers are written in the order given, so the caller chooses whether month or day
    // comes first. A two-digit year leaves two blanks.
    slash_date(area, 6, 15, 1975, true);
    EXPECT_EQ(std::string(area, kSlashDateArea), "06/15/1975");
    slash_date(area, 31, 12, 1980, false);
    EXPECT_EQ(std::string(area, kSlashDateArea), "31/12/80  ");
    struct {
        int year, shown;
    } years[] = {{1972, 2072}, {1979, 2079}, {1980, 1980}, {2000, 2000}, {5, 2005}, {85, 185}};
    for (auto y : years)
        EXPECT_EQ(edate_year(y.year), y.shown) << y.year;
    char clock[kClockText];
    clock_text(clock, 1, 2, 3);
    EXPECT_EQ(std::string(clock, kClockText), "01:02:03");
}

struct suffix_case {
    const char *file;
    // Size of the blank-padded area, not of the name. A suffix that does not fit is cut: NAME in 6
    // becomes NAME.F.
    int length;
    const char *suffix;
    // When false, a suffix already there is kept, and one is added only to a name without.
    bool replace;
    const char *result;
    // 1 when the name came with a different suffix, replaced or not; a difference of case alone
    // gives 0.
    int flag;
};

TEST(NameEditing, Suffixes)
{
    // Replacing overwrites only as many characters as the new suffix has, so HTML under FOR
    // becomes FORL. A point in a directory name does not start a suffix.
    const suffix_case cases[] = {
        {"NAME", 12, "for", true, "NAME.for", 0},
        {"NAME.F", 12, "FOR", true, "NAME.FOR", 1},
        {"A.for", 12, "FOR", true, "A.FOR", 0},
        {"NAME.HTML", 12, "FOR", true, "NAME.FORL", 1},
        {"NAME", 6, "FOR", true, "NAME.F", 0},
        {"NAME", 4, "FOR", true, "NAME", 0},
        {"NAME.F", 12, "FOR", false, "NAME.F", 1},
        {"NAME.for", 12, "FOR", false, "NAME.for", 0},
        {"NAME", 12, "FOR", false, "NAME.FOR", 0},
        {"DIR.X\\NAME", 16, "FOR", false, "DIR.X\\NAME.FOR", 0},
        {"C:NAME", 12, "F", true, "C:NAME.F", 0},
    };
    for (const auto &c : cases) {
        std::string file(c.file);
        file.resize(c.length, ' ');
        int flag = set_suffix(file.data(), c.length, c.suffix, static_cast<int>(strlen(c.suffix)), c.replace);
        std::string expected(c.result);
        expected.resize(c.length, ' ');
        EXPECT_EQ(file, expected) << c.file << " " << c.suffix;
        EXPECT_EQ(flag, c.flag) << c.file << " " << c.suffix;
    }
    // The result is the offset behind the last backslash; 4 of 4 means an empty local name.
    EXPECT_EQ(local_name_start("A\\B\\", 4), 4);
    EXPECT_EQ(local_name_start("NAME", 4), 0);
}

TEST(NameEditing, ArgumentNumbers)
{
    // On refusal the value still holds the digits taken so far: 2147483648 stops before its last
    // digit and leaves 214748364. The negative limit reaches one further, and a blank ends the
    // number, so "5 6" is 5.
    struct {
        const char *text;
        bool number;
        int32_t value;
    } cases[] = {
        {"-42", true, -42},         {"+7", true, 7},          {"12X", false, 12},
        {"A", false, 0},            {"99999999999", false, 999999999},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 214748364}, {"5 6", true, 5},
    };
    for (const auto &c : cases) {
        char area[80];
        memset(area, ' ', sizeof area);
        memcpy(area, c.text, strlen(c.text));
        int32_t value = -1;
        EXPECT_EQ(argument_number(area, sizeof area, &value), c.number) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    char digits[80];
    memset(digits, '7', sizeof digits);
    int32_t value;
    EXPECT_FALSE(argument_number(digits, sizeof digits, &value));
}

TEST(NameEditing, JoinedArguments)
{
    std::string long_argument(200, 'x');
    const char *vector[] = {"prog", "A", "", "\"two words\"", "-42", long_argument.c_str()};
    char line[40];
    // The range runs from 1 up to but not including 5. The empty argument leaves no extra blank.
    join_arguments(line, sizeof line, vector, 1, 5);
    EXPECT_EQ(std::string(line, sizeof line), std::string("A \"two words\" -42").append(23, ' '));
    join_arguments(line, 10, vector, 1, 5);
    EXPECT_EQ(std::string(line, 10), "A \"two wor");
    char wide[300];
    join_arguments(wide, sizeof wide, vector, 5, 6);
    // An argument of 200 characters is cut to 128, in joining as in argument_length().
    EXPECT_EQ(std::string(wide, 129), std::string(128, 'x') + " ");
    EXPECT_EQ(argument_length(long_argument.c_str()), 128);
    EXPECT_EQ(argument_length("ab  "), 2);
}

TEST(FileForms, DosDatesAndTimes)
{
    // DOS times store seconds in twos, so 31 reads back as 30.
    uint32_t date = dos_date(2003, 3, 2), time = dos_time(13, 45, 31);
    char d[11], t[9];
    dos_date_text(date, d);
    dos_time_text(time, t);
    EXPECT_STREQ(d, "02-03-2003");
    EXPECT_STREQ(t, "13:45:30");
    // The DOS year field has seven bits counted from 1980, so 2107 is the last year and 2108 is
    // refused.
    struct {
        const char *date, *time;
        bool read;
        uint16_t packed_date, packed_time;
    } cases[] = {
        {"02-03-2003", "13:45:30", true, static_cast<uint16_t>(date), static_cast<uint16_t>(time)},
        {"31-12-99", "23:59:58", true, static_cast<uint16_t>(dos_date(1999, 12, 31)), static_cast<uint16_t>(dos_time(23, 59, 58))},
        {"01-01-1980", "00:00:00", true, static_cast<uint16_t>(dos_date(1980, 1, 1)), 0},
        {"01-01-05", "00:00:00", true, static_cast<uint16_t>(dos_date(2005, 1, 1)), 0},
        {"32-01-1980", "00:00:00", false, 0, 0},
        {"01-13-1980", "00:00:00", false, 0, 0},
        {"01-01-2108", "00:00:00", false, 0, 0},
        {"01-01", "00:00:00", false, 0, 0},
        {"", "", false, 0, 0},
        {"01-01-1980", "24:00:00", false, 0, 0},
    };
    for (const auto &c : cases) {
        uint16_t pd = 0, pt = 0;
        EXPECT_EQ(read_date_time_texts(c.date, c.time, &pd, &pt), c.read) << c.date << " " << c.time;
        if (c.read) {
            EXPECT_EQ(pd, c.packed_date) << c.date;
            EXPECT_EQ(pt, c.packed_time) << c.time;
        }
    }
}

TEST(FileForms, ChecksumPair)
{
    // The expected pair fits little-endian groups of four bytes, the last filled up with zeros:
    // the words 1 and 3 add up to 4, and the running totals 1 and 4 add up to 5.
    const unsigned char bytes[] = {1, 0, 0, 0, 3};
    checksum_state state;
    checksum_piece(state, bytes, sizeof bytes);
    uint32_t pair[2];
    checksum_result(state, pair);
    EXPECT_EQ(pair[0], 4u);
    EXPECT_EQ(pair[1], 5u);
    checksum_state empty;
    checksum_result(empty, pair);
    EXPECT_EQ(pair[0], 0u);
    EXPECT_EQ(pair[1], 0u);
}

TEST(FileForms, QuotationMarks)
{
    char out[16];
    // A null second argument edits the text in place, so the array needs room for two marks and
    // the terminator. A text already quoted is left as it is.
    char text[16] = "ab";
    dquote(text, out);
    EXPECT_STREQ(out, "\"ab\"");
    dquote(text, nullptr);
    EXPECT_STREQ(text, "\"ab\"");
    dquote(text, nullptr);
    EXPECT_STREQ(text, "\"ab\"");
    // What follows the closing mark is dropped; a text without a closing mark loses just the
    // opening one.
    char quoted[16] = "\"ab\"cd";
    dunquote(quoted, out);
    EXPECT_STREQ(out, "ab");
    dunquote(quoted, nullptr);
    EXPECT_STREQ(quoted, "ab");
    char open[8] = "\"ab";
    dunquote(open, nullptr);
    EXPECT_STREQ(open, "ab");
    // The marks and the terminator take 3 bytes: kQuoteArea - 2 characters would need one byte too
    // many and stay unchanged, while kQuoteArea - 3 just fit.
    std::string big(kQuoteArea - 2, 'x');
    std::string copy = big;
    dquote(copy.data(), nullptr);
    EXPECT_EQ(copy, big);
    std::string fits(kQuoteArea - 3, 'y');
    fits.reserve(kQuoteArea);
    std::string room = fits + std::string(3, 0);
    dquote(room.data(), nullptr);
    EXPECT_EQ(std::string(room.c_str()), "\"" + fits + "\"");
}

}  // namespace
