// The key codes of the message loop and the keyboard ring.
#include "key_codes.h"

using namespace key_message;

namespace {

// Translates key messages into three forms: codes for the keyboard ring, keys for the accelerator
// walk, and stored accelerator keys brought to that same form so the two can be compared. Modifier
// bits are laid over the key value, with Tab treated specially on both accelerator paths. The ring
// functions share the caller's slot array and need key_ring_reset before any other call.
constexpr uint32_t kAlt = 0x100, kCtrl = 0x200, kShift = 0x400;
constexpr uint32_t kTab = 0x09, kReturn = 0x0D, kBack = 0x08, kClear = 0x0C;
constexpr uint32_t kCtrlTab = 0x32C;

uint32_t scan_code(uint32_t lparam) { return (lparam >> 16) & 0xFF; }

// The virtual keys whose key-down qualifies for accelerators.
bool accelerator_virtual_key(uint32_t key)
{
    switch (key) {
    case 0x1B: case kReturn: case 0x2D: case 0x2E: case 0x24: case 0x23: case 0x21: case 0x22:
    case 0x25: case 0x26: case 0x27: case 0x28: case kTab: case kBack: case kClear:
        return true;
    default:
        return key >= 0x70;
    }
}

// A control character becomes its letter with the Ctrl bit; Return,
// Backspace and Clear stay as they are.
bool is_control_character(uint32_t key) { return key < 27 && key != kReturn && key != kBack && key != kClear; }

int32_t key_down_code(uint32_t wparam, uint32_t lparam, modifier_keys keys)
{
    const uint32_t s = scan_code(lparam);
    // Letter and numeric-pad keys give nothing here. With scan code 59 the results are 315 plain,
    // 340 with Shift and 1083 with Ctrl; Shift wins when both are down.
    if (s < 59 || (wparam >= 65 && wparam <= 90) || (wparam >= 96 && wparam <= 111))
        return 0;
    if (keys.shift)
        return static_cast<int32_t>((s + 25) | kAlt);
    if (keys.ctrl)
        return static_cast<int32_t>(s | kShift);
    if (s == 87)
        return 389;
    if (s == 88)
        return 390;
    return static_cast<int32_t>(s | kAlt);
}

int32_t advance(const key_ring &ring, int32_t position) { return position + 1 < ring.size ? position + 1 : 0; }

}  // namespace

int32_t wkey_code(uint32_t message, uint32_t wparam, uint32_t lparam, modifier_keys keys)
{
    switch (message) {
    case kChar: {
        const uint32_t code = keys.ctrl ? (wparam | kCtrl) : wparam;
        return code >= 1 && code <= 767 ? static_cast<int32_t>(code) : 0;
    }
    case kKeyDown:
        return key_down_code(wparam, lparam, keys);
    case kSysKeyDown:
        // Scan code 68 is F10, which Windows reports as a system key-down.
        return scan_code(lparam) == 68 ? key_down_code(wparam, lparam, keys) : 0;
    default:
        return 0;
    }
}

int32_t accelerator_key_code(uint32_t message, uint32_t wparam, uint32_t lparam, modifier_keys keys)
{
    if (message != kChar && message != kSysChar &&
        !((message == kKeyDown || message == kSysKeyDown) && accelerator_virtual_key(wparam)))
        return -1;
    uint32_t k = wparam;
    // This must precede the control-character test: Tab is 9, below 27, and would otherwise become
    // 0x249.
    if (k == kTab && keys.ctrl)
        k = kCtrlTab;
    if (is_control_character(k))
        k = (k + 0x40) | kCtrl;
    else if (message == kSysChar && k >= 'a' && k <= 'z')
        k -= 'a' - 'A';
    if (message == kSysChar || (message == kSysKeyDown && (lparam & (1u << 29))))
        k |= kAlt;
    // A plain character without Ctrl is ordinary typing, so it is left to dialog navigation.
    if (keys.ctrl)
        k |= kCtrl;
    else if (message == kChar)
        return -1;
    if (keys.shift)
        k |= kShift;
    return static_cast<int32_t>(k);
}

uint32_t stored_accelerator_key(uint32_t key)
{
    if (is_control_character(key))
        return (key + 0x40) | kCtrl;
    switch (key) {
    case kCtrl | kTab:
        return kCtrlTab;
    // Matches the message path: Tab becomes 0x249, and the Shift bit makes it 0x649.
    case kShift | kTab:
        return 0x649;
    case kShift | kCtrl | kTab:
        return 0x72C;
    default:
        return key;
    }
}

void key_ring_reset(key_ring &ring, int32_t *slots, int32_t size)
{
    ring = {slots, size, 0, 0, 0};
    for (int32_t i = 0; i < size; ++i)
        slots[i] = 0;
}

bool key_ring_put(key_ring &ring, int32_t code)
{
    // Stopping at size - 1 keeps a slot for the end mark; in a full ring that mark would overwrite
    // the oldest waiting code.
    if (code == 0 || ring.count >= ring.size - 1)
        return false;
    ring.slots[ring.write] = code;
    ++ring.count;
    ring.write = advance(ring, ring.write);
    ring.slots[ring.write] = 0;
    return true;
}

int32_t key_ring_get(key_ring &ring)
{
    if (ring.count == 0 || ring.slots[ring.read] == 0)
        return 0;
    const int32_t code = ring.slots[ring.read];
    --ring.count;
    ring.read = advance(ring, ring.read);
    return code;
}

void key_ring_flush(key_ring &ring)
{
    ring.count = 0;
    ring.read = ring.write = 0;
    ring.slots[0] = 0;
}
