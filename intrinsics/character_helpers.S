// The register helpers that compiled code calls to compare, assign and
// concatenate CHARACTER values. Operands arrive in registers (or, for the
// concatenations, on a stack the routine clears itself); results are the
// flags or the destination. The direction flag is clear on entry and stays
// clear; EBX and EBP are kept. Errors go through FAIL# with the caller's
// return address as the reporting site.
#include "runtime/core/assembler.inc"

    constant _character_error_13
    .long 13
    constant _character_error_38
    .long 38

// CCOMP#: ESI/ECX operand 1, EDI/EDX operand 2. The shorter operand is
// extended with blanks; the flags are those of (operand-1 byte - operand-2
// byte) at the first difference, ZF alone when there is none.
function _ccomp
    cmpl %edx, %ecx
    jne 2f
    testl %ecx, %ecx                // two empty operands: ZF
    jz 1f
    repe cmpsb
1:
    ret
2:
    ja 5f
    // Operand 2 longer: the common part, then a blank against each further byte.
    subl %ecx, %edx
    testl %ecx, %ecx
    jz 3f
    repe cmpsb
    jne 1b
3:
    movl %edx, %ecx
    movb $0x20, %al
    repe scasb                      // flags of blank - byte
    ret
5:
    // Operand 1 longer: the common part, then each further byte against a blank.
    xchgl %ecx, %edx
    subl %ecx, %edx
    testl %ecx, %ecx
    jz 6f
    repe cmpsb
    jne 1b
6:
    movl %edx, %ecx
7:
    lodsb
    cmpb $0x20, %al                 // flags of byte - blank; LOOPE keeps them
    loope 7b
    ret

// CCOPY#: ESI/ECX source, EDI/EDX destination; a negative length counts as
// 0. Copies upward, cut or blank-filled to the destination's length; leaves
// ECX 0, EDI past the destination, ESI past the last byte copied.
function _ccopy
    testl %ecx, %ecx
    jns 1f
    xorl %ecx, %ecx
1:
    testl %edx, %edx
    jns 2f
    xorl %edx, %edx
2:
    cmpl %ecx, %edx
    ja 3f
    movl %edx, %ecx
    rep movsb
    ret
3:
    subl %ecx, %edx
    rep movsb
    movl %edx, %ecx
    movb $0x20, %al
    rep stosb
    ret

// CHECK_CCOPY#: CCOPY# once source and destination are known apart (by the
// lengths as passed); otherwise run-time error 13 at the caller's call.
// The destination's first byte is touched first, so that a bad destination
// faults here; an empty one is not touched.
function _check_ccopy
    testl %edx, %edx
    jle 1f
    movb (%edi), %al
1:
    leal (%esi,%ecx), %eax
    cmpl %edi, %eax
    jbe _ccopy                      // source ends at or below the destination
    leal (%edi,%edx), %eax
    cmpl %esi, %eax
    jbe _ccopy                      // destination ends at or below the source
    popl %eax
    pushl $_character_error_13
    pushl %eax                      // reported at the caller's call
    jmp _fortran_fail

// CONCAT# and NCK_CONCAT#: EAX pieces; the caller pushed the destination's
// address and length, then each piece's address and length. The routine
// removes those 2n + 2 words itself. Frame while it works:
//   0 destination start, 4 the slot of the destination's address (the
//   highest argument word), 8 saved EBX, 12 saved EBP, 16 return address.
// EBP walks the argument words downward, EDI writes, EDX is the room left,
// EBX the destination's end. check, for each piece, may refuse it.
.macro concat_body check
    pushl %ebp
    pushl %ebx
    leal 12(%esp,%eax,8), %ebp      // the destination's length
    leal 4(%ebp), %ecx
    pushl %ecx
    movl (%ecx), %edi
    pushl %edi
    movl (%ebp), %edx
    leal (%edi,%edx), %ebx
1:
    testl %eax, %eax
    jz 4f
    testl %edx, %edx
    jle 5f                          // no room: later pieces untouched
    subl $8, %ebp
    movl 4(%ebp), %esi
    movl (%ebp), %ecx
    \check
    cmpl %edx, %ecx
    jae 3f
    subl %ecx, %edx
    rep movsb
    decl %eax
    jmp 1b
3:                                  // the piece fills the rest
    movl %edx, %ecx
    rep movsb
    jmp 5f
4:                                  // all copied: blanks after them
    movl %edx, %ecx
    movb $0x20, %al
    rep stosb
5:                                  // return beneath the arguments
    movl 4(%esp), %ecx
    movl 16(%esp), %edx
    movl %edx, (%ecx)
    movl 8(%esp), %ebx
    movl 12(%esp), %ebp
    movl %ecx, %esp
    ret
.endm

// A piece that starts below the destination's end and ends above its start
// overlaps it: run-time error 38, reported at the caller's call once the
// arguments are gone.
.macro concat_overlap_check
    cmpl %ebx, %esi
    jae 2f
    leal (%esi,%ecx), %edi
    cmpl (%esp), %edi
    ja 9f
2:
    movl %ebx, %edi                 // the write position again
    subl %edx, %edi
.endm

function _concat
    concat_body concat_overlap_check
9:
    movl 4(%esp), %ecx
    movl 16(%esp), %edx
    movl 8(%esp), %ebx
    movl 12(%esp), %ebp
    leal 4(%ecx), %esp
    pushl $_character_error_38
    pushl %edx
    jmp _fortran_fail

function _nck_concat
    concat_body
