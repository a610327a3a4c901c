/* <locale.h>: the six categories, NULL, struct lconv, setlocale and
 * localeconv of the one locale "C". */
#include <locale.h>

#ifndef NULL
#error "NULL"
#endif
#if LC_ALL == LC_COLLATE || LC_CTYPE == LC_MONETARY || LC_NUMERIC == LC_TIME || LC_COLLATE == LC_TIME
#error "the categories are distinct"
#endif

/* Static initialisers must be constant expressions, which the standard requires of these macros.
   The loop in main has the count 6 written out, so it must change with this table. */
static const int categories[] = {LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME};

#include <limits.h>
#include <string.h>
#include "c89_check.h"

int main(void)
{
    struct lconv *c;
    int i;
    for (i = 0; i < 6; ++i) {
        const char *name = setlocale(categories[i], "C");
        CHECK(name && strcmp(name, "C") == 0);
        /* A null name only asks for the current setting, so the answer must still be the "C" set
           just before. */
        name = setlocale(categories[i], NULL);
        CHECK(name && strcmp(name, "C") == 0);
    }
    /* A locale the library does not have is refused with a null pointer. */
    CHECK(setlocale(LC_ALL, "fr_FR") == NULL);
    c = localeconv();
    CHECK(strcmp(c->decimal_point, ".") == 0);
    CHECK(*c->thousands_sep == 0 && *c->grouping == 0 && *c->int_curr_symbol == 0 && *c->currency_symbol == 0);
    CHECK(*c->mon_decimal_point == 0 && *c->mon_thousands_sep == 0 && *c->mon_grouping == 0);
    CHECK(*c->positive_sign == 0 && *c->negative_sign == 0);
    /* In these char members CHAR_MAX means that the locale gives no value, which is why limits.h
       is included. */
    CHECK(c->int_frac_digits == CHAR_MAX && c->frac_digits == CHAR_MAX && c->p_cs_precedes == CHAR_MAX);
    CHECK(c->p_sep_by_space == CHAR_MAX && c->n_cs_precedes == CHAR_MAX && c->n_sep_by_space == CHAR_MAX);
    CHECK(c->p_sign_posn == CHAR_MAX && c->n_sign_posn == CHAR_MAX);
    return report("locale.h");
}
