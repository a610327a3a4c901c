// The specifier-list entry points, one per statement kind: each names its
// statement in EAX and enters the common part, which has no frame of its
// own (so that the frame it captures is the caller's): it captures the
// caller's EBP, EBX and the address of its first argument word, sets the
// marks (older_entry_marks, which raises error 410) and continues in
// IOSTART__, which performs the statement and returns to the caller.
//
// Two small routines for code of the same age follow: IO_call_user_driver
// and __fix_esi_fault.
#include "runtime/core/assembler.inc"

// The selector: ActionCode, + 0x100 a transfer, + 0x200 CLOS##.
.macro specifier_list_entry name, selector
    function _\name
    movl $(\selector), %eax
    jmp specifier_list_common
.endm

    specifier_list_entry older_OPEN, 6
    specifier_list_entry older_CLOS, 0x207
    specifier_list_entry older_INQR, 8
    specifier_list_entry older_ENDF, 3
    specifier_list_entry older_RWIN, 4
    specifier_list_entry older_BACK, 5
    specifier_list_entry older_RSF1, 0x101
    specifier_list_entry older_WSF1, 0x102
    specifier_list_entry older_RDF1, 0x10B
    specifier_list_entry older_WDF1, 0x10C
    specifier_list_entry older_RSU1, 0x109
    specifier_list_entry older_WSU1, 0x10A
    specifier_list_entry older_RDU1, 0x10D
    specifier_list_entry older_WDU1, 0x10E
    specifier_list_entry older_RNML, 0x10F
    specifier_list_entry older_WNML, 0x110

local_function specifier_list_common
    movl %ebp, _older_cells
    movl %ebx, _older_cells+4
    leal 4(%esp), %ecx
    movl %ecx, _older_cells+8
    pushl %eax
    call _older_entry_marks
    addl $4, %esp
    jmp _IOSTART__

// Entered from the stubs with the caller's return address on top and the
// specifier list above it; returns to that caller.
function _IOSTART__
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    leal 8(%ebp), %eax          // the first argument word
    pushl %eax
    call _older_iostart
    addl $4, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// IO_call_user_driver(routine, arguments...): calls the routine with ESI at
// its first argument and its arguments on top of the stack. The return
// address (and the caller's ESI) wait in a record of this thread's own
// stack of them, so that the routine may call IO_call_user_driver again.
// One word goes back where the routine's address was, so that the caller's
// removal of its arguments stays right; the result is not passed on.
function _IO_call_user_driver
    pushl %esi                  // the caller's ESI, beside its return address
    call _io_driver_call_push   // (ESI, return address) kept for this thread
    addl $4, %esp
    popl %ecx                   // the return address, now kept
    popl %eax                   // the routine
    movl %esp, %esi             // its first argument
    call *%eax
    subl $4, %esp               // the word where the routine's address was
    call _io_driver_call_pop    // EAX the return address, EDX the caller's ESI
    movl %edx, %esi
    jmp *%eax

// __fix_esi_fault: the first action of a routine called from a site of the
// older convention (push esi; call routine; add esp, n), whose extra word
// lies in front of the arguments. The site is repaired (io_fix_esi_site:
// the push becomes a no-operation, n loses 4) and the routine goes on with
// its stack as if the word had never been pushed.
function ___fix_esi_fault
    pushl %eax
    pushl %ecx
    pushl %edx                  // [esp+12] the routine, [esp+16] R, [esp+20] the extra word
    pushl 16(%esp)
    call _io_fix_esi_site
    addl $4, %esp
    popl %edx
    popl %ecx
    pushl %ecx                  // [esp] ECX, [esp+4] EAX, [esp+8] the routine, [esp+12] R, [esp+16] the word
    movl 12(%esp), %ecx
    movl %ecx, 16(%esp)         // R over the extra word
    movl 8(%esp), %ecx
    movl %ecx, 12(%esp)         // the routine's address over R
    popl %ecx
    popl %eax
    addl $4, %esp
    ret                         // into the routine, R on top
