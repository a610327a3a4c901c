// The texts controls show of their variables, natively: numbers for edit
// boxes (the exponent form beside a step-by-step reference), the list diff
// counted over a fake list, the Fortran item count, the parameter block's
// sort and lines, and the names of the settings file.
#include "dialog_fake_platform.h"
#include "gui/dialog/control_values.h"
#include "gui/dialog/info_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the texts that dialog controls show against tables of expected strings and, where a table
// would not reach far enough, against slower models kept here: stepwise_exponent for the exponent
// form, a stable sort of indices for the parameter sort. The list diff runs through add_list_item
// over a fake_list whose callbacks count deletions and insertions, so the work done is compared as
// well as the result. Some tests share globals such as current_window, posted_messages,
// deferred_error and the info table, so the order in which they set, use and reset them matters.
std::string float_string(double value, int32_t n, double limit)
{
    std::vector<char> buffer(float_text_capacity(n));
    float_text(buffer.data(), value, n, limit);
    EXPECT_LT(strlen(buffer.data()), buffer.size());
    return buffer.data();
}

// The exponent form found by lowering the precision one digit at a time.
std::string stepwise_exponent(double value, int32_t n)
{
    // Starts three digits too long and comes down. For 0.001 and n = 10 the first text,
    // 1.0000000E-03, has 13 characters; at precision 4 it is 1.0000E-03, which has exactly 10.
    int precision = n - 3 > 0 ? n - 3 : 0;
    const int width = n - 1 > 0 ? n - 1 : 0;
    // Large enough for the widest n tried, 1500: 1497 decimals plus sign, digit, point and an
    // exponent such as E-300 make 1505 characters.
    char text[2048];
    snprintf(text, sizeof text, "%*.*E", width, precision, value);
    // Precision is not lowered below 1, so in a very small box the text stays longer than n: with
    // n = 5 the result is 1.0E-03, 7 characters.
    while (static_cast<int>(strlen(text)) > n && precision > 1)
        snprintf(text, sizeof text, "%*.*E", width, --precision, value);
    return text;
}

struct float_case {
    double value;
    int32_t n;
    const char *text;
};

TEST(FloatText, FixedWhileItFitsElseTheExponentForm)
{
    // A value that outgrows the box changes form: 12345678901 has 11 digits, one more than n = 10,
    // and becomes 1.2346E+10. A minus sign takes its place from the decimals, so -0.001 keeps
    // three of them where 0.001 keeps four.
    const float_case cases[] = {
        {1234.5, 10, "1234.5"},
        {0.001, 10, "1.0000E-03"},
        {0.0, 10, "0"},
        {2.0, 10, "2"},
        {1.5, 10, "1.5"},
        {-1234.5, 10, "-1234.5"},
        {0.01, 10, "0.01"},          // the limit itself is fixed
        {0.25, 11, "0.25"},
        {100.0, 11, "100"},
        {1e20, 10, "1.0000E+20"},    // the point at 21 is past the box
        {123456789.0, 10, "123456789"},
        {1234567890.0, 10, "1234567890"},  // no point left: p is the last character
        {12345678901.0, 10, "1.2346E+10"},
        {1.0 / 3.0, 10, "0.3333333"},  // precision 7
        {1.0 / 3.0, 6, "0.3333"},      // precision at least 6, then cut after 6 characters
        {-0.001, 10, "-1.000E-03"},
    };
    // The limit 0.0 passed here acts as 0.01, which is why 0.001 takes the exponent form although
    // its fixed text would fit.
    for (const float_case &c : cases)
        EXPECT_EQ(float_string(c.value, c.n, 0.0), c.text) << c.value << " in " << c.n;
}

