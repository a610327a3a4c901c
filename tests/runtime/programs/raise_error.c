/* Raises a run-time error in the way named by its argument. An atexit
 * function is registered first: the fatal road must never run it. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

/* Raises one error, chosen by the program's argument, through the entry that compiled code or a
   user would call. Each case is a small function in the table, and main prints "nothing raised"
   only when the chosen one comes back. A non-zero answer from run_named_case gives status 2. */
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
    /* Takes the address of the label on the call in the later asm statement. It is printed first,
       so that it can be compared with the place the error report names. */
    __asm__ volatile("leal 1f, %0" : "=r"(call_site));
    put_text("call at ");
    put_hex((unsigned)call_site);
    put_text("\n");
    __asm__ volatile("1: call %P0" : : "i"(frobnicate_thunk));
}

static const int division_by_zero = 22, missing_routine = 29;

static void c_fail(void) { C_FAIL(&division_by_zero); }
static void missing_by_number(void) { C_FAIL(&missing_routine); }
/* The routine takes a value in EAX, which a plain C call could not set, so the call goes through
   ECX. */
static void interrupt7f_mod_zero(void) { __asm__ volatile("call *%1" : : "a"(32), "c"(interrupt7f)); }
/* The text is padded with blanks and its length, 12, is passed separately. */
static void f2_fail(void) { __F2_FAIL("Disk gone   ", 12); }
static void f2_blank(void) { __F2_FAIL("      ", 6); }
static void f90_failure(void) { __f90_failure("Array section too small"); }

static void failure_through_handler(void)
{
    __set_user_failure_handler(user_handler);
    C_FAIL(&division_by_zero);
}

static void exit_7(void)
{
    /* The C standard runs these in reverse order: h, g, f, and last at_exit, which main registered
       first. */
    atexit(exit_f);
    atexit(exit_g);
    atexit(exit_h);
    exit(7);
}

static const struct named_case cases[] = {
    {"c_fail", c_fail},
    {"missing_by_number", missing_by_number},
    {"interrupt7f", interrupt7f_mod_zero},
    {"f2_fail", f2_fail},
    {"f2_blank", f2_blank},
    {"f90_failure", f90_failure},
    {"undefined_function", call_unbound_routine},
    {"user_handler", failure_through_handler},
    {"exit", exit_7},
};

int main(int argc, char **argv)
{
    atexit(at_exit);
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    put_text("nothing raised\n");
    return 0;
}
