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

    // Leaves the cursor alone, so the layer has to place it separately. Cells past the right edge
    // are dropped rather than wrapped, and a row off the screen fails the test before anything is
    // written.
    void write_cells(int column, int row, const console::cell *cells, int count) override
    {
        ++cell_writes;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, rows_);
        for (int i = 0; i < count && column + i < width_; ++i)
            grid_[row * width_ + column + i] = cells[i];
    }
    // Refuses a place off the screen buffer, as the console does.
    bool set_cursor(int column, int row) override
    {
        // Refused moves count too, since the counter stands for calls made to the console.
        ++cursor_sets;
        if (column < 0 || column >= width_ || row < 0 || row >= rows_)
            return false;
        column_ = column;
        row_ = row;
        return true;
    }
    bool read_cursor(int &column, int &row) override
    {
        ++cursor_reads;
        column = column_;
        row = row_;
        return true;
    }
    // A line feed per line from the start of the bottom row.
    void scroll(int lines) override
    {
        // `scroll_calls` counts requests and `scrolls` counts lines, so tests can tell one scroll
        // of three lines from three scrolls of one.
        ++scroll_calls;
        // A line feed moves the screen up only from the bottom row, so the layer must have put the
        // cursor at its start first. Both checks report a caller that scrolls from elsewhere.
        EXPECT_EQ(column_, 0) << "scrolled from column " << column_;
        EXPECT_EQ(row_, rows_ - 1) << "scrolled from row " << row_;
        for (int i = 0; i < lines; ++i) {
            ++scrolls;
            grid_.erase(grid_.begin(), grid_.begin() + width_);
            // The rows that come in are blank in 0x07 whatever colour the layer has set, so
            // coloured text leaves the rest of its row in 0x07.
            grid_.resize(width_ * rows_, console::cell{' ', 0x07});
        }
    }
    // With `characters` set: plain characters in the console's attribute
    // (0x07) at the cursor, which moves after them; a line feed goes to the
    // start of the next row, from the bottom row scrolling a line.
    bool write_characters(const console::cell *cells, int count, bool line_feed) override
    {
        if (!characters)
            return false;
        // The whole run is checked before a cell changes. A refusal therefore leaves screen,
        // cursor and counters as they were, and the caller can still put the same text out as
        // cells.
        for (int i = 0; i < count; ++i)
            if (cells[i].attribute != 0x07 || cells[i].character < 0x20 || cells[i].character > 0x7E)
                return false;
        ++character_writes;
        for (int i = 0; i < count; ++i) {
            // Column width - 1 must stay unused on this path: on 80 columns the last character
            // allowed goes to column 78, because a character in column 79 would make a console
            // wrap by itself.
            EXPECT_LT(column_, width_ - 1) << "the console would wrap";
            grid_[row_ * width_ + column_++] = cells[i];
        }
        if (line_feed) {
            column_ = 0;
            if (row_ + 1 < rows_) {
                ++row_;
            } else {
                // Counts a scrolled line but no scroll call, since the line feed did the work.
                // Totals of `scrolls` thus stay comparable between the character and the cell
                // path.
                ++scrolls;
                grid_.erase(grid_.begin(), grid_.begin() + width_);
                grid_.resize(width_ * rows_, console::cell{' ', 0x07});
            }
        }
        return true;
    }
    bool cursor_moved_elsewhere() override
    {
        // Reading the flag clears it, so one foreign move is reported once and costs the layer one
        // cursor read.
        bool moved = moved_elsewhere;
        moved_elsewhere = false;
        return moved;
    }
    // The cursor put elsewhere by another party.
    void move_elsewhere(int column, int row)
    {
        column_ = column;
        row_ = row;
        moved_elsewhere = true;
    }
    // Another writer: its text at the cursor, which it leaves after it.
    void write_elsewhere(const std::string &text)
    {
        for (char c : text)
            grid_[row_ * width_ + column_++] = console::cell{static_cast<unsigned char>(c), 0x07};
        // The flag is what tells the layer that its own idea of the cursor is out of date.
        moved_elsewhere = true;
    }
    void show_cursor(bool visible) override { cursor_visible = visible; }
    int wait_pause_key() override
    {
        // Everything about the pause line is recorded here, while the layer waits, because the
        // line is wiped again once the key arrives.
        ++pauses;
        pause_text_seen = text(rows_ - 1);
        row_above_pause = text(rows_ - 2);
        pause_attribute_seen = attribute(rows_ - 1, 12);
        cursor_hidden_at_pause = !cursor_visible;
        // With no key queued, 'x' answers the pause, so tests that don't care about the key run on
        // without blocking.
        int key = keys.empty() ? 'x' : keys.front();
        if (!keys.empty())
            keys.pop_front();
        return key;
    }
    // Counts and returns, so the output that follows an Esc in a test carries on normally.
    void quit() override { ++quits; }
    void write_bytes(const char *bytes, int count) override
    {
        bytes_.append(bytes, count);
        write_sizes.push_back(count);
    }
    std::vector<int> write_sizes;
    // These blocks have no release call in the port; the fake owns them and frees them in its
    // destructor. calloc zeroes them, and a size of 0 becomes 1 so that the result is a real
    // block.
    void *allocate(size_t bytes) override { return blocks_.emplace_back(calloc(1, bytes ? bytes : 1)); }
    // Scratch blocks are not recorded: whoever allocates one must hand it to release_scratch.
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
        // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
        // is an empty string.
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    int attribute(int row, int column) const { return grid_[row * width_ + column].attribute; }
    unsigned char at(int row, int column) const { return grid_[row * width_ + column].character; }
    int column() const { return column_; }
    int row() const { return row_; }
    const std::string &bytes() const { return bytes_; }

    int cell_writes = 0, scrolls = 0, pauses = 0, quits = 0;
    int scroll_calls = 0, cursor_sets = 0, cursor_reads = 0;
    bool moved_elsewhere = false;
    // Off by default, which sends output through write_cells; tests of the character path switch
    // it on.
    bool characters = false;
    int character_writes = 0;
    std::string row_above_pause;   // row 23 while the pause line shows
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

