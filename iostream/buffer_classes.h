// The stream buffers inside the library: streambuf's operations in slot
// order, the calls through an object's table, and the members of streambuf
// and filebuf (exported under their names in the suite's notation, see
// iostream.def).
#pragma once

#include "object_model.h"

namespace streams {

// The order of these members is the layout of the table itself: virtuals() lays this struct over
// whatever an object's vptr points to, so moving or inserting a member sends calls to the wrong
// function. Each entry takes a plain streambuf pointer, even for derived classes, which lets one
// struct describe the tables of streambuf and of the buffers built on it.
struct streambuf_operations {
    slot<int (*)(streambuf *)> doallocate;
    slot<void (*)(streambuf *)> destructor;
    slot<streambuf *(*)(streambuf *, char *, int)> setbuf;
    slot<int (*)(streambuf *)> sync;
    slot<long (*)(streambuf *, long, int, int)> seekoff;
    // Takes no direction, unlike seekoff, because the position is absolute.
    slot<long (*)(streambuf *, long, int)> seekpos;
    slot<int (*)(streambuf *, const char *, int)> xsputn;
    slot<int (*)(streambuf *, char *, int)> xsgetn;
    slot<int (*)(streambuf *, int)> overflow;
    slot<int (*)(streambuf *)> underflow;
    slot<int (*)(streambuf *, int)> pbackfail;
    slot<void (*)(streambuf *)> status;
};
// Twelve operations of 8 bytes give 96. This catches an operation added or dropped without a
// matching change of the count, but not two entries exchanged, since the size stays the same.
static_assert(sizeof(streambuf_operations) == STREAMBUF_SLOT_COUNT * 8);

using streambuf_table = virtual_table<streambuf_operations>;

// The virtual operations of a buffer, through its table (a derived class's
// own when it has one).
inline const streambuf_operations &virtuals(const streambuf *b) { return operations_at<streambuf_operations>(b->vptr); }
// These wrappers read vptr at the moment of the call, so the object must already have its table
// stored. A direct call such as streambuf_doallocate(b) differs: it names one fixed function
// whatever the class of b.
inline int virtual_doallocate(streambuf *b) { return call(virtuals(b).doallocate, b); }
// Going through the slot lets a buffer known only as a streambuf be taken down by the destructor
// of its real class. The object must not be used as a buffer afterwards.
inline void virtual_destroy(streambuf *b) { call(virtuals(b).destructor, b); }
inline streambuf *virtual_setbuf(streambuf *b, char *p, int n) { return call(virtuals(b).setbuf, b, p, n); }
inline int virtual_sync(streambuf *b) { return call(virtuals(b).sync, b); }
inline long virtual_seekoff(streambuf *b, long off, int dir, int mode) { return call(virtuals(b).seekoff, b, off, dir, mode); }
inline int virtual_xsputn(streambuf *b, const char *s, int n) { return call(virtuals(b).xsputn, b, s, n); }
inline int virtual_xsgetn(streambuf *b, char *s, int n) { return call(virtuals(b).xsgetn, b, s, n); }
inline int virtual_overflow(streambuf *b, int c) { return call(virtuals(b).overflow, b, c); }
inline int virtual_underflow(streambuf *b) { return call(virtuals(b).underflow, b); }
inline int virtual_pbackfail(streambuf *b, int c) { return call(virtuals(b).pbackfail, b, c); }
inline void virtual_status(streambuf *b) { call(virtuals(b).status, b); }

// Derived quantities.
inline int blen(const streambuf *b) { return b->ebuf > b->base ? static_cast<int>(b->ebuf - b->base) : 0; }
// With pbase at 1000 and pptr at 1007 this gives 7. A buffer without a put area has both pointers
// null and gives 0, as does one whose pptr stands at or before pbase.
inline int out_waiting(const streambuf *b) { return b->pptr > b->pbase ? static_cast<int>(b->pptr - b->pbase) : 0; }
// Gives 0 both when there is no get area and when gptr has reached egptr, so 0 alone does not mean
// end of file, only that nothing is left in memory.
inline int in_avail(const streambuf *b) { return b->egptr > b->gptr ? static_cast<int>(b->egptr - b->gptr) : 0; }

// pbump and gbump: a pointer moves only when its area exists.
inline void put_forward(streambuf *b, int n)
{
    // A null epptr marks a missing put area. Moving pptr off null would make out_waiting report n
    // characters that do not exist. The distance is not checked against epptr, so the caller must
    // keep n within the area.
    if (b->epptr)
        b->pptr += n;
}
inline void get_forward(streambuf *b, int n)
{
    // Here egptr marks whether the area exists. As above, n is not limited: a caller that wants to
    // stay inside takes at most in_avail(b).
    if (b->egptr)
        b->gptr += n;
}

// The last step of an overflow that has made room (written the put area out
// or grown it): c, unless it is EOF, goes into the area, or through overflow
// again when there is still none.
inline void put_after_overflow(streambuf *b, int c)
{
    // EOF as the argument asks overflow only to make room, so there is nothing to store. An
    // ordinary character must therefore come as 0 to 255: byte 0xFF widened from a signed char
    // would be -1, which equals EOF, and would be dropped here.
    if (c == EOF)
        return;
    // With pptr at 1000 and epptr at 1512, c is stored at 1000 and pptr becomes 1001. An
    // unbuffered object has both null, the test fails and c goes to overflow alone. That overflow
    // must then dispose of c without returning here with no room, or the two would call each other
    // without end.
    if (b->epptr > b->pptr)
        *b->pptr++ = static_cast<char>(c);
    else
        virtual_overflow(b, c);
}

// An unchecked cast: b must really be a filebuf, with its streambuf part at the very start. The
// slot functions need it because they receive their object as a streambuf.
inline filebuf *as_filebuf(streambuf *b) { return reinterpret_cast<filebuf *>(b); }

constexpr int kReserveSize = 512;  // what doallocate and filebuf::open allocate

// The mode word of a FILE's flags: text or binary bit and the open-mode bits.
unsigned mode_of_file(const void *file);

}  // namespace streams

