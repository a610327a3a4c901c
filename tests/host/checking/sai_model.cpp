// The model of the storage availability index, the table's platform for
// the native builds and the driver that compares the two (sai_model.h).
#include "sai_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace sai_model {

// Supplies the table with memory, text copies and error reporting, and works out separately, over
// an ordered map and a deque, the error number each operation should give. apply sends one step to
// the model and to the table and compares the two numbers; on request it then walks the table's
// lists for broken rules and for differences from the model. platform collects what the table
// asked for, and fresh_table resets it together with the table. A model has to be made anew, with
// the same budget, at that moment, or the two start from different states.
platform_state platform;

}  // namespace sai_model

// ---- The table's platform: malloc, errors as exceptions ----------------------------
namespace sai::platform {

void *allocate(size_t bytes)
{
    if (sai_model::platform.refuse_allocation)
        return nullptr;
    // emplace_back returns the new element, so the block is recorded for fresh_table to free and
    // handed out in one expression.
    return sai_model::platform.allocations.emplace_back(std::malloc(bytes));
}

void release(void *block)
{
    auto &all = sai_model::platform.allocations;
    for (auto &p : all)
        if (p == block) {
            std::free(p);
            // The slot is emptied, not erased, so that fresh_table's later pass calls free on a
            // null pointer, which does nothing, instead of freeing the block twice.
            p = nullptr;
            return;
        }
}

// Only the address is noted: areas are plain numbers with no storage behind them. The order
// matters, since difference compares it with the model's.
void release_block(uint32_t first) { sai_model::platform.released.push_back(first); }

uint32_t copy_text(uint32_t, uint32_t n)
{
    uint32_t copy = sai_model::platform.next_copy;
    // No text is copied; the caller just gets an unused address. The step is a multiple of 8 and
    // at least n + 9, so copies never touch: n = 5 gives 21 & ~7 = 16.
    sai_model::platform.next_copy += (n + 16) & ~7u;
    return copy;
}

void fail(int number) { throw sai_model::table_error{number}; }

// table_result catches table_error alone, so this one passes through it to the test.
void trap() { throw sai_model::table_trap{}; }

}  // namespace sai::platform

