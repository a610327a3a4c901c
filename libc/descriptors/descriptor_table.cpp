// The 1,024-slot descriptor table: handing out and releasing numbers, the
// console aliases of descriptors 0-2, and resolving a number to its slot.
#include "descriptors.h"
#include "runtime/core/runtime.h"
#include "include/io.h"

#include <windows.h>

namespace descriptors {

// Keeps which descriptor numbers are in use and maps each one to its OS handle, name, flags and
// pending gap, all in parallel arrays indexed by the number. A number comes either from a small
// stack of released ones or from a rising counter, and release feeds back into the same two
// sources. The three console cells serve twice: at start-up they first carry raw OS handles, then
// the alias numbers for descriptors 0 to 2. Start-up therefore has to run in its fixed order, and
// alias tests mean something only after it.
file_handle_entry table[kCount];
uint8_t flags[kCount];
int32_t gap[kCount];
int32_t next_number;

namespace {

// Released numbers are reused last in, first out, with at most 20 waiting.
constexpr int kFreeStackSize = 20;
int32_t free_stack[kFreeStackSize];
int32_t free_count;

constexpr DWORD kTooManyOpenFiles = 4;       // ERROR_TOO_MANY_OPEN_FILES
constexpr DWORD kNotEnoughMemory = 8;        // ERROR_NOT_ENOUGH_MEMORY

int32_t *console_cells() { return exported_data.console_descriptor; }

}  // namespace

bool is_console_alias(int number)
{
    const int32_t *cells = console_cells();
    return cells[0] == number || cells[1] == number || cells[2] == number;
}

int resolve(int number)
{
    // Aliases are matched before the range check because they can lie at or above next_number:
    // after start-up the counter stands at 3 while the aliases are typically 3, 4 and 5.
    if (number <= 2)
        return number < 0 ? -1 : number;
    const int32_t *cells = console_cells();
    for (int i = 0; i < 3; ++i)
        if (cells[i] == number)
            return i;
    if (number >= next_number)
        runtime_error<344>();
    return number;
}

void check_not_stream_owned(int resolved)
{
    // The test for more than 2 comes first, so a refused -1 never indexes flags.
    if (resolved > 2 && (flags[resolved] & kStreamOwned))
        runtime_error<315>();
}

void probe_buffer(const void *buffer, int count)
{
    if (count <= 0)
        return;
    // Volatile keeps the compiler from dropping reads whose values go unused. For a count of 5000
    // the offsets read are 0, 4096 and 4999; the last read also catches a short buffer that
    // crosses into another page.
    auto *bytes = static_cast<const volatile unsigned char *>(buffer);
    for (int offset = 0; offset < count; offset += 4096)
        (void)bytes[offset];
    (void)bytes[count - 1];
}

}  // namespace descriptors

using namespace descriptors;

extern "C" {

void reset_descriptor_table()
{
    // Only the numbering restarts; the slots keep their contents.
    next_number = 0;
    free_count = 0;
}

// Numbers come from the free stack first, then from the counter, which skips
// the console aliases. A full table gives -1 with errno set, never a slot
// beyond the table.
int __get_brennoxfilehandle(void *handle, const char *name)
{
    bool from_stack = free_count > 0;
    int number;
    if (from_stack) {
        number = free_stack[--free_count];
    } else {
        // The first three numbers skip the alias test, since the cells still hold raw OS handles
        // while descriptors 0 to 2 are being bound.
        if (next_number > 2)
            while (is_console_alias(next_number))
                ++next_number;
        if (next_number >= kCount) {
            set_errno(kTooManyOpenFiles);
            return -1;
        }
        number = next_number;
    }
    char *copy = strdup(name ? name : "");
    if (!copy) {
        // The popped number goes back, so a failed copy does not lose it; a number from the
        // counter was not yet taken.
        if (from_stack)
            free_stack[free_count++] = number;
        set_errno(kNotEnoughMemory);
        return -1;
    }
    table[number].handle = handle;
    table[number].name = copy;
    // A reused slot must not inherit zero bytes owed by its previous file.
    gap[number] = 0;
    // A number popped from below the counter leaves the counter alone.
    if (number == next_number)
        ++next_number;
    return number;
}

void __delete_brennoxfilehandle(int number)
{
    // Alias slots stay in place for the life of the console descriptors, so releasing one does
    // nothing.
    if (number < 0 || number >= kCount || is_console_alias(number))
        return;
    if (number > 2 && number >= next_number)
        runtime_error<344>();
    if (table[number].handle != reinterpret_cast<void *>(-1)) {
        table[number].handle = reinterpret_cast<void *>(-1);
        free(table[number].name);
        table[number].name = nullptr;
    }
    // Releasing the highest number just lowers the counter: with next_number 7, releasing 6 makes
    // it 6. Stacking it as well would offer the same number from both sources.
    if (number == next_number - 1)
        --next_number;
    else if (free_count < kFreeStackSize)
        free_stack[free_count++] = number;
}

void *__get_Systemfilehandle(int number)
{
    if (number < 0 || number >= kCount)
        return reinterpret_cast<void *>(-1);
    return table[number].handle;
}

int _get_console_handle(int which) { return which >= 0 && which <= 2 ? console_cells()[which] : -1; }

// The console aliases: the first numbers from 3 up that neither of the other
// two cells holds; their slots share the OS handles of 0, 1 and 2.
void set_up_console_descriptors()
{
    int32_t *cells = console_cells();
    for (int i = 0; i < 3; ++i) {
        // With raw handles that match no candidate, the cells become 3, 4 and 5 in turn, each
        // later pass stepping over the aliases already set.
        int candidate = 3;
        while ((i != 0 && cells[0] == candidate) || (i != 1 && cells[1] == candidate) ||
               (i != 2 && cells[2] == candidate))
            ++candidate;
        cells[i] = candidate;
        table[candidate].handle = table[i].handle;
        // Each alias slot gets its own copy of the name, because a slot owns its string.
        table[candidate].name = strdup(table[i].name ? table[i].name : "");
    }
}

void set_up_descriptor_flags()
{
    memset(flags, 0, sizeof flags);
    flags[0] = kRead;
    flags[1] = kWrite;
    flags[2] = kWrite;
    const int32_t *cells = console_cells();
    // The cells are used as indexes here, so they must already hold alias numbers.
    flags[cells[0]] = kRead;
    flags[cells[1]] = kWrite;
    flags[cells[2]] = kWrite;
}

void mark_descriptor_stream_owned(int number) { flags[number] |= kStreamOwned; }

uint8_t &descriptor_flags(int number) { return flags[number]; }

}

namespace {

// The handles the process was started with, else the standard handles.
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
    // Each cell is judged alone, so one missing or invalid handle is replaced without disturbing
    // the other two.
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

}  // namespace

void start_descriptors()
{
    // Binding reads the raw handles from the cells, the alias step then overwrites them, and the
    // flags need the aliases. Clearing errno after these steps drops any code that binding left.
    collect_standard_handles();
    bind_standard_descriptors();
    set_up_console_descriptors();
    exported_data.errno_value = 0;
    reset_console_key_reader();
    set_up_descriptor_flags();
}
