// The line store of text windows (gui/core/line_store.cpp): lines added and
// trimmed, the current line's characters, the markup that selects
// descriptors, and the window's text as copies and the selection take it.
#include "gui/core/line_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace line_store;
using namespace text_window;

// A window record with three descriptors of heights 16, 20 and 12.
class text_window_store : public ::testing::Test {
protected:
    text_window_store()
    {
        // Links the three descriptors in array order, the last one with a null next. Markup
        // numbers count from 1, so "@t1" selects descriptor[0] with height 16.
        for (int i = 0; i < 3; ++i) {
            descriptor[i] = {i < 2 ? &descriptor[i + 1] : nullptr, static_cast<uint32_t>(i), nullptr,
                             i == 0 ? 16 : i == 1 ? 20 : 12};
        }
        w.descriptors = &descriptor[0];
        w.escape = '@';
        w.anchor_x = w.anchor_y = w.end_x = w.end_y = kNoPoint;
    }
    // Lines are freed in the destructor's body, while the descriptors they point to still exist as
    // members.
    ~text_window_store() override { free_lines(w); }

    // As the write path stores text: a line feed ends the line, the rest is appended.
    void write(const std::string &text)
    {
        // The store starts without a line, so the first text has to add one. After free_lines the
        // same test makes write begin afresh.
        if (!w.current_line) {
            ASSERT_TRUE(add_line(w, ""));
        }
        for (char c : text) {
            if (c == '\n') {
                // The line is scanned before it is ended because the next line starts with the
                // descriptor this one ends with.
                scan_line(w, *w.current_line);
                ASSERT_TRUE(add_line(w, ""));
            } else if (c != '\r') {
                append_character(w, c);
            }
        }
        scan_line(w, *w.current_line);
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (const window_line *l = w.first_line; l; l = l->next)
            all.push_back(l->text);
        return all;
    }

    // Counts from 1 and gives null beyond the last line.
    window_line *line_number(int n) const
    {
        window_line *l = w.first_line;
        while (l && --n > 0)
            l = l->next;
        return l;
    }

    std::string text(bool strip) const
    {
        // The first call, without a buffer, returns the length without the closing NUL; the second
        // fills a buffer one larger. The "?" filling would show up in a comparison if some
        // character were not written.
        std::string buffer(window_text(w, nullptr, strip) + 1, '?');
        window_text(w, buffer.data(), strip);
        return buffer.substr(0, buffer.size() - 1);
    }

    std::string selection() const
    {
        std::string buffer(selected_text(w, nullptr) + 1, '?');
        // Both calls must agree on the length, and the last byte must be the NUL. Otherwise a
        // caller that allocates from the first call would get a wrong size.
        EXPECT_EQ(selected_text(w, buffer.data()), buffer.size() - 1);
        EXPECT_EQ(buffer.back(), 0);
        return buffer.substr(0, buffer.size() - 1);
    }

    text_descriptor descriptor[3];
    window_info w{};
};

TEST_F(text_window_store, the_first_line_is_the_current_line_and_n_line_feeds_make_n_plus_one_lines)
{
    write("one");
    EXPECT_EQ(w.first_line, w.current_line);
    write("\ntwo\n\n");
    EXPECT_EQ(lines(), (std::vector<std::string>{"one", "two", "", ""}));
    EXPECT_EQ(w.line_count, 4);
    EXPECT_EQ(w.bottom_line, w.current_line);
    EXPECT_EQ(w.bottom_line_number, 4);
    EXPECT_EQ(w.current_line->next, nullptr);
    EXPECT_EQ(w.current_line->previous->previous->next, w.current_line->previous);
}

TEST_F(text_window_store, carriage_returns_are_not_stored_and_a_line_keeps_255_characters)
{
    write("abc\r\ndef");
    EXPECT_EQ(lines(), (std::vector<std::string>{"abc", "def"}));
    write("\n" + std::string(300, 'x'));
    EXPECT_EQ(lines().back(), std::string(255, 'x'));
    // A full line refuses the character and says so by returning false; the 45 characters beyond
    // 255 were dropped by write in the same way.
    EXPECT_FALSE(append_character(w, 'y'));
    EXPECT_TRUE(remove_last_character(w));
    EXPECT_EQ(lines().back().size(), 254u);
    write("\n");
    EXPECT_FALSE(remove_last_character(w)) << "an empty current line is left alone";
}

TEST_F(text_window_store, the_limit_is_at_least_50_and_drops_the_oldest_lines)
{
    EXPECT_EQ(effective_limit(10), 50);
    EXPECT_EQ(effective_limit(0), 50);
    EXPECT_EQ(effective_limit(100), 100);
    w.line_limit = 50;
    for (int i = 1; i <= 50; ++i)
        write(std::to_string(i) + (i < 50 ? "\n" : ""));
    EXPECT_EQ(w.line_count, 50);
    write("\n51");
    EXPECT_EQ(w.line_count, 50);
    EXPECT_STREQ(w.first_line->text, "2");
    EXPECT_EQ(w.first_line->previous, nullptr);
    EXPECT_EQ(w.bottom_line_number, 50);

    // In the record 0 means no limit, and the minimum of 50 comes only from effective_limit. The
    // 50 lines left plus 52 to 150 give 149; trimming to 100 leaves 51 to 150.
    w.line_limit = 0;
    for (int i = 52; i <= 150; ++i)
        write("\n" + std::to_string(i));
    EXPECT_EQ(w.line_count, 149);
    w.line_limit = effective_limit(100);
    remove_excess_lines(w);
    EXPECT_EQ(w.line_count, 100);
    EXPECT_STREQ(w.first_line->text, "51");
}

