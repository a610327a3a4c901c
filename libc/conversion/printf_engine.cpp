// The printf engine: one interpreter of the library's format dialect, over an
// output that never writes past its buffer. sprintf and vsprintf, the
// run time's own bounded texts and the stream functions all sit on it.
#include "conversion.h"
#include "digit_text.h"
#include "float_text.h"
#include "format_engine.h"

extern "C" {
// Literal text is copied as it stands; each % item is parsed into a specification, takes any
// argument it needs from the slot list, and is padded into its field, all through one output
// object. Integers, characters and strings have their text ready before place or place_prefixed
// lays it out; floating values are collected in a float_field first, because the padding depends
// on the full length. Two pieces of state outlast a call: this budget cell, which a checked call
// reads and resets to -1 when it builds its argument list, and the flag for invalid floating
// values. start_conversion puts both in their starting state.
int32_t format_argument_budget = -1;
}

namespace {

// When false, an invalid floating argument ends in a run-time error; when true, it prints as a
// field of fill characters.
bool invalid_floats_as_fill;  // the library flag

using format_engine::argument_list;
using format_engine::is_digit;

// The text being produced: characters past the buffer's room are counted and
// dropped. The terminator always fits.
class output {
public:
    // One character of the capacity is kept back for the terminator, so a capacity of 8 stores at
    // most 7. A capacity of 0 leaves the buffer untouched, terminator included.
    output(char *buffer, size_t capacity)
        : buffer_(buffer), room_(capacity ? capacity - 1 : 0), terminated_(capacity != 0)
    {
    }

    void put(char c)
    {
        if (stored_ < room_)
            buffer_[stored_++] = c;
        // Counted even when the character was dropped, since %n reports the text produced and not
        // the text stored.
        ++produced_;
    }
    void write(const char *text, size_t count)
    {
        // stored_ never passes room_, so this subtraction cannot wrap.
        size_t room = room_ - stored_;
        size_t n = count < room ? count : room;
        char *p = buffer_ + stored_;
        for (size_t i = 0; i < n; ++i)
            p[i] = text[i];
        stored_ += n;
        produced_ += count;
    }
    void fill(char c, int64_t count)
    {
        // Callers pass their padding unchecked: a text wider than its field gives a negative
        // count, which must add nothing.
        if (count <= 0)
            return;
        size_t room = room_ - stored_;
        // Compared in 64 bits before narrowing, so a huge count is not cut down where size_t has
        // 32 bits.
        size_t n = static_cast<uint64_t>(count) < room ? static_cast<size_t>(count) : room;
        char *p = buffer_ + stored_;
        for (size_t i = 0; i < n; ++i)
            p[i] = c;
        stored_ += n;
        produced_ += static_cast<uint64_t>(count);
    }
    void zeros(int64_t count) { fill('0', count); }

