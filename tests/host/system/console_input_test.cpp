// Console key codes of hand-built input events, the line reader over
// scripted reads, and the progress display's texts.
#include "system/console/console_input.h"
#include "system/console/progress_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// Tests three parts of the console code without a real console: key events turned into codes,
// bytes cut into lines, and the texts for progress and reports. Events come from key(). The line
// tests pair one line_reader with one scripted_input and call next_line() repeatedly; reader and
// script both carry state from call to call, so the order of the calls is part of the case. The
// text tests compare buffers owned by the test with literal strings.
console::input_event key(uint16_t vk, char c, uint32_t state = 0, bool down = true)
{
    console::input_event e{};
    e.event_type = console::kKeyEvent;
    e.key_down = down;
    e.repeat_count = 1;
    e.virtual_key = vk;
    // The cast keeps '\xE9' at 0xE9; a signed char would widen to a negative value and miss the
    // expected code.
    e.character = static_cast<unsigned char>(c);
    e.control_state = state;
    return e;
}

TEST(KeyCodes, TranslatedEvents)
{
    using namespace console;
    // A plain character gives its own code. Otherwise the code is 0x100 plus the virtual key, with
    // 0x200 added for Alt, 0x400 for Ctrl and 0x800 for Shift: Ctrl+Home is 0x100 + 0x400 + 0x24 =
    // 0x524. Alt+A takes this form in spite of its character, and Shift+Tab is 0x800 + 9 without
    // the 0x100. Home and Delete keep their key codes even when a character comes along.
    struct {
        const char *name;
        input_event event;
        int code;
    } cases[] = {
        {"Shift+Tab", key(9, '\t', kShift), 0x809},
        {"Tab", key(9, '\t'), 9},
        {"Alt+A", key('A', 'a', kLeftAlt), 0x341},
        {"Ctrl+C", key('C', 3, kLeftCtrl), 3},
        {"Left", key(0x25, 0), 0x125},
        {"F1", key(0x70, 0), 0x170},
        {"Shift+F1", key(0x70, 0, kShift), 0x970},
        {"Ctrl+Home", key(0x24, 0, kRightCtrl), 0x524},
        {"Alt+X", key('X', 'x', kRightAlt), 0x358},
        {"NumPad 4 with Num Lock", key(0x64, '4', 0x20), 52},
        {"Home with a character", key(0x24, '7'), 0x124},
        {"Delete with a character", key(0x2E, '.'), 0x12E},
        {"Return", key(13, '\r'), 13},
        {"a high character", key('A', '\xE9'), 0xE9},
        {"Shift alone", key(0x10, 0, kShift), 0},
        {"Caps Lock", key(0x14, 0), 0},
        {"a release", key('A', 'a', 0, false), 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(translate_key_event(c.event), c.code) << c.name;
    input_event mouse{};
    mouse.event_type = 2;
    mouse.key_down = 1;
    EXPECT_EQ(translate_key_event(mouse), 0);
    EXPECT_FALSE(is_key_press(mouse));
    EXPECT_FALSE(is_key_press(key(0x11, 0)));
    EXPECT_TRUE(is_key_press(key(0x70, 0)));
}

// Reads handed out as scripted: a string per read, "FAIL" for a failed one.
class scripted_input : public console::byte_source {
public:
    explicit scripted_input(std::initializer_list<std::string> reads) : reads_(reads) {}
    // The attempt is counted first, so failed and empty reads count too. A spent script succeeds
    // with no bytes, as does a scripted ""; a failure leaves got untouched. A piece is handed over
    // whole, so it must fit the capacity.
    bool read(char *buffer, int capacity, int &got) override
    {
        ++reads_made;
        if (reads_.empty()) {
            got = 0;
            return true;
        }
        std::string next = reads_.front();
        reads_.pop_front();
        if (next == "FAIL")
            return false;
        got = static_cast<int>(next.size());
        EXPECT_LE(got, capacity);
        next.copy(buffer, got);
        return true;
    }
    void report_empty_read() override { echoed += "^Z\r\n"; }
    std::string echoed;
    int reads_made = 0;

private:
    std::deque<std::string> reads_;
};

struct line_result {
    int stored;
    std::string text;
    int failed;
};

line_result next_line(console::line_reader &r, scripted_input &in, int size = 80)
{
    std::string line(size, '#');
    int stored = 99;
    int failed = console::read_line(r, in, line.data(), size, &stored);
    // A count of -1 would turn into a huge length in substr and give back the '#' filling, hence
    // the test for a positive count.
    return {stored, stored > 0 ? line.substr(0, stored) : "", failed};
}

TEST(ConsoleRead, LinesEndsAndFailures)
{
    {
        console::line_reader r;
        // The second read holds three lines, so the reader must keep the rest between calls. The
        // empty line counts 0, distinct from -1 for the end.
        scripted_input in{"abc\r\n", "de\n\nf\r\n"};
        for (auto [count, text] : std::initializer_list<std::pair<int, const char *>>{
                 {3, "abc"}, {2, "de"}, {0, ""}, {1, "f"}})
        {
            auto got = next_line(r, in);
            EXPECT_EQ(got.stored, count) << text;
            EXPECT_EQ(got.text, text);
        }
    }
    {
        console::line_reader r;
        scripted_input in{"abc"};
        EXPECT_EQ(next_line(r, in).stored, 3) << "a last line without a line end comes whole";
        EXPECT_EQ(next_line(r, in).stored, -1);
    }
    {
        console::line_reader r;
        scripted_input in{"\x1a\r\n", "more\r\n"};
        EXPECT_EQ(next_line(r, in).stored, -1);
        EXPECT_EQ(next_line(r, in).stored, -1) << "Ctrl-Z lasts";
        EXPECT_EQ(in.echoed, "");
    }
    {
        console::line_reader r;
        // Unlike Ctrl-Z in the data, an empty read ends only the current call: it is echoed, and
        // the next call reads on.
        scripted_input in{"", "x\r\n"};
        EXPECT_EQ(next_line(r, in).stored, -1);
        EXPECT_EQ(in.echoed, "^Z\r\n");
        auto got = next_line(r, in);
        EXPECT_EQ(got.stored, 1) << "an empty read is reported once";
        EXPECT_EQ(got.text, "x");
    }
    {
        console::line_reader r;
        scripted_input in{"FAIL", "never"};
        auto got = next_line(r, in);
        EXPECT_EQ(got.stored, -1);
        EXPECT_EQ(next_line(r, in).stored, -1);
        EXPECT_EQ(in.reads_made, 1) << "a failed read ends the input for good";
    }
    {
        console::line_reader r;
        // A full buffer ends the call without losing the rest of the line, and no byte is set
        // aside for a terminator.
        scripted_input in{"abcdef\r\n"};
        auto got = next_line(r, in, 4);
        EXPECT_EQ(got.text, "abcd");
        EXPECT_EQ(next_line(r, in).text, "ef");
    }
    {
        console::line_reader r;
        scripted_input in{"ab", "cd\r", "\nnext\r\n"};
        EXPECT_EQ(next_line(r, in).text, "abcd") << "a line across reads";
        EXPECT_EQ(next_line(r, in).text, "next") << "CR and LF across reads are one line end";
    }
    {
        console::line_reader r;
        // The literal is split because \x1acd would be read as one hex escape. Text before Ctrl-Z
        // is still delivered; what follows it is dropped.
        scripted_input in{"ab\x1a" "cd"};
        EXPECT_EQ(next_line(r, in).text, "ab");
        EXPECT_EQ(next_line(r, in).stored, -1);
    }
}

TEST(ConsoleRead, LongInputAcrossManyReads)
{
    std::string long_line(10000, 'L');
    console::line_reader r;
    scripted_input in{long_line.substr(0, 4096), long_line.substr(4096, 4096), long_line.substr(8192) + "\n"};
    auto got = next_line(r, in, 20000);
    EXPECT_EQ(got.stored, 10000);
    EXPECT_EQ(got.text, long_line);
}

TEST(ProgressText, TitleSuffixes)
{
    // Percentages above 100 are capped, and a negative one leaves the bare title.
    struct {
        int percent;
        const char *title;
    } cases[] = {{10, "Work (10%)"}, {9, "Work (9%)"}, {0, "Work (0%)"}, {150, "Work (100%)"}, {100, "Work (100%)"},
                 {-1, "Work"}};
    for (auto c : cases) {
        char title[console::kTitleCapacity] = "Work";
        int place = console::prepare_progress_title(title, 4);
        console::set_progress_suffix(title, place, c.percent);
        EXPECT_STREQ(title, c.title) << c.percent;
    }
    // The suffix has 7 characters, so on a full title it replaces the last seven: 248 + 7 = 255.
    char title[console::kTitleCapacity];
    memset(title, 'T', 255);
    title[255] = 0;
    int place = console::prepare_progress_title(title, 255);
    console::set_progress_suffix(title, place, 100);
    EXPECT_EQ(strlen(title), 255u);
    EXPECT_EQ(std::string(title + 248), " (100%)");
}

TEST(ProgressText, ErrorReportPhrases)
{
    // Counts of zero or less are left out, and 1 takes the singular. The last row gives the
    // longest phrase, 19 + 21 + 19 = 59 characters, so the buffer needs 60.
    struct {
        int errors, warnings, comments;
        const char *phrase;
    } cases[] = {{0, 3, 1, "3 warnings, 1 comment"}, {2, 1, 0, "2 errors, 1 warning"}, {1, 0, 0, "1 error"},
                 {0, 0, 0, ""}, {-1, -1, -1, ""}, {-1, 2, -1, "2 warnings"},
                 {2147483647, 2147483647, 2147483647, "2147483647 errors, 2147483647 warnings, 2147483647 comments"}};
    for (auto c : cases) {
        char buffer[console::kReportPhraseCapacity];
        EXPECT_EQ(MakeErrorReportLine(buffer, c.errors, c.warnings, c.comments), static_cast<int>(strlen(c.phrase)));
        EXPECT_STREQ(buffer, c.phrase);
    }
    char buffer[32];
    EXPECT_EQ(add_int_and_string(buffer, 12, "file") - buffer, 8);
    EXPECT_STREQ(buffer, "12 files");
}

}  // namespace
