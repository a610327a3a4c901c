// The stream classes inside the library: ios and ostream (exported under
// their names in the suite's notation, see iostream.def).
#pragma once

#include "object_model.h"
#include "../libc/libc.h"

namespace streams {

inline bool failed(const ios *i) { return i->state & (IOS_FAILBIT | IOS_BADBIT); }

inline ios *ios_of(ostream *s) { return ios_part(s); }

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

}
