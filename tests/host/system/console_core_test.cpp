// The console layer's composition, pause, clears, colours, centred and box
// output, natively over a fake console of cells.
#include "system/console/console_core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// A screen buffer of cells that scrolls as a console does.
class fake_console : public console::port {
public:
    fake_console(int width, int rows) : width_(width), rows_(rows), grid_(width * rows, console::cell{' ', 0x07}) {}
    ~fake_console()
    {
        for (void *block : blocks_)
            free(block);
    }

    void write_cells(int column, int row, const console::cell *cells, int count) override
    {
        ++cell_writes;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, rows_);
        for (int i = 0; i < count && column + i < width_; ++i)
            grid_[row * width_ + column + i] = cells[i];
    }
    void set_cursor(int column, int row) override
    {
        column_ = column;
        row_ = row;
    }
    bool read_cursor(int &column, int &row) override
    {
        column = column_;
        row = row_;
        return true;
    }
    void scroll() override
    {
        ++scrolls;
        grid_.erase(grid_.begin(), grid_.begin() + width_);
        grid_.resize(width_ * rows_, console::cell{' ', 0x07});
    }
    void show_cursor(bool visible) override { cursor_visible = visible; }
    int wait_pause_key() override
    {
        ++pauses;
        pause_text_seen = text(rows_ - 1);
        pause_attribute_seen = attribute(rows_ - 1, 12);
        cursor_hidden_at_pause = !cursor_visible;
        int key = keys.empty() ? 'x' : keys.front();
        if (!keys.empty())
            keys.pop_front();
        return key;
    }
    void quit() override { ++quits; }
    void write_bytes(const char *bytes, int count) override { bytes_.append(bytes, count); }
    void *allocate(size_t bytes) override { return blocks_.emplace_back(calloc(1, bytes ? bytes : 1)); }
    void *allocate_scratch(size_t bytes) override { return malloc(bytes ? bytes : 1); }
    void release_scratch(void *block) override { free(block); }

    std::string text(int row) const
    {
        std::string t;
        for (int i = 0; i < width_; ++i)
            t += static_cast<char>(grid_[row * width_ + i].character);
        return t;
    }
    std::string trimmed(int row) const
    {
        std::string t = text(row);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    int attribute(int row, int column) const { return grid_[row * width_ + column].attribute; }
    unsigned char at(int row, int column) const { return grid_[row * width_ + column].character; }
    int column() const { return column_; }
    int row() const { return row_; }
    const std::string &bytes() const { return bytes_; }

    int cell_writes = 0, scrolls = 0, pauses = 0, quits = 0;
    bool cursor_visible = true, cursor_hidden_at_pause = false;
    std::string pause_text_seen;
    int pause_attribute_seen = 0;
    std::deque<int> keys;

private:
    int width_, rows_;
    std::vector<console::cell> grid_;
    int column_ = 0, row_ = 0;
    std::string bytes_;
    std::vector<void *> blocks_;
};

struct console_fixture : ::testing::Test {
    fake_console screen{80, 25};
    console::state s;
    void SetUp() override { console::set_up(s, screen, false, 80, 25, 25, 0, 0, 0x07); }
    void put(const std::string &text) { console::output_line(s, text.data(), static_cast<int>(text.size())); }
};

struct redirected_fixture : ::testing::Test {
    fake_console pipe{80, 25};
    console::state s;
    void SetUp() override { console::set_up(s, pipe, true, 0, 0, 0, 0, 0, 0); }
};

TEST_F(console_fixture, WrapOffCutsWith175AndWrapOnContinues)
{
    s.wrap_mode = 0;
    put(std::string(100, 'a'));
    EXPECT_EQ(screen.text(0), std::string(79, 'a') + '\xAF');
    EXPECT_EQ(screen.trimmed(1), "");
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.row(), 1);

    s.wrap_mode = 1;
    put(std::string(100, 'b'));
    EXPECT_EQ(screen.text(1), std::string(80, 'b'));
    EXPECT_EQ(screen.trimmed(2), std::string(20, 'b'));
    EXPECT_EQ(screen.column(), 20);
    EXPECT_EQ(screen.row(), 2);
}

TEST_F(console_fixture, TabsStopAtEightsAndNearTheEdgeStartANewLine)
{
    struct {
        int column;
        int column_after;
        int row_after;
    } cases[] = {{3, 8, 0}, {0, 8, 0}, {8, 16, 0}, {70, 72, 0}, {71, 72, 0}, {72, 0, 1}, {75, 0, 1}};
    for (auto c : cases) {
        screen.set_cursor(c.column, 0);
        put("\t");
        EXPECT_EQ(screen.column(), c.column_after) << c.column;
        EXPECT_EQ(screen.row(), c.row_after) << c.column;
    }
}

