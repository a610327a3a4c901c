/* A program whose fatal report is shown in its windows (not on the console),
 * driven by a thread of its own: a run-time error or an access violation. */
#include <brox/runtime.h>
#include <string.h>
#include "report_driver.h"

__attribute__((noinline)) static void write_zero(void) { __asm__ volatile("movl $1, 0" : : : "memory"); }

__attribute__((noinline)) static int inner(int x)
{
    write_zero();
    __asm__ volatile("" : "+r"(x));
    return x + 1;
}

__attribute__((noinline)) static int outer(int x)
{
    int r = inner(x + 1);
    __asm__ volatile("" : "+r"(r));
    return r + 1;
}

int __stdcall VirtualProtect(void *address, unsigned long size, unsigned protect, unsigned *old);

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    static const int division_by_zero = 22;
    unsigned old;
    VirtualProtect(0, 4096, 1 /* PAGE_NOACCESS */, &old);
    report_driver_start(how);
    if (!strncmp(how, "details_", 8))
        outer(0);
    C_FAIL(&division_by_zero);
}
