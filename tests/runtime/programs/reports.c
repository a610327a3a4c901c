/* The specific exception reports and the abnormal endings, one case per
 * argument: a write to address 0, underflows, the checking mode's argument
 * probes, a single step, a deep traceback, cleanup routines, abort and the
 * fatal-message boxes. */
#include <brox/runtime.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

__attribute__((noinline)) static void write_zero(void) { __asm__ volatile("movl $1, 0" : : : "memory"); }

/* 1e-2500 squared into ST(0): far below the smallest normal value. */
__attribute__((noinline)) static long double underflowing_multiply(void)
{
    static const long double tiny = 1e-2500L;
    long double result;
    __asm__ volatile("fldt %1\n\tfmul %%st(0), %%st\n\tfstpt %0\n\tfwait" : "=m"(result) : "m"(tiny));
    return result;
}

/* The probe compiled checking-mode code makes before writing a dummy
 * argument: test ds:[reg], reg. */
__attribute__((noinline)) static void argument_probe(unsigned value)
{
    __asm__ volatile(".byte 0x3e, 0x85, 0x00" : : "a"(value) : "memory");
}

__attribute__((noinline)) static void single_step(void)
{
    __asm__ volatile("pushfl\n\torl $0x100, (%%esp)\n\tpopfl\n\tnop\n\tnop" : : : "memory");
}

/* Twelve routines with long names, each calling the next: their traceback
 * is longer than its pane. */
#define LINK(n, next)                                                                                              \
    __attribute__((noinline)) static int a_routine_with_a_rather_long_name_##n(int x)                              \
    {                                                                                                              \
        int r = next(x + 1);                                                                                       \
        __asm__ volatile("" : "+r"(r));                                                                            \
        return r + 1;                                                                                              \
    }
__attribute__((noinline)) static int deepest(int x)
{
    write_zero();
    return x;
}
LINK(12, deepest)
LINK(11, a_routine_with_a_rather_long_name_12)
LINK(10, a_routine_with_a_rather_long_name_11)
LINK(09, a_routine_with_a_rather_long_name_10)
LINK(08, a_routine_with_a_rather_long_name_09)
LINK(07, a_routine_with_a_rather_long_name_08)
LINK(06, a_routine_with_a_rather_long_name_07)
LINK(05, a_routine_with_a_rather_long_name_06)
LINK(04, a_routine_with_a_rather_long_name_05)
LINK(03, a_routine_with_a_rather_long_name_04)
LINK(02, a_routine_with_a_rather_long_name_03)
LINK(01, a_routine_with_a_rather_long_name_02)

static void first_cleanup(void) { put_text("first cleanup\n"); }
static void second_cleanup(void) { put_text("second cleanup\n"); }

/* 1.0 / 0.0 with zero divides unmasked. */
__attribute__((noinline)) static void divide_by_zero(void)
{
    double result;
    __asm__ volatile("fld1\n\tfldz\n\tfdivrp\n\tfstpl %0\n\tfwait" : "=m"(result));
}

/* The square root of -1 with invalid operations unmasked; the wait right
 * after it marks a square root the program asked for. */
__attribute__((noinline)) static void negative_square_root(void)
{
    static const unsigned short invalid_unmasked = 0x033E;
    double result;
    __asm__ volatile("fldcw %1\n\tfld1\n\tfchs\n\tfsqrt\n\tfwait\n\tfstpl %0" : "=m"(result) : "m"(invalid_unmasked));
}

/* Trap 5: the underflow repaired from inside the trap procedure. */
static int repair_in_trap(void)
{
    put_int_line("clear_flt_underflow", clear_flt_underflow());
    return 0;
}

static void say_exit(void) { put_text("atexit ran\n"); }

void __stdcall RaiseException(unsigned code, unsigned flags, unsigned count, const unsigned *arguments);
void __debugger_mode(void);
int __stdcall VirtualProtect(void *address, unsigned long size, unsigned protect, unsigned *old);

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    unsigned old;
    /* Wine may map the lowest page (for DOS programs): make it fault as on Windows. */
    VirtualProtect(0, 4096, 1 /* PAGE_NOACCESS */, &old);
    atexit(say_exit);
    if (!strcmp(how, "write_zero"))
        write_zero();
    else if (!strcmp(how, "underflow")) {
        long double result = underflowing_multiply();
        put_text(result == 0.0L ? "result 0.0\n" : "result not zero\n");
        result = underflowing_multiply();
        put_text(result == 0.0L ? "again 0.0\n" : "again not zero\n");
    } else if (!strcmp(how, "underflow_count")) {
        underflowing_multiply();
        underflowing_multiply();
        put_int_line("underflows", __get_underflow_count());
    } else if (!strcmp(how, "underflow_trap")) {
        __set_exception_trap(5, repair_in_trap);
        put_text(underflowing_multiply() == 0.0L ? "result 0.0\n" : "result not zero\n");
    } else if (!strcmp(how, "undefined_argument"))
        argument_probe(0x80808080u);
    else if (!strcmp(how, "constant_argument"))
        argument_probe(0x10u);
    else if (!strcmp(how, "single_step"))
        single_step();
    else if (!strcmp(how, "single_step_counted")) {
        __debugger_mode();
        single_step();
    } else if (!strcmp(how, "illegal_location")) {
        static const unsigned write_to_nowhere[2] = {1, 0xFFFFFFFFu};
        RaiseException(0xC0000005, 0, 2, write_to_nowhere);
    } else if (!strcmp(how, "control_c_exit"))
        RaiseException(0xC000013A, 0, 0, 0);
    else if (!strcmp(how, "deep"))
        a_routine_with_a_rather_long_name_01(0);
    else if (!strcmp(how, "cleanup")) {
        __add_cleanup_routine(first_cleanup);
        __add_cleanup_routine(second_cleanup);
        divide_by_zero();
    } else if (!strcmp(how, "square_root"))
        negative_square_root();
    else if (!strcmp(how, "abort"))
        abort();
    else if (!strcmp(how, "mprintfk"))
        put_int_line("mprintfk returned", mprintfk("fatal text"));
    else if (!strcmp(how, "mprintfc"))
        put_int_line("mprintfc returned", mprintfc("Notice", "notice text"));
    else if (!strcmp(how, "verbose")) {
        display_ex_message(1);
        write_zero();
    }
    put_text("went on\n");
    return 0;
}