// A screen of 80 by 25 with the cursor at the top left and attribute 0x07. `screen` is declared
// before `s`, so the blocks the state got from it outlive the state.
struct console_fixture : ::testing::Test {
    fake_console screen{80, 25};
    console::state s;
    void SetUp() override { console::set_up(s, screen, false, 80, 25, 25, 0, 0, 0x07); }
    // Passes an explicit length, so the text may hold NUL bytes; other calls pass -1 to have a
    // terminated string measured.
    void put(const std::string &text) { console::output_line(s, text.data(), static_cast<int>(text.size())); }
};

// The same layer with its output redirected: no screen size, cursor or attribute is given, and
// results are read from the bytes sent to the port.
struct redirected_fixture : ::testing::Test {
    fake_console pipe{80, 25};
    console::state s;
    void SetUp() override { console::set_up(s, pipe, true, 0, 0, 0, 0, 0, 0); }
};

TEST_F(console_fixture, WrapOffCutsWith175AndWrapOnContinues)
{
    s.wrap_mode = 0;
    put(std::string(100, 'a'));
    // The mark takes the last column, so 79 letters show and 21 are dropped. The cursor still
    // moves to the next row although the text has no line end, which is why the second text starts
    // on row 1.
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
        // The next stop is (column / 8 + 1) * 8. Column 71 gives 72, but 72 gives 80, which is off
        // the row, so the tab goes to the start of the next row instead.
        int row_after;
    } cases[] = {{3, 8, 0}, {0, 8, 0}, {8, 16, 0}, {70, 72, 0}, {71, 72, 0}, {72, 0, 1}, {75, 0, 1}};
    for (auto c : cases) {
        // Also raises the moved flag, so each case starts from its own column and not from where
        // the previous tab ended.
        screen.move_elsewhere(c.column, 0);
        put("\t");
        EXPECT_EQ(screen.column(), c.column_after) << c.column;
        EXPECT_EQ(screen.row(), c.row_after) << c.column;
    }
}

TEST_F(console_fixture, CarriageReturnOverwritesAndLineFeedsScroll)
{
    // The return moves the cursor without erasing, so XY replaces ab and cdef stays.
    put("abcdef\rXY\n");
    EXPECT_EQ(screen.trimmed(0), "XYcdef");
    screen.move_elsewhere(0, 24);
    put("last\nnext\n");
    // Each line feed on the bottom row scrolls once: "last" goes up two rows to 22, "next" one row
    // to 23, and the cursor stays on 24.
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
    // The return value is the colour before the call, 7. The held text must go out before the
    // change, or "abc" would show in the new colour.
    EXPECT_EQ(console::set_colour(s, 4), 7);
    EXPECT_EQ(screen.trimmed(0), "abc");
    EXPECT_EQ(screen.attribute(0, 0), 0x07);
    console::write_text(s, "d\n", -1);
    EXPECT_EQ(screen.attribute(0, 3), 0x04);
    // 255 characters fill the line buffer, which goes out without a line end: three full rows from
    // row 1 on and 15 characters on the next, leaving `line_count` at 0.
    console::write_text(s, std::string(255, 'z').c_str(), -1);
    EXPECT_EQ(screen.trimmed(1), std::string(80, 'z'));
    EXPECT_EQ(s.line_count, 0);
}

