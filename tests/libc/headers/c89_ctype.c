/* <ctype.h>: the thirteen functions on ASCII, on bytes above 127 and on EOF. */
#include <ctype.h>

typedef int (*classifier)(int);
/* The order matters to the last check in main, which calls toupper as entry 12. A name without
   parentheses is no use of a function-like macro, so the table takes the address of real
   functions. */
static const classifier functions[] = {isalnum, isalpha, iscntrl, isdigit, isgraph, islower, isprint,
                                       ispunct, isspace, isupper, isxdigit, tolower, toupper};

#include "c89_check.h"

int main(void)
{
    CHECK(isalnum('7') && isalnum('q') && !isalnum('_'));
    /* Byte 0xE9 counts as no letter and toupper leaves it alone, yet isgraph and isprint accept it
       below. The value -1 stands for EOF. */
    CHECK(isalpha('Z') && !isalpha('1') && !isalpha(0xE9));
    CHECK(iscntrl('\n') && iscntrl(127) && !iscntrl(' '));
    CHECK(isdigit('0') && isdigit('9') && !isdigit('a') && !isdigit(-1));
    CHECK(isgraph('!') && !isgraph(' ') && isgraph(0xE9));
    CHECK(islower('a') && !islower('A'));
    CHECK(isprint(' ') && !isprint('\t') && isprint(0xE9));
    CHECK(ispunct('.') && !ispunct('a') && !ispunct(' '));
    CHECK(isspace(' ') && isspace('\v') && isspace('\r') && !isspace('x'));
    CHECK(isupper('Q') && !isupper('q'));
    CHECK(isxdigit('f') && isxdigit('F') && isxdigit('0') && !isxdigit('g'));
    CHECK(tolower('A') == 'a' && tolower('a') == 'a' && tolower('1') == '1' && tolower(-1) == -1);
    CHECK(toupper('z') == 'Z' && toupper(0xE9) == 0xE9);
    CHECK(functions[12]('b') == 'B');
    return report("ctype.h");
}
