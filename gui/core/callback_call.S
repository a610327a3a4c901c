// A call of a program's call-back with four argument words that works
// whether the call-back takes its arguments off the stack itself (stdcall)
// or leaves them to the caller (cdecl): the stack pointer is put back from
// the frame.
#include "runtime/core/assembler.inc"

// uint32_t call_with_four_words(void *function, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
function _call_with_four_words
    pushl %ebp
    movl %esp, %ebp
    pushl 24(%ebp)
    pushl 20(%ebp)
    pushl 16(%ebp)
    pushl 12(%ebp)
    call *8(%ebp)
    movl %ebp, %esp
    popl %ebp
    ret
