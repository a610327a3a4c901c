// Formatted input: the scanners that pick a word or the characters of a
// number out of the stream, and the extractors that convert them. The base
// of an integer comes from its text alone (0x: 16, a leading 0: 8); the
// conversions are the C library's strtol, strtoul and strtod.
//
// A number is collected in an 80-character area. One that outgrows it is
// taken from the stream to its end and refused as a whole: 0 is stored and
// the stream fails, as for text that is not a number.
#include "istream_extraction.h"
#include "float_forms.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr int kLongest = kNumberArea - 1;

uint16_t class_of(int c) { return c == EOF ? 0 : ctype_table.entries[c]; }
bool is_space(int c) { return class_of(c) & _BROX_SPACE; }
bool is_digit(int c) { return class_of(c) & _BROX_DIGIT; }
bool is_hex_digit(int c) { return class_of(c) & _BROX_XDIGIT; }
bool is_letter(int c) { return class_of(c) & _BROX_ALPHA; }

// The characters of a number as the scanner takes them: stored in the area
// while there is room, counted in gcount.
struct number_text {
    istream *stream;
    reader &r;
    char *area;
    int stored = 0;
    bool overlong = false;

    int accept(int c)
    {
        if (stored < kLongest)
            area[stored++] = static_cast<char>(c);
        else
            overlong = true;
        ++stream->gcount;
        return r.next();
    }

    // Every character stored goes back, last first; the stream keeps them.
    int refuse()
    {
        r.release();
        while (stored > 0)
            give_back(stream, area[--stored]);
        area[0] = 0;
        stream->gcount = 0;
        return 0;
    }

    void end() { area[stored] = 0; }
};

// Step 1 of both number scanners: the end of input, before or after the
// white space, is -1.
bool at_end(istream *self, reader &r)
{
    if (r.peek() == EOF)
        return true;
    if (ios_of(self)->flags & IOS_SKIPWS)
        skip_white(self, r);
    return r.peek() == EOF;
}

// A sign must be followed by a digit; otherwise it goes back and nothing
// is there.
bool take_sign(number_text &t, int &c)
{
    if (c != '-' && c != '+')
        return true;
    t.area[t.stored++] = static_cast<char>(c);
    c = t.r.next();
    if (!is_digit(c)) {
        t.refuse();
        return false;
    }
    ++t.stream->gcount;
    return true;
}

enum class ending { valid, invalid };

// Steps 1 to 3 of both scanners: EOF at the end of input, 0 for a sign
// without a digit after it, 1 with c the character after the sign.
int begin_number(istream *self, number_text &t, int &c)
{
    if (at_end(self, t.r))
        return EOF;
    self->gcount = 0;
    c = t.r.peek();
    return take_sign(t, c) ? 1 : 0;
}

int scan_integer(istream *self, char *area)
{
    reader r(ios_of(self)->buffer);
    number_text t{self, r, area};
    int c;
    if (int begun = begin_number(self, t, c); begun != 1)
        return begun;
    int base = 10;
    if (c == '0') {
        c = t.accept(c);
        if (c == 'x' || c == 'X') {
            c = t.accept(c);
            base = 16;
        } else if (is_digit(c)) {
            base = 8;
        }
    }
    const int prefix = t.stored;
    ending how = ending::valid;
    for (;;) {
        if (c == EOF || is_space(c))
            break;
        if (!is_hex_digit(c) || (is_letter(c) && base < 16)) {
            how = ending::invalid;
            break;
        }
        if ((c == '8' || c == '9') && base == 8)
            base = 10;
        c = t.accept(c);
    }
    t.end();
    // "0x" with no hexadecimal digit after it is no number; a lone 0 is.
    if (how == ending::invalid && t.stored == prefix && base == 16)
        return t.refuse();
    if (t.overlong) {
        area[0] = 0;
        return 0;
    }
    return self->gcount == 0 ? 0 : base;
}

enum class phase { integer, fraction, exponent_sign, exponent };

