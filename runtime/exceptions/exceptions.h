// The exception machinery as the rest of the library sees it: the handler's
// registration and state, the trap context, abnormal endings and C++
// support. The reports it shows come from runtime/reports, which registers
// them at its start.
#pragma once

#include <cstddef>
#include <cstdint>

struct _CONTEXT;
struct _EXCEPTION_RECORD;

extern "C" {

// ---- The handler --------------------------------------------------------------
int Zap_out();
void clear_single_step_state();
void reset_exception_state();
void clear_handler_state_bytes();
void clear_machine_state_cell();
void *__get_exception_context();   // the CONTEXT of the exception being handled, or null
// Writes a floating-point save area (FLOATING_SAVE_AREA) into a CONTEXT, and
// each changed field into its FXSAVE image too: the x87 resumes from that.
void store_saved_fp_state(void *context, const void *float_save);
int __brox_exception_handler(void *record, void *frame, void *context, void *dispatcher);

// The listing of a report, as the trap API sets it.
extern int32_t disassembly_instruction_count;   // instructions in a report's listing
extern uint8_t code_bytes_flag;                  // the listing shows instruction bytes

// ---- Abnormal endings -----------------------------------------------------------
[[noreturn]] void __abort_with_break();   // the end of abort
void Break_out();                         // the console break of a console report
// Fatal-message boxes (OK and Cancel); on the console in console-report mode.
int mprintfk(const char *text);
int mprintfc(const char *title, const char *text);
void __add_cleanup_routine(void (*routine)());
void display_ex_message(int flag);

// ---- C++ support ------------------------------------------------------------------
extern void *__throw_temporary_ptr;
extern void *current_thrown_object;
void reset_cxx_unwinding_state();
void reset_cxx_handlers();
void set_up_throw_buffer();
void __finish_scoped_operations();

}

// Start-up: the handler's state, the listing's length, the handler of
// SPAWN# threads, C++ support (handlers, the throw buffer).
void start_exceptions();

namespace exceptions {

// The reports the handler shows, each returning 0 continue execution, 1
// pass on, -1 or -2 end the process: the generic report, those of table rows
// with a report of their own, the stack overflow (which ends the process,
// or returns 1 under a debugger) and an exception no row names. Until
// runtime/reports registers them, an exception the handler would report ends
// the process with exit code 1.
struct report_routines {
    int (*generic)(_CONTEXT *context, _EXCEPTION_RECORD *record, int row);
    int (*access_violation)(_CONTEXT *context, _EXCEPTION_RECORD *record, int row);
    int (*single_step)(_CONTEXT *context, _EXCEPTION_RECORD *record, int row);
    int (*floating_point)(_CONTEXT *context, _EXCEPTION_RECORD *record, int row);
    int (*stack_overflow)(uintptr_t address, uintptr_t frame_pointer, uintptr_t stack_pointer);
    void (*unknown_exception)(_CONTEXT *context, _EXCEPTION_RECORD *record);
};
void register_report_routines(const report_routines &routines);

}  // namespace exceptions
