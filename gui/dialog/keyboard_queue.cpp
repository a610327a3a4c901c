// The keyboard queue: key messages of the message loop become wkey_codes in
// the keyboard ring (or go to the keyboard monitors), and the program reads
// them key by key.
#include "message_filters.h"
#include "key_codes.h"
#include "dialog.h"
#include "gui/core/gui_core.h"

int32_t f10_trapped;

static_assert(kKeyRingSlots == kKeyboardRingSlots, "the ring of the GUI core");

namespace {

monitor_node *keyboard_monitors;
key_ring ring;
bool ring_ready;

key_ring &the_ring()
{
    if (!ring_ready)
        reset_keyboard_ring();
    return ring;
}

bool down(int key) { return (GetKeyState(key) & ~1) != 0; }

}  // namespace

void start_keyboard_ring()
{
    if (!ring_ready)
        reset_keyboard_ring();
}

void reset_keyboard_ring()
{
    key_ring_reset(ring, keyboard_ring_head, kKeyRingSlots);
    ring_ready = true;
}

void put_char(int32_t code)
{
    if (keyboard_monitors) {
        callback_information.keyboard_key = code;
        run_monitors(keyboard_monitors);
        callback_information.keyboard_key = 0;
        return;
    }
    key_ring_put(the_ring(), code);
}

int32_t get_char() { return key_ring_get(the_ring()); }

void keyboard_filter(const MSG *message)
{
    const modifier_keys keys{down(VK_SHIFT), down(VK_CONTROL)};
    const int32_t code = wkey_code(message->message, static_cast<uint32_t>(message->wParam),
                                   static_cast<uint32_t>(message->lParam), keys);
    if (code)
        put_char(code);
}

extern "C" {

int __get_wkey()
{
    __initialise_lumipane_plus();
    for (;;) {
        if (int32_t code = get_char())
            return code;
        __temporary_yield();
    }
}

int __get_wkey1()
{
    __initialise_lumipane_plus();
    if (int32_t code = get_char())
        return code;
    __temporary_yield();
    return 0;
}

int __wkey_waiting()
{
    __initialise_lumipane_plus();
    return the_ring().count;
}

// A code of 0 would read as the ring's end and hide the codes behind it: it
// is not queued.
void __feed_wkeyboard(short *code, short *status)
{
    __initialise_lumipane_plus();
    const int32_t value = static_cast<uint16_t>(*code);
    if (value)
        put_char(value);
    *status = 0;
}

void __flush_wkeyboard() { key_ring_flush(the_ring()); }

void __add_keyboard_monitor(void (*function)()) { add_monitor(keyboard_monitors, function); }
void __remove_keyboard_monitor(void (*function)()) { remove_monitor(keyboard_monitors, function); }

void __trap_special_funkey(int *key, int *on)
{
    if (*key == 1)
        f10_trapped = *on != 0;
}

}
