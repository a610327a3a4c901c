// The calls of the statement entry API as its stubs hand them over: the
// stub's frame (saved EBP, return address, then the arguments) and a
// selector naming the call.
#pragma once

#include <cstdint>

namespace entry_selector {
constexpr uint32_t kCharacterForm = 0x100;   // specifier calls: the C form, with a length
constexpr uint32_t kItemKindStride = 16;     // item calls: kind x 16 + suffix
}

// Transfer kinds of the item and end calls.
namespace entry_kind {
enum : uint32_t { WrSeqFrm, WrDirFrm, RdSeqFrm, RdDirFrm, WrSeqUnf, WrDirUnf, RdSeqUnf, RdDirUnf, Count };
}

// Item suffixes.
namespace entry_suffix {
enum : uint32_t { CH, I1, I2, I4, I8, L1, L2, L4, C8, CD, CX, R4, D8, RX, Count };
}

extern "C" {
void io_specifier_call(uintptr_t *frame, uint32_t selector);   // selector: ActionCode | kCharacterForm
void io_item_call(uintptr_t *frame, uint32_t selector);
void io_end_call(uintptr_t *frame, uint32_t kind);
}
