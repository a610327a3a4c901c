// The exception table that names each exception code the handler knows, and
// the user trap table of the trap procedures programs install.
#include "runtime/core/runtime.h"
#include "exception_table.h"
#include "exceptions.h"

namespace {

// The report routine a row names (the reports register them); rows without
// one take the generic report.
enum class row_report { generic, access_violation, single_step, floating_point };

// The constant form of a table row. It names its report routine by enumerator because the
// routine's address is known only once the reports register; routine_for turns one into the other.
struct row_source {
    uint32_t code;
    const char *text;
    int32_t trap;
    row_report report;
};

// The order matters: name_row_reports pairs kRows[row] with exception_table[row] by index, and row
// 0 is the one present before the static initialiser runs.
constexpr row_source kRows[kExceptionRows] = {
    {0xC0000005, "Access violation", 0, row_report::access_violation},
    {0x80000002, "Data alignment", -1, row_report::generic},
    {0x80000003, "Breakpoint", 9, row_report::generic},
    {0x80000004, "Single step", 10, row_report::single_step},
    {0xC000008C, "Array bounds violation", -1, row_report::generic},
    {0xC000008D, "Denormalised operand", 2, row_report::floating_point},
    {0xC000008E, "Floating point divide by zero", 3, row_report::floating_point},
    {0xC000008F, "Loss of precision", 6, row_report::generic},
    {0xC0000090, "Invalid floating point operation", 1, row_report::floating_point},
    {0xC0000091, "Floating point overflow", 4, row_report::floating_point},
    {0xC0000092, "Floating point stack fault", 7, row_report::generic},
    {0xC0000093, "Floating point underflow", 5, row_report::floating_point},
    {0xC0000094, "Integer divide by zero", 14, row_report::generic},
    {0xC0000095, "Integer overflow", 15, row_report::generic},
    {0xC0000096, "Attempt to execute privileged instruction", 11, row_report::generic},
    {0xC0000006, "Exception in page error", -1, row_report::generic},
    {0xC000013A, "Control-C exit", 8, row_report::generic},
    {0xC000001D, "Attempt to execute illegal instruction", -1, row_report::generic},
    {0xC00000FD, "Stack overflow", 7, row_report::floating_point},
    {0xC0000026, "Invalid disposition exception", -1, row_report::generic},
};

using report_routine = int (*)(_CONTEXT *, _EXCEPTION_RECORD *, int);

// Reads the registered set at the time of the call, so a row keeps its old routine until
// name_row_reports runs again.
report_routine routine_for(row_report report)
{
    const exceptions::report_routines &r = registered_reports();
    switch (report) {
    case row_report::access_violation: return r.access_violation;
    case row_report::single_step: return r.single_step;
    case row_report::floating_point: return r.floating_point;
    case row_report::generic: break;
    }
    return nullptr;
}

constexpr exception_table_row row_of(const row_source &source)
{
    return {source.code, source.text, source.trap, nullptr};
}

}  // namespace

extern "C" {

// The first row is static data; the static initialiser completes the rest,
// and the reports put their routines in the rows when they register.
exception_table_row exception_table[kExceptionRows] = {row_of(kRows[0])};
int (*user_trap_table[kUserTraps])();

void exception_table_initialiser()
{
    // Until this loop runs, rows 1 to 19 hold code 0 and no text. It also nulls their handlers, so
    // it must come before name_row_reports or the registered routines are lost.
    for (int row = 1; row < kExceptionRows; ++row)
        exception_table[row] = row_of(kRows[row]);
}

// Returns the earlier entry so that a caller can put it back. Null means either that none was set
// or that the number lies outside 0 to 16.
int (*__set_exception_trap(int trap, int (*procedure)()))()
{
    if (trap < 0 || trap >= kUserTraps)
        return nullptr;
    auto previous = user_trap_table[trap];
    user_trap_table[trap] = procedure;
    return previous;
}

void __reset_exception(int trap)
{
    if (trap >= 0 && trap < kUserTraps)
        user_trap_table[trap] = nullptr;
}

}  // extern "C"

int find_exception_row(uint32_t code)
{
    // For 0xC0000094 this gives row 12, whose trap is 14; dispatch then looks at
    // user_trap_table[14] unless entry 12 or 13 takes the exception first.
    for (int row = 0; row < kExceptionRows; ++row)
        if (exception_table[row].code == code)
            return row;
    return -1;
}

bool trap_is_set(int (*procedure)())
{
    // An entry of -1 must never be called, so it counts as unset and dispatch goes on to the
    // report.
    return procedure && procedure != reinterpret_cast<int (*)()>(-1);
}

void name_row_reports()
{
    // Starts at 0, since the static row also lacks its routine. Generic rows get null, which makes
    // report() use the generic report, or end the process when tracebacks are off.
    for (int row = 0; row < kExceptionRows; ++row)
        exception_table[row].handler = routine_for(kRows[row].report);
}
