// Provisional bounded formatter for the run time's own texts (messages,
// debugger lines): flags - 0 + blank, width and precision (also *), and the
// conversions d i u x X o c s p f %. The printf engine replaces it.
#include "libc.h"

// Formats text into a caller's buffer of fixed capacity and cuts what does not fit. format_bounded
// reads each conversion into a spec and fetches its argument. The emit functions for numbers build
// a sign and a body, and emit_field pads these to the width; strings and characters go to
// emit_field directly. All output passes through bounded_text, which guards the capacity. The
// result is the number of characters stored, not the length the full text would have had.
int32_t format_argument_budget = -1;

namespace {

class bounded_text {
public:
    bounded_text(char *buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void put(char c)
    {
        // Keeps the last byte free for the NUL, while the count goes on past the capacity. With
        // capacity 4, abcdef stores abc and counts 6; finish then puts the NUL at index 3 and
        // returns 3. With capacity 0 nothing is written.
        if (length_ + 1 < capacity_)
            buffer_[length_] = c;
        ++length_;
    }
    void put(const char *text, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            put(text[i]);
    }
    void fill(char c, int count)
    {
        for (int i = 0; i < count; ++i)
            put(c);
    }
    int finish()
    {
        if (capacity_ > 0)
            buffer_[length_ < capacity_ ? length_ : capacity_ - 1] = 0;
        return static_cast<int>(length_ < capacity_ ? length_ : (capacity_ ? capacity_ - 1 : 0));
    }

private:
    char *buffer_;
    size_t capacity_;
    size_t length_ = 0;
};

struct spec {
    bool left = false, zero = false, plus = false, blank = false;
    int width = 0;
    // -1 means no precision was given, which differs from an explicit 0.
    int precision = -1;
};

int digits_of(unsigned long long value, unsigned base, bool upper, char *out)
{
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[32];
    int n = 0;
    // Runs at least once, so 0 gives one digit. For 26 in base 16 the remainders are a and 1,
    // reversed to 1a. No NUL is written; callers use the returned count. The 32 places suffice for
    // 64 bits from base 8 upward.
    do {
        reversed[n++] = set[value % base];
        value /= base;
    } while (value);
    for (int i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

void emit_field(bounded_text &text, const spec &s, const char *sign, const char *body, int body_length,
                bool numeric)
{
    int sign_length = static_cast<int>(strlen(sign));
    int pad = s.width - sign_length - body_length;
    if (pad < 0)
        pad = 0;
    // Blanks go before the sign and zeros after it: -42 in width 6 becomes three blanks and -42,
    // or -00042 with the zero flag. Left alignment overrides zeros, and text ignores them.
    if (!s.left && !(s.zero && numeric))
        text.fill(' ', pad);
    text.put(sign, sign_length);
    if (!s.left && s.zero && numeric)
        text.fill('0', pad);
    text.put(body, body_length);
    if (s.left)
        text.fill(' ', pad);
}

void emit_integer(bounded_text &text, const spec &s, unsigned long long magnitude, bool negative,
                  unsigned base, bool upper, bool is_signed)
{
    char digits[40];
    // Zero with an explicit precision of 0 prints no digits, though sign and padding still apply.
    int n = (s.precision == 0 && magnitude == 0) ? 0 : digits_of(magnitude, base, upper, digits);
    char body[80];
    int zeros = s.precision > n ? s.precision - n : 0;
    int length = 0;
    // The limit of 40 leaves room in body for the digits, whatever precision the format asks for.
    for (int i = 0; i < zeros && length < 40; ++i)
        body[length++] = '0';
    for (int i = 0; i < n; ++i)
        body[length++] = digits[i];
    const char *sign = negative ? "-" : (is_signed && s.plus) ? "+" : (is_signed && s.blank) ? " " : "";
    spec field = s;
    // A precision turns off zero padding: %08.3d with 5 gives five blanks and 005.
    if (s.precision >= 0)
        field.zero = false;
    emit_field(text, field, sign, body, length, true);
}

void emit_fixed(bounded_text &text, const spec &s, double value)
{
    // At most 18 places, because 10 to the 18th still fits the 64-bit scale.
    int precision = s.precision < 0 ? 6 : (s.precision > 18 ? 18 : s.precision);
    bool negative = value < 0;
    if (negative)
        value = -value;
    unsigned long long scale = 1;
    for (int i = 0; i < precision; ++i)
        scale *= 10;
    char body[64];
    int length = 0;
    if (value >= 1e18) {
        const char overflow[] = "(too large)";
        for (char c : overflow)
            if (c)
                body[length++] = c;
    } else {
        auto whole = static_cast<unsigned long long>(value);
        double fraction = (value - static_cast<double>(whole)) * static_cast<double>(scale) + 0.5;
        auto fraction_digits = static_cast<unsigned long long>(fraction);
        // Rounding can carry into the whole part. 1.996 with two places has fraction 0.996 * 100 +
        // 0.5, cut to 100, which equals the scale; so it becomes 0 and the whole part 2, giving
        // 2.00.
        if (fraction_digits >= scale) {
            fraction_digits -= scale;
            ++whole;
        }
        length = digits_of(whole, 10, false, body);
        if (precision > 0) {
            body[length++] = '.';
            char digits[32];
            int n = digits_of(fraction_digits, 10, false, digits);
            // Restores zeros that the number itself lacks: 3.05 with two places has fraction
            // digits 5, so one 0 goes before it.
            for (int i = n; i < precision; ++i)
                body[length++] = '0';
            for (int i = 0; i < n; ++i)
                body[length++] = digits[i];
        }
    }
    emit_field(text, s, negative ? "-" : s.plus ? "+" : s.blank ? " " : "", body, length, true);
}

}  // namespace

extern "C" {

int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments)
{
    bounded_text text(buffer, capacity);
    for (const char *f = format; *f; ++f) {
        if (*f != '%') {
            text.put(*f);
            continue;
        }
        spec s;
        // A 0 counts as a flag only before the width starts: in %08d it is one, in %10d it belongs
        // to the width.
        for (++f;; ++f) {
            if (*f == '-') s.left = true;
            else if (*f == '0') s.zero = true;
            else if (*f == '+') s.plus = true;
            else if (*f == ' ') s.blank = true;
            else if (*f != '#') break;
        }
        if (*f == '*') {
            s.width = va_arg(arguments, int);
            // A negative width from an argument means left alignment in its absolute value.
            if (s.width < 0) {
                s.left = true;
                s.width = -s.width;
            }
            ++f;
        } else {
            while (*f >= '0' && *f <= '9')
                s.width = s.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            s.precision = 0;
            if (*f == '*') {
                s.precision = va_arg(arguments, int);
                ++f;
            } else {
                while (*f >= '0' && *f <= '9')
                    s.precision = s.precision * 10 + (*f++ - '0');
            }
        }
        // Skipped without effect: long is as wide as int on Windows, and a short is passed as an
        // int.
        while (*f == 'l' || *f == 'h')
            ++f;
        switch (*f) {
        case 'd':
        case 'i': {
            int value = va_arg(arguments, int);
            // Negated in 64 bits, because -2147483648 has no positive counterpart in int.
            unsigned long long magnitude = value < 0 ? 0ull - static_cast<long long>(value) : value;
            emit_integer(text, s, magnitude, value < 0, 10, false, true);
            break;
        }
        case 'u': emit_integer(text, s, va_arg(arguments, unsigned), false, 10, false, false); break;
        case 'x': emit_integer(text, s, va_arg(arguments, unsigned), false, 16, false, false); break;
        case 'X': emit_integer(text, s, va_arg(arguments, unsigned), false, 16, true, false); break;
        case 'o': emit_integer(text, s, va_arg(arguments, unsigned), false, 8, false, false); break;
        case 'p': {
            spec p = s;
            p.zero = true;
            p.width = 8;
            emit_integer(text, p, reinterpret_cast<uintptr_t>(va_arg(arguments, void *)), false, 16, true,
                         false);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(arguments, int));
            emit_field(text, s, "", &c, 1, false);
            break;
        }
        case 's': {
            const char *string = va_arg(arguments, const char *);
            if (!string)
                string = "(null)";
            // The whole string is measured before the precision cuts it, so it must end in a NUL
            // even when a precision is given.
            int length = static_cast<int>(strlen(string));
            if (s.precision >= 0 && s.precision < length)
                length = s.precision;
            emit_field(text, s, "", string, length, false);
            break;
        }
        case 'f': emit_fixed(text, s, va_arg(arguments, double)); break;
        case '%': text.put('%'); break;
        // Steps back from the NUL after a lone % at the end, so that the loop's own increment
        // lands on it and stops instead of running past it.
        case 0: --f; break;
        // An unknown conversion prints its letter without the % and takes no argument.
        default: text.put(*f); break;
        }
    }
    return text.finish();
}

int format_bounded_args(char *buffer, size_t capacity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = format_bounded(buffer, capacity, format, arguments);
    va_end(arguments);
    return length;
}

}
