// The index beside each GDI object cache: a hash table from a description's
// hash to its entry, so that a lookup compares a bounded number of entries
// however many the cache holds. The caches keep their newest-first lists;
// the index only finds. Pure: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a over the bytes of a description.
uint32_t description_hash(const void *bytes, size_t size);

class cache_index {
public:
    // The entry whose hash is `hash` and for which same(entry) holds, else null.
    template <typename Same>
    void *find(uint32_t hash, Same same)
    {
        if (!slots_)
            return nullptr;
        for (slot *s = slots_[hash & mask_]; s; s = s->chain) {
            ++comparisons_;
            if (s->hash == hash && same(s->entry))
                return s->entry;
        }
        return nullptr;
    }

    // Adds an entry under its hash; false when memory ran out (the index is
    // then as it was).
    bool add(uint32_t hash, void *entry);

    // Forgets every entry.
    void clear();

    size_t size() const { return count_; }
    // Entries compared by find since the last reset, for tests.
    uint64_t comparisons() const { return comparisons_; }
    void reset_comparisons() { comparisons_ = 0; }

private:
    struct slot {
        slot *chain;
        uint32_t hash;
        void *entry;
    };
    bool grow();

    slot **slots_ = nullptr;
    uint32_t mask_ = 0;
    size_t count_ = 0;
    uint64_t comparisons_ = 0;
};
