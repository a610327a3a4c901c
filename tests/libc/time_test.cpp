// Time and date: the packed time value, the broken-down record, texts, and
// seconds since 1970.
#include "brox_test.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Exercises two families of time routines through one record layout: those on a packed double and
// those on an int of seconds since 1970. The date helper fills in a calendar date, and a
// conversion call supplies the day of the week and of the year, which the text routines then read.
// The families number the days of a year differently: 15 March 2005 is day 74 in the packed
// family, which counts from 1, and day 73 in the other, which counts from 0.
struct tm_record {
    int sec, min, hour, mday, mon, year, wday, yday, isdst;
};

// Takes the full year but a month from 0, so date(2005, 2, 15) is 15 March with a stored year of
// 105. The weekday and day of the year stay 0 until mktime fills them in.
tm_record date(int year, int mon, int mday, int hour = 0, int min = 0, int sec = 0)
{
    return {sec, min, hour, mday, mon, year - 1900, 0, 0, 0};
}

double mktime_(tm_record *r) { return brox::call<double>("mktime", r); }

uint64_t bits(double t)
{
    uint64_t b;
    std::memcpy(&b, &t, sizeof b);
    return b;
}

TEST(Time, PackedValueAndItsRecord)
{
    tm_record r = date(2005, 2, 15, 14, 30, 45);
    double t = mktime_(&r);
    // The packed value is no count of seconds: read as a double, these bits lie just above 1.0.
    EXPECT_EQ(bits(t), 0x3FF00001A49EE7ADull);
    // mktime writes into the caller's record: 31 + 28 + 15 = 74.
    EXPECT_EQ(r.yday, 74);
    EXPECT_EQ(r.wday, 2);
    auto *back = brox::call<tm_record *>("localtime", &t);
    EXPECT_EQ(back->year, 105);
    EXPECT_EQ(back->mon, 2);
    EXPECT_EQ(back->mday, 15);
    EXPECT_EQ(back->hour, 14);
    EXPECT_EQ(back->min, 30);
    EXPECT_EQ(back->sec, 45);
    EXPECT_EQ(back->yday, 74);
    EXPECT_EQ(brox::call<tm_record *>("gmtime", &t)->yday, 74);
    // The two routines hand out different records, so calling gmtime leaves the one from localtime
    // alone.
    EXPECT_NE(brox::call<tm_record *>("gmtime", &t), back);
}

// The March rows tell the leap years apart: 31 + 29 + 1 = 61 in 2000, but 31 + 28 + 1 = 60 in
// 1900, a century year not divisible by 400. Weekdays count from Sunday as 0.
TEST(Time, DayOfYearAndWeek)
{
    struct { int year, mon, mday, yday, wday; } cases[] = {
        {2005, 0, 1, 1, 6}, {2000, 2, 1, 61, 3}, {1900, 2, 1, 60, 4}, {2000, 0, 1, 1, 6}, {2024, 11, 31, 366, 2},
    };
    for (const auto &c : cases) {
        tm_record r = date(c.year, c.mon, c.mday);
        mktime_(&r);
        EXPECT_EQ(r.yday, c.yday) << c.year << "-" << c.mon;
        EXPECT_EQ(r.wday, c.wday) << c.year << "-" << c.mon;
    }
    tm_record bad = date(2005, -1, 1);
    tm_record before = bad;
    EXPECT_EQ(mktime_(&bad), -1.0);
    // A month out of range must be refused before anything is stored, so the record is compared
    // whole.
    EXPECT_EQ(std::memcmp(&bad, &before, sizeof bad), 0);
}

TEST(Time, LaterIsGreater)
{
    tm_record a = date(2004, 11, 31, 23, 59, 59), b = date(2005, 0, 1);
    EXPECT_LT(mktime_(&a), mktime_(&b));
    tm_record day1 = date(2005, 2, 15, 10), day2 = date(2005, 2, 16, 10);
    double t1 = mktime_(&day1), t2 = mktime_(&day2);
    // Packed values order correctly but their plain difference is not in seconds, so difftime has
    // to do the conversion.
    EXPECT_EQ(brox::call<double>("difftime", t2, t1), 86400.0);
}

