// stack_result for every array intrinsic: when prepare asks for D bytes,
// the pages below the stack pointer are touched downwards, the routine's
// frame (saved registers, frame pointer, return address and the family's
// words after it) moves down by D, and the result goes right above the
// moved block, so that the caller returns with its stack pointer D lower
// and the result in the space the block left.
#include "array_result.inc"

function _array_result_shim
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %eax, %ebx                 // the family
    leal 8(%ebp), %eax
    pushl %eax
    pushl %ebx
    call *4(%ebx)                   // D, or 0 for a supplied result
    addl $8, %esp
    xorl %edx, %edx
    testl %eax, %eax
    jz 3f
    movl %eax, %ecx                 // probe D div 4096 pages, then D mod 4096
    shrl $12, %ecx
    movl %esp, %edx
    movl (%edx), %esi
    jecxz 2f
1:
    subl $4096, %edx
    movl (%edx), %esi
    decl %ecx
    jnz 1b
2:
    movl %eax, %ecx
    andl $4095, %ecx
    jz 4f
    subl %ecx, %edx
    movl (%edx), %esi
4:
    movl (%ebx), %ecx               // the block: ESP up to the family's words
    leal 8(%ebp,%ecx,4), %ecx
    subl %esp, %ecx
    shrl $2, %ecx
    movl %esp, %esi
    movl %esp, %edi
    subl %eax, %edi
    cld
    rep movsl                       // ascending: the copy runs D lower
    subl %eax, %esp
    subl %eax, %ebp
    movl (%ebx), %ecx
    leal 8(%ebp,%ecx,4), %edx       // the result: right above the moved block
3:
    leal 8(%ebp), %eax
    pushl %edx
    pushl %eax
    pushl %ebx
    call *8(%ebx)
    addl $12, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
