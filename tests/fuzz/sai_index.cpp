// The storage availability index (checking/storage_index.cpp) driven by
// operations read from the input: registrations, removals, invalidations,
// probes, rebuilds and budget changes, each 8 bytes, on a fresh table.
// Each must give the model's answer (tests/host/checking/sai_model.h); every
// 16th and the last also have the table keep its invariants and hold the
// model's areas and quarantine.
#include "fuzz_support.h"
#include "tests/host/checking/sai_model.h"

#include <string>

namespace {

// Addresses gather in a few neighbourhoods, so that areas meet and overlap.
constexpr uint32_t kNeighbourhoods[8] = {0x0,        0x7000,     0x10000,    0x7FF0000,
                                         0x20000000, 0x7FFEF000, 0x80808080, 0xF0F0F000};

sai_model::step step_of(const uint8_t *b)
{
    using sai_model::operation;
    static constexpr operation kOperations[8] = {operation::add,   operation::add,        operation::add,
                                                 operation::probe, operation::probe,      operation::remove,
                                                 operation::invalidate, operation::rebuild};
    operation op = b[0] == 0xFF ? operation::budget : kOperations[b[0] & 7];
    const uint32_t address = kNeighbourhoods[(b[0] >> 3) & 7] + (b[1] | b[2] << 8 | (b[3] & 0x0F) << 16);
    const int32_t length = static_cast<int32_t>(static_cast<int16_t>(b[4] | b[5] << 8)) >> (b[6] & 7);
    return {op, address, op == operation::budget ? static_cast<int32_t>(b[4] << 8 | b[5]) : length, b[7]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int64_t budget = size ? data[0] * 64 : 0;
    sai_model::fresh_table(budget);
    sai_model::model m(budget);
    for (size_t at = 1; at + 8 <= size; at += 8) {
        const bool last = at + 16 > size;
        const std::string wrong = sai_model::apply(m, step_of(data + at), last || at % 128 == 1);
        if (!wrong.empty()) {
            std::fprintf(stderr, "step %zu: %s\n", at / 8, wrong.c_str());
            fuzz::require(false, "the table differs from its model");
        }
    }
    return 0;
}
