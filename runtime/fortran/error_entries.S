// FAIL1#: as FAIL#, reported as if raised at the given code address: the
// return address is replaced by it, so the report and its traceback start
// there. Stack: the number, the address (both by value).
#include "runtime/core/assembler.inc"

function _fail_at_address
    movl 8(%esp), %eax
    movl %eax, (%esp)
    jmp _fail_standard_value
