// stdiobuf: a stream buffer over a C stream, so that stream-class output
// and C stdio output on the same FILE come out in the order of the calls.
// Unbuffered (as constructed) every character goes to the FILE at once; with
// an array (ios::sync_with_stdio gives one) output collects in it until the
// next flush, and input is read a line at a time from stdin.
#include "buffer_positioning.h"
#include "libc/libc.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr unsigned kFileMagic = 0x46494C45;
constexpr unsigned kFileRead = 0x02, kFileWrite = 0x04, kFileAppend = 0x08, kFileBinary = 0x40;
constexpr unsigned kClassBit = 8;

STREAM_TABLE streambuf_table stdiobuf_vtable = {
    kTag, sizeof(stdiobuf),
    {
        {streambuf_doallocate, 0},
        {stdiobuf_destroy, 0},
        {streambuf_setbuf, 0},
        {stdiobuf_sync, 0},
        {stdiobuf_seekoff, 0},
        {streambuf_seekpos, 0},
        {streambuf_xsputn, 0},
        {streambuf_xsgetn, 0},
        {stdiobuf_overflow, 0},
        {stdiobuf_underflow, 0},
        {stdiobuf_pbackfail, 0},
        {stdiobuf_status, 0},
    },
    kEnd, kEnd};

stdiobuf *as_stdiobuf(streambuf *b) { return reinterpret_cast<stdiobuf *>(b); }
FILE *file_of(streambuf *b) { return static_cast<FILE *>(as_stdiobuf(b)->file); }
bool text_mode(streambuf *b) { return as_stdiobuf(b)->_mode & as_stdiobuf(b)->text_bit; }

long seek_file(void *file, long offset, int whence)
{
    auto *f = static_cast<FILE *>(file);
    if (fseek(f, offset, whence) != 0)
        return EOF;
    return ftell(f);
}

file_position position_of(streambuf *b) { return {seek_file, file_of(b)}; }

// A refill of stdin stops after the end of the line.
int fill_from(FILE *f, char *into, int size)
{
    if (f != stdin)
        return static_cast<int>(fread(into, 1, static_cast<size_t>(size), f));
    int n = 0;
    while (n < size) {
        int c = fgetc(f);
        if (c == EOF)
            break;
        into[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return n;
}

}  // namespace

namespace streams {

// The mode word of a FILE's flags, as filebuf::attach derives one from a
// descriptor's.
unsigned mode_of_file(const void *file)
{
    unsigned flags = static_cast<const FILE *>(file)->flags;
    unsigned mode = flags & kFileBinary ? BROX_FILEBUF_BINARY : BROX_FILEBUF_TEXT;
    if (flags & kFileRead)
        mode |= IOS_IN;
    if (flags & kFileAppend)
        mode |= IOS_APP;
    else if (flags & kFileWrite)
        mode |= IOS_OUT;
    return mode;
}

}  // namespace streams

extern "C" {

void stdiobuf_construct(stdiobuf *self, void *file)
{
    streambuf *b = &self->streambuf_part;
    streambuf_construct(b);
    b->vptr = self->vptr = stdiobuf_vtable.first_slot();
    self->text_bit = BROX_FILEBUF_TEXT;
    auto *f = static_cast<FILE *>(file);
    if (!f || f->magic != kFileMagic)
        runtime_error<296>();
    self->file = f;
    self->_mode = mode_of_file(f);
    b->unbuffered = 1;
    b->class_bits |= kClassBit;
}

// The FILE stays open.
void stdiobuf_destroy(streambuf *self)
{
    stdiobuf *s = as_stdiobuf(self);
    self->vptr = s->vptr = stdiobuf_vtable.first_slot();
    FILE *f = file_of(self);
    if (f && (f->flags & (kFileWrite | kFileAppend))) {
        stdiobuf_overflow(self, EOF);
        fflush(f);
    }
    streambuf_destroy(self);
    leave_virtual_delete(self, sizeof(stdiobuf));
}

// Buffered with nothing pending: EOF (c is not stored).
int stdiobuf_overflow(streambuf *self, int c)
{
    FILE *f = file_of(self);
    if (self->unbuffered) {
        if (c != EOF && fputc(c, f) == EOF)
            return 0;
        return 1;
    }
    int n = out_waiting(self);
    if (n == 0)
        return EOF;
    size_t written = fwrite(self->pbase, 1, static_cast<size_t>(n), f);
    self->pbase = self->pptr = self->base;
    self->epptr = self->ebuf;
    if (written < static_cast<size_t>(n))
        return 0;
    put_after_overflow(self, c);
    return n;
}

// The byte 0xFF comes back as 255; EOF is never stored in the get area.
int stdiobuf_underflow(streambuf *self)
{
    FILE *f = file_of(self);
    if (self->unbuffered)
        return fgetc(f);
    if (out_waiting(self))
        virtual_overflow(self, EOF);
    int n = fill_from(f, self->eback, blen(self));
    if (feof(f) && n == 0) {
        self->gptr = self->egptr = self->eback;
        return EOF;
    }
    if (ferror(f) || n == 0)
        return EOF;
    self->gptr = self->eback;
    self->egptr = self->eback + n;
    return static_cast<unsigned char>(*self->gptr);
}

int stdiobuf_pbackfail(streambuf *self, int c) { return ungetc(c, file_of(self)); }

// Unread input goes back to the FILE; pending output is written. With
// nothing pending overflow returns EOF, which is success here.
int stdiobuf_sync(streambuf *self)
{
    if (self->unbuffered)
        return 0;
    FILE *f = file_of(self);
    if (in_avail(self)) {
        if (!f)
            return EOF;
        give_back_input(self, text_mode(self), position_of(self));
    }
    if (virtual_overflow(self, EOF) == 0)
        return EOF;
    return 0;
}

long stdiobuf_seekoff(streambuf *self, long offset, int direction, int mode)
{
    if (self->unbuffered) {
        if (direction < IOS_BEG || direction > IOS_END)
            runtime_error<333>();
        return seek_file(file_of(self), offset, direction);
    }
    return seek_in_file(self, text_mode(self), position_of(self), offset, direction, mode);
}

void stdiobuf_status(streambuf *self)
{
    stdiobuf *s = as_stdiobuf(self);
    FILE *f = file_of(self);
    printf("STDIOBUF debug information :\n");
    printf("_fds = %d\n", f->descriptor);
    printf("file flag = %X  _mode = %X\n", f->flags, s->_mode);
    streambuf_dbp(self);
}

}  // extern "C"
