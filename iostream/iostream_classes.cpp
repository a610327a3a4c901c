// iostream, input and output over one shared ios part, and the classes
// that can be rebound to another buffer by assignment: ostream_withassign
// (cout, cerr) and istream_withassign (cin).
#include "derived_streams.h"
#include "buffer_classes.h"
#include "include/stdio.h"

using namespace streams;

extern "C" {
void iostream_status(iostream *self);
void ostream_withassign_destroy(ostream_withassign *self);
void ostream_withassign_status(ostream_withassign *self);
void istream_withassign_destroy(istream_withassign *self);
void istream_withassign_status(istream_withassign *self);
}

namespace {

using iostream_tables = class_tables<iostream, iostream_destroy, iostream_status>;
using ostream_withassign_class =
    derived_class<class_tables<ostream_withassign, ostream_withassign_destroy, ostream_withassign_status>,
                  IOS_CLASS_OSTREAM_WITHASSIGN>;
using istream_withassign_class =
    derived_class<class_tables<istream_withassign, istream_withassign_destroy, istream_withassign_status>,
                  IOS_CLASS_ISTREAM_WITHASSIGN>;

void store_iostream_tables(iostream *self)
{
    ios *i = ios_part(self);
    self->istream_side.vptr = iostream_tables::own.first_slot();
    self->ostream_side.vptr = iostream_tables::ostream_side.first_slot();
    self->vptr = iostream_tables::iostream_side.first_slot();
    i->vptr = iostream_tables::ios_side.first_slot();
    fix_tables(self, i, iostream_tables::kIos, &self->istream_side.vptr, &self->ostream_side.vptr, &self->vptr,
               &i->vptr);
}

// Both sides are built with the construction flag clear: the ios part is
// this constructor's (as the most-derived class) or its caller's.
ios *begin_iostream(iostream *self)
{
    if (take_construction_flag()) {
        self->istream_side.ios_offset = iostream_tables::kIos;
        self->ostream_side.ios_offset = iostream_tables::kIos - kOstreamSide;
        ios_construct(&self->ios_part);
    }
    istream_construct(input_side(self));
    ostream_construct(reinterpret_cast<ostream *>(&self->ostream_side));
    store_iostream_tables(self);
    return ios_part(self);
}

// "heading", the ios dump, then the buffer's own dump when there is one.
void withassign_status(const char *heading, ios *i)
{
    printf("%s", heading);
    ios_status(i);
    if (i->buffer)
        virtual_status(i->buffer);
}

}  // namespace

extern "C" {

// ---- iostream ----------------------------------------------------------------------

void iostream_construct(iostream *self)
{
    begin_iostream(self);
    end_derived(self, IOS_CLASS_IOSTREAM);
}

// The other stream's buffer, as the assignment binds it.
void iostream_construct_ios(iostream *self, ios *other)
{
    ios_init(begin_iostream(self), other->buffer);
    end_derived(self, IOS_CLASS_IOSTREAM);
}

void iostream_construct_istream(iostream *self, istream *other)
{
    ios_init(begin_iostream(self), buffer_of(other));
    end_derived(self, IOS_CLASS_IOSTREAM);
}

void iostream_construct_ostream(iostream *self, ostream *other)
{
    ios_init(begin_iostream(self), buffer_of(other));
    end_derived(self, IOS_CLASS_IOSTREAM);
}

void iostream_construct_copy(iostream *self, const iostream *other)
{
    ios_init(begin_iostream(self), buffer_of(other));
    end_derived(self, IOS_CLASS_IOSTREAM);
}

iostream *iostream_assign_buffer(iostream *self, streambuf *buffer)
{
    ostream_assign_buffer(output_side(self), buffer);
    return self;
}

iostream *iostream_assign(iostream *self, const iostream *other)
{
    return iostream_assign_buffer(self, buffer_of(other));
}

// Each side is destroyed with the construction flag set; the ios part
// goes only with the most-derived destructor.
void iostream_destroy(iostream *self)
{
    bool whole = !take_construction_flag();
    store_iostream_tables(self);
    set_construction_flag();
    ostream_destroy(reinterpret_cast<ostream *>(&self->ostream_side));
    set_construction_flag();
    istream_destroy(input_side(self));
    if (whole)
        ios_destroy(ios_part(self));
    leave_virtual_delete(self, sizeof(iostream));
}

void iostream_status(iostream *self)
{
    printf("Stream is an input/output stream : IOSTREAM.\n");
    ios_status(ios_part(self));
}

// ---- ostream_withassign and istream_withassign ------------------------------------------

STREAM_CLASS_MEMBERS(ostream_withassign, ostream_withassign_class, ostream)
STREAM_CLASS_MEMBERS(istream_withassign, istream_withassign_class, istream)

void ostream_withassign_status(ostream_withassign *self)
{
    withassign_status("Stream is a output file stream : OSTREAM_WITHASSIGN.\n", ios_part(self));
}

void istream_withassign_status(istream_withassign *self)
{
    withassign_status("Stream is a input file stream : ISTREAM_WITHASSIGN.\n", ios_part(self));
}

}  // extern "C"
