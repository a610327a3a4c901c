// The utility library's string routines: CHARACTER variables edited in
// place, integers as digits, placing and counting text, and C texts brought
// back into CHARACTER variables.
#include "utility.h"
#include "text_assignment.h"

extern "C" {

// TRIM#: left-justified; an all-blank text is unchanged.
void trim_text(char *text, int length)
{
    int first = 0;
    while (first < length && text[first] == ' ')
        ++first;
    if (first == 0 || first >= length)
        return;
    for (int i = first; i < length; ++i)
        text[i - first] = text[i];
    for (int i = length - first; i < length; ++i)
        text[i] = ' ';
}

// TRIMR#: right-justified; an all-blank text is unchanged.
void trim_right(char *text, int length)
{
    int used = trimmed_length(text, length);
    int shift = length - used;
    if (used == 0 || shift == 0)
        return;
    for (int i = used - 1; i >= 0; --i)
        text[i + shift] = text[i];
    for (int i = 0; i < shift; ++i)
        text[i] = ' ';
}

void upcase_text(char *text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

void lcase_text(char *text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
}

// CHAR_FILL#: every position receives the first character of FILL (a blank
// for an empty FILL, as assigning it would give).
void char_fill(char *text, const char *fill, int length, int fill_length)
{
    char c = fill_length > 0 ? fill[0] : ' ';
    for (int i = 0; i < length; ++i)
        text[i] = c;
}

// APPEND_STRING#: TAIL, complete, assigned to TEXT after its trimmed length.
void append_string(char *text, const char *tail, int length, int tail_length)
{
    int used = trimmed_length(text, length);
    if (used < length)
        assign_text(text + used, length - used, tail, tail_length);
}

// COMPRESS#: runs of blanks become tabs for stops every 8 columns (columns
// of the text as it was); blanks pending at the end are dropped. The text
// is rewritten behind the reading position, so in place is safe.
void compress_text(char *text, int16_t *new_length, int length)
{
    int written = 0;
    int pending = 0;
    for (int column = 1; column <= length; ++column) {
        if ((column - 1) % 8 == 0 && pending > 0) {
            text[written++] = '\t';
            pending = 0;
        }
        char c = text[column - 1];
        if (c == ' ') {
            ++pending;
            continue;
        }
        for (; pending > 0; --pending)
            text[written++] = ' ';
        text[written++] = c;
    }
    *new_length = static_cast<int16_t>(written);
}

// NONBLK: the position of the first character that is not a blank, 0 for none.
int32_t first_nonblank(const char *text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] != ' ')
            return i + 1;
    return 0;
}

int32_t declared_length(const char *, int length) { return length; }

// CNUM#: the value in decimal, left-justified; asterisks when it does not fit.
void cnum_text(char *result, int result_length, const int32_t *value)
{
    static const char stars[] = "*****************";
    static const char lowest[] = "-2147483648";
    assign_text(result, result_length, "", 0);
    int32_t n = *value;
    if (n == 0) {
        assign_text(result, result_length, "0", 1);
        return;
    }
    if (n == INT32_MIN) {
        assign_text(result, result_length, lowest, sizeof lowest - 1);
        return;
    }
    int position = 0;
    if (n < 0) {
        if (result_length > 0)
            result[0] = '-';
        position = 1;
        n = -n;
    }
    int32_t divisor = 1000000000;
    while (divisor > n)
        divisor /= 10;
    for (; divisor > 0; divisor /= 10) {
        if (++position > result_length) {
            assign_text(result, result_length, stars, sizeof stars - 1);
            return;
        }
        result[position - 1] = static_cast<char>('0' + n / divisor);
        n %= divisor;
    }
}

// CENTRE#: TEXT, complete, from column K = (WIDTH - trimmed length) / 2 in
// 16-bit arithmetic; a K below 1 places it from column 1.
void centre_text(char *result, int result_length, const char *text, const int16_t *width, int length)
{
    assign_text(result, result_length, "", 0);
    int16_t difference = static_cast<int16_t>(*width - trimmed_length(text, length));
    int column = difference / 2;
    if (column < 1)
        column = 1;
    if (column <= result_length)
        assign_text(result + column - 1, result_length - column + 1, text, length);
}

int32_t rgb_value(const int32_t *red, const int32_t *green, const int32_t *blue)
{
    return (*blue & 255) * 65536 + (*green & 255) * 256 + (*red & 255);
}

// SAYINT#: the words of the value, or asterisks in every position when
// they do not fit the result.
void sayint_text(char *result, int result_length, const int32_t *value)
{
    static const char stars[] = "****************************************************";
    char words[kNumberWordsCapacity];
    int length = number_words(*value, words);
    if (length > result_length)
        assign_text(result, result_length, stars, sizeof stars - 1);
    else
        assign_text(result, result_length, words, length);
}

// WILDCHECK#: a pattern without "*", "?" and "[" compares as a CHARACTER value.
int16_t wildcheck(const char *pattern, const char *text, int pattern_length, int text_length)
{
    for (int i = 0; i < pattern_length; ++i)
        if (pattern[i] == '*' || pattern[i] == '?' || pattern[i] == '[')
            return wildcard_match(pattern, pattern_length, text, text_length) ? 1 : 0;
    return texts_equal(pattern, pattern_length, text, text_length) ? 1 : 0;
}

// GET_CSTRING#: the C text, read no further than LENGTH characters, cut or
// blank-filled to LENGTH.
void get_cstring(char *text, const char *c_text, const int32_t *length)
{
    int n = 0;
    while (n < *length && c_text[n] != 0)
        ++n;
    assign_text(text, *length, c_text, n);
}

// FSTRCPY: TEXT up to its trimmed length, a zero byte and blanks, SIZE bytes
// in all; a text of SIZE bytes or more is cut to SIZE and has no zero byte.
void fstrcpy(char *destination, int size, const char *text, int length)
{
    if (size <= 0)
        return;
    int used = trimmed_length(text, length);
    if (used >= size) {
        assign_text(destination, size, text, size);
        return;
    }
    assign_text(destination, used, text, used);
    destination[used] = 0;
    assign_text(destination + used + 1, size - used - 1, "", 0);
}

}
