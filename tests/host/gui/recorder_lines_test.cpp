// The recorder's lines and names and the player's reader natively.
#include "dialog_fake_platform.h"
#include "gui/dialog/recorder_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds lines from the event name, the target and the numbers. The mouse formatter takes the
// button state before the packed position but writes it last.
TEST(RecorderLines, KeyAndMouseLines)
{
    char line[128];
    format_key_line(line, sizeof line, recorded_key_event(0x100), "MAIN/0", 13);
    EXPECT_STREQ(line, "<KEYDOWN,MAIN/0,13>\n");
    // The position holds x in the low 16 bits and y in the high 16 bits, so (20 << 16) | 10 is
    // written as 10,20.
    format_mouse_line(line, sizeof line, recorded_mouse_event(0x201), "RB002/1", 1, (20u << 16) | 10u);
    EXPECT_STREQ(line, "<LEFT_MOUSE_DOWN,RB002/1,10,20,1>\n");
    // Coordinates are unsigned 16-bit halves.
    format_mouse_line(line, sizeof line, "LEFT_MOUSE_UP", "UNKNOWN", 0, 0xFFFEFFFFu);
    // The low half 0xFFFF gives 65535 and the high half 0xFFFE gives 65534; read as signed halves
    // they would come out as -1 and -2.
    EXPECT_STREQ(line, "<LEFT_MOUSE_UP,UNKNOWN,65535,65534,0>\n");
    // A line cut to its buffer keeps its NUL.
    EXPECT_EQ(format_key_line(line, 8, "KEYUP", "MAIN/0", 13), 7);
    // The result counts the characters stored, 7 in a buffer of 8, and not the 18 of the whole
    // line as snprintf would report.
    EXPECT_STREQ(line, "<KEYUP,");
}

// The numbers are Windows message codes. An event that isn't recorded gives a null name, whereas a
// message without a reason gives an empty string, so callers have to test the two differently.
// Mouse movement has a reason but is not recorded, and the double clicks of the right and middle
// buttons (0x206 and 0x209) have neither.
TEST(RecorderLines, EventsAndReasonsOfMessages)
{
    struct row {
        uint32_t message;
        const char *key, *mouse, *reason;
    };
    const row rows[] = {
        {0x100, "KEYDOWN", nullptr, ""},
        {0x101, "KEYUP", nullptr, ""},
        {0x104, "SYSKEYDOWN", nullptr, ""},
        {0x105, "SYSKEYUP", nullptr, ""},
        {0x102, nullptr, nullptr, ""},
        {0x200, nullptr, nullptr, "MOUSE_MOVE"},
        {0x201, nullptr, "LEFT_MOUSE_DOWN", "MOUSE_LEFT_CLICK"},
        {0x202, nullptr, "LEFT_MOUSE_UP", "MOUSE_LEFT_RELEASE"},
        {0x203, nullptr, "LEFT_MOUSE_DBL_CLICK", "MOUSE_DOUBLE_CLICK"},
        {0x204, nullptr, "RIGHT_MOUSE_DOWN", "MOUSE_RIGHT_CLICK"},
        {0x205, nullptr, "RIGHT_MOUSE_UP", "MOUSE_RIGHT_RELEASE"},
        {0x206, nullptr, nullptr, ""},
        {0x207, nullptr, "MIDDLE_MOUSE_DOWN", "MOUSE_MIDDLE_CLICK"},
        {0x208, nullptr, "MIDDLE_MOUSE_UP", "MOUSE_MIDDLE_RELEASE"},
        {0x209, nullptr, nullptr, ""},
    };
    for (const row &r : rows) {
        const char *key = recorded_key_event(r.message), *mouse = recorded_mouse_event(r.message);
        // A null pointer can't be turned into a std::string, so "-" stands for it; this also keeps
        // a null apart from an empty name.
        EXPECT_EQ(std::string(key ? key : "-"), std::string(r.key ? r.key : "-")) << std::hex << r.message;
        EXPECT_EQ(std::string(mouse ? mouse : "-"), std::string(r.mouse ? r.mouse : "-")) << std::hex << r.message;
        EXPECT_STREQ(mouse_event_reason(r.message), r.reason) << std::hex << r.message;
    }
}

