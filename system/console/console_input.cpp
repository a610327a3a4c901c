// Console input logic (console_input.h).
#include "console_input.h"

namespace console {

namespace {

constexpr int kCtrlZ = 26;

bool modifier_key(unsigned vk) { return vk >= 16 && vk <= 20; }

// Leaves either unread bytes at position 0 or a non-zero end_state. After a failure position is
// -1, so callers must test end_state before they index the buffer.
void refill(line_reader &r, byte_source &source)
{
    int got = 0;
    if (source.read(r.buffer, kInputBufferSize, got) && got >= 0 && got <= kInputBufferSize) {
        r.position = 0;
        r.count = got;
        r.buffer[got] = 0;
        if (got == 0)
            r.end_state = -1;
    } else {
        r.position = -1;
        r.count = 0;
        r.end_state = 1;
        r.read_failed = 1;
    }
}

bool used_up(const line_reader &r) { return r.position < 0 || r.position >= r.count; }

}  // namespace

bool is_key_press(const input_event &event)
{
    return event.event_type == kKeyEvent && event.key_down && !modifier_key(event.virtual_key);
}

int translate_key_event(const input_event &event)
{
    if (event.event_type != kKeyEvent || !event.key_down)
        return 0;
    unsigned vk = event.virtual_key;
    if (modifier_key(vk))
        return 0;
    unsigned character = event.character & 0xFF;
    // Dropping the character sends these keys to the code built from the virtual key below, even
    // when the event carries one.
    if ((vk >= 33 && vk <= 40) || vk == 45 || vk == 46)
        character = 0;
    uint32_t state = event.control_state;
    bool alt = state & (kRightAlt | kLeftAlt);
    bool ctrl = state & (kRightCtrl | kLeftCtrl);
    bool shift = state & kShift;
    // Shift+Tab gives 9 + 0x800 = 0x809; with Alt down, a character key takes the virtual key path
    // instead.
    if (!alt && character != 0)
        return static_cast<int>(character) + (character == '\t' && shift ? 0x800 : 0);
    // Key 37 with Ctrl gives 0x125, then 0x525; with Alt alone it gives 0x325.
    int code = static_cast<int>(vk) | (alt ? 0x300 : 0x100);
    if (ctrl)
        code |= 0x400;
    if (shift)
        code |= 0x800;
    return code;
}

int read_line(line_reader &r, byte_source &source, char *line, int size, int *stored)
{
    if (r.end_state == 0 && used_up(r))
        refill(r, source);
    // Clearing the -1 state after its report lets the next call read the source again, whereas
    // state 1 makes every later call return the end without reading.
    auto at_end = [&]() {
        if (r.end_state == 0 && r.buffer[r.position] != kCtrlZ)
            return false;
        if (r.end_state == -1) {
            source.report_empty_read();
            r.end_state = 0;
        } else if (r.end_state == 0) {
            r.end_state = 1;   // a Ctrl-Z: the end lasts
        }
        return true;
    };
    if (at_end()) {
        *stored = -1;
        return 0;
    }
    int n = 0;
    for (;;) {
        // The rest of a longer line stays buffered for the next call. With size 3, "abc" and its
        // line end come back as "abc", then as an empty line.
        if (n >= size) {
            *stored = n;
            return r.read_failed;
        }
        if (used_up(r)) {
            refill(r, source);
            // The Ctrl-Z is not consumed here, so the next call's at_end finds it.
            if (r.end_state != 0 || r.buffer[r.position] == kCtrlZ) {
                // The input ended inside a line: the line comes whole, the end next time.
                if (n > 0) {
                    *stored = n;
                    return r.read_failed;
                }
                at_end();
                *stored = -1;
                return 0;
            }
        }
        char c = r.buffer[r.position];
        if (c == kCtrlZ) {
            ++r.position;
            r.end_state = 1;
            *stored = n;
            return r.read_failed;
        }
        if (c == '\r' || c == '\n') {
            ++r.position;
            if (c == '\r') {
                // A CR can be the last byte of one read and its LF the first of the next; without
                // this refill the LF would count as an extra empty line.
                if (used_up(r))
                    refill(r, source);
                if (r.end_state == 0 && !used_up(r) && r.buffer[r.position] == '\n')
                    ++r.position;
            }
            *stored = n;
            return r.read_failed;
        }
        line[n++] = c;
        ++r.position;
    }
}

}  // namespace console
