// The keys a program binds to an open razad window: one entry per key code,
// replaced in place, new ones at the head, the first of a key unbound.
#include "dialog_fake_platform.h"
#include "gui/dialog/accelerator_bindings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives bind_accelerator and unbind_accelerator on one zeroed window and compares its whole list
// with a literal, so order and content are checked together. Entries reach the list through
// bind_accelerator or through add_command, which pushes a node by hand the way a menu item would.
// entries() flattens the list from the head into plain values, and TearDown hands whatever a test
// leaves behind to free_accelerators.
constexpr uint32_t kCtrlK = 0x24B, kCtrlL = 0x24C, kCommand = 0x111;

void *callback(int n) { return reinterpret_cast<void *>(static_cast<uintptr_t>(0x1000 + n)); }

struct entry_view {
    uint32_t key, message, command;
    void *callback;
    bool operator==(const entry_view &) const = default;
};

std::vector<entry_view> entries(const fancy_window &w)
{
    std::vector<entry_view> list;
    for (const accelerator_entry *a = w.accelerators; a; a = a->next)
        list.push_back({a->key, a->message, a->command, a->callback});
    return list;
}

class accelerator_bindings : public testing::Test {
protected:
    fancy_window window{};
    void TearDown() override { free_accelerators(&window); }
    // An entry a format code made: a menu item's command.
    void add_command(uint32_t key, uint32_t id)
    {
        // The old head must go into the node before the window's pointer is overwritten, or the
        // rest of the list is lost.
        auto *a = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry)));
        *a = {window.accelerators, kCommand, id, nullptr, key};
        window.accelerators = a;
    }
};

TEST_F(accelerator_bindings, a_new_key_goes_to_the_head_and_a_second_binding_replaces_it_in_place)
{
    bind_accelerator(&window, kCtrlK, kAcceleratorCallMessage, callback(1));
    bind_accelerator(&window, kCtrlL, kAcceleratorCallMessage1, callback(2));
    EXPECT_EQ(entries(window), (std::vector<entry_view>{{kCtrlL, 0x419, 0, callback(2)}, {kCtrlK, 0x405, 0, callback(1)}}));
    // K is the tail here, so an entry that was removed and pushed again would show up ahead of L.
    bind_accelerator(&window, kCtrlK, kAcceleratorCallMessage1, callback(3));
    EXPECT_EQ(entries(window), (std::vector<entry_view>{{kCtrlL, 0x419, 0, callback(2)}, {kCtrlK, 0x419, 0, callback(3)}}));
}

// A key a menu item holds is taken over: its command id goes.
TEST_F(accelerator_bindings, the_first_entry_of_the_key_is_taken_whatever_made_it)
{
    add_command(kCtrlK, 4001);
    add_command(kCtrlK, 4002);
    // 4002 was added last and is therefore the head; it is overwritten, while 4001 stays behind it
    // as a second entry for the same key.
    bind_accelerator(&window, kCtrlK, kAcceleratorCallMessage, callback(1));
    EXPECT_EQ(entries(window),
              (std::vector<entry_view>{{kCtrlK, 0x405, 0, callback(1)}, {kCtrlK, kCommand, 4001, nullptr}}));
}

TEST_F(accelerator_bindings, unbinding_removes_the_first_of_the_key_and_a_missing_key_is_no_error)
{
    add_command(kCtrlK, 4001);
    bind_accelerator(&window, kCtrlL, kAcceleratorCallMessage, callback(1));
    add_command(kCtrlK, 4002);
    // The list is now K with 4002, L, K with 4001, so the two removals of K take the head first
    // and then the tail.
    EXPECT_TRUE(unbind_accelerator(&window, kCtrlK));
    EXPECT_EQ(entries(window),
              (std::vector<entry_view>{{kCtrlL, 0x405, 0, callback(1)}, {kCtrlK, kCommand, 4001, nullptr}}));
    EXPECT_TRUE(unbind_accelerator(&window, kCtrlK));
    EXPECT_FALSE(unbind_accelerator(&window, kCtrlK));
    EXPECT_TRUE(unbind_accelerator(&window, kCtrlL));
    EXPECT_EQ(window.accelerators, nullptr);
    EXPECT_FALSE(unbind_accelerator(&window, kCtrlL));
}

}  // namespace
