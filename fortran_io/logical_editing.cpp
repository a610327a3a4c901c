// The LOGICAL item editors: output under L (G as L), list-directed output
// in fields of three columns, input under L (G as L) and list-directed
// input; A editing of the items is numeric_a_editing.cpp's.
#include "format_words.h"
#include "item_fields.h"

namespace {

using namespace item_fields;

constexpr int kListDirectedWidth = 3;

// Any non-zero byte makes the item true.
bool is_true(const void *item, int size)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(item);
    for (int i = 0; i < size; ++i)
        if (bytes[i])
            return true;
    return false;
}

bool takes_logical(int code) { return code == format_code::L || code == format_code::G; }

void write_logical(IO_type &b, void *item, int size)
{
    const bool value = is_true(item, size);
    int w = kListDirectedWidth;
    if (list_directed(b)) {
        place_list_directed(b, w);
    } else {
        if (!next_descriptor(b, item, size, true, takes_logical))
            return;
        // L without a width still shows the letter.
        w = b.fieldWidth > 0 ? b.fieldWidth : 1;
        prepare_output(b, w);
    }
    memset(b.recordPos, ' ', static_cast<size_t>(w - 1));
    b.recordPos[w - 1] = value ? 'T' : 'F';
    advance_output(b, w);
}

// The L rules over the field of w characters at the record position: blanks,
// an optional '.', then T or F in either case; what follows the letter is
// not looked at, except that a comma there ends the field. Outside ANSI mode
// a comma before the letter reads as false and ends the field.
bool read_field(IO_type &b)
{
    const int w = b.fieldWidth;
    const char *field = b.recordPos;
    bool dot = false;
    for (int i = 0; i < w; ++i) {
        const char c = field[i];
        if (c == 'T' || c == 't' || c == 'F' || c == 'f') {
            int end = i + 1;
            while (end < w && field[end] != ',')
                ++end;
            consume(b, end < w ? end + 1 : w);
            return c == 'T' || c == 't';
        }
        if (!dot && c == ' ')
            continue;
        if (!dot && c == '.') {
            dot = true;
            continue;
        }
        if (!dot && c == ',' && !b.ansiMode) {
            consume(b, i + 1);
            return false;
        }
        consume(b, i + 1);
        IO_error(io_error::InvalidCharacter);
    }
    consume(b, w);
    IO_error(io_error::LogicalBlank);
}

void read_logical(IO_type &b, void *item, int size)
{
    if (list_directed(b)) {
        int64_t value;
        const auto convert = [&]() -> int64_t { return read_field(b) ? 1 : 0; };
        if (listed_value(b, item, size, repeat_code::Logical, convert, value))
            store(item, size, value);
        return;
    }
    if (!next_input_descriptor(b, item, size, takes_logical))
        return;
    store(item, size, read_field(b) ? 1 : 0);
}

}  // namespace

extern "C" {

void L_WSF_main(void *item, int count) { edit_items(item, count, false, write_logical); }

void L_RSF_main(void *item, int count) { edit_items(item, count, true, read_logical); }

}  // extern "C"
