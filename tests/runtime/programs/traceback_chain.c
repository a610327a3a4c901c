/* Routines that fail through a chain of calls, or after recursing, so that
 * the traceback names them. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

static const int division_by_zero = 22;

__attribute__((noinline)) int g(int x)
{
    if (x >= 0)
        C_FAIL(&division_by_zero);
    return x;
}

__attribute__((noinline)) int f(int x)
{
    int r = g(x);
    return r + 1;
}

/* The volatile count keeps the compiler from turning the recursion into a loop. */
static volatile int depth;

__attribute__((noinline)) int r(int n)
{
    if (n == 0)
        C_FAIL(&division_by_zero);
    ++depth;
    int v = r(n - 1);
    --depth;
    return v + depth;
}

/* Asks for the traceback of its own callers, and for its caller's name. */
__attribute__((noinline)) int h(void)
{
    static char text[4096];
    char name[81];
    unsigned offset;
    __get_traceback_information(text);
    put_text(text);
    __find_caller_routine(name, &offset);
    put_text("caller");
    put_text(name);
    put_text(" +");
    put_hex(offset);
    put_text("\n");
    return 0;
}

static void say_exit(void) { put_text("atexit ran\n"); }

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    if (!strcmp(how, "chain")) {
        atexit(say_exit); /* never runs: a fatal error ends the program at once */
        return f(1);
    }
    if (!strcmp(how, "recursion"))
        return r(4);
    if (!strcmp(how, "own"))
        return h();
    return 0;
}
