// The key codes of the message loop: the keyboard queue's wkey_code of a key
// message, the accelerator key code of the pre-filter and the same mapping
// of an accelerator's stored key, and the ring the keyboard queue keeps.
// Pure: no Windows header.
#pragma once

#include <cstdint>

// Message numbers as the filters read them.
namespace key_message {
constexpr uint32_t kKeyDown = 0x100, kKeyUp = 0x101, kChar = 0x102, kSysKeyDown = 0x104, kSysKeyUp = 0x105,
                   kSysChar = 0x106;
}

// Shift and Ctrl as GetKeyState gave them (down: any bit but bit 0 set).
struct modifier_keys {
    bool shift;
    bool ctrl;
};

// The wkey_code of a key message, 0 for a message that gives none.
int32_t wkey_code(uint32_t message, uint32_t wparam, uint32_t lparam, modifier_keys keys);

// The key code k of a message for the accelerator walk; -1 for a message
// that does not qualify (it goes on to dialog navigation).
int32_t accelerator_key_code(uint32_t message, uint32_t wparam, uint32_t lparam, modifier_keys keys);
// An accelerator's stored key in the form accelerator_key_code gives.
uint32_t stored_accelerator_key(uint32_t key);

// The keyboard ring: a 0 slot after the newest code marks the end, so it
// holds one code fewer than its slots. A code offered to a full ring is
// dropped; 0 is never queued.
struct key_ring {
    int32_t *slots;
    int32_t size;
    int32_t read, write, count;
};
constexpr int32_t kKeyRingSlots = 200;
void key_ring_reset(key_ring &ring, int32_t *slots, int32_t size);  // every slot 0
// False when the code was not queued (0, or the ring is full).
bool key_ring_put(key_ring &ring, int32_t code);
// The oldest code, 0 when none waits.
int32_t key_ring_get(key_ring &ring);
void key_ring_flush(key_ring &ring);
