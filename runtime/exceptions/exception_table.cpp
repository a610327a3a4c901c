// The exception table that names each exception code the handler knows, and
// the user trap table of the trap procedures programs install.
#include "runtime/core/runtime.h"
#include "exception_table.h"

namespace {

// Rows without a report routine take the generic report.
constexpr exception_table_row kRows[kExceptionRows] = {
    {0xC0000005, "Access violation", 0, AccessViolation},
    {0x80000002, "Data alignment", -1, nullptr},
    {0x80000003, "Breakpoint", 9, nullptr},
    {0x80000004, "Single step", 10, SingleStep},
    {0xC000008C, "Array bounds violation", -1, nullptr},
    {0xC000008D, "Denormalised operand", 2, FloatingPointException},
    {0xC000008E, "Floating point divide by zero", 3, FloatingPointException},
    {0xC000008F, "Loss of precision", 6, nullptr},
    {0xC0000090, "Invalid floating point operation", 1, FloatingPointException},
    {0xC0000091, "Floating point overflow", 4, FloatingPointException},
    {0xC0000092, "Floating point stack fault", 7, nullptr},
    {0xC0000093, "Floating point underflow", 5, FloatingPointException},
    {0xC0000094, "Integer divide by zero", 14, nullptr},
    {0xC0000095, "Integer overflow", 15, nullptr},
    {0xC0000096, "Attempt to execute privileged instruction", 11, nullptr},
    {0xC0000006, "Exception in page error", -1, nullptr},
    {0xC000013A, "Control-C exit", 8, nullptr},
    {0xC000001D, "Attempt to execute illegal instruction", -1, nullptr},
    {0xC00000FD, "Stack overflow", 7, FloatingPointException},
    {0xC0000026, "Invalid disposition exception", -1, nullptr},
};

}  // namespace

extern "C" {

// The first row is static data; the static initialiser completes the rest.
exception_table_row exception_table[kExceptionRows] = {kRows[0]};
int (*user_trap_table[kUserTraps])();

void exception_table_initialiser()
{
    for (int row = 1; row < kExceptionRows; ++row)
        exception_table[row] = kRows[row];
}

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
    for (int row = 0; row < kExceptionRows; ++row)
        if (exception_table[row].code == code)
            return row;
    return -1;
}

bool trap_is_set(int (*procedure)())
{
    return procedure && procedure != reinterpret_cast<int (*)()>(-1);
}
