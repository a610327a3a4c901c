/* A C program on the library's maths: results as double bit patterns and
 * errno after each call. */
#include <brox/runtime.h>
#include <math.h>
#include "test_output.h"

static void show(const char *what, double value)
{
    unsigned words[2];
    __builtin_memcpy(words, &value, 8);
    int *error = __errno_address();
    put_text(what);
    put_text(" ");
    put_hex(words[1]);
    put_hex(words[0]);
    put_text(" errno ");
    put_int(*error);
    put_text("\n");
    *error = 0;
}

int main(void)
{
    show("exp(1)", exp(1.0));
    show("exp(708.3)", exp(708.3));
    show("log(-1)", log(-1.0));
    show("log10(0)", log10(0.0));
    show("pow(-2,3)", pow(-2.0, 3.0));
    show("pow(2,0.5)", pow(2.0, 0.5));
    show("sqrt(-4)", sqrt(-4.0));
    show("atan2(0,0)", atan2(0.0, 0.0));
    show("fmod(-7,2)", fmod(-7.0, 2.0));
    show("sin(1e6)", sin(1e6));
    show("expl(1000)/1e434", (double)(expl(1000.0L) / 1e434L));
    return 0;
}
