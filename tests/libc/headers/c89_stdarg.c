/* <stdarg.h>: va_list, va_start, va_arg and va_end over ints, doubles and
 * pointers, and a list handed on to vsprintf. */
#include <stdarg.h>

/* Takes count pairs, each a kind and then a value. 'i' announces an int and 'd' a double, while
   another kind is read as a pointer to a double. A kind that does not match its value makes va_arg
   read the wrong type. */
static double sum(int count, ...)
{
    va_list arguments;
    double total = 0;
    va_start(arguments, count);
    while (count-- > 0) {
        int kind = va_arg(arguments, int);
        if (kind == 'i')
            total += va_arg(arguments, int);
        else if (kind == 'd')
            total += va_arg(arguments, double);
        else
            total += *va_arg(arguments, const double *);
    }
    va_end(arguments);
    return total;
}

#include "c89_check.h"

static int formatted(char *into, const char *format, ...)
{
    va_list arguments;
    int n;
    va_start(arguments, format);
    n = vsprintf(into, format, arguments);
    /* After vsprintf has used the list its value is indeterminate, so it is only ended here. */
    va_end(arguments);
    return n;
}

int main(void)
{
    double half = 0.5;
    char text[40];
    CHECK(sum(0) == 0);
    CHECK(sum(3, 'i', 2, 'd', 1.25, 'p', &half) == 3.75);
    /* "7-x-2.5" is seven characters, so the terminator falls at text[7]. */
    CHECK(formatted(text, "%d-%s-%.1f", 7, "x", 2.5) == 7);
    CHECK(text[0] == '7' && text[2] == 'x' && text[6] == '5' && text[7] == 0);
    return report("stdarg.h");
}
