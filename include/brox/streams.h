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
 * complete stream object (ios, ostream, istream, the file, string and
 * _withassign streams, ...) set the construction flag first:
 *     *__special_flags_address() |= BROX_CONSTRUCTION_FLAG;
 *     ostream_construct_buffer(&out, &buffer.streambuf_part);
 * A buffer is destroyed through its table (slot STREAMBUF_DESTRUCTOR), a
 * stream through the table of its ios part, then __virtual_delete frees an
 * object that came from operator new. The members of istream and ostream
 * take the istream or ostream part of a derived object (in an iostream
 * record, istream_side or ostream_side), the members of ios its ios part.
 * The standard streams: __cout_address() and __cerr_address() give an
 * ostream_withassign, __cin_address() an istream_withassign. */
#ifndef BROX_STREAMS_H
#define BROX_STREAMS_H

#include "stream_records.h"

/* C has no overloading, so overloads get distinct C names here, and the BROX_NAME string tells
   them apart by argument types. A changed parameter type therefore has to be changed twice, in the
   prototype and in the string; the compiler does not compare the two. */
BROX_BEGIN_C

#define BROX_BLANK "\xC4"
#define BROX_EQUALS "\xCD"

/* ---- streambuf ---------------------------------------------------------------
 * overflow and underflow are pure: calling them on a class that does not
 * provide them is run-time error 312. */
void streambuf_construct(streambuf *self) BROX_NAME("streambuf::#streambuf");
/* The length counts characters, and p is the caller's storage, so the array has to outlive the
   buffer's use of it. */
void streambuf_construct_array(streambuf *self, char *p, int length) BROX_NAME("streambuf::#streambuf(<ptr>char,int)");
void streambuf_destroy(streambuf *self) BROX_NAME("streambuf::~streambuf");
/* The virtual step behind streambuf_allocate: a derived class overrides it to obtain storage its
   own way, and installs that storage with streambuf_setb. EOF reports that no storage could be
   had. */
int streambuf_doallocate(streambuf *self) BROX_NAME("streambuf::doallocate");
streambuf *streambuf_setbuf(streambuf *self, char *p, int length) BROX_NAME("streambuf::setbuf(<ptr>char,int)");
int streambuf_sync(streambuf *self) BROX_NAME("streambuf::sync");
/* The blank is a literal of its own because a hex escape takes in as many hex digits as follow it.
   Written in one piece, "\xC4char" would make the c part of the escape; as neighbouring literals
   the pieces are joined after the escapes have been read. */
