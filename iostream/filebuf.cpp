// filebuf: a stream buffer on a descriptor. One reserve area serves both
// directions: output collects from base, input is read in at eback (which
// is base). Before input is refilled pending output is delivered; before
// the descriptor moves for output unread input is given back. In text mode
// the translation is _write_txt's and _read_txt's, and the file position of
// a stretch of the buffer counts every '\n' as two bytes (its raw length).
#include "buffer_positioning.h"
#include "libc/libc.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr int kOpenRead = 1, kOpenWrite = 2, kOpenReadWrite = 4, kOpenCreate = 16, kOpenTruncate = 32,
              kOpenBinary = 128;
constexpr unsigned kModeBits = BROX_FILEBUF_TEXT | BROX_FILEBUF_BINARY;

STREAM_TABLE streambuf_table filebuf_vtable = {
    kTag, sizeof(filebuf),
    {
        {streambuf_doallocate, 0},
        {filebuf_destroy, 0},
        {filebuf_setbuf, 0},
        {filebuf_sync, 0},
        {filebuf_seekoff, 0},
        {streambuf_seekpos, 0},
        {streambuf_xsputn, 0},
        {streambuf_xsgetn, 0},
        {filebuf_overflow, 0},
        {filebuf_underflow, 0},
        {streambuf_pbackfail, 0},
        {filebuf_status, 0},
    },
    kEnd, kEnd};

void store_tables(filebuf *fb)
{
    fb->streambuf_part.vptr = fb->vptr = filebuf_vtable.first_slot();
}

bool text_mode(const filebuf *fb) { return fb->_mode & BROX_FILEBUF_TEXT; }
bool buffered(const streambuf *b) { return !b->unbuffered; }
bool writes(const filebuf *fb) { return fb->_mode & (IOS_OUT | IOS_APP); }

void empty_get_area(streambuf *b) { b->gptr = b->egptr = b->eback; }

long seek_descriptor(void *fd, long offset, int whence)
{
    return lseek(static_cast<int>(reinterpret_cast<intptr_t>(fd)), offset, whence);
}

file_position position_of(const filebuf *fb)
{
    return {seek_descriptor, reinterpret_cast<void *>(static_cast<intptr_t>(fb->_fds))};
}

// _sopen's flags for the open modes.
int open_flags(int mode)
{
    int flags = (mode & IOS_IN) && (mode & (IOS_OUT | IOS_APP)) ? kOpenReadWrite : mode & (kOpenRead | kOpenWrite);
    if ((mode & (IOS_OUT | IOS_APP)) && !(mode & IOS_NOCREATE))
        flags |= kOpenCreate;
    if ((mode & IOS_OUT) && !(mode & (IOS_IN | IOS_ATE | IOS_APP)))
        flags |= kOpenTruncate;
    return flags | (mode & (IOS_APP | IOS_NOREPLACE)) | kOpenBinary;
}

}  // namespace

