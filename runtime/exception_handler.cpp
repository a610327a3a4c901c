// Registration and installation of the library's structured-exception
// handler, the exception and trap tables, and the handler itself.
//
// The handler here commits the pages of expanding regions on their first
// touch, recognises the run-time error breakpoint, writes the report line to
// standard output (with the traceback when reports go to the console) and
// ends the process; every other exception goes on to the next handler. The
// full handler with its traps and reports takes its place.
#include "runtime.h"
#include "exception_table.h"
#include "traceback.h"
#include "../libc/libc.h"

#include <windows.h>

namespace {

// Keeps library records on the thread's exception chain and deals with the exceptions that reach
// them. Registration stores the handler and a caller-supplied stack array and marks its words
// free; installation links a four-word slot of that array at the chain's head, and removal unlinks
// it and frees the slot. Registration must therefore come first, and the array must outlive its
// linked records. The exception table maps codes to names and user trap numbers, and the trap
// table holds the procedures set for those numbers.
constexpr exception_table_row kRows[kExceptionRows] = {
    {0xC0000005, "Access violation", 0, nullptr},
    {0x80000002, "Data alignment", -1, nullptr},
    {0x80000003, "Breakpoint", 9, nullptr},
    {0x80000004, "Single step", 10, nullptr},
    {0xC000008C, "Array bounds violation", -1, nullptr},
    {0xC000008D, "Denormalised operand", 2, nullptr},
    {0xC000008E, "Floating point divide by zero", 3, nullptr},
    {0xC000008F, "Loss of precision", 6, nullptr},
    {0xC0000090, "Invalid floating point operation", 1, nullptr},
    {0xC0000091, "Floating point overflow", 4, nullptr},
    {0xC0000092, "Floating point stack fault", 7, nullptr},
    {0xC0000093, "Floating point underflow", 5, nullptr},
    {0xC0000094, "Integer divide by zero", 14, nullptr},
    {0xC0000095, "Integer overflow", 15, nullptr},
    {0xC0000096, "Attempt to execute privileged instruction", 11, nullptr},
    {0xC0000006, "Exception in page error", -1, nullptr},
    {0xC000013A, "Control-C exit", 8, nullptr},
    {0xC000001D, "Attempt to execute illegal instruction", -1, nullptr},
    {0xC00000FD, "Stack overflow", 7, nullptr},
    {0xC0000026, "Invalid disposition exception", -1, nullptr},
};

constexpr uint32_t kBreakpoint = 0x80000003;
// OutputDebugString raises this code; the handler resumes execution on it without a report.
constexpr uint32_t kDebuggerPrint = 0x40010006;
// Windows also ends the exception chain with this value, so the chain walks below test for it as
// well.
constexpr uint32_t kFreeSlotWord = 0xFFFFFFFF;

using handler_type = EXCEPTION_DISPOSITION (*)(EXCEPTION_RECORD *, void *, CONTEXT *, void *);

// Windows reads the first two words, the link and the handler; the last two are the library's own
// and are non-free while the record is linked.
struct frame_record {
    frame_record *link;
    void *handler;
    uint32_t *fourth_word;
    frame_record *self;
};

// One registration serves the whole process: a later one replaces the array and handler that
// installation and removal use.
struct {
    uint32_t *slots;
    int count;
    void *handler;
    bool registered;
} registration;

uint32_t last_exception_code;
uint32_t saved_fp_status;
void *saved_exception_address;
int32_t repaired_underflow_count;
uint8_t handler_state_bytes[2];
void *machine_state_cell;
int32_t single_step_state;

frame_record *chain_head()
{
    frame_record *head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

// The memory clobber makes the compiler finish storing a record's fields before the record becomes
// the head.
void set_chain_head(frame_record *head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// The word at fs:4 is the upper end of the stack, which grows down, so it is an exclusive limit.
uintptr_t thread_stack_base()
{
    uintptr_t base;
    asm volatile("movl %%fs:4, %0" : "=r"(base));
    return base;
}

// The array must be a variable on the caller's stack.
bool on_caller_stack(uint32_t *slots, int count)
{
    uintptr_t stack_pointer;
    asm volatile("movl %%esp, %0" : "=r"(stack_pointer));
    // Only the last word is tested: with slots at 0x19FF00 and count 8 it is 0x19FF1C, which must
    // lie from ESP up to the stack base. A count of zero or less is refused.
    auto last_word = reinterpret_cast<uintptr_t>(slots + (count - 1));
    return count > 0 && last_word >= stack_pointer && last_word < thread_stack_base();
}

[[noreturn]] void fail_with_text(const char *text)
{
    strcpy(fatal_message_buffer, text);
    runtime_error<359>();
}

// Both tags must match, which tells a run-time error's breakpoint from an ordinary one.
bool is_runtime_error_breakpoint(const CONTEXT *context)
{
    return context->Eax == kRuntimeErrorTagEax && context->Ebx == kRuntimeErrorTagEbx;
}

// The report of a run-time error: its line, and in console mode the traceback.
void report_runtime_error(const EXCEPTION_RECORD *record, const CONTEXT *context)
{
    // Static, so the report takes no large buffer from the failing thread's stack; it has room for
    // the message and the traceback together.
    static char text[sizeof fatal_message_buffer + kTracebackTextCapacity];
    strcpy(text, fatal_message_buffer);
    if (traceback_settings.option_byte & kConsoleReport) {
        runtime_error_flag = 1;
        Add_Traceback_routine(text, reinterpret_cast<uintptr_t>(record->ExceptionAddress), context->Ebp);
    }
    __write(1, text, static_cast<unsigned>(strlen(text)));
}

}  // namespace

extern "C" {

// Only row 0 is filled statically. Until exception_table_initialiser has run, the other rows hold
// code 0 and no text.
exception_table_row exception_table[kExceptionRows] = {kRows[0]};
// Indexed by the trap column of the exception table; floating point stack fault and stack overflow
// share trap 7.
int (*user_trap_table[kUserTraps])();

void exception_table_initialiser()
{
    for (int row = 1; row < kExceptionRows; ++row)
        exception_table[row] = kRows[row];
}

void reset_exception_state()
{
    saved_fp_status = 0;
    saved_exception_address = nullptr;
    repaired_underflow_count = 0;
    for (auto &trap : user_trap_table)
        trap = nullptr;
}

void clear_handler_state_bytes()
{
    handler_state_bytes[0] = 0;
    handler_state_bytes[1] = 0;
}

void clear_machine_state_cell() { machine_state_cell = nullptr; }
void clear_single_step_state() { single_step_state = 0; }

// Unlinks the head of the thread's exception chain when its handler is a
// user-space address.
void unlink_top_exception_record()
{
    frame_record *head = chain_head();
    // The end mark is tested before the record is read. The signed comparison leaves the record
    // linked if its handler is null or at 0x80000000 or above.
    if (reinterpret_cast<intptr_t>(head) != -1 && reinterpret_cast<intptr_t>(head->handler) > 0)
        set_chain_head(head->link);
}

// Returns 1 when __debugged is set, so callers need a path for that; otherwise it ends the process
// with exit code 1.
int Zap_out()
{
    if (__debugged)
        return 1;
    // Set before exit so that code such as fatal_box sees that the process is ending and shows no
    // box.
    traceback_settings.option_byte |= kExiting;
    unlink_top_exception_record();
    ExitProcess(1);
}

EXCEPTION_DISPOSITION __brox_exception_handler(EXCEPTION_RECORD *record, void *, CONTEXT *context, void *)
{
    last_exception_code = record->ExceptionCode;
    if (record->ExceptionCode == kDebuggerPrint)
        return ExceptionContinueExecution;
    // For an access violation the second parameter is the address touched, so there must be at
    // least two.
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        switch (commit_on_first_touch(record->ExceptionInformation[1], low_memory_wording::library_handler)) {
        case first_touch::committed:
            return ExceptionContinueExecution;
        case first_touch::refused:
            // Comes back only when __debugged is set; the search then continues.
            Zap_out();
            return ExceptionContinueSearch;
        case first_touch::not_in_region:
            break;
        }
    }
    // A tagged breakpoint counts as a run-time error only while last_error_number is nonzero;
    // otherwise the next handler gets it.
    if (record->ExceptionCode == kBreakpoint && is_runtime_error_breakpoint(context) && last_error_number != 0) {
        if (__debugged)
            return ExceptionContinueSearch;
        if (!(traceback_settings.option_byte2 & kNoTraceback))
            report_runtime_error(record, context);
        Zap_out();
    }
    return ExceptionContinueSearch;
}

void *__register_brennox_handler(void *handler, uint32_t *slots, int count)
{
    registration.slots = slots;
    registration.count = count;
    registration.handler = handler;
    if (!on_caller_stack(slots, count))
        fail_with_text("Brennox Exception handler expects the first argument to be a stack variable\n");
    // Installation recognises free slots by these marks, so registering again while a record in
    // the array is linked would overwrite that record.
    for (int i = 0; i < count; ++i)
        slots[i] = kFreeSlotWord;
    registration.registered = true;
    return handler;
}

// Takes the highest free four-word slot and links it at the head of the chain.
void __install_brox_exception_handler(void *handler, uint32_t *slots, int count)
{
    if (!on_caller_stack(slots, count))
        fail_with_text("Brennox Exception handler requires that the second argument is a stack variable\n");
    // With count 12 the slots tried start at words 8, 4 and 0; with count 10 they start at 6 and
    // 2, and words 0 and 1 stay unused. Nested installations thus get lower addresses, as the
    // stack grows.
    for (int top = count - 4; top >= 0; top -= 4) {
        uint32_t *slot = slots + top;
        // Words 2 and 3 decide, because an installed record keeps pointers into its own slot
        // there.
        if (slot[2] != kFreeSlotWord || slot[3] != kFreeSlotWord)
            continue;
        auto *frame = reinterpret_cast<frame_record *>(slot);
        frame->link = chain_head();
        frame->handler = handler;
        frame->fourth_word = slot + 3;
        frame->self = frame;
        // Linked last, so an exception never meets a half-filled record.
        set_chain_head(frame);
        return;
    }
    fail_with_text("Out of stack space, cannot install exception handler.\nIncrease EXCEPTION_STACKSIZE.\n");
}

// Removes the record nearest the head that has this handler; if none matches, the chain stays as
// it was.
void __remove_exception_handler(void *handler)
{
    if (handler == reinterpret_cast<void *>(kFreeSlotWord))
        return;
    frame_record *previous = nullptr;
    // The signed comparison ends the walk at null, at the end mark and at addresses from
    // 0x80000000 up.
    for (frame_record *r = chain_head();
         reinterpret_cast<intptr_t>(r) >= 0x401000 && reinterpret_cast<uintptr_t>(r) != kFreeSlotWord;
         previous = r, r = r->link) {
        if (r->handler != handler)
            continue;
        if (previous)
            previous->link = r->link;
        else
            set_chain_head(r->link);
        // Done after unlinking, because this overwrites the link too; the slot can then be
        // installed again.
        auto *words = reinterpret_cast<uint32_t *>(r);
        for (int i = 0; i < 4; ++i)
            words[i] = kFreeSlotWord;
        return;
    }
}

void *__stdcall register_brox_exception_handler(uint32_t *slots, int count)
{
    return __register_brennox_handler(reinterpret_cast<void *>(__brox_exception_handler), slots, count);
}

void *__stdcall install_brox_exception_handler()
{
    if (!registration.registered) {
        const char text[] = "Brennox Exception handler has not been registerd\n";
        __F2_FAIL(text, sizeof text - 1);
    }
    __install_brox_exception_handler(registration.handler, registration.slots, registration.count);
    return registration.handler;
}

void __stdcall remove_brox_handler()
{
    if (!registration.registered) {
        const char text[] = "Brennox Exception handler has not been registered\n";
        __F2_FAIL(text, sizeof text - 1);
    }
    // Only the library's own handler is removed; with another one the program prints its address
    // and first word and exits with code 1.
    if (registration.handler == reinterpret_cast<void *>(__brox_exception_handler)) {
        __remove_exception_handler(registration.handler);
        return;
    }
    mprintf("Unable to remove unknown handler 0x%08x 0x%08x\n", reinterpret_cast<uintptr_t>(registration.handler),
            *static_cast<uint32_t *>(registration.handler));
    exit(1);
}

// Null can mean a number outside 0 to 16 or a trap that had no procedure.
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

// Code 0xC0000094 gives row 12, for example. Callers must check for -1 before indexing the table.
int find_exception_row(uint32_t code)
{
    for (int row = 0; row < kExceptionRows; ++row)
        if (exception_table[row].code == code)
            return row;
    return -1;
}
