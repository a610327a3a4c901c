// Console input logic: the line reader over a byte source and the key code
// of one console input event. Pure: no Windows header.
#pragma once

#include <cstdint>

namespace console {

// One console input event laid out as INPUT_RECORD (20 bytes): the event
// type, then for a key event its fields.
struct input_event {
    uint16_t event_type;          // 1: a key event
    uint16_t padding;
    int32_t key_down;
    uint16_t repeat_count;
    uint16_t virtual_key;
    uint16_t scan_code;
    uint16_t character;           // the character byte in the low half
    uint32_t control_state;
};
static_assert(sizeof(input_event) == 20);

constexpr uint16_t kKeyEvent = 1;
constexpr uint32_t kRightAlt = 0x1, kLeftAlt = 0x2, kRightCtrl = 0x4, kLeftCtrl = 0x8, kShift = 0x10;

// The console key code of one event; 0 when it is no key.
int translate_key_event(const input_event &event);
// A key-down event of a key other than Shift, Ctrl, Alt, Pause and Caps Lock.
bool is_key_press(const input_event &event);

// Where ConsoleRead takes its bytes from and reports an empty read.
class byte_source {
public:
    // Reads up to `capacity` bytes; false when the handle is invalid or the read failed.
    virtual bool read(char *buffer, int capacity, int &got) { return false; }
    // "^Z" and a line end to the line-output descriptor.
    virtual void report_empty_read() {}
};

constexpr int kInputBufferSize = 4096;

struct line_reader {
    char buffer[kInputBufferSize + 1]{};
    int position = -1;
    int count = 0;
    int end_state = 0;     // 0 none; 1 lasting end; -1 an empty read, reported once
    int read_failed = 0;
};

// ConsoleRead: one line of at most `size` characters (no terminator);
// *stored is their count or -1 at the end of input; the result is the
// read-failed flag. A last line without a line end comes whole; the end
// follows on the next call.
int read_line(line_reader &r, byte_source &source, char *line, int size, int *stored);

}  // namespace console
