// The namelist group records the compiler builds, read in place (byte-packed,
// little-endian), and the walk over an array section's elements.
//
// Group record: int32 number of entries; a byte L (the group name's length
// plus 1) and the name in upper case ("!" in it: input may name the group by
// the part after the first "!"); then the entries back to back.
//
// Entry record (NamelistEntryID: its first byte): the entry's length in
// bytes; a byte L and the item's name; at L + 1 the item's descriptor:
//   NamelistEntry: type code, int32 address, int32 length (CHARACTER
//     length, else the element size), rank byte, int32 lower and upper bound
//     per dimension;
//   StructureComponent (type 14 and the components of a structure): type
//     code, int32 address (for type 14: uint16 component count, uint16
//     length of the whole entry record), int32 length (type 14: the size of
//     one instance), rank byte, uint16 length of the descriptor, then the
//     bounds. A structure's component descriptors follow its own.
#pragma once

#include "io_codes.h"

#include <cstdint>

namespace namelist {

constexpr int kMaxRank = 7;

// A counted name of a group or an entry.
struct Name {
    const char *text;
    int length;
};

// An item descriptor of either form, decoded.
struct ItemDescriptor {
    int type;
    char *address;      // of the first element; null for a structure
    int32_t length;     // CHARACTER length, element size, or a structure instance's size
    int rank;
    int components;     // a structure's component count
    int32_t lower[kMaxRank], upper[kMaxRank];
};

// An array reference: start, end and byte stride per dimension, and the
// substring of a CHARACTER item.
struct Section {
    int32_t start[kMaxRank], end[kMaxRank];
    int64_t stride[kMaxRank];
    int32_t subStart, subEnd;
    int32_t given;      // a subscript list was read
};

int32_t entry_count(const unsigned char *group);
Name group_name(const unsigned char *group);
const unsigned char *first_entry(const unsigned char *group);
Name entry_name(const unsigned char *entry);
const unsigned char *entry_descriptor(const unsigned char *entry);
// The entry after `entry`: a structure entry's length is its descriptor's.
const unsigned char *NamelistEntryID_next(const unsigned char *entry);
// The first entry of the group whose counted name is `length` (the name's
// length plus 1) and `name`; null when none is.
const unsigned char *find_namelist_id(const unsigned char *group, const char *name, int length);

// A NamelistEntry and a StructureComponent decoded.
ItemDescriptor entry_copy(const unsigned char *descriptor);
ItemDescriptor namelist_copy(const unsigned char *descriptor);
// The descriptor after a StructureComponent (not past a structure's
// components), and the one past `count` descriptors with their components.
const unsigned char *next_descriptor(const unsigned char *descriptor);
const unsigned char *skip_components(const unsigned char *descriptor, int count);

// The whole of an item: every dimension from bound to bound, the whole
// CHARACTER length.
Section initialise_subscripts(const ItemDescriptor &d);
// The element number (from 0, array element order) of an index.
int64_t calculate_array_offset(const ItemDescriptor &d, const int32_t *index);

// The elements of a section in array element order, each at a byte offset
// from the item's address (plus `offset`).
class ElementWalk {
public:
    ElementWalk(const ItemDescriptor &d, const Section &s, int64_t offset);
    int64_t count() const { return count_; }
    int64_t offset() const;
    char *element() const;
    void next();

private:
    const ItemDescriptor &d_;
    const Section &s_;
    int64_t base_;
    int64_t count_;
    int32_t index_[kMaxRank];
};

}  // namespace namelist