TEST_F(console_fixture, TextAttributeColoursWhatIsStillBuffered)
{
    console::write_text(s, "ab", 2);
    // Unlike set_colour this does not flush first, so "ab" takes the new colour when it goes out.
    // The expected 0x02 shows that the high digit of 0x12 does not reach the cells.
    console::set_text_attribute(s, 0x12);
    console::flush(s);
    EXPECT_EQ(screen.attribute(0, 0), 0x02);
}

TEST_F(console_fixture, ColourStackRestoresWholeAttributes)
{
    // The attribute is now 0x17, background 1 and colour 7. Pushing saves it whole and then
    // changes the colour digit, giving 0x14.
    console::set_background(s, 1);
    console::push_colour(s, 4);
    EXPECT_EQ(s.attribute, 0x14);
    // The background changes between the pushes, so the saved values are 0x17 and 0x24. The last
    // filled pop must therefore bring background 1 back along with colour 7.
    console::set_background(s, 2);
    console::push_colour(s, 6);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x24);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x17);
    console::pop_colour(s);
    EXPECT_EQ(s.attribute, 0x17) << "an empty stack leaves the attribute";
    console::push_colour(s, 3);
    // Had the push taken a new node while keeping a popped one linked, `next` would not be null
    // here.
    EXPECT_EQ(s.colours->next, nullptr) << "a freed node is reused";
}

TEST_F(console_fixture, PauseAfter23ScrollsThenEvery20)
{
    s.pause_mode = 1;
    // From the bottom row every line feed scrolls, so the number of puts equals the number of
    // lines scrolled.
    screen.move_elsewhere(0, 24);
    for (int i = 0; i < 22; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 0);
    put("\n");
    ASSERT_EQ(screen.pauses, 1);
    // The pause text has 56 characters and is centred on the 80 columns, so it starts at (80 - 56)
    // / 2 = 12; its attribute is sampled in that column as well.
    EXPECT_EQ(screen.pause_text_seen.substr(12, 56), console::kPauseText);
    EXPECT_EQ(screen.pause_attribute_seen, 0x4E);
    EXPECT_TRUE(screen.cursor_hidden_at_pause);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_EQ(screen.trimmed(24), "") << "the row is cleared after the key";
    EXPECT_EQ(s.pause_shown, 0);
    // After a pause the count is shorter: 19 more lines pass and the 20th pauses, so some lines
    // from before stay in view.
    for (int i = 0; i < 19; ++i)
        put("\n");
    EXPECT_EQ(screen.pauses, 1);
    put("\n");
    EXPECT_EQ(screen.pauses, 2);
    EXPECT_EQ(screen.quits, 0);
}

TEST_F(console_fixture, PauseOnRedBackgroundIsBlueAndEscQuits)
{
    // Background 4 is the one the pause line normally uses (0x4E), so the line switches to 0x1E to
    // stand out.
    console::set_background(s, 4);
    s.pause_mode = 1;
    // 27 is Esc. It is queued before the 23rd line feed, where the layer asks for a key.
    screen.keys.push_back(27);
    screen.move_elsewhere(0, 24);
    for (int i = 0; i < 23; ++i)
        put("\n");
    EXPECT_EQ(screen.pause_attribute_seen, 0x1E);
    EXPECT_EQ(screen.quits, 1);
}

TEST_F(console_fixture, NegativePauseModePausesOnce)
{
    // -1 arms a single pause. It comes at the 23rd of the 100 lines and the other 77 pass freely;
    // setting -1 again arms one more.
    console::set_pause_mode(s, -1);
    screen.move_elsewhere(0, 24);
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
    // This text has no line end, so it waits in the line buffer. The clear must discard it, or it
    // would turn up later on the cleared row.
    console::write_text(s, "kept?", -1);
    // The cursor column is set in the state directly, so the clear works from column 4 and not
    // from 10, where the digits ended.
    s.cursor_column = 4;
    console::clear_to_end_of_line(s);
    EXPECT_EQ(screen.trimmed(0), "0123");
    EXPECT_EQ(s.line_count, 0);
    put("\rabcdefgh");
    // The cursor's own column is kept: with the cursor at 3, columns 0 to 2 turn blank and the 'd'
    // in column 3 stays.
    s.cursor_column = 3;
    console::clear_to_cursor(s);
    EXPECT_EQ(screen.trimmed(0), "   defgh");
    console::clear_current_line(s);
    EXPECT_EQ(screen.trimmed(0), "");
    EXPECT_EQ(s.cursor_column, 0);
}

