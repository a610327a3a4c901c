// The option lists of format codes natively: the one reader of a list, the
// colour names, the bracketed strings and the choice between a list and a
// string after a code.
#include "dialog_fake_platform.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/format_options.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The parsers under test take a writable text through a cursor and move it past what they read, so
// the tests check the value, the rest left at the cursor and, for bad input, the message of the
// dialog_fatal_error that stops them. read_list and message_of turn that exception into text,
// which lets good and bad input share one table. The parsers also work on globals such as
// current_window and hidden_length_cursor, so SetUp gives each test a fresh window and TearDown
// empties window_list again.
class format_options : public testing::Test {
protected:
    void SetUp() override
    {
        current_window = new_fancy_window();
        current_window->argument_descriptor = nullptr;
        continuation_suffix[0] = '\0';
        hidden_length_cursor = nullptr;
    }
    void TearDown() override
    {
        // The loop looks at the head again after each call, so it ends only because
        // destroy_fancy_window takes the window off window_list.
        while (window_list)
            destroy_fancy_window(window_list);
        current_window = nullptr;
    }
};

// The fatal text of a call, or "".
template <typename F> std::string message_of(F call)
{
    // Only dialog_fatal_error is turned into text; another exception still fails the test. As a
    // normal return gives "", a table row with an empty message asserts that the call did not
    // stop.
    try {
        call();
    } catch (const dialog_fatal_error &e) {
        return e.what();
    }
    return "";
}

// An option's number is its place here counted from 1, so the order matters to the expected
// strings below. A trailing "=" marks an option that takes a value, and the null pointer ends the
// table.
const char *const kSomeWindowOptions[] = {"no_caption", "maximise", "topmost", "title=", nullptr};

// The numbers a list reads, each "=" option with its value, up to the end;
// the message when it stops.
std::string read_list(const char *list, option_keyword_table table = kSomeWindowOptions)
{
    // A copy, because the reader wants a writable cursor and the lists are literals or const
    // strings.
    std::string text = list, read;
    char *cursor = text.data();
    try {
        // Number 0 means the end of the list, which is why the options count from 1 and the table
        // is indexed with n - 1.
        while (int n = get_format_option(&cursor, table, "is an invalid window option")) {
            read += std::to_string(n);
            if (table[n - 1][strlen(table[n - 1]) - 1] == '=')
                read += std::string("<") + option_value + ">";
            read += " ";
        }
    } catch (const dialog_fatal_error &e) {
        // The message replaces what was read before it: "[no_caption,bogus]" gives the message
        // alone, not "1 " and then the message.
        return e.what();
    }
    return read + "|" + cursor;
}

