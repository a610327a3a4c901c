// ostrstream, istrstream and strstream: streams on a strstreambuf they
// create and own; and stdiostream, the iostream on a stdiobuf over a FILE.
// Everything else is inherited from istream, ostream and iostream.
#include "derived_streams.h"
#include "include/stdio.h"

using namespace streams;

extern "C" {
void ostrstream_destroy(ostrstream *self);
void istrstream_destroy(istrstream *self);
void strstream_destroy(strstream *self);
void stdiostream_destroy(stdiostream *self);
void ostrstream_status(ostrstream *self);
void istrstream_status(istrstream *self);
void strstream_status(strstream *self);
void stdiostream_status(stdiostream *self);
}

namespace {

using ostrstream_tables = class_tables<ostrstream, ostrstream_destroy, ostrstream_status>;
using istrstream_tables = class_tables<istrstream, istrstream_destroy, istrstream_status>;
using strstream_tables = class_tables<strstream, strstream_destroy, strstream_status>;
using stdiostream_tables = class_tables<stdiostream, stdiostream_destroy, stdiostream_status>;

// A buffer object from operator new, bound and owned by the stream (a null
// one reaches ios::init, which raises 339).
template <typename Buffer, typename Construct>
Buffer *bind_new(ios *i, Construct construct)
{
    auto *b = static_cast<Buffer *>(operator new(sizeof(Buffer)));
    if (b)
        construct(b);
    i->owned_buffer_size = sizeof(Buffer);
    ios_init(i, b ? &b->streambuf_part : nullptr);
    i->owns_buffer = 1;
    return b;
}

strstreambuf *dynamic_buffer(ios *i)
{
    return bind_new<strstreambuf>(i, [](strstreambuf *b) { strstreambuf_construct(b); });
}

strstreambuf *array_buffer(ios *i, char *p, int n, char *pstart)
{
    return bind_new<strstreambuf>(i, [=](strstreambuf *b) { strstreambuf_construct_array(b, p, n, pstart); });
}

void status_of(const char *line, ios *i)
{
    printf("%s", line);
    ios_status(i);
    virtual_status(i->buffer);
}

}  // namespace

extern "C" {

// ---- ostrstream -----------------------------------------------------------------------

void ostrstream_construct(ostrstream *self)
{
    dynamic_buffer(begin_derived<ostrstream_tables>(self));
    end_derived(self, IOS_CLASS_OSTRSTREAM);
}

// The caller's array; with ios::ate or ios::app writing starts after the
// text already in it.
void ostrstream_construct_array(ostrstream *self, char *p, int n, int mode)
{
    ios *i = begin_derived<ostrstream_tables>(self);
    if (mode & IOS_IN)
        runtime_error<327>();
    strstreambuf *b = array_buffer(i, p, n, nullptr);
    if (mode & (IOS_ATE | IOS_APP))
        virtual_seekoff(&b->streambuf_part, static_cast<long>(strlen(p)), IOS_BEG, IOS_OUT);
    i->out_mode = static_cast<unsigned>(mode);
    end_derived(self, IOS_CLASS_OSTRSTREAM);
}

void ostrstream_destroy(ostrstream *self) { destroy_derived<ostrstream_tables>(self); }

void ostrstream_status(ostrstream *self)
{
    status_of("Stream is a output string stream : OSTRSTREAM.\n", ios_part(self));
}

// ---- istrstream -----------------------------------------------------------------------

// The string up to its NUL.
void istrstream_construct(istrstream *self, char *s)
{
    array_buffer(begin_derived<istrstream_tables>(self), s, 0, nullptr);
    end_derived(self, IOS_CLASS_ISTRSTREAM);
}

void istrstream_construct_array(istrstream *self, char *p, int n)
{
    array_buffer(begin_derived<istrstream_tables>(self), p, n, nullptr);
    end_derived(self, IOS_CLASS_ISTRSTREAM);
}

void istrstream_destroy(istrstream *self) { destroy_derived<istrstream_tables>(self); }

void istrstream_status(istrstream *self)
{
    status_of("Stream is a input string stream : ISTRSTREAM.\n", ios_part(self));
}

// ---- strstream ------------------------------------------------------------------------

void strstream_construct(strstream *self)
{
    dynamic_buffer(begin_derived<strstream_tables>(self));
    end_derived(self, IOS_CLASS_STRSTREAM);
}

// Reading starts at the array's start; writing after its text with
// ios::ate or ios::app.
void strstream_construct_array(strstream *self, char *p, int n, int mode)
{
    ios *i = begin_derived<strstream_tables>(self);
    char *pstart = p && (mode & (IOS_ATE | IOS_APP)) ? p + strlen(p) : p;
    array_buffer(i, p, n, pstart);
    i->out_mode = static_cast<unsigned>(mode) | IOS_OUT;
    i->in_mode = static_cast<unsigned>(mode) | IOS_IN;
    end_derived(self, IOS_CLASS_STRSTREAM);
}

void strstream_destroy(strstream *self) { destroy_derived<strstream_tables>(self); }

void strstream_status(strstream *self)
{
    status_of("Stream is a input/output string stream : STRSTREAM.\n", ios_part(self));
}

// ---- stdiostream ----------------------------------------------------------------------

// The FILE stays open when the stream goes.
void stdiostream_construct(stdiostream *self, void *file)
{
    ios *i = begin_derived<stdiostream_tables>(self);
    stdiobuf *b = bind_new<stdiobuf>(i, [=](stdiobuf *s) { stdiobuf_construct(s, file); });
    i->out_mode = i->in_mode = b->_mode;
    end_derived(self, IOS_CLASS_STDIOSTREAM);
}

void stdiostream_destroy(stdiostream *self) { destroy_derived<stdiostream_tables>(self); }

void stdiostream_status(stdiostream *self)
{
    status_of("Stream is a input/output stdio file stream : STDIOSTREAM.\n", ios_part(self));
}

}  // extern "C"
