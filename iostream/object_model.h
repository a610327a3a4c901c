// The object model of the stream classes, in one place.
//
// The classes are laid out as the suite's compiler lays them out (the
// records are in <brox/stream_records.h>), which g++'s own C++ model cannot
// produce: so each class is a plain record, its members are cdecl functions
// taking the object first, and its virtual tables are written out here as
// virtual-table records. A class is declared in four steps:
//
//   1. its record in <brox/stream_records.h>;
//   2. its operations: a struct of typed slots in table order (streambuf's
//      twelve, or the two of every stream class), so that a table that puts
//      the wrong function in a slot does not compile;
//   3. its tables: constant virtual_table objects, one per table pointer of
//      its objects;
//   4. constructors and destructors that store the table pointers and follow
//      the protocol below (construction flag, virtual-table fix-up, pending
//      virtual-delete record).
#pragma once

#include "runtime/core/runtime.h"
#include "runtime/storage/storage.h"

#include <brox/cxx.h>
#include <brox/stream_records.h>

#include <cstddef>
#include <cstdint>

namespace streams {

// ---- Virtual-table records ----------------------------------------------------

// One slot: the function and the this-delta added to the object pointer
// before it is called.
template <typename Function>
struct slot {
    Function function;
    int32_t this_delta;
};

struct delta_fixup {
    int32_t base_index;     // 1-based, into the virtual bases given to the fix-up
    const int32_t *delta;   // a this-delta word of the same table
    int32_t sign;           // > 0 adds the displacement, otherwise subtracts it
};

constexpr uint32_t kTag = BROX_VTABLE_TAG;
constexpr uint32_t kEnd = BROX_VTABLE_END;

// A virtual-table record: tag, object size, the slots, their end, the
// fix-ups, their end. Objects point at `slots`.
template <typename Operations, int Fixups = 0>
struct virtual_table {
    uint32_t tag;
    int32_t object_size;
    Operations slots;
    uint32_t slots_end;
    delta_fixup fixups[Fixups];
    uint32_t fixups_end;

    const vtable_slot *first_slot() const { return reinterpret_cast<const vtable_slot *>(&slots); }
};

template <typename Operations>
struct virtual_table<Operations, 0> {
    uint32_t tag;
    int32_t object_size;
    Operations slots;
    uint32_t slots_end;
    uint32_t fixups_end;

    const vtable_slot *first_slot() const { return reinterpret_cast<const vtable_slot *>(&slots); }
};

// Tables are read-only data built at compile time. (Compiled code places
// its tables among its functions; the library keeps its code section pure
// code, which the disassembler and the symbol maps walk.)
#define STREAM_TABLE constinit const

// The operations of the table an object's table pointer addresses.
template <typename Operations>
const Operations &operations_at(const vtable_slot *table)
{
    return *reinterpret_cast<const Operations *>(table);
}

// Calls through one slot, with the slot's this-delta applied to `object`.
template <typename Self, typename Result, typename... Parameters, typename... Arguments>
Result call(const slot<Result (*)(Self *, Parameters...)> &s, void *object, Arguments... arguments)
{
    return s.function(reinterpret_cast<Self *>(static_cast<char *>(object) + s.this_delta), arguments...);
}

// ---- The two operations of every stream class ------------------------------------
template <typename Self>
struct stream_operations {
    slot<void (*)(Self *)> destructor;
    slot<void (*)(Self *)> status;
};

// The table of a class's ios part: both slots lead back to the complete
// object (this-delta minus the distance to the ios part), and both deltas
// follow the ios part when it lies elsewhere (virtual base 1).
template <typename Self>
using ios_part_table = virtual_table<stream_operations<Self>, 2>;

#define IOS_PART_FIXUPS(table) \
    {{1, &table.slots.destructor.this_delta, -1}, {1, &table.slots.status.this_delta, -1}}

// ---- Construction and destruction protocol ------------------------------------

// Tests and clears the construction flag: set, the caller is the
// constructor of the most-derived class (or, in a destructor, a base part).
inline bool take_construction_flag()
{
    bool was_set = exported_data.special_flags & BROX_CONSTRUCTION_FLAG;
    exported_data.special_flags &= ~BROX_CONSTRUCTION_FLAG;
    return was_set;
}

inline void set_construction_flag() { exported_data.special_flags |= BROX_CONSTRUCTION_FLAG; }

// The ios part of any part that derives from ios; a null part stays null.
inline ios *ios_part(void *part)
{
    if (!part)
        return nullptr;
    return reinterpret_cast<ios *>(static_cast<char *>(part) + *static_cast<int32_t *>(part));
}

// The virtual-table fix-up after the table pointers are stored: the fields
// are the addresses of the table pointers, the ios part the one virtual base,
// assumed by the tables at `assumed_offset` from the object.
template <typename... Fields>
void fix_tables(void *object, ios *virtual_base, int32_t assumed_offset, Fields... fields)
{
    __fix_virtual_virtual_VFTB(object, fields..., kEnd, virtual_base, assumed_offset, kEnd);
}

// What every destructor leaves for __virtual_delete.
inline void leave_virtual_delete(void *object, uint32_t size)
{
    exported_data.vd_info = {object, size, operator_delete_entry};
}

}  // namespace streams
