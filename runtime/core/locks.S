// The slow paths of the library locks (library_locks.h): register interface,
// the counter's address in EDI, every register kept.
#include "assembler.inc"

// Withdraws the claim, sleeps a millisecond and claims again until the claim
// finds the lock free.
function _bcs_enter1
    pushal
1:
    lock decl (%edi)
    pushl $10
    call _sleep_ten_thousandths
    addl $4, %esp
    lock incl (%edi)
    jg 1b
    popal
    ret

// A waiter finds the lock free at its next poll: nothing to do.
function _bcs_leave1
    ret
