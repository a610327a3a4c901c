// The x87 kernels of array arithmetic: dot products of REAL*4, REAL*8 and
// REAL*10 vectors with byte strides, and y = y + a*x over contiguous REAL*4
// and REAL*8 vectors, each in a plain form and a form unrolled for the
// Pentium; and the exported entries, which choose one on their first call
// through an import slot (kernel_choice.cpp) and then are no longer called.
//
// Dot products: EAX x, EDX y, ECX count, ESI and EDI the byte strides of x
// and y, the running sum in ST0. axpy: EAX y, ESI x, ECX the element count
// (the *4 forms: groups of four, at least one), the scalar a in ST0, which
// is popped at the end. Every general register is kept.
#include "runtime/core/assembler.inc"

// Pushes x(i)*y(i) and steps both pointers.
.macro dot_term size
 .if \size == 4
    flds (%eax)
    fmuls (%edx)
 .elseif \size == 8
    fldl (%eax)
    fmull (%edx)
 .else
    fldt (%eax)
    fldt (%edx)
    fmulp
 .endif
    addl %esi, %eax
    addl %edi, %edx
.endm

// In element order: an odd element first, then two per step.
.macro dot_plain name, size
function _\name
    pushl %eax
    pushl %ecx
    pushl %edx
    testl %ecx, %ecx
    jle 9f
    testl $1, %ecx
    jz 1f
    dot_term \size
    faddp
1:
    shrl $1, %ecx
    jz 9f
2:
    dot_term \size
    faddp
    dot_term \size
    faddp
    decl %ecx
    jnz 2b
9:
    popl %edx
    popl %ecx
    popl %eax
    ret
.endm

// The count modulo 4 elements first, then four per step into two partial
// sums (elements 0 and 2 into the running sum, 1 and 3 into a second).
.macro dot_unrolled name, size
function _\name
    pushl %eax
    pushl %ecx
    pushl %edx
    pushl %ebx
    testl %ecx, %ecx
    jle 9f
    movl %ecx, %ebx
    andl $3, %ebx
    jz 2f
1:
    dot_term \size
    faddp
    decl %ebx
    jnz 1b
2:
    shrl $2, %ecx
    jz 9f
    fldz
3:
    dot_term \size
    faddp %st, %st(2)
    dot_term \size
    faddp %st, %st(1)
    dot_term \size
    faddp %st, %st(2)
    dot_term \size
    faddp %st, %st(1)
    decl %ecx
    jnz 3b
    faddp
9:
    popl %ebx
    popl %edx
    popl %ecx
    popl %eax
    ret
.endm

// y(at) = y(at) + a*x(at), a in ST0; s the x87 suffix of the element.
.macro axpy_term s, at
    fld\s \at(%esi)
    fmul %st(1), %st
    fadd\s \at(%eax)
    fstp\s \at(%eax)
.endm

// The same for two elements of `size` bytes, their loads and stores interleaved.
.macro axpy_pair s, size, at
    fld\s \at(%esi)
    fmul %st(1), %st
    fld\s \at+\size(%esi)
    fmul %st(2), %st
    fxch
    fadd\s \at(%eax)
    fstp\s \at(%eax)
    fadd\s \at+\size(%eax)
    fstp\s \at+\size(%eax)
.endm

.macro axpy_group s, size, unrolled
 .if \unrolled
    axpy_pair \s, \size, 0
    axpy_pair \s, \size, 2*\size
 .else
    axpy_term \s, 0
    axpy_term \s, \size
    axpy_term \s, 2*\size
    axpy_term \s, 3*\size
 .endif
.endm

// name: ECX elements, the count modulo 4 one by one; groups: ECX groups.
.macro axpy name, groups_name, s, size, unrolled
function _\name
    pushl %eax
    pushl %ecx
    pushl %esi
    testl %ecx, %ecx
    jle 9f
    pushl %ecx
    andl $3, %ecx
    jz 2f
1:
    axpy_term \s, 0
    addl $\size, %esi
    addl $\size, %eax
    decl %ecx
    jnz 1b
2:
    popl %ecx
    shrl $2, %ecx
    jnz 3f
9:
    fstp %st(0)
    popl %esi
    popl %ecx
    popl %eax
    ret

function _\groups_name
    pushl %eax
    pushl %ecx
    pushl %esi
3:
    axpy_group \s, \size, \unrolled
    addl $4*\size, %esi
    addl $4*\size, %eax
    decl %ecx
    jnz 3b
    fstp %st(0)
    popl %esi
    popl %ecx
    popl %eax
    ret
.endm

    dot_plain dotp4_plain, 4
    dot_plain dotp8_plain, 8
    dot_plain dotp10_plain, 10
    dot_unrolled dotp4_unrolled, 4
    dot_unrolled dotp8_unrolled, 8
    dot_unrolled dotp10_unrolled, 10
    axpy mpxy_plain, mpxy4_plain, s, 4, 0
    axpy dmpxy_plain, dmpxy4_plain, l, 8, 0
    axpy mpxy_unrolled, mpxy4_unrolled, s, 4, 1
    axpy dmpxy_unrolled, dmpxy4_unrolled, l, 8, 1

// The exported entries: the kernel's number, then the choice. choose_kernel
// gets the two words [number][return address], rewrites the caller's import
// slot and replaces the number by the kernel, where the RET goes: the kernel
// then returns to the caller. Registers, flags and the x87 stack are kept.
.macro kernel_entry name, number
function _\name
    pushl $\number
    jmp choose
.endm

    kernel_entry __dotp4, 0
    kernel_entry __dotp8, 1
    kernel_entry __dotp10, 2
    kernel_entry __mpxy, 3
    kernel_entry __dmpxy, 4
    kernel_entry __mpxy4, 5
    kernel_entry __dmpxy4, 6

local_function choose
    pushfl
    pushal
    leal 36(%esp), %eax
    pushl %eax
    call _choose_kernel
    addl $4, %esp
    popal
    popfl
    ret

// The _lib forms: the chosen kernel's address in EAX; the rest is kept.
.macro kernel_address name, number
function _\name
    pushl %ecx
    pushl %edx
    pushl $\number
    call _kernel_for_processor
    addl $4, %esp
    popl %edx
    popl %ecx
    ret
.endm

    kernel_address __dotp4_lib, 0
    kernel_address __dotp8_lib, 1
    kernel_address __dotp10_lib, 2
