// istream: construction, the prefix of input, unformatted input, putting
// back, positioning and the copy into another buffer. The scanners and the
// extractors are in istream_extraction.cpp.
#include "input_reader.h"
#include "base_streams.h"
#include "include/stdio.h"

using namespace streams;

namespace {

// The protocol of a base class, and gcount starting at 0.
struct istream_class : base_stream<class_tables<istream, istream_destroy, istream_status>, IOS_CLASS_ISTREAM> {
    static ios *begin(istream *self)
    {
        ios *i = base_stream::begin(self);
        self->gcount = 0;
        return i;
    }
};

void end_of_input(istream *self) { ios_of(self)->state |= IOS_EOFBIT | IOS_FAILBIT; }

// get(): the next character, 0 to 255, or EOF at the end of input.
int take_one(istream *self)
{
    reader r(ios_of(self)->buffer);
    int c = r.peek();
    if (c == EOF) {
        end_of_input(self);
        return EOF;
    }
    r.take();
    self->gcount = 1;
    return c;
}

// get and getline into an area: at most n - 1 characters up to the
// delimiter; getline also takes a delimiter it finds.
void read_line(istream *self, char *buffer, int n, char delimiter, bool take_delimiter)
{
    if (n < 1 || !unformatted_prefix(self))
        return;
    reader r(ios_of(self)->buffer);
    int c = r.peek();
    int count = 0;
    while (count < n - 1 && c != EOF && static_cast<char>(c) != delimiter) {
        buffer[count++] = static_cast<char>(c);
        c = r.next();
    }
    buffer[count] = 0;
    self->gcount = count;
    if (count < n - 1) {
        if (c == EOF)
            end_of_input(self);
        else if (take_delimiter)
            r.take();
    }
}

// A character ends ignore at the delimiter: EOF means none; otherwise the
// byte matches the delimiter given as a char or as 0 to 255.
bool is_delimiter(int c, int delimiter)
{
    return delimiter != EOF && (static_cast<signed char>(c) == delimiter || c == delimiter);
}

long seek(istream *self, long offset, int direction)
{
    streambuf *b = ios_of(self)->buffer;
    return b ? virtual_seekoff(b, offset, direction, IOS_IN) : EOF;
}

}  // namespace

namespace streams {

void reader::release()
{
    if (held_ == kNone)
        return;
    int c = held_;
    held_ = kNone;
    if (virtual_pbackfail(b_, c) == EOF)
        virtual_seekoff(b_, -1, IOS_CUR, IOS_IN);
}

// A character that is already in place before the get pointer is only
// stepped over: the area may be a program's constant string.
bool give_back(istream *self, char c)
{
    ios *i = ios_of(self);
    streambuf *b = i->buffer;
    if (b->gptr > b->eback) {
        if (b->gptr[-1] != c)
            b->gptr[-1] = c;
        --b->gptr;
        return true;
    }
    int r = virtual_pbackfail(b, static_cast<unsigned char>(c));
    if (r != EOF)
        return static_cast<char>(r) == c;
    if (virtual_seekoff(b, -1, IOS_CUR, IOS_IN) == EOF)
        i->state |= IOS_FAILBIT;
    // Looking at the character would take it from a buffer without a get area.
    if (b->unbuffered)
        return !failed(i);
    int found = unformatted_prefix(self) ? streambuf_sgetc(b) : EOF;
    return found != EOF && static_cast<char>(found) == c;
}

bool unformatted_prefix(istream *self) { return istream_ipfx0(self) && istream_do_ipfx(self, 1); }
bool formatted_prefix(istream *self) { return istream_ipfx0(self) && istream_do_ipfx(self, 0); }

streambuf *prefix_met_end;

bool skip_white(istream *self, reader &r)
{
    int count = 0;
    int c = r.peek();
    for (; c != EOF && (ctype_table.entries[c] & _BROX_SPACE); c = r.next())
        ++count;
    self->gcount = count;
    return c == EOF;
}

}  // namespace streams