TEST(FloatText, TheLimitOfTheFixedForm)
{
    // Below the limit the exponent form is used whatever the room: 5.0 fits easily in 10
    // characters, but under a limit of 10.0 it still becomes 5.0000E+00.
    EXPECT_EQ(float_string(0.001, 10, 0.0001), "0.001");
    EXPECT_EQ(float_string(0.001, 10, 0.01), "1.0000E-03");
    EXPECT_EQ(float_string(5.0, 10, 10.0), "5.0000E+00");

    // float_to_char has no limit parameter and follows the rf_exp_limit entry instead. The three
    // conversions run in the order unset, set, zero, and the first one shows the default only
    // while nothing has stored that entry.
    ASSERT_TRUE(info_table_allocate());
    std::vector<char> buffer(float_text_capacity(10));
    float_to_char(buffer.data(), 0.001, 10);
    EXPECT_STREQ(buffer.data(), "1.0000E-03") << "without rf_exp_limit the limit is 0.01";
    info_set_double("rf_exp_limit", 0.0001);
    float_to_char(buffer.data(), 0.001, 10);
    EXPECT_STREQ(buffer.data(), "0.001");
    info_set_double("rf_exp_limit", 0.0);
    float_to_char(buffer.data(), 0.001, 10);
    EXPECT_STREQ(buffer.data(), "1.0000E-03") << "a limit of 0 is 0.01";
}

TEST(FloatText, TheExponentFormIsTheOneFoundDigitByDigit)
{
    // The constant seed repeats the same values on each run, so a failing value can be found
    // again.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, -3);
    for (int32_t n : {1, 2, 3, 4, 5, 8, 10, 11, 15, 25, 60, 400, 1500}) {
        for (int i = 0; i < 200; ++i) {
            const double value = mantissa(random) * std::pow(10.0, exponent(random));
            // The largest product is 10 x 10^-3 = 0.01, so this drops just that boundary and zero,
            // both of which are shown in fixed form and have no exponent text to compare.
            if (std::fabs(value) >= 0.01 || value == 0.0)
                continue;  // fixed
            EXPECT_EQ(float_string(value, n, 0.0), stepwise_exponent(value, n)) << value << " in " << n;
        }
        // Values at the edges of rounding and range. At four decimals 9.99999e-100 rounds up to
        // 1.0000E-99, whose exponent is a digit shorter, so it fits 10 characters where an
        // exponent of E-100 would need 11. 5e-324 is the smallest double above zero.
        for (double value : {0.0099999999999, 9.99999e-100, -9.99999e-10, 1e-300, 5e-324, -2.2250738585072014e-308})
            EXPECT_EQ(float_string(value, n, 0.0), stepwise_exponent(value, n)) << value << " in " << n;
    }
}

TEST(ControlTexts, TrailingBlanksAndBlankTexts)
{
    struct pair_case {
        const char *a, *b;
        // 0 for equal and 1 for different, without an order: abc against abd gives 1, where strcmp
        // would give a negative number. Only trailing blanks are ignored; leading and inner ones
        // count.
        int result;
    };
    const pair_case cases[] = {
        {"abc", "abc", 0}, {"abc  ", "abc", 0}, {"abc", "abc   ", 0}, {"", "   ", 0}, {"", "", 0},
        {"abc", "abd", 1}, {"abc", "ab", 1},    {"ab c", "ab", 1},    {" a", "a", 1}, {"a", "", 1},
    };
    for (const pair_case &c : cases)
        EXPECT_EQ(strcmp_ts(c.a, c.b), c.result) << '"' << c.a << "\" \"" << c.b << '"';
    EXPECT_EQ(non_blank("   "), 0);
    EXPECT_EQ(non_blank(""), 0);
    EXPECT_EQ(non_blank(nullptr), 0);
    EXPECT_EQ(non_blank("  x "), 1);
}

// ---- The list diff ----------------------------------------------------------------------
struct fake_list {
    // Indexed from 0 by the callbacks, while add_list_item is given positions that count from 1.
    std::vector<std::string> items;
    int deletes = 0, inserts = 0;
};
// Gives -1 for an index outside the list, which keeps the end of the list apart from an empty item
// of length 0.
int32_t fake_length(void *l, int32_t i)
{
    auto &f = *static_cast<fake_list *>(l);
    return i >= 0 && i < static_cast<int32_t>(f.items.size()) ? static_cast<int32_t>(f.items[i].size()) : -1;
}
// Checks nothing: the index must be valid and the buffer must hold the item and its NUL.
void fake_get(void *l, int32_t i, char *buffer) { strcpy(buffer, static_cast<fake_list *>(l)->items[i].c_str()); }
// Returns the number of items left, or -1 for a bad index, which is not counted as a deletion.
int32_t fake_delete(void *l, int32_t i)
{
    auto &f = *static_cast<fake_list *>(l);
    if (i < 0 || i >= static_cast<int32_t>(f.items.size()))
        return -1;
    ++f.deletes;
    f.items.erase(f.items.begin() + i);
    return static_cast<int32_t>(f.items.size());
}
void fake_insert(void *l, int32_t i, const char *text)
{
    auto &f = *static_cast<fake_list *>(l);
    ++f.inserts;
    // An index past the end appends: in a list of 2 items, index 5 is held to 2. A negative index
    // turns into a huge size_t and appends too.
    f.items.insert(f.items.begin() + std::min<size_t>(static_cast<size_t>(i), f.items.size()), text);
}

