// Provisional run-time format compiler, until the real one is built: one
// level of items separated by commas: [r]A[w], quoted literals, nX and /.
// Anything else is error 74.
#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "statement_bodies.h"

namespace {

struct Compiler {
    const char *p;
    uint16_t *words;
    int n = 0;

    void skip_blanks()
    {
        while (*p == ' ')
            ++p;
    }
    // A number of the format; one its 16-bit word cannot hold is error 53.
    int number()
    {
        int value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p++ - '0');
            if (value > 32767)
                IO_error(io_error::DataOutOfRange);
        }
        return value;
    }
    // A quoted literal; one longer than an item's word count can hold (a
    // signed ten-bit field: 511 words) goes into several items, which write
    // the same text.
    void literal()
    {
        constexpr int kItemCharacters = 2 * (511 - 2);
        const char quote = *p++;
        int head = n, length = 0;
        n += 2;
        auto close_item = [&] {
            words[head] = format_head(format_code::Hollerith, n - head);
            words[head + 1] = static_cast<uint16_t>(length);
        };
        for (;; ++p) {
            if (!*p)
                IO_error(io_error::MissingClosingParenthesis);
            if (*p == quote) {
                if (p[1] != quote)
                    break;
                ++p;
            }
            if (length == kItemCharacters) {
                close_item();
                head = n;
                n += 2;
                length = 0;
            }
            if (length % 2 == 0)
                words[n++] = static_cast<unsigned char>(*p);
            else
                words[n - 1] = static_cast<uint16_t>(words[n - 1] | static_cast<unsigned char>(*p) << 8);
            ++length;
        }
        ++p;
        close_item();
    }
};

}  // namespace

int IO_parse_format_string(const char *text, uint16_t *words)
{
    Compiler c{text, words};
    c.skip_blanks();
    if (*c.p++ != '(')
        IO_error(io_error::MissingOpeningParenthesis);
    words[c.n++] = kLevelWord;
    words[c.n++] = 0;
    words[c.n++] = 1;
    for (;;) {
        c.skip_blanks();
        if (!*c.p)
            IO_error(io_error::MissingClosingParenthesis);
        if (*c.p == ')')
            break;
        if (*c.p == ',') {
            ++c.p;
            continue;
        }
        if (*c.p == '\'' || *c.p == '"') {
            c.literal();
            continue;
        }
        if (*c.p == '/') {
            ++c.p;
            words[c.n++] = format_head(format_code::Slash, 2);
            words[c.n++] = 1;
            continue;
        }
        const int repeat = c.number();
        const char letter = static_cast<char>(*c.p >= 'a' ? *c.p - 32 : *c.p);
        ++c.p;
        if (letter == 'A') {
            words[c.n++] = format_head(format_code::A, 3);
            words[c.n++] = static_cast<uint16_t>(repeat);
            words[c.n++] = static_cast<uint16_t>(c.number());
        } else if (letter == 'X' && repeat > 0) {
            words[c.n++] = format_head(format_code::X, 2);
            words[c.n++] = static_cast<uint16_t>(repeat);
        } else {
            IO_error(io_error::InvalidDescriptor);
        }
    }
    words[c.n] = format_head(format_code::EndOfFormat, 2);
    words[c.n + 1] = static_cast<uint16_t>(c.n);
    return c.n + 2;
}
