// The exported initialisers that a program's start-up code calls, and the
// one-time bring-up of the library: each layer's start, lowest first.
#include "startup.h"
#include "checking/checking.h"
#include "gui/controls/gui_controls.h"
#include "gui/core/gui_core.h"
#include "gui/dialog/dialog.h"
#include "iostream/iostream.h"
#include "libc/conversion/conversion.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exceptions.h"
#include "runtime/fortran/fortran.h"
#include "runtime/reports/reports.h"
#include "runtime/storage/storage.h"
#include "system/base/base.h"
#include "system/system.h"

#include <windows.h>

extern "C" {

void (*krx77_init_hook)();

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

    start_conversion();
    start_runtime_core();
    start_system_base();
    start_storage();
    start_exceptions();
    // The standard stream objects attach to descriptors 0-2 before the
    // standard FILE records own them.
    start_descriptors();
    start_stream_classes();
    start_c_library();
    start_gui_core();
    start_dialog_builder();
    start_gui_controls();
    start_reports();
    start_system();
    start_checking();
    start_fortran_frame();

    krx77_init_hook = nullptr;
    reset_loaded_module_list();
    fill_debug_info_block();
    KRX77INIT_();
}

void cinit_(int windowed)
{
    int32_t mode = static_cast<int32_t>(GetVersion()) < 0 ? 1 : (windowed ? 2 : 0);
    asm volatile("call ___init_WindowsType" : : "b"(mode) : "memory", "cc");
    __initialise_cpplib();
    windows_type_cell = mode;
}

// __init_WindowsType (startup.S): the mode value in EBX.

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

}  // extern "C"