TEST(Time, Texts)
{
    tm_record r = date(2000, 0, 1);
    // Without this call the weekday would still be 0 and the text would begin with "Sun".
    mktime_(&r);
    EXPECT_STREQ(brox::call<char *>("asctime", &r), "Sat Jan  1 00:00:00 2000\n");

    tm_record s = date(2005, 2, 15, 0, 7, 9);
    mktime_(&s);
    // Not all numbers are padded: "%y" gives "5" for 2005 while "%j" gives "074". Hour 0 is "12"
    // under "%I", and an unknown letter such as "%Q" stands for itself.
    struct { const char *format; const char *text; } cases[] = {
        {"%y", "5"}, {"%Y", "2005"}, {"%I", "12"}, {"%H", "00"}, {"%Q", "Q"}, {"%%", "%"}, {"%j", "074"},
        {"%a %A %b %B", "Tue Tuesday Mar March"}, {"%c", "Tue Mar 15 00:07:09 2005"}, {"%x", "Tue Mar 15 2005"},
        {"%X", "00:07:09"}, {"%p", "AM"}, {"%m/%d", "03/15"}, {"%w", "2"}, {"%U", "10"}, {"%W", "10"},
        {"%Z", "GMT"}, {"at %M:%S", "at 07:09"},
    };
    for (const auto &c : cases) {
        char text[80];
        size_t n = brox::call<size_t>("strftime", text, sizeof text, c.format, &s);
        EXPECT_STREQ(text, c.text) << c.format;
        EXPECT_EQ(n, std::strlen(c.text)) << c.format;
    }
    char small[8];
    // "2005-03" needs 8 bytes with its terminator, so a limit of 5 returns 0.
    EXPECT_EQ(brox::call<size_t>("strftime", small, 5, "%Y-%m", &s), 0u);
}

TEST(Time, SecondsSince1970)
{
    // 5097600 is 59 days of 86400 seconds, the length of January and February 1970, hence 1 March.
    // The 1972 rows sit on both sides of the leap day.
    struct { int seconds, year, mon, mday, hour, yday, wday; } cases[] = {
        {0, 70, 0, 1, 0, 0, 4}, {5097600, 70, 2, 1, 0, 59, 0}, {68169600, 72, 1, 29, 0, 59, 2},
        {68256000, 72, 2, 1, 0, 60, 3}, {1110897045, 105, 2, 15, 14, 73, 2},
    };
    for (const auto &c : cases) {
        auto *r = brox::call<tm_record *>("_localtime", &c.seconds);
        EXPECT_EQ(r->year, c.year) << c.seconds;
        EXPECT_EQ(r->mon, c.mon) << c.seconds;
        EXPECT_EQ(r->mday, c.mday) << c.seconds;
        EXPECT_EQ(r->hour, c.hour) << c.seconds;
        EXPECT_EQ(r->yday, c.yday) << c.seconds;
        EXPECT_EQ(r->wday, c.wday) << c.seconds;
        // Converts the record back, which also covers the minutes and seconds that are not
        // compared above; this routine wants the full year.
        EXPECT_EQ(brox::call<int>("seconds_since_1970", r->sec, r->min, r->hour, r->mday, r->mon, r->year + 1900),
                  c.seconds);
    }
    tm_record old = date(1969, 5, 1);
    // A date before 1970 gives 0, not a negative count.
    EXPECT_EQ(brox::call<int>("_mktime", &old), 0);
    tm_record leap = date(1972, 2, 1);
    EXPECT_EQ(brox::call<int>("_mktime", &leap), 68256000);
    EXPECT_EQ(brox::call<double>("_difftime", 100, 40), 60.0);
    int zero = 0;
    EXPECT_STREQ(brox::call<char *>("_ctime", &zero), "Thu Jan  1 00:00:00 1970\n");
}

TEST(Time, Clocks)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    double t = brox::call<double>("time", static_cast<double *>(nullptr));
    auto *r = brox::call<tm_record *>("localtime", &t);
    // Only year and month are compared, as finer fields could change between the two clock
    // readings.
    EXPECT_EQ(r->year + 1900, now.wYear);
    EXPECT_EQ(r->mon + 1, now.wMonth);
    double since_start = brox::call<double>("clock");
    EXPECT_GE(since_start, 0.0);
    EXPECT_LT(since_start, 600.0);

    double seconds = 0;
    short second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 1970;
    brox::exported<void (*)(double *, short *, short *, short *, short *, short *, short *)>("SECONDS_SINCE_1900#")(
        &seconds, &second, &minute, &hour, &day, &month, &year);
    // This is 25568 days of 86400 seconds, one more than the 25567 days from 1 January 1900 to 1
    // January 1970.
    EXPECT_EQ(seconds, 2209075200.0);

    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    // Windows defines Bias as UTC minus local time in minutes; the routine returns the opposite
    // sign.
    EXPECT_EQ(brox::call<int>("get_time_zone_bias"), -static_cast<int>(zone.Bias));
}

}  // namespace
