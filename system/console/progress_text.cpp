// The progress display's texts (progress_text.h).
#include "progress_text.h"

namespace console {

namespace {
// Builds short texts in buffers that the callers own, keeping nothing between calls.
// prepare_progress_title writes the opening bracket once and returns the place where
// set_progress_suffix then rewrites the number. MakeErrorReportLine chains its phrases through
// add_int_and_string, which returns the terminator's position for the next piece.
constexpr int kSuffixRoom = 8;   // " (100%)" and the terminator
}

int prepare_progress_title(char *title, int length)
{
    if (length < 0)
        length = 0;
    if (length > kTitleCapacity - kSuffixRoom)
        length = kTitleCapacity - kSuffixRoom;
    title[length] = ' ';
    title[length + 1] = '(';
    title[length + 2] = 0;
    return length + 2;
}

void set_progress_suffix(char *title, int place, int percent)
{
    // Cuts at the space before the bracket, leaving the bare title. The suffix shows again only
    // after another prepare_progress_title.
    if (percent < 0) {
        title[place - 2] = 0;
        return;
    }
    char *p = title + place;
    if (percent >= 100) {
        *p++ = '1';
        *p++ = '0';
        *p++ = '0';
    } else {
        if (percent >= 10)
            *p++ = static_cast<char>('0' + percent / 10);
        *p++ = static_cast<char>('0' + percent % 10);
    }
    *p++ = '%';
    *p++ = ')';
    *p = 0;
}

}  // namespace console

extern "C" {

char *add_int_and_string(char *buffer, int n, const char *word)
{
    char digits[12];
    int count = 0;
    // Negated as unsigned, so that the lowest int, which has no positive int counterpart, still
    // gives 2147483648.
    unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    char *p = buffer;
    if (n < 0)
        *p++ = '-';
    while (count)
        *p++ = digits[--count];
    *p++ = ' ';
    while (*word)
        *p++ = *word++;
    if (n != 1)
        *p++ = 's';
    *p = 0;
    return p;
}

// Counts of 2, 0 and 1 give "2 errors, 1 comment" and the length 19; with no positive count the
// text is empty.
int MakeErrorReportLine(char *buffer, int errors, int warnings, int comments)
{
    const int counts[3] = {errors, warnings, comments};
    const char *words[3] = {"error", "warning", "comment"};
    char *p = buffer;
    *p = 0;
    for (int i = 0; i < 3; ++i) {
        if (counts[i] <= 0)
            continue;
        if (p != buffer) {
            *p++ = ',';
            *p++ = ' ';
        }
        p = add_int_and_string(p, counts[i], words[i]);
    }
    return static_cast<int>(p - buffer);
}

}
