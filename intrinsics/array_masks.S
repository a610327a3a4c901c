// The entries of COUNT#, ANY# and ALL# (array_masks.cpp) and of PACK# and
// UNPACK# (array_gather.cpp), RESHAPE# (array_reshape.cpp), TRANSPOSE# and
// SPREAD# (array_rearrange.cpp), CSHIFT# and EOSHIFT# (array_shift.cpp) over
// their descriptors.
#include "array_result.inc"

    array_entry _array_count, _array_count_family
    array_entry _array_any, _array_any_family
    array_entry _array_all, _array_all_family
    array_entry _array_pack, _array_pack_family
    array_entry _array_unpack, _array_unpack_family
    array_entry _array_transpose, _array_transpose_family
    array_entry _array_spread, _array_spread_family
    array_entry _array_reshape, _array_reshape_family
    array_entry _array_cshift, _array_cshift_family
    array_entry _array_eoshift, _array_eoshift_family
