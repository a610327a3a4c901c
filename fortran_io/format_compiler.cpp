// The run-time format compiler: recursive descent over the levels of a
// format text, writing each item's head word and numbers as the compiler
// of FORMAT statements does. Blanks are skipped between tokens and between
// the digits of a descriptor's numbers; letters are taken in either case.
//
// A fault records its error number and moves the text pointer to the end,
// so every loop ends at once and nothing more is read.
#include "format_compiler.h"

#include "format_words.h"
#include "io_errors.h"

#include <initializer_list>

namespace format_compiler {
namespace {

constexpr int kLevels = 64;              // a deeper level is error 72
constexpr int kNumberLimit = 32767;      // a number must fit its word
constexpr int kOffsetLimit = 0xFFFF;     // a back offset must fit its word
// An item's word count is a signed ten-bit field (511 words at the most):
// a longer literal goes into several items, which write the same text.
constexpr int kItemCharacters = 2 * (511 - 2);

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_quote(char c) { return c == '\'' || c == '"'; }

// What may begin a descriptor, so that it is taken without a separator
// before it (outside ANSI mode).
bool begins_descriptor(char c)
{
    switch (upper(c)) {
    case '\'': case '"': case 'A': case 'B': case 'D': case 'E': case 'F': case 'G': case 'H':
    case 'I': case 'L': case 'O': case 'P': case 'S': case 'T': case 'X': case 'Z':
        return true;
    default:
        return is_digit(c);
    }
}

class Compiler {
public:
    Compiler(const char *text, int length, bool ansi, uint16_t *words)
        : p_(text), end_(text + (length > 0 ? length : 0)), ansi_(ansi), words_(words),
          capacity_(max_words(length > 0 ? length : 0))
    {
    }

    Result run()
    {
        parse_format_level(1, 0);
        return {error_ ? 0 : n_, error_};
    }

private:
    // The character at the text pointer; 0 at the end (or a NUL).
    char at() const { return p_ < end_ ? *p_ : 0; }
    bool failed() const { return error_ != 0; }
    void fail(int error)
    {
        if (!error_)
            error_ = error;
        p_ = end_;
    }
    void skip_blanks()
    {
        while (at() == ' ')
            ++p_;
    }
    void put(int word)
    {
        if (n_ >= capacity_)
            return fail(io_error::InvalidDescriptor);   // cannot happen: max_words bounds every item
        words_[n_++] = static_cast<uint16_t>(word);
    }
    void put_item(int code, std::initializer_list<int> numbers)
    {
        put(format_head(code, static_cast<int>(numbers.size()) + 1));
        for (int number : numbers)
            put(number);
    }

    // Takes the digit at the text pointer into `value`; false (error 53)
    // when the number no longer fits its word.
    bool add_digit(int &value)
    {
        value = value * 10 + (*p_++ - '0');
        if (value <= kNumberLimit)
            return true;
        fail(io_error::DataOutOfRange);
        return false;
    }

    // Blanks, then whether a number follows; a sign there is error 75.
    bool is_a_digit()
    {
        skip_blanks();
        if (at() == '+' || at() == '-')
            fail(io_error::ZeroOrSignedNumber);
        return is_digit(at());
    }

    // An unsigned number whose digits may have blanks between them.
    int get_pos_int(bool zero_allowed)
    {
        skip_blanks();
        if (!is_digit(at())) {
            fail(io_error::ZeroOrSignedNumber);
            return 0;
        }
        int value = 0;
        while (is_digit(at())) {
            if (!add_digit(value))
                return 0;
            skip_blanks();
        }
        if (value == 0 && !zero_allowed)
            fail(io_error::ZeroOrSignedNumber);
        return value;
    }

    // A number the descriptor needs: missing, error 77.
    int required(bool zero_allowed)
    {
        if (!is_a_digit()) {
            fail(io_error::DigitsExpected);
            return 0;
        }
        return get_pos_int(zero_allowed);
    }

    // A repeat count: plain digits, ending at the first non-digit.
    int repeat_count()
    {
        int value = 0;
        while (is_digit(at()))
            if (!add_digit(value))
                return 0;
        return value;
    }

    // The characters of a quoted text at `p` (its opening quote) up to the
    // closing quote or the end of the text, a doubled quote counting as one.
    int quoted_string_length(const char *p) const
    {
        const char quote = *p++;
        int n = 0;
        for (; p < end_ && *p; ++p, ++n) {
            if (*p == quote) {
                if (p + 1 >= end_ || p[1] != quote)
                    break;
                ++p;
            }
        }
        return n;
    }