// Names are a tag or MAIN, a slash and a number. The reader must take back what the two builders
// write, and also sort out incomplete or malformed names.
TEST(RecorderNames, BuiltAndReadBack)
{
    char name[kRecorderNameSize];
    window_recorder_name(name, 12);
    EXPECT_STREQ(name, "MAIN/12");
    control_recorder_name(name, "WS001", 0);
    EXPECT_STREQ(name, "WS001/0");

    struct row {
        const char *name;
        recorder_reference::kind_t kind;
        int32_t number;
        bool current;
        const char *tag;
    };
    // A number that is missing or unreadable after the slash gives -1, as in "MAIN/" and
    // "BT001/x". With no slash at all, as in "BT002", the control belongs to the current window
    // and the number is 0. A tag with one digit or four is refused, and lower case is accepted and
    // kept as written.
    const row rows[] = {
        {"MAIN/0", recorder_reference::main_window, 0, false, ""},
        {"MAIN/17", recorder_reference::main_window, 17, false, ""},
        {"MAIN/", recorder_reference::main_window, -1, false, ""},
        {"WS001/0", recorder_reference::control, 0, false, "WS001"},
        {"ws001/3", recorder_reference::control, 3, false, "ws001"},
        {"BT002", recorder_reference::control, 0, true, "BT002"},
        {"BT1/1", recorder_reference::invalid, 0, false, ""},
        {"BT0001/1", recorder_reference::invalid, 0, false, ""},
        {"UNKNOWN", recorder_reference::invalid, 0, false, ""},
        {"", recorder_reference::invalid, 0, false, ""},
        {"BT001/x", recorder_reference::control, -1, false, "BT001"},
    };
    for (const row &r : rows) {
        const recorder_reference got = read_recorder_name(r.name);
        EXPECT_EQ(got.kind, r.kind) << r.name;
        // For an invalid name only the kind is compared; the other columns of those rows are
        // fillers.
        if (got.kind == recorder_reference::invalid)
            continue;
        EXPECT_EQ(got.number, r.number) << r.name;
        EXPECT_EQ(got.current_window, r.current) << r.name;
        EXPECT_STREQ(got.tag, r.tag) << r.name;
    }
}

// Fortran strings have a fixed length and no NUL: a short source is padded with blanks and a long
// one is cut.
TEST(RecorderNames, CopyToFortranString)
{
    struct row {
        const char *source;
        int length;
        const char *result;  // of a buffer of ten '#'
    };
    // "WS001/0" has 7 characters, so a length of 8 adds one blank and leaves the last two marks
    // alone. A length of 3 keeps "WS0", and a length of zero or less writes nothing.
    const row rows[] = {
        {"WS001/0", 8, "WS001/0 ##"},
        {"WS001/0", 3, "WS0#######"},
        {"", 4, "    ######"},
        {"MAIN/12", 10, "MAIN/12   "},
        {"MAIN/12", 0, "##########"},
        {"MAIN/12", -2, "##########"},
    };
    for (const row &r : rows) {
        char text[10];
        // The marks show which bytes were written, so a terminating NUL or a write past the length
        // would be caught.
        memset(text, '#', sizeof text);
        copy_to_fstring(text, r.source, r.length);
        EXPECT_EQ(std::string(text, 10), r.result) << r.source << " " << r.length;
    }
}

// One input piece and its expected reading. The fields after read matter only when read is line,
// and only the first count entries of values are compared.
struct playback_case {
    const char *piece;
    playback_read read;
    const char *event, *target;
    int count;
    int32_t values[3];
};

