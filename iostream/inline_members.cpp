// The members that programs compile inline, out of line for programs
// compiled without inlining: the accessors of ios, the smaller inserters
// and extractors of ostream and istream, and the manipulators. Each is the
// inline definition over the fields and the members it leads to. (The
// streambuf members are in streambuf_members.cpp.)
#include "istream_extraction.h"
#include "ostream_output.h"
#include "float_forms.h"

using namespace streams;

namespace {

constexpr unsigned kBaseField = IOS_DEC | IOS_OCT | IOS_HEX;

long_double_slot slot_of(const float_forms::extended &x)
{
    long_double_slot s;
    memcpy(s.bytes, x.bytes, sizeof s.bytes);
    return s;
}

}  // namespace

extern "C" {

// ---- ios ---------------------------------------------------------------------------

int ios_set_width(ios *self, int w)
{
    int old = self->width;
    self->width = w;
    return old;
}
int ios_width(ios *self) { return self->width; }

char ios_set_fill(ios *self, char c)
{
    char old = self->fill;
    self->fill = c;
    return old;
}
char ios_fill(ios *self) { return self->fill; }

int ios_set_precision(ios *self, int p)
{
    int old = self->precision;
    self->precision = p;
    return old;
}
int ios_precision(ios *self) { return self->precision; }

long ios_flags(ios *self) { return static_cast<long>(self->flags); }

long ios_set_flags(ios *self, int f)
{
    unsigned old = self->flags;
    self->flags = static_cast<unsigned>(f);
    return static_cast<long>(old);
}

// Bits of b outside the field f are ignored.
long ios_setf_field(ios *self, int b, int f)
{
    unsigned old = self->flags;
    self->flags = (old & ~static_cast<unsigned>(f)) | (static_cast<unsigned>(b) & static_cast<unsigned>(f));
    return static_cast<long>(old);
}

long ios_setf(ios *self, int b)
{
    unsigned old = self->flags;
    self->flags |= static_cast<unsigned>(b);
    return static_cast<long>(old);
}

long ios_unsetf(ios *self, int b)
{
    unsigned old = self->flags;
    self->flags &= ~static_cast<unsigned>(b);
    return static_cast<long>(old);
}

void ios_clear(ios *self, int state) { self->state = static_cast<unsigned>(state); }

ostream *ios_set_tie(ios *self, ostream *s)
{
    ostream *old = self->tie;
    self->tie = s;
    return old;
}
ostream *ios_tie(ios *self) { return self->tie; }

int ios_rdstate(ios *self) { return static_cast<int>(self->state); }
streambuf *ios_rdbuf(ios *self) { return self->buffer; }

// fail() and ! give the bits themselves, not 0 or 1.
int ios_good(ios *self) { return self->state == 0; }
int ios_eof(ios *self) { return static_cast<int>(self->state & IOS_EOFBIT); }
int ios_fail(ios *self) { return static_cast<int>(self->state & (IOS_FAILBIT | IOS_BADBIT)); }
int ios_bad(ios *self) { return static_cast<int>(self->state & IOS_BADBIT); }
int ios_not(ios *self) { return ios_fail(self); }
void *ios_to_pointer(ios *self) { return failed(self) ? nullptr : self; }

// The manipulators on ios: exactly one base bit remains.
ios *manipulator_dec(ios *s)
{
    ios_setf_field(s, IOS_DEC, kBaseField);
    return s;
}
ios *manipulator_hex(ios *s)
{
    ios_setf_field(s, IOS_HEX, kBaseField);
    return s;
}
ios *manipulator_oct(ios *s)
{
    ios_setf_field(s, IOS_OCT, kBaseField);
    return s;
}

// ---- ostream -------------------------------------------------------------------------

ostream *ostream_apply_ios(ostream *self, ios *(*f)(ios *))
{
    f(ios_of(self));
    return self;
}

ostream *ostream_apply(ostream *self, ostream *(*f)(ostream *))
{
    f(self);
    return self;
}

ostream *ostream_insert_char(ostream *self, char c) { return ostream_put_char(self, c); }
ostream *ostream_insert_unsigned_char(ostream *self, unsigned char c) { return ostream_put_unsigned_char(self, c); }

ostream *ostream_insert_unsigned_string(ostream *self, const unsigned char *s)
{
    return ostream_insert_string(self, reinterpret_cast<const char *>(s));
}

ostream *ostream_insert_short(ostream *self, short v) { return ostream_insert_int(self, v); }
ostream *ostream_insert_unsigned_short(ostream *self, unsigned short v) { return ostream_insert_unsigned(self, v); }

// Exactly, on the bits: the values arrive as the stack words of a float and
// a double, never loaded on the x87 (a subnormal operand would trap).
ostream *ostream_insert_float(ostream *self, uint32_t bits)
{
    return ostream_insert_long_double(self, slot_of(float_forms::extended_from_float_bits(bits)));
}
ostream *ostream_insert_double(ostream *self, uint64_t bits)
{
    return ostream_insert_long_double(self, slot_of(float_forms::extended_from_double_bits(bits)));
}

int ostream_do_opfx(ostream *) { return 1; }
void ostream_osfx(ostream *self) { after_output(self); }

ostream *manipulator_flush(ostream *s) { return ostream_flush(s); }

ostream *manipulator_endl(ostream *s)
{
    ostream_insert_char(s, '\n');
    return ostream_flush(s);
}

ostream *manipulator_ends(ostream *s) { return ostream_insert_char(s, 0); }

// ---- istream -------------------------------------------------------------------------

istream *istream_apply_ios(istream *self, ios *(*f)(ios *))
{
    f(ios_of(self));
    return self;
}

istream *istream_apply(istream *self, istream *(*f)(istream *))
{
    f(self);
    return self;
}

int istream_ipfx(istream *self, int need) { return istream_ipfx0(self) ? istream_do_ipfx(self, need) : 0; }

// At the end of input the target gets 0xFF; a 0xFF byte read is data.
istream *istream_extract_char(istream *self, char *c)
{
    if (!istream_ipfx(self, 0))
        return self;
    reader r(ios_of(self)->buffer);
    int got = r.peek();
    if (got == EOF)
        ios_of(self)->state |= IOS_EOFBIT | IOS_FAILBIT;
    else
        r.take();
    *c = static_cast<char>(got);
    return self;
}

istream *istream_extract_unsigned_char(istream *self, unsigned char *c)
{
    return istream_extract_char(self, reinterpret_cast<char *>(c));
}

istream *istream_extract_unsigned_string(istream *self, unsigned char *s)
{
    return istream_extract_string(self, reinterpret_cast<char *>(s));
}

// The low 16 bits of the int extracted, without a range check.
istream *istream_extract_short(istream *self, short *target)
{
    scanned_integer s = extract_integer(self, false);
    if (s.stored)
        *target = static_cast<short>(s.value);
    return self;
}

istream *istream_extract_unsigned_short(istream *self, unsigned short *target)
{
    scanned_integer s = extract_integer(self, false);
    if (s.stored)
        *target = static_cast<unsigned short>(s.value);
    return self;
}

istream *istream_extract_long(istream *self, long *target)
{
    return istream_extract_int(self, reinterpret_cast<int *>(target));
}

istream *istream_extract_unsigned_long(istream *self, unsigned long *target)
{
    return istream_extract_unsigned(self, reinterpret_cast<unsigned *>(target));
}

// A value beyond a float's range fails the stream, as a range error of
// the conversion does.
istream *istream_extract_float(istream *self, float *target)
{
    scanned_floating s = extract_floating(self);
    if (s.stored) {
        bool out_of_range;
        float f = float_forms::float_from_double(s.value, out_of_range);
        memcpy(target, &f, sizeof f);
        if (out_of_range)
            ios_of(self)->state |= IOS_FAILBIT;
    }
    return self;
}

istream *istream_extract_double(istream *self, double *target)
{
    scanned_floating s = extract_floating(self);
    if (s.stored)
        memcpy(target, &s.value, sizeof *target);
    return self;
}

istream *istream_get_unsigned_char(istream *self, unsigned char *c)
{
    return istream_get_char(self, reinterpret_cast<char *>(c));
}

istream *istream_get_unsigned_area(istream *self, unsigned char *buffer, int n, char delimiter)
{
    return istream_get_area(self, reinterpret_cast<char *>(buffer), n, delimiter);
}

istream *istream_getline_unsigned(istream *self, unsigned char *buffer, int n, char delimiter)
{
    return istream_getline(self, reinterpret_cast<char *>(buffer), n, delimiter);
}

istream *istream_read_unsigned(istream *self, unsigned char *buffer, int n)
{
    return istream_read(self, reinterpret_cast<char *>(buffer), n);
}

int istream_sync(istream *self) { return virtual_sync(ios_of(self)->buffer); }

// The next character, not taken.
int istream_peek(istream *self)
{
    if (!istream_ipfx(self, 1))
        return EOF;
    reader r(ios_of(self)->buffer);
    return r.peek();
}

istream *manipulator_ws(istream *s)
{
    istream_eatwhite(s);
    return s;
}

}  // extern "C"
