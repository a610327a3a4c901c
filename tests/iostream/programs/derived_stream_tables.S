/* The tables of derived_stream.c's class mystream, derived from ostream, as
 * the C++ compiler emits them: 68-byte objects, the ostream part first,
 * mystream's own table pointer, then the ios part 12 bytes in. */
#include "cxx_kit.h"

    .text
    kit_vtable _mystream_table, 68
    kit_slot _mystream_destroy, 0
    kit_slot _mystream_status, 0
    kit_slots_end
    kit_fixups_end

/* The ostream part lies at the start of the object. */
    kit_vtable _mystream_ostream_table, 68
    kit_slot _mystream_destroy, 0
    kit_slot _mystream_status, 0
    kit_slots_end
    kit_fixups_end

/* The ios part leads back 12 bytes, wherever a further class puts it. */
    kit_vtable _mystream_ios_table, 68
    kit_slot _mystream_destroy, -12
    kit_slot _mystream_status, -12
    kit_slots_end
    kit_fixup 1, _mystream_ios_table, 1, -1
    kit_fixup 1, _mystream_ios_table, 0, -1
    kit_fixups_end
