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
// The executable's module record as its registration saved it.
extern unsigned char saved_module_record[32];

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
// The .NET runtime's report of a run-time error, which it sets with
// __setup_error_handler; the fatal path calls it first.
void set_dotnet_failure_hook(int (*hook)(int number, const char *text));
// The tags in EAX and EBX of the breakpoint that raises a run-time error.
constexpr uint32_t kRuntimeErrorTagEax = 0x4B534C31;
constexpr uint32_t kRuntimeErrorTagEbx = 0x52444331;
[[noreturn]] void c_fail(const int *number);
// Raises a run-time error through the Fortran error routine FAIL# (the
// report is its text alone), C_FAIL# until FAIL# has registered. The number
// is read as an INTEGER*2 from its 32-bit cell.
[[noreturn]] void fortran_fail(const int32_t *number);
extern void (*fortran_fail_routine)(const int32_t *number);
// Declared first in <brox/runtime.h>, with the same attribute.
BROX_NORETURN void NT_FAIL_AT(void *address, const char *name, const int *number);
BROX_NORETURN void __F2_FAIL(const char *text, int length);
BROX_NORETURN void __f90_failure(const char *text);
void *__check_stack_at(void *frame);
void reset_fatal_path_state();

// ---- Message boxes, title, process information ---------------------------
extern char title_override[100];
const char *__get_title();
int mprintf(const char *format, ...);
int mprintf0(const char *text);
int __get_os_info(void *record);

// ---- Cooperative threads ------------------------------------------------------
// YIELD#: hands lock 1 to another cooperative thread (at most every 30 ms
// unless *force is not 0).
void yield(const int16_t *force);
// The handler a SPAWN# thread links at FS:[0]: the library's own, which the
// exception machinery registers at its start.
void register_thread_exception_handler(void *handler);

// How a waiter for a library lock sleeps: SLEEP#'s message pump, which the
// GUI core registers at its start; until then the system's Sleep.
void register_sleep_routine(void (*sleep)(const float *seconds));

// ---- Held output ----------------------------------------------------------------
// Text without a line end that the C library's line writers hold for
// descriptor 1 or 2 (a pipe or disk file) until its line end. Whatever
// else sends bytes to a standard handle, reads standard input or the
// console's keys, or ends the process calls flush_held_output first; the
// C library registers the routine at its start (until then nothing is held).
void register_held_output_flush(void (*flush)());
void flush_held_output();

}

// ---- Checking mode, as it registers itself at its start -------------------------
namespace check_mode {

struct code_range {
    uintptr_t first;
    uintptr_t last;
    bool contains(uintptr_t address) const { return first != 0 && address >= first && address <= last; }
};

// What checking mode gives the layers below it. Until it registers, checking
// is off: nothing is entered, validated or stepped over.
struct services {
    void *volatile *table_head;   // __sai: checking is on while it is not 0
    code_range wrappers;          // the check-mode wrapper entry points
    code_range sai_routines;      // the storage-table routines
    void (*add_sai_entry)(void *address, uint32_t length, int kind);
    void (*invalidate_data_block)(void *address);
    void (*remove_data_block)(void *address);
    void (*validate_pointer)(const void *address, unsigned length, int kind);
    uintptr_t (*validated_area_last)();  // the last address of the area just validated
};
void register_services(const services &routines);

// Checking is on (__sai is not 0).
bool on();
// The storage-table routines of checking.h, each a no-operation while off.
void add_sai_entry(void *address, uint32_t length, int kind);
void invalidate_data_block(void *address);
void remove_data_block(void *address);
void validate_pointer(const void *address, unsigned length, int kind);
// The last address of the area the last validation found; 0 while off.
uintptr_t validated_area_last();
const services &registered();

}  // namespace check_mode

// Raises run-time error N through C_FAIL#, as compiled code does: inlined, so
// the routine that fails is the innermost of the report.
template <int N>
[[noreturn, gnu::always_inline]] inline void runtime_error()
{
    static constexpr int number = N;
    c_fail(&number);
}

// The same through the Fortran error routine (fortran_fail).
template <int N>
[[noreturn, gnu::always_inline]] inline void fortran_error()
{
    static constexpr int32_t number = N;
    fortran_fail(&number);
}

// The standard stream objects behind __cout_address, __cin_address and
// __cerr_address; the stream classes register them at their start.
void register_standard_stream_objects(void *cout, void *cin, void *cerr);

// Start-up: the locks, the data cells, the control words, the fatal path and
// the option defaults, the program's name.
void start_runtime_core();

// Symbol maps: start address of the routine containing `address`, 0 when unknown.
uintptr_t routine_start_of(uintptr_t address);

// The two library locks' critical sections, made once at start-up.
extern "C" void __initialise_brennox_critical_sections();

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
