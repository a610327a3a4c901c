/* signal, raise and set_trap from a program: the two families of signals,
 * trap signals delivered by the exception handler's traps and by console
 * events, software signals by raise alone. One case per argument;
 * "raise N" raises signal N with nothing bound. */
#include <brox/runtime.h>
#include <errno.h>
#include <math.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"
#include "win32_min.h"

char *decode_instruction(char *text, unsigned *address);
void WINAPI Sleep(unsigned milliseconds);
unsigned WINAPI GetCurrentThreadId(void);
int WINAPI FreeConsole(void);
int WINAPI AllocConsole(void);
void *WINAPI CreateEventA(void *attributes, int manual, int initial, const char *name);
int WINAPI SetEvent(void *event);
void *WINAPI CreateThread(void *attributes, unsigned stack, unsigned(WINAPI *start)(void *), void *argument,
                          unsigned flags, unsigned *id);
int WINAPI GetExitCodeProcess(void *process, unsigned *code);

enum { kEip = BROX_MACHINE_STATE_EIP };

/* ---- Handlers ------------------------------------------------------------------ */

static volatile int handled_signal, handled_code, handler_calls;
static volatile unsigned handler_thread;

static void note(int sig)
{
    handled_signal = sig;
    handler_thread = GetCurrentThreadId();
    ++handler_calls;
}

static void say(int sig)
{
    put_int_line("handler got", sig);
    note(sig);
}

/* Resumes after the faulting instruction (not an x87 one). */
static void skip_fault(void)
{
    unsigned state[BROX_MACHINE_STATE_WORDS];
    char text[128];
    get_machine_state(state);
    decode_instruction(text, &state[kEip]);
    set_machine_state(state);
}

static void skip_and_say(int sig)
{
    say(sig);
    skip_fault();
}

/* The floating-point fault's handler gets the trap number plus 0x80. */
static void fault_handler(int sig, int code)
{
    put_text("handler got ");
    put_int(sig);
    put_text(" and ");
    put_hex((unsigned)code);
    put_text("\n");
    note(sig);
    handled_code = code;
    if (code == 0x83)
        _clear87();
    else
        skip_fault();
}

static volatile long console_event = -1;

static int WINAPI console_handler(unsigned event)
{
    console_event = (long)event;
    handler_thread = GetCurrentThreadId();
    return 1;
}

static void wait_for(volatile long *cell)
{
    for (int i = 0; i < 100 && *cell < 0; ++i)
        Sleep(50);
}

/* ---- Faults -------------------------------------------------------------------- */

__attribute__((noinline)) static double float_divide(double dividend, double divisor)
{
    double result = -1.0;
    __asm__ volatile("fldl %1\n\tfdivl %2\n\tfstpl %0\n\tfwait" : "+m"(result) : "m"(dividend), "m"(divisor));
    return result;
}

__attribute__((noinline)) static int integer_divide(unsigned divisor)
{
    unsigned quotient = 7;
    __asm__ volatile("xorl %%edx, %%edx\n\tdivl %1" : "+a"(quotient) : "r"(divisor) : "edx");
    return (int)quotient;
}

__attribute__((noinline)) static void write_address(unsigned address) { *(volatile int *)address = 1; }

__attribute__((noinline)) static void privileged(void) { __asm__ volatile("hlt"); }

/* ---- Cases ----------------------------------------------------------------------- */

