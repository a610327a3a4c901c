// Dates of the utility library without any platform (built natively for
// the host tests).
#include "calendar.h"

#include <cstring>

namespace {

// Days since 1 January 1970: 365 + 365 + 31 + 28 = 789.
constexpr int kDayOf29February1972 = 789;
constexpr int kDaysInFourYears = 1461;
// March to January: the month lengths of a year that begins on 1 March.
constexpr int kMarchOnLengths[11] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31};

constexpr const char *kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

void two_digits(char *to, int value)
{
    // The remainder is taken before the sign is changed, so even the smallest int can be negated.
    // 1980 gives "80", -5 gives "05".
    value %= 100;
    if (value < 0)
        value = -value;
    to[0] = static_cast<char>('0' + value / 10);
    to[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

bool convert_time_value(int32_t t, calendar_date *date)
{
    int d = t / 86400 - kDayOf29February1972;
    if (d < 0)
        return false;
    // Day 0, 29 February 1972, was a Tuesday, hence the 2.
    date->weekday = (d + 2) % 7;
    int q = d / kDaysInFourYears;
    d -= kDaysInFourYears * q;
    int year = 1972 + 4 * q;
    // Day 0 of each four-year block is the leap day itself, handled apart so that the rest is four
    // years of 365 days.
    if (d == 0) {
        *date = {date->weekday, 29, 2, year};
        return true;
    }
    // Subtracting 1 keeps d in 1 to 365: d = 365 stays in the first year, 366 starts the second.
    int y = (d - 1) / 365;
    year += y;
    d -= 365 * y;
    int month = 3;
    // February needs no entry, as it takes what is left after the other eleven months. 1 January
    // 1980 arrives as year 1979 and d = 307; ten months take 306, leaving day 1 of month 13, which
    // becomes January of the next year.
    for (int length : kMarchOnLengths) {
        if (length >= d)
            break;
        ++month;
        d -= length;
    }
    month = (month - 1) % 12 + 1;
    if (month <= 2)
        ++year;
    date->day = d;
    date->month = month;
    date->year = year;
    return true;
}

int seconds_of_day(int32_t t)
{
    int s = t % 86400;
    // The remainder of a negative value is negative, so a day is added: -1 gives 86399.
    return s < 0 ? s + 86400 : s;
}

void slash_date(char area[kSlashDateArea], int first, int second, int year, bool four_digit_year)
{
    two_digits(area, first);
    area[2] = '/';
    two_digits(area + 3, second);
    area[5] = '/';
    if (four_digit_year) {
        two_digits(area + 6, year / 100);
        two_digits(area + 8, year);
    } else {
        two_digits(area + 6, year);
        area[8] = area[9] = ' ';
    }
}

int edate_year(int year)
{
    if (year < 80)
        return year + 2000;
    if (year < 1980)
        return year + 100;
    return year;
}

int long_date(char area[kLongDateArea], int weekday, int day, int month, int year)
{
    // The area has no terminator; the caller uses the returned length or the blanks. The bound in
    // put keeps n within the area.
    memset(area, ' ', kLongDateArea);
    int n = 0;
    auto put = [&](const char *text) {
        for (; *text && n < kLongDateArea; ++text)
            area[n++] = *text;
    };
    // The second remainder brings negative numbers into the table: weekday -1 gives Saturday. The
    // month index below wraps likewise, so month 0 gives December.
    put(kWeekdays[((weekday % 7) + 7) % 7]);
    put(", ");
    char digits[3] = {0, 0, 0};
    if (day >= 10)
        two_digits(digits, day);
    else
        digits[0] = static_cast<char>('0' + (day < 0 ? 0 : day));
    put(digits);
    put(" ");
    put(kMonths[((month - 1) % 12 + 12) % 12]);
    put(year < 2000 ? " 19" : " 20");
    char last[3] = {0, 0, 0};
    two_digits(last, year < 2000 ? year : year - 2000);
    put(last);
    return n;
}

// Fills exactly eight characters and adds no terminator.
void clock_text(char area[kClockText], int hour, int minute, int second)
{
    two_digits(area, hour);
    area[2] = ':';
    two_digits(area + 3, minute);
    area[5] = ':';
    two_digits(area + 6, second);
}
