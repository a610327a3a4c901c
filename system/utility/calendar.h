// Dates of the utility library without any platform: stored time values as
// calendar dates, and the texts of the date and time routines.
#pragma once

#include <cstdint>

// A time value's date: weekday 0 (Sunday) to 6, month 1 to 12.
struct calendar_date {
    int weekday, day, month, year;
};

// Time value T (seconds since 1970 on the local clock) as a date, counted
// from 29 February 1972 in years that begin on 1 March; false when T is
// before that day.
bool convert_time_value(int32_t t, calendar_date *date);

// The seconds of the day of time value T (0..86399).
int seconds_of_day(int32_t t);

// "AA/BB/YYYY", or "AA/BB/YY" and two blanks, into a 10-character area.
constexpr int kSlashDateArea = 10;
void slash_date(char area[kSlashDateArea], int first, int second, int year, bool four_digit_year);

// The year TOEDATE# shows for a CONVDATE# year: below 80 plus 2000, 80 to
// 1979 plus 100.
int edate_year(int year);

// "Tuesday, 1 January 1980" blank-filled into a 30-character area; gives
// the trimmed length.
constexpr int kLongDateArea = 30;
int long_date(char area[kLongDateArea], int weekday, int day, int month, int year);

// "HH:MM:SS" into 8 characters.
constexpr int kClockText = 8;
void clock_text(char area[kClockText], int hour, int minute, int second);