    // Text items (literals, pictures): the characters two to a word, the
    // first in the low byte.
    void begin_text(int code)
    {
        textCode_ = code;
        textHead_ = n_;
        textLength_ = 0;
        put(0);
        put(0);
    }
    void end_text()
    {
        if (failed())
            return;
        words_[textHead_] = format_head(textCode_, n_ - textHead_);
        words_[textHead_ + 1] = static_cast<uint16_t>(textLength_);
    }
    void text_character(char c)
    {
        if (textLength_ == kItemCharacters) {
            end_text();
            begin_text(textCode_);
        }
        if (failed())
            return;
        if (textLength_ % 2 == 0)
            put(static_cast<unsigned char>(c));
        else
            words_[n_ - 1] = static_cast<uint16_t>(words_[n_ - 1] | static_cast<unsigned char>(c) << 8);
        ++textLength_;
    }

    // A quoted text from its opening quote: its characters with each doubled
    // quote taken once, the closing quote consumed.
    void add_string(int code)
    {
        const int n = quoted_string_length(p_);
        if (code == format_code::Picture && n > kItemCharacters)
            return fail(io_error::InvalidDescriptor);   // a picture is one field
        const char quote = *p_++;
        begin_text(code);
        for (int i = 0; i < n && !failed(); ++i) {
            if (*p_ == quote)
                ++p_;   // the first of a doubled quote
            text_character(*p_++);
        }
        end_text();
        if (at() == quote)
            ++p_;
    }

    // nH: the next n characters as they stand (fewer at the end of the text).
    void add_string(int code, int n)
    {
        begin_text(code);
        for (; n > 0 && at() && !failed(); --n)
            text_character(*p_++);
        end_text();
    }

    // A run of slashes: `records` and one more per slash, then a comma.
    void slashes(int records)
    {
        while (at() == '/') {
            ++p_;
            skip_blanks();
            if (++records > kNumberLimit)
                return fail(io_error::DataOutOfRange);
        }
        put_item(format_code::Slash, {records});
        skip_blanks();
        if (at() == ',')
            ++p_;
    }

    // I, B, O, Z (`letters` from the text pointer): w (zero allowed), then .m.
    void integer_item(int code, int repeat, int letters)
    {
        p_ += letters;
        const int w = required(true);
        skip_blanks();
        if (at() != '.')
            return put_item(code, {repeat, w});
        ++p_;
        const int m = required(true);
        if (w > 0 && m > w)
            return fail(code == format_code::I ? io_error::MinimumBeyondWidth : io_error::BitsMinimumBeyondWidth);
        put_item(code, {repeat, w, m});
    }

    // F, D, E, G, EN, ES: w.d, then Ee where an exponent is allowed.
    void real_item(int code, int repeat, int letters, bool exponent)
    {
        p_ += letters;
        const int w = required(true);
        skip_blanks();
        if (at() != '.')
            return fail(io_error::DigitsExpected);
        ++p_;
        const int d = required(true);
        skip_blanks();
        if (!exponent || upper(at()) != 'E')
            return put_item(code, {repeat, w, d});
        ++p_;
        const int e = required(false);
        put_item(code, {repeat, w, d, e});
    }

    // T, TL, TR: the position or distance, required and not zero.
    void tab_item(int code, int letters)
    {
        p_ += letters;
        put_item(code, {required(false)});
    }

    // `$` or `\`: only closing parentheses and blanks may follow it.
    void dollar()
    {
        if (ansi_)
            return fail(io_error::AnsiDollar);
        ++p_;
        put_item(format_code::Dollar, {});
        for (const char *q = p_; q < end_ && *q; ++q) {
            if (*q != ')' && *q != ' ')
                return fail(io_error::DollarPosition);
        }
    }

