// TIMER_ENTRY__(name, file, slot) and TIMER_EXIT__(): the instrumented
// code calls them at a routine's start and just before it returns, with
// the routine's result in EAX:EDX; both keep EAX, ECX and EDX.
#include "runtime/core/assembler.inc"

function _timer_entry_hook
    pushl %eax
    pushl %ecx
    pushl %edx
    pushl 24(%esp)                  // slot
    pushl 24(%esp)                  // file
    pushl 24(%esp)                  // name
    call _timer_entry
    addl $12, %esp
    popl %edx
    popl %ecx
    popl %eax
    ret

function _timer_exit_hook
    pushl %eax
    pushl %ecx
    pushl %edx
    call _timer_exit
    popl %edx
    popl %ecx
    popl %eax
    ret