// Fills the list from the array as a refresh does: each item, then null.
void refresh(fake_list &f, const std::vector<std::string> &array)
{
    const list_access access = {&f, fake_length, fake_get, fake_delete, fake_insert};
    for (size_t i = 0; i < array.size(); ++i)
        add_list_item(access, array[i].c_str(), static_cast<int32_t>(i + 1));
    // The closing null removes whatever the list still holds from that position on. With {"a"}
    // over a, b, c it comes at position 2 and takes away b and c.
    add_list_item(access, nullptr, static_cast<int32_t>(array.size() + 1));
}

TEST(ListDiff, ChangesOnlyWhatDiffers)
{
    struct diff_case {
        const char *what;
        std::vector<std::string> before, after;
        int deletes, inserts;
    };
    // The counts are the point of the table, as clearing and refilling would give the same items
    // with 3 deletions and 3 insertions for an unchanged list of three. Removing b costs one
    // deletion and no insertion, so c has to stay in place.
    const diff_case cases[] = {
        {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, 0, 0},
        {"b removed", {"a", "b", "c"}, {"a", "c"}, 1, 0},
        {"x in place of b", {"a", "b", "c"}, {"a", "x", "c"}, 1, 1},
        {"d added", {"a", "b", "c"}, {"a", "b", "c", "d"}, 0, 1},
        {"the last two gone", {"a", "b", "c"}, {"a"}, 2, 0},
        {"into an empty list", {}, {"a", "b"}, 0, 2},
        {"emptied", {"a", "b"}, {}, 2, 0},
        {"a prefix of an item", {"ab"}, {"a"}, 1, 1},
    };
    for (const diff_case &c : cases) {
        fake_list f{c.before};
        refresh(f, c.after);
        EXPECT_EQ(f.items, c.after) << c.what;
        EXPECT_EQ(f.deletes, c.deletes) << c.what;
        EXPECT_EQ(f.inserts, c.inserts) << c.what;
    }
}

TEST(ListDiff, AnItemOfMoreThan512CharactersIsTheDeferredFatalError)
{
    fake_list f;
    // Exactly 512 characters is still accepted; the calls below go over it with 600 and 513.
    refresh(f, {std::string(512, 'a')});
    EXPECT_EQ(f.items.size(), 1u);

    // Posted to the current window, the list left as it was.
    fancy_window *w = open_test_window();
    // Any recognisable non-null value will do, since the fake platform stores the handle and never
    // follows it.
    w->window = reinterpret_cast<void *>(0x1234);
    posted_messages.clear();
    deferred_error = nullptr;
    // The short item goes in before the long one is met, so the list ends with b alone and the
    // error waits in deferred_error instead of being thrown.
    refresh(f, {"b", std::string(600, 'a')});
    EXPECT_EQ(f.items, (std::vector<std::string>{"b"}));
    ASSERT_NE(deferred_error, nullptr);
    EXPECT_STREQ(deferred_error, "%LS item has more than 512 characters");
    ASSERT_EQ(posted_messages.size(), 1u);
    EXPECT_EQ(posted_messages[0].window, w->window);
    EXPECT_EQ(posted_messages[0].message, kDeferredErrorMessage);
    // Also sets current_window to null, which the next step needs to reach the immediate error.
    close_test_windows();

    // Without a window, at once.
    deferred_error = nullptr;
    try {
        refresh(f, {std::string(513, 'a')});
        FAIL() << "no fatal error";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "%LS item has more than 512 characters");
    }
    deferred_error = nullptr;
}

