// The file dialogs' name arithmetic natively: the initial name's tidying and
// offsets, the pattern file dialog's directory, pattern and filter, the
// filter lists of pairs and the paths of a multiple selection.
#include "gui/core/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the file dialogs' path handling on plain strings, with no dialog open. Names are
// tidied and split in place in writable buffers, while filter lists and joined paths go into
// buffers the caller has sized. Filter lists are therefore built in two steps, first asking for
// the size and then filling, and the tests compare that size with the exact bytes expected.
TEST(file_names, initial_names_lose_trailing_blanks_then_a_final_separator)
{
    const struct {
        const char *given, *tidied;
    } cases[] = {
        {"report.txt", "report.txt"}, {"report.txt   ", "report.txt"}, {"c:\\data\\", "c:\\data"},
        {"c:\\data\\  ", "c:\\data"},  {"c:\\", "c"},                   {"c:", "c"},
        {"a\\\\", "a\\"},               {"   ", ""},                     {"", ""},
        {" name", " name"},            {"a:b\\", "a:b"},
    };
    for (const auto &c : cases) {
        std::string name = c.given;
        force_validfilename(name.data());
        EXPECT_STREQ(name.c_str(), c.tidied) << '"' << c.given << '"';
    }
    force_validfilename(nullptr);
}

TEST(file_names, offsets_count_from_zero_after_the_last_separator_and_first_dot)
{
    // Both offsets count from the start of the path. In c:\data\run.1.dat the name starts at 8 and
    // the extension after its first dot, at 12. A colon separates as a backslash does, and an
    // extension of 0 means the name has no dot, whatever dots the directory has.
    const struct {
        const char *path;
        int name, extension;
    } cases[] = {
        {"c:\\data\\run.1.dat", 8, 12}, {"report.txt", 0, 7}, {"c:notes", 2, 0}, {"a.b\\c", 4, 0},
        {"dir\\", 4, 0},                 {"", 0, 0},           {".profile", 0, 1},
    };
    for (const auto &c : cases) {
        int name = -1, extension = -1;
        getoffsets_tofilename(c.path, &name, &extension);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(file_names, pattern_names_give_directory_final_component_and_pattern)
{
    // The pattern is a star and the last extension, so name.tar.gz gives *.gz, but a star already
    // in the name starts the pattern itself: A*B.DAT gives *B.DAT. Without either it is *.*.
    const struct {
        const char *given, *directory, *name, *pattern;
    } cases[] = {
        {"C:\\PICS\\*.PCX", "C:\\PICS", "*.PCX", "*.PCX"},
        {"REPORT.TXT", "", "REPORT.TXT", "*.TXT"},
        {"NOTES", "", "NOTES", "*.*"},
        {"A*B.DAT", "", "A*B.DAT", "*B.DAT"},
        {"\\*.BMP", "", "*.BMP", "*.BMP"},
        {"DATA*.F95", "", "DATA*.F95", "*.F95"},
        {"RESULT.BMP", "", "RESULT.BMP", "*.BMP"},
        {"a.b\\c\\name.tar.gz", "a.b\\c", "name.tar.gz", "*.gz"},
        {"C:\\DIR\\", "C:\\DIR", "", "*.*"},
        {"*", "", "*", "*"},
        {"", "", "", "*.*"},
    };
    for (const auto &c : cases) {
        std::string name = c.given;
        // The room is measured on the untouched input, because the split below shortens name to
        // its final component.
        std::vector<char> directory(file_names::pattern_room(c.given)), pattern(file_names::pattern_room(c.given));
        file_names::split_pattern_name(name.data(), directory.data(), pattern.data());
        EXPECT_STREQ(directory.data(), c.directory) << c.given;
        EXPECT_STREQ(name.c_str(), c.name) << c.given;
        EXPECT_STREQ(pattern.data(), c.pattern) << c.given;
    }
}

TEST(file_names, filter_lists_hold_their_pairs_and_a_final_nul)
{
    const size_t one = file_names::pattern_filter_size("*.PCX");
    std::vector<char> list(one);
    file_names::make_pattern_filter("*.PCX", list.data());
    const char raw_one[] = "Files (*.PCX)\0*.PCX\0";
    // sizeof counts the literal's own NUL, which serves as the one that ends the list: 13 + 1 + 5
    // + 1 + 1 = 21 bytes.
    ASSERT_EQ(one, sizeof raw_one);
    // Compared with explicit lengths, as a C string comparison would stop at the first inner NUL.
    EXPECT_EQ(std::string(list.data(), one), std::string(raw_one, sizeof raw_one));

    const char *descriptions[] = {"Text files", "Data"};
    const char *patterns[] = {"*.txt", "*.dat;*.bin"};
    const char raw[] = "Text files (*.txt)\0*.txt\0Data (*.dat;*.bin)\0*.dat;*.bin\0";  // and its own NUL
    const std::string expected(raw, sizeof raw);
    const size_t size = file_names::filter_list_size(descriptions, patterns, 2);
    ASSERT_EQ(size, expected.size());
    std::vector<char> pairs(size);
    file_names::make_filter_list(descriptions, patterns, 2, pairs.data());
    EXPECT_EQ(std::string(pairs.data(), size), expected);

    // With no pairs the list is still one byte, the final NUL.
    ASSERT_EQ(file_names::filter_list_size(descriptions, patterns, 0), 1u);
    char empty = 'x';
    file_names::make_filter_list(descriptions, patterns, 0, &empty);
    EXPECT_EQ(empty, '\0');
}

TEST(file_names, selected_paths_need_room_for_the_separator_and_nul)
{
    const std::string directory = "C:\\work";
    const std::string full = "C:\\work\\a3.txt";
    // The filler shows what was written: a refused join must leave all 40 characters alone, and a
    // successful one nothing past its NUL.
    std::string name(40, 'Z');
    // The path has 7 + 1 + 6 = 14 characters, so room for 14 is refused for want of the NUL and 15
    // is enough.
    EXPECT_FALSE(file_names::join_selected_path(directory.c_str(), directory.size(), "a3.txt", name.data(),
                                                static_cast<int>(full.size())));
    EXPECT_EQ(name, std::string(40, 'Z'));
    ASSERT_TRUE(file_names::join_selected_path(directory.c_str(), directory.size(), "a3.txt", name.data(),
                                               static_cast<int>(full.size() + 1)));
    EXPECT_STREQ(name.c_str(), full.c_str());
    EXPECT_EQ(name[full.size() + 1], 'Z');
    // A negative room has to be refused too, not taken as a huge unsigned size.
    EXPECT_FALSE(file_names::join_selected_path(directory.c_str(), directory.size(), "a3.txt", name.data(), -1));
}

}  // namespace
