// The recorder file's lines and names and the player's line reader.
#include "recorder_lines.h"
#include "window_records.h"

#include <cstdarg>
#include <cstring>

namespace {

// Turns key and mouse messages into the text lines of a recorder file, and turns such lines and
// the names in them back into values. Writing looks an event up in a table and formats it with a
// target name; reading splits a line into event, target and up to three numbers, after which the
// event text is matched to its playback value. Both directions must agree on the spelling of
// events and names. The functions keep no state between calls and write only to what the caller
// supplies.
struct message_text {
    uint32_t message;
    const char *text;
};

constexpr message_text kKeyEvents[] = {
    {0x100, "KEYDOWN"}, {0x101, "KEYUP"}, {0x104, "SYSKEYDOWN"}, {0x105, "SYSKEYUP"}};
constexpr message_text kMouseEvents[] = {
    {0x201, "LEFT_MOUSE_DOWN"},   {0x202, "LEFT_MOUSE_UP"},   {0x203, "LEFT_MOUSE_DBL_CLICK"},
    {0x204, "RIGHT_MOUSE_DOWN"},  {0x205, "RIGHT_MOUSE_UP"},  {0x207, "MIDDLE_MOUSE_DOWN"},
    {0x208, "MIDDLE_MOUSE_UP"}};
// Mouse movement, 0x200, has a reason here but no row in kMouseEvents, so record_message writes no
// line for it.
constexpr message_text kMouseReasons[] = {
    {0x200, "MOUSE_MOVE"},          {0x201, "MOUSE_LEFT_CLICK"},    {0x202, "MOUSE_LEFT_RELEASE"},
    {0x203, "MOUSE_DOUBLE_CLICK"},  {0x204, "MOUSE_RIGHT_CLICK"},   {0x205, "MOUSE_RIGHT_RELEASE"},
    {0x207, "MOUSE_MIDDLE_CLICK"},  {0x208, "MOUSE_MIDDLE_RELEASE"}};

// The table's length comes from its type, so rows can be added without a count or an end marker. A
// message not listed gives null.
template <size_t N>
const char *find(const message_text (&table)[N], uint32_t message)
{
    for (const message_text &row : table)
        if (row.message == message)
            return row.text;
    return nullptr;
}

int format(char *buffer, size_t size, const char *pattern, ...)
{
    va_list arguments;
    va_start(arguments, pattern);
    const int n = dialog_format(buffer, size, pattern, arguments);
    va_end(arguments);
    return n;
}

constexpr size_t kTagLength = 5;
constexpr const char *kMainPrefix = "MAIN/";

// A decimal number as the C library's %d reads it: blanks, a sign, digits
// (kept in 32 bits). False when no digit follows.
bool read_number(const char *&cursor, int32_t &value)
{
    const char *p = cursor;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // On failure neither the cursor nor the value is changed, so a caller can fall back to its own
    // default.
    if (*p < '0' || *p > '9')
        return false;
    // Unsigned arithmetic makes too many digits wrap instead of overflowing: 4294967297 becomes 1.
    // For "-5" the result is 0u - 5, which is -5 once converted.
    uint32_t n = 0;
    while (*p >= '0' && *p <= '9')
        n = n * 10 + static_cast<uint32_t>(*p++ - '0');
    value = static_cast<int32_t>(negative ? 0u - n : n);
    cursor = p;
    return true;
}

// Copies [from, to) into a field of kPlaybackPiece bytes.
void copy_field(char (&field)[kPlaybackPiece], const char *from, const char *to)
{
    size_t n = static_cast<size_t>(to - from);
    // A longer text is cut to 99 characters, which leaves room for the NUL.
    if (n >= kPlaybackPiece)
        n = kPlaybackPiece - 1;
    memcpy(field, from, n);
    field[n] = 0;
}

struct event_name {
    const char *name;
    playback_event event;
    uint32_t mouse_message;
};
// The mouse and key names here must match those in kMouseEvents and kKeyEvents, or recorded lines
// would come back as playback_event::other.
constexpr event_name kPlaybackEvents[] = {
    {"LEFT_MOUSE_DOWN", playback_event::left_down, 0x201},
    {"LEFT_MOUSE_UP", playback_event::left_up, 0x202},
    {"LEFT_MOUSE_DBL_CLICK", playback_event::left_double, 0x203},
    {"MIDDLE_MOUSE_DOWN", playback_event::middle_down, 0x207},
    {"MIDDLE_MOUSE_UP", playback_event::middle_up, 0x208},
    {"RIGHT_MOUSE_DOWN", playback_event::right_down, 0x204},
    {"RIGHT_MOUSE_UP", playback_event::right_up, 0x205},
    {"KEYDOWN", playback_event::key_down, 0},
    {"KEYUP", playback_event::key_up, 0},
    {"SYSKEYDOWN", playback_event::sys_key_down, 0},
    {"SYSKEYUP", playback_event::sys_key_up, 0},
    {"MENUSELECT", playback_event::menu_select, 0},
    {"RESIZE", playback_event::resize, 0},
    {"MOUSE_TEXT_ARRAY_SELECT", playback_event::text_array_select, 0},
    {"MOUSE_EDIT_SELECT", playback_event::edit_select, 0},
    {"AWAIT", playback_event::await, 0},
};

}  // namespace

