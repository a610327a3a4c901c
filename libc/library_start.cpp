// The C library's start (above its descriptors, which start first): the
// standard FILE records, the line writers' held text, the library clock,
// locale "C", and the low-memory signal the allocator raises.
#include "libc.h"
#include "runtime/core/runtime.h"

void start_c_library()
{
    exported_data.ctype_table = ctype_table.entries;
    set_up_standard_streams();
    start_line_output();
    start_library_clock();
    reset_exit_list();
    setlocale(0, "C");
    if (gui_mode_cell != 0)
        mark_standard_streams_as_window_streams();
    register_low_memory_signal();
}