    uint64_t produced() const { return produced_; }
    char *end() const { return buffer_ + stored_; }
    int finish()
    {
        if (terminated_)
            buffer_[stored_] = 0;
        // The stored length, not the produced one: "abcdef" into a capacity of 4 stores "abc" and
        // returns 3, while produced() is 6.
        return static_cast<int>(stored_);
    }

private:
    char *buffer_;
    size_t room_;
    bool terminated_;
    size_t stored_ = 0;
    uint64_t produced_ = 0;
};

// An output straight into the caller's buffer, as far as the caller says it reaches.
output unbounded(char *buffer) { return output(buffer, ~static_cast<size_t>(0)); }

// Places a converted text in its field (the algorithm of _form).
void place(output &out, const char *text, int64_t length, int64_t width, bool left, bool zero, bool sign,
           int64_t precision)
{
    // With zero padding the sign has to come before the zeros, so it is written first and leaves
    // both the width and the length. "-5" in a width of 5 becomes '-', three zeros and '5'.
    if (sign && zero && length > 0) {
        out.put(*text++);
        --width;
        --length;
    }
    // The length still includes a sign not yet written, so a caller with a signed text passes a
    // precision one higher. For "%.3d" of -5 that is 4 against a length of 2, giving two zeros and
    // "-005".
    int64_t zeros = length < precision ? precision - length : 0;
    int64_t pad = width - (zeros + length);
    if (!left)
        out.fill(zero ? '0' : ' ', pad);
    // A sign still in the text goes ahead of the precision's zeros. A blank counts as a sign only
    // if the caller says so; otherwise it is ordinary text.
    if (length > 0 && (*text == '+' || *text == '-' || (*text == ' ' && sign))) {
        out.put(*text++);
        --length;
    }
    out.zeros(zeros);
    out.write(text, static_cast<size_t>(length));
    if (left)
        out.fill(' ', pad);
}

// A zero value with precision 0 has no digits, so the field is blanks and perhaps a plus sign:
// width 5 with a sign, right-aligned, gives four blanks and '+'.
void place_zero_with_no_precision(output &out, int width, bool left, bool sign)
{
    if (width == 0) {
        if (sign)
            out.put('+');
    } else if (left && sign) {
        out.put('+');
        out.fill(' ', width - 1);
    } else {
        out.fill(' ', width - (sign ? 1 : 0));
        if (sign)
            out.put('+');
    }
}

// A prefixed hexadecimal field: blanks, the prefix, the zeros of the
// precision (which counts the prefix) or of zero padding, the digits, blanks.
void place_prefixed(output &out, const char *prefix, const char *digits, int64_t length, int width, bool left,
                    bool zero, int64_t precision)
{
    // The 2 is the prefix, which the precision includes: "%#.6x" of 255 has a text of 4, so two
    // zeros are added and the result is "0x00ff".
    int64_t text = 2 + length;
    int64_t zeros = text < precision ? precision - text : 0;
    int64_t pad = width - (zeros + text);
    if (pad < 0)
        pad = 0;
    if (!left && !zero)
        out.fill(' ', pad);
    out.write(prefix, 2);
    out.zeros(zeros);
    // Zero padding goes between prefix and digits, where blanks would stand before the prefix:
    // "%#08x" of 255 gives "0x0000ff".
    if (!left && zero)
        out.zeros(pad);
    out.write(digits, static_cast<size_t>(length));
    if (left)
        out.fill(' ', pad);
}

// The text of a floating conversion: a few characters and runs of zeros, so
// that any precision fits without a buffer of its size.
class float_field {
public:
    void put(char c)
    {
        if (length_ < kChars)
            chars_[length_++] = c;
    }
    void zeros(int64_t count)
    {
        if (count <= 0)
            return;
        // Short runs are stored as characters. A longer one becomes a single entry holding its
        // count and the index of the character it precedes, whatever its size. "%.30f" of 0.5
        // keeps 22 characters and one run of 10 zeros at index 22.
        if (count <= 8 && length_ + count <= kChars) {
            while (count-- > 0)
                chars_[length_++] = '0';
        } else if (runs_ < kRuns) {
            run_[runs_++] = {length_, count};
        }
    }
    bool empty() const { return length_ == 0; }
    char first() const { return length_ ? chars_[0] : 0; }
    // Includes the recorded runs, so the field can be padded before any of the text is written.
    int64_t length() const
    {
        int64_t total = length_;
        for (int i = 0; i < runs_; ++i)
            total += run_[i].count;
        return total;
    }
    // The text from character `from` on: the characters between the runs
    // of zeros go out in pieces.
    void write(output &out, int from) const
    {
        int at = from;
        for (int r = 0; r < runs_; ++r) {
            if (run_[r].at < from)
                continue;
            out.write(chars_ + at, static_cast<size_t>(run_[r].at - at));
            out.zeros(run_[r].count);
            at = run_[r].at;
        }
        out.write(chars_ + at, static_cast<size_t>(length_ - at));
    }

private:
    // The float_text forms put at most 20 digits one by one, besides sign, point, exponent and
    // short zero runs, and need no more than three long runs, so both limits leave slack. Anything
    // beyond them would be dropped silently.
    static constexpr int kChars = 96, kRuns = 6;
    struct run {
        int at;
        int64_t count;
    };
    char chars_[kChars];
    int length_ = 0;
    run run_[kRuns];
    int runs_ = 0;
};

// A precision of -1 means none was given: place then adds no zeros and floating conversions use 6.
// A bare point sets precision 0 with precision_given true, which is a different request.
struct specification {
    bool left = false, plus = false, blank = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    bool precision_given = false;
    char size = 0;
    char letter = 0;
};

// Leaves p on the first character that is not a digit; with no digits at all the result is 0 and p
// does not move.
int read_number(const char *&p)
{
    uint32_t value = 0;  // 32 bits, wrapping: no overflow check
    while (is_digit(*p))
        value = value * 10 + static_cast<uint32_t>(*p++ - '0');
    return static_cast<int>(value);
}

// Reads flags, width, precision, size and letter; false at the format's end.
bool parse(const char *&f, specification &s, argument_list &arguments)
{
    // Flags may come in any order and repeat. The continue inside the switch goes on with this
    // loop, while a character that is no flag falls out of the switch to the break below.
    for (;; ++f) {
        switch (*f) {
        case '-': s.left = true; continue;
        case '+': s.plus = true; continue;
        case ' ': s.blank = true; continue;
        case '#': s.alt = true; continue;
        case '0': s.zero = true; continue;
        }
        break;
    }
    // Left alignment overrides zero padding, and below a plus overrides a blank, so the
    // conversions need not settle these conflicts.
    if (s.left)
        s.zero = false;
    if (s.plus)
        s.blank = false;
    // Arguments for a star are taken here, width before precision, and so ahead of the value to be
    // converted.
    if (*f == '*') {
        ++f;
        int width = arguments.take_int();
        // A negative width means left alignment in a field of its magnitude: -8 acts like "%-8".
        // The negation is unsigned because negating the lowest int would overflow.
        if (width < 0) {
            s.left = true;
            s.zero = false;
            width = static_cast<int>(0u - static_cast<unsigned>(width));
        }
        s.width = width;
    } else {
        s.width = read_number(f);
    }
    if (*f == '.') {
        ++f;
        s.precision_given = true;
        if (*f == '*') {
            ++f;
            int precision = arguments.take_int();
            // A negative argument counts as a given precision of 0, not as an absent one.
            s.precision = precision < 0 ? 0 : precision;
        } else {
            s.precision = read_number(f);
        }
    }
    // At most one size letter is read. 'l' has no effect on the conversions, since plain integers
    // already fill a 32-bit slot.
    if (*f == 'h' || *f == 'l' || *f == 'L')
        s.size = *f++;
    // The format ended inside the item: nothing is printed for it and run stops there.
    if (!*f)
        return false;
    s.letter = *f++;
    return true;
}

void convert_signed(output &out, const specification &s, argument_list &arguments)
{
    // An 'h' argument still occupies a whole 4-byte slot, of which the low 16 bits count, with
    // their sign: 65535 prints as -1. 'L' takes 8 bytes.
    int64_t value = s.size == 'L' ? arguments.take_int64()
                    : s.size == 'h' ? static_cast<int16_t>(arguments.take_int())
                                    : arguments.take_int();
    // A given precision already decides the number of zeros, so it switches zero padding off.
    bool zero = s.zero && !s.precision_given;
    if (value == 0 && s.precision_given && s.precision == 0) {
        place_zero_with_no_precision(out, s.width, s.left, s.plus);
        return;
    }
    // Digits are written backwards from the end, so the text has no terminator and its length is
    // end - p. The two extra characters leave room for a sign.
    char text[digit_text::kMaxDigits + 2];
    char *end = text + sizeof text;
    // Negated as unsigned, so that the lowest 64-bit value gives its magnitude 2^63 without
    // overflow.
    uint64_t magnitude = value < 0 ? 0ull - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char *p = digit_text::write_backwards(magnitude, 10, digit_text::kUpper, end);
    if (value < 0)
        *--p = '-';
    else if (s.plus)
        *--p = '+';
    else if (s.blank && value > 0)
        *--p = ' ';
    bool sign = *p == '-' || *p == '+' || *p == ' ';
    // One is added because the sign is part of the length. Without a precision this turns -1 into
    // 0, which still adds no zeros.
    place(out, p, end - p, s.width, s.left, zero, sign,
          sign ? static_cast<int64_t>(s.precision) + 1 : s.precision);
}

void convert_unsigned(output &out, const specification &s, argument_list &arguments)
{
    // The casts to unsigned types keep the sign from spreading into the upper bits: -1 prints as
    // 65535 with 'h' and as 4294967295 without a size.
    uint64_t value = s.size == 'L' ? static_cast<uint64_t>(arguments.take_int64())
                     : s.size == 'h' ? static_cast<uint16_t>(arguments.take_int())
                                     : static_cast<uint32_t>(arguments.take_int());
    // For 'p' zero padding stays in force even beside a precision.
    bool zero = s.zero && (!s.precision_given || s.letter == 'p');
    if (value == 0 && s.precision_given && s.precision == 0) {
        out.fill(' ', s.width);
        return;
    }
    // 'p' shares base 16 with 'x' and 'X'; only 'x' uses lower-case digits.
    unsigned base = s.letter == 'u' ? 10 : s.letter == 'o' ? 8 : 16;
    const char *alphabet = s.letter == 'x' ? digit_text::kLower : digit_text::kUpper;
    char text[digit_text::kMaxDigits + 2];
    char *end = text + sizeof text;
    char *p = digit_text::write_backwards(value, base, alphabet, end);
    // Zero takes no prefix. The octal '0' becomes an ordinary digit and counts towards the
    // precision: "%#.3o" of 8 is "010" with nothing added. The hexadecimal prefix must stay apart
    // from the digits so that zeros can go between them.
    if (s.alt && value != 0) {
        if (base == 8) {
            *--p = '0';
        } else if (base == 16) {
            place_prefixed(out, s.letter == 'x' ? "0x" : "0X", p, end - p, s.width, s.left, zero, s.precision);
            return;
        }
    }
    place(out, p, end - p, s.width, s.left, zero, false, s.precision);
}

void convert_character(output &out, const specification &s, argument_list &arguments)
{
    char c = static_cast<char>(arguments.take_int());
    // A zero character has length 0, so only the padding goes out. The precision of -1 asks for no
    // zeros.
    place(out, &c, c ? 1 : 0, s.width, s.left, s.zero, false, -1);
}

void convert_string(output &out, const specification &s, argument_list &arguments)
{
    auto *text = static_cast<const char *>(arguments.take_pointer());
    // Runs on the caller's own pointer, before a null is replaced by a text.
    if (arguments.validating())
        format_engine::validate_string(text);
    if (!text)
        text = "(null)";
    // With a precision, no more than that many characters are read.
    int64_t length = 0;
    // The bound is tested before the character is read, so a text of at least that many characters
    // needs no terminator. A precision whose digits wrapped to a negative number takes the whole
    // string instead.
    if (s.precision_given && s.precision >= 0)
        while (length < s.precision && text[length])
            ++length;
    else
        length = static_cast<int64_t>(__builtin_strlen(text));
    place(out, text, length, s.width, s.left, s.zero, false, -1);
}

void store_count(output &out, const specification &s, argument_list &arguments)
{
    void *target = arguments.take_pointer();
    if (arguments.validating())
        format_engine::validate_pointer(target, 4, 1);
    // Includes characters dropped for lack of room, so it can exceed the length finally returned.
    auto count = static_cast<int32_t>(out.produced());
    if (s.size == 'h')
        *static_cast<int16_t *>(target) = static_cast<int16_t>(count);
    else
        *static_cast<int32_t *>(target) = count;
}

void convert_floating(output &out, const specification &s, argument_list &arguments)
{
    bool extended = s.size == 'L';
    // A long double slot has 12 bytes, of which the first ten hold the value; the whole slot is
    // charged and skipped so that the next argument is found.
    const char *slot = arguments.take(extended ? 12 : 8);
    // Tested before the expansion is built, because a binary_value describes finite values only.
    bool invalid = extended ? float_text::invalid_extended_bytes(slot)
                            : float_text::invalid_double_bits(argument_list::read<uint64_t>(slot));
    if (invalid) {
        // fail does not return, so the lines below are reached only with the flag on.
        if (!invalid_floats_as_fill)
            format_engine::fail(extended ? 298 : 297);
        char fill = extended && s.letter != 'f' ? '*' : '?';
        // Without a width the fill is six characters long.
        out.fill(fill, s.width ? s.width : 6);
        return;
    }
    float_text::decimal_expansion value(extended ? decimal_conversion::from_extended(slot)
                                                 : decimal_conversion::from_double_bits(argument_list::read<uint64_t>(slot)));
    bool upper = s.letter == 'E' || s.letter == 'G';
    int precision = s.precision < 0 ? 6 : s.precision;
    float_field text;
    switch (s.letter) {
    case 'e':
    case 'E': float_text::exponent_form(text, value, precision, s.alt, upper, false); break;
    case 'f': float_text::fixed_form(text, value, precision, s.alt, false, false); break;
    default:
        // The general form prints 100000 in full at the default precision of 6, and 1000000 as
        // "1e+06", because its decimal exponent 6 reaches the precision. Zeros at the end are
        // stripped unless '#' is given.
        if (precision == 0)
            precision = 1;
        if (float_text::general_takes_exponent_form(value, precision))
            float_text::exponent_form(text, value, precision, false, upper, !s.alt);
        else
            float_text::fixed_form(text, value, precision, false, !s.alt, false);
        break;
    }
    // The conversion itself writes only a minus. It is taken out of the text here, and from skips
    // it later, so that zero padding can follow it.
    char sign = text.first() == '-' ? '-' : s.plus ? '+' : s.blank ? ' ' : 0;
    int from = sign == '-' ? 1 : 0;
    // A minus is already in the text's length; a plus or blank adds one. "%+8.2f" of 1.5 has 4
    // characters and a sign, leaving a pad of 3.
    int64_t pad = s.width - (text.length() + (sign && sign != '-' ? 1 : 0));
    if (!s.left && !s.zero)
        out.fill(' ', pad);
    if (sign)
        out.put(sign);
    // Zeros follow the sign: "%08.2f" of -1.5 gives "-0001.50".
    if (!s.left && s.zero)
        out.zeros(pad);
    text.write(out, from);
    if (s.left)
        out.fill(' ', pad);
}

void convert(output &out, const specification &s, argument_list &arguments)
{
    switch (s.letter) {
    case 'd':
    case 'i': convert_signed(out, s, arguments); break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'p': convert_unsigned(out, s, arguments); break;
    case 'c': convert_character(out, s, arguments); break;
    case 's': convert_string(out, s, arguments); break;
    case 'n': store_count(out, s, arguments); break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': convert_floating(out, s, arguments); break;
    // Takes no argument and ignores width and flags.
    case '%': out.put('%'); break;
    // No argument is taken either, so the next item reads the slot that this one left.
    default: break;  // an unknown letter prints nothing
    }
}

int run(output &out, const char *format, argument_list &arguments)
{
    const char *f = format;
    for (;;) {
        const char *literal = f;
        while (*f && *f != '%')
            ++f;
        out.write(literal, static_cast<size_t>(f - literal));
        if (!*f)
            break;
        ++f;
        // Declared inside the loop so that each item starts from the defaults and inherits no
        // flags.
        specification s;
        if (!parse(f, s, arguments))
            break;
        convert(out, s, arguments);
    }
    return out.finish();
}

}  // namespace

