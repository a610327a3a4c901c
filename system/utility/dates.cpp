// Dates and clocks of the utility library: the current date as text, time
// values as dates, second counts from fixed epochs, the performance counter.
#include "utility.h"
#include "calendar.h"
#include "text_assignment.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"
#include "include/stdlib.h"
#include "include/time.h"

#include <windows.h>

namespace {

// From 1 January 1900 to 1 January 1980 in SECONDS_SINCE_1900#'s count
// (twenty leap days from 1900 to 1976).
constexpr double kSeconds1900To1980 = 80 * 31536000.0 + 20 * 86400.0;
// Ten years of 365 days plus the leap days of 1972 and 1976 make 3652 days, and 3652 * 86400 gives
// this number.
constexpr double kSeconds1970To1980 = 315532800.0;

// A caller takes one reading and draws its fields from it; separate readings for day and hour
// could fall on both sides of midnight.
local_date_time now()
{
    local_date_time t;
    read_local_date_time(&t);
    return t;
}

// DATE_FAIL=YES (any case, its first 30 characters) makes a two-digit year fatal.
void millennium_check()
{
    char value[30];
    GETENV(value, sizeof value, "DATE_FAIL", 9);
    upcase_text(value, sizeof value);
    if (texts_equal(value, sizeof value, "YES", 3))
        fortran_error<411>();
}

// The caller picks the order: DATE passes the month first, EDATE the day. A result of at least
// kSlashDateArea characters gets the four-digit year, a shorter one the two-digit year. The text
// is assigned before the DATE_FAIL test, and that test runs just for callers that pass CHECK as
// true.
void dated(char *result, int length, int first, int second, int year, bool check)
{
    char area[kSlashDateArea];
    bool four = length >= kSlashDateArea;
    slash_date(area, first, second, year, four);
    assign_text(result, length, area, kSlashDateArea);
    if (check && !four)
        millennium_check();
}

// A time value that does not convert raises error 428 here, so the callers hold no test of their
// own. weekday_of calls convert_time_value directly instead, and falls back to 0.
calendar_date date_of(const int32_t *t)
{
    calendar_date date;
    if (!convert_time_value(*t, &date))
        fortran_error<428>();
    return date;
}

void long_date_of(char *result, int length, int weekday, int day, int month, int year)
{
    char area[kLongDateArea];
    long_date(area, weekday, day, month, year);
    assign_text(result, length, area, kLongDateArea);
}

// The weekday of a local date (0 Sunday).
int weekday_of(const local_date_time &t)
{
    // Midnight will do, as just the weekday is wanted. seconds_since_1970 takes its months from 0,
    // so March goes in as 2.
    int value = seconds_since_1970(0, 0, 0, t.day, t.month - 1, t.year);
    calendar_date date;
    return convert_time_value(value, &date) ? date.weekday : 0;
}

double seconds_since_1900_of(const local_date_time &t)
{
    // SECONDS_SINCE_1900 takes its fields by reference as 16-bit integers, so they are narrowed
    // into locals first. The milliseconds are left out; c_dsecs_1900_at adds them itself.
    const int16_t second = static_cast<int16_t>(t.second), minute = static_cast<int16_t>(t.minute),
                  hour = static_cast<int16_t>(t.hour), day = static_cast<int16_t>(t.day),
                  month = static_cast<int16_t>(t.month), year = static_cast<int16_t>(t.year);
    double seconds;
    SECONDS_SINCE_1900(&seconds, &second, &minute, &hour, &day, &month, &year);
    return seconds;
}

}  // namespace

