// The message loop's key codes natively: the keyboard queue's wkey_code, the
// accelerator key code beside the mapping of stored keys, and the ring.
#include "gui/dialog/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace key_message;

// The first flag is Shift, the second Ctrl.
constexpr modifier_keys kNone{false, false}, kShift{true, false}, kCtrl{false, true}, kBoth{true, true};

// The scan code sits in bits 16 to 23 of lparam; more adds other bits, such as bit 29, which is
// set while Alt is down.
uint32_t with_scan(uint32_t scan, uint32_t more = 0) { return (scan << 16) | more; }

struct wkey_case {
    const char *what;
    uint32_t message, wparam, lparam;
    modifier_keys keys;
    int32_t code;
};

TEST(WkeyCode, TheTableOfSources)
{
    // A character keeps its value, plus 0x200 with Ctrl, and 0x2FF is the highest character code.
    // Other keys are their scan plus 256: F1 is 59 + 256 = 315. Shift first adds 25 to the scan,
    // 63 + 25 + 256 = 344 for F5, and Ctrl gives 1024 + 63 = 1087. F11 and F12 without Shift break
    // this pattern. Letters and keypad digits give 0 on key-down, as their characters come as
    // kChar.
    const wkey_case cases[] = {
        {"a typed", kChar, 'a', with_scan(30), kNone, 97},
        {"Shift+A typed", kChar, 'A', with_scan(30), kShift, 65},
        {"Ctrl+A typed", kChar, 1, with_scan(30), kCtrl, 0x201},
        {"Return typed", kChar, 13, with_scan(28), kNone, 13},
        {"the largest character with Ctrl", kChar, 0xFF, 0, kCtrl, 0x2FF},
        {"a character beyond 767", kChar, 0x300, 0, kNone, 0},
        {"a NUL character", kChar, 0, 0, kNone, 0},
        {"F1", kKeyDown, 0x70, with_scan(59), kNone, 315},
        {"F5", kKeyDown, 0x74, with_scan(63), kNone, 319},
        {"F10", kKeyDown, 0x79, with_scan(68), kNone, 324},
        {"Shift+F5", kKeyDown, 0x74, with_scan(63), kShift, 344},
        {"Ctrl+F5", kKeyDown, 0x74, with_scan(63), kCtrl, 1087},
        {"Shift wins over Ctrl", kKeyDown, 0x74, with_scan(63), kBoth, 344},
        {"Ctrl+F1", kKeyDown, 0x70, with_scan(59), kCtrl, 1083},
        {"F11", kKeyDown, 0x7A, with_scan(87), kNone, 389},
        {"F12", kKeyDown, 0x7B, with_scan(88), kNone, 390},
        {"Shift+F11 is coded from its scan", kKeyDown, 0x7A, with_scan(87), kShift, (87 + 25) | 0x100},
        {"Home", kKeyDown, 0x24, with_scan(71), kNone, 327},
        {"Up", kKeyDown, 0x26, with_scan(72), kNone, 328},
        {"Delete", kKeyDown, 0x2E, with_scan(83), kNone, 339},
        {"below scan 59", kKeyDown, 0x1B, with_scan(1), kNone, 0},
        {"a letter key", kKeyDown, 'A', with_scan(30), kNone, 0},
        {"a letter key of a high scan", kKeyDown, 'Z', with_scan(70), kNone, 0},
        {"a keypad digit", kKeyDown, 0x67, with_scan(71), kNone, 0},
        {"the keypad's last key", kKeyDown, 0x6F, with_scan(71), kNone, 0},
        {"Alt+F10", kSysKeyDown, 0x79, with_scan(68, 1u << 29), kNone, 324},
        {"Alt+F4", kSysKeyDown, 0x73, with_scan(62, 1u << 29), kNone, 0},
        {"a key-up", kKeyUp, 0x74, with_scan(63), kNone, 0},
        {"a system character", kSysChar, 'a', with_scan(30), kNone, 0},
    };
    for (const wkey_case &c : cases)
        EXPECT_EQ(wkey_code(c.message, c.wparam, c.lparam, c.keys), c.code) << c.what;
}

