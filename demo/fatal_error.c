/* A program that divides by zero the way compiled code reports it: a
 * numbered run-time error. The library writes the report and ends the
 * program with exit code 1; the atexit function never runs. */
#include <brox/runtime.h>
#include <io.h>
#include <stdlib.h>

static void goodbye(void) { write(1, "not printed\n", 12); }

int main(void)
{
    static const int division_by_zero = 22;
    atexit(goodbye);
    write(1, "About to divide by zero...\n", 27);
    C_FAIL(&division_by_zero);
}
