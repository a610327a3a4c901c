// The COMPLEX item editors: COMPLEX*8, *16 and *20 items are two reals of
// their kind, the real part first, each edited by the real editors under a
// descriptor of its own. A list-directed item is written as (re,im), its
// parts as wide as their numbers, and read as a complex constant through
// the scanner; its value is noted for a repeat count.
#include "item_fields.h"
#include "real_items.h"

namespace {

using namespace item_fields;

// One part of a complex item of `part` bytes a part, by the real editor of its kind.
void edit_part(bool write, IO_type &b, char *value, int part)
{
    b.itemSize = part;
    (write ? R_WSF_main : R_RSF_main)(value, 1);
}

// Characters of a list-directed complex value at the record position.
void put(IO_type &b, const char *text, int n)
{
    prepare_output(b, n);
    memcpy(b.recordPos, text, static_cast<size_t>(n));
    advance_output(b, n);
}

// " (re,im) ": a new record first when the real part and the comma (or the
// imaginary part and the ')') would pass the record's last column, unless
// the record holds nothing yet.
void write_listed(IO_type &b, char *item, int part)
{
    const int room = part == 4 ? 19 : 30;
    if (b.recordPos + room > b.recordLast && b.recordPos > b.recordStart + 1)
        IO_process_format_reversion();
    put(b, " (", 2);
    b.compactNumbers = 1;
    edit_part(true, b, item, part);
    put(b, ",", 1);
    if (b.recordPos + room - 1 > b.recordLast)
        IO_process_format_reversion();
    edit_part(true, b, item + part, part);
    b.compactNumbers = 0;
    put(b, ") ", 2);
}

// A list-directed complex value: the noted value again while a repeat
// count lasts, else a complex constant's parts (the item keeps its value
// when there is none), noted for a repeat count.
void read_listed(IO_type &b, char *item, int part)
{
    ListDirectedInput &s = b.listed;
    if (b.repeatLeft > 0) {
        --b.repeatLeft;
        if (s.repeatCode == repeat_code::Null)
            return;
        if (s.repeatCode != repeat_code::Complex)
            IO_error(io_error::InvalidCharacter);   // a repeat of a value of another type
        for (int i = 0; i < 2; ++i)
            if (!real_items::convert(s.savedPair + i * s.savedPartSize, s.savedPartSize, item + i * part, part))
                IO_error(io_error::DataOutOfRange);
        return;
    }
    char value[20];
    b.compactNumbers = 1;
    edit_part(false, b, value, part);
    if (s.result == list_result::Null) {
        b.compactNumbers = 0;
        return;
    }
    edit_part(false, b, value + part, part);
    b.compactNumbers = 0;
    memcpy(item, value, static_cast<size_t>(2 * part));
    memcpy(s.savedPair, value, static_cast<size_t>(2 * part));
    s.savedPartSize = part;
    s.repeatCode = repeat_code::Complex;
}

// `count` complex items of `part` bytes a part.
void edit_complex(bool write, void *items, int count, int part)
{
    IO_type &b = *io.current;
    char *item = static_cast<char *>(items);
    for (int i = 0; i < count; ++i, item += 2 * part) {
        if (!list_directed(b)) {
            edit_part(write, b, item, part);
            edit_part(write, b, item + part, part);
        } else if (write) {
            write_listed(b, item, part);
        } else {
            read_listed(b, item, part);
        }
    }
}

}  // namespace

extern "C" {

void C8__WSF(void *item, int *count) { edit_complex(true, item, *count, 4); }
void C8__RSF(void *item, int *count) { edit_complex(false, item, *count, 4); }
void CD__WSF(void *item, int *count) { edit_complex(true, item, *count, 8); }
void CD__RSF(void *item, int *count) { edit_complex(false, item, *count, 8); }
void CX__WSF(void *item, int *count) { edit_complex(true, item, *count, 10); }
void CX__RSF(void *item, int *count) { edit_complex(false, item, *count, 10); }

}  // extern "C"
