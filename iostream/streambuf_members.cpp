// The character-level members of streambuf that programs compile inline,
// exported out of line: each reads or writes the areas directly and calls a
// virtual operation only when an area is exhausted.
//
// A buffer without a get area (an unbuffered one) takes the character from
// underflow itself: after underflow, a get area that is still empty is never
// read, and the character underflow returned is the result.
#include "buffer_classes.h"
#include "libc/libc.h"

using namespace streams;

extern "C" {

char *streambuf_base(streambuf *self) { return self->base; }
char *streambuf_ebuf(streambuf *self) { return self->ebuf; }
char *streambuf_pbase(streambuf *self) { return self->pbase; }
char *streambuf_pptr(streambuf *self) { return self->pptr; }
char *streambuf_epptr(streambuf *self) { return self->epptr; }
char *streambuf_eback(streambuf *self) { return self->eback; }
char *streambuf_gptr(streambuf *self) { return self->gptr; }
char *streambuf_egptr(streambuf *self) { return self->egptr; }
int streambuf_blen(streambuf *self) { return blen(self); }
int streambuf_in_avail(streambuf *self) { return in_avail(self); }
int streambuf_out_waiting(streambuf *self) { return out_waiting(self); }

void streambuf_setp(streambuf *self, char *p, char *ep)
{
    self->pbase = self->pptr = p;
    self->epptr = ep;
}

void streambuf_setg(streambuf *self, char *eb, char *g, char *eg)
{
    self->eback = eb;
    self->gptr = g;
    self->egptr = eg;
}

void streambuf_pbump(streambuf *self, int n) { put_forward(self, n); }
void streambuf_gbump(streambuf *self, int n) { get_forward(self, n); }

void streambuf_unbuffered(streambuf *self, int u) { self->unbuffered = static_cast<short>(u); }

int streambuf_sputc(streambuf *self, int c)
{
    if (self->epptr > self->pptr) {
        *self->pptr++ = static_cast<char>(c);
        return static_cast<unsigned char>(c);
    }
    return virtual_overflow(self, c);
}

int streambuf_sputn(streambuf *self, const char *s, int n)
{
    if (n <= 0)
        return 0;
    if (self->epptr - self->pptr >= n) {
        memcpy(self->pptr, s, static_cast<size_t>(n));
        streambuf_pbump(self, n);
        return n;
    }
    return virtual_xsputn(self, s, n);
}

int streambuf_sgetn(streambuf *self, char *s, int n)
{
    if (n <= 0)
        return 0;
    if (self->egptr - self->gptr >= n) {
        memcpy(s, self->gptr, static_cast<size_t>(n));
        streambuf_gbump(self, n);
        return n;
    }
    return virtual_xsgetn(self, s, n);
}

int streambuf_sgetc(streambuf *self)
{
    if (self->egptr > self->gptr)
        return static_cast<unsigned char>(*self->gptr);
    return virtual_underflow(self);
}

int streambuf_sbumpc(streambuf *self)
{
    if (!(self->gptr < self->egptr)) {
        int c = virtual_underflow(self);
        if (c == EOF || !(self->gptr < self->egptr))
            return c;
    }
    return static_cast<unsigned char>(*self->gptr++);
}

int streambuf_snextc(streambuf *self)
{
    if (!self->gptr)
        return EOF;
    ++self->gptr;
    if (!(self->gptr < self->egptr)) {
        int c = virtual_underflow(self);
        if (c == EOF || !(self->gptr < self->egptr))
            return c;
    }
    return static_cast<unsigned char>(*self->gptr);
}

// On an empty get area only underflow: the character it makes current is
// not skipped.
void streambuf_stossc(streambuf *self)
{
    if (self->egptr > self->gptr)
        ++self->gptr;
    else
        virtual_underflow(self);
}

// The character comes back sign-extended: putting back 0xFF returns -1.
int streambuf_sputbackc(streambuf *self, char c)
{
    if (self->gptr > self->eback) {
        *--self->gptr = c;
        return static_cast<signed char>(c);
    }
    return virtual_pbackfail(self, c);
}

}  // extern "C"
