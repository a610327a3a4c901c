// The utility library's text algorithms without any platform: integers in
// English words and wildcard matching (built natively for the host tests).
#pragma once

#include <cstdint>

// The position of the last character that is not a blank (0 for none);
// a negative length counts as 0.
inline int trimmed_length(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length > 0 ? length : 0;
}

// The work area of the words: the longest value, MINUS included, takes 131
// characters and the blank after its last word.
constexpr int kNumberWordsCapacity = 132;

// VALUE in upper-case words with British "AND", each word followed by a
// blank, into WORDS (blank-filled to the capacity); gives the trimmed length.
int number_words(int32_t value, char words[kNumberWordsCapacity]);

// Whether TEXT (its declared length) matches PATTERN, which holds "*", "?"
// or "[" (the caller compares other patterns as CHARACTER values): "*" any
// run, "?" one character, "[...]" and "[!...]" classes with ranges. A
// failed continuation is remembered, so the work stays within the product
// of the two lengths; past its trimmed length TEXT counts as blanks and is
// not read.
bool wildcard_match(const char *pattern, int pattern_length, const char *text, int text_length);
