// Code as the suite's compilers emit it for checking mode, where a case
// needs exact registers, frames or the words after a call.
    .text

// unsigned register_call(void (*routine)(void), unsigned eax): the routine
// called with EAX set; its EAX. EBX, ESI, EDI and EBP are kept here.
    .globl _register_call
_register_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %eax
    call *8(%ebp)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// int preset_keeps_registers(void): PRESET_SAI# with a list after the call;
// 1 when EBX, EDI and EBP come back as they were.
    .globl _preset_keeps_registers
_preset_keeps_registers:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl $0x11111111, %ebx
    movl $0x22222222, %edi
    movl $0x33333333, %ebp
    call "_PRESET_SAI#"
    .long _kept_area, 8
    .long _kept_code, 0x80000000
    .long 0xFFFFFFFF
    xorl %eax, %eax
    cmpl $0x11111111, %ebx
    jne 1f
    cmpl $0x22222222, %edi
    jne 1f
    cmpl $0x33333333, %ebp
    jne 1f
    movl $1, %eax
1:  popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// A C function with two 4-byte parameters compiled for checking mode: its
// entry (C_CHECK#, or C_CHECK_MAIN# for main) fills its two frame slots, which it
// keeps in first_slot and second_slot. ECX is `hidden`.
.macro copying_function name, main_entry, hidden
    .globl \name
\name:
    pushl %ebp
    movl %esp, %ebp
    subl $8, %esp
    pushl %ebx
    pushl %esi
    pushl %edi
    leal 8(%ebp), %edi
    leal -4(%ebp), %eax
    movl $\hidden, %ecx
    .if \main_entry
    call "_C_CHECK_MAIN#"
    .else
    call "_C_CHECK#"
    .endif
    .long 4, 4, -1
    movl -4(%ebp), %eax
    movl %eax, _first_slot
    movl -8(%ebp), %eax
    movl %eax, _second_slot
    popl %edi
    popl %esi
    popl %ebx
    leave
    ret
.endm

// two_parameters(a, b); main_entry(argc, argv), main's copies;
// hidden_entry(hidden, a, b), whose hidden first argument is not copied.
    copying_function _two_parameters, 0, 0
    copying_function _main_entry, 1, 0
    copying_function _hidden_entry, 0, 1

    .globl _call_hidden_with_one
_call_hidden_with_one:
    pushl %ebp
    movl %esp, %ebp
    pushl $0xF0F0F0F0
    pushl 8(%ebp)
    pushl $0x1234
    call _hidden_entry
    .byte 0x83, 0xC4, 0x0C
    leave
    ret

// Calls of two_parameters with one argument ("add esp, 8") and with none ("add esp,
// imm32" of 4); each pushes the absent-argument word after the last.
    .globl _call_with_one
_call_with_one:
    pushl %ebp
    movl %esp, %ebp
    pushl $0xF0F0F0F0
    pushl 8(%ebp)
    call _two_parameters
    .byte 0x83, 0xC4, 0x08
    leave
    ret

    .globl _call_with_none
_call_with_none:
    pushl %ebp
    movl %esp, %ebp
    pushl $0xF0F0F0F0
    call _two_parameters
    .byte 0x81, 0xC4
    .long 4
    leave
    ret

// int jump_site(unsigned buffer[3], void (*body)(unsigned *)): setjmp__C
// into the buffer, then the body, which may longjmp__C back (setting
// jump_taken first); the value brought back, or -1 when the body returns.
    .globl _jump_site
_jump_site:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl 8(%ebp)
    call _setjmp__C
    addl $4, %esp
    cmpl $0, _jump_taken
    jne 1f
    pushl 8(%ebp)
    call *12(%ebp)
    addl $4, %esp
    movl $-1, %eax
1:  leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

// setjmp_and_return(unsigned buffer[3]): a frame that ends after its setjmp__C.
    .globl _setjmp_and_return
_setjmp_and_return:
    pushl %ebp
    movl %esp, %ebp
    pushl 8(%ebp)
    call _setjmp__C
    addl $4, %esp
    leave
    ret
