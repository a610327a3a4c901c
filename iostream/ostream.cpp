// ostream: construction, the prefix and suffix of output, unformatted
// output, positioning and the copy from another buffer. Formatted insertion
// is in ostream_insertion.cpp.
#include "ostream_output.h"
#include "base_streams.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr int kCopyChunk = 512;

using ostream_class = base_stream<class_tables<ostream, ostream_destroy, ostream_status>, IOS_CLASS_OSTREAM>;

// A result of -1 from the buffer's seekoff is a failed seek.
long seek(ostream *self, long offset, int direction)
{
    ios *i = ios_of(self);
    long r = i->buffer ? virtual_seekoff(i->buffer, offset, direction, IOS_OUT) : EOF;
    if (r == EOF)
        i->state |= IOS_EOFBIT | IOS_FAILBIT;
    return r;
}

}  // namespace

namespace streams {

// The after-output step of every output member.
void after_output(ostream *self)
{
    if (ios_of(self)->flags & (IOS_UNITBUF | IOS_STDIO))
        ostream_do_osfx(self);
}

void copy_characters(ios *i, streambuf *from, streambuf *to)
{
    char chunk[kCopyChunk];
    for (;;) {
        int n = streambuf_sgetn(from, chunk, kCopyChunk);
        if (n <= 0)
            return;
        if (streambuf_sputn(to, chunk, n) != n)
            i->state |= IOS_FAILBIT;
    }
}

}  // namespace streams

extern "C" {

BASE_STREAM_MEMBERS(ostream, ostream_class)

// A stream without a buffer is bad: nothing could take its output.
int ostream_opfx(ostream *self)
{
    ios *i = ios_of(self);
    if (!may_transfer(i, i->out_mode, IOS_OUT | IOS_APP))
        return 0;
    if (i->out_mode & IOS_APP)
        ostream_seekp_from(self, 0, IOS_END);
    if (i->tie)
        ostream_flush(i->tie);
    return !failed(i);
}

void ostream_do_osfx(ostream *self)
{
    if (ios_of(self)->flags & IOS_UNITBUF)
        ostream_flush(self);
}

ostream *ostream_flush(ostream *self)
{
    if (ostream_opfx(self)) {
        ios *i = ios_of(self);
        if (virtual_sync(i->buffer) != 0)
            i->state |= IOS_FAILBIT;
    }
    return self;
}

// The byte 0xFF is data: overflow gets every character as 0 to 255.
ostream *ostream_put_unsigned_char(ostream *self, unsigned char c)
{
    if (!ostream_opfx(self))
        return self;
    ios *i = ios_of(self);
    streambuf *b = i->buffer;
    if (b->epptr > b->pptr)
        *b->pptr++ = static_cast<char>(c);
    else if (virtual_overflow(b, c) == EOF)
        i->state |= IOS_FAILBIT;
    after_output(self);
    return self;
}

ostream *ostream_put_char(ostream *self, char c) { return ostream_put_unsigned_char(self, static_cast<unsigned char>(c)); }

ostream *ostream_write(ostream *self, const char *s, int n)
{
    if (n < 1 || !ostream_opfx(self))
        return self;
    ios *i = ios_of(self);
    if (streambuf_sputn(i->buffer, s, n) != n)
        i->state |= IOS_FAILBIT;
    after_output(self);
    return self;
}

ostream *ostream_write_unsigned(ostream *self, const unsigned char *s, int n)
{
    if (n < 1 || !ostream_opfx(self))
        return self;
    ios *i = ios_of(self);
    streambuf *b = i->buffer;
    for (int k = 0; k < n; ++k) {
        if (b->epptr > b->pptr) {
            *b->pptr++ = static_cast<char>(s[k]);
        } else if (virtual_overflow(b, s[k]) == EOF) {
            i->state |= IOS_FAILBIT;
            break;
        }
    }
    after_output(self);
    return self;
}

// Until the other buffer has none left.
ostream *ostream_insert_streambuf(ostream *self, streambuf *from)
{
    if (!ostream_opfx(self))
        return self;
    check_buffer(from);
    ios *i = ios_of(self);
    copy_characters(i, from, i->buffer);
    after_output(self);
    return self;
}

ostream *ostream_seekp_from(ostream *self, long offset, int direction)
{
    seek(self, offset, direction);
    return self;
}

ostream *ostream_seekp(ostream *self, long position) { return ostream_seekp_from(self, position, IOS_BEG); }

long ostream_tellp(ostream *self) { return seek(self, 0, IOS_CUR); }

void ostream_status(ostream *self)
{
    printf("Stream is an output stream : OSTREAM .\n");
    ios_status(ios_of(self));
}

}  // extern "C"