TEST_F(console_fixture, CentredTextAndTheOverwrittenStatusLine)
{
    // Returns the number of characters without the line end. The text starts at (80 - 5) / 2,
    // rounded down to 37.
    EXPECT_EQ(console::print_centred(s, "hello\n", 6), 5);
    EXPECT_EQ(screen.text(0).substr(37, 5), "hello");
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.row(), 1);

    s.clear_printf_c_line = 1;
    // The return keeps the cursor on row 1, so each text replaces the one before. Three characters
    // start at (80 - 3) / 2 = 38, leaving 39 blanks after them.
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
    // The result is the longest text line, 3. The frame adds a border and a blank on each side,
    // making 7 columns, and "ab" is centred in 3 as " ab". On a pipe the box is not centred.
    EXPECT_EQ(console::print_box(s, 2, 16, 16, "ab\ncde", 6), 3);
    std::string expected;
    for (const char *row : kBoxRows)
        expected += std::string(row) + "\r\n";
    // The shadow's bottom row is as wide as the box and starts at the margin here, while on a
    // screen it is shifted right by one.
    expected += std::string(7, '\xDB') + "\r\n";
    EXPECT_EQ(pipe.bytes(), expected);
}

TEST_F(redirected_fixture, LineFeedsBecomeCrLfAndNulsAreDropped)
{
    console::write_text(s, "a\nb", -1);
    console::flush(s);
    // The explicit length carries the NUL into the layer, which drops it; -1 would have ended the
    // text at "a".
    console::write_text(s, std::string("a\0b", 3).data(), 3);
    console::flush(s);
    EXPECT_EQ(pipe.bytes(), "a\r\nbab");
    // Colours have no effect on a pipe: set_colour answers 7 and the attribute stays 7, although
    // set_up was given 0.
    EXPECT_EQ(console::set_colour(s, 4), 7);
    EXPECT_EQ(s.attribute, 7);
    std::string big(10000, 'q');
    console::output_line(s, big.c_str(), -1);
    EXPECT_EQ(pipe.bytes().size(), 6u + 10000u);
}

// The staging goes out when it has no room for two more bytes: after 4,095
// bytes, or 4,096 when a line feed's CR LF filled it.
TEST_F(redirected_fixture, StagingGoesOutWhenFull)
{
    std::string text;
    std::string expected;
    // Line feeds, NULs and plain runs are mixed so that full staging can meet each of them. The
    // 3,000 steps give 429 line ends of 2 bytes, 234 single x and 2,337 runs of 3, together 8,103
    // bytes, enough for at least two writes.
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 == 0) {
            text += "\n";
            expected += "\r\n";
        } else if (i % 11 == 0) {
            text += std::string("x\0", 2);
            expected += "x";
        } else {
            text += "abc";
            expected += "abc";
        }
    }
    console::output_line(s, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(pipe.bytes(), expected);
    ASSERT_GE(pipe.write_sizes.size(), 2u);
    // The last write is left out because it carries whatever remains and may have any size.
    for (size_t i = 0; i + 1 < pipe.write_sizes.size(); ++i)
        EXPECT_TRUE(pipe.write_sizes[i] == 4095 || pipe.write_sizes[i] == 4096) << "write " << i;
    size_t total = 0;
    for (int n : pipe.write_sizes)
        total += static_cast<size_t>(n);
    EXPECT_EQ(total, expected.size());
}

TEST_F(console_fixture, BoxCellsWithShadow)
{
    screen.move_elsewhere(0, 2);
    // 16 is outside the colours 0 to 15 and leaves the current attribute in use, so the frame
    // shows in 0x07.
    EXPECT_EQ(console::print_box(s, 2, 16, 16, "ab\ncde", 6), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.trimmed(2 + i), std::string(36, ' ') + kBoxRows[i]) << i;
        // The right-hand shadow starts on the second row. The box covers columns 36 to 42, so its
        // shadow is in column 43.
        if (i > 0) {
            EXPECT_EQ(screen.attribute(2 + i, 43), 0x00) << i;
        }
    }
    // The bottom shadow runs from column 37 to 43, one to the right of the box.
    EXPECT_EQ(screen.trimmed(6), std::string(37, ' ') + std::string(7, '\xDB'));
    EXPECT_EQ(screen.attribute(6, 37), 0x00);
    EXPECT_EQ(screen.attribute(2, 36), 0x07);
    EXPECT_EQ(s.attribute, 0x07);
}

