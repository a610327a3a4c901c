// The report routines the exception table names, and the generic report:
// each builds the report text and the panes (title, short message,
// traceback, registers, x87 state, listing), shows it, and returns -2 so
// that the dispatcher ends the process. The floating-point report first
// repairs underflows, the access-violation report first recognises the
// checking mode's argument probes. Also the stack-overflow report.
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exception_table.h"
#include "machine_state_text.h"
#include "report_panes.h"
#include "source_lines.h"
#include "traceback.h"
#include "runtime/exceptions/exceptions.h"
#include "runtime/exceptions/underflow_repair.h"
#include "libc/libc.h"

#include <windows.h>

extern "C" {
extern int32_t single_step_state;         // single steps counted in debugger mode
int __showExceptiondlg(const char *text, uintptr_t address);
}

namespace {

constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kControlC = 0xC000013A;
constexpr DWORD kFloatingContext = CONTEXT_FLOATING_POINT;  // i386 and floating point
constexpr uint32_t kUndefinedPointer = 0x80808080;
constexpr uint16_t kQuietControlWord = 0x027F;  // the system's own: every exception masked

// The full report text; the traceback alone may take kTracebackTextCapacity.
constexpr size_t kReportCapacity = 8192 + kTracebackTextCapacity;
char report_text[kReportCapacity];
char traceback_text[kTracebackTextCapacity];
char short_message[sizeof report_panes.short_message];

int32_t debugger_mode_flag;

bool no_traceback() { return traceback_settings.option_byte2 & kNoTraceback; }

uintptr_t exception_address(const EXCEPTION_RECORD *record)
{
    return reinterpret_cast<uintptr_t>(record->ExceptionAddress);
}

// The report runs window and message code of the system: the x87 unit gets
// the system's masked control word (the faulting code's state is in the
// context and comes back from there).
void begin_report()
{
    flush_held_output();   // what the program wrote comes before the report
    ++report_guard.counter;
    report_guard.stage = kStageMain;
    asm volatile("fnclex\n\tfninit");
    asm volatile("fldcw %0" : : "m"(kQuietControlWord));
    report_text[0] = 0;
    short_message[0] = 0;
}

void end_report() { --report_guard.counter; }

template <typename... Arguments>
void append(const char *format, Arguments... arguments)
{
    append_report_text(report_text, sizeof report_text, format, arguments...);
}

template <typename... Arguments>
void append_short(const char *format, Arguments... arguments)
{
    append_report_text(short_message, sizeof short_message, format, arguments...);
}

void set_title(const char *title) { set_pane(report_panes.title, title); }

void fill_debug_pane(const CONTEXT &context)
{
    report_panes.debug_registers[0] = 0;
    append_debug_registers(context, report_panes.debug_registers, sizeof report_panes.debug_registers);
}

// The source position of the address after the text and the short message.
void append_source_line(uintptr_t address)
{
    char source[300];
    if (get_lineno_from_address(address, source)) {
        append("%s", source);
        append_short("%s", source);
    }
}

void publish_short_message() { set_pane(report_panes.short_message, short_message); }

}  // namespace

// The traceback, then the registers, the x87 state and the instruction
// listing, into the text and the panes. A fault while naming routines or
// reading code skips this whole step on the report's second attempt.
void append_traceback(const CONTEXT &context, uintptr_t address, char *text, size_t capacity)
{
    if (report_guard.skip_mask & kStageMain)
        return;
    traceback_text[0] = 0;
    Add_Traceback_routine(traceback_text, address, context.Ebp);
    set_pane_lines(report_panes.traceback, traceback_text);
    append_report_text(text, capacity, "%s", traceback_text);
}

void append_machine_state(const CONTEXT &context, uintptr_t address, char *text, size_t capacity)
{
    if (report_guard.skip_mask & kStageMain)
        return;
    char registers[sizeof report_panes.registers] = "";
    append_integer_registers(context, registers, sizeof registers);
    set_pane(report_panes.registers, registers);
    char floating[sizeof report_panes.floating_point] = "";
    append_floating_point_registers(context, floating, sizeof floating);
    set_pane(report_panes.floating_point, floating);
    append_report_text(text, capacity, "%s\n", registers);
    if (floating[0])
        append_report_text(text, capacity, "%s\n%s\r\n", floating, coprocessor_text);
    report_panes.listing[0] = 0;
    append_listing_lines(report_panes.listing, sizeof report_panes.listing, address, 127);
    append_listing_lines(text, capacity, address, disassembly_instruction_count);
}

// Old-style form: a box, and on OK the listing; otherwise the diagnostic
// window (which prints the text in console-report mode).
void show_report(const char *text, uintptr_t address)
{
    if (traceback_settings.option_byte & kOldDialog) {
        if (mprintfk(text) == 1) {
            uintptr_t at = address;
            show_assembler(&at, nullptr);
        }
        return;
    }
    __showExceptiondlg(text, address);
}

