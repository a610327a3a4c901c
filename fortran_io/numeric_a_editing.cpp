// A editing of numeric and logical items: the item's bytes as characters.
// The field is w wide, or as wide as the item under A without a width.
#include "item_fields.h"

namespace {

using namespace item_fields;

// The field width of the A descriptor the format interpreter handed out.
int a_field(const IO_type &b, int size)
{
    if (b.ansiMode)
        IO_error(io_error::AnsiAEditing);
    return b.fieldWidth ? b.fieldWidth : size;
}

}  // namespace

extern "C" {

// A field wider than the item takes its rightmost characters; the item is
// blanks after those it takes. A character value read into a numeric item
// by list-directed input is its field, followed by its closing delimiter.
void IO_read_char_into_numeric(void *item, int size)
{
    IO_type &b = *io.current;
    const bool listed = list_directed(b);
    const int w = listed ? b.fieldWidth : a_field(b, size);
    if (!listed && b.fieldWidth == 0)
        prepare_input(b, w);
    const int skipped = w > size ? w - size : 0;
    const int taken = w - skipped;
    char *bytes = static_cast<char *>(item);
    memset(bytes, ' ', static_cast<size_t>(size));
    memcpy(bytes, b.recordPos + skipped, static_cast<size_t>(taken));
    consume(b, w);
    if (listed)
        ++b.recordPos;
}

// A field wider than the item leaves its first columns as the record holds
// them; a narrower one takes the item's leftmost bytes.
void IO_write_numeric_into_char(const void *item, int size)
{
    IO_type &b = *io.current;
    const int w = a_field(b, size);
    if (b.fieldWidth == 0)
        prepare_output(b, w);
    const int kept = w > size ? w - size : 0;
    b.recordPos += kept;
    memcpy(b.recordPos, item, static_cast<size_t>(w - kept));
    advance_output(b, w - kept);
}

}  // extern "C"