// Only a checked call consumes the budget cell and may switch validation on; an unchecked one
// leaves the cell as it is and works on the default budget.
int format_into(char *buffer, size_t capacity, const char *format, const char *arguments, bool checked_call)
{
    output out(buffer, capacity);
    argument_list list = checked_call ? argument_list::from_budget_cell(arguments) : argument_list::unchecked(arguments);
    return run(out, format, list);
}

extern "C" {

int _sprintf(char *out, const char *format, char *arguments)
{
    output text = unbounded(out);
    argument_list list = argument_list::from_budget_cell(arguments);
    return run(text, format, list);
}

int sprintf(char *out, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The va_list is used as the address of the first argument slot, which relies on a calling
    // convention where it is a plain pointer into the stack.
    int count = _sprintf(out, format, reinterpret_cast<char *>(arguments));
    va_end(arguments);
    return count;
}

int vsprintf(char *out, const char *format, va_list arguments)
{
    return _sprintf(out, format, reinterpret_cast<char *>(arguments));
}

// Returns the length stored, so a text cut short is not reported. The default budget still
// applies: taking more than 100000 bytes of slots is error 291.
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments)
{
    return format_into(buffer, capacity, format, reinterpret_cast<const char *>(arguments), false);
}

int format_bounded_args(char *buffer, size_t capacity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(buffer, capacity, format, arguments);
    va_end(arguments);
    return length;
}

