// Control transfer and stack space in the calling convention of compiled
// code: the caller pushes its arguments and a word after the last one, and
// removes them after the call.
#include "runtime/core/assembler.inc"

// LABEL#(L, label): L(1) the label's code address, L(2) the caller's frame,
// L(4) the caller's stack position before it pushed the call's three words.
// EAX -1: no label return.
function _label_record
    movl 4(%esp), %eax              // L
    movl 8(%esp), %edx              // the label's code address
    movl %edx, (%eax)
    movl %ebp, 4(%eax)
    leal 16(%esp), %edx
    movl %edx, 12(%eax)
    movl $-1, %eax
    ret

// JUMP#(L): resumes the routine recorded in L at its label.
function _jump_to_label
    movl 4(%esp), %eax
    movl 4(%eax), %ebp
    movl 12(%eax), %esp
    jmp *(%eax)

// CALL#(ADDR, ...): the routine at ADDR's value receives the arguments after
// ADDR as its own and returns to CALL#'s caller.
function _call_address
    movl 4(%esp), %eax              // ADDR
    movl (%eax), %eax
    popl %ecx                       // the return address over ADDR's word
    movl %ecx, (%esp)
    jmp *%eax

// LOCAL_SPACE#(N): N bytes rounded up to a multiple of 8 below the caller's
// stack position as it stands once it has removed the call's two words;
// gives their address. The pages are touched in order, so that the stack
// grows through its guard page.
function _local_space
    movl 4(%esp), %eax
    movl (%eax), %eax
    testl %eax, %eax
    jns 1f
    xorl %eax, %eax
1:  addl $7, %eax
    andl $-8, %eax
    popl %ecx                       // the return address
    leal 8(%esp), %edx              // the caller's position after its removal
    subl %eax, %edx                 // the block
    movl %esp, %eax
2:  subl $4096, %eax
    cmpl %edx, %eax
    jbe 3f
    testl %eax, (%eax)
    jmp 2b
3:  movl %edx, %eax
    leal -8(%edx), %esp             // the caller removes two words to reach the block
    jmp *%ecx
