// Line profiling: per-line 64-bit counters in blocks of 1024 lines per
// source file, installed by rewriting each profiled call site into an inline
// increment on its first execution; and the older table of 32-bit counters
// numbered by the compiler (PRFPT#_). The register entries are in
// line_profiling.S.
#include "fortran_frame.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "system/system.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr int kBlockLines = 1024;
constexpr uint32_t kTableStep = 1024;
constexpr int kCallLength = 5;
constexpr int kSiteLength = 14;

// The layout the debugger reads: 8,204 bytes.
struct counter_block {
    counter_block *next;
    char *file;
    int32_t first_line;
    uint32_t counters[2 * kBlockLines];   // 64-bit counters, low word first, at 4-byte alignment
    uint64_t *counter(uint32_t i) { return reinterpret_cast<uint64_t *>(&counters[2 * i]); }
};
static_assert(sizeof(counter_block) == 8204);

counter_block *head_block;

// The page's protection is restored after the write and the instruction
// cache flushed over it.
bool write_code(unsigned char *at, const unsigned char *bytes, size_t length)
{
    DWORD old;
    if (!VirtualProtect(at, length, PAGE_EXECUTE_READWRITE, &old))
        return false;
    memcpy(at, bytes, length);
    DWORD ignored;
    VirtualProtect(at, length, old, &ignored);
    FlushInstructionCache(GetCurrentProcess(), at, length);
    return true;
}

// The numbered table grown to hold index `index`; false when the storage
// cannot be had (the table stays as it was).
bool grow_table(uint32_t index)
{
    const uint32_t capacity = (index / kTableStep + 1) * kTableStep;
    int32_t address;
    const int32_t bytes = static_cast<int32_t>(capacity * sizeof(int32_t));
    GET_MSTORAGE(&address, &bytes);
    if (address == -1)
        return false;
    auto *table = reinterpret_cast<int32_t *>(static_cast<uintptr_t>(address));
    const uint32_t kept = prfpt_common.table ? prfpt_common.capacity : 0;
    if (kept)
        memcpy(table, prfpt_common.table, kept * sizeof(int32_t));
    memset(table + kept, 0, (capacity - kept) * sizeof(int32_t));
    prfpt_common.table = table;
    prfpt_common.capacity = capacity;
    lib_common.profile_size = static_cast<int32_t>(capacity);
    return true;
}

}  // namespace

extern "C" {

uint64_t *__profile_location(const char *file, int32_t line)
{
    for (counter_block *block = head_block; block; block = block->next)
        if (static_cast<uint32_t>(line - block->first_line) < kBlockLines && strcmpl(file, block->file) == 0)
            return block->counter(static_cast<uint32_t>(line - block->first_line));
    return nullptr;
}

void *__profile_head_block() { return head_block; }

// __PROFILE's work: words = [the return address][file][line]. The call site
// becomes "add dword [counter], 1; adc dword [counter + 4], 0" and the
// return address is moved back to it, so that this execution counts too. A
// counter that cannot be had leaves the site as it was: the line is not
// counted.
void profile_call_site(uint32_t *words)
{
    const char *file = reinterpret_cast<const char *>(words[1]);
    const int32_t line = static_cast<int32_t>(words[2]);
    uint64_t *counter = __profile_location(file, line);
    if (!counter) {
        auto *block = static_cast<counter_block *>(calloc(1, sizeof(counter_block)));
        if (!block)
            return;
        block->file = strdup(file);
        if (!block->file) {
            free(block);
            return;
        }
        block->first_line = line & ~(kBlockLines - 1);
        block->next = head_block;
        head_block = block;
        counter = block->counter(static_cast<uint32_t>(line - block->first_line));
    }
    auto *site = reinterpret_cast<unsigned char *>(words[0] - kCallLength);
    const uint32_t low = reinterpret_cast<uint32_t>(counter), high = low + 4;
    unsigned char code[kSiteLength] = {0x83, 0x05, 0, 0, 0, 0, 0x01, 0x83, 0x15, 0, 0, 0, 0, 0x00};
    memcpy(code + 2, &low, 4);
    memcpy(code + 9, &high, 4);
    if (write_code(site, code, sizeof code))
        words[0] -= kCallLength;
}

// PROFILE#'s work: the counter number n stored after the call.
void profile_numbered(const uint32_t *number)
{
    if (!lib_common.profile_first_use) {
        lib_common.profile_first_use = 1;
        PREEXIT_INIT();
        grow_table(0);
    }
    const uint32_t index = *number - 1;
    if ((index >= prfpt_common.capacity || !prfpt_common.table) && !grow_table(index))
        return;
    int32_t &counter = prfpt_common.table[index];
    if (counter >= 0)
        counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1);
}

}  // extern "C"