namespace {

// The report text of an exception no row names.
char unknown_exception_text[8192 + kTracebackTextCapacity];

}  // namespace

// The text of an exception no row names, and its panes.
void report_unknown_exception(const CONTEXT &context, const EXCEPTION_RECORD &record, char *text, size_t capacity)
{
    const uintptr_t address = exception_address(&record);
    report_panes.exception_address = address;
    set_title("Unknown");
    char message[sizeof report_panes.short_message];
    format_bounded_args(message, sizeof message, "Cannot process exception %8x", record.ExceptionCode);
    set_pane(report_panes.short_message, message);
    fill_debug_pane(context);
    append_traceback(context, address, text, capacity);
    append_machine_state(context, address, text, capacity);
}

// The report of an exception no row names: title, message, traceback and
// machine state, shown.
void report_exception_without_row(CONTEXT *context, EXCEPTION_RECORD *record)
{
    char *text = unknown_exception_text;
    const size_t capacity = sizeof unknown_exception_text;
    auto address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    text[0] = 0;
    if (exception_message[0])
        append_report_text(text, capacity, "%s\n", exception_message);
    append_report_text(text, capacity, "Cannot process exception %8x\n", record->ExceptionCode);
    append_report_text(text, capacity, "At address %08x\n", address);
    report_unknown_exception(*context, *record, text, capacity);
    show_report(text, address);
}

