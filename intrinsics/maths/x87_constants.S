// Constants that several families of the x87 routines load (each family's
// own are in its file), and the error numbers handed to FAIL#.
#include "x87_macros.inc"

    constant _x87_half, 3
    .double 0.5
    constant _x87_64, 3
    .double 64.0
    constant _x87_1_64, 3
    .double 0.015625            // 1/64
    constant _x87_split, 3
    .double 4294967297.0        // 2^32 + 1
    constant _x87_infinity, 3
    .quad 0x7FF0000000000000
// log2(e) in two parts: 32 bits, then the next 64.
    constant _x87_log2e_1, 4
    x87_extended 0xB8AA3B2900000000, 0x3FFF     // 0x1.71547652p+0
    constant _x87_log2e_2, 4
    x87_extended 0xB82FE1777D0FFDA1, 0x3FDE     // 0x1.705fc2eefa1ffb42p-33

// Error numbers handed to FAIL# (x87_fail n pushes the address of
// x87_error_n).
.macro error_number n
    constant _x87_error_\n
    .long \n
.endm
    error_number 1
    error_number 2
    error_number 20
    error_number 21
    error_number 25
    error_number 26
    error_number 32
    error_number 33
    error_number 34
    error_number 36
    error_number 384
    error_number 385
