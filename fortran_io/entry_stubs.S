// The exported calls of the statement entry API. Each is a two-instruction
// stub: it names its call in EAX and its body in ECX and enters the common
// frame, which saves the registers the caller keeps (EBX, ESI, EDI, EBP).
// A routed condition resumes at io_entry_resume with that frame, which
// leaves the I/O lock and returns from the call to its caller.
//
// The frame of every call: EBP at the saved EBP, the saved EBX, ESI and EDI
// below it; the arguments from EBP + 8 (io_entry_context in entry_stubs.cpp
// describes it to the engine).
#include "runtime/core/assembler.inc"

function _io_common_entry
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %eax                  // the selector
    pushl %ebp                  // the frame
    call *%ecx
    addl $8, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// Entered with EBP at a call's frame: nothing of the abandoned work stays on
// the x87 stack, the lock is left, and the call returns.
function _io_entry_resume
    cld
    ffree %st(0)
    ffree %st(1)
    ffree %st(2)
    ffree %st(3)
    ffree %st(4)
    ffree %st(5)
    ffree %st(6)
    ffree %st(7)
    leal -12(%ebp), %esp
    call _io_lock_leave
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// io_resume_caller(context, label): loads the frame, EBX and stack of the
// context and jumps to the label.
function _io_resume_caller
    movl 4(%esp), %eax          // the context
    movl 8(%esp), %ecx          // the label
    movl 0(%eax), %ebp
    movl 4(%eax), %ebx
    movl 8(%eax), %esp
    jmp *%ecx

.macro entry_stub name, selector, body
    function _\name
    movl $(\selector), %eax
    movl $_\body, %ecx
    jmp _io_common_entry
.endm

// Specifier calls: the ActionCode, plus 256 for the C form with a length.
.macro specifier name, action
    entry_stub entry_\name, \action, io_specifier_call
.endm

.macro specifier_c name, action
    entry_stub entry_\name\()C, (\action + 256), io_specifier_call
.endm

    specifier Open, 6
    specifier_c Open, 6
    specifier Close, 7
    specifier_c Close, 7
    specifier Inquire, 8
    specifier_c Inquire, 8
    specifier BackSpace, 5
    specifier Rewind, 4
    specifier EndFile, 3
    specifier IniWrNml, 16
    specifier IniRdNml, 15

// A data transfer kind: its Ini calls, the item calls (selector 16 k + the
// item's index) and its End call (selector k).
.macro item kind, k, suffix, s
    entry_stub entry_\kind\suffix, (\k * 16 + \s), io_item_call
.endm

.macro transfer kind, action, k
    specifier Ini\kind, \action
    specifier_c Ini\kind, \action
    item \kind, \k, CH, 0
    item \kind, \k, I1, 1
    item \kind, \k, I2, 2
    item \kind, \k, I4, 3
    item \kind, \k, I8, 4
    item \kind, \k, L1, 5
    item \kind, \k, L2, 6
    item \kind, \k, L4, 7
    item \kind, \k, C8, 8
    item \kind, \k, CD, 9
    item \kind, \k, CX, 10
    item \kind, \k, R4, 11
    item \kind, \k, D8, 12
    item \kind, \k, RX, 13
    entry_stub entry_End\kind, \k, io_end_call
.endm

// The eight transfer kinds: name, ActionCode, selector index.
    transfer WrSeqFrm, 2, 0
    transfer WrDirFrm, 12, 1
    transfer RdSeqFrm, 1, 2
    transfer RdDirFrm, 11, 3
    transfer WrSeqUnf, 10, 4
    transfer WrDirUnf, 14, 5
    transfer RdSeqUnf, 9, 6
    transfer RdDirUnf, 13, 7
