// ITx editing (an integer in English words) and business editing (B'...')
// of numeric items.
#include "business_picture.h"
#include "fortran_io.h"
#include "item_fields.h"
#include "real_items.h"

namespace {

using namespace item_fields;

void (*integer_words)(char *result, int result_length, const int32_t *value);

// The words of `value` under ITx code `code` into `text`; their length, or
// -1 when there are none (no words routine, or a value past 32 bits).
int words_of(int64_t value, int code, char *text)
{
    if (!integer_words || value < INT32_MIN || value > INT32_MAX)
        return -1;
    const int32_t v = static_cast<int32_t>(value);
    integer_words(text, kIntegerWordsCapacity, &v);
    int n = kIntegerWordsCapacity;
    while (n > 0 && text[n - 1] == ' ')
        --n;
    for (int i = code == format_code::ITx3 ? 1 : 0; code != format_code::ITx1 && i < n; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
    return n;
}

// The picture the format interpreter put at the record position, filled
// with the value; the position moves past it.
void business_edit(const decimal_conversion::binary_value &value, bool invalid)
{
    IO_type &b = *io.current;
    const int w = b.fieldWidth;
    if (w <= 0)
        return;
    char *picture = b.recordPos;
    b.businessEditing = static_cast<int32_t>(picture - b.recordStart);
    business_picture::Picture p;
    const business_picture::Fault fault = business_picture::check(picture, w, p);
    if (fault.error) {
        b.recordPos = picture + fault.at;
        BEDRX_error(fault.error, w);
    }
    const decimal_conversion::decimal_expansion x(invalid ? decimal_conversion::binary_value{false, 0, 0} : value);
    char text[512];
    char *out = w <= static_cast<int>(sizeof text) ? text : new char[w];
    business_picture::fill(picture, w, p, x, invalid, out);
    memcpy(picture, out, static_cast<size_t>(w));
    if (out != text)
        delete[] out;
    advance_output(b, w);
}

decimal_conversion::binary_value integer_value(int64_t v)
{
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return {v < 0, magnitude, 0};
}

}  // namespace

void register_integer_words_routine(void (*sayint)(char *result, int result_length, const int32_t *value))
{
    integer_words = sayint;
}

extern "C" {

// The field is w wide, or as wide as the words; a narrower field than the
// words is asterisks, a wider one has blanks after them.
void IO_handle_ITx_format(int64_t value)
{
    IO_type &b = *io.current;
    if (b.ansiMode)
        IO_error(io_error::AnsiAEditing);
    char text[kIntegerWordsCapacity];
    const int n = words_of(value, b.editCode, text);
    const int w = b.fieldWidth ? b.fieldWidth : n > 0 ? n : 1;
    prepare_output(b, w);
    if (n < 0 || n > w) {
        memset(b.recordPos, '*', static_cast<size_t>(w));
    } else {
        memcpy(b.recordPos, text, static_cast<size_t>(n));
        memset(b.recordPos + n, ' ', static_cast<size_t>(w - n));
    }
    advance_output(b, w);
}

void BED__RX(const void *value)
{
    const real_items::real_value v = real_items::load(value, 10);
    business_edit(v.value, v.invalid);
}

void BED__DP(const double *value)
{
    const real_items::real_value v = real_items::load(value, 8);
    business_edit(v.value, v.invalid);
}

void BED__I(const int32_t *value) { business_edit(integer_value(*value), false); }

// A picture error at the record position, in the picture of `length`
// characters at the block's saved offset: the report shows the record from
// the picture's start, the position at the offending character.
void BEDRX_error(int error, int length)
{
    IO_type &b = *io.current;
    char *picture = b.recordStart + b.businessEditing;
    b.recordStart = picture;
    b.highWater = picture + length;
    IO_error(error);
}

}  // extern "C"

// What the integer and real editors hand over.
void business_edit_integer(int64_t value) { business_edit(integer_value(value), false); }
void business_edit_real(const void *item, int size)
{
    const real_items::real_value v = real_items::load(item, size);
    business_edit(v.value, v.invalid);
}