TEST_F(format_options, lists_are_read_option_by_option)
{
    // An unknown name is reported with at most 50 characters, so sixty letters come back as fifty.
    const std::string sixty(60, 'q'), fifty(50, 'q');
    // Longer than a value may be: the first 199 characters are kept and the rest is dropped
    // without a stop.
    const std::string long_value(250, 'v');
    // In "[ No-Caption , TOPMOST]rest" the blanks around names go, capitals are folded and "-"
    // counts as "_", which gives 1 and 3 and leaves the cursor at "rest". Values keep their case
    // but lose outer blanks, even inside quotes. A comma may end a list but not begin one, and the
    // end of the text closes a list as "]" does, unless a quote is still open.
    const struct {
        std::string list, read;
    } cases[] = {
        {"[ No-Caption , TOPMOST]rest", "1 3 |rest"},
        {"[no_caption,maximise,topmost]", "1 2 3 |"},
        {"[]x", "|x"},
        {"[ ]x", "|x"},
        {"[topmost,]x", "3 |x"},
        {"[topmost ,  ]x", "3 |x"},
        {"[title='Results, run 2']x", "4<Results, run 2> |x"},
        {"[title=\"it's\",topmost]", "4<it's> 3 |"},
        {"[title= plain ,topmost]", "4<plain> 3 |"},
        {"[title='padded   ']", "4<padded> |"},
        {"[title=]", "4<> |"},
        {"[TITLE=MiXeD]", "4<MiXeD> |"},
        {"[title='" + long_value + "']", "4<" + long_value.substr(0, 199) + "> |"},
        {"[topmost", "3 |"},
        {"[title='open", "Unterminated quoted string in option parameter"},
        {"[title=\"open'", "Unterminated quoted string in option parameter"},
        {"[no_caption,bogus]", "bogus is an invalid window option"},
        {"[No-Such-Thing]", "no_such_thing is an invalid window option"},
        {"[top most]", "top is an invalid window option"},
        {"[,topmost]", " is an invalid window option"},
        {"[topmost=]", "topmost= is an invalid window option"},
        {"[" + sixty + "]", fifty + " is an invalid window option"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(read_list(c.list.c_str()), c.read);
    }
}

TEST_F(format_options, a_star_entry_takes_any_name_after_the_exact_ones)
{
    // The "*" stands before "beta", yet "beta" must give 3 and not 2: the whole table is searched
    // for the exact name before the star takes it. "gamma" matches nothing else and gives 2.
    const char *const table[] = {"alpha", "*", "beta", nullptr};
    EXPECT_EQ(read_list("[beta,gamma,alpha]", table), "3 2 1 |");
    // With no entries at all a name stops, while the empty list still reads as a plain end.
    const char *const none[] = {nullptr};
    EXPECT_EQ(read_list("[x]", none), "x is an invalid window option");
    EXPECT_EQ(read_list("[]", none), "|");
}

TEST_F(format_options, colour_names_from_the_table)
{
    // The low byte of a colour is red and the high one blue, so red is 0x0000FF and yellow, red
    // with green, is 0x00FFFF. Names match in either case, and "button" equals "btnface" as long
    // as no other source supplies the face colour.
    const struct {
        const char *text;
        colour_word colour;
        const char *rest;
    } cases[] = {
        {"[grey]", 0xC0C0C0, ""},        {"[GrAy]x", 0xC0C0C0, "x"},     {"[red]", 0x0000FF, ""},
        {"[Green]", 0x00FF00, ""},       {"[blue]", 0xFF0000, ""},       {"[yellow]", 0x00FFFF, ""},
        {"[white]", 0xFFFFFF, ""},       {"[BLACK]", 0x000000, ""},      {"[scrollbar]", fake_system_colour(0), ""},
        {"[window]", fake_system_colour(5), ""},     {"[btnface]", fake_system_colour(15), ""},
        {"[InactiveCaptionText]", fake_system_colour(19), ""},
        {"[button]", fake_system_colour(15), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        char *cursor = text.data();
        EXPECT_EQ(get_user_colour(&cursor), c.colour);
        EXPECT_STREQ(cursor, c.rest);
    }
    // The lookup by itself takes the bare name, without brackets or cursor.
    EXPECT_EQ(colour_of_name("grey"), 0xC0C0C0u);
}

TEST_F(format_options, unknown_and_malformed_colours_stop)
{
    const std::string sixty(60, 'p');
    // The name is reported in capitals, uncut and with its blanks: "[ grey]" is not trimmed to a
    // known colour, and sixty letters come back as sixty, unlike option names. A missing bracket
    // on either side gives the other message, before a name is looked up.
    const struct {
        std::string text, message;
    } cases[] = {
        {"[pink]", "The colour PINK is not recognised"},
        {"[ grey]", "The colour  GREY is not recognised"},
        {"[]", "The colour  is not recognised"},
        {"[" + sixty + "]", "The colour " + std::string(60, 'P') + " is not recognised"},
        {"[" + std::string(50, 'g') + "]", "The colour " + std::string(50, 'G') + " is not recognised"},
        {"grey", "Invalid colour specification"},
        {"[grey", "Invalid colour specification"},
        {"", "Invalid colour specification"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        char *cursor = text.data();
        EXPECT_EQ(message_of([&] { get_user_colour(&cursor); }), c.message);
    }
}

colour_word library_face() { return 0x00ABCDEF; }

TEST_F(format_options, button_is_the_library_face_colour_from_first_use)
{
    button_face_colour_source = library_face;
    std::string text = "[button]";
    char *cursor = text.data();
    EXPECT_EQ(get_user_colour(&cursor), 0x00ABCDEFu);
    // With the source gone, the second lookup can give 0x00ABCDEF only from the stored value. This
    // also keeps library_face from reaching other tests.
    button_face_colour_source = nullptr;
    // The first call moved the cursor past the bracket, so it goes back to the start.
    cursor = text.data();
    EXPECT_EQ(get_user_colour(&cursor), 0x00ABCDEFu);  // filled once
}

TEST_F(format_options, a_bracket_opens_a_list_only_when_no_string_can_follow)
{
    // Where no string may follow, a leading "[" is enough. Where one may, "[hscrollbar]" could be
    // the string itself, so it is a list only if "[" or "@" comes directly after its "]", or if
    // the "]" is absent. In "[a]b[c]" the "b" comes between, so the first bracket is the string.
    const struct {
        const char *text;
        bool string_may_follow, options;
    } cases[] = {
        {"[hscrollbar]", false, true},  {"[hscrollbar]", true, false}, {"[hscrollbar][caption]", true, true},
        {"[wide]@", true, true},        {"[open", true, true},         {"[a]b[c]", true, false},
        {"x[a]", false, false},         {"x[a]", true, false},         {"", true, false},
        {"[]", true, false},            {"[][x]", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bracket_opens_options(c.text, c.string_may_follow), c.options);
    }
}

TEST_F(format_options, standard_strings_from_brackets_or_arguments)
{
    // An empty message marks a row that must succeed; rows with a null text must stop. The first
    // "]" ends a string, so "[a[b]c]" gives "a[b" and leaves "c]": brackets do not nest here.
    const struct {
        const char *format, *text, *rest, *message;
    } cases[] = {
        {"[OK]%bt", "OK", "%bt", ""},
        {"[]x", "", "x", ""},
        {"[two\nlines]", "two\nlines", "", ""},
        {"[a[b]c]", "a[b", "c]", ""},
        {"[open", nullptr, nullptr, "Missing ']' in string for button"},
        {"OK", nullptr, nullptr, "Missing character string for button"},
        {"", nullptr, nullptr, "Missing character string for button"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        std::string format = c.format;
        char *cursor = format.data();
        // None of these formats holds an "@", so the single zero word only gives the argument
        // pointer something valid to point at.
        std::vector<argument_word> words = {0};
        char *arguments = reinterpret_cast<char *>(words.data());
        char *text = nullptr;
        EXPECT_EQ(message_of([&] { text = get_standard_string(&cursor, &arguments, "button"); }), c.message);
        if (c.text) {
            EXPECT_STREQ(text, c.text);
            EXPECT_STREQ(cursor, c.rest);
        }
    }
    char argument_text[] = "From the argument";
    std::vector<argument_word> words = {reinterpret_cast<argument_word>(argument_text), 0};
    char *arguments = reinterpret_cast<char *>(words.data());
    std::string format = "@rest";
    char *cursor = format.data();
    // This compares addresses, not characters: in a window without the Fortran flag the "@" hands
    // back the caller's own string, uncopied.
    EXPECT_EQ(get_standard_string(&cursor, &arguments, "button"), argument_text);
    EXPECT_STREQ(cursor, "rest");
    EXPECT_EQ(arguments, reinterpret_cast<char *>(words.data() + 1));
}

TEST_F(format_options, a_bracketed_string_clears_the_fortran_string_marker)
{
    char variable[8] = "CAPTION";
    current_window->flags |= window_flag::kFortranWindow;
    std::vector<argument_word> words = {reinterpret_cast<argument_word>(variable)};
    // The length of the CHARACTER variable travels in a list of its own, read through
    // hidden_length_cursor: 7 for "CAPTION", without the terminator.
    std::vector<argument_word> lengths = {7};
    hidden_length_cursor = reinterpret_cast<char *>(lengths.data());
    char *arguments = reinterpret_cast<char *>(words.data());
    std::string format = "@[Plain]";
    char *cursor = format.data();
    EXPECT_STREQ(get_standard_string(&cursor, &arguments, "button"), "CAPTION");
    EXPECT_EQ(last_fortran_string.variable, variable);
    // The same cursor now meets a bracket. If the marker from the "@" survived this call, a later
    // save_fortran_string_binding would tie the plain text to the earlier variable.
    EXPECT_STREQ(get_standard_string(&cursor, &arguments, "button"), "Plain");
    EXPECT_EQ(last_fortran_string.variable, nullptr);
    EXPECT_EQ(last_fortran_string.copy, nullptr);
}

}  // namespace