TEST_F(console_fixture, BoxWithoutShadowAndInColours)
{
    EXPECT_EQ(console::set_box_shadow(s, 16), 0);
    // Still returns 0, so 16 was not taken as a new shadow colour. After -1 the box is drawn
    // without a shadow.
    EXPECT_EQ(console::set_box_shadow(s, -1), 0);
    EXPECT_EQ(console::print_box(s, 1, 1, 14, "single", 6), 6);
    // The box takes three rows; the loop goes on below them to cover the row where a shadow would
    // fall.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(screen.text(row).find('\xDB'), std::string::npos) << row;
    EXPECT_EQ(screen.text(1).substr(35, 10), "\xB3 single \xB3");
    // Background 1 and colour 14 combine to 0x1E. The box's colours are temporary, so the state is
    // back at 0x07 afterwards.
    EXPECT_EQ(screen.attribute(1, 35), 0x1E);
    EXPECT_EQ(s.attribute, 0x07);
}

TEST_F(console_fixture, BoxStylesOutsideTheTableAreBlankFrames)
{
    // Styles 0 to 5 exist, so 6 is the first past the end and -1 the last before the start. Both
    // fall back to the entry of style 0.
    for (int style : {-1, 6, 1000})
        EXPECT_EQ(console::box_characters(style), console::box_characters(0));
    EXPECT_EQ(console::box_characters(5)[0], 219);
}

// ---- Console calls per line ---------------------------------------------------

// A console with the layer's cursor at (column, row), as start-up leaves it.
struct counted_console {
    fake_console screen;
    console::state s;
    counted_console(int column, int row, int width = 80, int rows = 25) : screen(width, rows)
    {
        // move_elsewhere places the cursor without adding to `cursor_sets`. Its flag is then
        // cleared, so the layer relies on the position given to set_up and makes no cursor read.
        screen.move_elsewhere(column, row);
        screen.moved_elsewhere = false;
        console::set_up(s, screen, false, width, rows, rows, column, row, 0x07);
    }
    void put(const std::string &text) { console::output_line(s, text.data(), static_cast<int>(text.size())); }
};

// Full rows without line ends, each in its own letter, so a test can tell which row ended up
// where: row 6 is G, and row 29 is D because the letters repeat after 26.
std::string letters_rows(int rows)
{
    std::string text;
    for (int i = 0; i < rows; ++i)
        text += std::string(80, static_cast<char>('A' + i % 26));
    return text;
}

TEST(ConsoleCalls, PerLineAndTheCellsTheyLeave)
{
    const std::string line = "123456 the quick brown fox jumps over the lazy dog, twice";
    struct row_text {
        int row;
        std::string text;   // trailing blanks cut
    };
    // Each case starts on a new console. With 30 full rows from the bottom, the first 6 would
    // leave the screen again, so 24 are written after one scroll of 30, and G is on top.
    struct {
        const char *name;
        int column, row, wrap;
        std::string text;
        // `scroll_calls` is 1 for three lines because they are held and scrolled together. The two
        // cursor moves of "xy\nz" are one to column 0, as a scroll requires, and one to behind the
        // z.
        int cell_writes, scroll_calls, scrolled, cursor_sets;
        int column_after, row_after;
        // With wrap off the cut drops the rest of the whole text handed over, so "next" is missing
        // from row 24 and one line is scrolled.
        std::vector<row_text> rows;
    } cases[] = {
        {"a line on the bottom row", 0, 24, 1, line + "\n", 1, 1, 1, 0, 0, 24, {{23, line}, {24, ""}}},
        {"a line above it", 0, 5, 1, line + "\n", 1, 0, 0, 1, 0, 6, {{5, line}, {6, ""}}},
        {"wrap at column 80", 0, 24, 1, std::string(80, 'a'), 1, 1, 1, 0, 0, 24, {{23, std::string(80, 'a')}}},
        {"80 and a line end", 0, 24, 1, std::string(80, 'a') + "\n", 1, 1, 2, 0, 0, 24,
         {{22, std::string(80, 'a')}, {23, ""}}},
        {"a tab at column 75", 75, 24, 1, "\t", 0, 1, 1, 1, 0, 24, {{23, ""}, {24, ""}}},
        {"a tab at column 3", 3, 24, 1, "\tx\n", 1, 1, 1, 1, 0, 24, {{23, "        x"}}},
        {"three lines at the bottom", 0, 24, 1, "one\ntwo\nthree\n", 3, 1, 3, 0, 0, 24,
         {{21, "one"}, {22, "two"}, {23, "three"}}},
        {"a line longer than the screen", 0, 24, 1, letters_rows(30), 24, 1, 30, 0, 0, 24,
         {{0, std::string(80, 'G')}, {23, std::string(80, 'D')}, {24, ""}}},
        {"the rest of a bottom row", 5, 24, 1, "xy\nz", 2, 1, 1, 2, 1, 24, {{23, "     xy"}, {24, "z"}}},
        {"a return after a held line", 0, 24, 1, "a\nbc\rd", 3, 1, 1, 1, 1, 24, {{23, "a"}, {24, "dc"}}},
        {"cut with wrap off", 0, 24, 0, std::string(100, 'c') + "\nnext\n", 1, 1, 1, 0, 0, 24,
         {{23, std::string(79, 'c') + '\xAF'}, {24, ""}}},
    };
    for (auto &c : cases) {
        counted_console console(c.column, c.row);
        console.s.wrap_mode = c.wrap;
        console.put(c.text);
        fake_console &screen = console.screen;
        // The layer must know its cursor from set_up and its own output; a read here would mean an
        // extra console call.
        EXPECT_EQ(screen.cursor_reads, 0) << c.name;
        EXPECT_EQ(screen.cell_writes, c.cell_writes) << c.name;
        EXPECT_EQ(screen.scroll_calls, c.scroll_calls) << c.name;
        EXPECT_EQ(screen.scrolls, c.scrolled) << c.name;
        EXPECT_EQ(screen.cursor_sets, c.cursor_sets) << c.name;
        EXPECT_EQ(screen.column(), c.column_after) << c.name;
        EXPECT_EQ(screen.row(), c.row_after) << c.name;
        for (auto &r : c.rows)
            EXPECT_EQ(screen.trimmed(r.row), r.text) << c.name << ", row " << r.row;
    }
}