TEST_F(console_fixture, CarriageReturnOverwritesAndLineFeedsScroll)
{
    put("abcdef\rXY\n");
    EXPECT_EQ(screen.trimmed(0), "XYcdef");
    screen.set_cursor(0, 24);
    put("last\nnext\n");
    EXPECT_EQ(screen.scrolls, 2);
    EXPECT_EQ(screen.trimmed(22), "last");
    EXPECT_EQ(screen.trimmed(23), "next");
    EXPECT_EQ(screen.row(), 24);
}

TEST_F(console_fixture, BufferModeHoldsTextUntilALineEndOr255OrAColourChange)
{
    console::write_text(s, "abc", -1);
    EXPECT_EQ(screen.trimmed(0), "");
    EXPECT_EQ(console::set_colour(s, 7), 7);
    EXPECT_EQ(screen.trimmed(0), "") << "the same colour does not flush";
    EXPECT_EQ(console::set_colour(s, 4), 7);
    EXPECT_EQ(screen.trimmed(0), "abc");
    EXPECT_EQ(screen.attribute(0, 0), 0x07);
    console::write_text(s, "d\n", -1);
    EXPECT_EQ(screen.attribute(0, 3), 0x04);
    console::write_text(s, std::string(255, 'z').c_str(), -1);
    EXPECT_EQ(screen.trimmed(1), std::string(80, 'z'));
    EXPECT_EQ(s.line_count, 0);
}

TEST_F(console_fixture, TextAttributeColoursWhatIsStillBuffered)
{
    console::write_text(s, "ab", 2);
    console::set_text_attribute(s, 0x12);
    console::flush(s);
    EXPECT_EQ(screen.attribute(0, 0), 0x02);
}

TEST_F(console_fixture, ColourStackRestoresWholeAttributes)
{
    console::set_background(s, 1);
    console::push_colour(s, 4);
    EXPECT_EQ(s.attribute, 0x14);
    console::set_background(s, 2);
    console::push_colour(s, 6);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x24);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x17);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x17) << "an empty stack leaves the attribute";
    console::push_colour(s, 3);
    EXPECT_EQ(s.colours->next, nullptr) << "a freed node is reused";
}

TEST_F(console_fixture, PauseAfter23ScrollsThenEvery20)
{
    s.pause_mode = 1;
    screen.set_cursor(0, 24);
    for (int i = 0; i < 22; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 0);
    put("\n");
    ASSERT_EQ(screen.pauses, 1);
    EXPECT_EQ(screen.pause_text_seen.substr(12, 56), console::kPauseText);
    EXPECT_EQ(screen.pause_attribute_seen, 0x4E);
    EXPECT_TRUE(screen.cursor_hidden_at_pause);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.trimmed(24), "") << "the row is cleared after the key";
    EXPECT_EQ(s.pause_shown, 0);
    for (int i = 0; i < 19; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 1);
    put("\n");
    EXPECT_EQ(screen.pauses, 2);
    EXPECT_EQ(screen.quits, 0);
}

TEST_F(console_fixture, PauseOnRedBackgroundIsBlueAndEscQuits)
{
    console::set_background(s, 4);
    s.pause_mode = 1;
    screen.keys.push_back(27);
    screen.set_cursor(0, 24);
    for (int i = 0; i < 23; ++i)
        put("\n");
    EXPECT_EQ(screen.pause_attribute_seen, 0x1E);
    EXPECT_EQ(screen.quits, 1);
}

TEST_F(console_fixture, NegativePauseModePausesOnce)
{
    console::set_pause_mode(s, -1);
    screen.set_cursor(0, 24);
    for (int i = 0; i < 100; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 1);
    console::set_pause_mode(s, -1);
    for (int i = 0; i < 20; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 2);
}

TEST_F(console_fixture, ClearsBlankTheirPartOfTheRowAndDropTheLineBuffer)
{
    put("0123456789");
    console::write_text(s, "kept?", -1);
    s.cursor_column = 4;
    console::clear_to_end_of_line(s);
    EXPECT_EQ(screen.trimmed(0), "0123");
    EXPECT_EQ(s.line_count, 0);
    put("\rabcdefgh");
    s.cursor_column = 3;
    console::clear_to_cursor(s);
    EXPECT_EQ(screen.trimmed(0), "   defgh");
    console::clear_current_line(s);
    EXPECT_EQ(screen.trimmed(0), "");
    EXPECT_EQ(s.cursor_column, 0);
}

TEST_F(console_fixture, CentredTextAndTheOverwrittenStatusLine)
{
    EXPECT_EQ(console::print_centred(s, "hello\n", 6), 5);
    EXPECT_EQ(screen.text(0).substr(37, 5), "hello");
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.row(), 1);

    s.clear_printf_c_line = 1;
    for (const char *text : {"10%\r", "20%\r", "30%\r"})
        EXPECT_EQ(console::print_centred(s, text, 4), 3);
    EXPECT_EQ(screen.text(1), std::string(38, ' ') + "30%" + std::string(39, ' '));
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.row(), 1);
}