    // One item at the text pointer. True when the next descriptor may follow
    // without a separator (after kP before a number or D, E, F, G, and after
    // slashes, which are separators themselves).
    bool item(int level)
    {
        skip_blanks();
        char sign = 0;
        if (at() == '+' || at() == '-') {
            sign = at();
            ++p_;
            skip_blanks();
        }
        const bool counted = is_digit(at());
        const int number = counted ? repeat_count() : 0;
        skip_blanks();
        const char c = upper(at());
        if (sign && c != 'P') {
            fail(io_error::ZeroOrSignedNumber);
            return false;
        }
        if (counted && (c == ')' || c == ',')) {
            fail(io_error::NoRepeatableDescriptor);
            return false;
        }
        const auto uncounted = [&] {
            if (counted)
                fail(io_error::RepeatNotAllowed);
            return !counted;
        };
        const auto count_required = [&] {
            if (!counted)
                fail(io_error::DigitsExpected);
            return counted;
        };
        switch (c) {
        case '(':
            parse_format_level(level + 1, number);
            return false;
        case '/':
            slashes(counted ? number - 1 : 0);
            return true;
        case '\'':
        case '"':
            if (uncounted())
                add_string(format_code::Hollerith);
            return false;
        case 'A': {
            ++p_;
            const int w = is_a_digit() ? get_pos_int(false) : 0;
            put_item(format_code::A, {number, w});
            return false;
        }
        case 'B': {
            ++p_;
            skip_blanks();
            const char next = upper(at());
            if (is_quote(next)) {
                add_string(format_code::Picture);
                if (ansi_)
                    fail(io_error::AnsiDescriptor);
            } else if (next == 'N' || next == 'Z') {
                ++p_;
                put_item(next == 'N' ? format_code::BN : format_code::BZ, {});
            } else {
                integer_item(format_code::B, number, 0);
            }
            return false;
        }
        case 'I':
            integer_item(format_code::I, number, 1);
            return false;
        case 'O':
            integer_item(format_code::O, number, 1);
            return false;
        case 'Z':
            integer_item(format_code::Z, number, 1);
            return false;
        case 'F':
            real_item(format_code::F, number, 1, false);
            return false;
        case 'D':
            real_item(format_code::D, number, 1, false);
            return false;
        case 'E': {
            const char second = p_ + 1 < end_ ? upper(p_[1]) : 0;
            if (second == 'N')
                real_item(format_code::EN, number, 2, true);
            else if (second == 'S')
                real_item(format_code::ES, number, 2, true);
            else
                real_item(format_code::E, number, 1, true);
            return false;
        }
        case 'G':
            real_item(format_code::G, number, 1, true);
            return false;
        case 'L': {
            ++p_;
            const int w = required(false);
            put_item(format_code::L, {number, w});
            return false;
        }
        case 'H':
            ++p_;
            if (count_required())
                add_string(format_code::Hollerith, number);
            return false;
        case 'P': {
            ++p_;
            if (!count_required())
                return false;
            put_item(format_code::P, {sign == '-' ? -number : number});
            skip_blanks();
            const char next = upper(at());
            return is_digit(next) || next == 'D' || next == 'E' || next == 'F' || next == 'G';
        }
        case 'S': {
            if (!uncounted())
                return false;
            ++p_;
            const char next = upper(at());
            if (next == 'P' || next == 'S')
                ++p_;
            put_item(next == 'P' ? format_code::SP : next == 'S' ? format_code::SS : format_code::S, {});
            return false;
        }
        case 'T': {
            if (!uncounted())
                return false;
            const char next = p_ + 1 < end_ ? upper(p_[1]) : 0;
            if (next == 'L')
                tab_item(format_code::TL, 2);
            else if (next == 'R')
                tab_item(format_code::TR, 2);
            else
                tab_item(format_code::T, 1);
            return false;
        }
        case 'X':
            ++p_;
            if (count_required())
                put_item(format_code::X, {number});
            return false;
        default:
            return false;   // the separator check takes it
        }
    }

    // What follows an item: a separator, the closing parenthesis, or (outside
    // ANSI mode) the next descriptor.
    void separator()
    {
        skip_blanks();
        const char c = at();
        switch (c) {
        case '/':
            slashes(0);
            return;
        case ',':
            ++p_;
            return;
        case ':':
            ++p_;
            put_item(format_code::Colon, {});
            return;
        case '$':
        case '\\':
            dollar();
            return;
        case ')':
            return;
        case 0:
            return fail(io_error::MissingClosingParenthesis);
        default:
            if (!begins_descriptor(c))
                fail(io_error::InvalidDescriptor);
            else if (ansi_)
                fail(io_error::MissingSeparator);
        }
    }

    // The closing parenthesis of a level: the end of format at level 1,
    // leading back to the rightmost outer group (or the format's start);
    // a group end leading back to its level start otherwise.
    void close_level(int level, int start)
    {
        ++p_;
        const int here = n_;
        if (level == 1) {
            const int reversion = start > lastGroup_ ? start : lastGroup_;
            if (here - reversion > kOffsetLimit)
                return fail(io_error::InvalidDescriptor);   // longer than its words can reach
            return put_item(format_code::EndOfFormat, {here - reversion});
        }
        if (here - start > kOffsetLimit)
            return fail(io_error::InvalidDescriptor);
        lastGroup_ = start;
        put_item(format_code::GroupEnd, {here - start});
    }

    // One parenthesised level, from its opening parenthesis to just after
    // its closing one.
    void parse_format_level(int level, int repeat)
    {
        skip_blanks();
        if (level > kLevels)
            return fail(io_error::FormatNestedTooDeeply);
        if (at() != '(')
            return fail(io_error::MissingOpeningParenthesis);
        ++p_;
        const int start = n_;
        put_item(format_code::LevelStart, {repeat, level});
        for (;;) {
            skip_blanks();
            if (failed())
                return;
            if (at() == ')')
                return close_level(level, start);
            if (!at())
                return fail(io_error::MissingClosingParenthesis);
            if (!item(level))
                separator();
        }
    }

    const char *p_;
    const char *const end_;
    const bool ansi_;
    uint16_t *const words_;
    const int capacity_;
    int n_ = 0;
    int lastGroup_ = 0;   // the level start of the last group closed
    int error_ = 0;
    int textCode_ = 0, textHead_ = 0, textLength_ = 0;
};

}  // namespace

Result compile(const char *text, int length, bool ansi, uint16_t *words)
{
    return Compiler(text, length, ansi, words).run();
}

}  // namespace format_compiler
