// The forms of the file utilities without any platform: packed DOS dates
// and times and their texts, the checksum pair, quotation marks (built
// natively for the host tests and the fuzz target).
#pragma once

#include <cstddef>
#include <cstdint>

// DOS date: day | month << 5 | (year - 1980) << 9; time: seconds / 2 |
// minute << 5 | hour << 11.
uint32_t dos_date(int year, int month, int day);
uint32_t dos_time(int hour, int minute, int second);

// "DD-MM-YYYY" (11 bytes with the zero) and "HH:MM:SS" (9 bytes).
void dos_date_text(uint32_t date, char text[11]);
void dos_time_text(uint32_t time, char text[9]);

// The two texts back into DOS form: numbers (as "%d" reads them) at
// positions 1, 4 and 7 of each; years from 1980 on lose
// 1980, 80 to 99 lose 80, 0 to 79 count from 2000. False when a field is
// missing or out of its range (nothing to set).
bool read_date_time_texts(const char *date_text, const char *time_text, uint16_t *date, uint16_t *time);

// The checksum pair of file_checksum, piece by piece.
struct checksum_state {
    uint32_t sum = 0, mix = 0;
    uint64_t length = 0;
};
// A piece read from the file: (n + 3) / 4 little-endian words, the last
// padded with zero bytes.
void checksum_piece(checksum_state &state, const unsigned char *piece, size_t n);
// {sum, mix times the length}.
void checksum_result(const checksum_state &state, uint32_t pair[2]);

// Quotation marks: a text starts quoted when its first character is '"'.
// __dquote_string into OUT (room for the text and two marks); with OUT
// null in place, which needs the text and its marks to fit a 2,000-byte
// work area (else the text stays as it is).
constexpr size_t kQuoteArea = 2000;
void dquote(char *text, char *out);
// __dunquote_string: the characters after the opening mark up to the next
// mark or the end; with OUT null in place.
void dunquote(char *text, char *out);
