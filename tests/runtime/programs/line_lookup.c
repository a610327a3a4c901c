/* Source lines of the program's own routines. Run as built (no line
 * numbers) and as the fixture that add_coff_lines.py makes of it. */
#include <brox/runtime.h>
#include "test_output.h"

__attribute__((noinline)) int alpha(int x) { return x * 3 + 1; }
__attribute__((noinline)) int beta(int x) { return x * 5 + 2; }
__attribute__((noinline)) static int gamma(int x) { return x * 7 + 3; }

static void lookup(const char *label, unsigned address)
{
    char name[256], text[300];
    int line = 0;
    int answer = where_is_location(address, name, &line);
    put_text(label);
    put_text(": ");
    put_int(answer);
    if (answer == -1) {
        put_text(" line ");
        put_int(line);
        get_lineno_from_address(address, text);
        put_text(text);
    }
    put_text("\n");
}

int main(void)
{
    lookup("alpha at a line start", (unsigned)alpha + 4);
    lookup("alpha after it", (unsigned)alpha + 5);
    lookup("beta", (unsigned)beta + 7);
    lookup("gamma (static)", (unsigned)gamma + 3);
    lookup("strlen, in the library", (unsigned)strlen);
    lookup("again", (unsigned)alpha + 5);
    close_module_file();
    lookup("after closing", (unsigned)alpha + 5);
    return alpha(0) + beta(0) + gamma(0) - 6;
}
