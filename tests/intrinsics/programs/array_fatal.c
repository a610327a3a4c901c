/* Calls the array reductions the way compiled code does, with arguments
 * they refuse: each case ends the program with its run-time error, or with
 * the processor's exception of an INTEGER*8 product out of range. */
#include <brox/abi.h>
#include "shift_entries.h"
#include "test_output.h"

/* One signature for all these entries lets a helper take the routine as an argument. Scalars go by
   address; result points to a block of base address, element width and the result's extents, and a
   marker word ends the list. */
typedef void reduction(const int *rank, const void *base, const int *extents, const void *mask,
                       const int *mask_extents, const int *mask_size, const int *dim, unsigned *result,
                       unsigned marker);
reduction SUMI4 BROX_NAME("SUMI4#");
reduction MAXVALR8 BROX_NAME("MAXVALR8#");
reduction SUMR8 BROX_NAME("SUMR8#");
reduction MAXLOCDI4 BROX_NAME("MAXLOCDI4#");
reduction MAXLOCI4 BROX_NAME("MAXLOCI4#");
reduction PRODUCTI8 BROX_NAME("PRODUCTI8#");
/* The logical array is itself the operand, so there is no separate mask and its element size
   follows the extents. */
typedef void logical_reduction(const int *rank, const void *base, const int *extents, const int *size,
                               const int *dim, unsigned *result, unsigned marker);
logical_reduction COUNT BROX_NAME("COUNT#");
logical_reduction ANY BROX_NAME("ANY#");
/* The four numbers go by value and are extents less one: A(2,3) gives m1 = 1 and k1 = 2, and -1
   stands for an empty extent. */
typedef void matmul(const void *a, const void *b, int m1, int k1, int l1, int n1, void *c);
matmul MATMULR8 BROX_NAME("MATMULR8#");
/* PACK# has the mask's rank and then the mask as fifth and sixth argument, UNPACK# the mask and
   then its extent; the two void pointers let one type serve both. */
typedef void gather(const int *, const void *, const int *, const int *, const void *, const void *,
                    const int *, const int *, const void *, const int *, unsigned *, unsigned marker);
gather PACK BROX_NAME("PACK#");
gather UNPACK BROX_NAME("UNPACK#");
void TRANSPOSE(const void *, const int *, const int *, unsigned *, unsigned marker) BROX_NAME("TRANSPOSE#");
void SPREAD(const int *, const void *, const int *, const int *, const int *, unsigned *, unsigned marker)
    BROX_NAME("SPREAD#");
/* SOURCE, SHAPE and ORDER each come as rank, values, extents and element size; PAD comes without a
   size. */
void RESHAPE(const int *, const void *, const int *, const int *, const int *, const void *, const int *,
             const int *, const int *, const void *, const int *, const int *, const void *, const int *,
             const int *, unsigned *, unsigned marker) BROX_NAME("RESHAPE#");
matmul MATMULCX BROX_NAME("MATMULCX#");

/* An omitted optional argument is passed as this marker address, not as a null pointer. */
#define ABSENT ((const void *)BROX_ABSENT_ARGUMENT)

/* Twelve INTEGER*4 elements are also six REAL*8 ones, so the (2,3) cases of both types stay inside
   the array. */
