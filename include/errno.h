/* broxlibc: errno. Its values are the library's own codes -1000 to -1008 or
 * positive Windows error codes (GetLastError). */
#ifndef BROX_ERRNO_H
#define BROX_ERRNO_H

#include "brox/abi.h"

BROX_BEGIN_C

int *__errno_address(void);
#define errno (*__errno_address())

void set_errno(int value);
int get_errno(void);

/* The library's codes of the two standard conditions. */
#define ERANGE (-1001) /* "Range error." */
#define EDOM (-1002)   /* "Domain error." */

BROX_END_C

#endif