extern "C" {

int GenericExceptionHandler(CONTEXT *context, EXCEPTION_RECORD *record, int row)
{
    begin_report();
    const uint32_t code = record->ExceptionCode;
    const uintptr_t address = exception_address(record);
    report_panes.exception_address = address;
    set_title("Unknown");
    fill_debug_pane(*context);
    if (code == kControlC)
        abort();
    append("%s", exception_message);
    runtime_error_flag = 0;
    const char *name = exception_table[row].text;
    const bool breakpoint = code == kBreakpoint;
    const bool runtime_error = breakpoint && is_runtime_error_breakpoint(context);
    if (runtime_error) {
        report_text[0] = 0;
        append("%s", fatal_message_buffer);
        append_short("%s", fatal_message_buffer);
        set_title("Run-time Error");
        runtime_error_flag = 1;
    } else if (breakpoint && break_message[0]) {
        report_text[0] = 0;
        append("%s\n%s at address %08x\n", break_message, name, address);
        append_short("%s at address %08x\n", name, address);
        set_title(break_message);
    } else {
        append("\n%s at address %08x", name, address);
        append_short("%s at address %08x", name, address);
        set_title(name);
    }
    if (!runtime_error) {
        if (!no_traceback())
            append_source_line(address);
        append("\n");
        append_short("\n");
    }
    publish_short_message();
    if (!no_traceback()) {
        append_traceback(*context, address, report_text, sizeof report_text);
        if (!runtime_error)
            append_machine_state(*context, address, report_text, sizeof report_text);
    }
    show_report(report_text, address);
    end_report();
    if (!breakpoint)
        return kEndProcess;
    break_message[0] = 0;
    return last_error_number == 0 ? kContinueExecution : kEndProcess;
}

int __check_overwriting_const(CONTEXT *context, EXCEPTION_RECORD *record)
{
    const auto *code = static_cast<const uint8_t *>(record->ExceptionAddress);
    if (!memory_readable(code, 3) || code[0] != 0x3E || code[1] != 0x85)
        return 0;
    const int reg = (code[2] >> 3) & 7, rm = code[2] & 7;
    if (reg != rm)
        return 0;
    const DWORD registers[8] = {context->Eax, context->Ecx, context->Edx, context->Ebx,
                                context->Esp, context->Ebp, context->Esi, context->Edi};
    begin_report();
    append(registers[reg] == kUndefinedPointer
               ? "Error: Attempt to access undefined argument to routine\n"
               : "Error: Attempt to alter an argument that is either a constant or a DO variable\n");
    const uintptr_t address = exception_address(record);
    if (!no_traceback())
        append_traceback(*context, address, report_text, sizeof report_text);
    const uint8_t options = traceback_settings.option_byte;
    if (options & kOldDialog)
        show_report(report_text, address);
    else if (options & kConsoleReport)
        __showExceptiondlg(report_text, address);
    else
        mprintf0(report_text);
    end_report();
    return kEndProcess;
}

int AccessViolation(CONTEXT *context, EXCEPTION_RECORD *record, int)
{
    if (__check_overwriting_const(context, record))
        return kEndProcess;
    begin_report();
    const uintptr_t address = exception_address(record);
    report_panes.exception_address = address;
    fill_debug_pane(*context);
    const bool write = record->NumberParameters >= 1 && record->ExceptionInformation[0] != 0;
    const uintptr_t location = record->NumberParameters >= 2 ? record->ExceptionInformation[1] : 0xFFFFFFFF;
    append("%s\nAccess violation:\n", exception_message);
    append_short("The instruction at address %08x attempted to %s", address, write ? "write to " : "read from ");
    if (location == 0xFFFFFFFF)
        append_short("an illegal location");
    else
        append_short("location %08x", location);
    if (!no_traceback()) {
        char source[300];
        if (get_lineno_from_address(address, source))
            append_short("%s", source);
    }
    append("%s\n", short_message);
    set_title("Access Violation");
    publish_short_message();
    if (!no_traceback()) {
        append_traceback(*context, address, report_text, sizeof report_text);
        append_machine_state(*context, address, report_text, sizeof report_text);
    }
    show_report(report_text, address);
    end_report();
    return kEndProcess;
}

int SingleStep(CONTEXT *, EXCEPTION_RECORD *, int)
{
    if (debugger_mode_flag) {
        ++single_step_state;
        return kContinueExecution;
    }
    mprintfk("A unexpected single step exception has occured\n");
    return kEndProcess;
}

void __debugger_mode() { debugger_mode_flag = 1; }

int FloatingPointException(CONTEXT *context, EXCEPTION_RECORD *record, int row)
{
    begin_report();
    const uintptr_t address = exception_address(record);
    report_panes.debug_registers[0] = 0;
    report_panes.exception_address = address;
    if ((context->ContextFlags & kFloatingContext) != kFloatingContext) {
        end_report();
        if (__debugged)
            return kContinueSearch;
        end_with_fixed_text("Floating point exception.\nFloating point coprocessor area is not available\n");
        return -1;
    }
    // Repairs are made on a copy that goes back into the context.
    FLOATING_SAVE_AREA saved = context->FloatSave;
    const uint32_t status = saved.StatusWord;
    if (status & 0x12) {
        ++repaired_underflow_count;
        if (underflow_permit_cell && recover_from_underflow(address, saved)) {
            x87_saved::clear_exceptions(saved);
            saved.Cr0NpxState = 0;
            store_saved_fp_state(context, &saved);
            end_report();
            return kContinueExecution;
        }
    }
    run_cleanup_routines();
    if (__debugged) {
        end_report();
        return kContinueSearch;
    }
    fill_debug_pane(*context);
    append("Floating point co-processor fault at address %08x", address);
    append_short("Floating point co-processor fault at address %08x\n", address);
    if (!no_traceback())
        append_source_line(address);
    append("\n");

    // The kind, by the first status flag in this order.
    struct kind_text {
        uint32_t flag;
        const char *text;
    };
    static constexpr kind_text kKinds[] = {
        {0x08, "Floating point overflow"},   {0x10, "Floating point underflow"},
        {0x04, "Floating point divide by zero"}, {0x02, "Denormalised operand"},
        {0x01, nullptr},
    };
    char kind[64];
    format_bounded_args(kind, sizeof kind, "Unknown floating point exception %04x", status & 0xFFFF);
    for (const kind_text &k : kKinds) {
        if (!(status & k.flag))
            continue;
        if (!k.text) {
            if (decode_operation(saved)) {
                store_saved_fp_state(context, &saved);
                end_report();
                return kContinueExecution;
            }
            strcpy(kind, exception_table[row].code == 0xC0000090 ? exception_table[row].text
                                                                 : "Invalid floating point operation");
        } else {
            strcpy(kind, k.text);
        }
        break;
    }
    append("%s\n", kind);
    set_title(kind);
    publish_short_message();
    if (!no_traceback()) {
        append_traceback(*context, address, report_text, sizeof report_text);
        append_machine_state(*context, address, report_text, sizeof report_text);
    }
    if (traceback_settings.option_byte & kOldDialog) {
        if (mprintfk(report_text) == 1) {
            static char page[sizeof report_panes.floating_point + kCoprocessorTextCapacity + 2];
            format_bounded_args(page, sizeof page, "%s\n%s", report_panes.floating_point, coprocessor_text);
            if (mprintfk(page) == 1) {
                uintptr_t at = address;
                show_assembler(&at, nullptr);
            }
        }
    } else {
        __showExceptiondlg(report_text, address);
    }
    end_report();
    return kEndProcess;
}

// Runs on a stack above the overflowed one; ends the process.
int disp_stack_failure(uintptr_t address, uintptr_t frame_pointer, uintptr_t stack_pointer)
{
    if (__debugged)
        return kContinueSearch;
    mprintf0("Brennox run-time library.\nStack Overflow: Re-link program with bigger stack value.\n"
             "(stack:reserve,commit)\n. Will attempt to trace back.\n");
    traceback_settings.option_byte |= kExiting;
    report_text[0] = 0;
    append("Stack Overflow: at address = %x, esp = %x\n", address, stack_pointer);
    Add_Traceback_routine(report_text, address, frame_pointer);
    set_pane_lines(report_panes.listing, report_text);
    mprintf0(report_panes.listing);
    Zap_out();
    return kContinueSearch;
}

}  // extern "C"

void start_reports()
{
    exceptions::register_report_routines({GenericExceptionHandler, AccessViolation, SingleStep, FloatingPointException,
                                          disp_stack_failure, report_exception_without_row});
}