long streambuf_seekoff(streambuf *self, long offset, enum seek_modes direction, int mode)
    BROX_NAME("streambuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
/* A position is an absolute offset, which the classic base version passes to the virtual seekoff
   measured from the beginning, so a derived class usually overrides seekoff alone. The mode says
   whether the get pointer, the put pointer or both move, and a result of -1 (EOF) means the seek
   failed. */
long streambuf_seekpos(streambuf *self, long position, int mode) BROX_NAME("streambuf::seekpos(long,int)");
/* The result is the number of characters taken, which may be less than n when overflow refuses
   one. Callers compare it with n; it is not a success flag. */
int streambuf_xsputn(streambuf *self, const char *s, int n) BROX_NAME("streambuf::xsputn(<ptr>char,int)");
int streambuf_xsgetn(streambuf *self, char *s, int n) BROX_NAME("streambuf::xsgetn(<ptr>char,int)");
/* Reached from streambuf_sputbackc when the get pointer already stands at the start of the get
   area, so there is no place to step back to. A class that can recover an earlier position
   overrides it; EOF means the character was not put back. */
int streambuf_pbackfail(streambuf *self, int c) BROX_NAME("streambuf::pbackfail(int)");
void streambuf_status(streambuf *self) BROX_NAME("streambuf::status");
/* Obtains a reserve area through the virtual doallocate when the buffer has none and is not marked
   unbuffered. Derived overflow and underflow call it before they set up their pointers, since the
   put and get areas must lie inside the reserve area. */
int streambuf_allocate(streambuf *self) BROX_NAME("streambuf::allocate");
/* Here eb is one past the last character, so b and b + 512 give streambuf_blen a result of 512. A
   nonzero owned hands the array to the buffer, which then deletes it; pass zero for an array the
   caller keeps, or it is freed twice. */
void streambuf_setb(streambuf *self, char *b, char *eb, int owned) BROX_NAME("streambuf::setb(<ptr>char,<ptr>char,int)");
void streambuf_dbp(streambuf *self) BROX_NAME("streambuf::dbp");

/* The members programs compile inline, out of line. */
char *streambuf_base(streambuf *self) BROX_NAME("streambuf::base");
/* The pointers keep an order: base <= eback <= gptr <= egptr <= ebuf for reading, and base <=
   pbase <= pptr <= epptr <= ebuf for writing. The end pointers are one past the last character and
   must not be read through. */
char *streambuf_ebuf(streambuf *self) BROX_NAME("streambuf::ebuf");
char *streambuf_pbase(streambuf *self) BROX_NAME("streambuf::pbase");
char *streambuf_pptr(streambuf *self) BROX_NAME("streambuf::pptr");
char *streambuf_epptr(streambuf *self) BROX_NAME("streambuf::epptr");
char *streambuf_eback(streambuf *self) BROX_NAME("streambuf::eback");
char *streambuf_gptr(streambuf *self) BROX_NAME("streambuf::gptr");
char *streambuf_egptr(streambuf *self) BROX_NAME("streambuf::egptr");
int streambuf_blen(streambuf *self) BROX_NAME("streambuf::blen");
/* Counts what can be read without a call to underflow: egptr - gptr. With gptr at offset 3 and
   egptr at offset 10 the result is 7. Zero means the get area is used up, not that the source has
   ended. */
int streambuf_in_avail(streambuf *self) BROX_NAME("streambuf::in_avail");
/* Counts characters stored but not yet delivered, pptr - pbase. A buffer that drops or moves its
   put area while this is above zero loses that output unless it is flushed first. */
int streambuf_out_waiting(streambuf *self) BROX_NAME("streambuf::out_waiting");
/* Sets pbase and pptr to p and epptr to ep, so the area starts out empty. Characters still waiting
   in the former area are forgotten, which is why a flush comes before this call. */
void streambuf_setp(streambuf *self, char *p, char *ep) BROX_NAME("streambuf::setp(<ptr>char,<ptr>char)");
/* In this call eb is the start of the putback area, unlike the eb of streambuf_setb, which is an
   end. The order must be eb <= g <= eg; the distance g - eb is how many characters can be put back
   without pbackfail. */
void streambuf_setg(streambuf *self, char *eb, char *g, char *eg) BROX_NAME("streambuf::setg(<ptr>char,<ptr>char,<ptr>char)");
/* Moves pptr by n, which may be negative, without checking it against the area. The caller keeps
   the result between pbase and epptr; streambuf_gbump has the same duty for gptr between eback and
   egptr. */
void streambuf_pbump(streambuf *self, int n) BROX_NAME("streambuf::pbump(int)");
void streambuf_gbump(streambuf *self, int n) BROX_NAME("streambuf::gbump(int)");
/* A nonzero u keeps streambuf_allocate from obtaining an array, so characters go through overflow
   and underflow one at a time. It changes a flag and does not release an array already installed. */
void streambuf_unbuffered(streambuf *self, int u) BROX_NAME("streambuf::unbuffered(int)");
/* Stores at pptr and advances while pptr is below epptr, and otherwise hands the character to the
   virtual overflow. The result is an int so that EOF stays distinct from a stored byte 0xFF, which
   comes back as 255. */
int streambuf_sputc(streambuf *self, int c) BROX_NAME("streambuf::sputc(int)");
int streambuf_sputn(streambuf *self, const char *s, int n) BROX_NAME("streambuf::sputn(<ptr>char,int)");
int streambuf_sgetn(streambuf *self, char *s, int n) BROX_NAME("streambuf::sgetn(<ptr>char,int)");
/* The three readers differ in when gptr moves. With "AB" in the get area and gptr at A, sgetc
   returns A and stays, sbumpc returns A and leaves gptr at B, and snextc moves first and returns
   B. Each turns to underflow when the area is empty. */
int streambuf_sgetc(streambuf *self) BROX_NAME("streambuf::sgetc");
int streambuf_sbumpc(streambuf *self) BROX_NAME("streambuf::sbumpc");
int streambuf_snextc(streambuf *self) BROX_NAME("streambuf::snextc");
/* Steps past one character without returning it, so the end of input is not reported here; the
   next streambuf_sgetc shows it. */
void streambuf_stossc(streambuf *self) BROX_NAME("streambuf::stossc");
/* Steps gptr back when it is above eback, otherwise asks pbackfail. The character given should be
   the one last read: a buffer over an external source does not change that source to match a
   different one. */
int streambuf_sputbackc(streambuf *self, char c) BROX_NAME("streambuf::sputbackc(char)");

/* The routine in every pure virtual slot. */
void __bad_vf_call(void);

/* ---- filebuf ------------------------------------------------------------------ */
void filebuf_construct(filebuf *self) BROX_NAME("filebuf::#filebuf");
/* The descriptor is already open, and the caller remains responsible for closing it: the classic
   filebuf closes on destruction what filebuf_open opened, not what was attached. */
void filebuf_construct_descriptor(filebuf *self, int descriptor) BROX_NAME("filebuf::#filebuf(int)");
void filebuf_construct_array(filebuf *self, int descriptor, char *p, int length) BROX_NAME("filebuf::#filebuf(int,<ptr>char,int)");
/* Pending output is written before the file is let go, but a destructor has no result with which
   to report a failed write. Code that needs to know calls filebuf_close first and tests for null. */
void filebuf_destroy(filebuf *self) BROX_NAME("filebuf::~filebuf");
filebuf *filebuf_attach(filebuf *self, int descriptor) BROX_NAME("filebuf::attach(int)");
/* mode: IOS_IN, IOS_OUT, ... ; sharing: the sharing value of _sopen */
filebuf *filebuf_open(filebuf *self, const char *name, int mode, int sharing) BROX_NAME("filebuf::open(<ptr>char,int,int)");
/* Returns the object on success and null on failure, including when no file is open. After a
   successful close the same filebuf can be opened or attached again. */
filebuf *filebuf_close(filebuf *self) BROX_NAME("filebuf::close");
filebuf *filebuf_setbuf(filebuf *self, char *p, int length) BROX_NAME("filebuf::setbuf(<ptr>char,int)");
/* The mode decides whether bytes pass through the CR LF translation, so it should change before
   the affected data is transferred. Characters already in the get area were translated under the
   old mode. */
int filebuf_setmode(filebuf *self, int mode) BROX_NAME("filebuf::setmode(int)"); /* BROX_FILEBUF_TEXT or _BINARY */
/* Writes out the waiting characters and then takes c. Passing EOF for c means there is no further
   character and the call is a pure flush, so a byte 0xFF has to arrive as 255, not as -1. */
int filebuf_overflow(filebuf *self, int c) BROX_NAME("filebuf::overflow(int)");
/* Refills the get area and returns its first character without consuming it, so a following sbumpc
   delivers that same character. EOF means that nothing more could be read. */
int filebuf_underflow(filebuf *self) BROX_NAME("filebuf::underflow");
/* Brings the file position in line with what the program has done: waiting output is written, and
   the position moves back over input read ahead but not consumed. In text form that distance is
   counted in file bytes, where a line end takes two and not one. */
int filebuf_sync(filebuf *self) BROX_NAME("filebuf::sync");
/* Offsets are file bytes, while the areas hold translated characters, so the buffer has to be
   synchronized before the move. Otherwise waiting output would land at the new position and old
   read-ahead would be taken for data found there. */
long filebuf_seekoff(filebuf *self, long offset, enum seek_modes direction, int mode)
    BROX_NAME("filebuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
void filebuf_status(filebuf *self) BROX_NAME("filebuf::status");

/* A new filebuf (operator new); *length = 512, and with want_buffer a
 * 512-byte array in *buffer for the caller to give it. */
filebuf *_create_filebuf(char **buffer, int *length, int want_buffer);
/* The text form: '\n' written as CR LF; CR LF read as '\n' (*raw: the file
 * bytes consumed). */
int _write_txt(int descriptor, const char *s, int n);
/* The characters delivered and the bytes consumed can differ: the four file bytes a, CR, LF, b
   give the three characters a, '\n', b with *raw = 4. A seek distance computed from the three
   characters would be one byte short. */
int _read_txt(int descriptor, char *d, int n, int *raw);

/* ---- ios ------------------------------------------------------------------------ */
void ios_construct(ios *self) BROX_NAME("ios::#ios");
/* The stream keeps the pointer and does not copy the buffer, so the buffer must live as long as
   the stream uses it. */
void ios_construct_buffer(ios *self, streambuf *buffer) BROX_NAME("ios::#ios(<ptr>struct" BROX_BLANK "streambuf)");
void ios_construct_copy(ios *self, const ios *other) BROX_NAME("ios::#ios(<ref>struct" BROX_BLANK "ios)");
void ios_destroy(ios *self) BROX_NAME("ios::~ios");
/* The name is built from bytes: "operator", 0xC4 for the blank, 0xCD for the equals sign, then the
   argument list with another 0xC4 after struct. The << and >> operators below keep their plain
   characters. */
ios *ios_assign(ios *self, const ios *other) BROX_NAME("ios::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "ios)");
/* Completes an ios made without a buffer. A null buffer leaves the stream in its bad state, so
   operations on it fail at their prefix step and do not follow the null pointer. */
void ios_init(ios *self, streambuf *buffer) BROX_NAME("ios::init(<ptr>struct" BROX_BLANK "streambuf)");
void ios_status(ios *self) BROX_NAME("ios::status");
/* Takes no object because the member is static: the index it returns is valid in any stream, for
   ios_iword and ios_pword. Call it once per purpose and keep the index; indexes are not given
   back. */
int ios_xalloc(void) BROX_NAME("ios::xalloc");
/* Returns a format flag bit that is not yet in use, as a mask for ios_setf and ios_unsetf. The
   flag word is finite, so this too is called once and its result kept. */
long ios_bitalloc(void) BROX_NAME("ios::bitalloc");
/* The pointer stands for the C++ reference, so the caller reads and writes the stream's slot
   through it, even though self is const. The index must come from ios_xalloc. */
long *ios_iword(const ios *self, int index) BROX_NAME("ios::iword(int)");
void **ios_pword(const ios *self, int index) BROX_NAME("ios::pword(int)");

/* ---- ostream ----------------------------------------------------------------------- */
void ostream_construct(ostream *self) BROX_NAME("ostream::#ostream");
/* The ios part is a virtual base, which C++ has constructed once, by the complete object. The
   construction flag tells the constructor that it has a complete object; when a larger class
   constructs its ostream part, the flag must be clear or the shared ios part would be constructed
   again. */
void ostream_construct_buffer(ostream *self, streambuf *buffer) BROX_NAME("ostream::#ostream(<ptr>struct" BROX_BLANK "streambuf)");
void ostream_construct_ios(ostream *self, ios *other) BROX_NAME("ostream::#ostream(<ref>struct" BROX_BLANK "ios)");
void ostream_construct_copy(ostream *self, const ostream *other) BROX_NAME("ostream::#ostream(<ref>struct" BROX_BLANK "ostream)");
/* This is the destructor of this class alone. A complete stream goes through the table of its ios
   part, so that a derived class's own destructor runs and releases the buffer that class holds. */
void ostream_destroy(ostream *self) BROX_NAME("ostream::~ostream");
ostream *ostream_assign_buffer(ostream *self, streambuf *buffer)
    BROX_NAME("ostream::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
ostream *ostream_assign(ostream *self, const ostream *other)
    BROX_NAME("ostream::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "ostream)");
/* The step before output: returns zero when the stream is already in an error state, and flushes a
   tied stream otherwise. An inserter that gets zero writes nothing, and one that gets nonzero must
   finish with ostream_osfx. */
int ostream_opfx(ostream *self) BROX_NAME("ostream::opfx");
/* The flushing half of the suffix: with the unit-buffering flag set it flushes the stream after
   each insertion. ostream_osfx is the entry that inserters use. */
void ostream_do_osfx(ostream *self) BROX_NAME("ostream::do_osfx");
ostream *ostream_flush(ostream *self) BROX_NAME("ostream::flush");
/* Unformatted output: the field width and fill are not applied, unlike ostream_insert_char, which
   pads. With a width of 4, put writes one character and the inserter four. */
ostream *ostream_put_char(ostream *self, char c) BROX_NAME("ostream::put(char)");
ostream *ostream_put_unsigned_char(ostream *self, unsigned char c) BROX_NAME("ostream::put(unsigned" BROX_BLANK "char)");
/* Writes exactly n characters, zeros included, and needs no terminator. For the four characters a,
   b, zero, c it writes all four, where ostream_insert_string would stop after ab. */
ostream *ostream_write(ostream *self, const char *s, int n) BROX_NAME("ostream::write(<ptr>char,int)");
ostream *ostream_write_unsigned(ostream *self, const unsigned char *s, int n)
    BROX_NAME("ostream::write(<ptr>unsigned" BROX_BLANK "char,int)");
ostream *ostream_insert_string(ostream *self, const char *s) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>char)");
/* The base comes from the stream's flags, so 255 prints as 255 in decimal and as 377 in octal. The
   width applies to this one insertion and then returns to zero. */
ostream *ostream_insert_int(ostream *self, int value) BROX_NAME("ostream::operator" BROX_BLANK "<<(int)");
ostream *ostream_insert_unsigned(ostream *self, unsigned value) BROX_NAME("ostream::operator" BROX_BLANK "<<(unsigned)");
ostream *ostream_insert_long_double(ostream *self, long double value)
    BROX_NAME("ostream::operator" BROX_BLANK "<<(long" BROX_BLANK "double)");
/* Prints the address, not what it points at. In C++ a char pointer selects the string overload, so
   text whose address is wanted has to be passed as a void pointer. */
ostream *ostream_insert_pointer(ostream *self, const void *pointer) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>void)");
/* Copies characters out of the given buffer until it reports EOF, so the source is consumed and a
   second insertion of it finds nothing more. */
ostream *ostream_insert_streambuf(ostream *self, streambuf *buffer)
    BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>struct" BROX_BLANK "streambuf)");