static void put_previous(const char *call, brox_signal_handler previous)
{
    put_text(call);
    put_text(" returns ");
    if (previous == SIG_DFL)
        put_text("SIG_DFL");
    else if (previous == SIG_IGN)
        put_text("SIG_IGN");
    else if (previous == SIG_ERR)
        put_text("SIG_ERR");
    else if (previous == say)
        put_text("say");
    else if ((void *)previous == GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__lowmemory_handler"))
        put_text("__lowmemory_handler");
    else
        put_hex((unsigned)previous);
    put_text("\n");
}

/* Numbers outside both families. */
static void invalid_numbers(void)
{
    static const int numbers[] = {150, 99, 108, 199, 206, 0, 2, -1};
    for (unsigned i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
        errno = 0;
        brox_signal_handler previous = signal(numbers[i], say);
        put_int(numbers[i]);
        put_text(previous == SIG_ERR ? ": SIG_ERR" : ": accepted");
        put_int_line(", errno", errno);
        errno = 0;
        put_int_line("  raise", raise(numbers[i]));
        put_int_line("  errno", errno);
    }
}

static void user_signal(void)
{
    put_previous("signal(202, say)", signal(202, say));
    put_int_line("raise(202)", raise(202));
    raise(202);
    put_text("not reached\n");
}

static void software_ignored(void)
{
    put_previous("signal(203, SIG_IGN)", signal(203, SIG_IGN));
    put_int_line("raise(203)", raise(203));
    put_int_line("raise(203) again", raise(203));
    put_previous("signal(203, SIG_DFL)", signal(203, SIG_DFL));
    put_previous("signal(203, SIG_DFL) again", signal(203, SIG_DFL));
}

/* A handler is reset to the default before it runs. */
static void trap_signal_raised(void)
{
    put_previous("signal(106, say)", signal(106, say));
    put_previous("signal(106, say) again", signal(106, say));
    put_int_line("raise(106)", raise(106));
    put_previous("signal(106, SIG_DFL)", signal(106, SIG_DFL));
}

/* The kinds that cannot be bound. */
static void unsupported_kinds(void)
{
    for (int sig = 102; sig <= 104; ++sig) {
        errno = 0;
        brox_signal_handler previous = signal(sig, say);
        put_int(sig);
        put_text(previous == SIG_ERR ? ": SIG_ERR" : ": accepted");
        put_int_line(", errno", errno);
    }
    const int alarm_clock = 3;
    put_int_line("SET_TRAP# kind 3", SET_TRAP((void *)say, &alarm_clock));
    put_int_line("set_trap kind 8", set_trap((void *)say, 8));
    put_int_line("set_trap kind -1", set_trap((void *)say, -1));
}

static int marker_trap(void) { return 0; }

/* set_trap binds kinds 1, 5, 6 and 7 to traps 13, 16, 0 and 11; null clears. */
static void kind_table(void)
{
    static const int kinds[][2] = {{1, 13}, {5, 16}, {6, 0}, {7, 11}};
    for (unsigned i = 0; i < 4; ++i) {
        const int kind = kinds[i][0], trap = kinds[i][1];
        int bound = i % 2 ? SET_TRAP((void *)marker_trap, &kind) : set_trap((void *)marker_trap, kind);
        int found = __set_exception_trap(trap, marker_trap) == marker_trap;
        int cleared = set_trap(0, kind) && __set_exception_trap(trap, 0) == 0;
        put_text("kind ");
        put_int(kind);
        put_text(bound && found ? " binds trap " : " does not bind trap ");
        put_int(trap);
        put_text(cleared ? ", null clears it\n" : ", null leaves it\n");
    }
}

/* Signal 101 binds trap 13: a floating-point divide by zero, then an integer
 * one; each time the handler runs once and the signal is back at its default. */
static void floating_point_fault(void)
{
    put_previous("signal(101, fault_handler)", signal(101, (brox_signal_handler)fault_handler));
    double result = float_divide(3.0, 0.0);
    put_int_line("continued with", (int)result);
    put_previous("signal(101, SIG_DFL)", signal(101, SIG_DFL));
    signal(101, (brox_signal_handler)fault_handler);
    put_int_line("integer divide continued with", integer_divide(0));
    put_yes_no("trap 13 is free again", __set_exception_trap(13, 0) == 0);
    put_text("a second divide by zero:\n");
    integer_divide(0);
}

/* Ignored: x87 faults resume with their exceptions cleared, again and again;
 * a fault that cannot make progress is reported after a while. */
static void floating_point_ignored(void)
{
    put_previous("signal(101, SIG_IGN)", signal(101, SIG_IGN));
    put_int_line("first divide gives", (int)float_divide(5.0, 0.0));
    put_int_line("second divide gives", (int)float_divide(6.0, 0.0));
    put_previous("signal(101, SIG_IGN) again", signal(101, SIG_IGN));
    put_text("an integer divide by zero:\n");
    integer_divide(0);
}

static void access_violation(void)
{
    signal(106, skip_and_say);
    write_address(0x10);
    put_text("continued after the write\n");
    put_yes_no("trap 0 is free again", __set_exception_trap(0, 0) == 0);
    write_address(0x10);
}

static void illegal_instruction(void)
{
    signal(107, skip_and_say);
    privileged();
    put_text("continued after the hlt\n");
    put_yes_no("trap 11 is free again", __set_exception_trap(11, 0) == 0);
}

/* Signal 105's default is the low-memory message box; it keeps trap 16 set,
 * which the allocator looks at. */
static void low_memory(void)
{
    put_previous("signal(105, SIG_DFL)", signal(105, SIG_DFL));
    put_previous("signal(105, SIG_DFL) again", signal(105, SIG_DFL));
    brox_trap_procedure bound = __set_exception_trap(16, 0);
    put_yes_no("trap 16 bound", bound != 0);
    __set_exception_trap(16, bound);
    put_previous("signal(105, say)", signal(105, say));
    put_int_line("raise(105)", raise(105));
    put_int_line("raise(105) with the default", raise(105));
    put_previous("signal(105, SIG_IGN)", signal(105, SIG_IGN));
    put_int_line("raise(105) ignored", raise(105));
    put_previous("signal(105, SIG_DFL)", signal(105, SIG_DFL));
}

/* Signal 100 with a handler: raise calls it on this thread; a console event
 * on the system's own thread, through the console interlude. */
static unsigned WINAPI console_event_thread(void *routine)
{
    return ((unsigned(WINAPI *)(void *))routine)(0);
}

static void control_break(void)
{
    const unsigned self = GetCurrentThreadId();
    put_previous("signal(100, say)", signal(100, say));
    put_int_line("raise(100)", raise(100));
    put_yes_no("on this thread", handler_thread == self);
    signal(100, say);
    /* A Ctrl-C as the system delivers one. */
    void *routine = GetProcAddress(GetModuleHandleA("kernelbase.dll"), "CtrlRoutine");
    void *thread = CreateThread(0, 0, console_event_thread, routine, 0, 0);
    WaitForSingleObject(thread, 5000);
    put_yes_no("on another thread", handled_signal == 100 && handler_thread != self);
    put_previous("signal(100, SIG_DFL)", signal(100, SIG_DFL));
    put_previous("signal(100, SIG_IGN)", signal(100, SIG_IGN));
    put_previous("signal(100, SIG_IGN) again", signal(100, SIG_IGN));
    put_int_line("raise(100) ignored", raise(100));
    put_previous("signal(100, SIG_DFL)", signal(100, SIG_DFL));
}

static const char kChildReady[] = "broxlibc signals child ready";

/* Waits for a console event: the exit code is the event, or 100 for none. */
static int console_child(void)
{
    set_trap((void *)console_handler, 0);
    SetEvent(CreateEventA(0, 1, 0, kChildReady));
    for (int i = 0; i < 40 && console_event < 0; ++i)
        Sleep(50);
    return console_event < 0 ? 100 : (int)console_event;
}

/* raise(100) with nothing bound is a Ctrl-C for this process alone, not for
 * the other processes of its console. */
static void control_c_to_self(void)
{
    char command[600];
    GetModuleFileNameA(0, command + 1, 500);
    command[0] = '"';
    strcat(command, "\" console_child");
    FreeConsole();
    AllocConsole();
    void *ready = CreateEventA(0, 1, 0, kChildReady);
    unsigned startup[17] = {68}, process[4];
    if (!CreateProcessA(0, command, 0, 0, 0, 0, 0, 0, startup, process)) {
        put_text("no child\n");
        return;
    }
    WaitForSingleObject(ready, 10000);
    put_int_line("set_trap kind 0", set_trap((void *)console_handler, 0));
    put_int_line("raise(100)", raise(100));
    wait_for(&console_event);
    put_int_line("this process got event", (int)console_event);
    put_yes_no("on another thread", handler_thread != GetCurrentThreadId());
    unsigned code = 0;
    WaitForSingleObject((void *)process[0], 10000);
    GetExitCodeProcess((void *)process[0], &code);
    put_yes_no("the other process of the console got it", code != 100);
}

/* With no handler at all the Ctrl-C ends the process as the system does;
 * without a console there is no event. */
static void control_c_unhandled(int with_console)
{
    if (with_console) {
        FreeConsole();
        AllocConsole();
    }
    put_int_line("raise(100)", raise(100));
    Sleep(2000);
    put_text("still running\n");
}

static void control_c_with_console(void) { control_c_unhandled(1); }
static void control_c_without_console(void) { control_c_unhandled(0); }

/* raise NUMBER */
static void raise_number(void)
{
    if (case_argc > 2)
        put_int_line("raise returned", raise(atoi(case_argv[2])));
}

static void library_handlers(void)
{
    put_int_line("__ignore_handler", __ignore_handler(100));
    __setup_interlude_handlers();
    __setup_interlude_handlers();
    put_text("interludes set up twice\n");
    __lowmemory_handler(105);
    put_text("the box's OK returned\n");
}

static const struct named_case cases[] = {
    {"raise", raise_number},
    {"invalid_numbers", invalid_numbers},
    {"user_signal", user_signal},
    {"software_ignored", software_ignored},
    {"trap_signal_raised", trap_signal_raised},
    {"kind_table", kind_table},
    {"unsupported_kinds", unsupported_kinds},
    {"floating_point_fault", floating_point_fault},
    {"floating_point_ignored", floating_point_ignored},
    {"access_violation", access_violation},
    {"illegal_instruction", illegal_instruction},
    {"low_memory", low_memory},
    {"control_break", control_break},
    {"console_child", .status = console_child},
    {"control_c_to_self", control_c_to_self},
    {"control_c_unhandled", control_c_with_console},
    {"control_c_without_console", control_c_without_console},
    {"library_handlers", library_handlers},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
