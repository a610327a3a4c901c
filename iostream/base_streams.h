// The protocol of istream and ostream, the two classes built directly on
// the virtual base ios: storing their two table pointers, building the ios
// part as the most-derived class, and the destructor that destroys it. As
// class traits for stream_members (stream_classes.h).
#pragma once

#include "stream_classes.h"

namespace streams {

template <typename Tables, unsigned ClassBit>
struct base_stream {
    using record = typename Tables::record;
    static constexpr unsigned class_bit = ClassBit;
    static constexpr int32_t kIos = Tables::kIos;

    static void store_tables(record *self)
    {
        ios *i = ios_part(self);
        self->vptr = Tables::own.first_slot();
        i->vptr = Tables::ios_side.first_slot();
        fix_tables(self, i, kIos, &self->vptr, &i->vptr);
    }

    // As the most-derived class, place and build the ios part; then the
    // tables. Returns the ios part.
    static ios *begin(record *self)
    {
        if (take_construction_flag()) {
            self->ios_offset = kIos;
            ios_construct(ios_part(self));
        }
        store_tables(self);
        return ios_part(self);
    }

    // The most-derived destructor (the construction flag clear) also
    // destroys the ios part.
    static void destroy(record *self)
    {
        bool whole = !take_construction_flag();
        store_tables(self);
        if (whole)
            ios_destroy(ios_part(self));
        leave_virtual_delete(self, sizeof(record));
    }
};

}  // namespace streams

// The exported members of istream or ostream X (traits C) that stream_members
// gives: those of every stream class, and the constructors from an ios and
// from another X.
#define BASE_STREAM_MEMBERS(X, C)                                                                             \
    STREAM_CLASS_MEMBERS(X, C, const X)                                                                       \
    void X##_construct_ios(X *self, ios *other) { stream_members<C>::construct(self, other->buffer); }       \
    void X##_construct_copy(X *self, const X *other) { stream_members<C>::construct(self, buffer_of(other)); }
