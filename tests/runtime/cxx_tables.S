/* Virtual-table records of a stream class with the virtual base ios, as the
 * C++ compiler lays them out: four tables of object size 88, the ios table's
 * deltas depending on where ios lies. */
#include "cxx_kit.h"

    .text
    kit_vtable _iostream_table, 88
    kit_slot _stream_destructor, 0
    kit_slot _stream_status, 0
    kit_slot _stream_destructor, 0
    kit_slot _stream_status, 0
    kit_slots_end
    kit_fixups_end

    kit_vtable _iostream_istream_table, 88
    kit_slot _stream_destructor, 0
    kit_slot _stream_status, 0
    kit_slots_end
    kit_fixups_end

    kit_vtable _iostream_ostream_table, 88
    kit_slot _stream_destructor, -12
    kit_slot _stream_status, -12
    kit_slots_end
    kit_fixups_end

    kit_vtable _iostream_ios_table, 88
    kit_slot _stream_destructor, -24
    kit_slot _stream_status, -24
    kit_slots_end
    kit_fixup 1, _iostream_ios_table, 1, -1
    kit_fixup 1, _iostream_ios_table, 0, -1
    kit_fixups_end

/* Two virtual bases: slot 0 follows base 2 upwards, slot 1 base 1 downwards. */
    kit_vtable _two_bases_table, 40
    kit_slot _stream_destructor, 100
    kit_slot _stream_status, 200
    kit_slot _stream_status, 300
    kit_slots_end
    kit_fixup 2, _two_bases_table, 0, 1
    kit_fixup 1, _two_bases_table, 1, 0
    kit_fixups_end

    .globl _stream_destructor
_stream_destructor:
    ret
    .globl _stream_status
_stream_status:
    ret

/* A deleting routine as compiled code begins one: push %ebx. It records its
 * two arguments. */
    .globl _deleting_routine
_deleting_routine:
    pushl %ebx
    movl 8(%esp), %eax
    movl %eax, _deleted_object
    movl 12(%esp), %eax
    movl %eax, _deleted_size
    popl %ebx
    ret