extern "C" {

BASE_STREAM_MEMBERS(istream, istream_class)

// A stream without a buffer is bad, as for output.
int istream_ipfx0(istream *self)
{
    prefix_met_end = nullptr;
    ios *i = ios_of(self);
    return may_transfer(i, i->in_mode, IOS_IN);
}

// Formatted input (need 0) skips white space, then flushes the tied
// stream; unformatted input flushes it only when fewer than `need`
// characters wait.
int istream_do_ipfx(istream *self, int need)
{
    ios *i = ios_of(self);
    prefix_met_end = nullptr;
    if (need <= 0) {
        if ((i->flags & IOS_SKIPWS) && i->buffer) {
            reader r(i->buffer);
            if (skip_white(self, r))
                prefix_met_end = i->buffer;
        }
        if (i->tie)
            ostream_flush(i->tie);
        return !failed(i);
    }
    if (i->tie && in_avail(i->buffer) < need)
        ostream_flush(i->tie);
    return 1;
}

int istream_get(istream *self)
{
    if (!unformatted_prefix(self))
        return EOF;
    return take_one(self);
}

// At the end of input c receives 0xFF, the low byte of EOF.
istream *istream_get_char(istream *self, char *c)
{
    if (unformatted_prefix(self))
        *c = static_cast<char>(take_one(self));
    return self;
}

istream *istream_get_area(istream *self, char *buffer, int n, char delimiter)
{
    read_line(self, buffer, n, delimiter, false);
    return self;
}

istream *istream_getline(istream *self, char *buffer, int n, char delimiter)
{
    read_line(self, buffer, n, delimiter, true);
    return self;
}

// A short count is no failure; nothing at all is the end of input.
istream *istream_read(istream *self, char *buffer, int n)
{
    if (n < 1 || !unformatted_prefix(self))
        return self;
    int count = streambuf_sgetn(ios_of(self)->buffer, buffer, n);
    if (count == EOF) {
        self->gcount = 0;
        end_of_input(self);
    } else {
        self->gcount = count;
    }
    return self;
}

// Reaching the end of input, even just after the delimiter, is the end of input.
istream *istream_ignore(istream *self, int n, int delimiter)
{
    if (n < 1 || !formatted_prefix(self))
        return self;
    reader r(ios_of(self)->buffer);
    int count = 0;
    int c = r.peek();
    while (count < n && c != EOF && !is_delimiter(c, delimiter)) {
        c = r.next();
        ++count;
    }
    if (count < n && c != EOF) {
        c = r.next();
        ++count;
    }
    self->gcount = count;
    if (c == EOF)
        end_of_input(self);
    return self;
}

istream *istream_putback(istream *self, char c)
{
    if (!ios_of(self)->buffer)
        ios_of(self)->state |= IOS_BADBIT;
    else if (!give_back(self, c))
        ios_of(self)->state |= IOS_FAILBIT;
    return self;
}

void istream_eatwhite(istream *self)
{
    streambuf *b = ios_of(self)->buffer;
    if (!b)
        return;
    reader r(b);
    skip_white(self, r);
}

// Until the end of input, which ends every copy.
istream *istream_extract_streambuf(istream *self, streambuf *to)
{
    if (!formatted_prefix(self))
        return self;
    check_buffer(to);
    ios *i = ios_of(self);
    copy_characters(i, i->buffer, to);
    end_of_input(self);
    return self;
}

// Nothing while at the end of input.
istream *istream_seekg_from(istream *self, long offset, int direction)
{
    if (!(ios_of(self)->state & IOS_EOFBIT) && seek(self, offset, direction) == EOF)
        end_of_input(self);
    return self;
}

istream *istream_seekg(istream *self, long position)
{
    seek(self, position, IOS_BEG);
    return self;
}

long istream_tellg(istream *self) { return seek(self, 0, IOS_CUR); }

void istream_status(istream *self)
{
    printf("Stream is an input stream : ISTREAM.\n");
    ios_status(ios_of(self));
}

}  // extern "C"
