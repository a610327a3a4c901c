// The library's structured-exception handler: for each exception it
// continues at once (debugger print, first touch of an expanding region),
// calls a user trap procedure, passes it on to an attached debugger, or
// reports it and ends the process with exit code 1.
#include "runtime/core/runtime.h"
#include "runtime/core/exception_chain.h"
#include "exception_table.h"
#include "exceptions.h"
#include "scoped_operations.h"
#include "runtime/storage/storage.h"
#include "libc/conversion/conversion.h"
#include "include/io.h"
#include "include/string.h"

#include <windows.h>

extern "C" {
// Calls the stack-overflow report on the stack `stack_pointer`, above the
// fault's, which is committed: the frames there are given up, so this never
// returns (exception_handler.S).
[[noreturn]] void stack_failure_report_at(uintptr_t address, uintptr_t frame, uintptr_t fault_stack_pointer,
                                          uintptr_t stack_pointer);
}

namespace {

constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kDebuggerPrint = 0x40010006;
constexpr uint32_t kUnderflow = 0xC0000093;
constexpr uint32_t kDenormalOperand = 0xC000008D;
constexpr uint32_t kNonContinuable = 0xC0000025;  // the code, and the flag bits tested
constexpr uint32_t kUnwinding = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;
constexpr DWORD kI386Context = 0x10000;
// The report of the stack overflow runs this far above the fault's stack.
constexpr uintptr_t kCommittedStackMargin = 0x2000;

const char kUnknownProcessor[] = "Brennox run-time library.\nUnknown processor type\n";
const char kCannotContinue[] = "Brennox run-time library.\nCannot continue execution from this exception.\n";

// Until the reports register, an exception to report ends the process.
int no_report(CONTEXT *, EXCEPTION_RECORD *, int) { return kEndProcess; }
int no_stack_overflow_report(uintptr_t, uintptr_t, uintptr_t) { return kContinueSearch; }
void no_unknown_exception_report(CONTEXT *, EXCEPTION_RECORD *) {}

exceptions::report_routines reports = {no_report, no_report, no_report, no_report, no_stack_overflow_report,
                                       no_unknown_exception_report};

// Where a report restarts after a fault inside it.
struct {
    jump_buffer_words jump;
    frame_record *chain;  // the exception chain at the setjmp point
    bool armed;           // a report is under way
} restart_point;

bool debugger_attached() { return __debugged != 0; }

bool no_traceback() { return traceback_settings.option_byte2 & kNoTraceback; }

int end_process()
{
    Zap_out();
    return kContinueSearch;  // only while a debugger is attached
}

bool arithmetic_trap(int trap) { return (trap >= 1 && trap <= 7) || trap == 14 || trap == 15; }

bool non_continuable(const EXCEPTION_RECORD *record)
{
    return record->ExceptionCode == kNonContinuable || (record->ExceptionFlags & kNonContinuable);
}

void set_trap_context(CONTEXT *context, EXCEPTION_RECORD *record, int trap)
{
    trap_context = {context, record, &context->FloatSave, trap};
}

// A trap procedure starts with a clean x87 and the library's control word;
// a fault inside it goes past the handler's own record to the next handler.
int call_user_trap(int (*procedure)(), int trap, EXCEPTION_RECORD *record, frame_record *frame, CONTEXT *context)
{
    asm volatile("fnclex\n\tfninit");
    asm volatile("fldcw %0" : : "m"(library_fp_block[0]));
    set_trap_context(context, record, trap);
    frame_record *head = chain_head();
    if (frame)
        set_chain_head(frame->link);
    int result = procedure();
    set_chain_head(head);
    trap_context = {};
    return result;
}

// An exception that arrived while a report was running goes back to the
// report's start, without the stage that faulted; true when no report was
// running. A stage that faults again after being skipped leaves nothing to
// try: false, after the end.
bool restart_running_report()
{
    if (report_guard.counter == 0 || !restart_point.armed)
        return true;
    int32_t stage = report_guard.stage ? report_guard.stage : kStageMain;
    if (report_guard.skip_mask & stage) {
        restart_point.armed = false;
        end_process();
        return false;
    }
    if (stage != kStageRegisterValue)
        report_guard.counter = 0;
    longjmp(&restart_point.jump, stage);
}

// Runs a report under the guard, with the trap context set. The jump back
// restores the stack and frame pointers only: the clobbers make this routine
// keep its caller's EBX, ESI and EDI in its frame, so that it returns them
// whole after a restart.
template <typename Report>
[[gnu::noinline]] int guarded_report(CONTEXT *context, EXCEPTION_RECORD *record, Report report)
{
    asm volatile("" : : : "ebx", "esi", "edi", "memory");
    restart_point.chain = chain_head();
    if (int stage = setjmp(&restart_point.jump)) {
        report_guard.skip_mask |= stage;
        set_chain_head(restart_point.chain);
    }
    restart_point.armed = true;
    set_trap_context(context, record, 0);
    int result = report();
    trap_context = {};
    restart_point.armed = false;
    return result;
}

// The breakpoint's instruction is one byte; execution goes on after it only
// for an ordinary breakpoint.
bool continue_after_breakpoint(const EXCEPTION_RECORD *record, CONTEXT *context)
{
    if (record->ExceptionCode != kBreakpoint)
        return false;
    context->Eip += 1;
    break_message[0] = 0;
    return last_error_number == 0;
}

int handled(EXCEPTION_RECORD *record, CONTEXT *context, int result)
{
    if (non_continuable(record)) {
        if (debugger_attached())
            return kContinueSearch;
        end_with_fixed_text(kCannotContinue);
        return kContinueSearch;
    }
    if (continue_after_breakpoint(record, context))
        return kContinueExecution;
    if (result >= -1)
        return result;
    ++report_guard.counter;
    return end_process();
}

// An exception that no row names.
int unhandled(EXCEPTION_RECORD *record, CONTEXT *context)
{
    if (debugger_attached())
        return kContinueSearch;
    if (!restart_running_report())
        return kContinueSearch;
    guarded_report(context, record, [&] {
        ++report_guard.counter;
        report_guard.stage = kStageMain;
        reports.unknown_exception(context, record);
        --report_guard.counter;
        return 0;
    });
    if (continue_after_breakpoint(record, context))
        return kContinueExecution;
    return end_process();
}

// The exception of a table row: passed on to a debugger, or reported.
int report(EXCEPTION_RECORD *record, CONTEXT *context, int row)
{
    uint32_t code = record->ExceptionCode;
    if (debugger_attached() && code != kUnderflow && code != kDenormalOperand)
        return kContinueSearch;
    if (!restart_running_report())
        return kContinueSearch;
    int result = guarded_report(context, record, [&] {
        if (verbose_exception_flag) {
            char line[160];
            int n = format_bounded_args(line, sizeof line, "%s at address %08x\n", exception_table[row].text,
                                        reinterpret_cast<uintptr_t>(record->ExceptionAddress));
            __write(1, line, static_cast<unsigned>(n));
        }
        if (auto routine = exception_table[row].handler)
            return routine(context, record, row);
        if (no_traceback())
            return end_process();
        return reports.generic(context, record, row);
    });
    return handled(record, context, result);
}

// A trap procedure's result: 0 handled, -2 the end, any other the report.
int after_trap(int result, EXCEPTION_RECORD *record, CONTEXT *context, int row)
{
    if (result == kContinueExecution)
        return handled(record, context, kContinueExecution);
    if (result == kEndProcess)
        return end_process();
    return row >= 0 ? report(record, context, row) : unhandled(record, context);
}

int dispatch(EXCEPTION_RECORD *record, frame_record *frame, CONTEXT *context)
{
    if (record->ExceptionFlags & kUnwinding)
        return kContinueSearch;
    if (win9x_cell)
        traceback_settings.option_byte |= kOldDialog;
    const uint32_t code = record->ExceptionCode;
    last_exception_code = code;
    if (!(context->ContextFlags & kI386Context)) {
        if (debugger_attached())
            return kContinueSearch;
        end_with_fixed_text(kUnknownProcessor);
        return kContinueSearch;
    }
    if (code == kDebuggerPrint)
        return kContinueExecution;
    if (code == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        switch (commit_on_first_touch(record->ExceptionInformation[1], low_memory_wording::library_handler)) {
        case first_touch::committed:
            return kContinueExecution;
        case first_touch::refused:
            return end_process();
        case first_touch::not_in_region:
            break;
        }
    }

    const int row = find_exception_row(code);
    if (trap_is_set(user_trap_table[kEveryExceptionTrap]) || trap_is_set(user_trap_table[kArithmeticTrap])) {
        int trap = row >= 0 ? exception_table[row].trap : -1;
        auto procedure = user_trap_table[kEveryExceptionTrap];
        if (!trap_is_set(procedure))
            procedure = arithmetic_trap(trap) ? user_trap_table[kArithmeticTrap] : nullptr;
        if (procedure) {
            int result = call_user_trap(procedure, trap, record, frame, context);
            if (non_continuable(record))
                return end_process();
            return after_trap(result, record, context, row);
        }
    }
    if (row < 0)
        return unhandled(record, context);
    int trap = exception_table[row].trap;
    if (trap >= 0 && trap_is_set(user_trap_table[trap]))
        return after_trap(call_user_trap(user_trap_table[trap], trap, record, frame, context), record, context, row);
    return report(record, context, row);
}

// The first frame of the chain from `frame` that lies at or above `limit`:
// the report's own frames will overwrite those below it.
uintptr_t first_frame_above(uintptr_t frame, uintptr_t limit)
{
    const uintptr_t base = thread_stack_base();
    while (frame < limit) {
        auto *words = reinterpret_cast<uintptr_t *>(frame);
        if (!memory_readable(words, 8) || words[0] <= frame || words[0] >= base)
            return frame;
        frame = words[0];
    }
    return frame;
}

[[noreturn]] void report_stack_overflow(const EXCEPTION_RECORD *record, const CONTEXT *context)
{
    uintptr_t stack_pointer;
    asm volatile("movl %%esp, %0" : "=r"(stack_pointer));
    // A stack overflow raised near the stack's base keeps the stack it has.
    if (stack_pointer + kCommittedStackMargin + 0x100 < thread_stack_base())
        stack_pointer += kCommittedStackMargin;
    stack_pointer &= ~static_cast<uintptr_t>(15);
    uintptr_t frame = context->Ebp;
    if (frame < stack_pointer)
        frame = first_frame_above(frame, stack_pointer);
    stack_failure_report_at(reinterpret_cast<uintptr_t>(record->ExceptionAddress), frame, context->Esp,
                            stack_pointer);
}

}  // namespace

