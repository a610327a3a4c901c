// Virtual scratch files: 32 slots of named memory regions ("SCRATCH_" and
// the character 48 + slot) handed to Fortran programs, each closed slot
// reopened at the addresses it had.
#include "utility.h"
#include "include/brox/virtual_storage.h"

#include <cstdint>

#include <windows.h>

namespace {

constexpr int kSlots = 32;
constexpr int32_t kSmallest = 65536;
constexpr int32_t kLargest = 524288000;
constexpr int kDecommit = 0x4000;
constexpr int kRelease = 0x8000;
constexpr int16_t kAllSlotsInUse = -13;   // 65523 as an unsigned word
constexpr int kHandleBit = 32768;

struct slot {
    char *current;      // 0: the slot is free
    char *remembered;   // the base of its last closing, 0 for none
    int32_t reserved;   // the size setting its region was made with
};
slot slots[kSlots + 1];
int32_t scratch_size = kSmallest;

bool valid(int16_t number) { return number >= 1 && number <= kSlots; }

// The region keeps the name's address: one name per slot, for the process.
char names[kSlots + 1][10];

const char *region_name(int16_t number)
{
    char *name = names[number];
    const char prefix[] = "SCRATCH_";
    for (int i = 0; i < 8; ++i)
        name[i] = prefix[i];
    name[8] = static_cast<char>(48 + number);
    name[9] = 0;
    return name;
}

}  // namespace

extern "C" {

void SET_VIRTUAL_SCRATCH_FILE_SIZE(const int32_t *size)
{
    scratch_size = *size < kSmallest ? kSmallest : *size > kLargest ? kLargest : *size;
}

// A SLOT outside 1..32 gives ERROR 1 and no region.
void CREATE_VIRTUAL_SCRATCH_FILE(const int16_t *number, int32_t *base, int16_t *error)
{
    *error = 0;
    if (!valid(*number)) {
        *error = 1;
        return;
    }
    const char *name = region_name(*number);
    char *at = setup_virtual_region(name, scratch_size, reinterpret_cast<char *>(static_cast<uintptr_t>(*base)));
    *base = static_cast<int32_t>(reinterpret_cast<uintptr_t>(at));
    if (!at)
        *error = 1;
    else
        slots[*number].reserved = scratch_size;
}

// The lowest free slot; HANDLE 32768 + slot. 65523 when all are in use.
void OPEN_VIRTUAL_SCRATCH(int16_t *handle, int16_t *error)
{
    int16_t number = 1;
    while (number <= kSlots && slots[number].current)
        ++number;
    if (number > kSlots) {
        *error = kAllSlotsInUse;
        return;
    }
    int32_t base = static_cast<int32_t>(reinterpret_cast<uintptr_t>(slots[number].remembered));
    CREATE_VIRTUAL_SCRATCH_FILE(&number, &base, error);
    if (*error != 0)
        return;
    slots[number].current = reinterpret_cast<char *>(static_cast<uintptr_t>(base));
    slots[number].remembered = nullptr;
    *handle = static_cast<int16_t>(kHandleBit + number);
}

// A slot outside 1..32, or one without a region, gives all 0. SIZE is the
// region's reserved size as made (the inquiry's own size is rounded to the
// commit granularity).
void GET_VIRTUAL_SCRATCH_FILE_INFO(const int16_t *number, int32_t *base, int32_t *size, int32_t *granularity,
                                   int32_t *committed)
{
    *base = *size = *granularity = *committed = 0;
    if (!valid(*number))
        return;
    const char *name = region_name(*number);
    char *at = nullptr;
    unsigned s = 0, g = 0, c = 0;
    if (!__get_virtual_common_info(name, &at, &s, &g, &c))
        return;
    *base = static_cast<int32_t>(reinterpret_cast<uintptr_t>(at));
    *size = slots[*number].reserved ? slots[*number].reserved : static_cast<int32_t>(s);
    *granularity = static_cast<int32_t>(g);
    *committed = static_cast<int32_t>(c);
}

// The pages go, the address range stays for the slot's next opening.
void CLOSE_VIRTUAL_SCRATCH(const int16_t *number)
{
    if (!valid(*number) || !slots[*number].current)
        return;
    slot &s = slots[*number];
    s.remembered = s.current;
    remove_virtual_region(s.current, kDecommit);
    s.current = nullptr;
}

void RELEASE_VIRTUAL_SCRATCH(const int16_t *number)
{
    if (!valid(*number))
        return;
    slot &s = slots[*number];
    if (s.current)
        remove_virtual_region(s.current, kRelease);
    else if (s.remembered)   // closed: its region is gone, its addresses still reserved
        VirtualFree(s.remembered, 0, MEM_RELEASE);
    s.current = s.remembered = nullptr;
}

}  // extern "C"
