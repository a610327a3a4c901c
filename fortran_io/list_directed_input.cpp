// The list-directed scanner: the value of the records for each item of a
// list-directed READ. It skips the separators (blanks, one comma or slash
// after a value, the end of a record), reads records as it needs them and
// tells the item's editor what it found: no value, a repeat of the last
// value, the text of a value at the record position, a B, O or Z constant
// already converted, or a character constant. Pure logic over the record
// buffer, fuzzed natively (tests/fuzz/list_input.cpp).
#include "error_handler.h"
#include "format_words.h"
#include "io_errors.h"
#include "io_platform.h"
#include "list_directed.h"

#include <cstdint>

namespace {

constexpr int kBinary = format_code::B, kOctal = format_code::O;
constexpr int kHexadecimal = format_code::GroupEnd;   // Z as the editors take it

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool quote(char c) { return c == '\'' || c == '"'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ends_value(char c) { return c == ' ' || c == ',' || c == '/' || c == '\t'; }

// The edit code of the constant that a letter before a quote opens; 0 when
// the letter opens none (lower case included).
int constant_code(char c)
{
    switch (c) {
    case 'B': return kBinary;
    case 'O': return kOctal;
    case 'Z': case 'H': return kHexadecimal;
    default: return 0;
    }
}

class Scanner {
public:
    explicit Scanner(IO_type &b) : b_(b), s_(b.listed), complex_(b.compactNumbers != 0) {}
    void scan();

private:
    // An input record ends where it was filled.
    char *last() const { return b_.filledTo; }
    [[noreturn]] void fault(const char *at, int error);
    void nextRecord();
    char *skipSeparators();
    char *repeatCount(char *v, char *&digitsEnd);
    void complexPart(char *text);
    void finish(char *text, char *end, int code, bool closed);
    bool exponentBlank(const char *text, const char *p) const;
    void handOut(char *text, int width);
    void characterConstant(char *start);
    void binaryConstant(char *letter);

    IO_type &b_;
    ListDirectedInput &s_;
    const bool complex_;   // the parts of a complex item are read
};

// The error report shows where the scan stopped, never past the record.
void Scanner::fault(const char *at, int error)
{
    char *const end = last() + 1;
    b_.recordPos = at < end ? const_cast<char *>(at) : end;
    IO_error(error);
}

// The end of a record counts as a blank: the value goes on in the next.
// A count read before the parts of a complex value stays pending.
void Scanner::nextRecord()
{
    const int32_t pending = b_.repeatLeft;
    IO_process_format_reversion();
    b_.repeatLeft = pending;
}

// The first character of the next value, past blanks, ends of records and
// the one comma after the last value; null at a slash after it, which ends
// the input.
char *Scanner::skipSeparators()
{
    char *p = b_.recordPos;
    for (;;) {
        if (p > last()) {
            nextRecord();
            p = b_.recordPos;
            continue;
        }
        const char c = *p;
        if (blank(c)) {
            ++p;
        } else if (s_.separatorPending && c == ',') {
            s_.separatorPending = 0;
            if (s_.complexState == 1)
                s_.complexState = 2;
            ++p;
        } else if (s_.separatorPending && c == '/') {
            if (s_.complexState)
                fault(p + 1, io_error::InvalidCharacter);
            s_.slashSeen = 1;
            b_.recordPos = p + 1;
            return nullptr;
        } else {
            return p;
        }
    }
}

// A repeat count r* at the value's start: the r - 1 items after this one
// get the value again. Digits without a "*" are the value itself;
// `digitsEnd` gets where they end.
char *Scanner::repeatCount(char *v, char *&digitsEnd)
{
    digitsEnd = v;
    if (b_.namelistGroup)
        return v;
    char *p = v;
    while (p <= last() && digit(*p))
        ++p;
    digitsEnd = p;
    if (p > last() || *p != '*')
        return v;
    uint64_t r = 0;
    for (const char *d = v; d < p && r <= INT32_MAX; ++d)
        r = r * 10 + static_cast<uint64_t>(*d - '0');
    if (p == v || r == 0 || r > INT32_MAX)
        fault(p, io_error::RepeatCount);
    if (complex_) {
        if (s_.complexRepeated)
            fault(p + 1, io_error::InvalidCharacter);
        s_.complexRepeated = 1;
    }
    b_.repeatLeft = static_cast<int32_t>(r - 1);
    return p + 1;
}

// A blank after an exponent letter that follows a digit or a point stays in
// a real value ("1.5E 3"), with the blanks after it.
bool Scanner::exponentBlank(const char *text, const char *p) const
{
    if (s_.itemKind != list_item::Real || p - text < 2)
        return false;
    const char letter = p[-1], before = p[-2];
    return (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') && (digit(before) || before == '.');
}

// The value's text for the editor, as a field of `width` at the record
// position with no digits after the point and no minimum digit count.
void Scanner::handOut(char *text, int width)
{
    b_.recordPos = text;
    b_.fieldWidth = width;
    b_.decimals = 0;
    b_.minDigits = -1;
}

// A character constant. A character item's editor reads it from its start;
// for any other item the characters between the quotes, a doubled quote
// made single, become the value's text, and the closing quote a blank.
void Scanner::characterConstant(char *start)
{
    s_.result = list_result::Characters;
    s_.separatorPending = 1;
    if (s_.itemKind == list_item::Character) {
        s_.constantStart = start;
        b_.recordPos = start;
        return;
    }
    if (b_.ansiMode)
        fault(start + 1, io_error::InvalidCharacter);
    const char q = *start;
    char *const end = last();
    char *out = start + 1, *in = start + 1;
    for (;;) {
        if (in > end)
            fault(end + 1, io_error::InvalidCharacter);
        if (*in == q) {
            if (in == end || in[1] != q)
                break;
            *out++ = q;
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    // The rest of the record, from the closing quote on, moves left over the
    // quotes taken out; its last places become blanks.
    *in = ' ';
    const ptrdiff_t gap = in - out;
    if (gap) {
        memmove(out, in, static_cast<size_t>(end - in + 1));
        memset(end - gap + 1, ' ', static_cast<size_t>(gap));
    }
    handOut(start + 1, static_cast<int>(out - (start + 1)));
}

// B'...', O'...', Z'...' or H'...': the digits up to the same quote on the
// record, converted at once; the closing quote becomes a blank.
void Scanner::binaryConstant(char *letter)
{
    const int code = constant_code(*letter);
    if (!code)
        fault(letter + 1, io_error::InvalidCharacter);
    char *const open = letter + 1;
    char *close = static_cast<char *>(memchr(open + 1, *open, static_cast<size_t>(last() - open)));
    if (!close)
        fault(last() + 1, io_error::InvalidCharacter);
    if (close == open + 1)
        fault(close + 1, io_error::InvalidCharacter);
    *close = ' ';
    s_.separatorPending = 1;
    handOut(open + 1, static_cast<int>(close - open - 1));
    b_.editCode = static_cast<int16_t>(code);
    IO_read_bin_oct_hex();
    s_.result = list_result::Converted;
}

// The value's text [text, end): null when empty; `code` the edit code of
// a value marked octal or hexadecimal, converted at once; `closed` when
// the ')' of a complex constant ended it.
void Scanner::finish(char *text, char *end, int code, bool closed)
{
    int width = static_cast<int>(end - text);
    while (width > 0 && blank(text[width - 1]))
        --width;
    s_.separatorPending = 1;
    if (width == 0) {
        if (s_.complexState || code)
            fault(end + 1, io_error::InvalidCharacter);
        s_.result = list_result::Null;
        s_.repeatCode = repeat_code::Null;
        b_.recordPos = end;
        return;
    }
    if (closed)
        s_.complexState = 0;
    handOut(text, width);
    if (code) {
        b_.editCode = static_cast<int16_t>(code);
        IO_read_bin_oct_hex();
        s_.result = list_result::Converted;
    }
}

// One part of a complex value: the real part from its "(" on, or the
// imaginary part after the comma up to the ")". The parts are numbers: no
// quoted or B, O and Z forms.
void Scanner::complexPart(char *text)
{
    char *p = text;
    bool closed = false;
    for (;; ++p) {
        if (p > last()) {
            if (s_.complexState == 2)
                fault(text + 2, io_error::ComplexWithoutClose);
            break;
        }
        const char c = *p;
        if (c == '(') {
            if (s_.complexState)
                fault(p + 1, io_error::InvalidCharacter);
            s_.complexState = 1;
            do
                ++p;
            while (p <= last() && blank(*p));
            if (p > last() || *p == ',')
                fault(p + 1, io_error::InvalidCharacter);
            char *digitsEnd;
            text = repeatCount(p, digitsEnd);
            p = text - 1;
        } else if (c == ')') {
            if (s_.complexState != 2)
                fault(p + 1, io_error::InvalidCharacter);
            *p = ' ';
            closed = true;
            break;
        } else if (c == '/') {
            if (s_.complexState)
                fault(p + 1, io_error::InvalidCharacter);
            s_.slashSeen = 1;
            break;
        } else if (c == ',') {
            // After the comma of a complex constant only its ')' ends it.
            if (s_.complexState == 2)
                fault(p + 1, p == text ? io_error::InvalidCharacter : io_error::ComplexWithoutClose);
            if (s_.complexState == 1)
                s_.complexState = 2;
            break;
        } else if (blank(c)) {
            if (s_.complexState == 2)
                continue;
            if (!exponentBlank(text, p))
                break;
            while (p < last() && blank(p[1]))
                ++p;
        } else if (s_.complexState == 0) {
            fault(p + 1, io_error::ComplexWithoutOpen);
        }
    }
    finish(text, p, 0, closed);
}

void Scanner::scan()
{
    // A repeat in progress: the last value again, nothing read. A repeated
    // character constant is read again from its start.
    if (b_.repeatLeft > 0 && !complex_) {
        --b_.repeatLeft;
        s_.result = static_cast<int16_t>(-s_.repeatCode);
        if (s_.repeatCode == repeat_code::Character) {
            if (s_.itemKind != list_item::Character)
                IO_error(io_error::InvalidCharacter);
            b_.recordPos = const_cast<char *>(s_.constantStart);
        }
        return;
    }
    s_.result = list_result::Null;
    if (s_.slashSeen)
        return;
    char *p = skipSeparators();
    b_.editCode = 0;
    s_.separatorPending = 0;
    if (!p)
        return;
    s_.result = list_result::Value;
    if (complex_ && s_.complexState == 0)
        s_.complexRepeated = 0;

    char *digitsEnd;
    char *text = repeatCount(p, digitsEnd);
    if (complex_) {
        complexPart(text);
        return;
    }
    // The forms a first character opens; leading digits belong to the value.
    int code = 0;
    p = text;
    if (p <= last() && !ends_value(*p)) {
        const char c = *p;
        if (quote(c) || s_.itemKind == list_item::Character) {
            characterConstant(p);
            return;
        }
        if (!b_.ansiMode) {
            if (c == ':' || c == '!') {
                code = c == ':' ? kOctal : kHexadecimal;
                text = ++p;   // the digits after the mark
            } else if (letter(c) && p < last() && quote(p[1])) {
                binaryConstant(p);
                return;
            }
        }
        if (digitsEnd > p)
            p = digitsEnd;
    }
    // Up to a blank, a comma, a slash or the record's end; a blank after an
    // exponent letter goes on.
    for (;;) {
        while (p <= last() && !ends_value(*p))
            ++p;
        if (p > last())
            break;
        if (*p == '/') {
            s_.slashSeen = 1;
            break;
        }
        if (*p == ',' || !exponentBlank(text, p))
            break;
        while (p < last() && blank(p[1]))
            ++p;
        ++p;
    }
    finish(text, p, code, false);
}

}  // namespace

extern "C" void IO_process_list_directed_input() { Scanner(*io.current).scan(); }
