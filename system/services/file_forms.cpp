// The forms of the file utilities without any platform.
#include "file_forms.h"

#include <cstring>

namespace {

// Writes the last two decimal digits without a terminator, so 1980 gives "80"; a four-digit year
// takes two calls.
void two(char *to, unsigned value)
{
    to[0] = static_cast<char>('0' + value / 10 % 10);
    to[1] = static_cast<char>('0' + value % 10);
}

// "%d" at OFFSET of TEXT: blanks, a sign, digits; -1 when there are no
// digits or TEXT ends before OFFSET. Values past six digits are held at 999999.
int read_number(const char *text, size_t offset)
{
    // Looks at each character up to OFFSET, so a short text is never read past its terminator.
    for (size_t i = 0; i <= offset; ++i)
        if (!text[i])
            return -1;
    const char *p = text + offset;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return -1;
    int n = 0;
    // Testing n before multiplying prevents overflow: 12345 can take a sixth digit, but from
    // 100000 on a further digit gives 999999.
    for (; *p >= '0' && *p <= '9'; ++p)
        n = n < 100000 ? n * 10 + (*p - '0') : 999999;
    return negative ? -n : n;
}

}  // namespace

uint32_t dos_date(int year, int month, int day)
{
    // The fields do not overlap while they are in range: 15 March 2024 gives 44 * 512 + 3 * 32 +
    // 15 = 22639. Ranges are not checked here.
    return static_cast<uint32_t>((year - 1980) * 512 + month * 32 + day);
}

// Seconds are stored in steps of two, so 13:45:31 gives 26624 + 1440 + 15 = 28079 and reads back
// as 13:45:30.
uint32_t dos_time(int hour, int minute, int second) { return static_cast<uint32_t>(hour * 2048 + minute * 32 + second / 2); }

void dos_date_text(uint32_t date, char text[11])
{
    two(text, date & 31);
    text[2] = '-';
    two(text + 3, (date >> 5) & 15);
    text[5] = '-';
    unsigned year = ((date >> 9) & 127) + 1980;
    two(text + 6, year / 100);
    two(text + 8, year);
    text[10] = 0;
}

void dos_time_text(uint32_t time, char text[9])
{
    two(text, (time >> 11) & 31);
    text[2] = ':';
    two(text + 3, (time >> 5) & 63);
    text[5] = ':';
    two(text + 6, (time & 31) * 2);
    text[8] = 0;
}

bool read_date_time_texts(const char *date_text, const char *time_text, uint16_t *date, uint16_t *time)
{
    int day = read_number(date_text, 0), month = read_number(date_text, 3), year = read_number(date_text, 6);
    int hour = read_number(time_text, 0), minute = read_number(time_text, 3), second = read_number(time_text, 6);
    // Turns the year into an offset from 1980: 2024 and 24 both give 44, 99 gives 19, and 100 to
    // 1979 give -1. The seven-bit field ends at 127, the year 2107.
    int field = year >= 1980 ? year - 1980 : year >= 80 && year <= 99 ? year - 80 : year >= 0 && year < 80 ? year + 20 : -1;
    if (field < 0 || field > 127 || day < 1 || day > 31 || month < 1 || month > 12 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    *date = static_cast<uint16_t>(month * 32 | day | field * 512);
    *time = static_cast<uint16_t>(hour * 2048 | minute * 32 | second / 2);
    return true;
}

// A piece other than the last must have a length divisible by 4, or zero padding would land in the
// middle of the data. Bytes 1 2 3 4 5 give the words 0x04030201 and 0x00000005. The sum ignores
// word order; the shift in mix makes it count.
void checksum_piece(checksum_state &state, const unsigned char *piece, size_t n)
{
    for (size_t i = 0; i < n; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4 && i + k < n; ++k)
            word |= static_cast<uint32_t>(piece[i + k]) << (8 * k);
        state.sum += word;
        state.mix = (state.mix << 1) ^ word;
    }
    state.length += n;
}

void checksum_result(const checksum_state &state, uint32_t pair[2])
{
    pair[0] = state.sum;
    pair[1] = static_cast<uint32_t>(state.mix * static_cast<uint32_t>(state.length));
}

void dquote(char *text, char *out)
{
    if (text[0] == '"') {
        if (out && out != text)
            strcpy(out, text);
        return;
    }
    size_t n = strlen(text);
    if (!out) {
        // In place, at most 1997 characters are quoted: two marks and the terminator fill the 2000
        // bytes. The caller's buffer must have room for the two added characters.
        if (n + 3 > kQuoteArea)
            return;
        out = text;
    }
    // The text moves before the opening mark is stored, because in place that mark overwrites its
    // first character; memmove allows the overlap.
    memmove(out + 1, text, n);
    out[0] = '"';
    out[n + 1] = '"';
    out[n + 2] = 0;
}

void dunquote(char *text, char *out)
{
    if (text[0] != '"') {
        if (out && out != text)
            strcpy(out, text);
        return;
    }
    if (!out)
        out = text;
    const char *from = text + 1;
    // The closing mark is found before anything moves, since OUT may be TEXT itself. Text after
    // that mark is dropped: "a b" c gives a b.
    const char *end = strchr(from, '"');
    size_t n = end ? static_cast<size_t>(end - from) : strlen(from);
    memmove(out, from, n);
    out[n] = 0;
}
