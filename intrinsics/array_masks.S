// The entries of COUNT#, ANY# and ALL# over their descriptors
// (array_masks.cpp).
#include "array_result.inc"

    array_entry _array_count, _array_count_family
    array_entry _array_any, _array_any_family
    array_entry _array_all, _array_all_family
