// Stack probes: a routine's prologue puts its frame size in EAX and calls a
// probe, which lowers ESP by the size rounded up to 8, touching the new
// stack pages from the top so that Windows commits them in order.
//
// The probes keep what they must preserve in registers and in the new frame
// itself, never in shared cells, so threads cannot disturb each other.
#include "runtime/core/runtime.h"

extern "C" {

int32_t stack_fault_detection;

[[noreturn]] void say_stack_fault() { runtime_error<416>(); }
[[noreturn]] void say_stack_alignment_fault() { runtime_error<435>(); }

void detect_stack_faults() { stack_fault_detection = 1; }

// Size in EAX; EAX is not preserved, every other register is. Steps of 4,090
// bytes, each storing at the new top; the caller's EDI rides down with them.
__attribute__((naked)) void __adjust_stack()
{
    asm volatile(
        "testl $0xC0000000, %eax\n\t"
        "jnz _say_stack_fault\n\t"            // the caller's return address still on top
        "addl $7, %eax\n\t"
        "andl $-8, %eax\n\t"
        "xchgl %edi, (%esp)\n"                // EDI = return address; the caller's EDI at the top
        "adjust_stack_steps:\n\t"
        "cmpl $4090, %eax\n\t"
        "jb 2f\n"
        "1:\n\t"
        "subl $4086, %esp\n\t"
        "pushl 4086(%esp)\n\t"                // carries the saved EDI 4,090 bytes down
        "subl $4090, %eax\n\t"
        "cmpl $4090, %eax\n\t"
        "ja 1b\n"
        "2:\n\t"
        "xchgl %edi, (%esp)\n\t"              // EDI restored, return address at the top
        "subl %eax, %esp\n\t"
        "movl (%esp,%eax), %eax\n\t"
        "movl %eax, (%esp)\n\t"
        "ret");
}

// As __adjust_stack; while stack-fault detection is on, the caller's ESP
// and EBP must be multiples of 8.
__attribute__((naked)) void __adjust_stack_f()
{
    asm volatile(
        "testl $0xC0000000, %eax\n\t"
        "jnz _say_stack_fault\n\t"
        "addl $7, %eax\n\t"
        "andl $-8, %eax\n\t"
        "cmpl $0, _stack_fault_detection\n\t"
        "je 1f\n\t"
        "testl $3, %esp\n\t"                  // the caller's ESP is ESP + 4
        "jnz _say_stack_alignment_fault\n\t"
        "testl $4, %esp\n\t"
        "jz _say_stack_alignment_fault\n\t"
        "testl $7, %ebp\n\t"
        "jnz _say_stack_alignment_fault\n"
        "1:\n\t"
        "xchgl %edi, (%esp)\n\t"
        "jmp adjust_stack_steps");
}

// CHECK-mode probe: fills the new frame with 0x80 bytes, keeps EAX (the size
// given), ECX, EDX and EDI. The saved registers sit at the top of the frame
// while the rest is filled, then move just below it and are popped last.
__attribute__((naked)) void __adjust_check_stack()
{
    asm volatile(
        "testl $0xC0000000, %eax\n\t"
        "jnz _say_stack_fault\n\t"
        "testl %eax, %eax\n\t"
        "jz 9f\n\t"
        "pushl %eax\n\t"
        "pushl %ecx\n\t"
        "pushl %edx\n\t"
        "pushl %edi\n\t"
        "movl %esp, %edx\n\t"                 // EDX: the saved block (caller's ESP - 20)
        "leal 7(%eax), %ecx\n\t"
        "andl $-8, %ecx\n\t"
        "leal 20(%edx), %edi\n\t"
        "subl %ecx, %edi\n\t"                 // EDI: the new top
        "movl %edx, %eax\n"
        "1:\n\t"                              // fill below the saved block, top down
        "cmpl %edi, %eax\n\t"
        "jbe 2f\n\t"
        "subl $4, %eax\n\t"
        "movl $0x80808080, (%eax)\n\t"
        "jmp 1b\n"
        "2:\n\t"                              // move the saved block below the new top
        "movl (%edx), %eax\n\t"
        "movl %eax, -20(%edi)\n\t"
        "movl 4(%edx), %eax\n\t"
        "movl %eax, -16(%edi)\n\t"
        "movl 8(%edx), %eax\n\t"
        "movl %eax, -12(%edi)\n\t"
        "movl 12(%edx), %eax\n\t"
        "movl %eax, -8(%edi)\n\t"
        "movl 16(%edx), %eax\n\t"
        "movl %eax, -4(%edi)\n\t"
        "leal 20(%edx), %eax\n"
        "3:\n\t"                              // and fill where it was
        "cmpl %edi, %eax\n\t"
        "jbe 4f\n\t"
        "cmpl %edx, %eax\n\t"
        "jbe 4f\n\t"
        "subl $4, %eax\n\t"
        "movl $0x80808080, (%eax)\n\t"
        "jmp 3b\n"
        "4:\n\t"
        "leal -20(%edi), %esp\n\t"
        "popl %edi\n\t"
        "popl %edx\n\t"
        "popl %ecx\n\t"
        "popl %eax\n"
        "9:\n\t"
        "ret");
}

}  // extern "C"
