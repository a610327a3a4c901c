// operator_delete_entry: operator delete as the pending virtual-delete record
// holds it. Compiled code and the stream destructors leave it there, and
// __virtual_delete calls only a routine that begins as a compiled deleting
// routine does: with push ebx.
#include "runtime/core/assembler.inc"

function _operator_delete_entry
    pushl %ebx
    pushl 8(%esp)
    call _release_from_operator_delete
    addl $4, %esp
    popl %ebx
    ret
