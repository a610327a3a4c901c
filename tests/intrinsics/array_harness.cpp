#include "array_harness.h"

namespace harness {

// The routine may leave ESP lower than before the pushes (a result on the
// stack); the harness keeps its own frame in EBP and gives the space back.
extern "C" __attribute__((naked)) void array_harness(array_call *)
{
    asm("pushl %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 20(%esp), %ebx\n\t"
        "subl $64, %esp\n\t"                // words above T that nobody else uses
        "movl %esp, %ebp\n\t"
        "xorl %ecx, %ecx\n"
        "1:\n\t"
        "leal 0x5A5A0000(%ecx), %eax\n\t"
        "movl %eax, (%esp,%ecx,4)\n\t"
        "movl (%esp,%ecx,4), %eax\n\t"
        "movl %eax, 84(%ebx,%ecx,4)\n\t"
        "incl %ecx\n\t"
        "cmpl $16, %ecx\n\t"
        "jb 1b\n\t"
        "movl %esp, 72(%ebx)\n\t"
        "pushl $0xF0F0F0F0\n\t"
        "movl 4(%ebx), %ecx\n"
        "2:\n\t"
        "jecxz 3f\n\t"
        "pushl 4(%ebx,%ecx,4)\n\t"
        "decl %ecx\n\t"
        "jmp 2b\n"
        "3:\n\t"
        "call *(%ebx)\n\t"
        "movl 4(%ebx), %ecx\n\t"
        "leal 4(%esp,%ecx,4), %esp\n\t"
        "movl %esp, %eax\n\t"
        "subl %ebp, %eax\n\t"
        "movl %eax, 76(%ebx)\n\t"
        "movl (%esp), %eax\n\t"
        "movl %eax, 80(%ebx)\n\t"
        "xorl %ecx, %ecx\n"
        "4:\n\t"
        "movl (%ebp,%ecx,4), %eax\n\t"
        "movl %eax, 148(%ebx,%ecx,4)\n\t"
        "incl %ecx\n\t"
        "cmpl $16, %ecx\n\t"
        "jb 4b\n\t"
        "leal 64(%ebp), %esp\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

}  // namespace harness
