// The INTEGER item editors: output under I, B, O, Z and G (as I), list-
// directed output in fixed fields, input under I, G, B, O and Z and list-
// directed input; A editing of the items is numeric_a_editing.cpp's.
#include "format_words.h"
#include "item_fields.h"
#include "libc/conversion/digit_text.h"

namespace {

using namespace item_fields;

constexpr int kZ = format_code::GroupEnd;   // Z as the format interpreter hands it out
constexpr int kListDirectedWidth = 12, kListDirectedWidth8 = 21;

// The bit patterns with which checking mode marks undefined variables.
constexpr int64_t kUndefined4 = static_cast<int32_t>(0x80008000u);
constexpr int64_t kUndefined8 = static_cast<int64_t>(0x8000000000008000ull);

// Bits per digit of the codes that print the item's bits; 0 for I.
int digit_bits(int code)
{
    switch (code) {
    case format_code::B: return 1;
    case format_code::O: return 3;
    case kZ: return 4;
    default: return 0;
    }
}

bool takes_integer(int code)
{
    return code == format_code::I || code == format_code::G || digit_bits(code) != 0;
}

// On output also ITx and business editing.
bool takes_integer_output(int code)
{
    return takes_integer(code) || code == format_code::Picture ||
           (code >= format_code::ITx1 && code <= format_code::ITx3);
}

bool undefined_value(int64_t value, int size)
{
    return ((size == 4 && value == kUndefined4) || (size == 8 && value == kUndefined8)) && io_checking_on();
}

// Writes `value` of an item of `size` bytes under code I, B, O or Z with
// width w (0: as wide as the value needs) and at least m digits (m < 0:
// none asked for). An undefined value fills the field with question marks
// (under a width of 0, as many as its digits and sign would take).
void put_integer(IO_type &b, int64_t value, int size, int code, int w, int m)
{
    const int bits = digit_bits(code);
    char sign = 0;
    uint64_t magnitude;
    if (bits == 0) {
        magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        if (value < 0)
            sign = '-';
        else if (b.signMode == 1)
            sign = '+';
    } else {
        // The item's bits as an unsigned number of its width, never signed.
        magnitude = static_cast<uint64_t>(value);
        if (size < 8)
            magnitude &= (uint64_t{1} << (8 * size)) - 1;
    }

    if (magnitude == 0 && m == 0) {   // Iw.0 of zero: all blanks
        const int width = w > 0 ? w : 1;
        prepare_output(b, width);
        memset(b.recordPos, ' ', static_cast<size_t>(width));
        advance_output(b, width);
        return;
    }

    // The digits, ending at digitsEnd.
    char digitText[digit_text::kMaxDigits];
    char *const digitsEnd = digitText + sizeof digitText;
    const char *digits =
        digit_text::write_backwards(magnitude, bits == 0 ? 10 : 1u << bits, digit_text::kUpper, digitsEnd);
    const int n = static_cast<int>(digitsEnd - digits);

    const int shown = m > n ? m : n;
    const int signWidth = sign ? 1 : 0;
    const int width = w > 0 ? w : shown + signWidth;
    prepare_output(b, width);
    char *field = b.recordPos;
    if (undefined_value(value, size)) {
        memset(field, '?', static_cast<size_t>(width));
    } else if (shown > width - signWidth) {
        memset(field, '*', static_cast<size_t>(width));
    } else {
        char *p = field + width - n;
        IO_copy_bytes(p, digits, static_cast<size_t>(n));
        for (int i = n; i < shown; ++i)
            *--p = '0';
        if (sign)
            *--p = sign;
        IO_fill_bytes(field, ' ', static_cast<size_t>(p - field));
    }
    advance_output(b, width);
}

void write_integer(IO_type &b, void *item, int size)
{
    const int64_t value = load(item, size);
    if (list_directed(b)) {
        const int w = size == 8 ? kListDirectedWidth8 : kListDirectedWidth;
        place_list_directed(b, w);
        put_integer(b, value, size, format_code::I, w, -1);
        return;
    }
    if (!next_descriptor(b, item, size, true, takes_integer_output))
        return;
    int code = b.editCode;
    const int w = b.fieldWidth, m = b.minDigits;
    switch (code) {
    case format_code::I:
        if (w > 0 && m > w)
            IO_error(io_error::MinimumBeyondWidth);
        break;
    case format_code::B:
    case format_code::O:
    case kZ:
        if (w > 0 && m > w)
            IO_error(io_error::BitsMinimumBeyondWidth);
        break;
    case format_code::G:
        if (m > w)
            IO_error(io_error::MinimumBeyondWidth);
        code = format_code::I;
        break;
    case format_code::ITx1:
    case format_code::ITx2:
    case format_code::ITx3:
        IO_handle_ITx_format(value);
        return;
    case format_code::Picture:
        business_edit_integer(value);
        return;
    }
    put_integer(b, value, size, code, w, m);
}

// The I rules over the field of w characters at the record position: the
// value into the converted value, checked against the 32-bit range (64-bit
// for INTEGER*8).
// The largest magnitude of a value as tenths and the last digit (no
// division per digit): 32 or 64 bits, positive or negative.
struct Limit {
    uint64_t tenths;
    int lastDigit;
};
constexpr Limit limit_of(uint64_t largest) { return {largest / 10, static_cast<int>(largest % 10)}; }
constexpr Limit kLimits[2][2] = {
    {limit_of(uint64_t{INT32_MAX}), limit_of(uint64_t{INT32_MAX} + 1)},
    {limit_of(uint64_t{INT64_MAX}), limit_of(uint64_t{INT64_MAX} + 1)},
};

// A field of a sign and up to nine digits and nothing else, as list-
// directed values are: its value, which fits any item's range checks;
// false for any other field.
bool short_decimal(const char *field, int w, int64_t &value)
{
    const bool negative = w > 0 && field[0] == '-';
    const int first = w > 0 && (field[0] == '-' || field[0] == '+') ? 1 : 0;
    if (w - first < 1 || w - first > 9)
        return false;
    uint32_t magnitude = 0;
    for (int i = first; i < w; ++i) {
        const unsigned digit = static_cast<unsigned char>(field[i]) - '0';
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

void read_decimal(IO_type &b, int size)
{
    const int w = b.fieldWidth;
    const Limit(&limits)[2] = kLimits[size == 8];
    const char *field = b.recordPos;
    if (short_decimal(field, w, b.convertedValue)) {
        consume(b, w);
        return;
    }
    bool negative = false, signSeen = false, digitSeen = false;
    uint64_t magnitude = 0;
    int used = 0;
    while (used < w) {
        const char c = field[used++];
        if (c == ',' && !b.ansiMode)
            break;
        if (c == '+' || c == '-') {
            if (signSeen || digitSeen)
                IO_error(io_error::InvalidCharacter);
            signSeen = true;
            negative = c == '-';
            continue;
        }
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c == ' ' && digitSeen && !b.blankNull)
            digit = 0;   // BZ: a blank after a digit is a zero
        else if (c == ' ')
            continue;
        else
            IO_error(io_error::InvalidCharacter);
        digitSeen = true;
        const Limit &limit = limits[negative];
        if (magnitude > limit.tenths || (magnitude == limit.tenths && digit > limit.lastDigit))
            IO_error(io_error::DataOutOfRange);
        magnitude = magnitude * 10 + static_cast<uint64_t>(digit);
    }
    if (signSeen && !digitSeen)
        IO_error(io_error::InvalidCharacter);
    consume(b, used);
    b.convertedValue = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

// An INTEGER*1 or INTEGER*2 item takes only values of its range.
void store_integer(void *item, int size, int64_t value)
{
    if ((size == 2 && (value < INT16_MIN || value > INT16_MAX)) || (size == 1 && (value < INT8_MIN || value > INT8_MAX)))
        IO_error(io_error::DataOutOfRange);
    store(item, size, value);
}

void read_integer(IO_type &b, void *item, int size)
{
    if (list_directed(b)) {
        int64_t value;
        const auto convert = [&] {
            read_decimal(b, size);
            return b.convertedValue;
        };
        if (listed_value(b, item, size, repeat_code::Integer, convert, value))
            store_integer(item, size, value);
        return;
    }
    if (!next_input_descriptor(b, item, size, takes_integer))
        return;
    if (digit_bits(b.editCode))
        IO_read_bin_oct_hex();
    else
        read_decimal(b, size);
    store_integer(item, size, b.convertedValue);
}

}  // namespace

extern "C" {

void I_WSF_main(void *item, int count) { edit_items(item, count, false, write_integer); }

void I_RSF_main(void *item, int count) { edit_items(item, count, true, read_integer); }

// Blanks are ignored in BN and BZ mode alike. Before each digit the value
// must have room for it in 64 bits; at the end it must fit the item's width
// as an unsigned number (INTEGER*8 is not checked), and is sign-extended
// from that width.
void IO_read_bin_oct_hex()
{
    IO_type &b = *io.current;
    const int bits = digit_bits(b.editCode);
    const int radix = 1 << bits;
    const int w = b.fieldWidth;
    const char *field = b.recordPos;
    const uint64_t top = ~(~uint64_t{0} >> bits);
    uint64_t value = 0;
    int used = 0;
    while (used < w) {
        char c = field[used++];
        if (c == ',' && !b.ansiMode)
            break;
        if (c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            digit = radix;
        if (digit >= radix)
            IO_error(io_error::FormatMismatch);
        if (value & top)
            IO_error(io_error::DataOutOfRange);
        value = value << bits | static_cast<uint64_t>(digit);
    }
    const int size = b.itemSize;
    if (size >= 1 && size < 8) {
        const int width = 8 * size;
        if (value >> width)
            IO_error(io_error::DataOutOfRange);
        const uint64_t signBit = uint64_t{1} << (width - 1);
        value = (value ^ signBit) - signBit;
    }
    consume(b, used);
    b.convertedValue = static_cast<int64_t>(value);
}

}  // extern "C"
