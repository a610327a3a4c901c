// The command-id pool under any sequence of takes and frees, beside a model
// set: each id given is the lowest free one of 4000..23999, a full pool
// refuses with its message and changes nothing, and a freed id (or one
// outside the pool) leaves the others alone.
#include "fuzz_support.h"
#include "gui/dialog/command_ids.h"
#include "gui/dialog/window_records.h"
#include "tests/host/gui/dialog_fake_platform.h"

#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int32_t kEnd = kFirstCommandId + kCommandIds;

void take(std::set<int32_t> &free_ids)
{
    const int32_t expected = free_ids.empty() ? kEnd : *free_ids.begin();
    try {
        const int32_t id = get_id();
        fuzz::require(expected != kEnd, "an id given from a full pool");
        fuzz::require(id == expected, "not the lowest free id");
        free_ids.erase(id);
    } catch (const dialog_fatal_error &e) {
        fuzz::require(expected == kEnd, "a refusal with ids free");
        fuzz::require(std::string(e.what()) == "Maximum number of controls/menu items exceeded ", "the message");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    memset(command_id_pool, 0, sizeof command_id_pool);
    std::set<int32_t> free_ids;
    for (int32_t id = kFirstCommandId; id < kEnd; ++id)
        free_ids.insert(free_ids.end(), id);
    for (size_t i = 0; i < size; ++i) {
        const uint8_t op = data[i];
        if (op < 0x80) {
            // Takes 1 to 128 ids; 0x7F takes a block large enough to fill the pool.
            const int count = op == 0x7F ? 7000 : op + 1;
            for (int n = 0; n < count; ++n)
                take(free_ids);
        } else if (i + 2 < size) {
            // Frees an id near the pool, from the next two bytes.
            const int32_t id = kFirstCommandId - 64 + ((data[i + 1] << 8 | data[i + 2]) % (kCommandIds + 128));
            i += 2;
            free_id(id);
            if (id >= kFirstCommandId && id < kEnd)
                free_ids.insert(id);
        }
    }
    return 0;
}
