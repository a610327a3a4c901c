/* The trap API from a program: trap procedures for each trap number that
 * inquire about the exception and resume past it through the machine state,
 * the report texts, the underflow switch. One case per argument. */
#include <brox/runtime.h>
#include <math.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

void WINAPI RaiseException(unsigned code, unsigned flags, unsigned count, const unsigned *arguments);
char *decode_instruction(char *text, unsigned *address);

enum { kNonContinuable = 1 };
enum { kStatusWord = 1, kEflags = 41, kTrapFlag = 0x100, kX87Exceptions = 0x80FF };
enum { kRegisterArea = 28 };   /* bytes: ST(0) to ST(7), ten bytes each */

/* ---- Code that faults ------------------------------------------------------ */

/* Labels mark the faulting instructions, so that the trap can say the
 * exception's address is theirs. */
extern const char fdiv_instruction[], store_instruction[], fault_instruction[], single_step_instruction[];

__attribute__((noinline)) static double float_divide(double dividend, double divisor)
{
    double result = -1.0;
    __asm__ volatile("fldl %1\n_fdiv_instruction:\n\tfdivl %2\n\tfstpl %0\n\tfwait"
                     : "+m"(result) : "m"(dividend), "m"(divisor));
    return result;
}

/* x * y stored as a double: the store overflows or underflows. */
__attribute__((noinline)) static double float_store_product(double x, double y)
{
    double result = -1.0;
    __asm__ volatile("fldl %1\n\tfmull %2\n_store_instruction:\n\tfstpl %0\n\tfwait"
                     : "+m"(result) : "m"(x), "m"(y));
    return result;
}

/* The x87 cases below leave the unit as it stands: the caller resets it. */

/* The square root of -1: an invalid operation. */
__attribute__((noinline)) static int float_invalid(void)
{
    static const double minus_one = -1.0;
    __asm__ volatile("fldl %0\n\tfsqrt\n\tfwait" : : "m"(minus_one));
    return 1;
}

/* A subnormal operand (denormal operands are unmasked by default). */
__attribute__((noinline)) static int float_denormal(void)
{
    static const unsigned long long subnormal = 1;
    __asm__ volatile("fldl %0\n\tfwait" : : "m"(subnormal));
    return 1;
}

/* 1/3 with the precision exception unmasked. */
__attribute__((noinline)) static int float_inexact(void)
{
    static const unsigned short unmasked = 0x0300;
    static const double three = 3.0;
    __asm__ volatile("fldcw %0\n\tfld1\n\tfdivl %1\n\tfwait" : : "m"(unmasked), "m"(three));
    return 1;
}

/* Nine loads overflow the eight registers: a stack fault. */
__attribute__((noinline)) static int float_stack_fault(void)
{
    __asm__ volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfwait");
    return 1;
}

/* Each returns 1 once resumed past its fault. */
__attribute__((noinline)) static int write_address(unsigned address)
{
    __asm__ volatile("_fault_instruction:\n\tmovl $1, (%0)" : : "r"(address) : "memory");
    return 1;
}

__attribute__((noinline)) static int read_address(unsigned address)
{
    int value = 1;
    __asm__ volatile("movl (%1), %0" : "=r"(value) : "r"(address), "0"(value));
    return value == 1;
}

__attribute__((noinline)) static int integer_divide_by_zero(void)
{
    unsigned zero = 0, quotient = 1;
    __asm__ volatile("xorl %%edx, %%edx\n\tdivl %1" : "+a"(quotient) : "r"(zero) : "edx");
    return quotient == 1;
}

/* INTO with the overflow flag set. */
__attribute__((noinline)) static int integer_overflow(void)
{
    __asm__ volatile("movl $0x7FFFFFFF, %%eax\n\taddl $1, %%eax\n\tinto" : : : "eax", "cc");
    return 1;
}

__attribute__((noinline)) static int privileged(void)
{
    __asm__ volatile("hlt");
    return 1;
}

__attribute__((noinline)) static int breakpoint(void)
{
    __asm__ volatile("int3");
    return 1;
}

/* The trap flag set by popf: the single step comes after the next instruction. */
__attribute__((noinline)) static int single_step(void)
{
    __asm__ volatile("pushfl\n\torl $0x100, (%%esp)\n\tpopfl\n\tnop\n_single_step_instruction:\n\tnop" : : : "cc");
    return 1;
}

__attribute__((noinline)) static int control_c_exit(void)
{
    RaiseException(0xC000013A, 0, 0, 0);
    return 1;
}

/* ---- The trap procedure of every case ------------------------------------------ */

/* How the trap gets execution past the exception. */
enum resume { past_fault, past_x87_fault, as_it_stands, clear_trap_flag };

static enum resume resume_how;
static unsigned expected_address;

static unsigned length_at(unsigned address)
{
    char text[128];
    unsigned next = address;
    decode_instruction(text, &next);
    return next - address;
}

