// ostream: construction, the prefix and suffix of output, unformatted
// output, positioning and the copy from another buffer. Formatted insertion
// is in ostream_insertion.cpp.
#include "ostream_output.h"
#include "base_streams.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr int32_t kIosOffset = offsetof(ostream, ios_part);
constexpr int kCopyChunk = 512;

STREAM_TABLE virtual_table<stream_operations<ostream>> ostream_vtable = {
    kTag, sizeof(ostream), {{ostream_destroy, 0}, {ostream_status, 0}}, kEnd, kEnd};

STREAM_TABLE ios_part_table<ostream> ostream_ios_vtable = {
    kTag, sizeof(ostream), {{ostream_destroy, -kIosOffset}, {ostream_status, -kIosOffset}}, kEnd,
    IOS_PART_FIXUPS(ostream_ios_vtable), kEnd};

using protocol = base_stream<ostream, ostream_vtable, ostream_ios_vtable>;

ios *begin_construction(ostream *self) { return protocol::begin(self); }

void end_construction(ostream *self) { ios_of(self)->class_bits |= IOS_CLASS_OSTREAM; }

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

}  // namespace streams

extern "C" {

void ostream_construct(ostream *self)
{
    begin_construction(self);
    end_construction(self);
}

void ostream_construct_buffer(ostream *self, streambuf *buffer)
{
    ios_init(begin_construction(self), buffer);
    end_construction(self);
}

void ostream_construct_ios(ostream *self, ios *other)
{
    ios_init(begin_construction(self), other->buffer);
    end_construction(self);
}

void ostream_construct_copy(ostream *self, const ostream *other)
{
    ios_init(begin_construction(self), ios_part(const_cast<ostream *>(other))->buffer);
    end_construction(self);
}

void ostream_destroy(ostream *self) { protocol::destroy(self); }

ostream *ostream_assign_buffer(ostream *self, streambuf *buffer)
{
    ios_init(ios_of(self), buffer);
    return self;
}

ostream *ostream_assign(ostream *self, const ostream *other)
{
    ios_init(ios_of(self), ios_part(const_cast<ostream *>(other))->buffer);
    return self;
}

// A stream without a buffer is bad: nothing could take its output.
int ostream_opfx(ostream *self)
{
    ios *i = ios_of(self);
    if (failed(i))
        return 0;
    if (!i->buffer) {
        i->state |= IOS_BADBIT;
        return 0;
    }
    if (i->out_mode) {
        if (!(i->out_mode & (IOS_OUT | IOS_APP))) {
            i->state |= IOS_FAILBIT | IOS_BADBIT;
            return 0;
        }
        if (i->out_mode & IOS_APP)
            ostream_seekp_from(self, 0, IOS_END);
    }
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

// 512 characters at a time until the other buffer has none left; a short
// write marks the stream failed but the copy goes on.
ostream *ostream_insert_streambuf(ostream *self, streambuf *from)
{
    if (!ostream_opfx(self))
        return self;
    if (!from)
        runtime_error<339>();
    if (from->live_mark != BROX_STREAMBUF_LIVE)
        runtime_error<340>();
    ios *i = ios_of(self);
    char chunk[kCopyChunk];
    for (;;) {
        int n = streambuf_sgetn(from, chunk, kCopyChunk);
        if (n <= 0)
            break;
        if (streambuf_sputn(i->buffer, chunk, n) != n)
            i->state |= IOS_FAILBIT;
    }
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
