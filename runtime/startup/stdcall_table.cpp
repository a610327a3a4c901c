// The stdcall function table: the {routine, stdcall entry} records of every
// registered module, searched by routine address; and the rearrangement of
// the argument words of a routine entered with stdcall-style arguments.
#include "startup.h"
#include "libc/libc.h"
#include "include/stdlib.h"

#include <cstdint>
#include <new>

namespace {

struct stdcall_record {
    uint32_t routine;
    uint32_t entry;
};

constexpr int kSortedFrom = 5;
constexpr uintptr_t kBuiltEmpty = 0xFFFFFFFF;

stdcall_record *table;   // null until built; kBuiltEmpty when built without blocks
uint32_t table_count;

uint32_t block_records(const uint32_t *block) { return block[0]; }
const stdcall_record *block_array(const uint32_t *block) { return reinterpret_cast<const stdcall_record *>(block[5]); }
const uint32_t *next_block(const uint32_t *block) { return reinterpret_cast<const uint32_t *>(block[2]); }

void release_table()
{
    if (table && reinterpret_cast<uintptr_t>(table) != kBuiltEmpty)
        operator delete(table);
    table = nullptr;
    table_count = 0;
}

}  // namespace

extern "C" {

// qsort's comparison of two record pointers, by routine address (unsigned);
// never 0.
int pointerSort(const void *a, const void *b)
{
    const auto *first = *static_cast<const stdcall_record *const *>(a);
    const auto *second = *static_cast<const stdcall_record *const *>(b);
    return second->routine >= first->routine ? -1 : 1;
}

void __setup_stdcall_function_table()
{
    release_table();
    stdcall_blocks_changed = false;
    if (!stdcall_block_list) {
        table = reinterpret_cast<stdcall_record *>(kBuiltEmpty);
        return;
    }
    uint32_t count = 0;
    for (const uint32_t *block = stdcall_block_list; block; block = next_block(block))
        count += block_records(block);
    auto *records = static_cast<stdcall_record *>(operator new(count * sizeof(stdcall_record)));
    if (!records) {
        table = reinterpret_cast<stdcall_record *>(kBuiltEmpty);
        return;
    }
    uint32_t at = 0;
    for (const uint32_t *block = stdcall_block_list; block; block = next_block(block))
        for (uint32_t i = 0; i < block_records(block); ++i)
            records[at++] = block_array(block)[i];
    if (count >= kSortedFrom) {
        auto *order = static_cast<stdcall_record **>(operator new(count * sizeof(stdcall_record *)));
        auto *sorted = static_cast<stdcall_record *>(operator new(count * sizeof(stdcall_record)));
        if (order && sorted) {
            for (uint32_t i = 0; i < count; ++i)
                order[i] = &records[i];
            qsort(order, count, sizeof *order, pointerSort);
            for (uint32_t i = 0; i < count; ++i)
                sorted[i] = *order[i];
            operator delete(records);
            records = sorted;
        } else {
            // Unsorted, the table would be searched wrongly: none at all.
            operator delete(sorted);
            operator delete(records);
            records = nullptr;
            count = 0;
        }
        operator delete(order);
    }
    table = records ? records : reinterpret_cast<stdcall_record *>(kBuiltEmpty);
    table_count = count;
}

// The stdcall entry of routine f, or f when it has none. A module
// registered since the table was built has it built again.
uint32_t stdcall_entry_of(uint32_t f)
{
    if (!table || stdcall_blocks_changed)
        __setup_stdcall_function_table();
    if (reinterpret_cast<uintptr_t>(table) == kBuiltEmpty || table_count == 0)
        return f;
    if (table_count < kSortedFrom) {
        for (uint32_t i = 0; i < table_count; ++i)
            if (table[i].routine == f)
                return table[i].entry;
        return f;
    }
    uint32_t low = 0, high = table_count;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (table[middle].routine == f)
            return table[middle].entry;
        if (table[middle].routine < f)
            low = middle + 1;
        else
            high = middle;
    }
    return f;
}

// __fstdcall_prologue's work: `frame` is the routine's frame pointer, `after`
// the address after its call of the prologue, below which the compiler put
// the argument descriptor.
void rearrange_stdcall_arguments(uint32_t *frame, const unsigned char *after)
{
    if (after[-9] != 'D' || after[-8] != 'T')
        return;
    const unsigned char character = after[-7] == 1 ? 0x16 : 0x1A;
    uint32_t count_word;
    memcpy(&count_word, after - 13, 4);
    const uint32_t codes = count_word & 0xFFFF;
    uint32_t words = count_word >> 16;
    const unsigned char *code = after - 14;   // the result's code, then downwards
    uint32_t *argument = frame + 2;
    if (*code == character) {
        code -= 3;
        argument += 2;
        words = words >= 2 ? words - 2 : 0;
    } else {
        code -= 1;
    }
    // The words of the arguments before the first CHARACTER one stay.
    uint32_t first = 0, skipped = 0;
    while (first < codes && code[-static_cast<int>(first)] != character) {
        ++first;
        ++skipped;
    }
    if (first == codes || skipped >= words)
        return;
    uint32_t *moved = argument + skipped;
    const uint32_t span = words - skipped;
    uint32_t *copy = static_cast<uint32_t *>(__builtin_alloca(span * sizeof(uint32_t)));
    memcpy(copy, moved, span * sizeof(uint32_t));
    uint32_t arguments = 0, lengths = 0;
    for (uint32_t i = first; i < codes; ++i)
        ++arguments, lengths += code[-static_cast<int>(i)] == character;
    if (arguments + lengths > span)
        return;   // a descriptor that does not fit its words: leave them
    uint32_t in = 0, position = 0, length_position = arguments;
    for (uint32_t i = first; i < codes; ++i) {
        moved[position++] = copy[in++];
        if (code[-static_cast<int>(i)] == character)
            moved[length_position++] = copy[in++];
    }
    // Words beyond the arguments keep their order after the lengths.
    while (in < span)
        moved[length_position++] = copy[in++];
}

}  // extern "C"