TEST(ConsoleCalls, TheCursorIsAskedForAfterSomethingElseMovedIt)
{
    counted_console console(0, 0);
    fake_console &screen = console.screen;
    console.put("a\n");
    EXPECT_EQ(screen.cursor_reads, 0);
    screen.write_elsewhere("XYZ");
    console.put("b\n");
    // One read after the foreign text finds column 3, so the b follows XYZ. The later put needs no
    // second read, since nothing moved the cursor in between.
    EXPECT_EQ(screen.cursor_reads, 1);
    EXPECT_EQ(screen.trimmed(1), "XYZb");
    console.put("c");
    EXPECT_EQ(screen.cursor_reads, 1);
    EXPECT_EQ(screen.trimmed(2), "c");

    console::set_cursor_position(console.s, 10, 10);
    int sets = screen.cursor_sets;
    console::set_cursor_position(console.s, 10, 10);
    EXPECT_EQ(screen.cursor_sets, sets) << "the cursor is there already";
    console.put("d");
    EXPECT_EQ(screen.at(10, 10), 'd');
    // A place the console refuses: the next output asks where the cursor is.
    console::set_cursor_position(console.s, 100, 3);
    // The refused move left the console's cursor behind the d, at column 11 of row 10. The layer
    // must not trust column 100, so it reads the cursor again and puts the e there.
    console.put("e");
    EXPECT_EQ(screen.cursor_reads, 2);
    EXPECT_EQ(screen.trimmed(10), "          de");
}

TEST(ConsoleCalls, LinesHandedOverOneByOneShareOneScroll)
{
    counted_console console(0, 24);
    // write_text fills the line buffer and sends it at each line end, yet the three lines are held
    // until the call ends and then share one scroll.
    console::write_text(console.s, "l1\nl2\nl3\n", -1);
    EXPECT_EQ(console.screen.scroll_calls, 1);
    EXPECT_EQ(console.screen.scrolls, 3);
    EXPECT_EQ(console.screen.cell_writes, 3);
    EXPECT_EQ(console.screen.trimmed(21), "l1");
    EXPECT_EQ(console.screen.trimmed(23), "l3");
    // A line without its end shows at once, after the scroll it waits behind.
    console::write_text(console.s, "l4\nl5", -1);
    console::flush(console.s);
    EXPECT_EQ(console.screen.trimmed(23), "l4");
    EXPECT_EQ(console.screen.trimmed(24), "l5");
    EXPECT_EQ(console.screen.column(), 2);
}

TEST(ConsoleCalls, HeldLinesKeepTheirColours)
{
    // The grey line is scrolled up by the two red ones and ends on row 21. A held line must keep
    // the attribute it was written with, not the one in force when the screen is updated.
    counted_console console(0, 24);
    console::write_text(console.s, "grey\n", -1);
    console::set_colour(console.s, 4);
    console::set_background(console.s, 1);
    console::write_text(console.s, "red\nred\n", -1);
    EXPECT_EQ(console.screen.attribute(21, 0), 0x07);
    EXPECT_EQ(console.screen.attribute(22, 0), 0x14);
    EXPECT_EQ(console.screen.attribute(23, 2), 0x14);
    EXPECT_EQ(console.screen.attribute(23, 3), 0x07) << "the scroll's blanks stay";
}

