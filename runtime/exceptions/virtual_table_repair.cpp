// Repair of the virtual tables of an object whose virtual bases lie
// elsewhere than its tables assume (__fix_virtual_virtual_VFTB).
//
// A repaired table is a copy of the class's table with some this-deltas
// moved by the displacement of a virtual base. Objects live anywhere (on
// the heap too), so the copies are kept in library storage for the life of
// the process, one per source table and set of displacements, and shared
// by every object with that layout.
#include <brox/cxx.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr uint32_t kEnd = BROX_VTABLE_END;

// The words of a table record as its pointer sees them: slot 0 at index 0.
struct table_view {
    const uint32_t *slots;
    uint32_t slot_words;               // 2 per slot
    const vtable_fixup *fixups;
    uint32_t fixup_count;

    explicit table_view(const uint32_t *table) : slots(table)
    {
        uint32_t n = 0;
        while (table[n] != kEnd)
            n += 2;
        slot_words = n;
        fixups = reinterpret_cast<const vtable_fixup *>(table + n + 1);
        uint32_t m = 0;
        while (static_cast<uint32_t>(fixups[m].base_index) != kEnd)
            ++m;
        fixup_count = m;
    }

    // Index of a fix-up's delta word among the slot words, or -1 when it
    // does not address a this-delta of this table.
    int32_t delta_index(const vtable_fixup &f) const
    {
        auto offset = reinterpret_cast<const char *>(f.delta) - reinterpret_cast<const char *>(slots);
        if (offset < 0 || offset % 8 != 4 || static_cast<uint32_t>(offset / 4) >= slot_words)
            return -1;
        return static_cast<int32_t>(offset / 4);
    }
};

// One kept copy: the source table, the displacement each of its fix-ups
// used, and the copy's words (tag, size, slots, end, end of fix-ups).
struct repaired_table {
    repaired_table *next;
    const uint32_t *source;
    uint32_t fixup_count;
    int32_t *displacements;
    uint32_t *words;

    const uint32_t *slot0() const { return words + 2; }
};

repaired_table *repaired_tables;

bool same_displacements(const repaired_table &r, const uint32_t *source, const int32_t *displacements, uint32_t m)
{
    if (r.source != source || r.fixup_count != m)
        return false;
    for (uint32_t j = 0; j < m; ++j)
        if (r.displacements[j] != displacements[j])
            return false;
    return true;
}

const uint32_t *repaired_copy(const table_view &table, const int32_t *displacements)
{
    uint32_t m = table.fixup_count;
    for (repaired_table *r = repaired_tables; r; r = r->next)
        if (same_displacements(*r, table.slots, displacements, m))
            return r->slot0();

    uint32_t word_count = 2 + table.slot_words + 2;
    auto *r = static_cast<repaired_table *>(operator new(sizeof(repaired_table)));
    r->displacements = static_cast<int32_t *>(operator new(sizeof(int32_t) * (m ? m : 1)));
    r->words = static_cast<uint32_t *>(operator new(sizeof(uint32_t) * word_count));
    r->source = table.slots;
    r->fixup_count = m;
    for (uint32_t i = 0; i < 2 + table.slot_words + 1; ++i)
        r->words[i] = table.slots[static_cast<int32_t>(i) - 2];
    r->words[word_count - 1] = kEnd;  // the copy carries no fix-ups of its own
    uint32_t *slots = r->words + 2;
    for (uint32_t j = 0; j < m; ++j) {
        r->displacements[j] = displacements[j];
        const vtable_fixup &f = table.fixups[j];
        int32_t index = table.delta_index(f);
        if (displacements[j] == 0 || index < 0)
            continue;
        slots[index] += static_cast<uint32_t>(f.sign > 0 ? displacements[j] : -displacements[j]);
    }
    r->next = repaired_tables;
    repaired_tables = r;
    return r->slot0();
}

struct base_pair {
    uintptr_t actual;
    int32_t assumed_offset;
};

}  // namespace

extern "C" {

// arguments: object, field addresses ended by kEnd, pairs ended by kEnd;
// __fix_virtual_virtual_VFTB (virtual_table_repair.S) passes its own.
void repair_virtual_tables(const uint32_t *arguments)
{
    uintptr_t object = arguments[0];
    const uint32_t *fields = arguments + 1;
    uint32_t field_count = 0;
    while (fields[field_count] != kEnd)
        ++field_count;
    auto *pairs = reinterpret_cast<const base_pair *>(fields + field_count + 1);
    uint32_t pair_count = 0;
    bool displaced = false;
    while (pairs[pair_count].actual != kEnd) {
        displaced |= pairs[pair_count].actual - object != static_cast<uint32_t>(pairs[pair_count].assumed_offset);
        ++pair_count;
    }
    if (!displaced)
        return;

    auto displacement_of = [&](int32_t index) -> int32_t {
        if (index < 1 || static_cast<uint32_t>(index) > pair_count)
            return 0;
        const base_pair &p = pairs[index - 1];
        return static_cast<int32_t>(p.actual - object - static_cast<uint32_t>(p.assumed_offset));
    };

    bool changed = false;
    for (uint32_t i = 0; i < field_count; ++i) {
        auto **field = reinterpret_cast<const uint32_t **>(fields[i]);
        table_view table(*field);
        int32_t small[16];
        int32_t *displacements = table.fixup_count <= 16
                                     ? small
                                     : static_cast<int32_t *>(operator new(sizeof(int32_t) * table.fixup_count));
        for (uint32_t j = 0; j < table.fixup_count; ++j) {
            displacements[j] = displacement_of(table.fixups[j].base_index);
            changed |= displacements[j] != 0 && table.delta_index(table.fixups[j]) >= 0;
        }
        if (changed)
            *field = repaired_copy(table, displacements);
        if (displacements != small)
            operator delete(displacements);
    }
}

}  // extern "C"
