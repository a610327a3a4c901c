#include "array_harness.h"

namespace harness {

// The steps of the harnesses, for the call whose record is in `r` (EBX or
// ESI, both kept by the callee). The routine may leave ESP lower than
// before the pushes (a result on the stack); the harness keeps its own
// frame in EBP and gives the space back.

// The registers saved, the first record in EBX (the second in ESI), and 16
// words above T that nobody else uses, filled with marks.
#define HARNESS_ENTRY                            \
    "pushl %ebp\n\t"                             \
    "pushl %ebx\n\t"                             \
    "pushl %esi\n\t"                             \
    "pushl %edi\n\t"                             \
    "movl 20(%esp), %ebx\n\t"                    \
    "movl 24(%esp), %esi\n\t"                    \
    "subl $64, %esp\n\t"                         \
    "movl %esp, %ebp\n\t"                        \
    "xorl %ecx, %ecx\n"                          \
    "1:\n\t"                                     \
    "leal 0x5A5A0000(%ecx), %eax\n\t"            \
    "movl %eax, (%esp,%ecx,4)\n\t"               \
    "incl %ecx\n\t"                              \
    "cmpl $16, %ecx\n\t"                         \
    "jb 1b\n\t"
#define HARNESS_EXIT                             \
    "leal 64(%ebp), %esp\n\t"                    \
    "popl %edi\n\t"                              \
    "popl %esi\n\t"                              \
    "popl %ebx\n\t"                              \
    "popl %ebp\n\t"                              \
    "ret"
// The marker and the argument words pushed from T, the call, the words
// removed, where ESP ended and the word there.
#define HARNESS_CALL(r)                          \
    "pushl $0xF0F0F0F0\n\t"                      \
    "movl 4(" r "), %ecx\n"                      \
    "10:\n\t"                                    \
    "jecxz 11f\n\t"                              \
    "pushl 4(" r ",%ecx,4)\n\t"                  \
    "decl %ecx\n\t"                              \
    "jmp 10b\n"                                  \
    "11:\n\t"                                    \
    "call *(" r ")\n\t"                          \
    "movl 4(" r "), %ecx\n\t"                    \
    "leal 4(%esp,%ecx,4), %esp\n\t"              \
    "movl %esp, %eax\n\t"                        \
    "subl 72(" r "), %eax\n\t"                   \
    "movl %eax, 76(" r ")\n\t"                   \
    "movl (%esp), %eax\n\t"                      \
    "movl %eax, 80(" r ")\n\t"
// 16 words from the call's T into the record at `offset`.
#define HARNESS_WORDS_FROM_TOP(r, offset)        \
    "movl 72(" r "), %edx\n\t"                   \
    "xorl %ecx, %ecx\n"                          \
    "12:\n\t"                                    \
    "movl (%edx,%ecx,4), %eax\n\t"               \
    "movl %eax, " offset "(" r ",%ecx,4)\n\t"    \
    "incl %ecx\n\t"                              \
    "cmpl $16, %ecx\n\t"                         \
    "jb 12b\n\t"
// result_words words from R[0] of the call's result block (words[7]).
#define HARNESS_RESULT(r)                        \
    "movl 36(" r "), %edx\n\t"                   \
    "movl (%edx), %edx\n\t"                      \
    "xorl %ecx, %ecx\n"                          \
    "13:\n\t"                                    \
    "cmpl 212(" r "), %ecx\n\t"                  \
    "jae 14f\n\t"                                \
    "movl (%edx,%ecx,4), %eax\n\t"               \
    "movl %eax, 216(" r ",%ecx,4)\n\t"           \
    "incl %ecx\n\t"                              \
    "jmp 13b\n"                                  \
    "14:\n\t"

// T is ESP now: kept with the 16 words from it up.
#define HARNESS_TOP(r)                           \
    "movl %esp, 72(" r ")\n\t"                   \
    HARNESS_WORDS_FROM_TOP(r, "84")

extern "C" __attribute__((naked)) void array_harness(array_call *)
{
    asm(HARNESS_ENTRY
        HARNESS_TOP("%ebx")
        HARNESS_CALL("%ebx")
        HARNESS_WORDS_FROM_TOP("%ebx", "148")
        HARNESS_EXIT);
}

extern "C" __attribute__((naked)) void array_harness_pair(array_call *, array_call *)
{
    asm(HARNESS_ENTRY
        HARNESS_TOP("%ebx")
        HARNESS_CALL("%ebx")
        HARNESS_TOP("%esi")
        HARNESS_CALL("%esi")
        HARNESS_WORDS_FROM_TOP("%ebx", "148")
        HARNESS_WORDS_FROM_TOP("%esi", "148")
        HARNESS_RESULT("%ebx")
        HARNESS_RESULT("%esi")
        HARNESS_EXIT);
}

}  // namespace harness
