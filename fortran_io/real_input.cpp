// The REAL item editors' input: a field under D, E, F, G, EN or ES into a
// REAL*4, REAL*8 or REAL*10 item, read as the nearest number of the item's
// kind (ties to even), and list-directed values; A editing of the items is
// numeric_a_editing.cpp's.
#include "format_words.h"
#include "item_fields.h"
#include "real_items.h"

namespace {

using namespace item_fields;

// The significant digits kept of a field; past them only whether one is
// not zero counts (every halfway point of REAL*4 and REAL*8 has fewer).
constexpr int kKeptDigits = 800;
constexpr int64_t kExponentLimit = 999999999;

// A field read: 0.digits x 10^point, or zero.
struct real_field {
    bool negative;
    char digits[kKeptDigits];
    int kept;
    bool more;          // non-zero digits past those kept
    int64_t point;
};

// The field rules over the w characters at the record position (fewer when
// a comma ends the field outside ANSI mode): blanks before anything else
// are ignored, later ones too in BN mode and zeros in BZ mode; a sign first,
// digits with one point (none: d digits are the fraction), then an exponent
// begun by E, D, e or d, or by a sign alone (1.5-3 is 1.5E-3). Without an
// exponent the value is divided by 10^k.
void read_field(IO_type &b, real_field &r)
{
    const int w = b.fieldWidth;
    const char *field = b.recordPos;
    bool started = false, point = false, exponentStarted = false, exponentSign = false, exponentDigits = false;
    bool exponentNegative = false;
    int64_t significant = 0, fraction = 0, exponent = 0;
    r.negative = false;
    r.kept = 0;
    r.more = false;
    int used = 0;
    while (used < w) {
        char c = field[used++];
        if (c == ',' && !b.ansiMode)
            break;
        if (c == ' ') {
            if (!started || b.blankNull)
                continue;
            c = '0';   // BZ: a blank after the start is a zero
        }
        const bool first = !started;
        started = true;
        if (c >= '0' && c <= '9') {
            if (exponentStarted) {
                exponentDigits = true;
                if (exponent < kExponentLimit)
                    exponent = exponent * 10 + (c - '0');
                continue;
            }
            if (point)
                ++fraction;
            if (significant == 0 && c == '0')
                continue;   // a leading zero
            ++significant;
            if (r.kept < kKeptDigits)
                r.digits[r.kept++] = c;
            else if (c != '0')
                r.more = true;
            continue;
        }
        switch (c) {
        case '+':
        case '-':
            if (first) {
                r.negative = c == '-';
                continue;
            }
            // A later sign begins a signed exponent, or signs the one begun.
            if (exponentSign || exponentDigits)
                IO_error(io_error::InvalidCharacter);
            exponentStarted = exponentSign = true;
            exponentNegative = c == '-';
            continue;
        case '.':
            if (point || exponentStarted)
                IO_error(io_error::InvalidCharacter);
            point = true;
            continue;
        case 'E':
        case 'e':
        case 'D':
        case 'd':
            if (exponentStarted)
                IO_error(io_error::InvalidCharacter);
            exponentStarted = true;
            continue;
        default:
            IO_error(io_error::InvalidCharacter);
        }
    }
    consume(b, used);
    // The digits after the point (d of them when the field has none), less
    // the exponent; the scale factor counts only without an exponent.
    int64_t places = point ? fraction : b.decimals < 0 ? 0 : b.decimals;
    if (!exponentStarted)
        places += b.scaleFactor;
    places -= exponentNegative ? -exponent : exponent;
    r.point = significant - places;
}

// The field at the record position into the item.
void read_number(IO_type &b, void *item, int size)
{
    real_field field;
    read_field(b, field);
    conversion::binary_number number;
    const conversion::decimal_significand significand{field.digits, field.kept, field.more, field.point};
    if (!conversion::read_significand(significand, real_items::kind_of(size).format, number))
        IO_error(io_error::DataOutOfRange);
    real_items::store(item, size, number, field.negative);
}

// The repeat code of a real kind's values, and the kind of a code's.
int16_t real_code(int size)
{
    return size == 4 ? repeat_code::Real4 : size == 8 ? repeat_code::Real8 : repeat_code::Real10;
}
int real_size(int code) { return code == repeat_code::Real4 ? 4 : code == repeat_code::Real8 ? 8 : 10; }

// A list-directed value: its text under the field rules, a B, O or Z
// constant's integer, the bytes of a character constant, or the last value
// again, in this item's kind (an integer's or a real's of another kind
// converted to it).
void read_listed(IO_type &b, void *item, int size)
{
    ListDirectedInput &s = b.listed;
    const int result = list_directed_value(b, list_item::Real);
    switch (result) {
    case list_result::Null:
        return;
    case list_result::Value:
        read_number(b, item, size);
        break;
    case list_result::Converted:
        real_items::store_integer(item, size, b.convertedValue);
        break;
    case list_result::Characters:
        IO_read_char_into_numeric(item, size);
        break;
    case -repeat_code::Integer:
        real_items::store_integer(item, size, s.savedInteger);
        break;
    case -repeat_code::Real4:
    case -repeat_code::Real8:
    case -repeat_code::Real10:
        if (!real_items::convert(s.savedReal, real_size(-result), item, size))
            IO_error(io_error::DataOutOfRange);
        break;
    default:
        IO_error(io_error::InvalidCharacter);   // a repeat of a value of another type
    }
    memcpy(s.savedReal, item, static_cast<size_t>(size));
    s.repeatCode = real_code(size);
}

void read_real(IO_type &b, void *item, int size)
{
    if (list_directed(b)) {
        read_listed(b, item, size);
        return;
    }
    if (!next_input_descriptor(b, item, size, real_items::takes_real))
        return;
    read_number(b, item, size);
}

}  // namespace

extern "C" {

void R_RSF_main(void *item, int count) { edit_items(item, count, true, read_real); }

}  // extern "C"
