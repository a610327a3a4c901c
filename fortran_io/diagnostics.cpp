// The unit list dump for a developer, and the assertion reporter.
#include "io_platform.h"
#include "statement_block.h"

#if !defined(_WIN32)
#include <stdio.h>
#define format_bounded_args snprintf
#endif

namespace {

// ZEVAZEVIR holds more than "kill_dialogbox" and begins with it, in any case.
bool dialog_boxes_killed_with_options()
{
    static const char kKill[] = "kill_dialogbox";
    const char *value = getenv("ZEVAZEVIR");
    if (!value || strlen(value) <= sizeof kKill - 1)
        return false;
    for (size_t i = 0; i < sizeof kKill - 1; ++i) {
        char c = value[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kKill[i])
            return false;
    }
    return true;
}

}  // namespace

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

// The assertion never stops the program; it is shown only when ZEVAZEVIR
// asks for it. The texts go out whole, however long.
extern "C" void __handle_failed_assertion(const char *expression, const char *file, const int line)
{
    if (!dialog_boxes_killed_with_options())
        return;
    char number[16];
    format_bounded_args(number, sizeof number, "%d", line);
    io_print_text("*** Failed assertion (");
    io_print_text(expression ? expression : "");
    io_print_text(") in file ");
    io_print_text(file ? file : "");
    io_print_text(" at line ");
    io_print_text(number);
    io_print_text(" ***\n");
}
