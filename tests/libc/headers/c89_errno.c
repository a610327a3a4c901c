/* <errno.h>: errno is a modifiable lvalue; EDOM and ERANGE are what the
 * maths and conversion functions store. */
#include <errno.h>

#if !defined(EDOM) || !defined(ERANGE) || EDOM == ERANGE
#error "EDOM and ERANGE"
#endif

#include <math.h>
#include <stdlib.h>
#include "c89_check.h"

int main(void)
{
    errno = 0;
    CHECK(errno == 0);
    errno = 12345;
    CHECK(errno == 12345);
    errno = 0;
    sqrt(-1.0);
    CHECK(errno == EDOM);
    errno = 0;
    strtod("1e999", 0);
    CHECK(errno == ERANGE);
    errno = 0;
    strtol("99999999999999", 0, 10);
    CHECK(errno == ERANGE);
    return report("errno.h");
}
