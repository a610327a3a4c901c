// The dumps of the unit list and of the current record for a developer, the
// record buffer's address for a program, and the assertion reporter.
#include "io_platform.h"
#include "statement_block.h"

#if !defined(_WIN32)
#include <stdio.h>
#define format_bounded_args snprintf
#endif

namespace {

// "kill_dialogbox" is one of the options of ZEVAZEVIR: words separated by
// runs of blanks, semicolons and commas, matched whole in any case, within
// the first 555 characters (as the run-time options are read).
bool dialog_boxes_killed()
{
    static const char kKill[] = "kill_dialogbox";
    const char *value = getenv("ZEVAZEVIR");
    if (!value)
        return false;
    const auto separator = [](char c) { return c == ' ' || c == ';' || c == ','; };
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    size_t end = 0;
    while (end < 555 && value[end])
        ++end;
    for (size_t i = 0; i < end;) {
        while (i < end && separator(value[i]))
            ++i;
        size_t n = 0;
        bool same = true;
        for (; i + n < end && !separator(value[i + n]); ++n)
            same = same && n < sizeof kKill - 1 && lower(value[i + n]) == kKill[n];
        if (same && n == sizeof kKill - 1)
            return true;
        i += n;
    }
    return false;
}

// The characters from `from` up to (not including) `to`, if any.
void print_span(const char *from, const char *to)
{
    char piece[257];
    while (from < to) {
        size_t n = static_cast<size_t>(to - from) < sizeof piece - 1 ? static_cast<size_t>(to - from) : sizeof piece - 1;
        memcpy(piece, from, n);
        piece[n] = 0;
        io_print_text(piece);   // a NUL in the record ends its piece
        from += n;
    }
}

}  // namespace

extern "C" void GET_IOBUFFER_ADDRESS__(char **address, int32_t *size)
{
    const IO_type *b = io.current;
    *address = b && b->buffer ? b->buffer + 5 : nullptr;
    *size = b ? b->bufferSize : 0;
}

// The record up to the position, 0xF9, the filled part after it, 0xDB, the
// rest of the record's room.
extern "C" void __show_io_buffer_contents()
{
    io_print_text("Contents of I/O buffer [");
    const IO_type *b = io.current;
    if (b && b->recordStart && b->recordPos) {
        print_span(b->recordStart, b->recordPos);
        io_print_text("\xF9");
        print_span(b->recordPos, b->filledTo + 1);
        io_print_text("\xDB");
        print_span(b->filledTo + 1 > b->recordPos ? b->filledTo + 1 : b->recordPos, b->recordLast + 1);
    } else {
        io_print_text("\xF9\xDB");
    }
    io_print_text("]\n");
}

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
    if (!dialog_boxes_killed())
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
