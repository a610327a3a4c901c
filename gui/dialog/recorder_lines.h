// The recorder file's lines and names, and the player's reader of them:
// the events of key and mouse messages, the names of windows and controls
// ("MAIN/%d", a five-character tag "/" the window number, "UNKNOWN"), the
// reading of a name back, the reader of one playback line and the call-back
// reason of a mouse message. Pure: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

// The recorder's event of a key or mouse-button message; null for others.
const char *recorded_key_event(uint32_t message);
const char *recorded_mouse_event(uint32_t message);
// The call-back reason of a mouse message ("MOUSE_MOVE", ...), "" for others.
const char *mouse_event_reason(uint32_t message);

// The line of a key message ("<KEYDOWN,MAIN/0,13>\n") and of a mouse-button
// message (x and y the low and high 16 bits of lparam, unsigned); the
// length written, cut to the buffer.
int format_key_line(char *buffer, size_t size, const char *event, const char *name, uint32_t key);
int format_mouse_line(char *buffer, size_t size, const char *event, const char *name, uint32_t wparam,
                      uint32_t lparam);

constexpr size_t kRecorderNameSize = 32;
constexpr const char *kUnknownTarget = "UNKNOWN";
// "MAIN/" and the number; a control's tag, "/" and the number.
void window_recorder_name(char (&name)[kRecorderNameSize], int32_t number);
void control_recorder_name(char (&name)[kRecorderNameSize], const char *tag, int32_t number);

// A name read back: a main window by number, a control by its tag in a
// window by number (or the current window when the name has no "/").
struct recorder_reference {
    enum kind_t { main_window, control, invalid } kind;
    int32_t number;          // the window's number
    bool current_window;     // a control name without "/"
    char tag[6];             // the control's tag
};
recorder_reference read_recorder_name(const char *name);

// Copies min(strlen(source), length) characters and blanks the rest of the
// length; no NUL.
void copy_to_fstring(char *destination, const char *source, int length);

// ---- Playback -----------------------------------------------------------------------
constexpr size_t kPlaybackPiece = 100;  // lines are read in pieces of 99 characters
struct playback_line {
    char event[kPlaybackPiece];
    char target[kPlaybackPiece];
    int32_t values[3];
    int32_t value_count;  // how many numbers the pattern read, 0 to 3
};
enum class playback_read { skipped, line, corrupt };
// One piece of the file as fgets gave it: skipped unless it begins with "<";
// the event runs to the first ",", the target to the next "," or ">"; a
// line without both is corrupt. Then up to three numbers, each after one
// separator character.
playback_read read_playback_line(const char *piece, playback_line &line);

enum class playback_event {
    left_down, left_up, left_double, middle_down, middle_up, right_down, right_up,
    key_down, key_up, sys_key_down, sys_key_up, menu_select, resize, text_array_select, edit_select, await, other
};
playback_event playback_event_of(const char *event);
// The mouse message of a mouse event; 0 for other events.
uint32_t playback_mouse_message(playback_event event);
