// The exception table, the user trap table and the process-wide state of the
// library's handler that its report routines share: the trap context, the
// report guard and the texts put at the head of a report.
#pragma once

#include <cstddef>
#include <cstdint>

struct _CONTEXT;
struct _EXCEPTION_RECORD;

struct exception_table_row {
    uint32_t code;
    const char *text;
    int32_t trap;  // user trap number, -1 for none
    int (*handler)(_CONTEXT *, _EXCEPTION_RECORD *, int row);  // null: the generic report
};

constexpr int kExceptionRows = 20;
constexpr int kUserTraps = 17;

// Trap numbers with a meaning of their own.
constexpr int kEveryExceptionTrap = 12;
constexpr int kArithmeticTrap = 13;

// Results of report routines and trap procedures.
constexpr int kContinueExecution = 0;
constexpr int kContinueSearch = 1;
constexpr int kEndProcess = -2;

// Report stages, set by the report code before a step that may fault.
constexpr int32_t kStageMain = 1;
constexpr int32_t kStageWindow = 2;
constexpr int32_t kStageFloatingPoint = 4;
constexpr int32_t kStageRegisterValue = 8;

extern "C" {

extern exception_table_row exception_table[kExceptionRows];
extern int (*user_trap_table[kUserTraps])();

// Static initialiser: completes the rows after the first.
void exception_table_initialiser();

// Valid only while a trap procedure or a report routine runs; null otherwise.
struct trap_context_block {
    _CONTEXT *context;
    _EXCEPTION_RECORD *record;
    void *machine_state;  // the context's words from the floating-point save area through SS
    int32_t trap;         // the current trap number; 0 in a report
};
extern trap_context_block trap_context;

// A fault while the counter is raised restarts the report with the stage
// being executed added to the skip mask.
struct report_guard_block {
    int32_t counter;
    int32_t stage;
    int32_t skip_mask;
};
extern report_guard_block report_guard;

// Up to 99 characters each, empty after start-up: the text at the head of
// every report, and the title and first line of a program breakpoint's report.
extern char exception_message[100];
extern char break_message[100];
// Non-zero: each reported exception is first named on standard output.
extern int32_t verbose_exception_flag;

// The last exception code the handler saw.
extern uint32_t last_exception_code;
// Underflow and denormal exceptions seen by the floating-point report.
extern int32_t repaired_underflow_count;

// Puts +0.0 where the underflowed result of the x87 instruction at `address`
// went, in the context's floating-point save area; 1 when repaired.
int RecoverFromUnderflow(uintptr_t address, void *save_area);

}

// The first row with this code, or -1.
int find_exception_row(uint32_t code);

// A trap procedure is set: neither null nor the ignore value -1.
bool trap_is_set(int (*procedure)());

// The reports as registered (exceptions.h), and the rows' report routines
// set from them.
namespace exceptions {
struct report_routines;
}
const exceptions::report_routines &registered_reports();
void name_row_reports();

// The cleanup routines, each once, newest first (before a floating-point report).
void run_cleanup_routines();

// Ends the program with a fixed text: at once while exiting, on the console
// in console-report mode, else in a message box. Returns only while a
// debugger is attached.
void end_with_fixed_text(const char *text);

// Appends formatted text to a report text of `capacity` bytes, cut to fit.
void append_report_text(char *text, size_t capacity, const char *format, ...);

// True when the breakpoint's saved registers carry the run-time error tags.
bool is_runtime_error_breakpoint(const _CONTEXT *context);
