// RETURNED_CSTRING#: GET_CSTRING# of the C text whose address the C
// function called just before left in EAX. Arguments F and LEN.
#include "runtime/core/assembler.inc"

function _returned_cstring
    pushl 8(%esp)                   // LEN
    pushl %eax                      // the C text
    pushl 12(%esp)                  // F
    call _get_cstring
    addl $12, %esp
    ret
