// The scan of a razad format into text runs and codes (format_scan.h).
#include "format_scan.h"
#include "format_codes.h"
#include "ascii_case.h"

#include "razad_arguments.h"
#include "window_records.h"

#include <cstring>

namespace {

// One pass splits the format: plain characters and "%%" are stepped over, and at any other "%" the
// code is parsed, the pending run goes to actions.text and then the code to actions.code. That
// action may move the position, so both the scan and the next run start where it stopped. The text
// after the last code is returned, not delivered.
constexpr char kModifiers[] = "`~^?0+-#";
// The characters stand in the order of format_modifier, so a position found among them is directly
// an index into modifiers.
constexpr int kModifiersAfterWidth = 4;

// The modifier's position in the set among its first count characters, or -1.
int modifier_of(char c, int count)
{
    for (int i = 0; i < count; ++i)
        if (kModifiers[i] == c)
            return i;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits, or "*" for an int argument; a number too long for an int stays at
// the largest.
int32_t read_number(const char *&p, char **arguments)
{
    if (*p == '*') {
        ++p;
        return __user_integer(arguments);
    }
    int64_t value = 0;
    while (is_digit(*p)) {
        value = value * 10 + (*p++ - '0');
        // Clamping after each digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }


}  // namespace

int keeps_text_open(int32_t code)
{
    switch (code) {
    case code_of('P', 'D'):
    case code_of('W', 'D'):
    case code_of('W', 'X'):
    case code_of('W', 'F'):
    case code_of('W', 'S'):
    case code_of('W', 'C'):
        return 1;
    default:
        return 0;
    }
}

format_scan_end scan_format(const char *format, char **arguments, const format_scan_actions &actions)
{
    const char *run = format, *p = format;
    while (*p) {
        if (*p != '%') {
            ++p;
            continue;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        format_code code{};
        code.start = p++;
        code.n = code.m = -1;
        // A leading 0 is taken as a modifier before any width is read: "%05" sets kZero and gives
        // n = 5.
        for (int i; (i = modifier_of(*p, kModifierCount)) >= 0; ++p)
            code.modifiers[i] = 1;
        // ".3" leaves n at -1 and sets m to 3; "5." gives m = 0, since no digits read as zero.
        if (*p == '*' || *p == '.' || is_digit(*p)) {
            if (*p != '.')
                code.n = read_number(p, arguments);
            if (*p == '.') {
                ++p;
                code.m = read_number(p, arguments);
            }
        }
        for (int i; (i = modifier_of(*p, kModifiersAfterWidth)) >= 0; ++p)
            code.modifiers[i] = 1;
        const char first = upper_case(p[0]);
        // The second letter is read only when the first is not the terminator.
        const char second = first ? upper_case(p[1]) : '\0';
        if (!is_upper(first) || !is_upper(second))
            dialog_fatal("Missing 2-character format code after '%%'");
        p += 2;
        code.code = code_of(first, second);
        actions.text(run, static_cast<size_t>(code.start - run), keeps_text_open(code.code), actions.context);
        char *position = const_cast<char *>(p);
        actions.code(&position, arguments, code, actions.context);
        p = run = position;
    }
    format_scan_end end{run, static_cast<size_t>(p - run), 0};
    const size_t length = static_cast<size_t>(p - format);
    // The test looks at the whole format, so the run may be empty when the final "&" was taken by
    // a code; length is then left at 0.
    if (length > 0 && format[length - 1] == '&') {
        end.continuation = 1;
        if (end.length > 0)
            --end.length;
    }
    return end;
}
