// strstreambuf: the stream buffer over memory. A dynamic array grows by
// 512 bytes (256, then 128 when memory is short) as output arrives, with one
// copy of the written characters per growth; a frozen array or the caller's
// array never grows and is never released by the buffer.
//
// Reading back a dynamic array: the get area follows the put area, so what
// has been written becomes readable (underflow extends egptr to pptr), and a
// growth keeps the reading position.
#include "buffer_classes.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"
#include "include/stdio.h"

using namespace streams;

namespace {

constexpr int kSteps[] = {512, 256, 128};
constexpr unsigned kClassBit = 4;

STREAM_TABLE streambuf_table strstreambuf_vtable = {
    kTag, sizeof(strstreambuf),
    {
        {strstreambuf_doallocate, 0},
        {strstreambuf_destroy, 0},
        {strstreambuf_setbuf, 0},
        {strstreambuf_sync, 0},
        {strstreambuf_seekoff, 0},
        {streambuf_seekpos, 0},
        {streambuf_xsputn, 0},
        {streambuf_xsgetn, 0},
        {strstreambuf_overflow, 0},
        {strstreambuf_underflow, 0},
        {streambuf_pbackfail, 0},
        {strstreambuf_status, 0},
    },
    kEnd, kEnd};

strstreambuf *as_strstreambuf(streambuf *b) { return reinterpret_cast<strstreambuf *>(b); }

void begin(strstreambuf *self)
{
    streambuf_construct(&self->streambuf_part);
    self->streambuf_part.vptr = self->vptr = strstreambuf_vtable.first_slot();
    self->user_functions = 0;
    self->alloc_fn = nullptr;
    self->free_fn = nullptr;
    self->alloc_size = 0;
}

void end(strstreambuf *self) { self->streambuf_part.class_bits |= kClassBit; }

// Frozen, or the caller's array: never grown, never released.
bool fixed(const strstreambuf *self) { return self->strmode & (BROX_STRSTREAM_FROZEN | BROX_STRSTREAM_UNBOUNDED); }

void *allocate(strstreambuf *self, long n)
{
    if (self->user_functions && self->alloc_fn)
        return self->alloc_fn(n);
    return operator new(static_cast<size_t>(n));
}

void release(strstreambuf *self, char *array)
{
    if (self->user_functions && self->free_fn)
        self->free_fn(array);
    else if (check_mode::on())
        check_mode::invalidate_data_block(array);
    else
        operator delete(array);
}

void first_block(strstreambuf *self)
{
    self->alloc_size = virtual_doallocate(&self->streambuf_part);
    if (self->alloc_size == 0)
        runtime_error<326>();
}

// What has been written becomes readable.
void follow_put_area(strstreambuf *self)
{
    streambuf *b = &self->streambuf_part;
    if (!fixed(self) && b->egptr && b->pptr > b->egptr)
        b->egptr = b->pptr;
}

// The farthest a caller's array without a bound may reach.
int unbounded_extent(const char *p)
{
    uintptr_t room = UINTPTR_MAX - reinterpret_cast<uintptr_t>(p);
    return room < 0x7FFFFFFF ? static_cast<int>(room) : 0x7FFFFFFF;
}

}  // namespace