// The bytes of a box, as the pipe gets them and as the cells show them.
const char *const kBoxRows[] = {
    "\xC9\xCD\xCD\xCD\xCD\xCD\xBB",
    "\xBA  ab \xBA\xDB",
    "\xBA cde \xBA\xDB",
    "\xC8\xCD\xCD\xCD\xCD\xCD\xBC\xDB",
};

TEST_F(redirected_fixture, BoxBytesOnAPipe)
{
    EXPECT_EQ(console::print_box(s, 2, 16, 16, "ab\ncde", 6), 3);
    std::string expected;
    for (const char *row : kBoxRows)
        expected += std::string(row) + "\r\n";
    expected += std::string(7, '\xDB') + "\r\n";
    EXPECT_EQ(pipe.bytes(), expected);
}

TEST_F(redirected_fixture, LineFeedsBecomeCrLfAndNulsAreDropped)
{
    console::write_text(s, "a\nb", -1);
    console::flush(s);
    console::write_text(s, std::string("a\0b", 3).data(), 3);
    console::flush(s);
    EXPECT_EQ(pipe.bytes(), "a\r\nbab");
    EXPECT_EQ(console::set_colour(s, 4), 7);
    EXPECT_EQ(s.attribute, 7);
    std::string big(10000, 'q');
    console::output_line(s, big.c_str(), -1);
    EXPECT_EQ(pipe.bytes().size(), 6u + 10000u);
}

TEST_F(console_fixture, BoxCellsWithShadow)
{
    screen.set_cursor(0, 2);
    EXPECT_EQ(console::print_box(s, 2, 16, 16, "ab\ncde", 6), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.trimmed(2 + i), std::string(36, ' ') + kBoxRows[i]) << i;
        if (i > 0) {
            EXPECT_EQ(screen.attribute(2 + i, 43), 0x00) << i;
        }
    }
    EXPECT_EQ(screen.trimmed(6), std::string(37, ' ') + std::string(7, '\xDB'));
    EXPECT_EQ(screen.attribute(6, 37), 0x00);
    EXPECT_EQ(screen.attribute(2, 36), 0x07);
    EXPECT_EQ(s.attribute, 0x07);
}

TEST_F(console_fixture, BoxWithoutShadowAndInColours)
{
    EXPECT_EQ(console::set_box_shadow(s, 16), 0);
    EXPECT_EQ(console::set_box_shadow(s, -1), 0);
    EXPECT_EQ(console::print_box(s, 1, 1, 14, "single", 6), 6);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(screen.text(row).find('\xDB'), std::string::npos) << row;
    EXPECT_EQ(screen.text(1).substr(35, 10), "\xB3 single \xB3");
    EXPECT_EQ(screen.attribute(1, 35), 0x1E);
    EXPECT_EQ(s.attribute, 0x07);
}

TEST_F(console_fixture, BoxStylesOutsideTheTableAreBlankFrames)
{
    for (int style : {-1, 6, 1000})
        EXPECT_EQ(console::box_characters(style), console::box_characters(0));
    EXPECT_EQ(console::box_characters(5)[0], 219);
}

TEST(CentreLine, LeadingBlanksRoundHalfUp)
{
    struct {
        const char *source;
        int width;
        const char *field;
    } cases[] = {{"ab", 3, " ab"}, {"cde", 3, "cde"}, {"a", 4, "  a "}, {"abcdef", 3, "abcdef"}, {"", 2, "  "}};
    for (auto c : cases) {
        char out[32];
        centre_line(c.source, out, static_cast<int>(strlen(c.source)), c.width);
        EXPECT_STREQ(out, c.field) << c.source;
    }
}

TEST(ColourLetters, CodesAndOptions)
{
    const char letters[] = "KBGCRMYWkbgcrmyw";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(console::colour_from_code(letters[i]), i % 8) << letters[i];
    for (int c : {int{'A'}, int{'x'}, int{'1'}, 0, 200})
        EXPECT_EQ(console::colour_from_code(c), -1);

    struct {
        const char *text;
        int colour;
        int taken;
    } cases[] = {{"-R;", 12, 3}, {"g", 2, 1}, {"x;y", 5, 2}, {"", 5, 0}, {"-", 5, 1}, {"B;;", 1, 2}};
    for (auto c : cases) {
        const char *cursor = c.text;
        int colour = 5;
        console::process_colour_option(&cursor, &colour);
        EXPECT_EQ(colour, c.colour) << c.text;
        EXPECT_EQ(cursor - c.text, c.taken) << c.text;
    }
}

TEST(WideConsole, CompositionRowTakesTheWidth)
{
    fake_console screen(300, 10);
    console::state s;
    console::set_up(s, screen, false, 300, 10, 10, 0, 0, 0x07);
    std::string line(290, 'w');
    console::output_line(s, line.c_str(), -1);
    EXPECT_EQ(screen.trimmed(0), line);
}

}  // namespace
