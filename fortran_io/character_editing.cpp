// The CHARACTER item editors: A editing (G as A) on output and input, list-
// directed output with the unit's DELIM= mode, list-directed input of
// delimited and undelimited values; the SIZE= count of the characters read.
#include "format_words.h"
#include "item_fields.h"
#include "short_write.h"

namespace {

using namespace item_fields;

bool blank(char c) { return c == ' ' || c == '\t'; }
bool quote(char c) { return c == '\'' || c == '"'; }
int smaller(int64_t a, int64_t b) { return static_cast<int>(a < b ? a : b); }

// An item must not lie in the part of the internal file still to be
// transferred: the record in hand (which a READ has already copied) and
// the records after it.
void check_internal_overlap(const IO_type &b, const char *item, int64_t bytes, bool write)
{
    if (b.internalFile && bytes > 0 && IO_overlaps_internal_file(b, item, bytes, write))
        IO_error(io_error::ItemInInternalFile);
}

// The field width of the next descriptor for an item of `length`: A (or G)
// with a width, or the item's length under plain A.
int a_field(IO_type &b, int length)
{
    IO_process_format();
    if (b.editCode != format_code::A && b.editCode != format_code::G)
        IO_error(io_error::FormatMismatch);
    return b.fieldWidth ? b.fieldWidth : length;
}

// How many of the `left` items after one under a descriptor take the same
// field of width `w` at once: those its repeat count still covers whose
// fields end by `ready` (the last character of the record they may use),
// after the item's own field. The format interpreter would hand each the
// same descriptor, with no control descriptor between them.
int fields_at_once(IO_type &b, int left, int w, const char *ready)
{
    if (w <= 0 || b.repeatLeft <= 0 || left <= 0 || (b.unit && b.unit->status[IOStatus::Transparent]))
        return 0;
    const int room = static_cast<int>((ready - (b.recordPos + w) + 1) / w);
    int n = smaller(b.repeatLeft, left);
    n = smaller(n, room);
    if (n <= 0)
        return 0;
    b.repeatLeft -= n;
    return n;
}

// `n` fields of width `w` from the record position, one per item of
// `length`: blanks first in a field wider than the item, the item's
// leftmost characters in a narrower one.
void put_fields(IO_type &b, const char *item, int n, int length, int w)
{
    char *out = b.recordPos;
    if (w == length) {
        IO_copy_bytes(out, item, static_cast<size_t>(n) * static_cast<size_t>(w));
    } else {
        const int blanks = w > length ? w - length : 0;
        for (int i = 0; i < n; ++i, item += length, out += w) {
            memset(out, ' ', static_cast<size_t>(blanks));
            memcpy(out + blanks, item, static_cast<size_t>(w - blanks));
        }
    }
    advance_output(b, n * w);
}

// `n` fields of width `w` into items of `length`: a wider field's rightmost
// characters, a narrower one's characters followed by blanks.
void take_fields(IO_type &b, char *item, int n, int length, int w)
{
    const char *in = b.recordPos;
    if (w == length) {
        memcpy(item, in, static_cast<size_t>(n) * static_cast<size_t>(w));
    } else {
        const int skipped = w > length ? w - length : 0, taken = w - skipped;
        for (int i = 0; i < n; ++i, item += length, in += w) {
            memcpy(item, in + skipped, static_cast<size_t>(taken));
            memset(item + taken, ' ', static_cast<size_t>(length - taken));
        }
    }
    consume(b, n * w);
}

void write_formatted(IO_type &b, char *item, int count, int length)
{
    for (int i = 0; i < count;) {
        const int w = a_field(b, length);
        if (b.internalFile && w > b.internalRecordLength)
            IO_error(io_error::CharacterBuffer);
        if (b.fieldWidth == 0)
            prepare_output(b, w);
        if (w <= 0) {
            ++i, item += length;
            continue;
        }
        const int n = 1 + fields_at_once(b, count - i - 1, w, b.recordLast);
        if (b.recordPos + static_cast<int64_t>(n) * w - 1 > b.filledTo)
            IO_spacefill_buffer(n * w);
        put_fields(b, item, n, length, w);
        i += n;
        item += static_cast<ptrdiff_t>(n) * length;
    }
}

void read_formatted(IO_type &b, char *item, int count, int length)
{
    for (int i = 0; i < count;) {
        const int w = a_field(b, length);
        if (b.fieldWidth == 0)
            prepare_input(b, w);
        if (w <= 0) {
            ++i, item += length;
            end_of_record_after_item(b);
            continue;
        }
        const int n = fields_at_once(b, count - i - 1, w, b.filledTo);
        take_fields(b, item, 1, length, w);
        end_of_record_after_item(b);
        take_fields(b, item + length, n, length, w);
        i += 1 + n;
        item += static_cast<ptrdiff_t>(1 + n) * length;
    }
}

// ---- List-directed output ----------------------------------------------------------

// Characters of a list-directed value at the record position; when the
// record is full it is written and the rest goes on after the first column
// of the next.
void put_listed(IO_type &b, const char *text, int64_t n)
{
    bool fresh = false;
    while (n > 0) {
        if (b.recordPos > b.recordLast) {
            if (fresh)   // a record with no room past its first column
                IO_error(io_error::CharacterBuffer);
            IO_process_format_reversion();
            fresh = true;
            continue;
        }
        const int k = smaller(n, b.recordLast - b.recordPos + 1);
        if (b.recordPos + k - 1 > b.filledTo)
            IO_spacefill_buffer(k);
        memcpy(b.recordPos, text, static_cast<size_t>(k));
        advance_output(b, k);
        text += k;
        n -= k;
        fresh = false;
    }
}

// A delimited value: a blank, the delimiter, the characters with each
// delimiter doubled, the delimiter and a blank (when the record has room
// for it). A value that does not fit where the record has begun starts a
// new record.
void put_delimited(IO_type &b, const char *item, int length, char delimiter)
{
    if (b.recordLast - b.recordPos < static_cast<int64_t>(length) + 3 && b.recordPos > b.recordStart + 1)
        IO_process_format_reversion();
    const char open[2] = {' ', delimiter};
    put_listed(b, open, 2);
    const char *end = item + length;
    for (const char *p = item; p < end;) {
        const char *next = static_cast<const char *>(memchr(p, delimiter, static_cast<size_t>(end - p)));
        const char *stop = next ? next + 1 : end;
        put_listed(b, p, stop - p);
        if (next)
            put_listed(b, &delimiter, 1);
        p = stop;
    }
    put_listed(b, &delimiter, 1);
    if (b.recordPos <= b.recordLast)
        put_listed(b, " ", 1);
}

void write_listed(IO_type &b, char *item, int count, int length)
{
    if (b.internalFile && length > b.internalRecordLength)
        IO_error(io_error::CharacterBuffer);
    const Unit *unit = b.unit;
    const char delimiter = !unit ? 0
                           : unit->status[IOStatus::DelimQuote]      ? '"'
                           : unit->status[IOStatus::DelimApostrophe] ? '\''
                                                                     : 0;
    for (int i = 0; i < count; ++i, item += length) {
        if (delimiter)
            put_delimited(b, item, length, delimiter);
        else
            put_listed(b, item, length);
    }
}

// ---- List-directed input -------------------------------------------------------------

// Characters of a value into the item, as many as it has room for: those
// past its length are dropped.
struct Filling {
    char *item;
    int length;
    int filled;
    void take(const char *text, int64_t n)
    {
        const int k = smaller(n, length - filled);
        if (k > 0) {
            memcpy(item + filled, text, static_cast<size_t>(k));
            filled += k;
        }
    }
};

// A value between delimiters from the record position (its opening
// delimiter), going on over records, a doubled delimiter standing for one;
// the position after the closing one. A repeated value may not go past its
// record.
char *read_delimited(IO_type &b, Filling &value)
{
    char *p = b.recordPos;
    const char q = *p++;
    for (;;) {
        char *last = b.filledTo;
        if (p > last) {
            if (b.repeatLeft > 0) {
                b.recordPos = p;
                IO_error(io_error::RepeatedConstantPastLine);
            }
            IO_process_format_reversion();
            p = b.recordPos;
            continue;
        }
        char *next = static_cast<char *>(memchr(p, q, static_cast<size_t>(last - p + 1)));
        value.take(p, (next ? next : last + 1) - p);
        if (!next) {
            p = last + 1;
            continue;
        }
        if (next == last || next[1] != q)
            return next + 1;
        value.take(next, 1);
        p = next + 2;
    }
}

void read_listed_value(IO_type &b, char *item, int length)
{
    const int result = list_directed_value(b, list_item::Character);
    if (result == list_result::Null)
        return;
    if (result != list_result::Characters) {
        if (b.recordPos <= b.filledTo)
            ++b.recordPos;
        IO_error(io_error::InvalidCharacter);
    }
    Filling value{item, length, 0};
    char *p;
    if (quote(*b.recordPos)) {
        p = read_delimited(b, value);
    } else {
        // Undelimited: up to a blank, a tab, a comma, a slash or the end of the record.
        p = b.recordPos;
        const char *last = b.filledTo;
        while (p <= last && !blank(*p) && *p != ',' && *p != '/')
            ++p;
        value.take(b.recordPos, p - b.recordPos);
    }
    memset(item + value.filled, ' ', static_cast<size_t>(length - value.filled));
    while (p <= b.filledTo && blank(*p))
        ++p;
    b.recordPos = p;
    b.listed.repeatCode = repeat_code::Character;
}

void read_listed(IO_type &b, char *item, int count, int length)
{
    for (int i = 0; i < count; ++i, item += length)
        read_listed_value(b, item, length);
}

// The editor of `count` items of `length` by the transfer's kind, once the
// items are known to lie outside what remains of an internal file.
void edit_characters(char *item, int count, int length, bool write)
{
    using Editor = void (*)(IO_type &, char *, int, int);
    static constexpr Editor kEditors[2][2] = {{read_formatted, read_listed}, {write_formatted, write_listed}};
    IO_type &b = *io.current;
    if (count <= 0)
        return;
    check_internal_overlap(b, item, static_cast<int64_t>(count) * length, write);
    kEditors[write][list_directed(b)](b, item, count, length);
}

}  // namespace

extern "C" {

void IO_update_size_count(int n)
{
    IO_type &b = *io.current;
    if (action_has(action_is_read, b.action))
        b.sizeCount += n < b.savedLength ? n : b.savedLength;
}

void CH__WSF(char *item, int *count, int length) { edit_characters(item, *count, length, true); }

void CH__RSF(char *item, int *count, int length) { edit_characters(item, *count, length, false); }

}  // extern "C"
