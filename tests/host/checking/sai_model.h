// A plain model of the storage availability index (checking/storage_index.h)
// over std::map, and a driver that applies one operation to both and
// compares them: what each registration, removal, invalidation and probe
// gives, the quarantine's contents and the table's invariants. The host
// tests and the fuzz target share it, with the table's platform of
// sai_model.cpp (malloc, errors thrown as table_error).
#pragma once

#include "checking/storage_index.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace sai_model {

// A run-time error of the table, thrown by the platform's fail.
struct table_error {
    int number;
};
// The consistency trap.
struct table_trap {};

// What the platform saw: the blocks released to the allocator, in order.
struct platform_state {
    std::vector<uint32_t> released;
    std::vector<void *> allocations;
    uint32_t next_copy = 0x60000000;
    bool refuse_allocation = false;
};
extern platform_state platform;

struct area {
    uint32_t last;
    int kind;
};

struct quarantined {
    uint32_t first, last;
};

class model {
public:
    explicit model(int64_t budget) : budget_(budget) {}

    // The error number the table must raise, 0 when it accepts.
    int add(uint32_t address, int32_t length, int kind);
    int confirm(uint32_t address, int32_t length, uint32_t mode) const;
    // The area holding the address, of any kind, leaves (0); an address in
    // no live area gives the error a read through it would.
    int invalidate(uint32_t address);
    int remove(uint32_t address);
    void set_budget(int64_t budget) { budget_ = budget; }

    const std::map<uint32_t, area> &areas() const { return areas_; }
    const std::deque<quarantined> &quarantine() const { return quarantine_; }
    std::vector<uint32_t> released;   // blocks pushed out of the quarantine, in order

private:
    // The live area holding the address, or areas_.end().
    std::map<uint32_t, area>::const_iterator holding(uint32_t address) const;
    int validated(uint32_t address) const { return confirm(address, 1, sai::read); }

    std::map<uint32_t, area> areas_;
    std::deque<quarantined> quarantine_;   // newest first
    int64_t budget_;
    int64_t bytes_ = 0;
};

// Runs `body`, giving the table's error number (0 when it returned).
template <typename Body>
int table_result(Body body)
{
    try {
        body();
        return 0;
    } catch (const table_error &e) {
        return e.number;
    }
}

// Builds a fresh table with the budget (the platform's allocations of an
// earlier table are released first).
void fresh_table(int64_t budget);

// The table's invariants; an empty text when they hold, else what failed.
std::string broken_invariant();
// The table's areas and quarantine against the model's; empty when equal.
std::string difference(const model &m);

// One operation of a random or fuzzed trace.
enum class operation : uint8_t { add, remove, invalidate, probe, rebuild, budget };
struct step {
    operation op;
    uint32_t address;
    int32_t length;
    uint32_t mode;   // the kind of an add, the access of a probe
};

// Applies the step to the table and the model; empty when they give the
// same answer (and, when `compare_tables`, the invariants hold and the two
// tables and quarantines are the same), else a description.
std::string apply(model &m, const step &s, bool compare_tables = true);

}  // namespace sai_model
