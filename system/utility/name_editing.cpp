// Names and arguments of the utility library without any platform.
#include "name_editing.h"
#include "text_algorithms.h"

#include <cstring>

namespace {

// Edits file names and command-line arguments held as blank-padded text of a given length, not as
// C strings. Suffix work searches and compares in an upper-cased copy, then writes to the caller's
// text in the suffix's own case. Joining arguments rests on put, which blank-fills what it doesn't
// use, so the trimmed length shows where the next text goes.
constexpr int kNameArea = 256;
constexpr int kSuffixLength = 3;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// TEXT into a blank-filled area of LENGTH, cut to fit.
void put(char *area, int length, const char *text, int text_length)
{
    int n = text_length < length ? text_length : length;
    if (n > 0)
        memcpy(area, text, static_cast<size_t>(n));
    for (int i = n < 0 ? 0 : n; i < length; ++i)
        area[i] = ' ';
}

}  // namespace

int set_suffix(char *file, int file_length, const char *suffix, int suffix_length, bool replace)
{
    int flag = 0;
    char f[kNameArea], s[kSuffixLength];
    int used = file_length < kNameArea ? file_length : kNameArea;
    for (int i = 0; i < used; ++i)
        f[i] = upper(file[i]);
    for (int i = 0; i < kSuffixLength; ++i)
        s[i] = i < suffix_length ? upper(suffix[i]) : ' ';
    int end = trimmed_length(f, used);
    int mark = end;
    // Ends just past the last separator, or at 0 without one; a colon or backslash found first
    // means that a dot further left belongs to the path.
    while (mark > 0 && f[mark - 1] != ':' && f[mark - 1] != '\\' && f[mark - 1] != '.')
        --mark;
    if (mark > 0 && f[mark - 1] == '.') {
        if (replace) {
            // The old suffix, blank-padded, against the new one.
            for (int i = mark; i < end || i < mark + kSuffixLength; ++i) {
                char old = i < end ? f[i] : ' ';
                char now = i - mark < kSuffixLength ? s[i - mark] : ' ';
                if (old != now)
                    flag = 1;
            }
            // Back onto the dot, so that the new tail overwrites it.
            end = mark - 1;
        } else {
            // An existing suffix stays as it is; only its first three characters count for the
            // flag.
            for (int i = 0; i < kSuffixLength; ++i)
                if ((mark + i < used ? f[mark + i] : ' ') != s[i])
                    flag = 1;
            return flag;
        }
    }
    char tail[1 + kSuffixLength] = {'.', ' ', ' ', ' '};
    for (int i = 0; i < kSuffixLength && i < suffix_length; ++i)
        tail[1 + i] = suffix[i];
    for (int i = 0; i < 1 + kSuffixLength && end + i < file_length; ++i)
        file[end + i] = tail[i];
    return flag;
}

int local_name_start(const char *path, int length)
{
    // The 1-based place of the backslash is also the 0-based index after it: "C:\A\B" gives 5.
    for (int i = length; i > 0; --i)
        if (path[i - 1] == '\\')
            return i;
    return 0;
}

bool argument_number(const char *area, int length, int32_t *value)
{
    int i = 0;
    bool negative = false;
    if (i < length && (area[i] == '+' || area[i] == '-')) {
        negative = area[i] == '-';
        ++i;
    }
    // The negative side reaches one further, so -2147483648 is accepted. Testing before n grows
    // keeps it within the limit; "-12x" fails with 12.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t n = 0;
    for (; i < length && area[i] != ' '; ++i) {
        char c = area[i];
        if (c < '0' || c > '9' || n * 10 + (c - '0') > limit) {
            *value = static_cast<int32_t>(n);
            return false;
        }
        n = n * 10 + (c - '0');
    }
    *value = static_cast<int32_t>(negative ? -n : n);
    return true;
}

int argument_length(const char *argument)
{
    int n = 0;
    while (n < kArgumentArea && argument[n])
        ++n;
    return trimmed_length(argument, n);
}

void join_arguments(char *line, int length, const char *const *vector, int first, int count)
{
    put(line, length, "", 0);
    for (int k = first; k < count; ++k) {
        const char *argument = vector[k] ? vector[k] : "";
        int n = 0;
        while (n < kArgumentArea && argument[n])
            ++n;
        // Measured anew each time, so a blank argument leaves no extra gap.
        int used = trimmed_length(line, length);
        if (used == 0)
            put(line, length, argument, n);
        else if (used + 1 < length)
            put(line + used + 1, length - used - 1, argument, n);
    }
}
