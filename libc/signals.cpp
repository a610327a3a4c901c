// signal, raise and set_trap. Trap signals 100 to 107 stand for console
// breaks and processor exceptions and reach their handlers through the
// console control handler or the user trap table of the exception handler;
// software signals 200 to 205 only raise delivers. Handlers are one-shot:
// before a handler runs, its signal goes back to the default.
#include "libc.h"
#include "include/math.h"
#include "include/signal.h"
#include "include/stdio.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exception_table.h"
#include "runtime/storage/storage.h"

#include <windows.h>

namespace {

using handler_t = void (*)(int);
using fault_handler_t = void (*)(int, int);
using trap_procedure = int (*)();

constexpr int kTrapSignals = 8, kSoftwareSignals = 6;
constexpr int kFirstTrapSignal = 100, kFirstSoftwareSignal = 200;
constexpr int kControlBreak = 0, kFloatingPointFault = 1, kLowMemory = 5;
constexpr int kInvalidSignal = -1008;
constexpr int kNoTrap = -1;
// The floating-point fault's second argument: the trap number plus this.
constexpr int kTrapNumberBase = 0x80;

handler_t const kDefault = nullptr;
handler_t const kIgnore = reinterpret_cast<handler_t>(-1);
handler_t const kError = reinterpret_cast<handler_t>(-2);

struct trap_kind {
    int exception_trap;           // of the user trap table; -1 none
    const char *not_supported;    // the kind cannot be bound: printed by set_trap
    const char *raised_text;      // what raise prints for the unhandled signal
};

constexpr trap_kind kKinds[kTrapSignals] = {
    {kNoTrap, nullptr, "Control-break raised"},
    {13, nullptr, "Floating point fault raised"},
    {kNoTrap, "key_press even not yet supported\n", "Key press or release raised"},
    {kNoTrap, "alarm clock not yet supported\n", "Alarm clock interrupt raised"},
    {kNoTrap, "Mouse even not yet supported\n", "Mouse event raised"},
    {16, nullptr, "Down to pages reserve raised"},
    {0, nullptr, "Invalid access to storage fault raised"},
    {11, nullptr, "Illegal instruction fault raised"},
};

constexpr const char *kSoftwareTexts[kSoftwareSignals] = {
    "Abnormal termination",  "Termination request sent to program", "User-defined signal 1",
    "User-defined signal 2", "User-defined signal 3",                "User-defined signal 4",
};

handler_t trap_cells[kTrapSignals];
handler_t software_cells[kSoftwareSignals];
void **interlude_table;

bool is_handler(handler_t h) { return h != kDefault && h != kIgnore; }

// Handler cells hold other procedures too (the ignore handler, the second
// argument of the floating-point fault's handler).
template <typename To, typename From>
To as_procedure(From procedure)
{
    return reinterpret_cast<To>(reinterpret_cast<void *>(procedure));
}

// The interlude of kind k: the cell's handler, after the signal is back at
// its default.
void run_trap_signal(int kind)
{
    handler_t handler = trap_cells[kind];
    const int sig = kFirstTrapSignal + kind;
    signal(sig, kDefault);
    if (!is_handler(handler))
        return;
    if (kind == kFloatingPointFault)
        as_procedure<fault_handler_t>(handler)(sig, __exception_caught() + kTrapNumberBase);
    else
        handler(sig);
}

// The console event is handled.
BOOL WINAPI __trap0_handler(DWORD)
{
    run_trap_signal(kControlBreak);
    return TRUE;
}

// The exception handler's trap procedures: execution continues.
template <int Kind>
int trap_interlude()
{
    run_trap_signal(Kind);
    return 0;
}

constexpr int (*__trap1_handler)() = trap_interlude<1>;
constexpr int (*__trap2_handler)() = trap_interlude<2>;
constexpr int (*__trap3_handler)() = trap_interlude<3>;
constexpr int (*__trap4_handler)() = trap_interlude<4>;
constexpr int (*__trap5_handler)() = trap_interlude<5>;
constexpr int (*__trap6_handler)() = trap_interlude<6>;
constexpr int (*__trap7_handler)() = trap_interlude<7>;

void *const kInterludes[kTrapSignals] = {
    reinterpret_cast<void *>(__trap0_handler), reinterpret_cast<void *>(__trap1_handler),
    reinterpret_cast<void *>(__trap2_handler), reinterpret_cast<void *>(__trap3_handler),
    reinterpret_cast<void *>(__trap4_handler), reinterpret_cast<void *>(__trap5_handler),
    reinterpret_cast<void *>(__trap6_handler), reinterpret_cast<void *>(__trap7_handler),
};

// The table is allocated on the first call of signal or set_trap.
void *interlude(int kind) { return interlude_table ? interlude_table[kind] : nullptr; }

// An ignored fault resumes at the faulting instruction. One that comes back
// this many times in a row with nothing changed cannot make progress: it is
// reported instead.
constexpr int kRepeatsBeforeReport = 100;

struct fault_snapshot {
    DWORD code;
    void *address;
    DWORD registers[11];  // EDI, ESI, EBX, EDX, ECX, EAX, EBP, EIP, CS, EFLAGS, ESP
};

fault_snapshot last_ignored;
int ignored_repeats;

bool same_fault_again()
{
    auto *context = static_cast<CONTEXT *>(__get_exception_context());
    auto *record = static_cast<EXCEPTION_RECORD *>(__get_exception_info());
    if (!context || !record)
        return false;
    fault_snapshot now{record->ExceptionCode, record->ExceptionAddress, {}};
    memcpy(now.registers, &context->Edi, sizeof now.registers);
    bool same = !memcmp(&now, &last_ignored, sizeof now);
    last_ignored = now;
    ignored_repeats = same ? ignored_repeats + 1 : 0;
    return ignored_repeats >= kRepeatsBeforeReport;
}

handler_t previous_or_default(handler_t previous)
{
    return previous == reinterpret_cast<handler_t>(__lowmemory_handler) ? kDefault : previous;
}

handler_t invalid_signal()
{
    set_errno(kInvalidSignal);
    return kError;
}

handler_t signal_trap(int kind, handler_t handler)
{
    handler_t previous = trap_cells[kind];
    handler_t stored = handler;
    handler_t result = previous;
    void *bound;
    if (handler == kDefault) {
        bound = kind == kLowMemory ? interlude(kind) : nullptr;
        if (kind == kLowMemory)
            stored = reinterpret_cast<handler_t>(__lowmemory_handler);
        result = previous_or_default(previous);
    } else if (handler == kIgnore && kind == kControlBreak) {
        bound = interlude(kind);
        stored = as_procedure<handler_t>(__ignore_handler);
        result = previous == stored ? kIgnore : previous;
    } else if (handler == kIgnore) {
        bound = reinterpret_cast<void *>(__ignore_handler);
        result = previous_or_default(previous);
    } else {
        bound = interlude(kind);
    }
    if ((handler != kDefault || kind == kLowMemory) && !bound)
        return invalid_signal();
    if (!set_trap(bound, kind))
        return invalid_signal();
    trap_cells[kind] = stored;
    return result;
}

// The allocator's low-memory routine: with a low-memory trap set (signal
// 105), the signal is raised and the allocator tries again.
bool raise_low_memory_signal()
{
    if (!trap_is_set(user_trap_table[kKinds[kLowMemory].exception_trap]))
        return false;
    raise(kFirstTrapSignal + kLowMemory);
    return true;
}

[[noreturn]] void end_with_text(const char *text)
{
    puts(text);
    exit(1);
}

}  // namespace

