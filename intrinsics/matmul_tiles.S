// The tiles of MATMUL (matmul.cpp), cdecl: the sums of a few elements of C
// over one block of k, kept in x87 registers for the pass. Each sum comes
// from its 80-bit cell, takes its products in k order (each product and
// each sum rounded to 64 bits, as the plain kernel forms them) and goes
// back to its cell unrounded; count is at least 1.
//
// Real tiles, REAL*4 and REAL*8, `rows` rows of A by `cols` columns of B:
//   void tile(const char *p, const char *y, uint32_t count, uint32_t column,
//             char *cell, uint32_t cells)
// p = the rows' packed elements (A(i,k) to A(i+rows-1,k) for each k in
// turn), y = &B(k,j), column = B's column stride, cell = the sums of rows i
// onwards of column j (16 bytes apart), cells = the stride from column j's
// cells to column j+1's. Each element of A is loaded once for both columns,
// the elements of B multiplied from memory.
//
// Complex tiles, COMPLEX*8 and COMPLEX*16, `rows` rows of one column:
//   void tile(const char *p, const char *y, uint32_t count, char *cell)
// p = the rows' packed elements as above, y = &B(k,j), cell = the real and
// imaginary sums of row i (16 bytes apart), then row i+1's. B(k,j) is
// loaded once for the rows, the parts of A multiplied from memory; the real
// sum takes a_re b_re - a_im b_im, the imaginary one a_re b_im + a_im b_re,
// each pair of products added before it joins.
#include "runtime/core/assembler.inc"

    .altmacro

.macro faddp_to n
    faddp %st, %st(\n)
.endm

// The real tile's sums at rest: row r of column c in st(c*rows + r).
.macro real_row ld, mul, size, rows, cols, r
    \ld \r*\size(%eax)
    .if \cols == 2
    fld %st(0)
    \mul (%edx)
    faddp_to %(\r + 2)
    \mul (%edx,%edi)
    faddp_to %(\rows + \r + 1)
    .else
    \mul (%edx)
    faddp_to %(\r + 1)
    .endif
.endm

.macro real_tile name, ld, mul, size, rows, cols
function \name
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%esp), %eax
    movl 20(%esp), %edx
    movl 24(%esp), %ecx
    movl 28(%esp), %edi
    movl 32(%esp), %ebx
    movl 36(%esp), %esi
    .if \cols == 2
    .irp r, 2, 1, 0
    .if \r < \rows
    fldt \r*16(%ebx,%esi)
    .endif
    .endr
    .endif
    .irp r, 2, 1, 0
    .if \r < \rows
    fldt \r*16(%ebx)
    .endif
    .endr
1:
    .irp r, 0, 1, 2
    .if \r < \rows
    real_row \ld, \mul, \size, \rows, \cols, \r
    .endif
    .endr
    addl $\rows*\size, %eax
    addl $\size, %edx
    decl %ecx
    jnz 1b
    .irp r, 0, 1, 2
    .if \r < \rows
    fstpt \r*16(%ebx)
    .endif
    .endr
    .if \cols == 2
    .irp r, 0, 1, 2
    .if \r < \rows
    fstpt \r*16(%ebx,%esi)
    .endif
    .endr
    .endif
    popl %edi
    popl %esi
    popl %ebx
    ret
.endm

// Row r of a complex tile, with b_re in st(0), b_im in st(1) and the sums
// of row r (real, imaginary) below them in st(2r + 2) and st(2r + 3): the
// imaginary sum first, then the real one, which in the last row takes b_re
// and b_im off the stack.
.macro complex_row mul, size, r, last
    fld %st(1)
    \mul 2*\r*\size(%eax)           // b_im a_re
    fld %st(1)
    \mul (2*\r+1)*\size(%eax)       // b_re a_im
    faddp %st, %st(1)
    faddp_to %(2*\r + 4)
    .if \last
    \mul 2*\r*\size(%eax)           // b_re a_re
    fxch %st(1)
    \mul (2*\r+1)*\size(%eax)       // b_im a_im
    fsubrp %st, %st(1)              // a_re b_re - a_im b_im
    faddp_to %(2*\r + 1)
    .else
    fld %st(0)
    \mul 2*\r*\size(%eax)           // b_re a_re
    fld %st(2)
    \mul (2*\r+1)*\size(%eax)       // b_im a_im
    fsubrp %st, %st(1)
    faddp_to %(2*\r + 3)
    .endif
.endm

.macro complex_tile name, ld, mul, size, rows
function \name
    pushl %ebx
    movl 8(%esp), %eax
    movl 12(%esp), %edx
    movl 16(%esp), %ecx
    movl 20(%esp), %ebx
    .if \rows == 2
    fldt 48(%ebx)
    fldt 32(%ebx)
    .endif
    fldt 16(%ebx)
    fldt (%ebx)
1:
    \ld \size(%edx)
    \ld (%edx)
    .if \rows == 2
    complex_row \mul, \size, 0, 0
    complex_row \mul, \size, 1, 1
    .else
    complex_row \mul, \size, 0, 1
    .endif
    addl $\rows*2*\size, %eax
    addl $2*\size, %edx
    decl %ecx
    jnz 1b
    fstpt (%ebx)
    fstpt 16(%ebx)
    .if \rows == 2
    fstpt 32(%ebx)
    fstpt 48(%ebx)
    .endif
    popl %ebx
    ret
.endm

    real_tile _matmul_tile_r4_3x2, flds, fmuls, 4, 3, 2
    real_tile _matmul_tile_r4_3x1, flds, fmuls, 4, 3, 1
    real_tile _matmul_tile_r4_2x2, flds, fmuls, 4, 2, 2
    real_tile _matmul_tile_r4_2x1, flds, fmuls, 4, 2, 1
    real_tile _matmul_tile_r4_1x2, flds, fmuls, 4, 1, 2
    real_tile _matmul_tile_r4_1x1, flds, fmuls, 4, 1, 1
    real_tile _matmul_tile_r8_3x2, fldl, fmull, 8, 3, 2
    real_tile _matmul_tile_r8_3x1, fldl, fmull, 8, 3, 1
    real_tile _matmul_tile_r8_2x2, fldl, fmull, 8, 2, 2
    real_tile _matmul_tile_r8_2x1, fldl, fmull, 8, 2, 1
    real_tile _matmul_tile_r8_1x2, fldl, fmull, 8, 1, 2
    real_tile _matmul_tile_r8_1x1, fldl, fmull, 8, 1, 1
    complex_tile _matmul_tile_c8_2, flds, fmuls, 4, 2
    complex_tile _matmul_tile_c8_1, flds, fmuls, 4, 1
    complex_tile _matmul_tile_cd_2, fldl, fmull, 8, 2
    complex_tile _matmul_tile_cd_1, fldl, fmull, 8, 1

    .noaltmacro
