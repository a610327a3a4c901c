// streambuf, the root of the stream buffers: construction, the reserve area
// and the virtual operations of the base class. overflow and underflow are
// pure: their slots hold __bad_vf_call.
#include "buffer_classes.h"
#include "libc/libc.h"
#include "include/stdio.h"

using namespace streams;

namespace {

// The base-class behaviour of stream buffers over one block of memory, the reserve area, and two
// windows into it: the put area and the get area. Construction leaves an object unbuffered with
// null areas; a later step installs a block and lays both windows over it. The bulk transfers copy
// through those windows and call overflow or underflow through the table when a window runs out,
// so a derived class supplies the real input and output. The unbuffered flag, set while there is
// no reserve area, decides whether characters move singly or in blocks.
STREAM_TABLE streambuf_table streambuf_vtable = {
    kTag, sizeof(streambuf),
    {
        {streambuf_doallocate, 0},
        {streambuf_destroy, 0},
        {streambuf_setbuf, 0},
        {streambuf_sync, 0},
        {streambuf_seekoff, 0},
        {streambuf_seekpos, 0},
        {streambuf_xsputn, 0},
        {streambuf_xsgetn, 0},
        {pure_overflow, 0},
        {pure_underflow, 0},
        {streambuf_pbackfail, 0},
        {streambuf_status, 0},
    },
    kEnd, kEnd};

void empty_areas(streambuf *b)
{
    b->base = b->ebuf = nullptr;
    b->pbase = b->pptr = b->epptr = nullptr;
    b->eback = b->gptr = b->egptr = nullptr;
}

// The put area covers [base, ebuf); the get area is empty at base.
void areas_over_reserve(streambuf *b)
{
    b->pbase = b->pptr = b->base;
    b->epptr = b->ebuf;
    b->eback = b->gptr = b->egptr = b->base;
}

// Never negative, so the callers can use the result as a copy size; null areas give 0.
int room(const streambuf *b) { return b->epptr > b->pptr ? static_cast<int>(b->epptr - b->pptr) : 0; }

}  // namespace

