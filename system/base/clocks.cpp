// The library's wall clock and the second counts of the date routines.
#include "base.h"

#include <windows.h>

namespace {

// Reads the Windows local time and turns it into fields, text, millisecond counts and elapsed
// seconds. c_dclock_at keeps its first reading in clock_start and measures later calls against it;
// CLOCK goes through it and narrows the result to float, so both share one start.
// reset_library_clock, which start_system_base runs, clears that start.
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The clock start: a day number and the seconds of that day; 0.0 seconds
// means the clock has not started.
struct {
    int32_t day;
    double seconds;
} clock_start;

// 0..364; 29 February counts as 28 February.
int day_number(const SYSTEMTIME &t)
{
    // 1 March gives 0 + 59 = 59; 29 February also gives 28 + 31 = 59 and is taken back to 58, the
    // number of 28 February.
    int day = t.wDay - 1 + kDaysBefore[t.wMonth - 1];
    if (t.wMonth == 2 && t.wDay == 29)
        --day;
    return day;
}

double seconds_of_day(const SYSTEMTIME &t)
{
    return t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

}  // namespace

extern "C" {

void read_local_date_time(local_date_time *now)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    *now = {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

bool time_zone_bias(int *minutes)
{
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        return false;
    *minutes = static_cast<int>(zone.Bias);
    return true;
}

bool time_zone_offset_now(int *minutes)
{
    TIME_ZONE_INFORMATION zone;
    DWORD which = GetTimeZoneInformation(&zone);
    if (which == TIME_ZONE_ID_INVALID)
        return false;
    // Windows defines UTC as local time plus bias, so the sum is negated to give minutes ahead of
    // UTC: a bias of -60 with a daylight bias of -60 gives 120.
    LONG bias = zone.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (which == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    *minutes = -static_cast<int>(bias);
    return true;
}

char *TIME(char *result, int length)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    const int fields[3] = {t.wHour, t.wMinute, t.wSecond};
    char text[8];
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = static_cast<char>('0' + fields[i] / 10);
        text[3 * i + 1] = static_cast<char>('0' + fields[i] % 10);
        if (i < 2)
            text[3 * i + 2] = ':';
    }
    // The text is not NUL-terminated: a shorter result cuts it, a longer one is filled with
    // blanks.
    for (int i = 0; i < length; ++i)
        result[i] = i < 8 ? text[i] : ' ';
    return result;
}

void reset_library_clock()
{
    clock_start.day = 0;
    clock_start.seconds = 0.0;
}

uint32_t milliseconds_after_midnight()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return (t.wHour * 3600u + t.wMinute * 60u + t.wSecond) * 1000u + t.wMilliseconds;
}

// Seconds since the clock started; the first call starts it.
void c_dclock_at(double *elapsed)
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    int day = day_number(t);
    double seconds = seconds_of_day(t);
    if (clock_start.seconds == 0.0) {
        *elapsed = 0;
        clock_start.day = day;
        clock_start.seconds = seconds;
        return;
    }
    // A smaller day number means that one year end has passed: from 364 to 0 gives 0 + 365 - 364 =
    // 1 day.
    int days = day > clock_start.day ? day - clock_start.day : day == clock_start.day ? 0 : day + 365 - clock_start.day;
    *elapsed = days * 86400.0 + seconds - clock_start.seconds;
}

void CLOCK(float *elapsed)
{
    double seconds;
    c_dclock_at(&seconds);
    *elapsed = static_cast<float>(seconds);
}

// Every fourth year counts as a leap year.
void SECONDS_SINCE_1900(double *seconds, const int16_t *second, const int16_t *minute, const int16_t *hour,
                        const int16_t *day, const int16_t *month, const int16_t *year)
{
    int y = *year, m = *month;
    // The second term adds the leap days of earlier years, the test below that of the year itself:
    // 1 March 1904 is 1460 + 1 + 59 + 1 = 1521 days.
    double total = (y - 1900) * 31536000.0 + ((y - 1897) / 4) * 86400.0 + (kDaysBefore[m - 1] + *day - 1) * 86400.0;
    if (y % 4 == 0 && m > 2)
        total += 86400.0;
    *seconds = total + *hour * 3600.0 + *minute * 60.0 + *second;
}

}

void start_system_base() { reset_library_clock(); }
