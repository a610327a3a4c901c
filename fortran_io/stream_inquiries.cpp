// The texts and words of the debugger's stream inquiries, composed from the
// unit list; the breakpoint that hands them over is the platform's
// (stream_answers.cpp).
#include "io_codes.h"
#include "io_platform.h"
#include "statement_block.h"
#include "stream_inquiries.h"

#include <cstdarg>

#if defined(_WIN32)
#include "libc/conversion/conversion.h"
#else
#include <stdio.h>
#define format_bounded vsnprintf
#endif

namespace {

// Answers questions about a unit by reading its entry in the unit list, after starting the I/O
// system if need be. File names are not read from the entry: inquired_name runs a real INQUIRE
// through beginIO, setOption and doIO. The text answers go into the caller's fixed-size buffers,
// stream_info building its report line by line with add, while stream_status returns plain words.
const Unit *connected_unit(int number)
{
    if (!io.initialisedFlag)
        static_IO_initialise();
    return io.units ? io.units->getUnit(number) : nullptr;
}

// INQUIRE (UNIT=number, NAME=name) into `length` characters, trailing
// blanks cut, NUL-ended (`name` holds length + 1 bytes).
void inquired_name(int number, char *name, int length)
{
    // Blanks go in first, so whatever the INQUIRE leaves unwritten is trimmed below.
    memset(name, ' ', static_cast<size_t>(length));
    int32_t unit = number;
    beginIO(INQR);
    setOption(io_code::Unit, type_code::Integer4, reinterpret_cast<char *>(&unit), 0);
    setOption(io_code::Name, type_code::Character, name, length);
    doIO();
    int n = length;
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0))
        --n;
    // At least the final byte is cleared. An 8-character name with length 128 gives n = 8, and
    // bytes 8 to 128 become zero; an all-blank name becomes empty.
    memset(name + n, 0, static_cast<size_t>(length + 1 - n));
}

// Appends a formatted line to the text of `capacity` bytes.
__attribute__((format(printf, 3, 4))) void add(char *text, size_t capacity, const char *format, ...)
{
    const size_t used = strlen(text);
    // With no room for one more character and the NUL, the line is dropped; a line that fits in
    // part is cut by the bounded format.
    if (used + 1 >= capacity)
        return;
    va_list arguments;
    va_start(arguments, format);
    format_bounded(text + used, capacity - used, format, arguments);
    va_end(arguments);
}

}  // namespace

void stream_inquire_name(int number, char name[kStreamNameSize])
{
    // An unconnected unit therefore gives an empty name.
    memset(name, 0, kStreamNameSize);
    const Unit *unit = connected_unit(number);
    if (!unit)
        return;
    if (unit->status[IOStatus::Scratch]) {
        // Copies 13 characters without a NUL; the zeros set above end the text.
        memcpy(name, "SCRATCH FILE\n", 13);
        return;
    }
    // One byte less than the buffer, because inquired_name writes length + 1 bytes.
    inquired_name(number, name, kStreamNameSize - 1);
}

void stream_info(int number, char text[kStreamInfoSize])
{
    static const char *const kShares[] = {"Compatibility", "DENYRW", "DENYWR", "DENYRD", "DENYNONE"};
    // add finds the end of the text with strlen, so the buffer must hold an empty string before
    // the first line.
    text[0] = 0;
    const Unit *unit = connected_unit(number);
    if (!unit) {
        add(text, kStreamInfoSize, "Unit %d is not open\n", number);
        return;
    }
    if (number == -1) {
        add(text, kStreamInfoSize, "Unit is connected to an internal file\n");
    } else if (unit->status[IOStatus::Scratch]) {
        add(text, kStreamInfoSize, "Unit is connected to a scratch file\n");
    } else {
        // 128 characters and the NUL.
        char name[129];
        inquired_name(number, name, 128);
        add(text, kStreamInfoSize, "File: %s\n", name);
    }
    const IOStatus &s = unit->status;
    // The range check guards the five-entry table: share 2 prints DENYWR, and a value outside 0 to
    // 4 prints an empty name.
    add(text, kStreamInfoSize, "SHARE='%s'\n", unit->share >= 0 && unit->share <= 4 ? kShares[unit->share] : "");
    add(text, kStreamInfoSize, "BLANK='%s'\n", s[IOStatus::BlankNull] ? "NULL" : "ZERO");
    add(text, kStreamInfoSize, "FORM='%s'\n", s[IOStatus::Formatted] ? "FORMATTED" : "UNFORMATTED");
    add(text, kStreamInfoSize, "ACCESS='%s'\n",
        s[IOStatus::Direct] ? "DIRECT" : s[IOStatus::Transparent] ? "TRANSPARENT" : "SEQUENTIAL");
    add(text, kStreamInfoSize, "RECL=%d\n", unit->recl);
    add(text, kStreamInfoSize, "Current Record Number=%d\n", unit->record);
    if (s[IOStatus::AtEndOfFile])
        add(text, kStreamInfoSize, "EOF flag is set\n");
    add(text, kStreamInfoSize, "File size=%d\n", static_cast<int>(static_cast<uint32_t>(unit->fileEnd)));
    if (unit->buffered)
        add(text, kStreamInfoSize, "File position=%d\n", static_cast<int>(static_cast<uint32_t>(unit->logicalPos)));
}

StreamStatus stream_status(int number)
{
    const Unit *unit = connected_unit(number);
    // The first word tells an unconnected unit (0) from a connected one whose other words happen
    // to be zero.
    if (!unit)
        return {0, 0, 0, 0, 0};
    return {1, unit->iostatus(), unit->iostatus1(), static_cast<uint32_t>(unit->recl),
            static_cast<uint32_t>(unit->record)};
}
