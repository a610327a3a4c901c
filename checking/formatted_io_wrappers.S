// The check-mode twins of the formatted I/O functions (formatted_io_wrappers.cpp
// has what they call): each prepares, then jumps to the plain function with
// the caller's arguments and return address as they were. They lie with the
// other checked entry points (register_entries.S).
#include "runtime/core/assembler.inc"

// wrapper name, plain, fixed_bytes, first: prepare_formatted_call(return
// address, address of the first argument, fixed_bytes, first), where first
// is the kind of the first argument (0 the format, 1 a buffer written, 2 a
// string read, 3 a stream read).
.macro wrapper name, plain, fixed_bytes, first
    function_in .text$ck_m, _\name
    pushl $\first
    pushl $\fixed_bytes
    leal 12(%esp), %eax
    pushl %eax
    pushl 12(%esp)
    call _prepare_formatted_call
    addl $16, %esp
    jmp _\plain
.endm

    wrapper printf__C, printf, 4, 0
    wrapper fprintf__C, fprintf, 8, 3
    wrapper sprintf__C, sprintf, 8, 1
    wrapper scanf__C, scanf, 4, 0
    wrapper fscanf__C, fscanf, 8, 3
    wrapper sscanf__C, sscanf, 8, 2
    wrapper form__C, form, 4, 0