extern "C" {

// The stack-overflow report, called from assembler.
int (*stack_overflow_report)(uintptr_t, uintptr_t, uintptr_t) = no_stack_overflow_report;

trap_context_block trap_context;
report_guard_block report_guard;
char exception_message[100];
char break_message[100];
int32_t verbose_exception_flag;
uint32_t last_exception_code;

// Start-up state of the handler that other parts read.
uint32_t saved_fp_status;
void *saved_exception_address;
int32_t repaired_underflow_count;
uint8_t handler_state_bytes[2];
int32_t single_step_state;

void reset_exception_state()
{
    saved_fp_status = 0;
    saved_exception_address = nullptr;
    repaired_underflow_count = 0;
    for (auto &trap : user_trap_table)
        trap = nullptr;
    report_guard = {};
    restart_point.armed = false;
}

void clear_handler_state_bytes()
{
    handler_state_bytes[0] = 0;
    handler_state_bytes[1] = 0;
}

void clear_machine_state_cell() { trap_context = {}; }
void clear_single_step_state() { single_step_state = 0; }

int __brox_exception_handler2(void *record, void *frame, void *context, void *)
{
    return dispatch(static_cast<EXCEPTION_RECORD *>(record), static_cast<frame_record *>(frame),
                    static_cast<CONTEXT *>(context));
}

int __brox_exception_handler(void *exception_record, void *frame, void *context, void *dispatcher)
{
    auto *record = static_cast<EXCEPTION_RECORD *>(exception_record);
    if (record->ExceptionFlags & kUnwinding)
        return kContinueSearch;
    if (record->ExceptionCode == kStackOverflow) {
        if (debugger_attached())
            return kContinueSearch;
        report_stack_overflow(record, static_cast<CONTEXT *>(context));
    }
    return __brox_exception_handler2(record, frame, context, dispatcher);
}

}  // extern "C"

