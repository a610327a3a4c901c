// The stream classes inside the library: their tables, the members every
// stream class has alike, and ios, ostream and istream (exported under their
// names in the suite's notation, see iostream.def).
#pragma once

#include "object_model.h"
#include "libc/libc.h"

namespace streams {

inline bool failed(const ios *i) { return i->state & (IOS_FAILBIT | IOS_BADBIT); }

// The checks that open both prefixes: a failed stream refuses; one without a
// buffer becomes bad; one whose recorded open mode (0: none recorded) has no
// bit of `wanted` becomes failed and bad.
inline bool may_transfer(ios *i, unsigned mode, unsigned wanted)
{
    if (failed(i))
        return false;
    if (!i->buffer) {
        i->state |= IOS_BADBIT;
        return false;
    }
    if (mode && !(mode & wanted)) {
        i->state |= IOS_FAILBIT | IOS_BADBIT;
        return false;
    }
    return true;
}

// A buffer a stream is bound to or copies with: run-time error 339 when
// there is none, 340 when it is not a live streambuf.
inline void check_buffer(const streambuf *b)
{
    if (!b)
        runtime_error<339>();
    if (b->live_mark != BROX_STREAMBUF_LIVE)
        runtime_error<340>();
}

// Copies `from` into `to` 512 characters at a time until `from` has none
// left; a short write marks the stream i failed and the copy goes on.
void copy_characters(ios *i, streambuf *from, streambuf *to);

inline ios *ios_of(ostream *s) { return ios_part(s); }
inline ios *ios_of(istream *s) { return ios_part(s); }

// iostream's own table: the two slots of its istream side, then the two of
// its ostream side.
template <typename Self>
struct iostream_operations {
    stream_operations<Self> istream_side;
    stream_operations<Self> ostream_side;
};

// Where an iostream shape holds its ostream part.
constexpr int32_t kOstreamSide = offsetof(iostream, ostream_side);

// The tables of a stream class R (destructor D, status S), one for each kind
// of table pointer (istream and ostream use own and ios_side; a table is
// emitted only where it is used). Each slot leads back to the whole object:
// a part's table carries minus the part's offset, the ios part's table minus
// the distance to the ios part (repaired when a further class moves it).
template <typename R, void (*D)(R *), void (*S)(R *)>
struct class_tables {
    using record = R;
    static constexpr int32_t kIos = offsetof(R, ios_part);
    static constinit const virtual_table<stream_operations<R>> own;
    static constinit const virtual_table<stream_operations<R>> ostream_side;
    static constinit const virtual_table<iostream_operations<R>> iostream_side;
    static constinit const ios_part_table<R> ios_side;
};

template <typename R, void (*D)(R *), void (*S)(R *)>
constinit const virtual_table<stream_operations<R>> class_tables<R, D, S>::own = {
    kTag, sizeof(R), {{D, 0}, {S, 0}}, kEnd, kEnd};

template <typename R, void (*D)(R *), void (*S)(R *)>
constinit const virtual_table<stream_operations<R>> class_tables<R, D, S>::ostream_side = {
    kTag, sizeof(R), {{D, -kOstreamSide}, {S, -kOstreamSide}}, kEnd, kEnd};

template <typename R, void (*D)(R *), void (*S)(R *)>
constinit const virtual_table<iostream_operations<R>> class_tables<R, D, S>::iostream_side = {
    kTag, sizeof(R), {{{D, 0}, {S, 0}}, {{D, 0}, {S, 0}}}, kEnd, kEnd};

template <typename R, void (*D)(R *), void (*S)(R *)>
constinit const ios_part_table<R> class_tables<R, D, S>::ios_side = {
    kTag, sizeof(R), {{D, -kIos}, {S, -kIos}}, kEnd, IOS_PART_FIXUPS(ios_side), kEnd};

}  // namespace streams

