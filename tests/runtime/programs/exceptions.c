/* Exceptions as the library's handler takes them, one case per argument:
 * user traps, reports, the debugger's share, non-continuable exceptions, a
 * fault inside a report, the stack overflow, and calls of the handler's
 * entries with records made here. */
#include <brox/runtime.h>
#include <brox/virtual_storage.h>
#include <math.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

void WINAPI RaiseException(unsigned code, unsigned flags, unsigned count, const unsigned *arguments);
void WINAPI ExitProcess(unsigned code);
int WINAPI VirtualProtect(void *address, unsigned long size, unsigned protect, unsigned *old);

typedef struct {
    void *base, *allocation_base;
    unsigned allocation_protect, region_size, state, protect, type;
} memory_information;
unsigned WINAPI VirtualQuery(const void *address, memory_information *info, unsigned length);

enum { kPage = 4096, kReserve = 0x2000, kCommit = 0x1000, kExecuteReadWrite = 0x40 };
enum { kNonContinuable = 1, kUnwinding = 2, kI386Context = 0x10000 };

/* ---- Code the cases run --------------------------------------------------- */

/* The faults happen in leaf routines without a frame: the traceback names
 * them, then the callers of the case routines that call them. */
__attribute__((naked)) static void breakpoint(void) { __asm__ volatile("int3\n\tret"); }

__attribute__((noinline)) static unsigned divide_by_zero(void)
{
    unsigned quotient, zero = 0;
    __asm__ volatile("xorl %%edx, %%edx\n\tmovl $7, %%eax\n\tdivl %1" : "=a"(quotient) : "c"(zero) : "edx");
    return quotient;
}

__attribute__((noinline)) static int read_address(unsigned address) { return *(volatile int *)address; }

/* 3.0 / 0.0 with the library's control word (zero divide unmasked): the
 * fault comes at the store, which leaves the dividend when continued. */
__attribute__((noinline)) static double float_divide_by_zero(void)
{
    double dividend = 3.0, zero = 0.0, result = -1.0;
    __asm__ volatile("fldl %1\n\tfdivl %2\n\tfstpl %0\n\tfwait" : "=m"(result) : "m"(dividend), "m"(zero));
    return result;
}

/* A subnormal operand, with denormal operands unmasked. */
__attribute__((noinline)) static void denormal_operand(void)
{
    static const unsigned long long subnormal = 1;
    double result;
    __asm__ volatile("fldl %1\n\tfstpl %0\n\tfwait" : "=m"(result) : "m"(subnormal));
}

__attribute__((noinline)) static int recurse(void)
{
    volatile char frame[1024];
    frame[0] = 1;
    return recurse() + frame[0];
}

/* ---- A handler of the program's own, further down the chain -------------- */

typedef struct seh_record {
    struct seh_record *link;
    void *handler;
} seh_record;

static int __cdecl next_handler(unsigned *record, void *frame, void *context, void *dispatcher)
{
    (void)frame, (void)context, (void)dispatcher;
    if (record[1] & (kUnwinding | 4))
        return 1;
    put_text("the next handler saw ");
    put_unsigned(record[0], 16, 8);
    put_text("\n");
    ExitProcess(3);
    return 1;
}

/* Links the program's record, then the library's again above it. */
static void handler_below_the_library(seh_record *record)
{
    __asm__ volatile("movl %%fs:0, %0" : "=r"(record->link));
    record->handler = (void *)next_handler;
    __asm__ volatile("movl %0, %%fs:0" : : "r"(record) : "memory");
    INSTALL_BROX_EXCEPTION_HANDLER();
}

/* ---- Trap procedures -------------------------------------------------------- */

static int trap_calls;

static int count_and_continue(void)
{
    ++trap_calls;
    return 0;
}

static int say_and_end(void)
{
    put_text("trap 13 called\n");
    return -2;
}

static int clear_saved_status(void)
{
    put_text("trap 13: saved status has zero divide ");
    put_int((_status87() & 0x04) != 0);
    put_text("\n");
    _clear87();
    return 0;
}

static int every_exception(void)
{
    ++trap_calls;
    put_text(trap_calls == 1 ? "trap 12 called for the breakpoint\n" : "trap 12 called again\n");
    return trap_calls == 1 ? 0 : 1;
}

static int fault_inside(void) { return read_address(0x10); }

static int say_and_continue(void)
{
    put_text("trap 12 called\n");
    return 0;
}

static int breakpoint_seen(void)
{
    put_text("trap 9 called\n");
    return 0;
}

/* ---- Cases ---------------------------------------------------------------------- */

__attribute__((noinline)) static void breakpoint_report(void)
{
    put_text("breakpoint at ");
    put_unsigned((unsigned)breakpoint, 16, 8);
    put_text("\n");
    breakpoint();
    put_text("after the breakpoint\n");
}

__attribute__((noinline)) static void breakpoint_trap(void)
{
    __set_exception_trap(9, count_and_continue);
    breakpoint();
    put_int_line("after the breakpoint, trap 9 calls", trap_calls);
}

__attribute__((noinline)) static void trap12_first(void)
{
    __set_exception_trap(9, count_and_continue);
    set_exception_trap(12, every_exception);
    breakpoint();
    put_text("after the breakpoint\n");
    read_address(0x10);
}

__attribute__((noinline)) static void float_trap(void)
{
    __set_exception_trap(13, clear_saved_status);
    int result = (int)float_divide_by_zero();
    put_text("continued, result ");
    put_int(result);
    put_text(", status now ");
    put_int(_status87() & 0x3F);
    put_text("\n");
}