namespace sai_model {

namespace {

constexpr uint32_t kEnd = 0x7FFFFFFF;

int diagnosed(uint32_t address, bool subscript)
{
    // The wrapping sum tests a range on both sides of zero at once: 0xFFFF7001 wraps to 0 and
    // 0x7000 gives 0xFFFF, both 275, while 0x7001 gives 0x10000 and falls through to 274.
    int number = ((address + 0x8FFFu) & 0xFFFF0000u) == 0 ? 275
                 : (address >> 16) == 0xF0F0           ? 15
                 : (address >> 16) == 0x8080           ? 276
                                                       : 274;
    return subscript ? 11 : number;
}

}  // namespace

std::map<uint32_t, area>::const_iterator model::holding(uint32_t address) const
{
    // Areas never overlap, so the last one starting at or below the address is the only candidate;
    // upper_bound gives the one after it.
    auto i = areas_.upper_bound(address);
    if (i == areas_.begin())
        return areas_.end();
    --i;
    return address <= i->second.last ? i : areas_.end();
}

int model::add(uint32_t address, int32_t length, int kind)
{
    if (!address)
        return 0;
    if (length < 0)
        return 301;
    // Length 0 takes one byte. The sum is made in 64 bits so that it can't wrap: 0x7FFFFFF0 with
    // length 0x10 ends at 0x7FFFFFFF and is refused, with 0x0F it is accepted.
    const uint64_t last = static_cast<uint64_t>(address) + (length ? length : 1) - 1;
    if (address >= 0x80000000u || last >= kEnd)
        return 301;
    auto h = holding(address);
    if (h != areas_.end() && h->second.last >= last)
        return h->first == address && h->second.last == last ? 0 : 278;
    auto next = areas_.lower_bound(address);
    // A holding area found here ends before the new one does, so the two overlap. Otherwise the
    // next area must start beyond the new last byte.
    if (h != areas_.end() || (next != areas_.end() && next->first <= last))
        return 320;
    areas_[address] = {static_cast<uint32_t>(last), kind & 3};
    return 0;
}

int model::confirm(uint32_t address, int32_t length, uint32_t mode) const
{
    const bool subscript = mode & sai::kSubscriptFlag;
    const uint32_t access = mode & ~sai::kSubscriptFlag;
    // The order of these tests shows in the results: address 0 with length 0 is still diagnosed,
    // while another address with length 0 passes unexamined.
    if (!address)
        return diagnosed(address, subscript);
    if (length == 0)
        return 0;
    if (length < 0)
        return 284;
    // Addresses from 0x80000000 become negative and skip the area lookup, as add accepts none
    // there.
    const int64_t first = static_cast<int32_t>(address);
    const int64_t last = first + length - 1;
    if (first >= 0) {
        auto h = holding(address);
        if (h != areas_.end()) {
            if (h->second.last < last)
                return 294;
            static constexpr bool allowed[3][3] = {{true, true, false}, {false, true, false}, {false, false, true}};
            const int kind = h->second.kind;
            // The range tests come first to keep the table index in bounds: add can store kind 3,
            // and apply can ask for access 3.
            if (access > 2 || kind > 2 || !allowed[access][kind])
                return access == 2 ? 292 : kind == 2 ? 293 : 277;
            return 0;
        }
    }
    // Reached only when no live area holds the address, so storage registered again hides its
    // quarantined past. The whole run must lie in one quarantined block to give 288.
    for (const quarantined &q : quarantine_)
        if (static_cast<int32_t>(q.first) <= first && last <= static_cast<int32_t>(q.last))
            return 288;
    return diagnosed(address, subscript);
}

int model::invalidate(uint32_t address)
{
    auto h = holding(address);
    if (h == areas_.end())
        return validated(address);
    const quarantined q{h->first, h->second.last};
    areas_.erase(h);
    quarantine_.push_front(q);
    bytes_ += q.last - q.first + 1 + 16;
    // A block is charged its size plus 16, so 100 bytes cost 116. The newest stays even when it
    // alone exceeds the budget, and a lowered budget takes effect only at the next invalidation.
    while (bytes_ > budget_ && quarantine_.size() > 1) {
        const quarantined &o = quarantine_.back();
        bytes_ -= o.last - o.first + 1 + 16;
        released.push_back(o.first);
        quarantine_.pop_back();
    }
    return 0;
}

int model::remove(uint32_t address)
{
    auto h = holding(address);
    if (h == areas_.end())
        return validated(address);
    areas_.erase(h);
    return 0;
}

void fresh_table(int64_t budget)
{
    for (void *p : platform.allocations)
        std::free(p);
    // Clearing the platform also lifts refuse_allocation before initialise runs. The blocks must
    // be freed first, because the list of them is lost here.
    platform = {};
    sai::state = {};
    sai::initialise(budget);
}

std::string broken_invariant()
{
    const sai::sai_state &s = sai::state;
    if (!sai::in_sequence())
        return "out of sequence";
    int count = 0;
    const sai_node *previous_area = nullptr;
    const sai_node *n = s.head;
    if (!sai::is_sentinel(n) || n->first != 0)
        return "the head is not the sentinel at 0";
    std::vector<const sai_node *> sentinels;
    for (; n; n = n->next) {
        if (sai::is_sentinel(n)) {
            if (n->first != n->last)
                return "a sentinel of two addresses";
            if (previous_area && n->first <= previous_area->last)
                return "a sentinel inside an area";
            sentinels.push_back(n);
            if (!n->next && n->first != sai::kEndAddress)
                return "the list does not end at 0x7FFFFFFF";
        } else {
            if (!n->next)
                return "an area after the end sentinel";
            if (sai::state_of(n) != sai::live)
                return "a freed node in the list";
            if (previous_area && n->first <= previous_area->last)
                return "overlapping areas";
            previous_area = n;
            ++count;
        }
    }
    if (count != s.entry_count)
        return "entry count " + std::to_string(s.entry_count) + ", areas " + std::to_string(count);
    if (s.index[0] != s.head)
        return "index entry 0 is not the head";
    std::sort(sentinels.begin(), sentinels.end());
    for (int i = 0; i < s.index_size; ++i) {
        // Membership is tested before the entry is read, so a stray pointer is reported and never
        // followed. Neighbouring entries may share a sentinel.
        if (!std::binary_search(sentinels.begin(), sentinels.end(), s.index[i]))
            return "index entry " + std::to_string(i) + " is not a sentinel of the list";
        if (i && s.index[i]->first < s.index[i - 1]->first)
            return "the index is out of order at " + std::to_string(i);
    }
    if (s.index[s.index_size - 1]->first != sai::kEndAddress)
        return "the last index entry is not the end sentinel";
    int64_t bytes = 0;
    for (const sai_node *q = s.newest; q; q = q->next) {
        if (sai::state_of(q) != sai::freed)
            return "a quarantined node not freed";
        bytes += sai::size_of(q) + 16;
        if (!q->next && q != s.oldest)
            return "the quarantine's chain does not end at its oldest";
    }
    if (bytes != s.quarantined_bytes)
        return "quarantined bytes";
    return {};
}

std::string difference(const model &m)
{
    // The list and the map both ascend by address, so one pass pairs the areas; sentinels have no
    // counterpart and are skipped.
    auto a = m.areas().begin();
    for (const sai_node *n = sai::state.head; n; n = n->next) {
        if (sai::is_sentinel(n))
            continue;
        if (a == m.areas().end())
            return "an area the model lacks at " + std::to_string(static_cast<uint32_t>(n->first));
        if (static_cast<uint32_t>(n->first) != a->first || static_cast<uint32_t>(n->last) != a->second.last ||
            sai::kind_of(n) != a->second.kind)
            return "area at " + std::to_string(static_cast<uint32_t>(n->first)) + " differs from the model's at " +
                   std::to_string(a->first);
        ++a;
    }
    if (a != m.areas().end())
        return "the model's area at " + std::to_string(a->first) + " is missing";
    auto q = m.quarantine().begin();
    for (const sai_node *n = sai::state.newest; n; n = n->next, ++q)
        if (q == m.quarantine().end() || static_cast<uint32_t>(n->first) != q->first ||
            static_cast<uint32_t>(n->last) != q->last)
            return "the quarantine differs";
    if (q != m.quarantine().end())
        return "the quarantine is shorter than the model's";
    if (platform.released != m.released)
        return "released blocks differ";
    return {};
}

std::string apply(model &m, const step &s, bool compare_tables)
{
    int expected = 0, got = 0;
    const char *what = "";
    switch (s.op) {
    case operation::add:
        what = "add";
        expected = m.add(s.address, s.length, static_cast<int>(s.mode % 3));
        got = table_result([&] { sai::add(s.address, s.length, static_cast<int>(s.mode % 3)); });
        break;
    case operation::remove:
        what = "remove";
        expected = m.remove(s.address);
        got = table_result([&] { sai::remove(s.address); });
        break;
    case operation::invalidate:
        what = "invalidate";
        expected = m.invalidate(s.address);
        got = table_result([&] { sai::invalidate(s.address); });
        break;
    case operation::probe: {
        what = "probe";
        // The low two bits are the access and bit 2 the subscript flag: mode 5 is access 1 with
        // the flag.
        const uint32_t mode = (s.mode & 3) | (s.mode & 4 ? sai::kSubscriptFlag : 0);
        expected = m.confirm(s.address, s.length, mode);
        got = sai::confirm(s.address, s.length, mode);
        if (sai::state.probe != -1)
            return "probe mode left on";
        break;
    }
    case operation::rebuild:
        // A rebuild has no answer to compare, so both numbers stay 0 and only the table comparison
        // below can show damage.
        sai::rebuild();
        break;
    case operation::budget:
        m.set_budget(s.length);
        sai::state.quarantine_budget = s.length;
        break;
    }
    if (expected != got)
        return std::string(what) + " at " + std::to_string(s.address) + " length " + std::to_string(s.length) +
               ": table " + std::to_string(got) + ", model " + std::to_string(expected);
    if (!compare_tables)
        return {};
    if (std::string broken = broken_invariant(); !broken.empty())
        return std::string(what) + ": " + broken;
    return difference(m);
}

}  // namespace sai_model
