// The protocol of istream and ostream, the two classes built directly on
// the virtual base ios: storing their two table pointers, building the ios
// part as the most-derived class, and the destructor that destroys it.
#pragma once

#include "stream_classes.h"

namespace streams {

template <typename S, const virtual_table<stream_operations<S>> &Own, const ios_part_table<S> &IosSide>
struct base_stream {
    static constexpr int32_t kIos = offsetof(S, ios_part);

    static void store_tables(S *self)
    {
        ios *i = ios_part(self);
        self->vptr = Own.first_slot();
        i->vptr = IosSide.first_slot();
        fix_tables(self, i, kIos, &self->vptr, &i->vptr);
    }

    // As the most-derived class, place and build the ios part; then the
    // tables. Returns the ios part.
    static ios *begin(S *self)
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
    static void destroy(S *self)
    {
        bool whole = !take_construction_flag();
        store_tables(self);
        if (whole)
            ios_destroy(ios_part(self));
        leave_virtual_delete(self, sizeof(S));
    }
};

}  // namespace streams