struct accelerator_case {
    const char *what;
    uint32_t message, wparam, lparam;
    modifier_keys keys;
    int32_t code;      // -1: does not qualify
    uint32_t stored;   // an accelerator's stored key that must match it, 0 for none
};

TEST(AcceleratorKeyCode, MessagesMatchTheirStoredKeys)
{
    // Alt adds 0x100, Ctrl 0x200 and Shift 0x400. A control character also gets 0x40, which makes
    // it the letter: Ctrl+S is 0x13 + 0x40 + 0x200 = 0x253. Plain Tab goes the same way and
    // becomes 0x249, while Ctrl+Tab has the code 0x32C, shared with a typed Ctrl+I. Return,
    // Escape, Backspace and Clear keep their values.
    const accelerator_case cases[] = {
        {"Ctrl+Tab", kKeyDown, 9, 0, kCtrl, 0x32C, 0x209},
        {"Ctrl+Shift+Tab", kKeyDown, 9, 0, kBoth, 0x72C, 0x609},
        {"Shift+Tab", kKeyDown, 9, 0, kShift, 0x649, 0x409},
        {"plain Tab matches Ctrl+I", kKeyDown, 9, 0, kNone, 0x249, 9},
        {"Ctrl+I typed", kChar, 9, 0, kCtrl, 0x32C, 0x209},
        {"Ctrl+S typed", kChar, 0x13, 0, kCtrl, 0x253, 0x253},
        {"Ctrl+S stored as a control character", kChar, 0x13, 0, kCtrl, 0x253, 0x13},
        {"Return", kKeyDown, 13, 0, kNone, 13, 13},
        {"Escape", kKeyDown, 0x1B, 0, kNone, 0x1B, 0x1B},
        {"Backspace stays", kKeyDown, 8, 0, kNone, 8, 8},
        {"Clear stays", kKeyDown, 0x0C, 0, kNone, 0x0C, 0x0C},
        {"F1", kKeyDown, 0x70, 0, kNone, 0x70, 0x70},
        {"Ctrl+F4", kKeyDown, 0x73, 0, kCtrl, 0x273, 0x273},
        {"Alt+F4 with the context bit", kSysKeyDown, 0x73, 1u << 29, kNone, 0x173, 0x173},
        {"a system key-down without the context bit", kSysKeyDown, 0x73, 0, kNone, 0x73, 0x73},
        {"Alt+a folded to upper case", kSysChar, 'a', 0, kNone, 0x141, 0x141},
        {"Alt+Shift+A", kSysChar, 'A', 0, kShift, 0x541, 0x541},
        {"Ctrl+Left", kKeyDown, 0x25, 0, kCtrl, 0x225, 0x225},
        {"a plain character does not qualify", kChar, 'a', 0, kNone, -1, 0},
        {"Shift+character without Ctrl does not qualify", kChar, 'A', 0, kShift, -1, 0},
        {"the key-down of a letter", kKeyDown, 'A', 0, kCtrl, -1, 0},
        {"a key-up", kKeyUp, 0x70, 0, kNone, -1, 0},
        {"Shift itself", kKeyDown, 0x10, 0, kShift, -1, 0},
    };
    for (const accelerator_case &c : cases) {
        EXPECT_EQ(accelerator_key_code(c.message, c.wparam, c.lparam, c.keys), c.code) << c.what;
        // A stored key of 0 means no comparison, and every case that expects -1 has it, so the
        // cast below never sees -1.
        if (c.stored)
            EXPECT_EQ(stored_accelerator_key(c.stored), static_cast<uint32_t>(c.code)) << c.what;
    }
}