extern "C" {

void streambuf_construct(streambuf *self)
{
    self->live_mark = BROX_STREAMBUF_LIVE;
    self->class_bits = 1;
    self->allocated = 0;
    self->unbuffered = 1;
    empty_areas(self);
    // The base table goes in last here, so a derived constructor has to install its own table
    // after this call.
    self->vptr = streambuf_vtable.first_slot();
}

// The whole array is at once the put area and the unread get area.
void streambuf_construct_array(streambuf *self, char *p, int length)
{
    streambuf_construct(self);
    if (!p || !length)
        return;
    self->base = self->pbase = self->pptr = self->eback = self->gptr = p;
    self->ebuf = self->epptr = self->egptr = p + length;
    self->unbuffered = 0;
}

void streambuf_destroy(streambuf *self)
{
    // Back to the base table: from here on a virtual call reaches the base versions, since the
    // derived part is already gone.
    self->vptr = streambuf_vtable.first_slot();
    if (self->allocated && self->base)
        operator delete(self->base);
    self->base = nullptr;
    // With the mark cleared, check_buffer raises 340 for a stream that is still handed this
    // object.
    self->live_mark = 0;
    self->class_bits = 0;
    leave_virtual_delete(self, sizeof(streambuf));
}

int streambuf_doallocate(streambuf *self)
{
    auto *p = static_cast<char *>(operator new(kReserveSize));
    if (!p)
        return EOF;
    // Reached only with a block in hand, so a failed allocation returns EOF and leaves the object
    // unbuffered as it was.
    self->base = p;
    self->ebuf = p + kReserveSize;
    areas_over_reserve(self);
    self->allocated = 1;
    self->unbuffered = 0;
    return 1;
}

int streambuf_allocate(streambuf *self)
{
    // 0 means an area was already there; otherwise the result is doallocate's, in the base class 1
    // for a new area and EOF for failure.
    if (!self->unbuffered)
        return 0;
    return virtual_doallocate(self);
}

// A reserve area needs both ends: a null end, or a null start, installs none.
void streambuf_setb(streambuf *self, char *b, char *eb, int owned)
{
    if (owned && !self->unbuffered && self->allocated && self->base != b)
        operator delete(self->base);
    if (!b || !eb)
        b = eb = nullptr;
    self->base = b;
    self->ebuf = eb;
    // Must follow the two assignments above, because all six area pointers are derived from base
    // and ebuf.
    areas_over_reserve(self);
    bool none = !b;
    self->unbuffered = none;
    self->allocated = !none && owned;
}

// The caller's array; it stays the caller's (allocated is left alone).
streambuf *streambuf_setbuf(streambuf *self, char *p, int length)
{
    // An object that already has an area refuses a new one; null is the refusal, self the success.
    if (!self->unbuffered || !p || !length)
        return nullptr;
    self->base = p;
    self->ebuf = p + length;
    self->unbuffered = 0;
    areas_over_reserve(self);
    return self;
}

int streambuf_sync(streambuf *self)
{
    // overflow reports failure as 0, whereas underflow uses EOF. Passing EOF asks it to empty the
    // put area without adding a character.
    if (out_waiting(self) && virtual_overflow(self, EOF) == 0)
        return EOF;
    // Unread input cannot be given back at this level, so any left over makes the sync fail.
    return in_avail(self) ? EOF : 0;
}

// Positions count from the start of the chosen area.
long streambuf_seekoff(streambuf *self, long offset, int direction, int mode)
{
    if (self->unbuffered)
        return EOF;
    char *start, *current, *end;
    if (mode & IOS_OUT) {
        start = self->pbase, current = self->pptr, end = self->epptr;
    } else if (mode & IOS_IN) {
        start = self->eback, current = self->gptr, end = self->egptr;
    } else {
        runtime_error<332>();
    }
    // 64 bits wide, so that adding the offset cannot wrap before the range check where long has 32
    // bits.
    int64_t from;
    switch (direction) {
    case IOS_BEG: from = 0; break;
    case IOS_CUR: from = current - start; break;
    case IOS_END: from = end - start; break;
    default: runtime_error<333>();
    }
    int64_t target = from + offset;
    // The end itself is a valid position. In a 100-character area with the pointer at 30, offset
    // -10 from IOS_CUR gives 20, and offset 1 from IOS_END gives 101 and is refused.
    if (target < 0 || target > end - start)
        return EOF;
    if (mode & IOS_IN)
        self->gptr = start + target;
    else if (!(mode & IOS_APP))
        self->pptr = start + target;
    return static_cast<long>(target);
}

long streambuf_seekpos(streambuf *self, long position, int mode)
{
    // Goes through the table, so a class that overrides only seekoff gets a matching seekpos.
    return virtual_seekoff(self, position, IOS_BEG, mode);
}

// A character handed to overflow is passed as 0 to 255: the byte 0xFF is
// data, not EOF. A buffered object with no room and nothing pending hands
// the next character to overflow, so that every turn makes progress.
int streambuf_xsputn(streambuf *self, const char *s, int n)
{
    int count = 0;
    int remaining = n;
    int space = room(self);
    // With room for 4 after each flush and n = 10, the turns copy 4, 4 and 2. An n of zero or less
    // skips the loop and the tail and returns 0.
    while (space < remaining) {
        if (self->unbuffered) {
            if (virtual_overflow(self, static_cast<unsigned char>(s[count])) == 0)
                return EOF;
            ++count, --remaining;
            // space is not read again here. If overflow has installed an area meanwhile, a space
            // of 0 leads the next turn into the branch below, which does so.
            continue;
        }
        if (space == 0) {
            if (out_waiting(self) && virtual_overflow(self, EOF) == 0)
                return EOF;
            space = room(self);
            if (space == 0) {
                if (virtual_overflow(self, static_cast<unsigned char>(s[count])) == 0)
                    return EOF;
                ++count, --remaining;
                space = room(self);
                continue;
            }
            // A flush may free more room than there is text left; without the cut the copy would
            // read past the end of s.
            if (space > remaining)
                space = remaining;
        }
        memcpy(self->pptr, s + count, static_cast<size_t>(space));
        put_forward(self, space);
        count += space;
        remaining -= space;
        space = room(self);
    }
    // The loop ended because the rest fits, so this last piece needs no overflow.
    if (remaining > 0) {
        memcpy(self->pptr, s + count, static_cast<size_t>(remaining));
        put_forward(self, remaining);
        count += remaining;
    }
    return count;
}

int streambuf_xsgetn(streambuf *self, char *s, int n)
{
    int count = 0;
    int remaining = n;
    int avail = in_avail(self);
    while (remaining > avail) {
        if (self->unbuffered) {
            int c = virtual_underflow(self);
            // Without a buffer the character is underflow's return value. End of input after some
            // characters returns their count; EOF is returned only when nothing was read.
            if (c == EOF)
                return count > 0 ? count : EOF;
            s[count++] = static_cast<char>(c);
            --remaining;
            continue;
        }
        if (avail == 0) {
            // Here the result serves only as an end test; the characters are taken from the get
            // area that underflow refilled.
            if (virtual_underflow(self) == EOF)
                return count > 0 ? count : EOF;
            avail = in_avail(self);
            if (avail == 0)
                return count;
            // With 3 unread, refills of 4 and n = 8, the turns copy 3, 4 and, after this cut, 1,
            // leaving 3 unread for the next call.
            if (avail > remaining)
                avail = remaining;
        }
        memcpy(s + count, self->gptr, static_cast<size_t>(avail));
        get_forward(self, avail);
        count += avail;
        remaining -= avail;
        avail = in_avail(self);
    }
    if (remaining > 0) {
        memcpy(s + count, self->gptr, static_cast<size_t>(remaining));
        get_forward(self, remaining);
        count += remaining;
    }
    return count;
}

// The base class has no means of making room before eback, so putting back fails once the get area
// is at its start.
int streambuf_pbackfail(streambuf *, int) { return EOF; }

void streambuf_dbp(streambuf *self)
{
    printf("STREAMBUF debug information :\n");
    printf("Unbuffered = %d   Allocated = %d\n", self->unbuffered, self->allocated);
    printf("this = %X\n", self);
    printf("base = %X,   ebuf = %X,   blen = %d\n", self->base, self->ebuf, blen(self));
    printf("pbase = %X,   pptr = %X,   epptr = %X\n", self->pbase, self->pptr, self->epptr);
    printf("eback = %X,   gptr = %X,   egptr = %X\n", self->eback, self->gptr, self->egptr);
}

void streambuf_status(streambuf *self) { streambuf_dbp(self); }

}  // extern "C"
