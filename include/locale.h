/* broxlibc: the locale. One locale exists: "C". */
#ifndef BROX_LOCALE_H
#define BROX_LOCALE_H

#include <stddef.h>
#include "brox/abi.h"

/* Declares the standard locale interface: setlocale takes one of the LC_ category numbers, and
   localeconv gives the formatting conventions as an lconv record. */
BROX_BEGIN_C

#define LC_ALL 0
#define LC_COLLATE 1
#define LC_CTYPE 2
#define LC_MONETARY 3
#define LC_NUMERIC 4
#define LC_TIME 5

struct lconv {
    char *decimal_point;
    char *thousands_sep;
    char *grouping;
    char *int_curr_symbol;
    char *currency_symbol;
    char *mon_decimal_point;
    char *mon_thousands_sep;
    char *mon_grouping;
    char *positive_sign;
    char *negative_sign;
    /* By the C standard, CHAR_MAX in this or a later member means "not available"; its value
       follows the signedness of char. */
    char int_frac_digits;
    char frac_digits;
    char p_cs_precedes;
    char p_sep_by_space;
    char n_cs_precedes;
    char n_sep_by_space;
    char p_sign_posn;
    char n_sign_posn;
};

char *setlocale(int category, const char *name);
struct lconv *localeconv(void);

BROX_END_C

#endif