extern "C" {

void filebuf_construct(filebuf *self)
{
    streambuf_construct(&self->streambuf_part);
    self->_fds = -1;
    self->_mode = BROX_FILEBUF_TEXT;
    self->_opened = 0;
    self->unused = 0;
    store_tables(self);
    self->streambuf_part.class_bits |= 2;
}

void filebuf_construct_descriptor(filebuf *self, int descriptor)
{
    filebuf_construct(self);
    if (!filebuf_attach(self, descriptor))
        runtime_error<324>();
}

// The array stays the caller's.
void filebuf_construct_array(filebuf *self, int descriptor, char *p, int length)
{
    filebuf_construct(self);
    if (!streambuf_setbuf(&self->streambuf_part, p, length))
        runtime_error<325>();
    if (!filebuf_attach(self, descriptor))
        runtime_error<324>();
}

// A descriptor the filebuf attached to, rather than opened, stays open.
void filebuf_destroy(streambuf *self)
{
    filebuf *fb = as_filebuf(self);
    store_tables(fb);
    if (fb->_fds != -1) {
        if (writes(fb) && out_waiting(self))
            filebuf_overflow(self, EOF);
        if (fb->_opened) {
            close(fb->_fds);
            fb->_fds = -1;
            fb->_opened = 0;
        }
    }
    streambuf_destroy(self);
    leave_virtual_delete(self, sizeof(filebuf));
}

// Without open-mode bits yet, the mode comes from the descriptor's flags.
// A number outside the descriptor table is refused like -1.
filebuf *filebuf_attach(filebuf *self, int descriptor)
{
    if (descriptor < 0 || descriptor >= kDescriptorCount || self->_fds != -1)
        return nullptr;
    if (self->_mode == BROX_FILEBUF_TEXT || self->_mode == BROX_FILEBUF_BINARY) {
        uint8_t flags = descriptor_flags(descriptor);
        if (descriptor != 1 && descriptor != 2 && (flags & kDescriptorStreamOwned))
            runtime_error<315>();
        unsigned mode = flags & kDescriptorBinary ? BROX_FILEBUF_BINARY : BROX_FILEBUF_TEXT;
        if (flags & kDescriptorRead)
            mode |= IOS_IN;
        if (flags & kDescriptorAppend)
            mode |= IOS_APP;
        else if (flags & kDescriptorWrite)
            mode |= IOS_OUT;
        self->_mode = mode;
    }
    self->_fds = descriptor;
    return self;
}

filebuf *filebuf_open(filebuf *self, const char *name, int mode, int sharing)
{
    if (self->_fds != -1)
        return nullptr;
    int fd = _sopen(name, open_flags(mode), sharing);
    if (fd == -1)
        return nullptr;
    self->_mode |= static_cast<unsigned>(mode);
    if (mode & IOS_BINARY)
        self->_mode = (self->_mode & ~BROX_FILEBUF_TEXT) | BROX_FILEBUF_BINARY;
    if (!filebuf_attach(self, fd))
        return nullptr;
    self->_opened = 1;
    if (mode & IOS_ATE)
        lseek(fd, 0, 2);
    streambuf *b = &self->streambuf_part;
    if (b->unbuffered && !virtual_setbuf(b, static_cast<char *>(operator new(kReserveSize)), kReserveSize))
        return nullptr;
    return self;
}

// The mode keeps its bits: a later open adds to them.
filebuf *filebuf_close(filebuf *self)
{
    if (self->_fds == -1)
        return self;
    streambuf *b = &self->streambuf_part;
    if (writes(self) && out_waiting(b))
        virtual_overflow(b, EOF);
    if (close(self->_fds) != 0)
        return nullptr;
    if (buffered(b))
        empty_get_area(b);
    self->_fds = -1;
    self->_opened = 0;
    return self;
}

// The filebuf takes the array over: it is deleted with the filebuf.
streambuf *filebuf_setbuf(streambuf *self, char *p, int length)
{
    if (!self->unbuffered || !p || !length)
        return nullptr;
    streambuf_setb(self, p, p + length, 1);
    return self;
}

// Only the text and the binary bit are accepted.
int filebuf_setmode(filebuf *self, int mode)
{
    if (self->_fds >= -1 && self->_fds <= 2)
        return -1;
    if (mode != BROX_FILEBUF_TEXT && mode != BROX_FILEBUF_BINARY)
        return -1;
    int old = static_cast<int>(self->_mode);
    if (self->_mode != static_cast<unsigned>(mode))
        virtual_sync(&self->streambuf_part);
    self->_mode = (self->_mode & ~kModeBits) | static_cast<unsigned>(mode);
    return old;
}

// Delivers the pending output (buffered) or the character (unbuffered):
// the bytes written, 0 when the write failed, EOF when there was nothing to
// write. EOF itself is never written as a byte.
int filebuf_overflow(streambuf *self, int c)
{
    filebuf *fb = as_filebuf(self);
    if (fb->_fds == -1)
        runtime_error<324>();
    char byte = static_cast<char>(c);
    const char *data = &byte;
    int n = c == EOF ? 0 : 1;
    if (buffered(self)) {
        data = self->pbase;
        n = out_waiting(self);
    }
    if (n == 0)
        return EOF;
    int r = text_mode(fb) ? _write_txt(fb->_fds, data, n) : write(fb->_fds, data, static_cast<unsigned>(n));
    if (fb->_fds != 1 && fb->_fds != 2)
        lseek(fb->_fds, 0, 1);
    if (r == -1)
        return 0;
    if (buffered(self)) {
        self->pptr = self->pbase;
        put_after_overflow(self, c);
    }
    return r;
}

// The descriptor is left just after the file bytes of the characters
// delivered, whatever _read_txt read ahead.
int filebuf_underflow(streambuf *self)
{
    filebuf *fb = as_filebuf(self);
    const int fd = fb->_fds;
    unsigned char byte;
    char *destination = reinterpret_cast<char *>(&byte);
    int size = 1;
    if (buffered(self)) {
        if (out_waiting(self))
            virtual_overflow(self, EOF);
        destination = self->eback;
        size = static_cast<int>(self->ebuf - self->eback);
    } else if (fd == 0) {
        return __read(0, &byte, 1) > 0 ? byte : EOF;
    }
    long position = fd != 0 ? lseek(fd, 0, 1) : 0;
    int raw;
    int n;
    if (text_mode(fb)) {
        n = _read_txt(fd, destination, size, &raw);
    } else {
        n = __read(fd, destination, static_cast<unsigned>(size));
        raw = n;
    }
    if (n <= 0) {
        empty_get_area(self);
        if (fd != 0)
            lseek(fd, position, 0);
        return EOF;
    }
    if (fd != 0)
        lseek(fd, position + raw, 0);
    if (!buffered(self))
        return byte;
    self->gptr = self->eback;
    self->egptr = self->eback + n;
    return static_cast<unsigned char>(*self->gptr);
}

int filebuf_sync(streambuf *self)
{
    filebuf *fb = as_filebuf(self);
    if (!buffered(self))
        return 0;
    if (in_avail(self)) {
        if (fb->_fds == -1)
            return EOF;
        give_back_input(self, text_mode(fb), position_of(fb));
    }
    if (out_waiting(self) && virtual_overflow(self, EOF) == 0)
        return EOF;
    return 0;
}

// Positions are file byte positions. A target inside the buffered stretch
// moves a pointer; one outside it moves the descriptor.
long filebuf_seekoff(streambuf *self, long offset, int direction, int mode)
{
    filebuf *fb = as_filebuf(self);
    if (fb->_fds == -1)
        runtime_error<324>();
    return seek_in_file(self, text_mode(fb), position_of(fb), offset, direction, mode);
}

void filebuf_status(streambuf *self)
{
    filebuf *fb = as_filebuf(self);
    printf("FILEBUF debug information :\n");
    printf("_fds = %d\n", fb->_fds);
    printf("_mode = %X,   _opened = %d\n", fb->_mode, fb->_opened);
    streambuf_dbp(self);
}

// The array is not given to the filebuf yet: the caller does that.
filebuf *_create_filebuf(char **buffer, int *length, int want_buffer)
{
    *length = kReserveSize;
    auto *fb = static_cast<filebuf *>(operator new(sizeof(filebuf)));
    if (!fb)
        return nullptr;
    filebuf_construct(fb);
    if (want_buffer)
        *buffer = static_cast<char *>(operator new(static_cast<size_t>(*length)));
    return fb;
}

}  // extern "C"
