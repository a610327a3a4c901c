// Provisional descriptor table: the slots, flags and numbering that start-up
// sets up, and a plain __write. The descriptor layer replaces this file.
#include "libc.h"
#include "../runtime/runtime.h"

#include <windows.h>

namespace {

// Gives start-up a working set of descriptors and lets bytes be written through them. Numbers
// index two parallel arrays, one for handle and name and one for flags, and the shared console
// cells name three further numbers that stand for 0 to 2. Handles are bound first, then the
// aliases are chosen, then the flags are set, since each step uses what the previous one left in
// the slots or cells.
constexpr int kDescriptors = 1024;

struct file_handle_entry {
    HANDLE handle;
    char *name;
};

file_handle_entry descriptor_table[kDescriptors];
uint8_t descriptor_flags[kDescriptors];
int32_t next_descriptor;
int32_t free_descriptor_stack[20];
int32_t free_descriptor_count;

int32_t *console_cells() { return exported_data.console_descriptor; }

bool is_console_cell(int number)
{
    for (int i = 0; i < 3; ++i)
        if (console_cells()[i] == number)
            return true;
    return false;
}

// Descriptors 0-2 stand for themselves; the console aliases for 0, 1 and 2.
int resolve(int descriptor)
{
    // Negative numbers pass through unchanged and are refused by the range check in __write.
    if (descriptor <= 2)
        return descriptor;
    for (int i = 0; i < 3; ++i)
        if (console_cells()[i] == descriptor)
            return i;
    return descriptor;
}

}  // namespace

extern "C" {

void reset_descriptor_table()
{
    next_descriptor = 0;
    free_descriptor_count = 0;
}

int __get_brennoxfilehandle(void *handle, const char *name)
{
    int number;
    if (free_descriptor_count > 0) {
        number = free_descriptor_stack[--free_descriptor_count];
    } else {
        // Numbers 0 to 2 are given out without the alias test; from 3 up the counter steps over
        // the cells' numbers.
        if (next_descriptor > 2)
            while (is_console_cell(next_descriptor))
                ++next_descriptor;
        number = next_descriptor;
    }
    descriptor_table[number].handle = handle;
    descriptor_table[number].name = strdup(name);
    // Only a number taken at the counter moves it on.
    if (number == next_descriptor)
        ++next_descriptor;
    return number;
}

void *__get_Systemfilehandle(int descriptor) { return descriptor_table[descriptor].handle; }

// Console aliases: the first numbers from 3 up that no other cell holds.
void set_up_console_descriptors()
{
    int32_t *cells = console_cells();
    for (int i = 0; i < 3; ++i) {
        int candidate = 3;
        // A cell's own old value is left out of the comparison, as it is about to be replaced. If
        // no other cell holds a small number, the results are 3, 4 and 5.
        while ((i != 0 && cells[0] == candidate) || (i != 1 && cells[1] == candidate) ||
               (i != 2 && cells[2] == candidate))
            ++candidate;
        cells[i] = candidate;
        descriptor_table[candidate].handle = descriptor_table[i].handle;
        // The alias shares the name pointer with its original instead of copying it, so the string
        // must not be freed through both slots.
        descriptor_table[candidate].name = descriptor_table[i].name;
    }
}

void set_up_descriptor_flags()
{
    memset(descriptor_flags, 0, sizeof descriptor_flags);
    descriptor_flags[0] = 0x02;
    descriptor_flags[1] = 0x04;
    descriptor_flags[2] = 0x04;
    const int32_t *cells = console_cells();
    // Each alias gets the same access bit as the descriptor it stands for; the cells must hold
    // alias numbers by now.
    descriptor_flags[cells[0]] = 0x02;
    descriptor_flags[cells[1]] = 0x04;
    descriptor_flags[cells[2]] = 0x04;
}

// The console line reader joins the descriptor layer; nothing to reset yet.
void reset_console_key_reader() {}

void mark_descriptor_stream_owned(int descriptor) { descriptor_flags[descriptor] |= 0x20; }

int __write(int descriptor, const void *buffer, unsigned count)
{
    // An alias is turned into 0, 1 or 2 first, so with cells 3, 4 and 5 a write to 4 uses slot 1.
    int number = resolve(descriptor);
    if (number < 0 || number >= kDescriptors)
        return -1;
    DWORD written = 0;
    if (!WriteFile(descriptor_table[number].handle, buffer, count, &written, nullptr))
        return -1;
    // The result is the count the system reports, not the count requested.
    return static_cast<int>(written);
}

int write(int descriptor, const void *buffer, unsigned count) { return __write(descriptor, buffer, count); }

}