extern "C" {

void strstreambuf_construct(strstreambuf *self)
{
    begin(self);
    self->strmode = BROX_STRSTREAM_DYNAMIC;
    first_block(self);
    end(self);
}

// Any positive hint gives the same first block; 0 allocates at the first
// overflow.
void strstreambuf_construct_size(strstreambuf *self, int hint)
{
    begin(self);
    if (hint < 0)
        runtime_error<321>();
    self->strmode = BROX_STRSTREAM_DYNAMIC;
    if (hint > 0)
        first_block(self);
    end(self);
}

// The caller's array: length 0 is the string in it, a negative length has
// no bound (the put area reaches as far as the address space allows, the
// get area is the string). Writing starts at pstart.
void strstreambuf_construct_array(strstreambuf *self, char *p, int n, char *pstart)
{
    begin(self);
    self->strmode = BROX_STRSTREAM_FROZEN;
    if (!p)
        runtime_error<325>();
    streambuf *b = &self->streambuf_part;
    int readable;
    if (n == 0) {
        self->alloc_size = static_cast<int>(strlen(p));
        if (self->alloc_size == 0)
            runtime_error<326>();
        readable = self->alloc_size;
    } else if (n > 0) {
        self->alloc_size = readable = n;
    } else {
        self->strmode = BROX_STRSTREAM_UNBOUNDED;
        self->alloc_size = unbounded_extent(p);
        readable = static_cast<int>(strlen(p));
    }
    streambuf_setb(b, p, p + self->alloc_size, 0);
    b->eback = b->gptr = p;
    b->egptr = p + readable;
    if (pstart) {
        long d = pstart - p;
        if (self->strmode == BROX_STRSTREAM_FROZEN && d > self->alloc_size)
            runtime_error<342>();
        if (d > 0)
            put_forward(b, static_cast<int>(d));
    }
    end(self);
}

void strstreambuf_construct_unsigned(strstreambuf *self, unsigned char *p, int n, unsigned char *pstart)
{
    strstreambuf_construct_array(self, reinterpret_cast<char *>(p), n, reinterpret_cast<char *>(pstart));
}

void strstreambuf_construct_functions(strstreambuf *self, void *(*alloc_fn)(long), void (*free_fn)(void *))
{
    begin(self);
    self->strmode = BROX_STRSTREAM_DYNAMIC;
    self->alloc_fn = alloc_fn;
    self->free_fn = free_fn;
    self->user_functions = alloc_fn || free_fn;
    first_block(self);
    end(self);
}

// A frozen array survives for the caller who took it with str().
void strstreambuf_destroy(streambuf *self)
{
    strstreambuf *s = as_strstreambuf(self);
    self->vptr = s->vptr = strstreambuf_vtable.first_slot();
    if (!fixed(s) && self->base) {
        release(s, self->base);
        self->base = nullptr;
    }
    streambuf_destroy(self);
    leave_virtual_delete(self, sizeof(strstreambuf));
}

// Nothing written yet: NULL, and the buffer stays growable.
char *strstreambuf_str(strstreambuf *self)
{
    if (self->strmode & BROX_STRSTREAM_DYNAMIC) {
        if (out_waiting(&self->streambuf_part) == 0)
            return nullptr;
        strstreambuf_freeze(self, 1);
    }
    return self->streambuf_part.base;
}

// The caller's array stays the caller's whatever n is.
void strstreambuf_freeze(strstreambuf *self, int n)
{
    if (n)
        self->strmode |= BROX_STRSTREAM_FROZEN;
    else if (self->strmode & BROX_STRSTREAM_DYNAMIC)
        self->strmode &= ~BROX_STRSTREAM_FROZEN;
}

// A new array of alloc_size + step bytes; both areas restart on it (the
// caller copies what was written).
int strstreambuf_doallocate(streambuf *self)
{
    strstreambuf *s = as_strstreambuf(self);
    if (fixed(s))
        return 0;
    for (int step : kSteps) {
        auto *p = static_cast<char *>(allocate(s, s->alloc_size + step));
        if (!p)
            continue;
        s->alloc_size += step;
        streambuf_setb(self, p, p + s->alloc_size, 0);
        self->unbuffered = 0;
        if (check_mode::on() && !s->alloc_fn)
            check_mode::add_sai_entry(p, static_cast<uint32_t>(s->alloc_size), 1);
        return s->alloc_size;
    }
    return 0;
}

// The written characters keep their places in the new array, and so does
// the reading position.
int strstreambuf_overflow(streambuf *self, int c)
{
    strstreambuf *s = as_strstreambuf(self);
    char *old = self->base;
    int n = out_waiting(self);
    long got = self->gptr && self->eback ? self->gptr - self->eback : 0;
    int r = virtual_doallocate(self);
    if (r == 0)
        return 0;
    if (old) {
        memcpy(self->base, old, static_cast<size_t>(n));
        release(s, old);
        put_forward(self, n);
        if (got > n)
            got = n;
        self->gptr = self->egptr = self->eback + got;
    }
    put_after_overflow(self, c);
    return r;
}

int strstreambuf_underflow(streambuf *self)
{
    strstreambuf *s = as_strstreambuf(self);
    follow_put_area(s);
    if (self->gptr && self->gptr < self->egptr)
        return static_cast<unsigned char>(*self->gptr);
    return EOF;
}

// A program's array becomes the storage, released later with operator
// delete: it must come from operator new.
streambuf *strstreambuf_setbuf(streambuf *self, char *p, int length)
{
    strstreambuf *s = as_strstreambuf(self);
    if (!p || !length)
        return nullptr;
    if (!fixed(s) && s->alloc_size != 0 && self->base) {
        release(s, self->base);
        streambuf_setb(self, nullptr, nullptr, 0);
    }
    if (!streambuf_setbuf(self, p, length))
        return nullptr;
    s->user_functions = 0;
    s->strmode &= BROX_STRSTREAM_FROZEN;
    s->alloc_size = length;
    return self;
}

int strstreambuf_sync(streambuf *) { return 0; }

// Positions are offsets in the areas, the get area reaching to what has
// been written. For output the end is the end of the text written (not of
// the array, whose rest holds no text), so that a stream opened with
// ios::app, which seeks to the end before each output, appends.
long strstreambuf_seekoff(streambuf *self, long offset, int direction, int mode)
{
    strstreambuf *s = as_strstreambuf(self);
    follow_put_area(s);
    if (direction == IOS_END && (mode & IOS_OUT) && !self->unbuffered) {
        char *text_end = !fixed(s) && self->egptr > self->pptr ? self->egptr : self->pptr;
        offset += static_cast<long>(text_end - self->pbase);
        direction = IOS_BEG;
    }
    return streambuf_seekoff(self, offset, direction, mode);
}

void strstreambuf_status(streambuf *self)
{
    strstreambuf *s = as_strstreambuf(self);
    printf("STRSTREAMBUF debug information :\n");
    if (s->user_functions == 0) {
        printf("Uses system allocation and free function\n");
    } else {
        printf("Allocation function pointer = %X\n", s->alloc_fn);
        printf("Free function pointer       = %X\n", s->free_fn);
    }
    streambuf_dbp(self);
}

}  // extern "C"
