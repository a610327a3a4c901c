// Namelist group records as the compiler builds them (fortran_io/namelist.h),
// in memory below 2 GB so that their 32-bit addresses hold host pointers;
// the host tests and the namelist fuzz target build their groups here.
#pragma once

#include "fortran_io/io_codes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace namelist_records {

using Bounds = std::vector<std::pair<int32_t, int32_t>>;

inline void put32(std::vector<unsigned char> &v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
inline void put16(std::vector<unsigned char> &v, uint16_t x)
{
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}
inline uint32_t address32(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A component of a structure: a StructureComponent descriptor (a nested
// structure's components follow it).
struct Component {
    int type;
    void *address;          // in the first instance
    int32_t length;         // CHARACTER length, element size, instance size
    Bounds bounds;
    std::vector<Component> components;   // type 14

    void emit(std::vector<unsigned char> &v) const
    {
        v.push_back(static_cast<unsigned char>(type));
        if (type == type_code::NamelistItem) {
            put16(v, static_cast<uint16_t>(components.size()));
            put16(v, 0);   // the entry length, for a group entry
        } else {
            put32(v, address32(address));
        }
        put32(v, static_cast<uint32_t>(length));
        v.push_back(static_cast<unsigned char>(bounds.size()));
        put16(v, static_cast<uint16_t>(12 + 8 * bounds.size()));
        for (auto [lower, upper] : bounds) {
            put32(v, static_cast<uint32_t>(lower));
            put32(v, static_cast<uint32_t>(upper));
        }
        for (const Component &c : components)
            c.emit(v);
    }
};

class Group {
public:
    explicit Group(const std::string &name) : name_(name) {}

    // An item: a NamelistEntry.
    Group &item(const std::string &name, int type, void *address, int32_t length, Bounds bounds = {})
    {
        std::vector<unsigned char> e;
        e.push_back(0);
        e.push_back(static_cast<unsigned char>(name.size() + 1));
        e.insert(e.end(), name.begin(), name.end());
        e.push_back(static_cast<unsigned char>(type));
        put32(e, address32(address));
        put32(e, static_cast<uint32_t>(length));
        e.push_back(static_cast<unsigned char>(bounds.size()));
        for (auto [lower, upper] : bounds) {
            put32(e, static_cast<uint32_t>(lower));
            put32(e, static_cast<uint32_t>(upper));
        }
        e[0] = static_cast<unsigned char>(e.size());
        entries_.insert(entries_.end(), e.begin(), e.end());
        ++count_;
        return *this;
    }

    // A structure item: its descriptor, then its components; the entry's
    // length is the 16-bit field of the descriptor (its first byte unused).
    Group &structure(const std::string &name, int32_t instanceSize, std::vector<Component> components,
                     Bounds bounds = {})
    {
        std::vector<unsigned char> e;
        e.push_back(0xEE);
        e.push_back(static_cast<unsigned char>(name.size() + 1));
        e.insert(e.end(), name.begin(), name.end());
        const size_t descriptor = e.size();
        Component s{type_code::NamelistItem, nullptr, instanceSize, std::move(bounds), std::move(components)};
        s.emit(e);
        const uint16_t length = static_cast<uint16_t>(e.size());
        e[descriptor + 3] = static_cast<unsigned char>(length);
        e[descriptor + 4] = static_cast<unsigned char>(length >> 8);
        entries_.insert(entries_.end(), e.begin(), e.end());
        ++count_;
        return *this;
    }

    // The record, copied into `memory`.
    void *build(unsigned char *memory) const
    {
        std::vector<unsigned char> v;
        put32(v, static_cast<uint32_t>(count_));
        v.push_back(static_cast<unsigned char>(name_.size() + 1));
        v.insert(v.end(), name_.begin(), name_.end());
        v.insert(v.end(), entries_.begin(), entries_.end());
        memcpy(memory, v.data(), v.size());
        return memory;
    }

private:
    std::string name_;
    std::vector<unsigned char> entries_;
    int count_ = 0;
};

}  // namespace namelist_records