int scan_floating(istream *self, char *area)
{
    reader r(ios_of(self)->buffer);
    number_text t{self, r, area};
    int c;
    if (int begun = begin_number(self, t, c); begun != 1)
        return begun;
    phase p = phase::integer;
    ending how = ending::valid;
    for (;;) {
        if (c == EOF || is_space(c))
            break;
        if (is_digit(c)) {
            if (p == phase::exponent_sign)
                p = phase::exponent;
        } else if (c == '.') {
            if (p != phase::integer)
                break;
            p = phase::fraction;
        } else if (c == 'e' || c == 'E') {
            if (p != phase::integer && p != phase::fraction) {
                how = ending::invalid;
                break;
            }
            p = phase::exponent_sign;
        } else if (!((c == '+' || c == '-') && p == phase::exponent_sign)) {
            how = ending::invalid;
            break;
        }
        c = t.accept(c);
    }
    t.end();
    if (t.overlong) {
        area[0] = 0;
        return 0;
    }
    if (how == ending::invalid)
        return t.refuse();
    return self->gcount;
}

// The target of a failed or refused number gets 0.
enum class scanned { refused, stored, failed };

// getint or getfloat and the conversion: errno is cleared first, and a
// range error or unconverted text fails the stream (errno back to 0).
template <typename Convert>
scanned convert_number(istream *self, int result, const char *area, Convert convert)
{
    ios *i = ios_of(self);
    if (result <= 0) {
        i->state |= result == 0 ? IOS_FAILBIT : IOS_EOFBIT | IOS_FAILBIT;
        return scanned::failed;
    }
    set_errno(0);
    char *end = nullptr;
    convert(&end);
    if (get_errno() != 0 || *end) {
        i->state |= IOS_FAILBIT;
        set_errno(0);
    }
    return scanned::stored;
}

}  // namespace

namespace streams {

scanned_integer extract_integer(istream *self, bool is_unsigned)
{
    if (!formatted_prefix(self))
        return {false, 0};
    char area[kNumberArea];
    int base = scan_integer(self, area);
    uint32_t value = 0;
    auto how = convert_number(self, base, area, [&](char **end) {
        value = is_unsigned ? static_cast<uint32_t>(strtoul(area, end, base))
                            : static_cast<uint32_t>(strtol(area, end, base));
    });
    return {true, how == scanned::stored ? value : 0};
}

scanned_floating extract_floating(istream *self)
{
    if (!formatted_prefix(self))
        return {false, 0.0};
    char area[kNumberArea];
    int count = scan_floating(self, area);
    double value = 0.0;
    auto how = convert_number(self, count, area, [&](char **end) { value = strtod(area, end); });
    return {true, how == scanned::stored ? value : 0.0};
}

}  // namespace streams

extern "C" {

int istream_getint(istream *self, char *area) { return scan_integer(self, area); }
int istream_getfloat(istream *self, char *area) { return scan_floating(self, area); }

// A word ends at white space or the end of input. A width set on the
// stream bounds it to width - 1 characters (the rest stays in the stream)
// and is then used up, as for output.
int istream_getword(istream *self, char *area)
{
    ios *i = ios_of(self);
    reader r(i->buffer);
    if (at_end(self, r))
        return EOF;
    if (check_mode::on())
        check_mode::validate_pointer(area, 1, 1);
    int longest = i->width > 0 ? i->width - 1 : 0x7FFFFFFF;
    i->width = 0;
    int count = 0;
    for (int c = r.peek(); count < longest && c != EOF && !is_space(c); c = r.next())
        area[count++] = static_cast<char>(c);
    area[count] = 0;
    self->gcount = count;
    return count;
}

istream *istream_extract_string(istream *self, char *area)
{
    if (!formatted_prefix(self))
        return self;
    if (!area)
        runtime_error<339>();
    if (istream_getword(self, area) == EOF)
        ios_of(self)->state |= IOS_EOFBIT | IOS_FAILBIT;
    return self;
}

istream *istream_extract_int(istream *self, int *target)
{
    scanned_integer s = extract_integer(self, false);
    if (s.stored)
        *target = static_cast<int>(s.value);
    return self;
}

istream *istream_extract_unsigned(istream *self, unsigned *target)
{
    scanned_integer s = extract_integer(self, true);
    if (s.stored)
        *target = s.value;
    return self;
}

istream *istream_extract_long_double(istream *self, long_double_slot *target)
{
    scanned_floating s = extract_floating(self);
    if (s.stored) {
        float_forms::extended x = float_forms::extended_from_double(s.value);
        memcpy(target->bytes, x.bytes, sizeof target->bytes);
    }
    return self;
}

}  // extern "C"
