// The REAL item editors' output: F, E, D, G, EN and ES editing of REAL*4,
// REAL*8 and REAL*10 items under the scale factor and sign mode, and their
// list-directed output (G with 1P in fixed fields). A editing of the items
// is numeric_a_editing.cpp's; input is real_input.cpp's.
//
// A value's exact decimal digits are found once (decimal_conversion.h) and
// rounded where the field's last digit falls, halves away from zero.
#include "format_words.h"
#include "item_fields.h"
#include "real_items.h"

namespace {

using namespace item_fields;
using decimal_conversion::decimal_digits;
using decimal_conversion::decimal_expansion;

// The descriptor a value is edited under.
struct real_descriptor {
    int code;
    int w, d, e;          // e < 0: not given
    int k;                // the scale factor
    bool plus;            // SP
    bool listDirected;
    bool compact;         // a complex item's part: exactly as wide as the number
    bool ansi;
};

// List-directed fields: G with 1P, by the item's size.
struct list_directed_field {
    int w, d;
};
constexpr list_directed_field kListDirected4{16, 6}, kListDirected8{27, 12}, kListDirected10{27, 17};
constexpr int kListDirectedWideExponent = 4;   // REAL*8 and REAL*10 from 1e100 up and at 1e-100 and below

// The exponent part of an E form: a letter (0: none), a sign and `width`
// digits of `magnitude`.
struct exponent_part {
    char letter;
    char sign;
    int width;
    unsigned magnitude;
    int length() const { return width ? (letter ? 1 : 0) + 1 + width : 0; }
};

// A number laid out in a field: the sign, `integerDigits` digits before the
// point, `zeros` zeros after it, then `fractionDigits` digits, the exponent
// part and `trailing` blanks. The digits come from `digits` in order.
struct number_field {
    char sign;
    int integerDigits;
    int zeros;
    int fractionDigits;
    exponent_part exponent;
    int trailing;
    bool zeroNeeded;   // no digit otherwise: the zero before the point must be there
    bool fixedForm;
    decimal_digits digits;
    int length() const
    {
        return (sign ? 1 : 0) + (zeroNeeded ? 1 : 0) + integerDigits + 1 + zeros + fractionDigits + exponent.length();
    }
};

char sign_of(bool negative, const real_descriptor &desc) { return negative ? '-' : desc.plus ? '+' : 0; }

int decimal_width(unsigned n)
{
    int width = 1;
    for (; n >= 10; n /= 10)
        ++width;
    return width;
}

// EN's digits before the point for a value of exponent E (10^(E-1) <= |x|
// < 10^E): 1, 2 or 3, so that the exponent printed is a multiple of 3.
int engineering_digits(int exponent) { return ((exponent - 1) % 3 + 3) % 3 + 1; }

// The F form with d places after the point of the value times 10^k. A value
// that rounds to zero shows no minus sign.
void fixed_form(const decimal_expansion &x, const real_descriptor &desc, int d, int k, number_field &f)
{
    f.fixedForm = true;
    f.digits = x.round_to_place(static_cast<int64_t>(d) + k);
    const bool allZero = x.is_zero() || f.digits.count == 0;
    const int p = allZero ? 0 : f.digits.exponent + k;   // digits before the point
    f.sign = sign_of(f.digits.sign < 0 && !allZero, desc);
    f.integerDigits = p > 0 ? p : 0;
    f.zeros = p > 0 ? 0 : -p < d ? -p : d;
    f.fractionDigits = d - f.zeros;
    f.zeroNeeded = f.integerDigits == 0 && d == 0;
    f.exponent = {0, 0, 0, 0};
}

// The E form (E, D, ES, EN, and G as E); false when the exponent does not
// fit its part (the field is then asterisks).
bool exponent_form(const decimal_expansion &x, const real_descriptor &desc, int code, number_field &f)
{
    const int d = desc.d;
    int k = desc.k;
    int64_t significant;
    switch (code) {
    case format_code::ES:
        k = 1;
        significant = d + 1;
        break;
    case format_code::EN:
        // Three digits before the point at most: k from the exponent of the
        // rounded digits (again after a carry into the next power of ten).
        k = x.is_zero() ? 1 : engineering_digits(x.exponent());
        significant = static_cast<int64_t>(d) + k;
        break;
    default:
        if (k <= 0 ? -k > d : k > d + 1)
            IO_error(io_error::InvalidScaleFactor);
        significant = k <= 0 ? d + k : d + 1;
        break;
    }
    // No significant digit (k = -d): only the exponent tells.
    f.digits = significant > 0 ? x.round(static_cast<int>(significant)) : x.round_to_place(-x.exponent());
    if (code == format_code::EN && !x.is_zero() && f.digits.exponent != x.exponent())
        k = engineering_digits(f.digits.exponent);
    f.fixedForm = false;
    f.sign = sign_of(f.digits.sign < 0, desc);
    f.integerDigits = k > 0 ? k : 0;
    f.zeros = k < 0 ? -k : 0;
    f.fractionDigits = code == format_code::EN ? d : k > 0 ? d - k + 1 : d + k;
    f.zeroNeeded = f.integerDigits == 0 && f.zeros + f.fractionDigits == 0;

    const int printed = x.is_zero() ? 0 : f.digits.exponent - k;
    const unsigned magnitude = printed < 0 ? 0u - static_cast<unsigned>(printed) : static_cast<unsigned>(printed);
    exponent_part &part = f.exponent;
    part = {code == format_code::D ? 'D' : 'E', printed < 0 ? '-' : '+', 2, magnitude};
    if (desc.e >= 0) {
        if (desc.e == 0 || decimal_width(magnitude) > desc.e)
            return false;
        part.width = desc.e;
    } else if (magnitude <= 99) {
        // A list-directed field keeps the two columns of a wider exponent blank.
        if (desc.listDirected)
            f.trailing = 2;
    } else if (magnitude <= 999) {
        part.width = 3;
        if (!desc.listDirected)
            part.letter = 0;   // the sign in the letter's place
    } else if (desc.listDirected) {
        part.width = 4;
    } else {
        if (desc.ansi)
            IO_error(io_error::AnsiExponentRange);
        return false;   // Ew.dEe is needed there
    }
    return true;
}

// The layout of x under the descriptor; false for a field of asterisks.
bool lay_out(const decimal_expansion &x, const real_descriptor &desc, number_field &f)
{
    f.trailing = 0;
    int code = desc.code;
    if (code == format_code::G) {
        // The F form for 0.1 - 0.5 x 10^(-d-1) <= |x| < 10^d - 0.5, by the
        // exponent p of x rounded to d digits, with the scale factor set
        // aside; a zero takes it with p = 1. Gw.0 is E editing.
        if (desc.d > 0) {
            const int p = x.is_zero() ? 1 : x.round(desc.d).exponent;
            if (p >= 0 && p <= desc.d) {
                f.trailing = desc.e >= 0 ? desc.e + 2 : 4;
                fixed_form(x, desc, desc.d - p, 0, f);
                return true;
            }
        }
        code = format_code::E;
    }
    if (code == format_code::F) {
        fixed_form(x, desc, desc.d, desc.k, f);
        return true;
    }
    return exponent_form(x, desc, code, f);
}

// Writes n digits of f from digit i on, '0' past those delivered.
char *put_digits(char *p, const decimal_digits &digits, int i, int n)
{
    for (int end = i + n; i < end; ++i)
        *p++ = digits.at(i);
    return p;
}

char *put_exponent(char *p, const exponent_part &part)
{
    if (part.letter)
        *p++ = part.letter;
    *p++ = part.sign;
    unsigned m = part.magnitude;
    for (char *digit = p + part.width; digit > p; m /= 10)
        *--digit = static_cast<char>('0' + m % 10);
    return p + part.width;
}

// The number right-justified in `width` columns before its trailing
// blanks, with the optional zero before the point when there is room.
void put_number(char *field, int width, const number_field &f)
{
    const int room = width - f.trailing;
    int length = f.length();
    const bool leadingZero = f.zeroNeeded || (f.integerDigits == 0 && length < room);
    if (leadingZero && !f.zeroNeeded)
        ++length;
    char *p = field;
    memset(p, ' ', static_cast<size_t>(room - length));
    p += room - length;
    if (f.sign)
        *p++ = f.sign;
    if (leadingZero)
        *p++ = '0';
    p = put_digits(p, f.digits, 0, f.integerDigits);
    *p++ = '.';
    memset(p, '0', static_cast<size_t>(f.zeros));
    p = put_digits(p + f.zeros, f.digits, f.integerDigits, f.fractionDigits);
    if (f.exponent.width)
        p = put_exponent(p, f.exponent);
    memset(p, ' ', static_cast<size_t>(f.trailing));
}

// Edits the item's value x (its exact digits).
void edit_real(IO_type &b, const real_items::real_value &item, const decimal_expansion &x, const real_descriptor &desc)
{
    // F0.d, and a complex item's parts, are as wide as the number.
    const bool ownWidth = desc.compact || (desc.w == 0 && desc.code == format_code::F);
    if (item.invalid) {
        // Without a width: as many question marks as the narrowest field of d places.
        const int width = ownWidth ? desc.d + 2 : desc.w;
        prepare_output(b, width);
        memset(b.recordPos, '?', static_cast<size_t>(width));
        advance_output(b, width);
        return;
    }
    number_field f;
    const bool fits = lay_out(x, desc, f);
    int width = desc.w;
    if (ownWidth) {
        f.trailing = 0;
        width = f.length() + (f.fixedForm && f.integerDigits == 0 && !f.zeroNeeded ? 1 : 0);
    }
    prepare_output(b, width);
    if (!fits || f.length() > width - f.trailing) {
        // G's F form that does not fit its part fills the whole field too.
        memset(b.recordPos, '*', static_cast<size_t>(width));
    } else {
        put_number(b.recordPos, width, f);
    }
    advance_output(b, width);
}

void write_real(IO_type &b, void *item, int size)
{
    const real_items::real_value value = real_items::load(item, size);
    const decimal_expansion x(value.invalid ? decimal_conversion::binary_value{false, 0, 0} : value.value);
    real_descriptor desc{format_code::G, 0, 0, -1, 1, false, false, b.compactNumbers != 0, b.ansiMode != 0};
    if (list_directed(b)) {
        const list_directed_field field = size == 4 ? kListDirected4 : size == 8 ? kListDirected8 : kListDirected10;
        desc.listDirected = true;
        desc.w = field.w;
        desc.d = field.d;
        // |x| >= 1e100 or |x| <= 1e-100, zero included.
        if (size != 4 && (x.is_zero() || x.exponent() >= 101 || x.exponent() <= -100))
            desc.e = kListDirectedWideExponent;
        if (!desc.compact)
            place_list_directed(b, desc.w);
        edit_real(b, value, x, desc);
        return;
    }
    const auto takes = [](int code) { return real_items::takes_real(code) || code == format_code::Picture; };
    if (!next_descriptor(b, item, size, true, takes))
        return;
    if (b.editCode == format_code::Picture) {
        business_edit_real(item, size);
        return;
    }
    desc.code = b.editCode;
    desc.w = b.fieldWidth;
    desc.d = b.decimals < 0 ? 0 : b.decimals;   // words past 32767 places are none
    desc.e = b.exponentDigits;
    desc.k = b.scaleFactor;
    desc.plus = b.signMode == 1;
    edit_real(b, value, x, desc);
}

}  // namespace

extern "C" {

void R_WSF_main(void *item, int count) { edit_items(item, count, false, write_real); }

}  // extern "C"
