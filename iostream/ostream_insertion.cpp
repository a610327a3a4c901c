// Formatted insertion (_fmtostr): the text of a value by the format flags
// of the stream, padded to its width with its fill character and handed to
// the buffer as one block; the width is then 0.
#include "ostream_output.h"

using namespace streams;

namespace {

// The insertion kinds.
enum oflag { kString = 6, kSigned = 7, kUnsigned = 8, kLongDouble = 9 };

constexpr int kConversionArea = 128;
constexpr int kCompositionArea = 4096;
constexpr int kDefaultPrecision = 6;
// The most digits whose text fits the conversion area (and the digit areas
// of the conversions): 39 after the point, 79 in exponent form. A larger
// precision gives the text of these.
constexpr int kMostDigits = 39;
constexpr int kMostScientificDigits = 79;

struct value_text {
    const char *text;
    int length;
    int prefix;  // what internal adjustment keeps before the padding
};

value_text integer_text(char (&area)[kConversionArea], unsigned flags, oflag kind, int value)
{
    char *p = area;
    auto bits = static_cast<unsigned>(value);
    int prefix = 0;
    if (flags & IOS_HEX) {
        if (flags & IOS_SHOWBASE) {
            *p++ = '0', *p++ = 'x';
            prefix = 2;
        }
        utoa(bits, p, 16);
        if (flags & IOS_UPPERCASE)
            strupr(area);
    } else if (flags & IOS_OCT) {
        if (flags & IOS_SHOWBASE) {
            *p++ = '0';
            prefix = 1;
        }
        utoa(bits, p, 8);
    } else if (kind == kSigned && value < 0) {
        itoa(value, p, 10);
        prefix = 1;
    } else {
        if (flags & IOS_SHOWPOS) {
            *p++ = '+';
            prefix = 1;
        }
        utoa(bits, p, 10);
    }
    return {area, static_cast<int>(strlen(area)), prefix};
}

// Greater than 0.0, read from the bits: not zero, not negative, not a NaN.
bool above_zero(const long_double_slot &x)
{
    uint64_t mantissa;
    memcpy(&mantissa, x.bytes, sizeof mantissa);
    unsigned exponent = (x.bytes[9] & 0x7F) << 8 | x.bytes[8];
    bool negative = x.bytes[9] & 0x80;
    bool zero = exponent == 0 && mantissa == 0;
    bool nan = exponent == 0x7FFF && (mantissa << 1) != 0;
    return !negative && !zero && !nan;
}

value_text floating_text(char (&area)[kConversionArea], unsigned flags, int precision, long_double_slot value)
{
    bool scientific = flags & IOS_SCIENTIFIC;
    int digits = precision > 0 ? precision : kDefaultPrecision;
    int most = scientific ? kMostScientificDigits : kMostDigits;
    if (digits > most)
        digits = most;
    bool upper = flags & IOS_UPPERCASE;
    bool strip = !(flags & IOS_SHOWPOINT);
    bool plus = flags & IOS_SHOWPOS;
    char *p = area;
    if (plus && above_zero(value))
        *p++ = '+';
    if (scientific)
        __kecvt(value, p, digits, 0, upper, strip);
    else
        __kgcvt(value, p, digits, upper, plus, strip, 1);
    return {area, static_cast<int>(strlen(area)), area[0] == '-'};
}

enum class adjustment { right, left, internal };

adjustment adjustment_of(unsigned flags)
{
    if (flags & IOS_INTERNAL)
        return adjustment::internal;
    return flags & IOS_LEFT ? adjustment::left : adjustment::right;
}

// The padded field: max(length, width) characters at out.
void compose(char *out, const value_text &t, int padding, char fill, adjustment a)
{
    int before = a == adjustment::left ? 0 : padding;
    int kept = a == adjustment::internal ? t.prefix : 0;
    memcpy(out, t.text, static_cast<size_t>(kept));
    memset(out + kept, fill, static_cast<size_t>(before));
    memcpy(out + kept + before, t.text + kept, static_cast<size_t>(t.length - kept));
    memset(out + t.length + before, fill, static_cast<size_t>(padding - before));
}

// _fmtostr. A field over 4095 characters is composed in a heap block.
void format_and_write(ostream *self, oflag kind, int value, long_double_slot real, const char *string)
{
    ios *i = ios_of(self);
    char area[kConversionArea];
    value_text t;
    if (kind == kString)
        t = {string, static_cast<int>(strlen(string)), 0};
    else if (kind == kLongDouble)
        t = floating_text(area, i->flags, i->precision, real);
    else
        t = integer_text(area, i->flags, kind, value);

    int padding = i->width > t.length ? i->width - t.length : 0;
    int field = t.length + padding;
    char composition[kCompositionArea];
    char *out = composition;
    if (t.length >= kCompositionArea || i->width >= kCompositionArea) {
        out = static_cast<char *>(malloc(static_cast<size_t>(field) + 1));
        if (!out)
            runtime_error<199>();
    }
    compose(out, t, padding, i->fill, adjustment_of(i->flags));
    // A buffer that refuses the text (a full array that cannot grow) fails
    // the stream, as for write: the text is lost otherwise unreported.
    if (streambuf_sputn(i->buffer, out, field) != field)
        i->state |= IOS_FAILBIT;
    if (out != composition)
        free(out);
    i->width = 0;
}

void insert(ostream *self, oflag kind, int value, long_double_slot real = {}, const char *string = nullptr)
{
    if (!ostream_opfx(self))
        return;
    format_and_write(self, kind, value, real, string);
    after_output(self);
}

}  // namespace

extern "C" {

ostream *ostream_insert_string(ostream *self, const char *s)
{
    if (!ostream_opfx(self))
        return self;
    if (!s)
        runtime_error<339>();
    format_and_write(self, kString, 0, {}, s);
    after_output(self);
    return self;
}

ostream *ostream_insert_int(ostream *self, int value)
{
    insert(self, kSigned, value);
    return self;
}

ostream *ostream_insert_unsigned(ostream *self, unsigned value)
{
    insert(self, kUnsigned, static_cast<int>(value));
    return self;
}

ostream *ostream_insert_long_double(ostream *self, long_double_slot value)
{
    insert(self, kLongDouble, 0, value);
    return self;
}

// In hexadecimal with its base and no sign, for this insertion only.
ostream *ostream_insert_pointer(ostream *self, const void *pointer)
{
    ios *i = ios_of(self);
    unsigned flags = i->flags;
    i->flags = (flags | IOS_HEX | IOS_SHOWBASE) & ~IOS_SHOWPOS;
    insert(self, kUnsigned, static_cast<int>(reinterpret_cast<uintptr_t>(pointer)));
    i->flags = flags;
    return self;
}

}  // extern "C"
