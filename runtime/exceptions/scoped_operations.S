// The register entries of the chain of scoped operations (scoped_operations.h):
// compiled code calls them to push its records on its own stack, run them and
// take them off. The push entries leave their record on the caller's stack;
// the others call the C++ helpers of scoped_operations.cpp with every
// register kept. E below is the stack pointer at entry (it addresses the
// return address).
#include "runtime/core/assembler.inc"

// EAX destructor, EDX object, EBX element size, ECX count. One object: a
// 16-byte record at E-12; an array: a 24-byte record at E-20.
function ___stack_destructor
    cmpl $1, %ecx
    jne 1f
    xchgl %edx, (%esp)                  // object into the return-address word
    pushl %eax
    pushl $1004
    pushl _scoped_operations_chain
    movl %esp, _scoped_operations_chain
    pushl %edx
    movl 16(%esp), %edx
    ret
1:
    xchgl %ecx, (%esp)                  // count into the return-address word
    pushl %ebx
    pushl %edx
    pushl %eax
    pushl $1005
    pushl _scoped_operations_chain
    movl %esp, _scoped_operations_chain
    pushl %ecx
    movl 24(%esp), %ecx
    ret

function ___stack_static_destructor
    pushal
    pushl %ecx
    pushl %ebx
    pushl %edx
    pushl %eax
    call _push_static_destructor
    addl $16, %esp
    popal
    ret

// An 8-byte marker at E-4.
function ___enter_controlled_scope
    subl $8, %esp
    movl %eax, (%esp)
    movl 8(%esp), %eax                  // return address
    movl $1003, 8(%esp)
    xchgl %eax, (%esp)                  // return address at E-8
    pushl %eax
    movl _scoped_operations_chain, %eax
    movl %eax, 8(%esp)
    leal 8(%esp), %eax
    movl %eax, _scoped_operations_chain
    popl %eax
    ret

// Returns with the stack pointer just above the marker: the return address
// goes into the marker's kind word, the caller's EAX into its link word.
function ___exit_controlled_scope
    pushl %ecx
    pushl %edx
    pushl %eax
    call _exit_controlled_scope_records
    movl 12(%esp), %ecx
    movl %ecx, 4(%eax)
    movl (%esp), %ecx
    movl %ecx, (%eax)
    movl 4(%esp), %edx
    movl 8(%esp), %ecx
    movl %eax, %esp
    popl %eax
    ret

function ___execute_n_destructors
    pushal
    pushl %eax
    call _execute_n_records
    addl $4, %esp
    popal
    ret

// EAX clean-up routine: a 16-byte record {next, 1002, routine, EBP} at E-12.
// The word above the return address (the call's marker word) stays.
function ___open_checked_scope
    xchgl %edx, (%esp)
    pushl %eax
    pushl $1002
    pushl _scoped_operations_chain
    movl %esp, _scoped_operations_chain
    pushl %edx
    movl 16(%esp), %edx
    movl %ebp, 16(%esp)
    ret

// The marker word is at E+4. When the scope's record lies right above it
// (at E+8), the record leaves the stack: the marker word moves to its top
// word and the caller gets it back as the top of its stack.
function ___close_checked_scope
    pushal
    leal 40(%esp), %eax
    pushl %eax
    call _close_checked_scope_records
    addl $4, %esp
    testl %eax, %eax
    popal
    jz 1f
    pushl %eax
    movl 4(%esp), %eax                  // return address to E+16
    movl %eax, 20(%esp)
    movl 8(%esp), %eax                  // marker word to E+20
    movl %eax, 24(%esp)
    popl %eax
    leal 16(%esp), %esp
1:
    ret

function ___check_return
    pushal
    pushl %ebp
    call _check_return_records
    addl $4, %esp
    popal
    ret

// EAX catch type name: a 20-byte record {next, 1001, its own address (the
// stack pointer after the call), name, EBP} at E-16.
function ___create_catch_block
    xchgl %edx, (%esp)
    pushl %eax
    leal -12(%esp), %eax
    pushl %eax
    pushl $1001
    pushl _scoped_operations_chain
    movl %esp, _scoped_operations_chain
    pushl %edx
    movl 16(%esp), %eax
    movl 20(%esp), %edx
    movl %ebp, 20(%esp)
    ret

// EBX target record (0: the whole chain).
function ___dummy
    pushal
    pushl %ebx
    call _run_records_down_to
    addl $4, %esp
    popal
    ret

// run_checked_scope(record): a checked scope's clean-up routine runs as part
// of its owner's frame (EBP the frame its record keeps), every register kept
// around it.
function _run_checked_scope
    pushl %ebp
    movl %esp, %ebp
    movl 8(%ebp), %edx
    movl 8(%edx), %eax                  // the routine
    movl 12(%edx), %edx                 // the frame
    pushal
    movl %edx, %ebp
    call *%eax
    popal
    popl %ebp
    ret