static int data[12];
static const unsigned char mask[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
static const int one = 1, size1 = 1;
static const int rank2 = 2, extents23[2] = {2, 3}, extents24[2] = {2, 4};
static unsigned out[16];

/* SUMI4# of the (2,3) array with the result block (base, width, extent). */
static void sum(reduction *routine, int dim, const void *m, const int *mask_extents, unsigned base, unsigned extent)
{
    /* The (2,3) array leaves 3 elements for DIM 1 and 2 for DIM 2; the callers choose extent to
       agree with that or to break it. */
    unsigned block[4] = {base, 4, extent, 0};
    routine(&rank2, data, extents23, m, mask_extents, &size1, &dim, block, BROX_ABSENT_ARGUMENT);
}


/* The block holds addresses as 32-bit words, so this program needs 32-bit pointers. */
#define OUT ((unsigned)(unsigned long)out)

/* Base and extent do not fit either, so the case also shows that DIM is refused before the result
   block is looked at. */
static void dim_zero(void) { sum(SUMI4, 0, ABSENT, 0, 0x80000000u, 9); }
/* Here the mask's extents (2,4) are wrong as well, a further rival to the bad DIM. */
static void dim_negative(void) { sum(SUMI4, -1, mask, extents24, 0x80000000u, 9); }
/* Mask and base are in order, so DIM 3 of a rank 2 array is what stands out. */
static void dim_above_rank(void) { sum(MAXVALR8, 3, mask, extents23, OUT, 3); }
static void mask_extent(void) { sum(SUMI4, 1, mask, extents24, 0x80000000u, 9); }
/* Extent 3 is right for DIM 1 and no mask is given, which leaves the base as the only thing to
   refuse. */
static void undefined_result(void) { sum(SUMI4, 1, ABSENT, 0, 0x80000000u, 3); }
/* Extent 2 is right for DIM 2, so again only the base is at fault. */
static void disassociated_result(void) { sum(MAXLOCDI4, 2, ABSENT, 0, 0x80808080u, 2); }
/* One more than the base of the case undefined_result, with matching mask and extent: a test for
   the top bit alone would not tell the two apart. */
static void corrupt_result(void) { sum(SUMI4, 1, mask, extents23, 0x80000001u, 3); }
/* DIM 2 leaves 2 elements, but the block announces 3. */
static void result_extent(void) { sum(SUMI4, 2, ABSENT, 0, OUT, 3); }

/* MAXLOC over a whole array gives one subscript for each dimension, so a rank 2 array needs a
   result of extent 2. */
static void maxloc(unsigned base, unsigned extent, const void *m, const int *mask_extents)
{
    unsigned block[3] = {base, 4, extent};
    MAXLOCI4(&rank2, data, extents23, m, mask_extents, &size1, &one, block, BROX_ABSENT_ARGUMENT);
}
static void maxloc_corrupt(void) { maxloc(0x90000000u, 2, ABSENT, 0); }
static void maxloc_extent(void) { maxloc(OUT, 3, ABSENT, 0); }
/* The result fits; the mask is (2,4) against the array's (2,3). */
static void maxloc_mask(void) { maxloc(OUT, 2, mask, extents24); }

static void rank_eight(void)
{
    /* Fortran 90 allows seven dimensions. Extents of 1 keep the array to one element, so nothing
       is read beyond data. */
    static const int rank8 = 8, extents8[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    unsigned block[10] = {OUT, 4, 1, 1, 1, 1, 1, 1};
    SUMI4(&rank8, data, extents8, ABSENT, 0, &size1, &one, block, BROX_ABSENT_ARGUMENT);
}

/* A result on the stack of 2**32 INTEGER*4 elements (2**34 bytes, 0 in
 * 32 bits) and one of 2**28 (1 GB, beyond any stack): the probe runs into
 * the end of the stack, never into a short area. */
static void stack_result(const int *extents)
{
    static const int rank3 = 3, dim3 = 3;
    /* A base of 0 has the routine provide the result itself. data is far smaller than the extents
       claim, so the run must end before elements are summed. */
    unsigned block[4] = {0, 4, 0, 0};
    SUMI4(&rank3, data, extents, ABSENT, 0, &size1, &dim3, block, BROX_ABSENT_ARGUMENT);
    /* Printed only if the routine came back, which tells a late failure from one inside the call. */
    put_text("returned\n");
}
static void stack_result_wraps(void)
{
    /* DIM 3 drops the extent 2 and leaves 65536 x 65536 elements. */
    static const int extents[3] = {65536, 65536, 2};
    stack_result(extents);
}
static void stack_result_beyond_stack(void)
{
    /* 16384 x 16384 x 4 bytes is 2^30, which 32 bits hold, so here the size itself is the trouble
       and not its wrapping. */
    static const int extents[3] = {16384, 16384, 2};
    stack_result(extents);
}

/* Real lines raise their exceptions at the element: the sum's partial
 * overflows at the second element, the comparison with a NaN is invalid,
 * a denormal element is a denormal operand. */
static void real_line(reduction *routine, const double *v)
{
    static const int rank1 = 1, extent3 = 3;
    static double result;
    /* Reducing a vector along its one dimension gives a scalar, so the block ends after base and
       width. */
    unsigned block[2] = {(unsigned)(unsigned long)&result, 8};
    routine(&rank1, v, &extent3, ABSENT, 0, &size1, &one, block, BROX_ABSENT_ARGUMENT);
}
static void sum_overflow(void)
{
    /* The partial 3.4e308 is beyond the largest REAL*8, about 1.8e308, but an 80-bit register
       would hold it: the overflow comes at the second element only if each partial is rounded to
       REAL*8. */
    static const double v[3] = {1.7e308, 1.7e308, 1.0};
    real_line(SUMR8, v);
}
static void maxval_nan(void)
{
    /* 1.0, a quiet NaN, 2.0 */
    static const unsigned long long v[3] = {0x3FF0000000000000ull, 0x7FF8000000000000ull, 0x4000000000000000ull};
    /* The cast hands over the bit patterns as they are, so no arithmetic touches the NaN before
       the routine does. */
    real_line(MAXVALR8, (const double *)v);
}

static void product_i8_range(void)
{
    /* 2^32 times 2^31 is 2^63, just one above the largest INTEGER*8. */
    static const long long v[2] = {1LL << 32, 1LL << 31};
    static const int rank1 = 1, extent2 = 2;
    unsigned block[2] = {OUT, 8};
    PRODUCTI8(&rank1, v, &extent2, ABSENT, 0, &size1, &one, block, BROX_ABSENT_ARGUMENT);
}

/* COUNT# and ANY# of the (2,3) LOGICAL*1 array: DIM 3 before the result
 * block, then the block's extent. */
static void logical(logical_reduction *routine, int dim, unsigned base, unsigned extent)
{
    unsigned block[3] = {base, 4, extent};
    routine(&rank2, mask, extents23, &size1, &dim, block, BROX_ABSENT_ARGUMENT);
}
/* As in dim_zero, base and extent are wrong too, and DIM has to be refused first. */
static void count_dim_three(void) { logical(COUNT, 3, 0x80000000u, 9); }
/* Along DIM 2 two elements remain, while the block says 3. */
static void any_result_extent(void) { logical(ANY, 2, OUT, 3); }

/* MATMUL of A(2,3) with B(2,2), and with A(0,3): 417 before anything. */
static void matmul_shapes(void) { MATMULR8(data, data, 1, 2, 1, 1, out); }
/* m1 = -1 makes the product empty, so no element would ever be computed, yet the inner extents 3
   and 2 must still be compared. */
static void matmul_shapes_empty(void) { MATMULCX(data, data, -1, 2, 1, 1, out); }

/* PACK# of (1, 2, 3, 4) into a supplied result of `room` elements; UNPACK#
 * of two VECTOR elements into four, FIELD of `field_rank` (3 elements). */
static const int values[4] = {1, 2, 3, 4}, four = 4, zero_rank = 0;
/* The masks are INTEGER*4 words, hence the element size four beside them. The digits of each name
   are its elements. */
static const int mask1010[4] = {1, 0, 1, 0}, mask1110[4] = {1, 1, 1, 0}, mask0101[4] = {0, 1, 0, 1};
/* With mask_rank at zero_rank the mask is a scalar and its first element, true in mask1010, stands
   for the whole array. */
static void pack(const int *mask_rank, const void *m, const void *vector, int vector_size, unsigned room)
{
    unsigned block[3] = {OUT, 4, room};
    PACK(&one, values, &four, &four, mask_rank, m, &four, &four, vector, &vector_size, block, BROX_ABSENT_ARGUMENT);
}
/* Two elements are selected and there is room for one. */
static void pack_too_small(void) { pack(&one, mask1010, ABSENT, 0, 1); }
/* With VECTOR present the result has VECTOR's size, here 4 against a room of 3. */
static void pack_vector_size(void) { pack(&one, mask1010, values, 4, 3); }
/* A scalar true mask selects all four elements, more than the 3 of VECTOR; room equals VECTOR's
   size, so the result itself agrees. */
static void pack_true_short_vector(void) { pack(&zero_rank, mask1010, values, 3, 3); }
/* Without VECTOR the four selected elements set the size, and the room is 3. */
static void pack_true_result_size(void) { pack(&zero_rank, mask1010, ABSENT, 0, 3); }
static void pack_mask_extent(void)
{
    static const int three = 3;
    /* Room for all four elements leaves the mask's extent, 3 against 4, as the mismatch. */
    unsigned block[3] = {OUT, 4, 4};
    PACK(&one, values, &four, &four, &one, mask1010, &three, &four, ABSENT, &one, block, BROX_ABSENT_ARGUMENT);
}
static void unpack(const void *m, const int *field_rank, const int *field_extent)
{
    static const int two = 2;
    unsigned block[3] = {OUT, 4, 4};
    UNPACK(&one, values, &two, &four, m, &four, &four, field_rank, values, field_extent, block, BROX_ABSENT_ARGUMENT);
}
/* Three true elements ask for three values, but VECTOR has two. The scalar FIELD fits any mask. */
static void unpack_short_vector(void) { unpack(mask1110, &zero_rank, &four); }
static void unpack_field_extent(void)
{
    static const int three = 3;
    /* Two true elements match the two of VECTOR, so only FIELD's extent, 3 against the mask's 4,
       is wrong. */
    unpack(mask0101, &one, &three);
}

/* SPREAD# of a vector along DIM 3; TRANSPOSE# of (2,3) into a (3,3) result. */
static void spread_dim_three(void)
{
    /* Spreading a vector gives rank 2, so DIM may be 1 or 2. */
    static const int three = 3, two = 2;
    unsigned block[4] = {OUT, 4, 2, 2};
    SPREAD(&one, values, &two, &two, &three, block, BROX_ABSENT_ARGUMENT);
}
static void transpose_extent(void)
{
    /* The transpose of (2,3) is (3,2): the first extent agrees and the second does not. */
    unsigned block[4] = {OUT, 4, 3, 3};
    TRANSPOSE(data, extents23, &four, block, BROX_ABSENT_ARGUMENT);
}

/* RESHAPE# of (1, 2) to SHAPE `shape` (`count` values of rank `shape_rank`),
 * PAD (0) of rank `pad_rank` or absent, ORDER of rank `order_rank` or absent. */
static void reshape(const int *shape, int count, int shape_rank, const int *pad_rank, const int *order,
                    int order_count, int order_rank)
{
    /* A null pad_rank means that PAD is absent, a null order that ORDER is. The base 0 leaves the
       result to the routine, as in stack_result. */
    static const int two = 2, zero_pad = 0;
    unsigned block[10] = {0, 4, 0};
    RESHAPE(&one, values, &two, &four, &shape_rank, shape, &count, &four, pad_rank, pad_rank ? &zero_pad : ABSENT,
            &one, &order_rank, order ? order : ABSENT, &order_count, &four, block, BROX_ABSENT_ARGUMENT);
    put_text("returned\n");
}
static const int shape22[2] = {2, 2}, shape8[8] = {1, 1, 1, 1, 1, 1, 1, 1}, shape_negative[2] = {-1, 2};
static const int order11[2] = {1, 1}, order13[2] = {1, 3};
/* The shape asks for four elements, SOURCE has two and nothing fills the rest. */
static void reshape_without_pad(void) { reshape(shape22, 2, 1, 0, 0, 0, 1); }
/* ORDER must be a permutation of 1 and 2; (1, 1) names 1 twice and 2 not at all. */
static void reshape_order_twice(void) { reshape(shape22, 2, 1, &one, order11, 2, 1); }
/* 3 lies outside 1 to 2. */
static void reshape_order_range(void) { reshape(shape22, 2, 1, &one, order13, 2, 1); }
/* All extents are 1, so SOURCE is large enough and only the count of eight is too high. */
static void reshape_eight_extents(void) { reshape(shape8, 8, 1, &one, 0, 0, 1); }
static void reshape_negative_shape(void) { reshape(shape_negative, 2, 1, &one, 0, 0, 1); }
static void reshape_shape_rank(void) { reshape(shape22, 2, 2, &one, 0, 0, 1); }
/* PAD has a value but rank 0, where an array is required. */
static void reshape_scalar_pad(void) { reshape(shape22, 2, 1, &zero_rank, 0, 0, 1); }
static void reshape_order_rank(void) { reshape(shape22, 2, 1, &one, order11, 2, 2); }
/* One ORDER element is passed for a SHAPE of two. */
static void reshape_order_size(void) { reshape(shape22, 2, 1, &one, order11, 1, 1); }

/* CSHIFT# and EOSHIFT# of the (2,3) array: DIM first, then SHIFT's rank
 * (CSHIFT only) and extents, BOUNDARY's extents, the result block. */
static const int shift_one[3] = {1, 1, 1}, extent2[1] = {2}, extents33[2] = {3, 3}, three_dims = 3;
static void cshift(const void *dim, const int *shift_rank, const int *shift_extents, unsigned base)
{
    unsigned block[4] = {base, 4, 2, 3};
    CSHIFT(&rank2, data, extents23, &four, shift_rank, shift_one, shift_extents, &four, dim, block,
           BROX_ABSENT_ARGUMENT);
}
static void cshift_dim_zero(void) { cshift(&zero_rank, &one, extent2, 0x80000000u); }
/* SHIFT may be a scalar or have one dimension less than the array; rank 2 is one too many. */
static void cshift_shift_rank(void) { cshift(&one, &rank2, extents33, OUT); }
/* DIM 1 needs 3 shifts and extent2 offers 2. */
static void cshift_shift_extent(void) { cshift(&one, &one, extent2, OUT); }
/* A scalar SHIFT and an absent DIM leave nothing but the base to refuse. */
static void cshift_result_base(void) { cshift(ABSENT, &zero_rank, 0, 0x80808080u); }
static void eoshift(const void *dim, const int *boundary_rank, const int *boundary_extents, unsigned base,
                    unsigned extent)
{
    /* The first extent is always the right 2; callers vary only the second, which should be 3. */
    unsigned block[4] = {base, 4, 2, extent};
    EOSHIFT(&rank2, data, extents23, &four, &one, shift_one, extents33, &four, boundary_rank, shift_one,
            boundary_extents, dim, &zero_rank, block, BROX_ABSENT_ARGUMENT);
}
static void eoshift_dim_zero(void) { eoshift(&zero_rank, &one, extent2, 0x80000000u, 3); }
static void eoshift_dim_above_rank(void) { eoshift(&three_dims, &one, extent2, OUT, 3); }
/* SHIFT has 3 elements in all these calls, which is wrong for DIM 2; the scalar BOUNDARY cannot be
   at fault. */
static void eoshift_shift_extent(void) { eoshift(&rank2, &zero_rank, 0, OUT, 3); }
/* An absent DIM means 1, so SHIFT's 3 elements are right and BOUNDARY's 2 are not. */
static void eoshift_boundary_extent(void) { eoshift(ABSENT, &one, extent2, OUT, 3); }
static void eoshift_result_extent(void) { eoshift(ABSENT, &zero_rank, 0, OUT, 2); }

/* A refused call ends the process, so one run can cover one case only, picked by its name. */
static const struct named_case cases[] = {
    {"dim_zero", dim_zero},
    {"dim_negative", dim_negative},
    {"dim_above_rank", dim_above_rank},
    {"mask_extent", mask_extent},
    {"undefined_result", undefined_result},
    {"disassociated_result", disassociated_result},
    {"corrupt_result", corrupt_result},
    {"result_extent", result_extent},
    {"maxloc_corrupt", maxloc_corrupt},
    {"maxloc_extent", maxloc_extent},
    {"maxloc_mask", maxloc_mask},
    {"rank_eight", rank_eight},
    {"stack_result_wraps", stack_result_wraps},
    {"stack_result_beyond_stack", stack_result_beyond_stack},
    {"sum_overflow", sum_overflow},
    {"maxval_nan", maxval_nan},
    {"product_i8_range", product_i8_range},
    {"count_dim_three", count_dim_three},
    {"any_result_extent", any_result_extent},
    {"matmul_shapes", matmul_shapes},
    {"pack_too_small", pack_too_small},
    {"pack_vector_size", pack_vector_size},
    {"pack_true_short_vector", pack_true_short_vector},
    {"pack_true_result_size", pack_true_result_size},
    {"pack_mask_extent", pack_mask_extent},
    {"unpack_short_vector", unpack_short_vector},
    {"unpack_field_extent", unpack_field_extent},
    {"spread_dim_three", spread_dim_three},
    {"transpose_extent", transpose_extent},
    {"reshape_without_pad", reshape_without_pad},
    {"reshape_order_twice", reshape_order_twice},
    {"reshape_order_range", reshape_order_range},
    {"reshape_eight_extents", reshape_eight_extents},
    {"reshape_negative_shape", reshape_negative_shape},
    {"reshape_shape_rank", reshape_shape_rank},
    {"reshape_scalar_pad", reshape_scalar_pad},
    {"reshape_order_rank", reshape_order_rank},
    {"reshape_order_size", reshape_order_size},
    {"matmul_shapes_empty", matmul_shapes_empty},
    {"cshift_dim_zero", cshift_dim_zero},
    {"cshift_shift_rank", cshift_shift_rank},
    {"cshift_shift_extent", cshift_shift_extent},
    {"cshift_result_base", cshift_result_base},
    {"eoshift_dim_zero", eoshift_dim_zero},
    {"eoshift_dim_above_rank", eoshift_dim_above_rank},
    {"eoshift_shift_extent", eoshift_shift_extent},
    {"eoshift_boundary_extent", eoshift_boundary_extent},
    {"eoshift_result_extent", eoshift_result_extent},
};

int main(int argc, char **argv)
{

    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    /* Reached only when the chosen case came back, so this text means that the routine accepted
       its arguments. */
    put_text("nothing raised\n");
    return 0;
}
