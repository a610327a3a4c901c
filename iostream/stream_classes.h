// The stream classes inside the library: ios, ostream and istream (exported
// under their names in the suite's notation, see iostream.def).
#pragma once

#include "object_model.h"
#include "libc/libc.h"

namespace streams {

inline bool failed(const ios *i) { return i->state & (IOS_FAILBIT | IOS_BADBIT); }

inline ios *ios_of(ostream *s) { return ios_part(s); }
inline ios *ios_of(istream *s) { return ios_part(s); }

}  // namespace streams

extern "C" {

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