extern "C" {

// The pure slots hold __bad_vf_call (run-time error 312), under the slots' types.
int pure_overflow(streambuf *self, int c) __asm__("___bad_vf_call");
// Both declarations name one symbol, once per signature, so each can fill its slot without a cast.
// Overflow and underflow are the two slots for which no streambuf function is declared below; a
// usable buffer class has to supply its own.
int pure_underflow(streambuf *self) __asm__("___bad_vf_call");

// ---- streambuf ---------------------------------------------------------------
void streambuf_construct(streambuf *self);
void streambuf_construct_array(streambuf *self, char *p, int length);
void streambuf_destroy(streambuf *self);
int streambuf_doallocate(streambuf *self);
streambuf *streambuf_setbuf(streambuf *self, char *p, int length);
int streambuf_sync(streambuf *self);
long streambuf_seekoff(streambuf *self, long offset, int direction, int mode);
long streambuf_seekpos(streambuf *self, long position, int mode);
int streambuf_xsputn(streambuf *self, const char *s, int n);
int streambuf_xsgetn(streambuf *self, char *s, int n);
int streambuf_pbackfail(streambuf *self, int c);
void streambuf_status(streambuf *self);
int streambuf_allocate(streambuf *self);
void streambuf_setb(streambuf *self, char *b, char *eb, int owned);
void streambuf_dbp(streambuf *self);
// The members programs compile inline.
char *streambuf_base(streambuf *self);
char *streambuf_ebuf(streambuf *self);
char *streambuf_pbase(streambuf *self);
char *streambuf_pptr(streambuf *self);
char *streambuf_epptr(streambuf *self);
char *streambuf_eback(streambuf *self);
char *streambuf_gptr(streambuf *self);
char *streambuf_egptr(streambuf *self);
int streambuf_blen(streambuf *self);
int streambuf_in_avail(streambuf *self);
int streambuf_out_waiting(streambuf *self);
void streambuf_setp(streambuf *self, char *p, char *ep);
void streambuf_setg(streambuf *self, char *eb, char *g, char *eg);
void streambuf_pbump(streambuf *self, int n);
void streambuf_gbump(streambuf *self, int n);
void streambuf_unbuffered(streambuf *self, int u);
int streambuf_sputc(streambuf *self, int c);
int streambuf_sputn(streambuf *self, const char *s, int n);
int streambuf_sgetn(streambuf *self, char *s, int n);
int streambuf_sgetc(streambuf *self);
int streambuf_sbumpc(streambuf *self);
int streambuf_snextc(streambuf *self);
void streambuf_stossc(streambuf *self);
// The character comes as a char while the pbackfail slot takes an int. Where char is signed, 0xFF
// must pass through unsigned char to arrive as 255 and not as EOF.
int streambuf_sputbackc(streambuf *self, char c);

// ---- filebuf -------------------------------------------------------------------
void filebuf_construct(filebuf *self);
void filebuf_construct_descriptor(filebuf *self, int descriptor);
void filebuf_construct_array(filebuf *self, int descriptor, char *p, int length);
// Functions here that take a streambuf as self match the slot signatures; those that take a
// filebuf are called directly by name.
void filebuf_destroy(streambuf *self);
filebuf *filebuf_attach(filebuf *self, int descriptor);
filebuf *filebuf_open(filebuf *self, const char *name, int mode, int sharing);
filebuf *filebuf_close(filebuf *self);
streambuf *filebuf_setbuf(streambuf *self, char *p, int length);
int filebuf_setmode(filebuf *self, int mode);
int filebuf_overflow(streambuf *self, int c);
int filebuf_underflow(streambuf *self);
int filebuf_sync(streambuf *self);
long filebuf_seekoff(streambuf *self, long offset, int direction, int mode);
void filebuf_status(streambuf *self);
filebuf *_create_filebuf(char **buffer, int *length, int want_buffer);
int _write_txt(int descriptor, const char *s, int n);
int _read_txt(int descriptor, char *d, int n, int *raw);

// ---- strstreambuf ---------------------------------------------------------------
void strstreambuf_construct(strstreambuf *self);
void strstreambuf_construct_size(strstreambuf *self, int hint);
void strstreambuf_construct_array(strstreambuf *self, char *p, int n, char *pstart);
void strstreambuf_construct_unsigned(strstreambuf *self, unsigned char *p, int n, unsigned char *pstart);
// The two functions form a pair: memory obtained from alloc_fn has to go back through free_fn, not
// through another allocator.
void strstreambuf_construct_functions(strstreambuf *self, void *(*alloc_fn)(long), void (*free_fn)(void *));
void strstreambuf_destroy(streambuf *self);
char *strstreambuf_str(strstreambuf *self);
void strstreambuf_freeze(strstreambuf *self, int n);
int strstreambuf_doallocate(streambuf *self);
streambuf *strstreambuf_setbuf(streambuf *self, char *p, int length);
int strstreambuf_sync(streambuf *self);
long strstreambuf_seekoff(streambuf *self, long offset, int direction, int mode);
int strstreambuf_overflow(streambuf *self, int c);
int strstreambuf_underflow(streambuf *self);
void strstreambuf_status(streambuf *self);

// ---- stdiobuf --------------------------------------------------------------------
void stdiobuf_construct(stdiobuf *self, void *file);
void stdiobuf_destroy(streambuf *self);
int stdiobuf_overflow(streambuf *self, int c);
int stdiobuf_underflow(streambuf *self);
// Among the derived buffers declared here, this is the one with its own pbackfail.
int stdiobuf_pbackfail(streambuf *self, int c);
int stdiobuf_sync(streambuf *self);
long stdiobuf_seekoff(streambuf *self, long offset, int direction, int mode);
void stdiobuf_status(streambuf *self);

}