TEST(ListItems, AFortranArrayShowsUpToItsLastNonBlankItem)
{
    struct count_case {
        const char *array;
        int32_t length, count, shown;
    };
    // Items lie side by side without separators, each padded to length characters. The first array
    // splits into "aaa ", "bbb ", "ccc " and two blank items, so 3 are shown. An array of nothing
    // but blanks still shows 1, and a count of 0 shows none.
    const count_case cases[] = {
        {"aaa bbb ccc             ", 4, 5, 3},  // the last two blank
        {"                    ", 4, 5, 1},      // all blank: one blank item
        {"a   b   c   d   e   ", 4, 5, 5},
        {"   x", 4, 1, 1},
        {"", 4, 0, 0},
    };
    for (const count_case &c : cases)
        EXPECT_EQ(shown_item_count({c.array, c.length, c.count}), c.shown) << '"' << c.array << '"';
    const char *c_items[] = {"one", "two", nullptr};
    // With length and count 0 the array is read as C string pointers and counted up to the null.
    EXPECT_EQ(shown_item_count({c_items, 0, 0}), 2);
    char buffer[5];
    // Items are indexed from 0 here: item 1 starts at character 1 x 4 = 4. The buffer of 5 holds
    // its four characters and the NUL.
    EXPECT_STREQ(item_text({"ab  cd  ", 4, 2}, 1, buffer), "cd  ") << "with its trailing blanks";
}

// ---- Parameter blocks ----------------------------------------------------------------------
std::vector<std::string> names_of(parameter *p)
{
    std::vector<std::string> names;
    for (; p; p = p->next)
        names.push_back(p->name);
    return names;
}

// Links the names into a list in their given order. The nodes live in lines and their name
// pointers lead into names, so both vectors must outlive the list and must not be resized while it
// is in use.
parameter *chain(std::vector<parameter> &lines, const std::vector<std::string> &names)
{
    lines.assign(names.size(), parameter{});
    for (size_t i = 0; i < names.size(); ++i) {
        lines[i].name = const_cast<char *>(names[i].c_str());
        lines[i].next = i + 1 < names.size() ? &lines[i + 1] : nullptr;
    }
    return names.empty() ? nullptr : &lines[0];
}

std::string lowered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(ParameterBlock, SortedByNameWithoutRegardToCase)
{
    std::vector<parameter> lines;
    const std::vector<std::string> names = {"b", "A", "a"};
    EXPECT_EQ(names_of(sort_parameter_block(chain(lines, names))), (std::vector<std::string>{"a", "A", "b"}));
    EXPECT_EQ(sort_parameter_block(nullptr), nullptr);

    // Equal names come out in the reverse of their order before the sort.
    std::mt19937 random(7);
    for (int size : {1, 2, 3, 10, 57, 300}) {
        std::vector<std::string> many;
        for (int i = 0; i < size; ++i)
            many.push_back(std::string(1, "aAbBcC"[random() % 6]) + std::to_string(random() % 3) +
                           "#" + std::to_string(i));
        // Cutting at # leaves at most 6 x 3 = 18 spellings, or 9 without regard to case, so a
        // block of 10 lines or more is certain to hold equal names.
        std::vector<std::string> keys = many;
        for (std::string &k : keys)
            k = k.substr(0, k.find('#'));
        std::vector<parameter> block;
        parameter *sorted = sort_parameter_block(chain(block, keys));
        // The indices start in descending order, and a stable sort keeps that order among equals,
        // which models the reversal: three equal lines come out as 2, 1, 0.
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = order.size() - 1 - i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t x, size_t y) { return lowered(keys[x]) < lowered(keys[y]); });
        // Node addresses are compared because names cannot tell equal lines apart. It also holds
        // the sort to relinking the caller's nodes rather than returning copies.
        std::vector<const parameter *> expected;
        for (size_t i : order)
            expected.push_back(&block[i]);
        std::vector<const parameter *> got;
        for (parameter *p = sorted; p; p = p->next)
            got.push_back(p);
        EXPECT_EQ(got, expected) << size << " lines";
    }
}

std::string line_of(const parameter &p, int fortran)
{
    // The line is allocated for the caller and released with free, so it is copied first.
    char *line = describe_parameter(&p, fortran);
    std::string text = line;
    free(line);
    return text;
}

