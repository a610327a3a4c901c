/* <stddef.h>: NULL, offsetof, ptrdiff_t, size_t and wchar_t. */
#include <stddef.h>
#include "c89_compile_check.h"

#ifndef NULL
#error "NULL"
#endif

/* The layout behind the two offsetof checks: c at 0, three bytes of padding, i at 4 to 7, then d
   at 8. */
struct record {
    char c;
    int i;
    double d;
};
/* Converting -1 to an unsigned type gives its largest value, while a signed type keeps it below
   zero. */
CHECK_AT_COMPILE(size_t_is_unsigned, (size_t)-1 > 0);
CHECK_AT_COMPILE(size_t_holds_sizeof, sizeof(size_t) == sizeof(sizeof(int)));
CHECK_AT_COMPILE(ptrdiff_t_is_signed, (ptrdiff_t)-1 < 0);
CHECK_AT_COMPILE(wchar_t_holds_16_bits, sizeof(wchar_t) == 2 && (wchar_t)-1 > 0);
CHECK_AT_COMPILE(offsetof_of_the_int, offsetof(struct record, i) == 4);
CHECK_AT_COMPILE(offsetof_of_the_double, offsetof(struct record, d) == 8);

#include "c89_check.h"

int main(void)
{
    char bytes[10];
    char *null = NULL;
    /* Subtracting pointers counts elements, here 7 - 2 = 5. */
    ptrdiff_t distance = &bytes[7] - &bytes[2];
    wchar_t wide = L'A';
    CHECK(null == 0);
    CHECK(distance == 5);
    CHECK(wide == 65);
    return report("stddef.h");
}