static int report_and_resume(void)
{
    unsigned state[BROX_MACHINE_STATE_WORDS];
    const unsigned *record = __get_exception_info();
    unsigned address = get_exception_address();
    put_text("trap ");
    put_int(__exception_caught());
    put_text(" code ");
    put_unsigned(record[0], 16, 8);
    if (expected_address)
        put_text(address == expected_address ? " at the marked instruction" : " elsewhere");
    put_text("\n");
    get_machine_state(state);
    switch (resume_how) {
    case past_fault:
        state[BROX_MACHINE_STATE_EIP] += length_at(state[BROX_MACHINE_STATE_EIP]);
        break;
    case past_x87_fault:
        /* The x87 reports a fault at its next instruction; the exception's
         * address is the faulting one. */
        state[BROX_MACHINE_STATE_EIP] = address + length_at(address);
        state[kStatusWord] &= ~kX87Exceptions;
        break;
    case clear_trap_flag:
        state[kEflags] &= ~kTrapFlag;
        break;
    case as_it_stands:
        break;
    }
    set_machine_state(state);
    return 0;
}

/* ---- Cases ------------------------------------------------------------------------ */

static int divide_three_by_zero(void) { return float_divide(3.0, 0.0) == 3.0; }
static int overflow_store(void) { return float_store_product(1e300, 1e300) == -1.0; }
static int underflow_store(void) { return float_store_product(1e-300, 1e-300) == -1.0; }
static int write_to_0x10(void) { return write_address(0x10); }
static int read_from_0x10(void) { return read_address(0x10); }

struct trap_case {
    int trap;
    int (*run)(void);
    enum resume resume;
    const char *marked;   /* the instruction the exception's address must be */
};

static const struct trap_case kTrapCases[] = {
    {0, write_to_0x10, past_fault, fault_instruction},
    {1, float_invalid, past_x87_fault, 0},
    {2, float_denormal, past_x87_fault, 0},
    {3, divide_three_by_zero, past_x87_fault, fdiv_instruction},
    {4, overflow_store, past_x87_fault, store_instruction},
    {5, underflow_store, past_x87_fault, store_instruction},
    {6, float_inexact, past_x87_fault, 0},
    {7, float_stack_fault, past_x87_fault, 0},
    {8, control_c_exit, as_it_stands, 0},
    {9, breakpoint, as_it_stands, 0},
    {10, single_step, clear_trap_flag, single_step_instruction},
    {11, privileged, past_fault, 0},
    {14, integer_divide_by_zero, past_fault, 0},
    {15, integer_overflow, as_it_stands, 0},
};

/* Each trap number with its exception: the trap's inquiries, then execution
 * resumed past the exception through the machine state. */
static void every_trap(void)
{
    unsigned short library_word = x87_raw_control_word();
    for (unsigned i = 0; i < sizeof kTrapCases / sizeof kTrapCases[0]; ++i) {
        const struct trap_case *c = &kTrapCases[i];
        resume_how = c->resume;
        expected_address = (unsigned)c->marked;
        __set_exception_trap(c->trap, report_and_resume);
        int resumed = c->run();
        __asm__ volatile("fninit\n\tfldcw %0" : : "m"(library_word));
        __reset_exception(c->trap);
        put_int_line("  resumed", resumed);
    }
}

/* Trap 3: the fdiv's length from the disassembler, past it, the status
 * cleared in the machine state. */
static int skip_the_fdiv(void)
{
    unsigned state[BROX_MACHINE_STATE_WORDS];
    char text[128];
    unsigned address = get_exception_address();
    put_int_line("get_machine_state", get_machine_state(state));
    put_yes_no("exception address is the fdiv", address == (unsigned)fdiv_instruction);
    put_text("instruction: ");
    put_text(decode_instruction(text, &address));
    put_text("\n");
    state[BROX_MACHINE_STATE_EIP] = address;
    state[kStatusWord] &= ~kX87Exceptions;
    put_int_line("set_machine_state", set_machine_state(state));
    return 0;
}

/* Trap 3 again, with ST(0) replaced in the machine state: the store after
 * the fdiv writes the new value. */
static int replace_st0(void)
{
    static const unsigned char seven[10] = {0, 0, 0, 0, 0, 0, 0, 0xE0, 0x01, 0x40};
    unsigned state[BROX_MACHINE_STATE_WORDS];
    unsigned address = get_exception_address();
    get_machine_state(state);
    memcpy((char *)state + kRegisterArea, seven, sizeof seven);
    state[BROX_MACHINE_STATE_EIP] = address + length_at(address);
    state[kStatusWord] &= ~kX87Exceptions;
    set_machine_state(state);
    return 0;
}

static void resume_after_fdiv(void)
{
    __set_exception_trap(3, skip_the_fdiv);
    double result = float_divide(3.0, 0.0);
    put_int_line("resumed after the fdiv, the dividend stored", (int)result);
    put_int_line("x87 exceptions pending", _status87() & 0x3F);
    __set_exception_trap(3, replace_st0);
    put_int_line("with ST(0) replaced the store gives", (int)float_divide(3.0, 0.0));
}

