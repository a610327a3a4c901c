/* broxlibc: the members of the classic stream classes, as compiled code
 * calls them: cdecl, the object (`this`) first. The records and flag values
 * are in <brox/stream_records.h>.
 *
 * Exported names carry the member's signature in the suite's notation:
 * "class::member(types)" ("class::member" without arguments), "class::#class"
 * for a constructor, "class::~class" for the destructor, "operator" and a
 * blank before an operator's symbol; the types int, char, long, unsigned,
 * "unsigned char", "long double", "<ptr>T" for a pointer, "<ref>T" for a
 * reference (const is not written), "struct name" for a class and
 * "enum seek_modes". Each blank is the byte 0xC4 and each '=' 0xCD.
 *
 * Objects: call the constructor on storage of the record's size. For a
 * complete stream object (ios, ostream) set the construction flag first:
 *     *__special_flags_address() |= BROX_CONSTRUCTION_FLAG;
 *     ostream_construct_buffer(&out, &buffer.streambuf_part);
 * A buffer is destroyed through its table (slot STREAMBUF_DESTRUCTOR), a
 * stream through the table of its ios part, then __virtual_delete frees an
 * object that came from operator new. */
#ifndef BROX_STREAMS_H
#define BROX_STREAMS_H

#include "stream_records.h"

BROX_BEGIN_C

#define BROX_BLANK "\xC4"
#define BROX_EQUALS "\xCD"

/* ---- streambuf ---------------------------------------------------------------
 * overflow and underflow are pure: calling them on a class that does not
 * provide them is run-time error 312. */
