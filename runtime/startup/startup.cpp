// The exported initialisers that a program's start-up code calls, the
// one-time bring-up of every subsystem, and the cells they set.
#include "runtime/core/runtime.h"
#include "checking/checking.h"
#include "gui/core/gui_core.h"
#include "iostream/iostream.h"
#include "libc/libc.h"
#include "system/system.h"

#include <windows.h>

extern "C" {

int32_t gui_mode_cell;
int32_t win9x_cell;
int32_t nt_family_cell;
int32_t windows_type_cell;
int32_t dotnet_mode_cell;
int32_t init_count_cell;
int32_t exe_registered_cell;
void *library_instance_cell;
void *program_instance_cell;
char program_name_buffer[100];
void (*krx77_init_hook)();

exported_data_block exported_data;

}  // extern "C"

namespace {

// The pointer cells behind the fifteen accessors.
struct {
    int *errno_cell;
    void **stdin_cell;
    void **stdout_cell;
    void **stderr_cell;
    void *cout_cell;
    void *cin_cell;
    void *cerr_cell;
    int *console_stdin_cell;
    int *console_stdout_cell;
    int *console_stderr_cell;
    const unsigned short **ctype_cell;
    virtual_delete_record *vd_info_cell;
    unsigned *special_flags_cell;
    int *windows_type;
    general_shared_block *general_shared_cell;
} data_cell_pointers;

void point_data_cells()
{
    auto &p = data_cell_pointers;
    p.errno_cell = &exported_data.errno_value;
    p.stdin_cell = &exported_data.stdin_record;
    p.stdout_cell = &exported_data.stdout_record;
    p.stderr_cell = &exported_data.stderr_record;
    p.cout_cell = &cout_object;
    p.cin_cell = &cin_object;
    p.cerr_cell = &cerr_object;
    p.console_stdin_cell = &exported_data.console_descriptor[0];
    p.console_stdout_cell = &exported_data.console_descriptor[1];
    p.console_stderr_cell = &exported_data.console_descriptor[2];
    p.ctype_cell = &exported_data.ctype_table;
    p.vd_info_cell = &exported_data.vd_info;
    p.special_flags_cell = &exported_data.special_flags;
    p.windows_type = &windows_type_cell;
    p.general_shared_cell = &exported_data.general_shared;
}

void collect_standard_handles()
{
    int32_t *cells = exported_data.console_descriptor;
    STARTUPINFOA info{};
    info.cb = sizeof info;
    GetStartupInfoA(&info);
    if (info.dwFlags & STARTF_USESTDHANDLES) {
        cells[0] = reinterpret_cast<int32_t>(info.hStdInput);
        cells[1] = reinterpret_cast<int32_t>(info.hStdOutput);
        cells[2] = reinterpret_cast<int32_t>(info.hStdError);
    }
    const DWORD standard[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i)
        if (cells[i] == 0 || cells[i] == -1)
            cells[i] = reinterpret_cast<int32_t>(GetStdHandle(standard[i]));
}

void bind_standard_descriptors()
{
    reset_descriptor_table();
    const char *names[3] = {"STDIN", "STDOUT", "STDERR"};
    for (int i = 0; i < 3; ++i)
        __get_brennoxfilehandle(reinterpret_cast<void *>(exported_data.console_descriptor[i]), names[i]);
}

void set_up_floating_point()
{
    asm volatile("fninit");
    asm volatile("fldcw %0" : : "m"(library_fp_block[0]));
    underflow_permit_cell = 1;
    negative_sqrt_recovery_cell = 0;
    __set_default_control_word();
}

void set_traceback_defaults()
{
    traceback_settings.depth = 10;
    traceback_settings.option_byte =
        static_cast<uint8_t>((traceback_settings.option_byte & ~0x3F) | kFoldRecursion);
}

void set_program_name_from_module()
{
    program_name_buffer[99] = 0;
    GetModuleFileNameA(nullptr, program_name_buffer, 98);
    strlwr(program_name_buffer);
}

}  // namespace

