// The register entries of the stdcall adaptors: the table lookup that keeps
// every register, the argument rearrangement a routine calls first thing,
// its empty counterpart, the report of an ENTRY routine that did not return.
#include "runtime/core/assembler.inc"

// __Obtain_stdcall_functionptr: the stack word above the return address is
// a routine's address; it becomes the routine's stdcall entry (unchanged
// when it has none). The caller pops it as the result.
function ___Obtain_stdcall_functionptr
    pushfl
    pushal
    pushl 40(%esp)
    call _stdcall_entry_of
    addl $4, %esp
    movl %eax, 40(%esp)
    popal
    popfl
    ret

// __fstdcall_prologue: called by the routine after "push ebp; mov ebp, esp";
// its descriptor lies below the call. EAX and ECX are not kept.
function ___fstdcall_prologue
    pushfl
    pushl %edx
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl 20(%esp)              // the address after the call
    pushl %ebp
    call _rearrange_stdcall_arguments
    addl $8, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %edx
    popfl
    ret

function ___fstdcall_epilogue
    ret

function _nt_display_variable
    ret

    .section .rdata,"dr"
entry_exit_failure_text:
    .asciz "Failed to return from ENTRY routine\n.Stack is possibly corrupted\n."

// __EntryExitfailure: the text into the special-error buffer, then error
// 359, which shows it, through INTERRUPT7F#.
function ___EntryExitfailure
    pushl $entry_exit_failure_text
    pushl $_fatal_message_buffer
    call _strcpy
    addl $8, %esp
    movl $359, %eax
    call _interrupt7f
