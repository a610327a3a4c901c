/* The cases of shift_peer.f90 through CSHIFT# and EOSHIFT#, printed the same
 * way: one line of values per result. The elements are INTEGER*4, or with
 * the argument 8 INTEGER*8, moved as blocks of that size. */
#include <brox/abi.h>
#include "shift_entries.h"
#include "test_output.h"

/* Stands in for the optional boundary of EOSHIFT. The same word, uncast, also closes each argument
   list as the marker. */
#define ABSENT ((const void *)BROX_ABSENT_ARGUMENT)
enum { kMost = 24 };

/* Both element sizes share storage declared as 8-byte elements. With size 4 the values are packed
   into the first half of it, so reads and writes must go through the current size. 24 elements is
   exactly the 3 x 4 x 2 cube. */
static int size = 4;
static long long array[kMost], boundary[kMost], result[kMost], scalar_boundary;
static int shift[kMost];
static const int shifts[7] = {-9, -4, -1, 0, 1, 3, 8}, four = 4, zero = 0, character = 0;

static void put_result(int n)
{
    int i;
    for (i = 0; i < n; ++i) {
        put_int(size == 4 ? ((const int *)result)[i] : (int)result[i]);
        put_text(" ");
    }
    put_text("\n");
}

/* Element i of an INTEGER*4 or INTEGER*8 vector. */
static void set(long long *v, int i, int value)
{
    if (size == 4)
        ((int *)v)[i] = value;
    else
        v[i] = value;
}

/* Each dimension gives 21 lines from the scalar shifts (7 shifts, 3 calls each) and, above rank 1,
   4 more from array arguments: 21 for the vector, 50 for the matrix, 75 for the cube. */
static void run_shape(int rank, const int *extents)
{
    unsigned block[5];
    int n = 1, k, d, i, shift_rank = rank - 1, others[2];
    for (k = 0; k < rank; ++k) n *= extents[k];
    /* Elements hold 1..n, so a printed value tells which element moved there. Boundary values are
       negative and can't be mistaken for one. */
    for (i = 0; i < n; ++i) set(array, i, i + 1);
    set(&scalar_boundary, 0, -7);
    for (d = 1; d <= rank; ++d) {
        const int scalar = 0, lines = n / extents[d - 1];
        /* The extents without dimension d: for the cube and d = 2, others is {3, 2}. */
        for (k = 0, i = 0; k < rank; ++k)
            if (k != d - 1) others[i++] = extents[k];
        block[0] = (unsigned)(unsigned long)result;
        for (k = 0; k < rank; ++k) block[2 + k] = (unsigned)extents[k];
        for (i = 0; i < 7; ++i) {
            CSHIFT(&rank, array, extents, &size, &scalar, &shifts[i], extents, &four, &d, block, BROX_ABSENT_ARGUMENT);
            put_result(n);
            EOSHIFT(&rank, array, extents, &size, &scalar, &shifts[i], extents, &four, &scalar, ABSENT, extents, &d,
                    &character, block, BROX_ABSENT_ARGUMENT);
            put_result(n);
            EOSHIFT(&rank, array, extents, &size, &scalar, &shifts[i], extents, &four, &scalar, &scalar_boundary,
                    extents, &d, &character, block, BROX_ABSENT_ARGUMENT);
            put_result(n);
        }
        if (rank == 1) continue;
        for (k = 0; k < lines; ++k) {
            /* Stays within -5..5 and mixes directions: 0, 5, -1, 4, -2, ... */
            shift[k] = (5 * (k + 1)) % 11 - 5;
            set(boundary, k, -100 - (k + 1));
        }
        CSHIFT(&rank, array, extents, &size, &shift_rank, shift, others, &four, &d, block, BROX_ABSENT_ARGUMENT);
        put_result(n);
        EOSHIFT(&rank, array, extents, &size, &shift_rank, shift, others, &four, &zero, ABSENT, others, &d,
                &character, block, BROX_ABSENT_ARGUMENT);
        put_result(n);
        EOSHIFT(&rank, array, extents, &size, &shift_rank, shift, others, &four, &shift_rank, boundary, others, &d,
                &character, block, BROX_ABSENT_ARGUMENT);
        put_result(n);
        {
            /* One shift for all lines, but a separate boundary value for each. */
            static const int two = 2;
            EOSHIFT(&rank, array, extents, &size, &zero, &two, others, &four, &shift_rank, boundary, others, &d,
                    &character, block, BROX_ABSENT_ARGUMENT);
            put_result(n);
        }
    }
}

int main(int argc, char **argv)
{
    static const int vector[1] = {7}, matrix[2] = {4, 3}, cube[3] = {3, 4, 2};
    if (argc > 1 && argv[1][0] == '8') size = 8;
    run_shape(1, vector);
    run_shape(2, matrix);
    run_shape(3, cube);
    return 0;
}