// Returns the address of the terminator, so a caller can continue the text from there. As in
// place, the precision includes a sign in the text.
char *_form(const char *text, char *out, int width, int left, int zero, int sign, int precision)
{
    output field = unbounded(out);
    place(field, text, static_cast<int64_t>(__builtin_strlen(text)), width, left, zero, sign, precision);
    field.finish();
    return field.end();
}

// No terminator is written.
char *_formfixl(const char *text, char *out, int width, int left, int zero, int precision)
{
    int64_t length = 0;
    // Stops at the precision before reading further, so the text may lack a terminator; a
    // precision of 0 or less leaves just the padding.
    while (length < precision && text[length])
        ++length;
    int64_t pad = width - length;
    output field = unbounded(out);
    if (!left)
        field.fill(zero ? '0' : ' ', pad);
    field.write(text, static_cast<size_t>(length));
    if (left)
        field.fill(' ', pad);
    return field.end();
}

// Terminates the text and returns the terminator's address, as _form does.
char *__form_zero_precandvalue(char *out, int width, int left, int sign)
{
    output field = unbounded(out);
    place_zero_with_no_precision(field, width, left, sign);
    field.finish();
    return field.end();
}

int _getnum(const char **p) { return read_number(*p); }

}

namespace conversion {

// Holds for all later floating conversions of the engine until it is set again.
void print_invalid_floats_as_fill(bool on) { invalid_floats_as_fill = on; }

}  // namespace conversion

void start_conversion()
{
    // -1 marks that no wrapper has left a budget, so the first checked call gets the default and
    // does no validation.
    format_argument_budget = -1;
    invalid_floats_as_fill = false;
}
