// The register entries of line profiling.
#include "runtime/core/assembler.inc"

// __PROFILE(file, line): returns to the rewritten call site.
function ___PROFILE
    pushal
    leal 32(%esp), %eax
    pushl %eax
    call _profile_call_site
    addl $4, %esp
    popal
    ret

// PROFILE#: the counter number is the word after the call; every register
// and the flags are kept, and the return is behind the word.
function _profile_numbered_entry
    pushfl
    pushal
    pushl 36(%esp)
    call _profile_numbered
    addl $4, %esp
    addl $4, 36(%esp)
    popal
    popfl
    ret

// For a debugger that calls into the program: the head of the block list,
// then a breakpoint with it in EAX.
function ___dbg_profile_head_block
    call ___profile_head_block
    int3
    ret

// EBX the file name, EAX the line: the counter's address in EAX at the
// breakpoint.
function ___dbg_profile_location
    pushl %ecx
    pushl %edx
    pushl %eax
    pushl %ebx
    call ___profile_location
    addl $8, %esp
    popl %edx
    popl %ecx
    int3
    ret
