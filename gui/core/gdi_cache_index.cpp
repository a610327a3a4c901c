// The index beside the GDI object caches (gdi_cache_index.h).
#include "gdi_cache_index.h"

#include <new>

namespace {
constexpr uint32_t kFirstSize = 64;
}  // namespace

uint32_t description_hash(const void *bytes, size_t size)
{
    uint32_t h = 2166136261u;
    const auto *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    // The low bits choose the slot: fold the high ones in.
    return h ^ (h >> 15);
}

// Sizes stay powers of two (64, 128, ...), so that mask_ can pick a slot by its low bits. The old
// table is untouched if the allocation fails.
bool cache_index::grow()
{
    uint32_t size = slots_ ? (mask_ + 1) * 2 : kFirstSize;
    auto **grown = static_cast<slot **>(operator new(sizeof(slot *) * size, std::nothrow));
    if (!grown)
        return false;
    for (uint32_t i = 0; i < size; ++i)
        grown[i] = nullptr;
    if (slots_) {
        // The slots themselves are relinked by their stored hash, so nothing here can fail halfway
        // and no entry is read.
        for (uint32_t i = 0; i <= mask_; ++i)
            while (slot *s = slots_[i]) {
                slots_[i] = s->chain;
                s->chain = grown[s->hash & (size - 1)];
                grown[s->hash & (size - 1)] = s;
            }
        operator delete(slots_);
    }
    slots_ = grown;
    mask_ = size - 1;
    return true;
}

bool cache_index::add(uint32_t hash, void *entry)
{
    // The table doubles once there are as many entries as chains, so at the 65th for 64. If that
    // fails, an existing table still serves with longer chains; only a missing first table is an
    // error.
    if ((!slots_ || count_ >= mask_ + 1) && !grow() && !slots_)
        return false;
    auto *s = static_cast<slot *>(operator new(sizeof(slot), std::nothrow));
    if (!s)
        return false;
    *s = {slots_[hash & mask_], hash, entry};
    slots_[hash & mask_] = s;
    ++count_;
    return true;
}

// Frees the slots and the table but not the entries, which stay the caller's. A later add starts
// again with a fresh table.
void cache_index::clear()
{
    if (slots_) {
        for (uint32_t i = 0; i <= mask_; ++i)
            while (slot *s = slots_[i]) {
                slots_[i] = s->chain;
                operator delete(s);
            }
        operator delete(slots_);
    }
    slots_ = nullptr;
    mask_ = 0;
    count_ = 0;
}
