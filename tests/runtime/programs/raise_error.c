/* Raises a run-time error in the way named by its argument. An atexit
 * function is registered first: the fatal road must never run it. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

void interrupt7f(void) BROX_NAME("INTERRUPT7F#");
void __undefined_function(void);

static void at_exit(void) { put_text("atexit ran\n"); }
static void exit_f(void) { put_text("f\n"); }
static void exit_g(void) { put_text("g\n"); }
static void exit_h(void) { put_text("h\n"); }

static void user_handler(int number)
{
    put_text("handler got ");
    put_int(number);
    put_text("\n");
}

/* What the thunk of an unbound routine does: push the name, enter the library. */
__attribute__((naked)) static void frobnicate_thunk(void)
{
    __asm__ volatile("pushl $frobnicate_name\n\t"
                     "call ___undefined_function");
}
const char frobnicate_name[] __asm__("frobnicate_name") = "Frobnicate";

__attribute__((noinline)) static void call_unbound_routine(void)
{
    void *call_site;
    __asm__ volatile("leal 1f, %0" : "=r"(call_site));
    put_text("call at ");
    put_hex((unsigned)call_site);
    put_text("\n");
    __asm__ volatile("1: call %P0" : : "i"(frobnicate_thunk));
}

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    static const int division_by_zero = 22, missing_routine = 29;
    atexit(at_exit);

    if (!strcmp(how, "c_fail"))
        C_FAIL(&division_by_zero);
    if (!strcmp(how, "missing_by_number"))
        C_FAIL(&missing_routine);
    if (!strcmp(how, "interrupt7f"))
        __asm__ volatile("call *%1" : : "a"(32), "c"(interrupt7f));
    if (!strcmp(how, "f2_fail"))
        __F2_FAIL("Disk gone   ", 12);
    if (!strcmp(how, "f2_blank"))
        __F2_FAIL("      ", 6);
    if (!strcmp(how, "f90_failure"))
        __f90_failure("Array section too small");
    if (!strcmp(how, "undefined_function"))
        call_unbound_routine();
    if (!strcmp(how, "user_handler")) {
        __set_user_failure_handler(user_handler);
        C_FAIL(&division_by_zero);
    }
    if (!strcmp(how, "exit")) {
        atexit(exit_f);
        atexit(exit_g);
        atexit(exit_h);
        exit(7);
    }
    put_text("nothing raised\n");
    return 0;
}