// Output handed over at once leaves what the same text handed over one
// character at a time leaves (each of its lines scrolled on its own).
TEST(ConsoleCalls, HeldLinesLeaveWhatLineByLineOutputLeaves)
{
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "line " + std::to_string(i) + (i % 7 == 3 ? "\tx\r>" : "") + "\n";
    struct {
        int column, row;
        std::string text;
    } cases[] = {{0, 24, many}, {0, 20, many}, {30, 24, many + "tail"}, {0, 24, letters_rows(40) + "\n\n"},
                 {70, 23, "\t\t\tab\n\n\ncd"}, {0, 0, many}};
    for (auto &c : cases) {
        // Handing over single characters leaves nothing to hold back, so `single` gives the plain
        // result that `whole` must match.
        counted_console whole(c.column, c.row), single(c.column, c.row);
        whole.put(c.text);
        for (char ch : c.text)
            single.put(std::string(1, ch));
        for (int row = 0; row < 25; ++row)
            EXPECT_EQ(whole.screen.text(row), single.screen.text(row)) << c.column << "," << c.row << " row " << row;
        EXPECT_EQ(whole.screen.column(), single.screen.column());
        EXPECT_EQ(whole.screen.row(), single.screen.row());
        // Compares scrolled lines, not scroll calls, because holding lines is meant to lower the
        // number of calls.
        EXPECT_EQ(whole.screen.scrolls, single.screen.scrolls);
    }
}

TEST(ConsoleCalls, APauseWithinOneTextShowsTheLinesBeforeIt)
{
    counted_console console(0, 24);
    console.s.pause_mode = 1;
    std::string text;
    for (int i = 1; i <= 25; ++i)
        text += "L" + std::to_string(i) + "\n";
    console.put(text);
    EXPECT_EQ(console.screen.pauses, 1);
    // Held lines must be on the screen before the layer waits. The pause comes after 23 lines, so
    // the row above it shows L23; L24 and L25 follow once the key is given.
    EXPECT_EQ(console.screen.row_above_pause.substr(0, 4), "L23 ");
    EXPECT_EQ(console.screen.trimmed(23), "L25");
    // One per line feed: the pause line itself scrolls nothing.
    EXPECT_EQ(console.screen.scrolls, 25);
}

TEST(ConsoleCalls, ATallScreenShowsHeldLinesBeforeTheyRunOut)
{
    counted_console console(0, 99, 20, 100);
    std::string text;
    for (int i = 0; i < 70; ++i)
        text += "row " + std::to_string(i) + "\n";
    console.put(text);
    // The 70 lines go out as a group of 64 and a group of 6. Every line stays visible on this tall
    // screen, so all 70 are written, from row 98 - 69 = 29 down to 98.
    EXPECT_EQ(console.screen.scroll_calls, 2) << "64 lines held at most";
    EXPECT_EQ(console.screen.cell_writes, 70);
    EXPECT_EQ(console.screen.trimmed(98), "row 69");
    EXPECT_EQ(console.screen.trimmed(29), "row 0");
}

// Each exported call starts afresh: the console is asked where its cursor
// is, also when nothing said it moved (the program's own console calls).
TEST(ConsoleCalls, EachCallAsksTheConsoleAfresh)
{
    counted_console console(0, 24);
    fake_console &screen = console.screen;
    screen.characters = true;
    const std::string line = "123456 the quick brown fox jumps over the lazy dog, twice\n";
    // Makes the layer forget its cursor position, so the next output reads it even though the
    // moved flag is down.
    console::begin_call(console.s);
    console.put(line);
    EXPECT_EQ(screen.cursor_reads, 1);
    EXPECT_EQ(screen.character_writes, 1) << "its characters and the line feed in one call";
    EXPECT_EQ(screen.cell_writes + screen.scroll_calls + screen.cursor_sets, 0);
    EXPECT_EQ(screen.trimmed(23), line.substr(0, line.size() - 1));
    // Moved without a word: the next call starts from there.
    screen.set_cursor(40, 24);
    // set_cursor moves the cursor without raising the flag but counts as a move, so the counter is
    // reset to leave just the layer's own moves.
    screen.cursor_sets = 0;
    console::begin_call(console.s);
    console.put("two\n");
    EXPECT_EQ(screen.cursor_reads, 2);
    EXPECT_EQ(screen.trimmed(23), std::string(40, ' ') + "two");
    EXPECT_EQ(screen.column(), 0);
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.cursor_sets, 0) << "the line feed left the cursor there";
}