static void access_kind(void)
{
    unsigned address;
    int kind;
    short status;
    get_access_details(&address, &kind, &status);
    put_text("  access at ");
    put_hex(address);
    put_yes_no(", a write", kind != 0);
    put_int_line("  status", status);
}

static int access_details_and_resume(void)
{
    access_kind();
    return report_and_resume();
}

/* Trap 0 for a write and a read of 0x10; trap 14 has no access details. */
static void access_details(void)
{
    resume_how = past_fault;
    expected_address = 0;
    __set_exception_trap(0, access_details_and_resume);
    put_int_line("write resumed", write_to_0x10());
    put_int_line("read resumed", read_from_0x10());
    __set_exception_trap(14, access_details_and_resume);
    put_int_line("divide resumed", integer_divide_by_zero());
}

/* Trap 13 for an integer divide by zero: the current trap is 14. */
static void arithmetic_catch_all(void)
{
    resume_how = past_fault;
    expected_address = 0;
    set_exception_trap(13, report_and_resume);
    put_int_line("resumed", integer_divide_by_zero());
}

static int fortran_inquiries(void)
{
    unsigned address;
    int kind;
    short status = -1;
    ACCESS_DETAILS(&address, &kind, &status);
    put_yes_no("MACHINE_STATE# is the context", MACHINE_STATE() == __get_exception_context() && MACHINE_STATE());
    put_yes_no("EXCEPTION_INFORMATION# is the record",
               EXCEPTION_INFORMATION() == __get_exception_info() && EXCEPTION_INFORMATION());
    put_int_line("EXCEPTION_TRAPPED#", EXCEPTION_TRAPPED());
    put_yes_no("EXCEPTION_ADDRESS# is the write", EXCEPTION_ADDRESS() == (unsigned)fault_instruction);
    put_text("ACCESS_DETAILS# ");
    put_hex(address);
    put_text(kind ? " write " : " read ");
    put_int(status);
    put_text("\n");
    return report_and_resume();
}

static void fortran_entries(void)
{
    const int trap = 0;
    resume_how = past_fault;
    expected_address = 0;
    put_yes_no("TRAP_EXCEPTION# returns the previous", TRAP_EXCEPTION(&trap, fortran_inquiries) == 0 &&
                                                           TRAP_EXCEPTION(&trap, fortran_inquiries) == fortran_inquiries);
    write_to_0x10();
    RESTORE_DEFAULT_HANDLER(&trap);
    put_yes_no("RESTORE_DEFAULT_HANDLER# cleared it", __set_exception_trap(0, 0) == 0);
    int n = -1;
    put_int_line("UNDERFLOW_COUNT#", UNDERFLOW_COUNT(&n));
    put_int_line("its argument", n);
}

/* A trap procedure whose result is neither 0 nor -2 has the exception reported. */
static int say_and_report(void)
{
    put_text("trap 0 asks for the report\n");
    return 1;
}

/* Cut to 99 characters, at the head of the report. */
static void message(void)
{
    char text[151];
    memset(text, 'm', 150);
    text[150] = 0;
    __Put_exception_message(text);
    __set_exception_trap(0, say_and_report);
    write_to_0x10();
}

static void message_cleared(void)
{
    __Put_exception_message("Solving the flux");
    __Put_exception_message("");
    write_to_0x10();
}

/* The title of the library's message boxes. */
static void title(void)
{
    __Put_exception_title("Flux solver");
    resume_how = as_it_stands;
    __set_exception_trap(14, report_and_resume);
    RaiseException(0xC0000094, kNonContinuable, 0, 0);
}

static void after_the_checkpoint(void)
{
    put_text("after the breakpoint\n");
    /* The break message is cleared by the report. */
    breakpoint();
    put_text("after the second breakpoint\n");
}

/* Underflows masked, then reported: the flag of 0 unmasks them. */
static void underflow_reported(void)
{
    __mask_underflow();
    put_text("masked: control word ");
    put_unsigned(x87_control_word(), 16, 4);
    __set_underflow_flag(0);
    put_text(", after __set_underflow_flag(0) ");
    put_unsigned(x87_control_word(), 16, 4);
    put_text("\n");
    underflow_store();
}

static void permit_underflow(void)
{
    const short off = 0;
    __mask_underflow();
    PERMIT_UNDERFLOW(&off);
    put_text("control word ");
    put_unsigned(x87_control_word(), 16, 4);
    put_text("\n");
    underflow_store();
}

static const struct named_case cases[] = {
    {"every_trap", every_trap},
    {"resume_after_fdiv", resume_after_fdiv},
    {"access_details", access_details},
    {"arithmetic_catch_all", arithmetic_catch_all},
    {"fortran_entries", fortran_entries},
    {"message", message},
    {"message_cleared", message_cleared},
    {"title", title},
    {"underflow_reported", underflow_reported},
    {"permit_underflow", permit_underflow},
};

int main(int argc, char **argv)
{
    /* Called from main itself, as the report's traceback shows. */
    if (argc > 1 && !strcmp(argv[1], "at_breakpoint")) {
        __At_Breakpoint("Checkpoint A");
        after_the_checkpoint();
        return 0;
    }
    return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]);
}