void streambuf_construct(streambuf *self) BROX_NAME("streambuf::#streambuf");
void streambuf_construct_array(streambuf *self, char *p, int length) BROX_NAME("streambuf::#streambuf(<ptr>char,int)");
void streambuf_destroy(streambuf *self) BROX_NAME("streambuf::~streambuf");
int streambuf_doallocate(streambuf *self) BROX_NAME("streambuf::doallocate");
streambuf *streambuf_setbuf(streambuf *self, char *p, int length) BROX_NAME("streambuf::setbuf(<ptr>char,int)");
int streambuf_sync(streambuf *self) BROX_NAME("streambuf::sync");
long streambuf_seekoff(streambuf *self, long offset, enum seek_modes direction, int mode)
    BROX_NAME("streambuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
long streambuf_seekpos(streambuf *self, long position, int mode) BROX_NAME("streambuf::seekpos(long,int)");
int streambuf_xsputn(streambuf *self, const char *s, int n) BROX_NAME("streambuf::xsputn(<ptr>char,int)");
int streambuf_xsgetn(streambuf *self, char *s, int n) BROX_NAME("streambuf::xsgetn(<ptr>char,int)");
int streambuf_pbackfail(streambuf *self, int c) BROX_NAME("streambuf::pbackfail(int)");
void streambuf_status(streambuf *self) BROX_NAME("streambuf::status");
int streambuf_allocate(streambuf *self) BROX_NAME("streambuf::allocate");
void streambuf_setb(streambuf *self, char *b, char *eb, int owned) BROX_NAME("streambuf::setb(<ptr>char,<ptr>char,int)");
void streambuf_dbp(streambuf *self) BROX_NAME("streambuf::dbp");

/* The members programs compile inline, out of line. */
char *streambuf_base(streambuf *self) BROX_NAME("streambuf::base");
char *streambuf_ebuf(streambuf *self) BROX_NAME("streambuf::ebuf");
char *streambuf_pbase(streambuf *self) BROX_NAME("streambuf::pbase");
char *streambuf_pptr(streambuf *self) BROX_NAME("streambuf::pptr");
char *streambuf_epptr(streambuf *self) BROX_NAME("streambuf::epptr");
char *streambuf_eback(streambuf *self) BROX_NAME("streambuf::eback");
char *streambuf_gptr(streambuf *self) BROX_NAME("streambuf::gptr");
char *streambuf_egptr(streambuf *self) BROX_NAME("streambuf::egptr");
int streambuf_blen(streambuf *self) BROX_NAME("streambuf::blen");
int streambuf_in_avail(streambuf *self) BROX_NAME("streambuf::in_avail");
int streambuf_out_waiting(streambuf *self) BROX_NAME("streambuf::out_waiting");
void streambuf_setp(streambuf *self, char *p, char *ep) BROX_NAME("streambuf::setp(<ptr>char,<ptr>char)");
void streambuf_setg(streambuf *self, char *eb, char *g, char *eg) BROX_NAME("streambuf::setg(<ptr>char,<ptr>char,<ptr>char)");
void streambuf_pbump(streambuf *self, int n) BROX_NAME("streambuf::pbump(int)");
void streambuf_gbump(streambuf *self, int n) BROX_NAME("streambuf::gbump(int)");
void streambuf_unbuffered(streambuf *self, int u) BROX_NAME("streambuf::unbuffered(int)");
int streambuf_sputc(streambuf *self, int c) BROX_NAME("streambuf::sputc(int)");
int streambuf_sputn(streambuf *self, const char *s, int n) BROX_NAME("streambuf::sputn(<ptr>char,int)");
int streambuf_sgetn(streambuf *self, char *s, int n) BROX_NAME("streambuf::sgetn(<ptr>char,int)");
int streambuf_sgetc(streambuf *self) BROX_NAME("streambuf::sgetc");
int streambuf_sbumpc(streambuf *self) BROX_NAME("streambuf::sbumpc");
int streambuf_snextc(streambuf *self) BROX_NAME("streambuf::snextc");
void streambuf_stossc(streambuf *self) BROX_NAME("streambuf::stossc");
int streambuf_sputbackc(streambuf *self, char c) BROX_NAME("streambuf::sputbackc(char)");

/* The routine in every pure virtual slot. */
void __bad_vf_call(void);

/* ---- filebuf ------------------------------------------------------------------ */
void filebuf_construct(filebuf *self) BROX_NAME("filebuf::#filebuf");
void filebuf_construct_descriptor(filebuf *self, int descriptor) BROX_NAME("filebuf::#filebuf(int)");
void filebuf_construct_array(filebuf *self, int descriptor, char *p, int length) BROX_NAME("filebuf::#filebuf(int,<ptr>char,int)");
void filebuf_destroy(filebuf *self) BROX_NAME("filebuf::~filebuf");
filebuf *filebuf_attach(filebuf *self, int descriptor) BROX_NAME("filebuf::attach(int)");
/* mode: IOS_IN, IOS_OUT, ... ; sharing: the sharing value of _sopen */
filebuf *filebuf_open(filebuf *self, const char *name, int mode, int sharing) BROX_NAME("filebuf::open(<ptr>char,int,int)");
filebuf *filebuf_close(filebuf *self) BROX_NAME("filebuf::close");
filebuf *filebuf_setbuf(filebuf *self, char *p, int length) BROX_NAME("filebuf::setbuf(<ptr>char,int)");
int filebuf_setmode(filebuf *self, int mode) BROX_NAME("filebuf::setmode(int)"); /* BROX_FILEBUF_TEXT or _BINARY */
int filebuf_overflow(filebuf *self, int c) BROX_NAME("filebuf::overflow(int)");
int filebuf_underflow(filebuf *self) BROX_NAME("filebuf::underflow");
int filebuf_sync(filebuf *self) BROX_NAME("filebuf::sync");
long filebuf_seekoff(filebuf *self, long offset, enum seek_modes direction, int mode)
    BROX_NAME("filebuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
void filebuf_status(filebuf *self) BROX_NAME("filebuf::status");

/* A new filebuf (operator new); *length = 512, and with want_buffer a
 * 512-byte array in *buffer for the caller to give it. */
filebuf *_create_filebuf(char **buffer, int *length, int want_buffer);
/* The text form: '\n' written as CR LF; CR LF read as '\n' (*raw: the file
 * bytes consumed). */
int _write_txt(int descriptor, const char *s, int n);
int _read_txt(int descriptor, char *d, int n, int *raw);

/* ---- ios ------------------------------------------------------------------------ */
void ios_construct(ios *self) BROX_NAME("ios::#ios");
void ios_construct_buffer(ios *self, streambuf *buffer) BROX_NAME("ios::#ios(<ptr>struct" BROX_BLANK "streambuf)");
void ios_construct_copy(ios *self, const ios *other) BROX_NAME("ios::#ios(<ref>struct" BROX_BLANK "ios)");
void ios_destroy(ios *self) BROX_NAME("ios::~ios");
ios *ios_assign(ios *self, const ios *other) BROX_NAME("ios::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "ios)");
void ios_init(ios *self, streambuf *buffer) BROX_NAME("ios::init(<ptr>struct" BROX_BLANK "streambuf)");
void ios_status(ios *self) BROX_NAME("ios::status");
int ios_xalloc(void) BROX_NAME("ios::xalloc");
long ios_bitalloc(void) BROX_NAME("ios::bitalloc");
long *ios_iword(const ios *self, int index) BROX_NAME("ios::iword(int)");
void **ios_pword(const ios *self, int index) BROX_NAME("ios::pword(int)");

/* ---- ostream ----------------------------------------------------------------------- */
void ostream_construct(ostream *self) BROX_NAME("ostream::#ostream");
void ostream_construct_buffer(ostream *self, streambuf *buffer) BROX_NAME("ostream::#ostream(<ptr>struct" BROX_BLANK "streambuf)");
void ostream_construct_ios(ostream *self, ios *other) BROX_NAME("ostream::#ostream(<ref>struct" BROX_BLANK "ios)");
void ostream_construct_copy(ostream *self, const ostream *other) BROX_NAME("ostream::#ostream(<ref>struct" BROX_BLANK "ostream)");
void ostream_destroy(ostream *self) BROX_NAME("ostream::~ostream");
ostream *ostream_assign_buffer(ostream *self, streambuf *buffer)
    BROX_NAME("ostream::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
ostream *ostream_assign(ostream *self, const ostream *other)
    BROX_NAME("ostream::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "ostream)");
int ostream_opfx(ostream *self) BROX_NAME("ostream::opfx");
void ostream_do_osfx(ostream *self) BROX_NAME("ostream::do_osfx");
ostream *ostream_flush(ostream *self) BROX_NAME("ostream::flush");
ostream *ostream_put_char(ostream *self, char c) BROX_NAME("ostream::put(char)");
ostream *ostream_put_unsigned_char(ostream *self, unsigned char c) BROX_NAME("ostream::put(unsigned" BROX_BLANK "char)");
ostream *ostream_write(ostream *self, const char *s, int n) BROX_NAME("ostream::write(<ptr>char,int)");
ostream *ostream_write_unsigned(ostream *self, const unsigned char *s, int n)
    BROX_NAME("ostream::write(<ptr>unsigned" BROX_BLANK "char,int)");
ostream *ostream_insert_string(ostream *self, const char *s) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>char)");
ostream *ostream_insert_int(ostream *self, int value) BROX_NAME("ostream::operator" BROX_BLANK "<<(int)");
ostream *ostream_insert_unsigned(ostream *self, unsigned value) BROX_NAME("ostream::operator" BROX_BLANK "<<(unsigned)");
ostream *ostream_insert_long_double(ostream *self, long double value)
    BROX_NAME("ostream::operator" BROX_BLANK "<<(long" BROX_BLANK "double)");
ostream *ostream_insert_pointer(ostream *self, const void *pointer) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>void)");
ostream *ostream_insert_streambuf(ostream *self, streambuf *buffer)
    BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>struct" BROX_BLANK "streambuf)");
ostream *ostream_seekp_from(ostream *self, long offset, enum seek_modes direction)
    BROX_NAME("ostream::seekp(long,enum" BROX_BLANK "seek_modes)");
ostream *ostream_seekp(ostream *self, long position) BROX_NAME("ostream::seekp(long)");
long ostream_tellp(ostream *self) BROX_NAME("ostream::tellp");
void ostream_status(ostream *self) BROX_NAME("ostream::status");

/* ---- stream.h formatting ----------------------------------------------------------
 * Each result is right-justified in a field of `width` and lies in one
 * 4096-byte rotating buffer: it lasts until the buffer wraps past it. */
char *hex(int value, int width);
char *oct(int value, int width);
char *dec(int value, int width);
char *chr(int c, int width);
char *str(const char *s, int width);
char *form(const char *format, ...);
char *form__C(const char *format, ...);

BROX_END_C

#endif