__attribute__((noinline)) static void access_violation(void)
{
    volatile char *region = setup_expanding_region("touched", 4 * kPage);
    put_int_line("region page read", region[kPage]);
    read_address(0x10);
}

__attribute__((noinline)) static void unknown_processor(void)
{
    unsigned record[20] = {0x80000003};
    unsigned context[204] = {0};
    __brox_exception_handler2(record, 0, context, 0);
    put_text("returned\n");
}

static const char *page_state(const void *p)
{
    memory_information info;
    VirtualQuery(p, &info, sizeof info);
    return info.state == kCommit ? "committed" : info.state == kReserve ? "reserved" : "free";
}

/* A first touch offered during an unwinding is left alone. */
__attribute__((noinline)) static void unwinding_ignored(void)
{
    char *region = setup_expanding_region("unwinding", 4 * kPage);
    unsigned record[20] = {0xC0000005, kUnwinding, 0, 0, 2, 1, (unsigned)(region + kPage)};
    unsigned context[204] = {kI386Context | 7};
    put_int_line("unwinding call", __brox_exception_handler(record, 0, context, 0));
    put_int_line("unwinding call of the second entry", __brox_exception_handler2(record, 0, context, 0));
    put_text("page ");
    put_text(page_state(region + kPage));
    put_text("\n");
    record[1] = 0;
    put_int_line("first touch", __brox_exception_handler(record, 0, context, 0));
    put_text("page ");
    put_text(page_state(region + kPage));
    put_text("\n");
    record[0] = 0x40010006;
    put_int_line("debugger print", __brox_exception_handler(record, 0, context, 0));
}

/* A symbol map that claims every address and whose table cannot be read:
 * naming the routine of a fault outside the program faults in the report.
 * The code run there is an illegal instruction, or a breakpoint and a return. */
__attribute__((noinline)) static void fault_in_report(int breakpoint_there)
{
    static map_file_header damaged;
    damaged.image_base = 0;
    damaged.image_end = 0xFFFFFFFF;
    damaged.code_count = 5;
    damaged.code_table = 0x10;
    __Register_map_info((void *)0x10000, &damaged);
    unsigned char *code = VirtualAlloc(0, kPage, kReserve | kCommit, kExecuteReadWrite);
    code[0] = breakpoint_there ? 0xCC : 0x0F;
    code[1] = breakpoint_there ? 0xC3 : 0x0B;
    put_text("code at ");
    put_unsigned((unsigned)code, 16, 8);
    put_text("\n");
    ((void (*)(void))code)();
    put_text("continued after the report\n");
    /* The exception chain is whole again: the next exception reaches the handler. */
    __set_exception_trap(9, count_and_continue);
    breakpoint();
    put_int_line("the next breakpoint reached trap 9", trap_calls);
}

static void fault_in_report_only(void) { fault_in_report(0); }
static void fault_in_report_then_continue(void) { fault_in_report(1); }

/* The run-time error's breakpoint goes on to its abort. */
__attribute__((noinline)) static void runtime_error_trap9(void)
{
    static const int division_by_zero = 22;
    __set_exception_trap(9, breakpoint_seen);
    C_FAIL(&division_by_zero);
}

__attribute__((noinline)) static void trap13_end(void)
{
    __set_exception_trap(13, say_and_end);
    put_text("dividing by zero\n");
    divide_by_zero();
}

__attribute__((noinline)) static void fault_in_trap(void)
{
    seh_record own;
    handler_below_the_library(&own);
    __set_exception_trap(14, fault_inside);
    divide_by_zero();
}

__attribute__((noinline)) static void noncontinuable(void)
{
    __set_exception_trap(14, count_and_continue);
    RaiseException(0xC0000094, kNonContinuable, 0, 0);
    put_text("continued\n");
}

__attribute__((noinline)) static void noncontinuable_catch_all(void)
{
    __set_exception_trap(12, say_and_continue);
    RaiseException(0xC0000094, kNonContinuable, 0, 0);
    put_text("continued\n");
}

static const struct named_case cases[] = {
    {"breakpoint_report", breakpoint_report},
    {"breakpoint_trap", breakpoint_trap},
    {"runtime_error_trap9", runtime_error_trap9},
    {"trap12_first", trap12_first},
    {"trap13_end", trap13_end},
    {"float_trap", float_trap},
    {"fault_in_trap", fault_in_trap},
    {"denormal", denormal_operand},
    {"access_violation", access_violation},
    {"noncontinuable", noncontinuable},
    {"noncontinuable_catch_all", noncontinuable_catch_all},
    {"fault_in_report", fault_in_report_only},
    {"fault_in_report_then_continue", fault_in_report_then_continue},
    {"stack_overflow", .status = recurse},
    {"unknown_processor", unknown_processor},
    {"unwinding_ignored", unwinding_ignored},
};

int main(int argc, char **argv)
{
    /* Raised from main itself: their reports' tracebacks end here. */
    const char *how = argc > 1 ? argv[1] : "";
    seh_record own;
    if (!strcmp(how, "access_violation_above_own_handler")) {
        handler_below_the_library(&own);
        read_address(0x10);
        return 0;
    }
    if (!strcmp(how, "unknown_code")) {
        RaiseException(0x00C0FFEE, 0, 0, 0);
        return 0;
    }
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
