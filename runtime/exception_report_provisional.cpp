// The least of the exception diagnosis that the handler needs until the full
// report (register and listing texts, the diagnostic window) is built: the
// generic report's text goes to standard output, a run-time error with its
// traceback only in console-report mode; the stack-overflow report shows its
// message boxes.
#include "runtime.h"
#include "exception_table.h"
#include "traceback.h"
#include "../libc/libc.h"

#include <windows.h>

namespace {

constexpr uint32_t kBreakpoint = 0x80000003;
constexpr uint32_t kControlC = 0xC000013A;

char report_text[1024 + kTracebackTextCapacity];
char listing_text[256 + kTracebackTextCapacity];

}  // namespace

void show_report(const char *text, uintptr_t) { __write(1, text, static_cast<unsigned>(strlen(text))); }

extern "C" {

int GenericExceptionHandler(CONTEXT *context, EXCEPTION_RECORD *record, int row)
{
    ++report_guard.counter;
    report_guard.stage = kStageMain;
    const uint32_t code = record->ExceptionCode;
    const auto address = reinterpret_cast<uintptr_t>(record->ExceptionAddress);
    if (code == kControlC)
        abort();
    char *text = report_text;
    const size_t capacity = sizeof report_text;
    strcpy(text, exception_message);
    runtime_error_flag = 0;
    const bool breakpoint = code == kBreakpoint;
    const bool runtime_error = breakpoint && is_runtime_error_breakpoint(context);
    const char *name = exception_table[row].text;
    const bool no_traceback = traceback_settings.option_byte2 & kNoTraceback;
    if (runtime_error) {
        strcpy(text, fatal_message_buffer);
        runtime_error_flag = 1;
    } else if (breakpoint && break_message[0]) {
        text[0] = 0;
        append_report_text(text, capacity, "%s\n%s at address %08x\n", break_message, name, address);
    } else {
        append_report_text(text, capacity, "\n%s at address %08x", name, address);
    }
    if (!runtime_error) {
        char source[300];
        if (!no_traceback && get_lineno_from_address(address, source))
            append_report_text(text, capacity, "%s", source);
        append_report_text(text, capacity, "\n");
    }
    const bool traceback = !no_traceback && (!runtime_error || (traceback_settings.option_byte & kConsoleReport));
    if (traceback && !(report_guard.skip_mask & kStageMain))
        Add_Traceback_routine(text, address, context->Ebp);
    show_report(text, address);
    --report_guard.counter;
    if (!breakpoint)
        return kEndProcess;
    break_message[0] = 0;
    return last_error_number == 0 ? kContinueExecution : kEndProcess;
}

// Until the underflow repair is built, nothing is repaired.
int RecoverFromUnderflow(uintptr_t, void *) { return 0; }

int disp_stack_failure(uintptr_t address, uintptr_t frame_pointer, uintptr_t stack_pointer)
{
    if (__debugged)
        return kContinueSearch;
    mprintf0("Brennox run-time library.\nStack Overflow: Re-link program with bigger stack value.\n"
             "(stack:reserve,commit)\n. Will attempt to trace back.\n");
    traceback_settings.option_byte |= kExiting;
    listing_text[0] = 0;
    append_report_text(listing_text, sizeof listing_text, "Stack Overflow: at address = %x, esp = %x\n", address,
                       stack_pointer);
    Add_Traceback_routine(listing_text, address, frame_pointer);
    mprintf0(listing_text);
    Zap_out();
    return kContinueSearch;
}

}  // extern "C"