ostream *ostream_seekp_from(ostream *self, long offset, enum seek_modes direction)
    BROX_NAME("ostream::seekp(long,enum" BROX_BLANK "seek_modes)");
/* Expects a value that ostream_tellp returned. In a translated text file, arithmetic on such
   values does not count characters, because a line end takes two bytes. */
ostream *ostream_seekp(ostream *self, long position) BROX_NAME("ostream::seekp(long)");
/* Returns -1 when the buffer cannot tell its position, for instance on a device. Test for that
   before passing the value to ostream_seekp. */
long ostream_tellp(ostream *self) BROX_NAME("ostream::tellp");
void ostream_status(ostream *self) BROX_NAME("ostream::status");

/* ---- istream --------------------------------------------------------------- */
void istream_construct(istream *self) BROX_NAME("istream::#istream");
void istream_construct_buffer(istream *self, streambuf *buffer) BROX_NAME("istream::#istream(<ptr>struct" BROX_BLANK "streambuf)");
void istream_construct_ios(istream *self, ios *other) BROX_NAME("istream::#istream(<ref>struct" BROX_BLANK "ios)");
void istream_construct_copy(istream *self, const istream *other) BROX_NAME("istream::#istream(<ref>struct" BROX_BLANK "istream)");
void istream_destroy(istream *self) BROX_NAME("istream::~istream");
istream *istream_assign_buffer(istream *self, streambuf *buffer) BROX_NAME("istream::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
istream *istream_assign(istream *self, const istream *other) BROX_NAME("istream::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "istream)");
int istream_ipfx0(istream *self) BROX_NAME("istream::ipfx0");
/* A need of zero announces formatted input, which skips white space when the skip flag is set; a
   nonzero need announces unformatted input of that many characters and skips none. The tied stream
   is flushed if input may have to wait: with 3 characters available, a need of 5 flushes and a
   need of 2 does not. */
int istream_do_ipfx(istream *self, int need) BROX_NAME("istream::do_ipfx(int)");
/* The int result keeps EOF apart from the byte 0xFF. Storing it in a char before the comparison
   loses that distinction. */
int istream_get(istream *self) BROX_NAME("istream::get");
istream *istream_get_char(istream *self, char *c) BROX_NAME("istream::get(<ref>char)");
/* Stores at most n - 1 characters and a zero, and leaves the delimiter unread. From "ab\ncd" it
   stores ab and the next character is still '\n', so a loop over lines must remove it or the next
   call stores nothing. */
istream *istream_get_area(istream *self, char *buffer, int n, char delimiter) BROX_NAME("istream::get(<ptr>char,int,char)");
/* Like istream_get_area, but the delimiter is taken from the stream and not stored: after ab has
   been read from "ab\ncd", the next character is c. */
istream *istream_getline(istream *self, char *buffer, int n, char delimiter) BROX_NAME("istream::getline(<ptr>char,int,char)");
/* Reads up to n characters as they are and adds no terminating zero. Reaching the end before n
   characters sets the fail state as well as the end state, though the characters read are in the
   buffer. */
istream *istream_read(istream *self, char *buffer, int n) BROX_NAME("istream::read(<ptr>char,int)");
/* Discards up to n characters, and stops after removing the delimiter. The delimiter is an int so
   that EOF can mean there is none; a char above 127 should go through unsigned char first, or its
   sign extension matches no input byte. */
istream *istream_ignore(istream *self, int n, int delimiter) BROX_NAME("istream::ignore(int,int)");
istream *istream_putback(istream *self, char c) BROX_NAME("istream::putback(char)");
void istream_eatwhite(istream *self) BROX_NAME("istream::eatwhite");
/* No length comes with area in this call or in the two numeric gatherers after it, so the caller
   has to know that its array is large enough. */
int istream_getword(istream *self, char *area) BROX_NAME("istream::getword(<ptr>char)");
int istream_getint(istream *self, char *area) BROX_NAME("istream::getint(<ptr>char)");
int istream_getfloat(istream *self, char *area) BROX_NAME("istream::getfloat(<ptr>char)");
/* The limit is the stream's width: with ios_set_width(stream, 8) at most 7 characters and a zero
   are stored. A width of zero means no limit, and since the width returns to zero after the
   extraction, it has to be set again before the next string. */
istream *istream_extract_string(istream *self, char *area) BROX_NAME("istream::operator" BROX_BLANK ">>(<ptr>char)");
/* The result is the stream, so success is read from its state, not from the number. Text that does
   not begin a number sets the fail state, and later extractions do nothing until ios_clear. */
istream *istream_extract_int(istream *self, int *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>int)");
istream *istream_extract_unsigned(istream *self, unsigned *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>unsigned)");
istream *istream_extract_long_double(istream *self, long double *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>long" BROX_BLANK "double)");
/* Moves the remaining input into the given buffer until the end. The buffer is the target here,
   whereas in ostream_insert_streambuf it is the source. */
istream *istream_extract_streambuf(istream *self, streambuf *to) BROX_NAME("istream::operator" BROX_BLANK ">>(<ptr>struct" BROX_BLANK "streambuf)");
istream *istream_seekg_from(istream *self, long offset, enum seek_modes direction) BROX_NAME("istream::seekg(long,enum" BROX_BLANK "seek_modes)");
istream *istream_seekg(istream *self, long position) BROX_NAME("istream::seekg(long)");
long istream_tellg(istream *self) BROX_NAME("istream::tellg");
void istream_status(istream *self) BROX_NAME("istream::status");

/* ---- iostream -------------------------------------------------------------- */
void iostream_construct(iostream *self) BROX_NAME("iostream::#iostream");
/* An iostream has a single ios part, reached from both istream_side and ostream_side. An error or
   a format flag set while reading is therefore also seen while writing. */
void iostream_construct_ios(iostream *self, ios *other) BROX_NAME("iostream::#iostream(<ref>struct" BROX_BLANK "ios)");
void iostream_construct_istream(iostream *self, istream *other) BROX_NAME("iostream::#iostream(<ref>struct" BROX_BLANK "istream)");
void iostream_construct_ostream(iostream *self, ostream *other) BROX_NAME("iostream::#iostream(<ref>struct" BROX_BLANK "ostream)");
void iostream_construct_copy(iostream *self, const iostream *other) BROX_NAME("iostream::#iostream(<ref>struct" BROX_BLANK "iostream)");
void iostream_destroy(iostream *self) BROX_NAME("iostream::~iostream");
iostream *iostream_assign_buffer(iostream *self, streambuf *buffer) BROX_NAME("iostream::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
iostream *iostream_assign(iostream *self, const iostream *other) BROX_NAME("iostream::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "iostream)");
void iostream_status(iostream *self) BROX_NAME("iostream::status");

/* ---- ostream_withassign ---------------------------------------------------- */
void ostream_withassign_construct(ostream_withassign *self) BROX_NAME("ostream_withassign::#ostream_withassign");
void ostream_withassign_construct_buffer(ostream_withassign *self, streambuf *buffer) BROX_NAME("ostream_withassign::#ostream_withassign(<ptr>struct" BROX_BLANK "streambuf)");
void ostream_withassign_destroy(ostream_withassign *self) BROX_NAME("ostream_withassign::~ostream_withassign");
ostream_withassign *ostream_withassign_assign_buffer(ostream_withassign *self, streambuf *buffer) BROX_NAME("ostream_withassign::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
/* Accepts a plain ostream, so the standard output stream can be pointed at a file stream.
   Afterwards both use the same buffer; the other stream must outlive that use, or the assignment
   be undone first. */
ostream_withassign *ostream_withassign_assign(ostream_withassign *self, ostream *other) BROX_NAME("ostream_withassign::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "ostream)");
void ostream_withassign_status(ostream_withassign *self) BROX_NAME("ostream_withassign::status");

/* ---- istream_withassign ---------------------------------------------------- */
void istream_withassign_construct(istream_withassign *self) BROX_NAME("istream_withassign::#istream_withassign");
void istream_withassign_construct_buffer(istream_withassign *self, streambuf *buffer) BROX_NAME("istream_withassign::#istream_withassign(<ptr>struct" BROX_BLANK "streambuf)");
void istream_withassign_destroy(istream_withassign *self) BROX_NAME("istream_withassign::~istream_withassign");
istream_withassign *istream_withassign_assign_buffer(istream_withassign *self, streambuf *buffer) BROX_NAME("istream_withassign::operator" BROX_BLANK BROX_EQUALS "(<ptr>struct" BROX_BLANK "streambuf)");
/* The input counterpart of ostream_withassign_assign: the two streams share one buffer afterwards,
   so characters read through one are gone for the other. */
istream_withassign *istream_withassign_assign(istream_withassign *self, istream *other) BROX_NAME("istream_withassign::operator" BROX_BLANK BROX_EQUALS "(<ref>struct" BROX_BLANK "istream)");
void istream_withassign_status(istream_withassign *self) BROX_NAME("istream_withassign::status");

/* ---- the standard streams -------------------------------------------------- */
void _oinit(ostream_withassign *target, int descriptor) BROX_NAME("_oinit(<ref>struct" BROX_BLANK "ostream_withassign,int)");
void _iinit(istream_withassign *target, int descriptor) BROX_NAME("_iinit(<ref>struct" BROX_BLANK "istream_withassign,int)");
/* Static, hence no object. It puts the standard streams onto buffers that work through the C FILE
   streams, so that mixed output keeps its order. Call it before the first input or output;
   characters already held in the old buffers would not follow. */
void ios_sync_with_stdio(void) BROX_NAME("ios::sync_with_stdio");

/* ---- strstreambuf ---------------------------------------------------------- */
void strstreambuf_construct(strstreambuf *self) BROX_NAME("strstreambuf::#strstreambuf");
/* The hint is a size for the first allocation, not a limit: the array is dynamic and grows as
   output arrives. */
void strstreambuf_construct_size(strstreambuf *self, int hint) BROX_NAME("strstreambuf::#strstreambuf(int)");
/* A positive n is the size, zero means p is a zero-terminated string, and a negative n means no
   bound. A null pstart makes the whole array readable and none of it writable. Otherwise reading
   covers p up to pstart and writing begins at pstart: with n = 10 and pstart = p + 4, 4 characters
   can be read and 6 written. */
void strstreambuf_construct_array(strstreambuf *self, char *p, int n, char *pstart) BROX_NAME("strstreambuf::#strstreambuf(<ptr>char,int,<ptr>char)");
void strstreambuf_construct_unsigned(strstreambuf *self, unsigned char *p, int n, unsigned char *pstart) BROX_NAME("strstreambuf::#strstreambuf(<ptr>unsigned" BROX_BLANK "char,int,<ptr>unsigned" BROX_BLANK "char)");
/* In the name, a function pointer is its argument list followed by its result:
   "<ptr>(long)<ptr>void" takes a long and returns a pointer to void. The two functions must match,
   since free_fn receives what alloc_fn returned. */
void strstreambuf_construct_functions(strstreambuf *self, void *(*alloc_fn)(long), void (*free_fn)(void *)) BROX_NAME("strstreambuf::#strstreambuf(<ptr>(long)<ptr>void,<ptr>(<ptr>void)void)");
/* Frees a dynamic array unless it is frozen. An array that strstreambuf_str handed out is frozen,
   so without a thaw it outlives the buffer and belongs to the caller. */
void strstreambuf_destroy(strstreambuf *self) BROX_NAME("strstreambuf::~strstreambuf");
/* Freezes the buffer and returns its array. No terminating zero is added, so insert one first, for
   example with manipulator_ends, if the result is to be used as a string. */
char *strstreambuf_str(strstreambuf *self) BROX_NAME("strstreambuf::str");
/* A nonzero n freezes the array, and zero gives it back to the buffer. The usual order is str, use
   the text, freeze with 0, destroy; the pointer must not be used after the thaw, because growth or
   destruction may free it. */
void strstreambuf_freeze(strstreambuf *self, int n) BROX_NAME("strstreambuf::freeze(int)");
int strstreambuf_doallocate(strstreambuf *self) BROX_NAME("strstreambuf::doallocate");
/* For a dynamic array the length sets the minimum size of the next allocation; it does not make p
   the array. A caller's own array is given at construction instead. */
streambuf *strstreambuf_setbuf(strstreambuf *self, char *p, int length) BROX_NAME("strstreambuf::setbuf(<ptr>char,int)");
int strstreambuf_sync(strstreambuf *self) BROX_NAME("strstreambuf::sync");
long strstreambuf_seekoff(strstreambuf *self, long offset, enum seek_modes direction, int mode) BROX_NAME("strstreambuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
int strstreambuf_overflow(strstreambuf *self, int c) BROX_NAME("strstreambuf::overflow(int)");
/* There is no source to read from, so it looks for characters written since the last read and
   extends the get area over them. EOF is thus not final: more output makes more input. */
int strstreambuf_underflow(strstreambuf *self) BROX_NAME("strstreambuf::underflow");
void strstreambuf_status(strstreambuf *self) BROX_NAME("strstreambuf::status");

/* ---- stdiobuf and stdiostream ---------------------------------------------- */
void stdiobuf_construct(stdiobuf *self, void *file) BROX_NAME("stdiobuf::#stdiobuf(<ptr>struct" BROX_BLANK "FILE)");
/* The FILE was opened by the caller, so closing it stays the caller's task. */
void stdiobuf_destroy(stdiobuf *self) BROX_NAME("stdiobuf::~stdiobuf");
int stdiobuf_overflow(stdiobuf *self, int c) BROX_NAME("stdiobuf::overflow(int)");
int stdiobuf_underflow(stdiobuf *self) BROX_NAME("stdiobuf::underflow");
/* Stdio promises room for a single pushed-back character, so a second one in a row without a read
   between may be refused. */
int stdiobuf_pbackfail(stdiobuf *self, int c) BROX_NAME("stdiobuf::pbackfail(int)");
int stdiobuf_sync(stdiobuf *self) BROX_NAME("stdiobuf::sync");
long stdiobuf_seekoff(stdiobuf *self, long offset, enum seek_modes direction, int mode) BROX_NAME("stdiobuf::seekoff(long,enum" BROX_BLANK "seek_modes,int)");
void stdiobuf_status(stdiobuf *self) BROX_NAME("stdiobuf::status");
/* The file is a void pointer here though the exported name says struct FILE, so this prototype
   needs no stdio declaration. The compiler accepts any object pointer, and the caller must pass a
   real FILE. */
void stdiostream_construct(stdiostream *self, void *file) BROX_NAME("stdiostream::#stdiostream(<ptr>struct" BROX_BLANK "FILE)");
void stdiostream_destroy(stdiostream *self) BROX_NAME("stdiostream::~stdiostream");
void stdiostream_status(stdiostream *self) BROX_NAME("stdiostream::status");

/* ---- window streams -----------------------------------------------------------
 * lumipanebuf: output goes to a text window (window: its HWND), input is
 * read from the window's keyboard a line at a time. The lupan_ streams own a
 * lumipanebuf; their status is the base class's. Run-time errors: 341 for a
 * null window, 325 for a null array or zero length. */
void lumipanebuf_construct(lumipanebuf *self) BROX_NAME("lumipanebuf::#lumipanebuf");
/* The window is a void pointer so that the prototype does not depend on the Windows headers.
   HWND__ in the name is the structure an HWND points to under their strict typing. */
void lumipanebuf_construct_window(lumipanebuf *self, void *window) BROX_NAME("lumipanebuf::#lumipanebuf(<ptr>struct" BROX_BLANK "HWND__)");
void lumipanebuf_construct_array(lumipanebuf *self, void *window, char *p, int length)
    BROX_NAME("lumipanebuf::#lumipanebuf(<ptr>struct" BROX_BLANK "HWND__,<ptr>char,int)");
void lumipanebuf_destroy(lumipanebuf *self) BROX_NAME("lumipanebuf::~lumipanebuf");
lumipanebuf *lumipanebuf_attach(lumipanebuf *self, void *window) BROX_NAME("lumipanebuf::attach(<ptr>struct" BROX_BLANK "HWND__)");
lumipanebuf *lumipanebuf_open_window(lumipanebuf *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lumipanebuf::open_window(<ptr>char,int,int,int,int)");
/* The pointer result allows the same test as for filebuf_close: null tells the caller that the
   close did not succeed. */
lumipanebuf *lumipanebuf_close(lumipanebuf *self) BROX_NAME("lumipanebuf::close");
lumipanebuf *lumipanebuf_setbuf(lumipanebuf *self, char *p, int length) BROX_NAME("lumipanebuf::setbuf(<ptr>char,int)");
int lumipanebuf_sync(lumipanebuf *self) BROX_NAME("lumipanebuf::sync");
int lumipanebuf_overflow(lumipanebuf *self, int c) BROX_NAME("lumipanebuf::overflow(int)");
int lumipanebuf_underflow(lumipanebuf *self) BROX_NAME("lumipanebuf::underflow");
void lumipanebuf_status(lumipanebuf *self) BROX_NAME("lumipanebuf::status");
/* A new lumipanebuf (operator new); *length = 80, and with allocate an
 * 80-character array in *buffer for the caller to give it. */
lumipanebuf *_create_lupanbuf(char **buffer, int *length, int allocate);

void lupan_ostream_construct(lupan_ostream *self) BROX_NAME("lupan_ostream::#lupan_ostream");
/* The window is the caller's existing one; the titled constructor below takes a title, a position
   and a size instead of a handle. */
void lupan_ostream_construct_window(lupan_ostream *self, void *window) BROX_NAME("lupan_ostream::#lupan_ostream(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_ostream_construct_array(lupan_ostream *self, void *window, char *p, int length)
    BROX_NAME("lupan_ostream::#lupan_ostream(<ptr>struct" BROX_BLANK "HWND__,<ptr>char,int)");
void lupan_ostream_construct_titled(lupan_ostream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_ostream::#lupan_ostream(<ptr>char,int,int,int,int)");
void lupan_ostream_destroy(lupan_ostream *self) BROX_NAME("lupan_ostream::~lupan_ostream");
void lupan_ostream_open_window(lupan_ostream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_ostream::open_window(<ptr>char,int,int,int,int)");
void lupan_ostream_attach(lupan_ostream *self, void *window) BROX_NAME("lupan_ostream::attach(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_ostream_close(lupan_ostream *self) BROX_NAME("lupan_ostream::close");
/* Returns the general streambuf pointer, not lumipanebuf; null tells the caller that the array was
   not taken. The array is the caller's and has to stay valid while the stream uses it. */
streambuf *lupan_ostream_setbuf(lupan_ostream *self, char *p, int length) BROX_NAME("lupan_ostream::setbuf(<ptr>char,int)");

void lupan_istream_construct(lupan_istream *self) BROX_NAME("lupan_istream::#lupan_istream");
void lupan_istream_construct_window(lupan_istream *self, void *window) BROX_NAME("lupan_istream::#lupan_istream(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_istream_construct_array(lupan_istream *self, void *window, char *p, int length)
    BROX_NAME("lupan_istream::#lupan_istream(<ptr>struct" BROX_BLANK "HWND__,<ptr>char,int)");
void lupan_istream_construct_titled(lupan_istream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_istream::#lupan_istream(<ptr>char,int,int,int,int)");
void lupan_istream_destroy(lupan_istream *self) BROX_NAME("lupan_istream::~lupan_istream");
void lupan_istream_open_window(lupan_istream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_istream::open_window(<ptr>char,int,int,int,int)");
void lupan_istream_attach(lupan_istream *self, void *window) BROX_NAME("lupan_istream::attach(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_istream_close(lupan_istream *self) BROX_NAME("lupan_istream::close");
streambuf *lupan_istream_setbuf(lupan_istream *self, char *p, int length) BROX_NAME("lupan_istream::setbuf(<ptr>char,int)");

/* Covers both directions over one lumipanebuf, so text written and lines read belong to the same
   window. */
void lupan_stream_construct(lupan_stream *self) BROX_NAME("lupan_stream::#lupan_stream");
void lupan_stream_construct_window(lupan_stream *self, void *window) BROX_NAME("lupan_stream::#lupan_stream(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_stream_construct_array(lupan_stream *self, void *window, char *p, int length)
    BROX_NAME("lupan_stream::#lupan_stream(<ptr>struct" BROX_BLANK "HWND__,<ptr>char,int)");
void lupan_stream_construct_titled(lupan_stream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_stream::#lupan_stream(<ptr>char,int,int,int,int)");
void lupan_stream_destroy(lupan_stream *self) BROX_NAME("lupan_stream::~lupan_stream");
void lupan_stream_open_window(lupan_stream *self, const char *title, int x, int y, int width, int height)
    BROX_NAME("lupan_stream::open_window(<ptr>char,int,int,int,int)");
void lupan_stream_attach(lupan_stream *self, void *window) BROX_NAME("lupan_stream::attach(<ptr>struct" BROX_BLANK "HWND__)");
void lupan_stream_close(lupan_stream *self) BROX_NAME("lupan_stream::close");
streambuf *lupan_stream_setbuf(lupan_stream *self, char *p, int length) BROX_NAME("lupan_stream::setbuf(<ptr>char,int)");

/* ---- ifstream -------------------------------------------------------------- */
void ifstream_construct(ifstream *self) BROX_NAME("ifstream::#ifstream");
void ifstream_construct_descriptor(ifstream *self, int descriptor) BROX_NAME("ifstream::#ifstream(int)");
void ifstream_construct_array(ifstream *self, int descriptor, char *p, int length) BROX_NAME("ifstream::#ifstream(int,<ptr>char,int)");
/* C has no default arguments, so mode and sharing are always spelled out. A failed open still
   leaves a constructed object: test ios_fail on its ios part, and destroy it in either case. */
void ifstream_construct_named(ifstream *self, const char *name, int mode, int sharing) BROX_NAME("ifstream::#ifstream(<ptr>char,int,int)");
void ifstream_destroy(ifstream *self) BROX_NAME("ifstream::~ifstream");
/* Returns nothing, so success is read from the ios state. Opening while a file is still open
   fails; close first. */
void ifstream_open(ifstream *self, const char *name, int mode, int sharing) BROX_NAME("ifstream::open(<ptr>char,int,int)");
/* The descriptor must be open already, and a stream that is already attached to a file reports
   failure instead of switching. */
void ifstream_attach(ifstream *self, int descriptor) BROX_NAME("ifstream::attach(int)");
void ifstream_close(ifstream *self) BROX_NAME("ifstream::close");
streambuf *ifstream_setbuf(ifstream *self, char *p, int length) BROX_NAME("ifstream::setbuf(<ptr>char,int)");
void ifstream_status(ifstream *self) BROX_NAME("ifstream::status");

/* ---- ofstream -------------------------------------------------------------- */
void ofstream_construct(ofstream *self) BROX_NAME("ofstream::#ofstream");
void ofstream_construct_descriptor(ofstream *self, int descriptor) BROX_NAME("ofstream::#ofstream(int)");
void ofstream_construct_array(ofstream *self, int descriptor, char *p, int length) BROX_NAME("ofstream::#ofstream(int,<ptr>char,int)");
void ofstream_construct_named(ofstream *self, const char *name, int mode, int sharing) BROX_NAME("ofstream::#ofstream(<ptr>char,int,int)");
void ofstream_destroy(ofstream *self) BROX_NAME("ofstream::~ofstream");
void ofstream_open(ofstream *self, const char *name, int mode, int sharing) BROX_NAME("ofstream::open(<ptr>char,int,int)");
void ofstream_attach(ofstream *self, int descriptor) BROX_NAME("ofstream::attach(int)");
/* Buffered characters may reach the file only now, so a full disk can show itself here first.
   Testing the state after the close, not just after the last insertion, catches that. */
void ofstream_close(ofstream *self) BROX_NAME("ofstream::close");
streambuf *ofstream_setbuf(ofstream *self, char *p, int length) BROX_NAME("ofstream::setbuf(<ptr>char,int)");
void ofstream_status(ofstream *self) BROX_NAME("ofstream::status");

/* ---- fstream --------------------------------------------------------------- */
void fstream_construct(fstream *self) BROX_NAME("fstream::#fstream");
void fstream_construct_descriptor(fstream *self, int descriptor) BROX_NAME("fstream::#fstream(int)");
void fstream_construct_array(fstream *self, int descriptor, char *p, int length) BROX_NAME("fstream::#fstream(int,<ptr>char,int)");
void fstream_construct_named(fstream *self, const char *name, int mode, int sharing) BROX_NAME("fstream::#fstream(<ptr>char,int,int)");
void fstream_destroy(fstream *self) BROX_NAME("fstream::~fstream");
/* With both directions possible, the mode has to name the wanted ones; combine IOS_IN and IOS_OUT
   to read and write. Both share one filebuf and one file position, so seek when changing between
   reading and writing. */
void fstream_open(fstream *self, const char *name, int mode, int sharing) BROX_NAME("fstream::open(<ptr>char,int,int)");
void fstream_attach(fstream *self, int descriptor) BROX_NAME("fstream::attach(int)");
void fstream_close(fstream *self) BROX_NAME("fstream::close");
streambuf *fstream_setbuf(fstream *self, char *p, int length) BROX_NAME("fstream::setbuf(<ptr>char,int)");
void fstream_status(fstream *self) BROX_NAME("fstream::status");

/* ---- string streams -------------------------------------------------------- */
void ostrstream_construct(ostrstream *self) BROX_NAME("ostrstream::#ostrstream");
/* With an append or at-end mode, p must already hold a zero-terminated string, and output begins
   at that zero; otherwise it begins at p. Since n bounds the whole array, 10 characters holding
   abc leave room for 7 more. */
void ostrstream_construct_array(ostrstream *self, char *p, int n, int mode) BROX_NAME("ostrstream::#ostrstream(<ptr>char,int,int)");
void ostrstream_destroy(ostrstream *self) BROX_NAME("ostrstream::~ostrstream");
void ostrstream_status(ostrstream *self) BROX_NAME("ostrstream::status");
/* Reads up to the terminating zero of s, which is not delivered as a character. The stream reads
   the caller's array in place, so s must stay valid and unchanged while it is used. */
void istrstream_construct(istrstream *self, char *s) BROX_NAME("istrstream::#istrstream(<ptr>char)");
/* An n of zero means a zero-terminated string, not an empty input, so a caller with a computed
   length has to treat zero separately. */
void istrstream_construct_array(istrstream *self, char *p, int n) BROX_NAME("istrstream::#istrstream(<ptr>char,int)");
void istrstream_destroy(istrstream *self) BROX_NAME("istrstream::~istrstream");
void istrstream_status(istrstream *self) BROX_NAME("istrstream::status");
/* Uses a dynamic array, so the freezing rules of strstreambuf_str apply: text taken from it has to
   be thawed before the stream is destroyed, or freed by the caller. */
void strstream_construct(strstream *self) BROX_NAME("strstream::#strstream");
void strstream_construct_array(strstream *self, char *p, int n, int mode) BROX_NAME("strstream::#strstream(<ptr>char,int,int)");
void strstream_destroy(strstream *self) BROX_NAME("strstream::~strstream");
void strstream_status(strstream *self) BROX_NAME("strstream::status");

/* ---- ios: members programs compile inline, out of line --------------------- */
int ios_set_width(ios *self, int width) BROX_NAME("ios::width(int)");
int ios_width(ios *self) BROX_NAME("ios::width");
/* Returns the former fill, so a caller can save and restore it in one pair of calls. Unlike the
   width, the fill and the precision stay in force after an insertion. */
char ios_set_fill(ios *self, char fill) BROX_NAME("ios::fill(char)");
char ios_fill(ios *self) BROX_NAME("ios::fill");
int ios_set_precision(ios *self, int precision) BROX_NAME("ios::precision(int)");
int ios_precision(ios *self) BROX_NAME("ios::precision");
long ios_flags(ios *self) BROX_NAME("ios::flags");
/* Replaces the whole flag word, so flags not named are switched off. It suits restoring a value
   that ios_flags returned; single changes go through ios_setf or ios_unsetf. */
long ios_set_flags(ios *self, int flags) BROX_NAME("ios::flags(int)");
/* Clears the bits of field, then sets those of bits that lie in field, and returns the old word.
   With flags 5, field 6 and bits 2: 5 without 6 is 1, with 2 it is 3, and 5 is returned. This
   keeps exclusive choices such as the number base from being set together. */
long ios_setf_field(ios *self, int bits, int field) BROX_NAME("ios::setf(int,int)");
long ios_setf(ios *self, int bits) BROX_NAME("ios::setf(int)");
long ios_unsetf(ios *self, int bits) BROX_NAME("ios::unsetf(int)");
/* Sets the complete error state; it does not remove the bits given. Zero makes the stream good
   again, and to add one bit pass it together with ios_rdstate, or the others are lost. */
void ios_clear(ios *self, int state) BROX_NAME("ios::clear(int)");
/* Returns the former tie, and null unties. A tied ostream is flushed before this stream needs
   input or output, which makes a prompt appear before the read; it must outlive the tie. */
ostream *ios_set_tie(ios *self, ostream *tie) BROX_NAME("ios::tie(<ptr>struct" BROX_BLANK "ostream)");
ostream *ios_tie(ios *self) BROX_NAME("ios::tie");
int ios_rdstate(ios *self) BROX_NAME("ios::rdstate");
streambuf *ios_rdbuf(ios *self) BROX_NAME("ios::rdbuf");
int ios_good(ios *self) BROX_NAME("ios::good");
int ios_eof(ios *self) BROX_NAME("ios::eof");
/* True for the fail and the bad state, but not for the end state alone. A last number that ends
   exactly at the end of input was read correctly, so loops test this and not ios_eof. */
int ios_fail(ios *self) BROX_NAME("ios::fail");
int ios_bad(ios *self) BROX_NAME("ios::bad");
int ios_not(ios *self) BROX_NAME("ios::operator" BROX_BLANK "!");
/* Null when ios_fail would be true, and otherwise some non-null value. Compare it with null and do
   not follow it. */
void *ios_to_pointer(ios *self) BROX_NAME("ios::operator" BROX_BLANK "<ptr>void");
ios *manipulator_dec(ios *stream) BROX_NAME("dec(<ref>struct" BROX_BLANK "ios)");
/* Exported as hex with an ios argument, which keeps it apart from the formatting function hex(int,
   int) below. The base stays in force for later numbers until another base manipulator changes it. */
ios *manipulator_hex(ios *stream) BROX_NAME("hex(<ref>struct" BROX_BLANK "ios)");
ios *manipulator_oct(ios *stream) BROX_NAME("oct(<ref>struct" BROX_BLANK "ios)");

/* ---- ostream: members programs compile inline, out of line ----------------- */
ostream *ostream_apply_ios(ostream *self, ios *(*manipulator)(ios *)) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>(<ref>struct" BROX_BLANK "ios)<ref>struct" BROX_BLANK "ios)");
/* Calls the manipulator with this stream and returns the stream, which is what lets a function
   name stand in a chain of insertions. */
ostream *ostream_apply(ostream *self, ostream *(*manipulator)(ostream *)) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>(<ref>struct" BROX_BLANK "ostream)<ref>struct" BROX_BLANK "ostream)");
ostream *ostream_insert_char(ostream *self, char c) BROX_NAME("ostream::operator" BROX_BLANK "<<(char)");
ostream *ostream_insert_unsigned_char(ostream *self, unsigned char c) BROX_NAME("ostream::operator" BROX_BLANK "<<(unsigned" BROX_BLANK "char)");
ostream *ostream_insert_unsigned_string(ostream *self, const unsigned char *s) BROX_NAME("ostream::operator" BROX_BLANK "<<(<ptr>unsigned" BROX_BLANK "char)");
ostream *ostream_insert_short(ostream *self, short value) BROX_NAME("ostream::operator" BROX_BLANK "<<(short)");
/* A separate overload keeps the value unsigned: 65535 prints as 65535, where the same 16 bits
   taken as a short would print as -1 in decimal. */
ostream *ostream_insert_unsigned_short(ostream *self, unsigned short value) BROX_NAME("ostream::operator" BROX_BLANK "<<(unsigned" BROX_BLANK "short)");
ostream *ostream_insert_float(ostream *self, float value) BROX_NAME("ostream::operator" BROX_BLANK "<<(float)");
ostream *ostream_insert_double(ostream *self, double value) BROX_NAME("ostream::operator" BROX_BLANK "<<(double)");
int ostream_do_opfx(ostream *self) BROX_NAME("ostream::do_opfx");
void ostream_osfx(ostream *self) BROX_NAME("ostream::osfx");
ostream *manipulator_flush(ostream *stream) BROX_NAME("flush(<ref>struct" BROX_BLANK "ostream)");
/* Inserts '\n' and then flushes. In a loop over many lines the flush costs a write for each, which
   a plain '\n' avoids. */
ostream *manipulator_endl(ostream *stream) BROX_NAME("endl(<ref>struct" BROX_BLANK "ostream)");
/* Inserts a zero character and does not flush. It terminates the text in a string stream before
   strstreambuf_str is called. */
ostream *manipulator_ends(ostream *stream) BROX_NAME("ends(<ref>struct" BROX_BLANK "ostream)");

/* ---- istream: members programs compile inline, out of line ----------------- */
istream *istream_apply_ios(istream *self, ios *(*manipulator)(ios *)) BROX_NAME("istream::operator" BROX_BLANK ">>(<ptr>(<ref>struct" BROX_BLANK "ios)<ref>struct" BROX_BLANK "ios)");
istream *istream_apply(istream *self, istream *(*manipulator)(istream *)) BROX_NAME("istream::operator" BROX_BLANK ">>(<ptr>(<ref>struct" BROX_BLANK "istream)<ref>struct" BROX_BLANK "istream)");
int istream_ipfx(istream *self, int need) BROX_NAME("istream::ipfx(int)");
/* Skips white space first when the skip flag is set, so from " x" it delivers x, where
   istream_get_char delivers the blank. */
istream *istream_extract_char(istream *self, char *c) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>char)");
istream *istream_extract_unsigned_char(istream *self, unsigned char *c) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>unsigned" BROX_BLANK "char)");
istream *istream_extract_unsigned_string(istream *self, unsigned char *area) BROX_NAME("istream::operator" BROX_BLANK ">>(<ptr>unsigned" BROX_BLANK "char)");
/* The target must really be a short: passing its address to istream_extract_int would write past
   its end. */
istream *istream_extract_short(istream *self, short *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>short)");
istream *istream_extract_unsigned_short(istream *self, unsigned short *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>unsigned" BROX_BLANK "short)");
istream *istream_extract_long(istream *self, long *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>long)");
istream *istream_extract_unsigned_long(istream *self, unsigned long *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>unsigned" BROX_BLANK "long)");
istream *istream_extract_float(istream *self, float *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>float)");
istream *istream_extract_double(istream *self, double *target) BROX_NAME("istream::operator" BROX_BLANK ">>(<ref>double)");
istream *istream_get_unsigned_char(istream *self, unsigned char *c) BROX_NAME("istream::get(<ref>unsigned" BROX_BLANK "char)");
istream *istream_get_unsigned_area(istream *self, unsigned char *buffer, int n, char delimiter) BROX_NAME("istream::get(<ptr>unsigned" BROX_BLANK "char,int,char)");
istream *istream_getline_unsigned(istream *self, unsigned char *buffer, int n, char delimiter) BROX_NAME("istream::getline(<ptr>unsigned" BROX_BLANK "char,int,char)");
istream *istream_read_unsigned(istream *self, unsigned char *buffer, int n) BROX_NAME("istream::read(<ptr>unsigned" BROX_BLANK "char,int)");
int istream_sync(istream *self) BROX_NAME("istream::sync");
/* Returns the next character without taking it, or EOF. A following istream_get delivers the same
   character. */
int istream_peek(istream *self) BROX_NAME("istream::peek");
istream *manipulator_ws(istream *stream) BROX_NAME("ws(<ref>struct" BROX_BLANK "istream)");

/* ---- stream.h formatting ----------------------------------------------------------
 * Each result is right-justified in a field of `width` and lies in one
 * 4096-byte rotating buffer: it lasts until the buffer wraps past it. */
char *hex(int value, int width);
/* The second argument is a minimum field width: dec(42, 5) gives three blanks and 42. Copy a
   result that has to be kept; several results can stand in one expression as long as together they
   fit the rotating buffer. */
char *oct(int value, int width);
char *dec(int value, int width);
char *chr(int c, int width);
char *str(const char *s, int width);
/* The arguments after format are not converted to match it, as with printf, so a conversion that
   does not fit its argument reads the wrong data. */
char *form(const char *format, ...);
char *form__C(const char *format, ...);

BROX_END_C

#endif