extern "C" {

void __setup_interlude_handlers()
{
    if (!interlude_table)
        interlude_table = static_cast<void **>(malloc(sizeof kInterludes));
    if (interlude_table)
        memcpy(interlude_table, kInterludes, sizeof kInterludes);
}

int set_trap(void *procedure, int kind)
{
    if (kind < 0 || kind >= kTrapSignals)
        return 0;
    if (!interlude_table)
        __setup_interlude_handlers();
    const trap_kind &k = kKinds[kind];
    if (k.not_supported) {
        fputs(k.not_supported, stdout);
        return 0;
    }
    if (kind == kControlBreak) {
        auto *console_interlude = reinterpret_cast<PHANDLER_ROUTINE>(interlude(kControlBreak));
        if (is_handler(trap_cells[kControlBreak]) && console_interlude &&
            !SetConsoleCtrlHandler(console_interlude, FALSE))
            return 0;
        if (procedure && !SetConsoleCtrlHandler(reinterpret_cast<PHANDLER_ROUTINE>(procedure), TRUE))
            return 0;
        return 1;
    }
    __set_exception_trap(k.exception_trap, reinterpret_cast<trap_procedure>(procedure));
    return 1;
}

int set_trap_fortran(void *procedure, const int *kind) { return set_trap(procedure, *kind); }

handler_t signal(int sig, handler_t handler)
{
    if (!interlude_table)
        __setup_interlude_handlers();
    if (sig >= kFirstTrapSignal && sig < kFirstTrapSignal + kTrapSignals)
        return signal_trap(sig - kFirstTrapSignal, handler);
    if (sig >= kFirstSoftwareSignal && sig < kFirstSoftwareSignal + kSoftwareSignals) {
        handler_t &cell = software_cells[sig - kFirstSoftwareSignal];
        handler_t previous = cell;
        cell = handler;
        return previous;
    }
    return invalid_signal();
}

// A Ctrl-C raised by the program reaches this process's console handlers
// alone; only where the system cannot do that, the whole console group.
int raise(int sig)
{
    if (sig >= kFirstTrapSignal && sig < kFirstTrapSignal + kTrapSignals) {
        const int kind = sig - kFirstTrapSignal;
        handler_t handler = trap_cells[kind];
        if (handler == kDefault) {
            if (kind != kControlBreak)
                end_with_text(kKinds[kind].raised_text);
            if (win9x_cell)
                puts(kKinds[kind].raised_text);
            else if (!send_console_event_to_self(CTRL_C_EVENT))
                GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
            return 0;
        }
        if (handler == kIgnore)
            return 0;
        signal(sig, kDefault);
        handler(sig);
        return 0;
    }
    if (sig >= kFirstSoftwareSignal && sig < kFirstSoftwareSignal + kSoftwareSignals) {
        handler_t &cell = software_cells[sig - kFirstSoftwareSignal];
        handler_t handler = cell;
        if (handler == kDefault)
            end_with_text(kSoftwareTexts[sig - kFirstSoftwareSignal]);
        if (handler == kIgnore)
            return 0;
        cell = kDefault;
        handler(sig);
        return 0;
    }
    set_errno(kInvalidSignal);
    return 1;
}

// OK returns (the allocator tries again); Cancel ends the program.
void __lowmemory_handler(int)
{
    int answer = MessageBoxA(nullptr, "Running low on memory\nRelease some memory by\nClosing unused Applications\n",
                             __get_title(), MB_OKCANCEL | MB_ICONSTOP | MB_SYSTEMMODAL | MB_SETFOREGROUND);
    if (answer == IDCANCEL)
        abort();
}

// Bound as a trap procedure, and called as a handler: the interrupted code
// resumes with its x87 exceptions cleared.
int __ignore_handler(int)
{
    _clear87();
    return same_fault_again() ? 1 : 0;
}

}  // extern "C"

void register_low_memory_signal() { storage::register_low_memory_routine(raise_low_memory_signal); }