extern "C" {

// The rotating buffer of the stream.h functions, emptied at start-up.
void reset_stream_h_buffer();

// ---- ios --------------------------------------------------------------------------
void ios_construct(ios *self);
void ios_construct_buffer(ios *self, streambuf *buffer);
void ios_construct_copy(ios *self, const ios *other);
void ios_destroy(ios *self);
ios *ios_assign(ios *self, const ios *other);
void ios_init(ios *self, streambuf *buffer);
void ios_status(ios *self);
int ios_xalloc();
long ios_bitalloc();
long *ios_iword(const ios *self, int index);
void **ios_pword(const ios *self, int index);

// ---- ostream ----------------------------------------------------------------------
void ostream_construct(ostream *self);
void ostream_construct_buffer(ostream *self, streambuf *buffer);
void ostream_construct_ios(ostream *self, ios *other);
void ostream_construct_copy(ostream *self, const ostream *other);
void ostream_destroy(ostream *self);
ostream *ostream_assign_buffer(ostream *self, streambuf *buffer);
ostream *ostream_assign(ostream *self, const ostream *other);
int ostream_opfx(ostream *self);
void ostream_do_osfx(ostream *self);
ostream *ostream_flush(ostream *self);
ostream *ostream_put_char(ostream *self, char c);
ostream *ostream_put_unsigned_char(ostream *self, unsigned char c);
ostream *ostream_write(ostream *self, const char *s, int n);
ostream *ostream_write_unsigned(ostream *self, const unsigned char *s, int n);
ostream *ostream_insert_string(ostream *self, const char *s);
ostream *ostream_insert_int(ostream *self, int value);
ostream *ostream_insert_unsigned(ostream *self, unsigned value);
ostream *ostream_insert_long_double(ostream *self, long_double_slot value);
ostream *ostream_insert_pointer(ostream *self, const void *pointer);
ostream *ostream_insert_streambuf(ostream *self, streambuf *buffer);
ostream *ostream_seekp_from(ostream *self, long offset, int direction);
ostream *ostream_seekp(ostream *self, long position);
long ostream_tellp(ostream *self);
void ostream_status(ostream *self);


// ---- istream ----------------------------------------------------------------------
void istream_construct(istream *self);
void istream_construct_buffer(istream *self, streambuf *buffer);
void istream_construct_ios(istream *self, ios *other);
void istream_construct_copy(istream *self, const istream *other);
void istream_destroy(istream *self);
istream *istream_assign_buffer(istream *self, streambuf *buffer);
istream *istream_assign(istream *self, const istream *other);
int istream_ipfx0(istream *self);
int istream_do_ipfx(istream *self, int need);
int istream_get(istream *self);
istream *istream_get_char(istream *self, char *c);
istream *istream_get_area(istream *self, char *buffer, int n, char delimiter);
istream *istream_getline(istream *self, char *buffer, int n, char delimiter);
istream *istream_read(istream *self, char *buffer, int n);
istream *istream_ignore(istream *self, int n, int delimiter);
istream *istream_putback(istream *self, char c);
void istream_eatwhite(istream *self);
int istream_getword(istream *self, char *area);
int istream_getint(istream *self, char *area);
int istream_getfloat(istream *self, char *area);
istream *istream_extract_string(istream *self, char *area);
istream *istream_extract_int(istream *self, int *target);
istream *istream_extract_unsigned(istream *self, unsigned *target);
istream *istream_extract_long_double(istream *self, long_double_slot *target);
istream *istream_extract_streambuf(istream *self, streambuf *to);
istream *istream_seekg_from(istream *self, long offset, int direction);
istream *istream_seekg(istream *self, long position);
long istream_tellg(istream *self);
void istream_status(istream *self);

// ---- iostream and the _withassign classes -------------------------------------------
void iostream_construct(iostream *self);
void iostream_destroy(iostream *self);
ostream_withassign *ostream_withassign_assign_buffer(ostream_withassign *self, streambuf *buffer);
istream_withassign *istream_withassign_assign_buffer(istream_withassign *self, streambuf *buffer);
void ostream_withassign_construct_buffer(ostream_withassign *self, streambuf *buffer);
void istream_withassign_construct_buffer(istream_withassign *self, streambuf *buffer);
void ostream_withassign_destroy(ostream_withassign *self);
void istream_withassign_destroy(istream_withassign *self);

// ---- the standard streams ------------------------------------------------------------
void _oinit(ostream_withassign *target, int descriptor);
void _iinit(istream_withassign *target, int descriptor);
void ios_sync_with_stdio();

}

namespace streams {

// ---- The members every stream class has alike ----------------------------------------
// Over a class's traits C: its record C::record, its class bit C::class_bit,
// C::begin (the constructors' protocol up to their own work, returning the
// ios part) and C::destroy.
template <typename C>
struct stream_members {
    using R = typename C::record;

    static void construct(R *self)
    {
        C::begin(self);
        finish(self);
    }

    // On `buffer` (the other stream's, for the copy and ios constructors).
    static void construct(R *self, streambuf *buffer)
    {
        ios_init(C::begin(self), buffer);
        finish(self);
    }

    // Rebinding keeps the flags, width, precision, fill, tie and state.
    static R *assign(R *self, streambuf *buffer)
    {
        ios_init(ios_part(self), buffer);
        return self;
    }

    static void finish(R *self) { ios_part(self)->class_bits |= C::class_bit; }
};

// The buffer of another stream (any part that derives from ios).
inline streambuf *buffer_of(const void *other) { return ios_part(const_cast<void *>(other))->buffer; }

}  // namespace streams

// The exported members of class X (traits C) that every stream class has:
// the constructors without and on a buffer, the destructor, the assignment
// of a buffer and that of a stream of type Other.
#define STREAM_CLASS_MEMBERS(X, C, Other)                                                                  \
    void X##_construct(X *self) { stream_members<C>::construct(self); }                                   \
    void X##_construct_buffer(X *self, streambuf *buffer) { stream_members<C>::construct(self, buffer); } \
    void X##_destroy(X *self) { C::destroy(self); }                                                        \
    X *X##_assign_buffer(X *self, streambuf *buffer) { return stream_members<C>::assign(self, buffer); }   \
    X *X##_assign(X *self, Other *other) { return stream_members<C>::assign(self, buffer_of(other)); }
