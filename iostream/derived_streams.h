// The object model of the classes derived from istream, ostream and
// iostream (their records: a base part, the class's own table pointer, the
// ios part): the construction and destruction protocol around the work of
// their own constructors, over their tables (class_tables, stream_classes.h).
//
// A class R with destructor D and status S:
//     using tables = class_tables<R, R_destroy, R_status>;
//     void R_construct(R *self) { begin_derived<tables>(self); ...; end_derived(self, bit); }
//     void R_destroy(R *self) { destroy_derived<tables>(self); }
#pragma once

#include "stream_classes.h"
#include "buffer_classes.h"

namespace streams {

// The three shapes of record, by their base part.
template <typename R>
concept input_shape = requires(R r) { r.istream_side; };
template <typename R>
concept output_shape = requires(R r) { r.ostream_side; };
template <typename R>
concept inout_shape = requires(R r) { r.iostream_side; };

template <typename Tables, typename R>
void store_tables(R *self)
{
    ios *i = ios_part(self);
    const vtable_slot *own = Tables::own.first_slot();
    self->vptr = own;
    i->vptr = Tables::ios_side.first_slot();
    if constexpr (input_shape<R>) {
        self->istream_side.vptr = own;
        fix_tables(self, i, Tables::kIos, &self->istream_side.vptr, &self->vptr, &i->vptr);
    } else if constexpr (output_shape<R>) {
        self->ostream_side.vptr = own;
        fix_tables(self, i, Tables::kIos, &self->ostream_side.vptr, &self->vptr, &i->vptr);
    } else {
        iostream_part &base = self->iostream_side;
        base.istream_side.vptr = own;
        base.ostream_side.vptr = Tables::ostream_side.first_slot();
        base.vptr = Tables::iostream_side.first_slot();
        fix_tables(self, i, Tables::kIos, &base.istream_side.vptr, &base.ostream_side.vptr, &base.vptr, &self->vptr,
                   &i->vptr);
    }
}

// The base part's constructor and destructor (with the construction flag
// set, so that it leaves the ios part to the caller).
template <typename R>
void construct_base(R *self)
{
    if constexpr (input_shape<R>)
        istream_construct(reinterpret_cast<istream *>(self));
    else if constexpr (output_shape<R>)
        ostream_construct(reinterpret_cast<ostream *>(self));
    else
        iostream_construct(reinterpret_cast<iostream *>(self));
}

template <typename R>
void destroy_base(R *self)
{
    set_construction_flag();
    if constexpr (input_shape<R>)
        istream_destroy(reinterpret_cast<istream *>(self));
    else if constexpr (output_shape<R>)
        ostream_destroy(reinterpret_cast<ostream *>(self));
    else
        iostream_destroy(reinterpret_cast<iostream *>(self));
}

// Every offset word of the object: the parts that derive from ios.
template <typename R>
void place_ios_part(R *self)
{
    constexpr int32_t kIos = offsetof(R, ios_part);
    if constexpr (input_shape<R>) {
        self->istream_side.ios_offset = kIos;
    } else if constexpr (output_shape<R>) {
        self->ostream_side.ios_offset = kIos;
    } else {
        self->iostream_side.istream_side.ios_offset = kIos;
        self->iostream_side.ostream_side.ios_offset = kIos - kOstreamSide;
    }
    ios_construct(&self->ios_part);
}

// Construction, steps 1 to 3: as the most-derived class, place and build
// the ios part; the base part; the tables. Returns the ios part.
template <typename Tables, typename R>
ios *begin_derived(R *self)
{
    if (take_construction_flag())
        place_ios_part(self);
    construct_base(self);
    store_tables<Tables>(self);
    return ios_part(self);
}

template <typename R>
void end_derived(R *self, unsigned class_bit)
{
    ios_part(self)->class_bits |= class_bit;
}

// The most-derived destructor (the construction flag clear) also destroys
// the ios part, which deletes a buffer the stream owns.
template <typename Tables, typename R>
void destroy_derived(R *self)
{
    bool whole = !take_construction_flag();
    store_tables<Tables>(self);
    destroy_base(self);
    if (whole)
        ios_destroy(ios_part(self));
    leave_virtual_delete(self, sizeof(R));
}

// The protocol as class traits for stream_members (stream_classes.h), for
// a class with no work of its own in its constructors and destructor.
template <typename Tables, unsigned ClassBit>
struct derived_class {
    using record = typename Tables::record;
    static constexpr unsigned class_bit = ClassBit;
    static ios *begin(record *self) { return begin_derived<Tables>(self); }
    static void destroy(record *self) { destroy_derived<Tables>(self); }
};

// The istream and ostream members take these parts.
template <typename R>
istream *input_side(R *self)
{
    return reinterpret_cast<istream *>(self);
}
template <typename R>
ostream *output_side(R *self)
{
    if constexpr (inout_shape<R>)
        return reinterpret_cast<ostream *>(&self->iostream_side.ostream_side);
    else
        return reinterpret_cast<ostream *>(&self->ostream_side);
}

}  // namespace streams
