// SAYINT#'s words and WILDCHECK#'s matcher.
#include "text_algorithms.h"

#include <cstdlib>
#include <cstring>

namespace {

const char *const number_names[28] = {
    "ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",     "FIVE",    "SIX",     "SEVEN",
    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",   "THIRTEEN", "FOURTEEN", "FIFTEEN",
    "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN", "TWENTY",   "THIRTY",  "FORTY",   "FIFTY",
    "SIXTY",   "SEVENTY", "EIGHTY",    "NINETY"};

struct word_area {
    char *words;
    int placed = 0;
    bool and_allowed = false;

    void place(const char *word)
    {
        int n = static_cast<int>(strlen(word));
        memcpy(words + placed, word, n);
        placed += n + 1;
    }

    // 1 to 999.
    void hundreds(uint32_t y)
    {
        uint32_t h = y / 100;
        if (h != 0) {
            place(number_names[h]);
            place("HUNDRED");
            and_allowed = true;
        }
        uint32_t r = y - 100 * h;
        if (and_allowed && r != 0)
            place("AND");
        if (r / 10 > 1) {
            place(number_names[r / 10 + 18]);
            r %= 10;
        }
        if (r != 0)
            place(number_names[r]);
    }

    // 0 to 999,999.
    void thousands(uint32_t x)
    {
        uint32_t t = x / 1000;
        if (t != 0) {
            hundreds(t);
            place("THOUSAND");
            and_allowed = true;
        }
        if (x - 1000 * t != 0)
            hundreds(x - 1000 * t);
    }
};

}  // namespace

int number_words(int32_t value, char words[kNumberWordsCapacity])
{
    memset(words, ' ', kNumberWordsCapacity);
    word_area area{words};
    if (value == 0) {
        area.place("ZERO");
    } else {
        // The magnitude in unsigned arithmetic: -2147483648 has one too.
        uint32_t magnitude = static_cast<uint32_t>(value);
        if (value < 0) {
            area.place("MINUS");
            magnitude = 0u - magnitude;
        }
        uint32_t millions = magnitude / 1000000;
        uint32_t rest = magnitude - millions * 1000000;
        if (millions != 0) {
            area.thousands(millions);
            area.place("MILLION");
            if (rest >= 1 && rest <= 99)
                area.place("AND");
            area.and_allowed = false;
        }
        area.thousands(rest);
    }
    return trimmed_length(words, area.placed);
}

namespace {

struct retry_entry {
    int star;        // pattern position of the "*"
    int start;       // text position where it began
    int covered;     // characters it covers next
};

// The failed continuations after a "*": one bit per (pattern position, text
// position). Without storage the search runs unremembered, with the same results.
struct failed_states {
    unsigned char *bits = nullptr;
    int columns = 0;

    failed_states(int pattern_length, int text_length, int stars)
    {
        if (stars < 2)
            return;  // one "*" retries each text position once anyway
        columns = text_length + 2;
        size_t count = (static_cast<size_t>(pattern_length) + 2) * static_cast<size_t>(columns);
        bits = static_cast<unsigned char *>(calloc(count / 8 + 1, 1));
    }
    ~failed_states() { free(bits); }

    // Whether (i, j) was entered before; it is marked from now on.
    bool seen_before(int i, int j)
    {
        if (!bits)
            return false;
        size_t index = static_cast<size_t>(i) * columns + j;
        unsigned char mask = static_cast<unsigned char>(1u << (index & 7));
        bool seen = (bits[index >> 3] & mask) != 0;
        bits[index >> 3] |= mask;
        return seen;
    }
};

}  // namespace

bool wildcard_match(const char *pattern, int pattern_length, const char *text, int text_length)
{
    const int lp = trimmed_length(pattern, pattern_length);
    const int lt = trimmed_length(text, text_length);
    int stars = 0;
    for (int k = 0; k < lp; ++k)
        stars += pattern[k] == '*';

    // Entries have rising star positions: no more of them than stars.
    retry_entry inline_stack[50];
    retry_entry *stack = inline_stack;
    if (stars > 50) {
        stack = static_cast<retry_entry *>(malloc(sizeof(retry_entry) * stars));
        if (!stack)
            return false;
    }
    failed_states failed(lp, lt, stars);
    int depth = 0;

    // The pattern character at i, the text's at j (1-based); past LT a
    // blank, as CHARACTER values are padded (TEXT is not read there).
    auto p = [&](int i) { return static_cast<unsigned char>(pattern[i - 1]); };
    auto t = [&](int j) -> int { return j <= lt ? static_cast<unsigned char>(text[j - 1]) : ' '; };

    enum { retry, matched, refused } outcome;
    int i = 1, j = 1;
    for (;;) {
        outcome = matched;
        while (i <= lp && outcome == matched) {
            int c = p(i);
            if (c == '*') {
                stack[depth++] = {i, j, 0};
                outcome = retry;
                break;
            }
            if (c == '?') {
                if (j > lt)
                    outcome = refused;
                else
                    ++j;
            } else if (c == '[') {
                if (j > lt) {
                    outcome = refused;
                    break;
                }
                int tc = t(j);
                ++i;
                bool negated = i <= lp && p(i) == '!';
                if (negated)
                    ++i;
                bool member = false;
                for (;;) {
                    if (i > lp) {
                        outcome = refused;  // the pattern ends inside the class
                        break;
                    }
                    int low = p(i);
                    if (low == ']')
                        break;
                    int high = low;
                    if (i + 1 <= lp && p(i + 1) == '-') {
                        if (i + 2 > lp) {
                            outcome = refused;
                            break;
                        }
                        high = p(i + 2);
                        if (high == ']' && !negated) {
                            outcome = refused;
                            break;
                        }
                        i += 3;
                    } else {
                        ++i;
                    }
                    if (tc >= low && tc <= high) {
                        member = true;
                        break;
                    }
                }
                if (outcome != matched)
                    break;
                if (member && !negated) {
                    ++j;
                    while (i <= lp && p(i) != ']')
                        ++i;
                    if (i > lp)
                        outcome = refused;
                } else if (member || negated == false) {
                    outcome = retry;  // a negated class's member, or no plain member
                } else {
                    ++j;  // no member of a negated class; i is at its "]"
                }
                if (outcome != matched)
                    break;
            } else if (c == t(j)) {
                ++j;
            } else {
                outcome = retry;
                break;
            }
            ++i;
        }
        if (outcome == matched) {
            if (j > lt)
                break;
            outcome = retry;
        }
        if (outcome == refused)
            break;
        // Retry the most recent "*" with one more character, skipping
        // continuations that failed before.
        for (;;) {
            if (depth == 0)
                break;
            retry_entry &top = stack[depth - 1];
            if (top.covered > lt - top.start + 1) {
                --depth;
                continue;
            }
            j = top.start + top.covered;
            ++top.covered;
            i = top.star + 1;
            if (!failed.seen_before(i, j))
                break;
        }
        if (depth == 0) {
            outcome = refused;
            break;
        }
    }
    if (stack != inline_stack)
        free(stack);
    return outcome == matched;
}