TEST(ParameterBlock, TheLinesOfEachKind)
{
    int32_t number = 42, choice = 2, outside = 3;
    double real = 2.5;
    char text[] = "hello", fortran_text[] = "padded    ";
    const char *choices[] = {"red", "green", nullptr};
    std::string long_text(5000, 'q');
    struct line_case {
        parameter p;
        int fortran;
        std::string line;
    };
    // What value points to depends on kind: an int32_t for 1 and 4, a double for 2, characters for
    // 3, and nothing for 0.
    auto make = [](int32_t kind, const char *name, void *value, int32_t width, int32_t precision) {
        parameter p{};
        p.kind = kind;
        p.name = const_cast<char *>(name);
        p.value = value;
        p.width = width;
        p.precision = precision;
        return p;
    };
    // Width and precision act as in printf: 42 with width 6 and precision 4 becomes two blanks and
    // 0042. A width of -1 adds no padding.
    std::vector<line_case> cases = {
        {make(0, "User", nullptr, 0, 0), 0, "User"},
        {make(1, "Count", &number, -1, 0), 0, "Count = 42"},
        {make(1, "Count", &number, 6, 4), 0, "Count =   0042"},
        {make(2, "Real", &real, 12, 10), 0, "Real = 2.5"},
        {make(3, "Text", text, 0, 0), 0, "Text = hello"},
        {make(3, "Text", fortran_text, 0, 0), 1, "Text = padded"},
        {make(3, "Long", const_cast<char *>(long_text.c_str()), 0, 0), 0, "Long = " + long_text},
        {make(4, "Colour", &choice, 0, 0), 0, "Colour = green"},
        {make(4, "Colour", &outside, 0, 0), 0, "Colour = "},
    };
    // These fields are filled in by position, so a case added higher up in the table shifts the
    // indices 5, 7 and 8. The length 10 covers "padded" and its four blanks, which the line drops.
    cases[5].p.fortran_length = 10;
    // Choices count from 1, so 2 picks green. The value 3 lies past the two entries and gives an
    // empty text.
    cases[7].p.choices = const_cast<char **>(choices);
    cases[8].p.choices = const_cast<char **>(choices);
    for (const line_case &c : cases)
        EXPECT_EQ(line_of(c.p, c.fortran), c.line) << c.p.name;
}

// ---- The settings file ------------------------------------------------------------------
TEST(SettingsFile, TheFileAndSectionOfASpec)
{
    struct place_case {
        const char *spec, *file, *section;
    };
    // The first slash ends the file part, so a/b/c gives section b/c. The file part is put in
    // upper case and gets .INI unless its last component has a dot; the dot in dir.d does not
    // count. The section keeps its case and is USER when absent.
    const place_case cases[] = {
        {"app", "APP.INI", "USER"},
        {"app/opts", "APP.INI", "opts"},
        {"..\\x", "..\\X.INI", "USER"},
        {".\\app", ".\\APP.INI", "USER"},
        {"c:\\data\\My.Cfg/Window", "C:\\DATA\\MY.CFG", "Window"},
        {"dir.d\\file", "DIR.D\\FILE.INI", "USER"},
        {"x.ini", "X.INI", "USER"},
        {"/s", ".INI", "s"},
        {"a/b/c", "A.INI", "b/c"},
    };
    for (const place_case &c : cases) {
        settings_place place = settings_place_of(c.spec);
        EXPECT_STREQ(place.file, c.file) << c.spec;
        EXPECT_STREQ(place.section, c.section) << c.spec;
        free_settings_place(place);
    }
}

TEST(SettingsFile, TheKeyKeepsLettersAndDigits)
{
    struct key_case {
        const char *text, *key;
    };
    // Everything else is dropped, inner blanks and bytes outside ASCII included, so a key can come
    // out empty.
    const key_case cases[] = {
        {"Width", "Width"}, {"Width: ", "Width"}, {"My value 2 ->", "Myvalue2"}, {"", ""}, {"-- ", ""},
        {"\xE9t\xE9", "t"},
    };
    for (const key_case &c : cases) {
        char *key = settings_key_of(c.text);
        EXPECT_STREQ(key, c.key) << c.text;
        free(key);
    }
    open_test_window();
    char text[] = "Name (first):";
    char *name = text;
    // The macro or function redirects the caller's pointer to the key instead of editing the
    // characters, so name and text differ afterwards. A null pointer stays null.
    prepare_save_name(name);
    EXPECT_STREQ(name, "Namefirst");
    EXPECT_STREQ(text, "Name (first):") << "the text itself is kept";
    char *none = nullptr;
    prepare_save_name(none);
    EXPECT_EQ(none, nullptr);
    close_test_windows();
}

}  // namespace
