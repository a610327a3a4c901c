// The unit list dump for a developer.
#include "io_platform.h"
#include "statement_block.h"

#if !defined(_WIN32)
#include <stdio.h>
#define format_bounded_args snprintf
#endif

extern "C" void __show_unit_list()
{
    char line[64];
    io_print_text("Unit list: ");
    const Unit *unit = io.initialisedFlag && io.units ? io.units->first() : nullptr;
    for (; unit; unit = unit->next) {
        format_bounded_args(line, sizeof line, unit->next ? "%d/%x, " : "%d/%x", unit->number,
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(unit->handle)));
        io_print_text(line);
    }
    io_print_text("\n");
}