// The characters' call leaves what cells, scrolls and cursor moves leave.
TEST(ConsoleCalls, CharacterOutputLeavesWhatCellOutputLeaves)
{
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "line " + std::to_string(i) + (i % 7 == 3 ? "\tx\r>" : "") + (i % 5 == 1 ? "" : "\n");
    struct {
        int column, row, wrap, attribute;
        std::string text;
    } cases[] = {
        {0, 24, 1, 7, "one line\n"},  {0, 10, 1, 7, "one line\n"}, {0, 10, 1, 7, "no end"},
        {0, 24, 1, 7, std::string(79, 'a') + "\n"}, {0, 24, 1, 7, std::string(80, 'a') + "\n"},
        {0, 3, 1, 7, std::string(79, 'b') + "c" + "d\n"}, {5, 24, 1, 7, "xy\nz"}, {0, 24, 1, 7, "abcdef\rXY\n"},
        {0, 12, 1, 7, "abcdef\rXY\nabc\rX"}, {0, 24, 0, 7, std::string(100, 'c') + "\nnext\n"},
        {70, 24, 1, 7, "0123456789\n"}, {0, 24, 1, 4, "red\nred"}, {0, 24, 1, 7, "box \xC9\xCD\n"},
        {0, 20, 1, 7, many}, {30, 24, 1, 7, many}, {0, 24, 1, 7, "\t\tab\n\n\ncd"}, {75, 24, 1, 7, "\tq\n"},
    };
    for (auto &c : cases) {
        counted_console cells(c.column, c.row), characters(c.column, c.row);
        // One console accepts plain characters and the other refuses them, so the same text takes
        // two paths. Red text and box bytes are refused on both and must fall back to cells.
        characters.screen.characters = true;
        for (counted_console *console : {&cells, &characters}) {
            console->s.wrap_mode = c.wrap;
            // Set directly in the state, so no colour call affects what is compared.
            console->s.attribute = c.attribute;
            // Line by line, each call on its own, as the program makes them.
            size_t start = 0;
            while (start < c.text.size()) {
                size_t end = c.text.find('\n', start);
                // Keeps the line feed with its line: "xy\nz" is sent as "xy\n" and then "z". A
                // tail without a line feed is a call of its own.
                end = end == std::string::npos ? c.text.size() : end + 1;
                console::begin_call(console->s);
                console->put(c.text.substr(start, end - start));
                start = end;
            }
        }
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                EXPECT_EQ(characters.screen.at(row, column), cells.screen.at(row, column))
                    << c.text << " at " << column << "," << row;
                EXPECT_EQ(characters.screen.attribute(row, column), cells.screen.attribute(row, column))
                    << c.text << " at " << column << "," << row;
            }
        EXPECT_EQ(characters.screen.column(), cells.screen.column()) << c.text;
        EXPECT_EQ(characters.screen.row(), cells.screen.row()) << c.text;
        EXPECT_EQ(characters.screen.scrolls, cells.screen.scrolls) << c.text;
    }
}

TEST(CentreLine, LeadingBlanksRoundHalfUp)
{
    struct {
        const char *source;
        int width;
        // The blanks in front are (width - length + 1) / 2: "a" in 4 gets 2 before and 1 after,
        // and "ab" in 3 gets 1 before. Text longer than the field is copied whole.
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
    // The letters stand in the order of their codes 0 to 7, first in capitals and then in small
    // letters, hence i % 8.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(console::colour_from_code(letters[i]), i % 8) << letters[i];
    for (int c : {int{'A'}, int{'x'}, int{'1'}, 0, 200})
        EXPECT_EQ(console::colour_from_code(c), -1);

    // A leading '-' adds 8, so "-R;" gives 4 + 8 = 12. An unknown letter is consumed but leaves
    // the colour, and one ';' after the letter is taken too, so "B;;" stops before the second.
    struct {
        const char *text;
        int colour;
        int taken;
    } cases[] = {{"-R;", 12, 3}, {"g", 2, 1}, {"x;y", 5, 2}, {"", 5, 0}, {"-", 5, 1}, {"B;;", 1, 2}};
    for (auto c : cases) {
        const char *cursor = c.text;
        // A starting value that no valid case yields, so an untouched colour can be recognised.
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
    // 290 characters are more than 80 columns and more than the 255 of the line buffer, yet they
    // fit one row of 300. A composition row of fixed size would cut or split them.
    std::string line(290, 'w');
    console::output_line(s, line.c_str(), -1);
    EXPECT_EQ(screen.trimmed(0), line);
}

}  // namespace