const exceptions::report_routines &registered_reports() { return reports; }

void exceptions::register_report_routines(const report_routines &routines)
{
    reports = routines;
    stack_overflow_report = routines.stack_overflow;
    name_row_reports();
}

void append_report_text(char *text, size_t capacity, const char *format, ...)
{
    size_t used = strlen(text);
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text + used, capacity - used, format, arguments);
    va_end(arguments);
}

bool is_runtime_error_breakpoint(const CONTEXT *context)
{
    return context->Eax == kRuntimeErrorTagEax && context->Ebx == kRuntimeErrorTagEbx;
}

// Exiting already: at once. Console reports: the text on standard output
// and the console break.
void end_with_fixed_text(const char *text)
{
    const uint8_t options = traceback_settings.option_byte;
    if (!(options & kExiting)) {
        if (options & kConsoleReport) {
            __write(1, text, static_cast<unsigned>(strlen(text)));
            Break_out();
        } else {
            mprintf0(text);
        }
    }
    Zap_out();
}

void start_exceptions()
{
    reset_exception_state();
    clear_handler_state_bytes();
    clear_machine_state_cell();
    disassembly_instruction_count = 5;
    register_thread_exception_handler(reinterpret_cast<void *>(__brox_exception_handler));
    reset_cxx_unwinding_state();
    exported_data.general_shared = {1, 0, &__throw_temporary_ptr, &current_thrown_object};
    reset_cxx_handlers();
    set_up_throw_buffer();
}