extern "C" {

void fill_debug_info_block();

void __cpp_reinitialised_stuff()
{
    if (exe_registered_cell == 0 && gui_mode_cell != 0)
        mark_standard_streams_as_window_streams();
}

void __initialise_cpplib()
{
    if (init_count_cell != 0) {
        __cpp_reinitialised_stuff();
        return;
    }
    init_count_cell = 1;

    reset_check_mode_state();                          //  1
    reset_cxx_unwinding_state();                       //  2
    conversion::start_conversion();
    conversion::register_failure_routine([](int number) { c_fail(&number); });
    conversion::register_validators({__validate_pointer, __validate_string});
    __initialise_brennox_critical_sections();          //  3
    point_data_cells();                                //  4
    krx77_init_hook = nullptr;
    collect_standard_handles();                        //  5
    __initialise_storage_allocator();                  //  6
    bind_standard_descriptors();                       //  7
    set_up_console_descriptors();                      //  8
    default_window_cell = nullptr;                     //  9
    set_window_defaults();                             // 10
    reset_library_clock();                             // 11
    reset_exception_state();                           // 12
    fp_reset_module_table();
    set_up_floating_point();                           // 13
    exported_data.general_shared = {                   // 14
        1, 0, &__throw_temporary_ptr, &current_thrown_object};
    reset_fatal_path_state();                          // 15
    set_traceback_defaults();                          // 16
    disassembly_instruction_count = 5;                 // 17
    reset_loaded_module_list();                        // 18
    clear_handler_state_bytes();
    title_override[0] = 0;
    fill_debug_info_block();                           // 19
    exported_data.ctype_table = ctype_table.entries;   // 20
    exception_mode_word = 0;
    exported_data.errno_value = 0;
    reset_allocator_debugging();                       // 21
    clear_machine_state_cell();
    reset_console_key_reader();
    user_failure_handler = nullptr;
    reset_allocator_release_errors();
    reset_stream_h_buffer();
    set_up_descriptor_flags();                         // 22
    nt_family_cell = __get_os_info(nullptr) == 2;      // 23
    reset_sync_with_stdio_state();                     // 24
    build_standard_stream_objects();                   // 25
    reset_cxx_handlers();                              // 26
    set_up_standard_streams();                         // 27
    start_library_clock();                             // 28
    reset_exit_list();
    setlocale(0, "C");                                 // 29
    set_up_throw_buffer();                             // 30
    if (gui_mode_cell != 0)                            // 31
        mark_standard_streams_as_window_streams();
    set_program_name_from_module();                    // 32
    __InitialiseConsole();                             // 33
    KRX77INIT_();                                      // 34
}

void cinit_(int windowed)
{
    int32_t mode = static_cast<int32_t>(GetVersion()) < 0 ? 1 : (windowed ? 2 : 0);
    asm volatile("call ___init_WindowsType" : : "b"(mode) : "memory", "cc");
    __initialise_cpplib();
    windows_type_cell = mode;
}

// Mode value in EBX; no stack arguments. Frozen once the executable registered.
__attribute__((naked)) void __init_WindowsType()
{
    asm volatile(
        "cmpl $0, _exe_registered_cell\n\t"
        "jne 1f\n\t"
        "movl $0, _gui_mode_cell\n\t"
        "movl $0, _win9x_cell\n\t"
        "testl %ebx, %ebx\n\t"
        "je 1f\n\t"
        "movl %ebx, _gui_mode_cell\n\t"
        "cmpl $1, %ebx\n\t"
        "jne 1f\n\t"
        "movl $1, _win9x_cell\n"
        "1:\n\t"
        "ret");
}

void __initialise2_cpplib(void *instance, const char *name)
{
    if (init_count_cell >= 2)
        return;
    ++init_count_cell;
    program_instance_cell = instance;
    strncpy(program_name_buffer, name, 99);
    strlwr(program_name_buffer);
}

void __setup_libraryflag(int value)
{
    if (value == 1)
        conversion::print_invalid_floats_as_fill(true);
}

void __switch_to_lumipane()
{
    if (gui_mode_cell != 0)
        return;
    mark_standard_streams_as_window_streams();
    gui_mode_cell = 6;
}

int GetNtWindowsMode() { return gui_mode_cell; }
int ISWINDOWSNT() { return nt_family_cell; }
void *GetCurrentInstance() { return library_instance_cell; }
char *_get_program_name() { return program_name_buffer; }

int *__errno_address() { return data_cell_pointers.errno_cell; }
void **__stdin_address() { return data_cell_pointers.stdin_cell; }
void **__stdout_address() { return data_cell_pointers.stdout_cell; }
void **__stderr_address() { return data_cell_pointers.stderr_cell; }
void *__cout_address() { return data_cell_pointers.cout_cell; }
void *__cin_address() { return data_cell_pointers.cin_cell; }
void *__cerr_address() { return data_cell_pointers.cerr_cell; }
int *____console_stdin_address() { return data_cell_pointers.console_stdin_cell; }
int *____console_stdout_address() { return data_cell_pointers.console_stdout_cell; }
int *____console_stderr_address() { return data_cell_pointers.console_stderr_cell; }
const unsigned short **__ctype_ptr_address() { return data_cell_pointers.ctype_cell; }
virtual_delete_record *__vd_info_address() { return data_cell_pointers.vd_info_cell; }
unsigned *__special_flags_address() { return data_cell_pointers.special_flags_cell; }
int *__WindowsType_address() { return data_cell_pointers.windows_type; }
general_shared_block *__General_shared_address() { return data_cell_pointers.general_shared_cell; }

}  // extern "C"
