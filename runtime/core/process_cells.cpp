// The process-wide cells: the mode and identity cells, the block of exported
// data cells and the accessors compiled code reaches them through, and the
// run-time core's start.
#include "runtime.h"
#include "library_locks.h"
#include "libc/conversion/conversion.h"
#include "include/string.h"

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

exported_data_block exported_data;

volatile int32_t __debugged;
unsigned char saved_module_record[32];

}  // extern "C"

namespace {

// The pointer cells behind the fifteen accessors.
struct {
    int *errno_cell;
    void **stdin_cell;
    void **stdout_cell;
    void **stderr_cell;
    // These three hold the registered objects' addresses themselves, where the stdin, stdout and
    // stderr members point at cells in exported_data.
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

// Until this has run the accessors it serves return null. The cout, cin and cerr pointers are not
// set here; they come from register_standard_stream_objects.
void point_data_cells()
{
    auto &p = data_cell_pointers;
    p.errno_cell = &exported_data.errno_value;
    p.stdin_cell = &exported_data.stdin_record;
    p.stdout_cell = &exported_data.stdout_record;
    p.stderr_cell = &exported_data.stderr_record;
    p.console_stdin_cell = &exported_data.console_descriptor[0];
    p.console_stdout_cell = &exported_data.console_descriptor[1];
    p.console_stderr_cell = &exported_data.console_descriptor[2];
    p.ctype_cell = &exported_data.ctype_table;
    p.vd_info_cell = &exported_data.vd_info;
    p.special_flags_cell = &exported_data.special_flags;
    // Unlike its neighbours, this cell is a variable of its own outside exported_data.
    p.windows_type = &windows_type_cell;
    p.general_shared_cell = &exported_data.general_shared;
}

void set_up_floating_point()
{
    // Clears pending exception flags first; loading a word that unmasks an exception already
    // flagged would trap at a following floating-point instruction.
    asm volatile("fninit");
    asm volatile("fldcw %0" : : "m"(library_fp_block[0]));
    underflow_permit_cell = 1;
    negative_sqrt_recovery_cell = 0;
    // Restores the library's block to its default words, in case an earlier call changed them, and
    // loads its first word again.
    __set_default_control_word();
}

void set_traceback_defaults()
{
    traceback_settings.depth = 10;
    // Clears the low six bits and keeps the top two, then turns recursion folding on; option_byte2
    // is left alone.
    traceback_settings.option_byte =
        static_cast<uint8_t>((traceback_settings.option_byte & ~0x3F) | kFoldRecursion);
}

void set_program_name_from_module()
{
    program_name_buffer[99] = 0;
    // A null module means the program's own executable, even when this code runs in a DLL. The
    // size 98 keeps the call away from the NUL in the last byte. The result is the full path,
    // lowered in place.
    GetModuleFileNameA(nullptr, program_name_buffer, 98);
    strlwr(program_name_buffer);
}

}  // namespace

void register_standard_stream_objects(void *cout, void *cin, void *cerr)
{
    data_cell_pointers.cout_cell = cout;
    data_cell_pointers.cin_cell = cin;
    data_cell_pointers.cerr_cell = cerr;
}

// The order matters in places: the locks must be set before anything enters them, and the module
// table emptied before the control words are rewritten. Calling this again discards registered
// module blocks, the failure hook, the user failure handler and the message box title.
void start_runtime_core()
{
    // The conversion code reports errors through a plain function pointer, so the lambda captures
    // nothing; it passes the number on by address, as c_fail takes it.
    conversion::register_failure_routine([](int number) { c_fail(&number); });
    // A free lock is -1, but the counters start out as 0, which would look held: an enter would
    // raise 0 to 1 and go to the slow path.
    __initialise_brennox_critical_sections();
    point_data_cells();
    fp_reset_module_table();
    set_up_floating_point();
    reset_fatal_path_state();
    set_traceback_defaults();
    // An empty override makes __get_title fall back to program_name_buffer, filled at the end of
    // this routine.
    title_override[0] = 0;
    exception_mode_word = 0;
    user_failure_handler = nullptr;
    // With a null record only the platform is returned; 2 is the value given when the top bit of
    // GetVersion is clear, which marks the NT family.
    nt_family_cell = __get_os_info(nullptr) == 2;
    set_program_name_from_module();
}

extern "C" {

int GetNtWindowsMode() { return gui_mode_cell; }
int ISWINDOWSNT() { return nt_family_cell; }
void *GetCurrentInstance() { return library_instance_cell; }
char *_get_program_name() { return program_name_buffer; }

// This and the accessors below hand out the address and not the value, so callers read and write
// the library's own cell.
int *__errno_address() { return data_cell_pointers.errno_cell; }
void **__stdin_address() { return data_cell_pointers.stdin_cell; }
void **__stdout_address() { return data_cell_pointers.stdout_cell; }
void **__stderr_address() { return data_cell_pointers.stderr_cell; }
// Null until the stream objects have been registered.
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
