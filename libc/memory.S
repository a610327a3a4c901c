// The string-instruction forms of memory.cpp, for the copies and fills of
// 1 KB and more and the downward copies of 16 bytes and more: bytes up to
// the destination's next multiple of 4, then 32-bit words with rep movsd /
// rep stosd, then the last bytes. The direction flag is clear on entry and
// on return.
#include "runtime/core/assembler.inc"

// memory_copy_up(destination, source, count)
function _memory_copy_up
    pushl %edi
    pushl %esi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %edx
    movl %edi, %ecx
    negl %ecx
    andl $3, %ecx               // the bytes before a word boundary
    subl %ecx, %edx
    rep movsb
    movl %edx, %ecx
    shrl $2, %ecx
    rep movsl
    movl %edx, %ecx
    andl $3, %ecx
    rep movsb
    popl %esi
    popl %edi
    ret

// memory_copy_down(destination_end, source_end, count): the same from the
// ends downward, for a move to a higher address inside the source: the last
// count mod 4 bytes, then the words.
function _memory_copy_down
    pushl %edi
    pushl %esi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %edx
    decl %edi                   // the last bytes
    decl %esi
    movl %edx, %ecx
    andl $3, %ecx
    std
    rep movsb
    subl $3, %esi               // the last words
    subl $3, %edi
    movl %edx, %ecx
    shrl $2, %ecx
    rep movsl
    cld
    popl %esi
    popl %edi
    ret

// memory_fill(destination, word, count): word holds the byte four times.
function _memory_fill
    pushl %edi
    movl 8(%esp), %edi
    movl 12(%esp), %eax
    movl 16(%esp), %edx
    movl %edi, %ecx
    negl %ecx
    andl $3, %ecx
    subl %ecx, %edx
    rep stosb
    movl %edx, %ecx
    shrl $2, %ecx
    rep stosl
    movl %edx, %ecx
    andl $3, %ecx
    rep stosb
    popl %edi
    ret
