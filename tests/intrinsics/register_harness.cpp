/*
 * Switches from the C caller's register state to the one in the record, calls the target, and
 * writes back what it left before restoring the caller's state. Results pass through static words
 * because no register is free after the call and ESP may have moved, so calls cannot nest or run
 * on two threads.
 */
#include "register_harness.h"

extern "C" {
uint32_t rh_record, rh_saved_esp, rh_target, rh_eax, rh_flags, rh_esp_after;
}

namespace harness {

// The delta is taken from ESP before the words were pushed: with two words, a routine that removes
// both gives 0 and one that removes none gives -8. The final cld matters because the target may
// return with the direction flag set.
extern "C" __attribute__((naked)) void register_harness(register_call *)
{
    asm("pushl %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 20(%esp), %eax\n\t"
        "movl %eax, _rh_record\n\t"
        "movl %esp, _rh_saved_esp\n\t"
        "movl 24(%eax), %ecx\n\t"
        "xorl %edx, %edx\n"
        "1:\n\t"
        "cmpl %ecx, %edx\n\t"
        "jae 2f\n\t"
        "pushl 28(%eax,%edx,4)\n\t"
        "incl %edx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl (%eax), %edx\n\t"
        "movl %edx, _rh_target\n\t"
        "movl 8(%eax), %ecx\n\t"
        "movl 12(%eax), %edx\n\t"
        "movl 16(%eax), %esi\n\t"
        "movl 20(%eax), %edi\n\t"
        "movl 4(%eax), %eax\n\t"
        "movl $0x11111111, %ebx\n\t"
        "movl $0x44444444, %ebp\n\t"
        "cld\n\t"
        "call *_rh_target\n\t"
        "pushfl\n\t"
        "popl _rh_flags\n\t"
        "movl %esp, _rh_esp_after\n\t"
        "movl %eax, _rh_eax\n\t"
        "movl _rh_record, %eax\n\t"
        "movl %ecx, 96(%eax)\n\t"
        "movl %edx, 100(%eax)\n\t"
        "movl %esi, 104(%eax)\n\t"
        "movl %edi, 108(%eax)\n\t"
        "movl %ebx, 112(%eax)\n\t"
        "movl %ebp, 116(%eax)\n\t"
        "movl _rh_eax, %edx\n\t"
        "movl %edx, 92(%eax)\n\t"
        "movl _rh_flags, %edx\n\t"
        "movl %edx, 120(%eax)\n\t"
        "movl _rh_esp_after, %edx\n\t"
        "subl _rh_saved_esp, %edx\n\t"
        "movl %edx, 124(%eax)\n\t"
        "movl _rh_saved_esp, %esp\n\t"
        "cld\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

}  // namespace harness
