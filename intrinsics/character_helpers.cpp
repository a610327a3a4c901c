// The register helpers that compiled code calls to compare, assign and
// concatenate CHARACTER values. Operands arrive in registers (or, for the
// concatenations, on a stack the routine clears itself); results are the
// flags or the destination. The direction flag is clear on entry and stays
// clear; EBX and EBP are kept. Errors go through C_FAIL# with the caller's
// return address as the reporting site.
#define HELPER extern "C" __attribute__((naked))

extern "C" {

[[gnu::used]] extern const int character_error_13 = 13;
[[gnu::used]] extern const int character_error_38 = 38;

// CCOMP#: ESI/ECX operand 1, EDI/EDX operand 2. The shorter operand is
// extended with blanks; the flags are those of (operand-1 byte - operand-2
// byte) at the first difference, ZF alone when there is none.
HELPER void ccomp()
{
    asm("cmpl %edx, %ecx\n\t"
        "jne 2f\n\t"
        "testl %ecx, %ecx\n\t"       // two empty operands: ZF
        "jz 1f\n\t"
        "repe cmpsb\n"
        "1:\n\t"
        "ret\n"
        "2:\n\t"
        "ja 5f\n\t"
        // Operand 2 longer: the common part, then a blank against each further byte.
        "subl %ecx, %edx\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 3f\n\t"
        "repe cmpsb\n\t"
        "jne 1b\n"
        "3:\n\t"
        "movl %edx, %ecx\n\t"
        "movb $0x20, %al\n\t"
        "repe scasb\n\t"             // flags of blank - byte
        "ret\n"
        "5:\n\t"
        // Operand 1 longer: the common part, then each further byte against a blank.
        "xchgl %ecx, %edx\n\t"
        "subl %ecx, %edx\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 6f\n\t"
        "repe cmpsb\n\t"
        "jne 1b\n"
        "6:\n\t"
        "movl %edx, %ecx\n"
        "7:\n\t"
        "lodsb\n\t"
        "cmpb $0x20, %al\n\t"        // flags of byte - blank; LOOPE keeps them
        "loope 7b\n\t"
        "ret");
}

// CCOPY#: ESI/ECX source, EDI/EDX destination; a negative length counts as
// 0. Copies upward, cut or blank-filled to the destination's length; leaves
// ECX 0, EDI past the destination, ESI past the last byte copied.
HELPER void ccopy()
{
    asm("testl %ecx, %ecx\n\t"
        "jns 1f\n\t"
        "xorl %ecx, %ecx\n"
        "1:\n\t"
        "testl %edx, %edx\n\t"
        "jns 2f\n\t"
        "xorl %edx, %edx\n"
        "2:\n\t"
        "cmpl %ecx, %edx\n\t"
        "ja 3f\n\t"
        "movl %edx, %ecx\n\t"
        "rep movsb\n\t"
        "ret\n"
        "3:\n\t"
        "subl %ecx, %edx\n\t"
        "rep movsb\n\t"
        "movl %edx, %ecx\n\t"
        "movb $0x20, %al\n\t"
        "rep stosb\n\t"
        "ret");
}

// CHECK_CCOPY#: CCOPY# once source and destination are known apart (by the
// lengths as passed); otherwise run-time error 13 at the caller's call.
// The destination's first byte is touched first, so that a bad destination
// faults here; an empty one is not touched.
HELPER void check_ccopy()
{
    asm("testl %edx, %edx\n\t"
        "jle 1f\n\t"
        "movb (%edi), %al\n"
        "1:\n\t"
        "leal (%esi,%ecx), %eax\n\t"
        "cmpl %edi, %eax\n\t"
        "jbe _ccopy\n\t"             // source ends at or below the destination
        "leal (%edi,%edx), %eax\n\t"
        "cmpl %esi, %eax\n\t"
        "jbe _ccopy\n\t"             // destination ends at or below the source
        "popl %eax\n\t"
        "pushl $_character_error_13\n\t"
        "pushl %eax\n\t"             // reported at the caller's call
        "jmp _c_fail");
}

// CONCAT# and NCK_CONCAT#: EAX pieces; the caller pushed the destination's
// address and length, then each piece's address and length. The routine
// removes those 2n + 2 words itself. Frame while it works:
//   0 destination start, 4 the slot of the destination's address (the
//   highest argument word), 8 saved EBX, 12 saved EBP, 16 return address.
// EBP walks the argument words downward, EDI writes, EDX is the room left,
// EBX the destination's end.
#define CONCAT_BODY(CHECK)                                                     \
    "pushl %ebp\n\t"                                                           \
    "pushl %ebx\n\t"                                                           \
    "leal 12(%esp,%eax,8), %ebp\n\t"     /* the destination's length */       \
    "leal 4(%ebp), %ecx\n\t"                                                   \
    "pushl %ecx\n\t"                                                           \
    "movl (%ecx), %edi\n\t"                                                    \
    "pushl %edi\n\t"                                                           \
    "movl (%ebp), %edx\n\t"                                                    \
    "leal (%edi,%edx), %ebx\n"                                                 \
    "1:\n\t"                                                                   \
    "testl %eax, %eax\n\t"                                                     \
    "jz 4f\n\t"                                                                \
    "testl %edx, %edx\n\t"                                                     \
    "jle 5f\n\t"                         /* no room: later pieces untouched */ \
    "subl $8, %ebp\n\t"                                                        \
    "movl 4(%ebp), %esi\n\t"                                                   \
    "movl (%ebp), %ecx\n\t"                                                    \
    CHECK                                                                      \
    "cmpl %edx, %ecx\n\t"                                                      \
    "jae 3f\n\t"                                                               \
    "subl %ecx, %edx\n\t"                                                      \
    "rep movsb\n\t"                                                            \
    "decl %eax\n\t"                                                            \
    "jmp 1b\n"                                                                 \
    "3:\n\t"                             /* the piece fills the rest */       \
    "movl %edx, %ecx\n\t"                                                      \
    "rep movsb\n\t"                                                            \
    "jmp 5f\n"                                                                 \
    "4:\n\t"                             /* all copied: blanks after them */  \
    "movl %edx, %ecx\n\t"                                                      \
    "movb $0x20, %al\n\t"                                                      \
    "rep stosb\n"                                                              \
    "5:\n\t"                             /* return beneath the arguments */   \
    "movl 4(%esp), %ecx\n\t"                                                   \
    "movl 16(%esp), %edx\n\t"                                                  \
    "movl %edx, (%ecx)\n\t"                                                    \
    "movl 8(%esp), %ebx\n\t"                                                   \
    "movl 12(%esp), %ebp\n\t"                                                  \
    "movl %ecx, %esp\n\t"                                                      \
    "ret\n"

// A piece that starts below the destination's end and ends above its start
// overlaps it: run-time error 38, reported at the caller's call once the
// arguments are gone.
#define CONCAT_OVERLAP_CHECK                                                   \
    "cmpl %ebx, %esi\n\t"                                                      \
    "jae 2f\n\t"                                                               \
    "leal (%esi,%ecx), %edi\n\t"                                               \
    "cmpl (%esp), %edi\n\t"                                                    \
    "ja 9f\n\t"                                                                \
    "2:\n\t"                                                                   \
    "movl %ebx, %edi\n\t"                /* the write position again */       \
    "subl %edx, %edi\n\t"

HELPER void concat()
{
    asm(CONCAT_BODY(CONCAT_OVERLAP_CHECK)
        "9:\n\t"
        "movl 4(%esp), %ecx\n\t"
        "movl 16(%esp), %edx\n\t"
        "movl 8(%esp), %ebx\n\t"
        "movl 12(%esp), %ebp\n\t"
        "leal 4(%ecx), %esp\n\t"
        "pushl $_character_error_38\n\t"
        "pushl %edx\n\t"
        "jmp _c_fail");
}

HELPER void nck_concat() { asm(CONCAT_BODY("")); }

}  // extern "C"