TEST(AcceleratorKeyCode, StoredKeysThatMatchNoMessage)
{
    // Plain Tab and Ctrl+Tab are different keys; a stored Alt+letter is kept.
    EXPECT_NE(stored_accelerator_key(9), stored_accelerator_key(0x209));
    EXPECT_EQ(stored_accelerator_key(0x153), 0x153u);
    // 0 is treated as a control character: 0 + 0x40 + 0x200.
    EXPECT_EQ(stored_accelerator_key(0), 0x240u);
}

// Empties the ring. The loop can end at 0 because key_ring_put refuses that value, so a 0 from the
// ring means that nothing is left.
std::vector<int32_t> drain(key_ring &ring)
{
    std::vector<int32_t> codes;
    while (int32_t code = key_ring_get(ring))
        codes.push_back(code);
    return codes;
}

TEST(KeyRing, CodesComeBackInOrderAcrossTheWrap)
{
    int32_t slots[kKeyRingSlots];
    key_ring ring;
    // The test owns the slots and the ring works in them, so they must live as long as it is used.
    key_ring_reset(ring, slots, kKeyRingSlots);
    std::vector<int32_t> expected;
    // The ring is not reset between rounds: each round starts where the last one stopped, and the
    // 750 codes in all pass the end of the slots more than once.
    for (int round = 0; round < 5; ++round) {
        expected.clear();
        for (int i = 0; i < 150; ++i) {
            // The + 1 keeps the first code of the first round from being 0, which would be
            // refused.
            ASSERT_TRUE(key_ring_put(ring, 1000 * round + i + 1));
            expected.push_back(1000 * round + i + 1);
        }
        EXPECT_EQ(ring.count, 150);
        EXPECT_EQ(drain(ring), expected) << "round " << round;
        EXPECT_EQ(ring.count, 0);
    }
}

TEST(KeyRing, AFullRingDropsFurtherCodesAndKeepsItsCount)
{
    int32_t slots[kKeyRingSlots];
    key_ring ring;
    key_ring_reset(ring, slots, kKeyRingSlots);
    // Start away from the first slot, so the full ring wraps.
    for (int i = 0; i < 57; ++i)
        key_ring_put(ring, 7);
    drain(ring);
    std::vector<int32_t> expected;
    for (int i = 1; i <= 250; ++i) {
        const bool queued = key_ring_put(ring, i);
        // One slot stays free for the 0 that marks the end, so 199 codes fit; codes 200 to 250 are
        // dropped and leave the older ones untouched.
        EXPECT_EQ(queued, i <= 199) << i;
        if (queued)
            expected.push_back(i);
    }
    EXPECT_EQ(ring.count, 199);
    EXPECT_EQ(slots[ring.write], 0) << "the end mark";
    EXPECT_EQ(drain(ring), expected);
    EXPECT_EQ(ring.count, 0);
    EXPECT_EQ(key_ring_get(ring), 0);
    // After being full and drained the ring takes codes again.
    EXPECT_TRUE(key_ring_put(ring, 5));
    EXPECT_EQ(key_ring_get(ring), 5);
}

TEST(KeyRing, ZeroIsNeverQueuedAndFlushEmpties)
{
    int32_t slots[kKeyRingSlots];
    key_ring ring;
    key_ring_reset(ring, slots, kKeyRingSlots);
    EXPECT_FALSE(key_ring_put(ring, 0));
    key_ring_put(ring, 5);
    // Only the 5 comes back, so the refused 0 took no slot.
    EXPECT_EQ(drain(ring), std::vector<int32_t>{5});
    key_ring_put(ring, 8);
    key_ring_put(ring, 9);
    key_ring_flush(ring);
    EXPECT_EQ(ring.count, 0);
    EXPECT_EQ(key_ring_get(ring), 0);
    // A flush leaves the ring usable without another reset.
    key_ring_put(ring, 11);
    EXPECT_EQ(drain(ring), std::vector<int32_t>{11});
}

}  // namespace
