// Stack probes: a routine's prologue puts its frame size in EAX and calls a
// probe, which lowers ESP by the size rounded up to 8, touching the new
// stack pages from the top so that Windows commits them in order.
//
// The probes keep what they must preserve in registers and in the new frame
// itself, never in shared cells, so threads cannot disturb each other.
#include "runtime/core/assembler.inc"

// Size in EAX; EAX is not preserved, every other register is. Steps of 4,090
// bytes, each storing at the new top; the caller's EDI rides down with them.
function ___adjust_stack
    testl $0xC0000000, %eax
    jnz _say_stack_fault            // the caller's return address still on top
    addl $7, %eax
    andl $-8, %eax
    xchgl %edi, (%esp)              // EDI = return address; the caller's EDI at the top
adjust_stack_steps:
    cmpl $4090, %eax
    jb 2f
1:
    subl $4086, %esp
    pushl 4086(%esp)                // carries the saved EDI 4,090 bytes down
    subl $4090, %eax
    cmpl $4090, %eax
    ja 1b
2:
    xchgl %edi, (%esp)              // EDI restored, return address at the top
    subl %eax, %esp
    movl (%esp,%eax), %eax
    movl %eax, (%esp)
    ret

// As __adjust_stack; while stack-fault detection is on, the caller's ESP
// and EBP must be multiples of 8.
function ___adjust_stack_f
    testl $0xC0000000, %eax
    jnz _say_stack_fault
    addl $7, %eax
    andl $-8, %eax
    cmpl $0, _stack_fault_detection
    je 1f
    testl $3, %esp                  // the caller's ESP is ESP + 4
    jnz _say_stack_alignment_fault
    testl $4, %esp
    jz _say_stack_alignment_fault
    testl $7, %ebp
    jnz _say_stack_alignment_fault
1:
    xchgl %edi, (%esp)
    jmp adjust_stack_steps

// CHECK-mode probe: fills the new frame with 0x80 bytes, keeps EAX (the size
// given), ECX, EDX and EDI. The saved registers sit at the top of the frame
// while the rest is filled, then move just below it and are popped last.
function ___adjust_check_stack
    testl $0xC0000000, %eax
    jnz _say_stack_fault
    testl %eax, %eax
    jz 9f
    pushl %eax
    pushl %ecx
    pushl %edx
    pushl %edi
    movl %esp, %edx                 // EDX: the saved block (caller's ESP - 20)
    leal 7(%eax), %ecx
    andl $-8, %ecx
    leal 20(%edx), %edi
    subl %ecx, %edi                 // EDI: the new top
    movl %edx, %eax
1:                                  // fill below the saved block, top down
    cmpl %edi, %eax
    jbe 2f
    subl $4, %eax
    movl $0x80808080, (%eax)
    jmp 1b
2:                                  // move the saved block below the new top
    movl (%edx), %eax
    movl %eax, -20(%edi)
    movl 4(%edx), %eax
    movl %eax, -16(%edi)
    movl 8(%edx), %eax
    movl %eax, -12(%edi)
    movl 12(%edx), %eax
    movl %eax, -8(%edi)
    movl 16(%edx), %eax
    movl %eax, -4(%edi)
    leal 20(%edx), %eax
3:                                  // and fill where it was
    cmpl %edi, %eax
    jbe 4f
    cmpl %edx, %eax
    jbe 4f
    subl $4, %eax
    movl $0x80808080, (%eax)
    jmp 3b
4:
    leal -20(%edi), %esp
    popl %edi
    popl %edx
    popl %ecx
    popl %eax
9:
    ret
