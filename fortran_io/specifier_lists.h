// The specifier-list entry points (OPEN## ... WNML##, IOSTART__): the
// selectors of their stubs and the process-wide cells of this generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace specifier_list {
// A stub's selector: the ActionCode, a transfer, CLOS## (the pending CLOSE mark).
constexpr uint32_t kActionMask = 0xFF;
constexpr uint32_t kTransfer = 0x100;
constexpr uint32_t kClose = 0x200;

// The type code of the descriptor word at `address`: bits 8 to 13.
inline int type_of(uintptr_t address)
{
    uint16_t descriptor;
    memcpy(&descriptor, reinterpret_cast<const void *>(address), sizeof descriptor);
    return (descriptor >> 8) & 0x3F;
}
}  // namespace specifier_list

// The cells of this generation; the stubs write the captured frame (the
// caller's EBP and EBX, the address of its first argument word) at the
// offsets below.
struct SpecifierListCells {
    uintptr_t frame;             // 0
    uintptr_t ebx;               // 4
    uintptr_t args;              // 8
    int32_t pendingClose;        // set by CLOS##; IOSTART__ moves it into the block
    int32_t previousTransfer;    // a transfer was under way when a transfer entry began
    int16_t pendingAction;
};
static_assert(sizeof(void *) != 4 || (offsetof(SpecifierListCells, ebx) == 4 &&
                                      offsetof(SpecifierListCells, args) == 8),
              "the stubs' offsets");

extern "C" {
extern SpecifierListCells older_cells;
void older_entry_marks(uint32_t selector);
void older_iostart(const uintptr_t *args);
}
