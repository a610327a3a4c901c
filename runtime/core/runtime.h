// Run-time core as the rest of the library sees it: process-wide cells,
// start-up services, the fatal path and the option bytes.
#pragma once

#include "error_messages.h"

#include <brox/runtime.h>
#include "include/stdlib.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Mode and identity cells (set at start-up and registration) ----------
extern int32_t gui_mode_cell;        // 0 console; non-zero: standard I/O in the default text window
extern int32_t win9x_cell;           // 1 on the Windows 9x family
extern int32_t nt_family_cell;       // 1 on the NT family
extern int32_t windows_type_cell;    // written by cinit_
extern int32_t dotnet_mode_cell;     // 1 inside the .NET runtime
extern int32_t init_count_cell;      // 1 after __initialise_cpplib, 2 once the executable registered
extern int32_t exe_registered_cell;
extern void *library_instance_cell;
extern void *program_instance_cell;
extern char program_name_buffer[100];
extern void (*krx77_init_hook)();

// ---- Exported data cells -----------------------------------------------
struct exported_data_block {
    int32_t errno_value;
    void *stdin_record;
    void *stdout_record;
    void *stderr_record;
    int32_t console_descriptor[3];   // stdin, stdout, stderr
    const uint16_t *ctype_table;
    virtual_delete_record vd_info;
    uint32_t special_flags;
    general_shared_block general_shared;
};
extern exported_data_block exported_data;

// ---- Debugger words ------------------------------------------------------
extern volatile int32_t __debugged;

// ---- Module registration -------------------------------------------------
extern unsigned char saved_module_record[32];
void Save_loaded_module(const char *name, int version, int kind);

// ---- Options -------------------------------------------------------------
struct traceback_settings_block {
    uint32_t depth;
    uint32_t stored[2];
    uint8_t option_byte;   // traceback_option_byte
    uint8_t option_byte2;  // traceback_option_byte2
    uint16_t unused;
};
extern traceback_settings_block traceback_settings;
extern int32_t underflow_permit_cell;
extern int32_t negative_sqrt_recovery_cell;
extern void (*user_failure_handler)(int);
void parse_runtime_options();

// traceback_option_byte bits
constexpr uint8_t kTracebackOrder = 0x01;
constexpr uint8_t kFoldRecursion = 0x02;
constexpr uint8_t kExiting = 0x04;
constexpr uint8_t kConsoleReport = 0x08;       // "kill_dialogbox"
constexpr uint8_t kSkipCheckStubs = 0x10;
constexpr uint8_t kOldDialog = 0x20;
constexpr uint8_t kNoControlBreak = 0x40;
constexpr uint8_t kHardFail = 0x80;
// traceback_option_byte2 bits
constexpr uint8_t kNoTraceback = 0x01;

// ---- Floating-point control words ----------------------------------------
extern uint16_t library_fp_block[8];
void fp_reset_module_table();
void fp_add_module_block(fp_control_block *block);
int fp_module_block_count();
// Every block becomes a copy of the .NET defaults; word 1 is loaded.
void fp_use_dotnet_defaults();

// ---- Run-time errors and the fatal path ----------------------------------
extern uint32_t exception_mode_word;
extern int32_t last_error_number;
extern char fatal_message_buffer[500];
extern int32_t runtime_error_flag;
extern int (*dotnet_failure_hook)(int, const char *);
[[noreturn]] void c_fail(const int *number);
[[noreturn]] void NT_FAIL_AT(void *address, const char *name, const int *number);
[[noreturn]] void __F2_FAIL(const char *text, int length);
[[noreturn]] void __f90_failure(const char *text);
void *__check_stack_at(void *frame);
void reset_fatal_path_state();

// ---- .NET hosting hooks ---------------------------------------------------
// Set by the managed side after start-up, null until then. The error hook is
// dotnet_failure_hook above.
extern int (*dotnet_callback_hook)(void *callback);            // runs razad call-backs
extern void (*dotnet_open_to_window_hook)(void *, void *);     // binds a unit's output to a window
// A razad call-back's result: in .NET mode the call-back hook runs it and its
// result stands for the call-back's; otherwise it is called directly.
int run_razad_callback(int (*callback)());
// The text with each byte widened to a 16-bit character, in one shared
// buffer that the next call reuses; null when it cannot be allocated.
wchar_t *unicode(const char *text);

