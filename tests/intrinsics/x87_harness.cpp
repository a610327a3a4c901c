/*
 * Loads the x87 stack, stack words and registers from a record, calls the target, then stores the
 * resulting state and empties the x87 stack for the caller. The static words hold what must
 * survive while registers are in use, so the harness is not reentrant. The reader at the end turns
 * a stored 10-byte slot back into a long double.
 */
#include "x87_harness.h"

#include <cstring>

extern "C" {
uint32_t harness_record, harness_saved_esp, harness_esp_before, harness_esp_after, harness_target;
uint32_t harness_out_eax, harness_out_edx, harness_out_ebp;
uint16_t harness_saved_cw;
unsigned char harness_env[28];
}

namespace harness {

extern "C" __attribute__((naked)) void x87_harness(x87_call *)
{
    // Stack words go in from the last to the first, leaving stack[0] on top. The control and
    // status words are stored before fnstenv, which masks all exceptions as a side effect. Each
    // register has two tag bits, 3 meaning empty, so a tag word of 0x3FFF counts as depth 1.
    // Exceptions are cleared before the caller's control word returns, since one left pending
    // could trap once unmasked.
    asm("pushl %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 20(%esp), %eax\n\t"
        "movl %eax, _harness_record\n\t"
        "movl %esp, _harness_saved_esp\n\t"
        "fnstcw _harness_saved_cw\n\t"
        "fninit\n\t"
        "fldcw 40(%eax)\n\t"
        "movl 36(%eax), %ecx\n\t"
        "leal 44(%eax), %edx\n"
        "1:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 2f\n\t"
        "fldt (%edx)\n\t"
        "addl $12, %edx\n\t"
        "decl %ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl 32(%eax), %ecx\n"
        "3:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 4f\n\t"
        "pushl 12(%eax,%ecx,4)\n\t"
        "decl %ecx\n\t"
        "jmp 3b\n"
        "4:\n\t"
        "movl (%eax), %edx\n\t"
        "movl %edx, _harness_target\n\t"
        "movl %esp, _harness_esp_before\n\t"
        "movl 8(%eax), %ecx\n\t"
        "movl 12(%eax), %edx\n\t"
        "movl 4(%eax), %eax\n\t"
        "movl $0x11111111, %ebx\n\t"
        "movl $0x22222222, %esi\n\t"
        "movl $0x33333333, %edi\n\t"
        "movl $0x44444444, %ebp\n\t"
        "call *_harness_target\n\t"
        "movl %esp, _harness_esp_after\n\t"
        "movl %eax, _harness_out_eax\n\t"
        "movl %edx, _harness_out_edx\n\t"
        "movl %ebp, _harness_out_ebp\n\t"
        "movl _harness_record, %eax\n\t"
        "movl %ebx, 100(%eax)\n\t"
        "movl %esi, 104(%eax)\n\t"
        "movl %edi, 108(%eax)\n\t"
        "movl _harness_out_ebp, %edx\n\t"
        "movl %edx, 112(%eax)\n\t"
        "movl _harness_out_eax, %edx\n\t"
        "movl %edx, 92(%eax)\n\t"
        "movl _harness_out_edx, %edx\n\t"
        "movl %edx, 96(%eax)\n\t"
        "movl _harness_esp_after, %edx\n\t"
        "subl _harness_esp_before, %edx\n\t"
        "movl %edx, 116(%eax)\n\t"
        "fnstcw 120(%eax)\n\t"
        "fnstsw 122(%eax)\n\t"
        "fnstenv _harness_env\n\t"      // the tag word: registers in use
        "movzwl _harness_env+8, %edx\n\t"
        "xorl %ecx, %ecx\n\t"
        "movl $8, %esi\n"
        "5:\n\t"
        "movl %edx, %ebx\n\t"
        "andl $3, %ebx\n\t"
        "cmpl $3, %ebx\n\t"
        "je 6f\n\t"
        "incl %ecx\n"
        "6:\n\t"
        "shrl $2, %edx\n\t"
        "decl %esi\n\t"
        "jnz 5b\n\t"
        "movl %ecx, 124(%eax)\n\t"
        "leal 128(%eax), %edx\n"
        "7:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 8f\n\t"
        "fstpt (%edx)\n\t"
        "addl $12, %edx\n\t"
        "decl %ecx\n\t"
        "jmp 7b\n"
        "8:\n\t"
        "movl _harness_saved_esp, %esp\n\t"
        "fnclex\n\t"
        "fldcw _harness_saved_cw\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

// i must be below call.depth, as the harness writes no slot beyond that.
long double st(const x87_call &call, int i)
{
    long double v = 0;
    // An x87 value takes 10 bytes of its 12-byte slot; the harness leaves the other two unwritten.
    memcpy(&v, call.fp_out[i], 10);
    return v;
}

}  // namespace harness
