// The register-level entries of checking mode that compiled code calls, with
// their arguments in registers or in the words after the call instruction
// (storage_areas.cpp has what they call), and the two markers around the
// checked entry points.
//
// The checked entry points (name__C) lie in .text$ck_m, between
// __FIRST_CK_STUB__C (.text$ck_a) and __LAST_CK_STUB__C (.text$ck_z); the
// other entries of the table lie in .text$sai_m with its routines.
#include "runtime/core/assembler.inc"

// ---- The markers ------------------------------------------------------------
function_in .text$ck_a, ___FIRST_CK_STUB__C
    ret

function_in .text$ck_z, ___LAST_CK_STUB__C
    ret

// ---- Storage blocks -----------------------------------------------------------
// GET_STORAGE2#__C: byte count in EAX; a block filled with 0x80 bytes,
// entered read-write, in EAX. EBX, ESI, EDI and EBP are kept.
function_in .text$ck_m, _get_storage2_checked
    pushl $1
    pushl %eax
    call _checked_storage_block
    addl $8, %esp
    ret

// GET_STORAGE2#__CR: the same, unfilled and entered read-only.
function_in .text$ck_m, _get_storage2_checked_read_only
    pushl $0
    pushl %eax
    call _checked_storage_block
    addl $8, %esp
    ret

// RETURN_STORAGE1#__C: block address in EAX, freed into the quarantine.
function_in .text$ck_m, _return_storage1_checked
    pushl %eax
    call ___invalidate_data_block
    addl $4, %esp
    ret

// ---- Static areas and argument copies -----------------------------------------
// PRESET_SAI#: the words after the call are pairs {address, length word}
// ended by an address of 0xFFFFFFFF; returns after that word. EBX, EDI and
// EBP are kept.
function_in .text$sai_m, _preset_sai
    popl %eax
    pushl %eax
    call _preset_static_areas
    addl $4, %esp
    jmp *%eax

// C_CHECK#: EDI the function's first incoming argument, EAX the frame slot
// for the address of its copy, ECX non-zero to skip a hidden first
// argument; the argument sizes follow the call, ended by a negative word.
// C_CHECK_MAIN#: the same for main's two arguments. EDI and EBP are kept.
.macro argument_copies name, hidden, main_entry
function_in .text$sai_m, \name
    popl %edx
    pushl %edi
    pushl %ebp
    pushl $\main_entry
    pushl %edx
    pushl \hidden
    pushl %eax
    pushl %edi
    call _copy_c_arguments
    addl $20, %esp
    popl %ebp
    popl %edi
    jmp *%eax
.endm

    argument_copies _c_check, %ecx, 0
    argument_copies _c_check_main, $0, 1

// ---- Checked jumps ----------------------------------------------------------------
// setjmp__C (buffer): the buffer takes the stack pointer at entry (at the
// return address), the return address and the caller's frame pointer; a copy
// of the three goes into a 12-byte block. The argument word gives way to a
// scoped-operations record {chain head, 1000, copy} on the caller's stack,
// with a word below it that the caller's "add esp, 4" takes away, so the
// record stays until the caller's frame ends. Returns 0.
function_in .text$ck_m, _setjmp_checked
    movl 4(%esp), %ecx
    movl %esp, (%ecx)
    movl (%esp), %edx
    movl %edx, 4(%ecx)
    movl %ebp, 8(%ecx)
    pushl %ecx
    call _jump_buffer_copy
    addl $4, %esp
    popl %edx                   // return address
    popl %ecx                   // the argument word
    pushl %eax                  // the record: the copy,
    pushl $1000                 // its kind,
    pushl _scoped_operations_chain
    movl %esp, _scoped_operations_chain
    pushl $0                    // the word the caller removes
    pushl %edx
    xorl %eax, %eax
    ret

// longjmp__C (buffer, value): back to the setjmp__C call that filled the
// buffer, with the value (0 stays 0); storage_areas.cpp finds its record.
function_in .text$ck_m, _longjmp_checked
    movl %esp, %eax
    pushl %eax
    pushl 12(%esp)
    pushl 12(%esp)
    call _checked_long_jump