TEST_F(text_window_store, trimming_drops_a_selection_and_a_painted_top_on_a_removed_line)
{
    write("a\nb\nc");
    w.selection_start_line = w.first_line;
    w.selection_start_position = w.first_line->text;
    w.selection_end_line = line_number(2);
    w.painted_top_line = w.first_line;
    w.bottom_line = w.first_line;
    w.bottom_line_number = 1;
    // remove_excess_lines takes the record's limit as it is, even below 50. One line goes, "a".
    w.line_limit = 2;
    remove_excess_lines(w);
    // The whole selection is dropped although its end lies on a line that stays, since half a
    // selection would have no start.
    EXPECT_EQ(w.selection_start_line, nullptr);
    EXPECT_EQ(w.selection_end_line, nullptr);
    EXPECT_EQ(w.painted_top_line, nullptr);
    EXPECT_EQ(w.bottom_line, w.first_line) << "the view's bottom moves to the first line left";
    EXPECT_EQ(w.bottom_line_number, 1);
}

TEST_F(text_window_store, an_ended_line_takes_over_what_pointed_at_the_current_line)
{
    write("hello");
    // Ending a line copies its text into a new record in front and empties the current one.
    // Pointers held on the ended line must therefore move to the copy, those into the text at the
    // same offset; left alone, they would refer to the new empty line.
    window_line *current = w.current_line;
    w.painted_top_line = current;
    w.selection_start_line = w.selection_end_line = current;
    w.selection_start_position = current->text + 1;
    w.selection_end_position = current->text + 3;
    write("\n");
    window_line *copy = w.first_line;
    EXPECT_NE(copy, current);
    EXPECT_EQ(w.current_line, current) << "the current record stays last";
    EXPECT_EQ(current->previous, copy);
    EXPECT_EQ(copy->next, current);
    EXPECT_EQ(w.painted_top_line, copy);
    EXPECT_EQ(w.selection_start_line, copy);
    EXPECT_EQ(w.selection_start_position, copy->text + 1);
    EXPECT_EQ(selection(), "ell");
}

// What a line shows and which descriptor is in force at its end.
struct markup_case {
    const char *text;
    const char *shown;
    // Counts from 1, as in the markup. The height is the largest among the descriptors in force on
    // the line, even one with no character after it: "@t3s@t2" has 16, 12 and 20 and gives 20.
    int last_descriptor;
    int height;
};

class markup : public text_window_store, public ::testing::WithParamInterface<markup_case> {};

TEST_P(markup, shows_the_characters_and_selects_the_descriptors)
{
    const markup_case &c = GetParam();
    std::string shown;
    const char *p = c.text;
    // next_markup moves p forward itself. It reads the text alone and does not know which
    // descriptors exist, so an unknown number is still taken out of the shown text.
    for (markup_token t; (t = next_markup(p, '@')).kind != markup_token::end;)
        if (t.kind == markup_token::shown)
            shown += t.character;
    EXPECT_EQ(shown, c.shown);
    write(c.text);
    EXPECT_EQ(w.current_line->first_descriptor, &descriptor[0]);
    EXPECT_EQ(w.current_line->last_descriptor, &descriptor[c.last_descriptor - 1]);
    EXPECT_EQ(w.current_line->height, c.height);
    EXPECT_EQ((w.flags_b & kMarkupSeen) != 0, std::string(c.text).find('@') != std::string::npos);
}

// A number has at most two digits: "@t123" is number 12 followed by "3". Numbers without a
// descriptor, such as 0, 9 or 12, leave the current one in force. "@@" shows one "@", an unknown
// letter disappears with its escape, and so does a lone "@" at the end.
INSTANTIATE_TEST_SUITE_P(line_store, markup,
                         ::testing::Values(markup_case{"@t2hello@t1 world", "hello world", 1, 20},
                                           markup_case{"plain", "plain", 1, 16}, markup_case{"@t9x", "x", 1, 16},
                                           markup_case{"@t123", "3", 1, 16}, markup_case{"@t0z", "z", 1, 16},
                                           markup_case{"@@", "@", 1, 16}, markup_case{"@x", "", 1, 16},
                                           markup_case{"ab@", "ab", 1, 16}, markup_case{"@T2a", "a", 2, 20},
                                           markup_case{"@t02b", "b", 2, 20}, markup_case{"@t3s@t2", "s", 2, 20},
                                           markup_case{"@t", "", 1, 16}, markup_case{"@@t2", "@t2", 1, 16}));

