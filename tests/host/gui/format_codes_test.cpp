// The format-code interpreter's frame natively: the table of the 153 codes,
// the dispatch to the text output group's action (a fake here), the code
// shown as written when nothing acts, the refusal of unused modifiers in
// their order, the dialog-resource guard and the help texts of "?".
#include "dialog_fake_platform.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the format scanner and interpret_format_code with a fake action in place of the real text
// output, and judges the result by the fatal text, the codes recorded in acted and the fields of
// the window records. The fixture opens a new window for each test, and run feeds one format
// through and turns a fatal error into its message. Several runs in one test share that window, so
// flags and controls left by one are seen by the next.
constexpr int32_t code_of(const char *letters) { return (letters[0] - 'a' + 'A') * 256 + (letters[1] - 'a' + 'A'); }

// What the fake text output action does: acts on NL, WS and WD; WS makes a
// text control, WD an edit box with its spin control.
std::vector<std::string> acted;
// Returning 0 tells the interpreter that nobody acted, which leads to the unrecognised code
// message; 1 means the code was handled.
int fake_text_output(char **, char **, const format_code &code)
{
    // Undoes the packing of code_of: the first letter is the high byte and the second the low one.
    const char letters[3] = {static_cast<char>(code.code >> 8), static_cast<char>(code.code & 0xFF), '\0'};
    if (strcmp(letters, "NL") && strcmp(letters, "WS") && strcmp(letters, "WD"))
        return 0;
    acted.push_back(letters);
    if (letters[0] == 'W')
        new_window_control(letters[1] == 'S' ? kStaticText : 3);
    // WD makes two controls in one go, which the help text test relies on.
    if (letters[1] == 'D')
        new_window_control(25);
    return 1;
}

void on_text(const char *, size_t, int, void *) {}
void on_code(char **format, char **arguments, const format_code &code, void *)
{
    interpret_format_code(format, arguments, code, fake_text_output);
}

class format_codes : public testing::Test {
protected:
    void SetUp() override
    {
        acted.clear();
        open_test_window();
    }
    void TearDown() override { close_test_windows(); }
    // The format's codes through the frame; the fatal text, or "".
    static std::string run(const char *format, std::vector<uintptr_t> words = {})
    {
        // The extra zero word gives the cursor valid storage even when a format takes no
        // arguments.
        words.push_back(0);
        char *cursor = reinterpret_cast<char *>(words.data());
        try {
            scan_format(format, &cursor, {on_text, on_code, nullptr});
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
        return "";
    }
    // Each format stops with its message.
    static void expect_messages(const std::vector<std::pair<const char *, const char *>> &cases)
    {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.first);
            EXPECT_EQ(run(c.first), c.second);
        }
    }
};

TEST_F(format_codes, the_153_codes_each_in_one_group)
{
    // The sizes add up to 153, the number of codes in the title.
    const int sizes[kCodeGroups] = {22, 11, 28, 22, 25, 16, 7, 22};
    std::set<std::string> all;
    for (int g = 0; g < kCodeGroups; ++g) {
        const std::string list = codes_of_group(static_cast<code_group>(g));
        int count = 0;
        // Each entry takes three characters, two letters and a separator, and the condition also
        // admits a last entry without a separator.
        for (size_t i = 0; i + 1 < list.size(); i += 3, ++count) {
            const std::string code = list.substr(i, 2);
            // A failed insert means that the code already appeared, in this group or an earlier
            // one.
            EXPECT_TRUE(all.insert(code).second) << code;
            code_facts facts{};
            ASSERT_TRUE(find_format_code(code_of(code.c_str()), facts)) << code;
            EXPECT_EQ(static_cast<int>(facts.group), g) << code;
        }
        EXPECT_EQ(count, sizes[g]) << g;
    }
    EXPECT_EQ(all.size(), static_cast<size_t>(kFormatCodes));
    int refused = 0;
    for (const std::string &code : all) {
        code_facts facts{};
        find_format_code(code_of(code.c_str()), facts);
        refused += facts.refused_with_dialog;
    }
    EXPECT_EQ(refused, 40);
    code_facts none{};
    EXPECT_FALSE(find_format_code(code_of("zq"), none));
}

TEST_F(format_codes, a_code_nothing_acts_on_is_shown_as_written)
{
    // The message repeats the modifiers as written but leaves out the bracketed text. In the last
    // format %nl is carried out before %ca stops the scan, as acted shows afterwards.
    expect_messages({
        {"%zq", "Unrecognised format code - %zq "},
        {"ab %`3zq cd", "Unrecognised format code - %`3zq "},
        {"%^?12.5Bt[OK]", "Unrecognised format code - %^?12.5Bt "},
        {"%nl%ca[Title]", "Unrecognised format code - %ca "},
    });
    EXPECT_EQ(acted, std::vector<std::string>{"NL"});
    EXPECT_EQ(std::string(current_code_letters, 2), "CA");
}

TEST_F(format_codes, unused_modifiers_are_refused_grave_caret_tilde_in_that_order)
{
    // The order of the checks decides, not the order in the format: %~^nl reports the caret. In
    // the last format %`ws and %0+-wd pass, and the scan stops at the third code.
    expect_messages({
        {"%`^~nl", "Unexpected use of ` character in 'NL' format"},
        {"%~^nl", "Unexpected use of ^ character (call-back specifier)\nin 'NL' format"},
        {"%~nl", "Unexpected use of ~ character (grey control specifier)\nin 'NL' format"},
        {"%^ws", "Unexpected use of ^ character (call-back specifier)\nin 'WS' format"},
        {"%`ws%0+-wd%`5nl", "Unexpected use of ` character in 'NL' format"},
    });
}

TEST_F(format_codes, a_dialog_resource_window_refuses_the_forty)
{
    current_window->dialog_resource = 3;
    EXPECT_EQ(run("%ws"), "");
    EXPECT_EQ(run("%nl"), "%nl cannot be used with %di");
    current_window->dialog_resource = 0;
    EXPECT_EQ(run("%nl"), "");
    // Using %nl in an ordinary window marks it with -1, so a %di that comes later is refused by
    // the check below.
    EXPECT_EQ(current_window->dialog_resource, -1);
    try {
        check_dialog_resource_allowed();
        FAIL() << "no error";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "%DI is incompatible with one or more previous format codes");
    }
}

TEST_F(format_codes, help_texts_go_to_the_controls_the_code_made)
{
    const char *from_argument = "From\nthe argument";
    // The first help text stands in brackets, while @ takes the second from the argument list.
    EXPECT_EQ(run("%?ws[A help text]%?wd@", {reinterpret_cast<uintptr_t>(from_argument)}), "");
    window_control *text = current_window->first_control;
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->next, nullptr);
    window_control *edit = text->next, *spin = edit->next;
    ASSERT_NE(spin, nullptr);
    EXPECT_STREQ(text->help, "A help text");
    EXPECT_EQ(text->help_width, 11);
    EXPECT_EQ(text->help_height, 1);
    EXPECT_STREQ(edit->help, from_argument);
    EXPECT_EQ(edit->help_height, 2);
    // Only the first control a code makes receives the help, so the spin control beside the edit
    // box has none.
    EXPECT_EQ(spin->help, nullptr);
    // The window keeps the largest size over its help texts: widths 11 and 12 give 12, and heights
    // 1 and 2 give 2.
    EXPECT_EQ(current_window->help_width, 12);
    EXPECT_EQ(current_window->help_height, 2);
    EXPECT_TRUE(current_window->flags & window_flag::kHelpPresent);
    EXPECT_EQ(run("%?ws no bracket"), "Missing help string");
}

}  // namespace
