// Pieces shared by the printf and scanf engines: the argument list with its
// budget, and the digit test of both format languages.
#pragma once

#include "character_classes.h"
#include "conversion.h"

#include <cstdint>

extern "C" int _getnum(const char **p);

namespace format_engine {

// The routines the layers above registered (conversion.h).
[[noreturn]] void fail(int number);
void validate_pointer(const void *address, unsigned length, int kind);
const char *validate_string(const char *text);

constexpr int32_t kDefaultBudget = 100000;

using character_classes::is_digit;

// The caller's argument slots, walked in order. Every slot taken is charged
// against the budget; a charge that takes it below 0 is run-time error 291.
class argument_list {
public:
    // The budget a check-mode wrapper left in format_argument_budget (consumed
    // here; 0 or more also switches validation on), or the default budget.
    static argument_list from_budget_cell(const char *first_slot)
    {
        int32_t cell = format_argument_budget;
        format_argument_budget = -1;
        return cell >= 0 ? argument_list(first_slot, cell, true) : argument_list(first_slot, kDefaultBudget, false);
    }
    static argument_list unchecked(const char *first_slot) { return argument_list(first_slot, kDefaultBudget, false); }

    bool validating() const { return validate_; }

    void charge(int bytes)
    {
        budget_ -= bytes;
        if (budget_ < 0)
            fail(291);
    }

    // Takes a slot of `bytes` bytes (charged) and returns its address.
    const char *take(int bytes)
    {
        charge(bytes);
        const char *slot = slot_;
        slot_ += bytes;
        return slot;
    }

    int32_t take_int() { return read<int32_t>(take(4)); }
    int64_t take_int64() { return read<int64_t>(take(8)); }
    // A pointer is a 32-bit slot (natively, an address below 4 GB).
    void *take_pointer() { return reinterpret_cast<void *>(static_cast<uintptr_t>(read<uint32_t>(take(4)))); }

    template <typename T>
    static T read(const char *slot)
    {
        T value;
        __builtin_memcpy(&value, slot, sizeof value);
        return value;
    }

private:
    argument_list(const char *first_slot, int32_t budget, bool validate)
        : slot_(first_slot), budget_(budget), validate_(validate)
    {
    }

    const char *slot_;
    int32_t budget_;
    bool validate_;
};

}  // namespace format_engine