TEST_F(text_window_store, a_line_starts_with_the_descriptor_the_previous_line_ended_with)
{
    write("@t2red\nstill red@t3\nsmall");
    EXPECT_EQ(line_number(2)->first_descriptor, &descriptor[1]);
    EXPECT_EQ(line_number(2)->last_descriptor, &descriptor[2]);
    // The line begins with height 20 and ends with 12, and the larger one counts; the third line
    // has just the 12.
    EXPECT_EQ(line_number(2)->height, 20);
    EXPECT_EQ(line_number(3)->first_descriptor, &descriptor[2]);
    EXPECT_EQ(line_number(3)->height, 12);
    EXPECT_EQ(descriptor_number(w, 3), &descriptor[2]);
    EXPECT_EQ(descriptor_number(w, 4), nullptr);
    EXPECT_EQ(descriptor_number(w, 0), nullptr);
}

TEST(line_store_markup, stripping_drops_every_escape_and_the_descriptor_numbers)
{
    // Stripping is not the same as showing. "@@" leaves nothing and "@x" leaves the x, because
    // each escape is dropped by itself; in "@@t1z" the second one still takes "t1" with it.
    struct {
        const char *text, *stripped;
    } cases[] = {{"@t2hello@t1 world", "hello world"}, {"@@x", "x"}, {"@@", ""}, {"@x", "x"},
                 {"@t123", "3"}, {"a@", "a"}, {"@@t1z", "z"}, {"@T45", ""}, {"no markup", "no markup"}};
    for (const auto &c : cases) {
        char out[64];
        EXPECT_EQ(strip_markup(c.text, '@', out), strlen(c.stripped)) << c.text;
        EXPECT_STREQ(out, c.stripped) << c.text;
        // Without an output buffer the function only counts, so a caller can ask for the size
        // first.
        EXPECT_EQ(strip_markup(c.text, '@', nullptr), strlen(c.stripped)) << c.text;
    }
    char out[16];
    strip_markup("#t2a@b", '#', out);
    EXPECT_STREQ(out, "a@b") << "only the window's own escape is markup";
}

TEST_F(text_window_store, the_text_copies_end_every_line_with_cr_lf)
{
    write("ab\n");
    EXPECT_EQ(window_text(w, nullptr, false) + 1, 7u) << "ab and an empty line";
    free_lines(w);
    write("abc\r\ndef\n");
    EXPECT_EQ(text(false), "abc\r\ndef\r\n\r\n");
    free_lines(w);
    write("@t2hello@t1 world\n@@x");
    EXPECT_EQ(text(false), "@t2hello@t1 world\r\n@@x\r\n") << "raw, markup included";
    EXPECT_EQ(text(true), "hello world\r\nx\r\n");
    free_lines(w);
    EXPECT_EQ(text(false), "");
}

TEST_F(text_window_store, the_selection_runs_from_its_start_to_its_end_both_included)
{
    write("alpha beta\ngamma delta\nepsilon");
    window_line *first = line_number(1), *second = line_number(2), *third = line_number(3);
    w.selection_start_line = first;
    // Offset 6 is the "b" of "beta", and offset 2 on the next line is the "m", which is included.
    // Lines in between are joined by CR LF, but none follows the last character.
    w.selection_start_position = first->text + 6;
    w.selection_end_line = second;
    w.selection_end_position = second->text + 2;
    EXPECT_EQ(selection(), "beta\r\ngam");

    w.selection_end_line = third;
    w.selection_end_position = third->text;
    EXPECT_EQ(selection(), "beta\r\ngamma delta\r\ne");

    w.selection_end_line = first;
    w.selection_end_position = first->text + 7;
    EXPECT_EQ(selection(), "be");
}

TEST_F(text_window_store, a_selection_end_beyond_its_line_reads_nothing_past_it)
{
    write("short\nline two");
    window_line *first = line_number(1), *second = line_number(2);
    w.selection_start_line = first;
    w.selection_start_position = first->text + 2;
    w.selection_end_line = first;
    w.selection_end_position = first->text + 5;  // its NUL: the line's end
    EXPECT_EQ(selection(), "ort");

    w.selection_start_position = first->text + 5;
    w.selection_end_line = second;
    w.selection_end_position = second->text + 3;
    EXPECT_EQ(selection(), "\r\nline") << "a start at the line's end takes nothing of it";

    // A start outside its line is treated as the line's end, so nothing of that line is taken but
    // the line end still is.
    w.selection_start_position = second->text;  // not within the start line
    EXPECT_EQ(selection(), "\r\nline");

    w.selection_start_position = first->text;
    w.selection_end_line = nullptr;
    EXPECT_EQ(selection(), "short") << "without an end the start line ends the selection";
}

TEST_F(text_window_store, the_second_line_is_found_from_any_line)
{
    write("1\n2\n3");
    EXPECT_EQ(second_line_from(w.current_line), line_number(2));
    EXPECT_EQ(second_line_from(line_number(2)), line_number(2));
    // The search cannot reach the second line from the first one and gives null, even though a
    // second line exists.
    EXPECT_EQ(second_line_from(w.first_line), nullptr);
}

}  // namespace