// ---- Load-on-first-call resolution ----------------------------------------
// Binds one function of a load-on-first-call table; its thunk calls it. The
// stubs through which the library calls the optional DLLs are declared in
// dynamic_link.h, which brings the Windows headers with it.
void __snapDynt(const char *function, const char *dll, void **slot);

// ---- Exception handler ---------------------------------------------------
constexpr uint32_t kRuntimeErrorTagEax = 0x4B534C31;
constexpr uint32_t kRuntimeErrorTagEbx = 0x52444331;
int Zap_out();
void clear_single_step_state();
void unlink_top_exception_record();
void reset_exception_state();
void clear_handler_state_bytes();
void clear_machine_state_cell();
void *__get_exception_context();   // the CONTEXT of the exception being handled, or null
// Writes a floating-point save area (FLOATING_SAVE_AREA) into a CONTEXT, and
// each changed field into its FXSAVE image too: the x87 resumes from that.
void store_saved_fp_state(void *context, const void *float_save);

// ---- Abnormal endings ------------------------------------------------------
[[noreturn]] void __abort_with_break();   // the end of abort
void Break_out();                         // the console break of a console report
// Fatal-message boxes (OK and Cancel); on the console in console-report mode.
int mprintfk(const char *text);
int mprintfc(const char *title, const char *text);
void __add_cleanup_routine(void (*routine)());
void display_ex_message(int flag);

// ---- Message boxes, title, process information ---------------------------
extern char title_override[100];
const char *__get_title();
int mprintf(const char *format, ...);
int mprintf0(const char *text);
int __get_os_info(void *record);

// ---- Storage (malloc and its family: <stdlib.h>) ----------------------------
void __initialise_storage_allocator();
void reset_allocator_debugging();
void reset_allocator_release_errors();
void (*install_new_handler(void (*handler)()))();   // set_new_handler
void __initialise_brennox_critical_sections();
// operator delete as exported; it begins with push ebx, as __virtual_delete expects.
void operator_delete_entry(void *block);

// ---- C++ support ---------------------------------------------------------
extern void *__throw_temporary_ptr;
extern void *current_thrown_object;
void reset_cxx_unwinding_state();
void reset_cxx_handlers();
void set_up_throw_buffer();
void __finish_scoped_operations();

// ---- Fortran run time ----------------------------------------------------
void KRX77INIT_();

// ---- Other cells start-up sets --------------------------------------------
extern int32_t disassembly_instruction_count;   // instructions in a report's listing
extern uint8_t code_bytes_flag;                  // the listing shows instruction bytes
void reset_loaded_module_list();
void add_expanding_region_version(int16_t version);
}

// Raises run-time error N through C_FAIL#, as compiled code does: inlined, so
// the routine that fails is the innermost of the report.
template <int N>
[[noreturn, gnu::always_inline]] inline void runtime_error()
{
    static constexpr int number = N;
    c_fail(&number);
}

// Symbol maps: start address of the routine containing `address`, 0 when unknown.
uintptr_t routine_start_of(uintptr_t address);

// A system DLL by its bare name, loaded from the system directory only;
// null when it cannot be loaded.
void *load_system_library(const char *name);

// Runs this process's console control handlers for the event (CTRL_C_EVENT,
// CTRL_BREAK_EVENT) on a new thread, as the system runs them for an event
// typed at the console, and returns at once; a process without a console gets
// none. False when the system offers no way to reach this process alone.
bool send_console_event_to_self(unsigned event);

// Readability and writability of memory without touching it.
bool memory_readable(const void *address, size_t length);
bool memory_writable(const void *address, size_t length);

// Expanding regions: commits the pages of a first touch at `address` (an
// access violation's address). The wording is of the low-memory box shown
// when a commit fails and the user may retry.
enum class first_touch { not_in_region, committed, refused };
enum class low_memory_wording { region, library_handler };
first_touch commit_on_first_touch(uintptr_t address, low_memory_wording wording);