const char *recorded_key_event(uint32_t message) { return find(kKeyEvents, message); }
const char *recorded_mouse_event(uint32_t message) { return find(kMouseEvents, message); }

const char *mouse_event_reason(uint32_t message)
{
    const char *reason = find(kMouseReasons, message);
    return reason ? reason : "";
}

int format_key_line(char *buffer, size_t size, const char *event, const char *name, uint32_t key)
{
    return format(buffer, size, "<%s,%s,%d>\n", event, name, static_cast<int>(key));
}

// An lparam of 0x00140064 is written as 100,20: the low half is x and the high half y. The wparam
// comes last.
int format_mouse_line(char *buffer, size_t size, const char *event, const char *name, uint32_t wparam,
                      uint32_t lparam)
{
    return format(buffer, size, "<%s,%s,%d,%d,%d>\n", event, name, static_cast<int>(lparam & 0xFFFF),
                  static_cast<int>(lparam >> 16), static_cast<int>(wparam));
}

void window_recorder_name(char (&name)[kRecorderNameSize], int32_t number)
{
    format(name, sizeof name, "MAIN/%d", static_cast<int>(number));
}

void control_recorder_name(char (&name)[kRecorderNameSize], const char *tag, int32_t number)
{
    format(name, sizeof name, "%s/%d", tag, static_cast<int>(number));
}

// "MAIN/3" gives main window 3, "AB123/2" the control tagged AB123 in window 2, and "AB123" alone
// that control in the current window. A tag of any other length is invalid, so "UNKNOWN", with
// seven characters, is refused.
recorder_reference read_recorder_name(const char *name)
{
    recorder_reference r{recorder_reference::invalid, 0, false, {}};
    if (strncmp(name, kMainPrefix, strlen(kMainPrefix)) == 0) {
        const char *p = name + strlen(kMainPrefix);
        int32_t number = 0;
        r.kind = recorder_reference::main_window;
        // An unreadable number leaves the kind valid and stores -1; the caller's window lookup
        // then decides whether anything matches.
        r.number = read_number(p, number) ? number : -1;
        return r;
    }
    const char *slash = strchr(name, '/');
    const size_t tag_length = slash ? static_cast<size_t>(slash - name) : strlen(name);
    if (tag_length != kTagLength)
        return r;
    // Only five bytes are copied; the sixth was zeroed when r was initialised and ends the tag.
    memcpy(r.tag, name, kTagLength);
    r.kind = recorder_reference::control;
    if (!slash) {
        r.current_window = true;
        return r;
    }
    const char *p = slash + 1;
    int32_t number = 0;
    r.number = read_number(p, number) ? number : -1;
    return r;
}

void copy_to_fstring(char *destination, const char *source, int length)
{
    // Must come before the casts below, where a negative length would turn into a huge size.
    // Otherwise "MAIN/3" in a length of 8 gets two blanks, and in a length of 4 becomes "MAIN".
    if (length <= 0)
        return;
    size_t n = strlen(source);
    if (n > static_cast<size_t>(length))
        n = static_cast<size_t>(length);
    memcpy(destination, source, n);
    memset(destination + n, ' ', static_cast<size_t>(length) - n);
}

playback_read read_playback_line(const char *piece, playback_line &line)
{
    // Cleared first, so a skipped or corrupt piece leaves no values from the line before.
    line = {};
    if (piece[0] != '<')
        return playback_read::skipped;
    size_t end = strlen(piece);
    // The leading "<" is never trimmed, so stop cannot fall before event and the length given to
    // memchr cannot go negative.
    while (end > 0 && (piece[end - 1] == ' ' || piece[end - 1] == '\n' || piece[end - 1] == '\r'))
        --end;
    const char *const stop = piece + end;
    const char *event = piece + 1;
    const char *comma = static_cast<const char *>(memchr(event, ',', static_cast<size_t>(stop - event)));
    if (!comma || comma == event)
        return playback_read::corrupt;
    const char *target = comma + 1;
    const char *target_end = target;
    while (target_end < stop && *target_end != ',' && *target_end != '>')
        ++target_end;
    if (target_end == stop || target_end == target)
        return playback_read::corrupt;
    copy_field(line.event, event, comma);
    copy_field(line.target, target, target_end);
    if (*target_end == ',') {
        // "%d%c%d%c%d" over the rest: each number then one separator.
        char rest[kPlaybackPiece];
        copy_field(rest, target_end + 1, stop);
        const char *p = rest;
        // For "<KEYDOWN,MAIN/0,13>" the rest is "13>": 13 is stored, ">" is stepped over as a
        // separator, and the next read fails at the NUL, leaving a count of 1. Any character is
        // accepted as the separator.
        while (line.value_count < 3 && read_number(p, line.values[line.value_count])) {
            ++line.value_count;
            // Stops on the NUL, so that the step over the separator cannot leave the buffer.
            if (!*p)
                break;
            ++p;
        }
    }
    return playback_read::line;
}

// The match is exact, including case.
playback_event playback_event_of(const char *event)
{
    for (const event_name &row : kPlaybackEvents)
        if (strcmp(row.name, event) == 0)
            return row.event;
    return playback_event::other;
}

// Key and other non-mouse rows hold 0, and playback_event::other has no row, so both give 0.
uint32_t playback_mouse_message(playback_event event)
{
    for (const event_name &row : kPlaybackEvents)
        if (row.event == event)
            return row.mouse_message;
    return 0;
}
