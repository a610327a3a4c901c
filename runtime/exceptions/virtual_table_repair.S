// __fix_virtual_virtual_VFTB(object, fields..., pairs...): every argument on
// the stack (see brox/cxx.h), the caller pops them; repair_virtual_tables
// (virtual_table_repair.cpp) reads them in place.
#include "runtime/core/assembler.inc"

function ___fix_virtual_virtual_VFTB
    leal 4(%esp), %eax
    pushl %eax
    call _repair_virtual_tables
    addl $4, %esp
    ret