TEST(PlaybackReader, LinesOfTheRecorder)
{
    // The first character must be '<', otherwise the piece is skipped, even if only a blank
    // precedes it. An event and a target are both required and each must be closed by a comma or
    // '>', so "<AWAIT,MAIN/0" is corrupt while "<X,Y,4" is still read. Values stop at the first
    // empty field or after three: "1,,2" yields just 1, and the 9 in "-5, 7,+8,9" is dropped.
    // 4294967297 is 2^32 + 1 and wraps to 1 in 32 bits.
    const playback_case cases[] = {
        {"<AWAIT,MAIN/0>\n", playback_read::line, "AWAIT", "MAIN/0", 0, {}},
        {"<LEFT_MOUSE_DOWN,WS001/0,10,20,1>\r\n", playback_read::line, "LEFT_MOUSE_DOWN", "WS001/0", 3, {10, 20, 1}},
        {"<KEYDOWN,MAIN/0,65>  \n", playback_read::line, "KEYDOWN", "MAIN/0", 1, {65}},
        {"<RESIZE,MAIN/0,0,13107400>", playback_read::line, "RESIZE", "MAIN/0", 2, {0, 13107400}},
        {"<MENUSELECT,MAIN/2,4001>", playback_read::line, "MENUSELECT", "MAIN/2", 1, {4001}},
        {"<X,Y,-5, 7,+8,9>", playback_read::line, "X", "Y", 3, {-5, 7, 8}},
        {"<X,Y,1,,2>", playback_read::line, "X", "Y", 1, {1}},
        {"<X,Y,>", playback_read::line, "X", "Y", 0, {}},
        {"<X,Y,4", playback_read::line, "X", "Y", 1, {4}},
        {"<X,Y,4294967297>", playback_read::line, "X", "Y", 1, {1}},
        {"comment", playback_read::skipped, "", "", 0, {}},
        {"", playback_read::skipped, "", "", 0, {}},
        {" <AWAIT,MAIN/0>", playback_read::skipped, "", "", 0, {}},
        {"<>", playback_read::corrupt, "", "", 0, {}},
        {"<AWAIT>", playback_read::corrupt, "", "", 0, {}},
        {"<,MAIN/0>", playback_read::corrupt, "", "", 0, {}},
        {"<AWAIT,>", playback_read::corrupt, "", "", 0, {}},
        {"<AWAIT,MAIN/0", playback_read::corrupt, "", "", 0, {}},
        {"<", playback_read::corrupt, "", "", 0, {}},
    };
    for (const playback_case &c : cases) {
        playback_line line;
        EXPECT_EQ(read_playback_line(c.piece, line), c.read) << c.piece;
        // The other two results promise nothing about the contents of line, so its fields are not
        // looked at.
        if (c.read != playback_read::line)
            continue;
        EXPECT_STREQ(line.event, c.event) << c.piece;
        EXPECT_STREQ(line.target, c.target) << c.piece;
        // Stops the test on a wrong count, since comparing values one by one would then mean
        // little.
        ASSERT_EQ(line.value_count, c.count) << c.piece;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(line.values[i], c.values[i]) << c.piece << " value " << i;
    }
}

// The last loop goes through the recorder's own names, so renaming an event on one side only
// breaks it. It leaves out 0x206, for which the recorder has no name and would pass a null pointer
// on.
TEST(PlaybackReader, EventsAndTheirMouseMessages)
{
    // A mouse value of 0 means that the event has no mouse message to play back.
    struct row {
        const char *name;
        playback_event event;
        uint32_t mouse;
    };
    // Names are exact: case counts, and a name unknown is an event that does nothing.
    const row rows[] = {
        {"KEYDOWN", playback_event::key_down, 0},
        {"SYSKEYUP", playback_event::sys_key_up, 0},
        {"RESIZE", playback_event::resize, 0},
        {"AWAIT", playback_event::await, 0},
        {"MOUSE_EDIT_SELECT", playback_event::edit_select, 0},
        {"await", playback_event::other, 0},
        {"LEFT_MOUSE_DOWN ", playback_event::other, 0},
        {"", playback_event::other, 0},
    };
    for (const row &r : rows) {
        // The trailing blank in "LEFT_MOUSE_DOWN " is enough to make it an unknown event: names
        // are not trimmed before they are compared.
        EXPECT_EQ(playback_event_of(r.name), r.event) << r.name;
        EXPECT_EQ(playback_mouse_message(playback_event_of(r.name)), r.mouse) << r.name;
    }
    // Every recorded mouse event plays back as its own message.
    for (uint32_t m : {0x201u, 0x202u, 0x203u, 0x204u, 0x205u, 0x207u, 0x208u})
        EXPECT_EQ(playback_mouse_message(playback_event_of(recorded_mouse_event(m))), m);
}

}  // namespace