extern "C" {

void DATE(char *result, int length)
{
    local_date_time t = now();
    dated(result, length, t.month, t.day, t.year, true);
}

void EDATE(char *result, int length)
{
    local_date_time t = now();
    dated(result, length, t.day, t.month, t.year, true);
}

void FDATE(char *result, int length)
{
    local_date_time t = now();
    // Weekday and date come from the same reading, so they agree even when the call runs over
    // midnight.
    long_date_of(result, length, weekday_of(t), t.day, t.month, t.year);
}

// S(1:8) the time of day, S(9:9) a blank; only what fits S is written.
void TIME_STR(char *s, int length)
{
    // The ninth byte is set to a blank after timeofday_string, so no zero byte reaches S. An S of
    // 5 characters gets the first five of the text; a longer S keeps its bytes from the tenth on.
    char text[9];
    timeofday_string(text);
    text[8] = ' ';
    for (int i = 0; i < 9 && i < length; ++i)
        s[i] = text[i];
}

void LOCAL_TIME(int32_t *t) { *t = _time(nullptr); }

void ITIME(int32_t *fields)
{
    local_date_time t = now();
    fields[0] = t.hour;
    fields[1] = t.minute;
    fields[2] = t.second;
}

void IDATE(int32_t *fields)
{
    local_date_time t = now();
    fields[0] = t.day;
    fields[1] = t.month;
    // The year counts from 1900 and is not cut to two digits: 2024 gives 124.
    fields[2] = t.year - 1900;
}

void CONVDATE(const int32_t *t, int16_t *weekday, int16_t *day, int16_t *month, int16_t *year)
{
    // The conversion comes before the four stores, so the results are written from one complete
    // date.
    calendar_date date = date_of(t);
    *weekday = static_cast<int16_t>(date.weekday);
    *day = static_cast<int16_t>(date.day);
    *month = static_cast<int16_t>(date.month);
    *year = static_cast<int16_t>(date.year);
}

void TODATE(char *result, int length, const int32_t *t)
{
    // A negative time value is refused before any conversion. TOEDATE and TOFDATE have no such
    // test and leave the decision to convert_time_value.
    if (*t < 0)
        fortran_error<428>();
    calendar_date date = date_of(t);
    dated(result, length, date.month, date.day, date.year, false);
}

void TOEDATE(char *result, int length, const int32_t *t)
{
    calendar_date date = date_of(t);
    // Day first, and the year goes through edate_year before it is written. CHECK is false, so
    // DATE_FAIL has no say here.
    dated(result, length, date.day, date.month, edate_year(date.year), false);
}

void TOFDATE(char *result, int length, const int32_t *t)
{
    calendar_date date = date_of(t);
    long_date_of(result, length, date.weekday, date.day, date.month, date.year);
}

void TOTIME(char *result, int length, const int32_t *t)
{
    // The time value is cut to seconds within its day and then split: 45296 gives 45296 / 3600 =
    // 12, 45296 / 60 % 60 = 34 and 45296 % 60 = 56.
    int s = seconds_of_day(*t);
    char area[kClockText];
    clock_text(area, s / 3600, s / 60 % 60, s % 60);
    assign_text(result, length, area, kClockText);
}

void SECONDS_SINCE_1980(double *t) { *t = seconds_since_1900_of(now()) - kSeconds1900To1980; }

// The count is moved to 1980 and then by the fixed distance to 1970, so for the same moment it is
// SECONDS_SINCE_1980's value plus 315532800. It has whole seconds, as the milliseconds are not
// added.
void SECONDS_SINCE_1970(double *t) { *t = seconds_since_1900_of(now()) - kSeconds1900To1980 + kSeconds1970To1980; }

void c_dsecs_1900_at(double *t)
{
    if (!t)
        return;
    // Seconds and milliseconds must belong to one reading, or the value could jump by almost a
    // second. A null T is ignored.
    local_date_time n = now();
    *t = seconds_since_1900_of(n) + n.milliseconds / 1000.0;
}

// The performance counter in seconds, its frequency taken whole (64 bits).
double HIGH_RES_CLOCK()
{
    LARGE_INTEGER count, frequency;
    // The frequency is tested before the division below; any failure gives 0.0.
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0 || !QueryPerformanceCounter(&count))
        return 0.0;
    // Dividing as integers first keeps the small digits that a large count would lose as a double.
    // With a frequency of 10000000, a count of 25000001 gives 2 + 5000001 / 10000000 = 2.5000001.
    return static_cast<double>(count.QuadPart / frequency.QuadPart) +
           static_cast<double>(count.QuadPart % frequency.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // extern "C"
