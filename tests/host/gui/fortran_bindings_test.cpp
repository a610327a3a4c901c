// The copies between C and Fortran strings and the bindings of Fortran
// CHARACTER variables to the C copies controls show, natively.
#include "dialog_fake_platform.h"
#include "gui/dialog/fortran_bindings.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fortran strings have a length and trailing blanks, C strings a terminator; these tests cover the
// copies between the two and the bindings that keep a control's C copy in step with its variable.
// A binding is made from last_fortran_string and belongs to the current window, so the order is to
// take the copy, note it there and then save the binding. A refresh copies the variable again into
// its bound copies, and discarding a window's bindings ends that.
TEST(fortran_strings, copy_from_fstring_drops_the_trailing_blanks_only)
{
    struct row {
        const char *source;
        int length;
        const char *expected;
    } rows[] = {
        {"abc   ", 6, "abc"}, {"      ", 6, ""},  {"a b  ", 5, "a b"},  {"  ab", 4, "  ab"},
        {"abcdef", 3, "abc"}, {"xyz", 0, ""},     {"xyz", -4, ""},      {"full", 4, "full"},
    };
    for (const row &r : rows) {
        char destination[16];
        // The filler leaves no null in the buffer, so the string ends only where the copy itself
        // writes a terminator, also for a length of zero or less.
        memset(destination, '#', sizeof destination);
        copy_from_fstring(destination, r.source, r.length);
        EXPECT_STREQ(destination, r.expected) << r.source << "/" << r.length;
    }
}

TEST(fortran_strings, fortran_blank_pad_fills_to_the_length_and_never_past_it)
{
    struct row {
        const char *text;
        int length;
        const char *expected;  // the first length + 1 bytes afterwards
    } rows[] = {
        {"ab", 5, "ab   #"}, {"", 3, "   #"}, {"abc", 3, "abc#"}, {"abcd", 2, "abc"}, {"ab", 0, "a"},
    };
    for (const row &r : rows) {
        char text[16];
        memset(text, '#', sizeof text);
        const size_t n = strlen(r.text);
        memcpy(text, r.text, n);
        // A text that fills the length gets no terminator, as in a full CHARACTER variable.
        // Padding "abc" to 3 must therefore stop at the length and not run on in search of a null.
        if (n < static_cast<size_t>(r.length))
            text[n] = '\0';
        fortran_blank_pad(text, r.length);
        // One byte past the length is compared too: "ab" padded to 5 gets three blanks and must
        // leave the "#" at index 5 alone.
        EXPECT_EQ(std::string(text, strlen(r.expected)), r.expected) << r.text << "/" << r.length;
    }
}

class bindings : public testing::Test {
protected:
    void SetUp() override { open_test_window(); }
    void TearDown() override
    {
        // Bindings are discarded while the windows are still linked, as they are looked up by
        // window, and before the copies they point at are freed.
        for (fancy_window *w = window_list; w; w = w->next)
            discard_fortran_bindings(w);
        close_test_windows();
        for (char *c : copies)
            free(c);
        last_fortran_string = {};
    }
    // A control's copy of a Fortran variable, as the argument readers take it.
    char *bind(char *variable, int32_t length)
    {
        char *copy = fortran_string_copy(variable, length);
        copies.push_back(copy);
        // Must come before the save, which binds nothing while no variable is noted here.
        last_fortran_string = {variable, length, copy};
        save_fortran_string_binding(copy);
        return copy;
    }
    std::vector<char *> copies;
};

std::vector<void *> updated;
void note_update(void *copy) { updated.push_back(copy); }

TEST_F(bindings, an_update_of_the_variable_refreshes_its_copies_to_their_whole_length)
{
    char name[9] = "ab      ";
    char other[5] = "zz  ";
    char *copy = bind(name, 8);
    char *second = bind(name, 8);
    char *unrelated = bind(other, 4);
    EXPECT_STREQ(copy, "ab");
    memcpy(name, "abcdefgh", 8);  // longer than the copy was when taken
    memcpy(other, "yy  ", 4);
    updated.clear();
    // The copy began as "ab" and now takes eight characters, so it must have room for the
    // variable's whole length and not just for its first text. The other variable changed too but
    // is not asked for, so its copy stays "zz".
    refresh_fortran_copies(name, note_update);
    EXPECT_STREQ(copy, "abcdefgh");
    EXPECT_STREQ(second, "abcdefgh");
    EXPECT_STREQ(unrelated, "zz");
    // The newest binding comes first in the list, so the second copy is reported before the first.
    EXPECT_EQ(updated, (std::vector<void *>{second, copy}));
}

TEST_F(bindings, address_zero_refreshes_every_copy_without_updates)
{
    char a[4] = "x  ", b[4] = "y  ";
    char *ca = bind(a, 3);
    char *cb = bind(b, 3);
    memcpy(a, "pq ", 3);
    memcpy(b, "   ", 3);
    updated.clear();
    // A null address matches every binding, and the callback stays unused even though it is given.
    refresh_fortran_copies(nullptr, note_update);
    EXPECT_STREQ(ca, "pq");
    EXPECT_STREQ(cb, "");
    EXPECT_TRUE(updated.empty());
}

TEST_F(bindings, a_window_discards_its_own_bindings_only)
{
    char a[4] = "a  ", b[4] = "b  ";
    fancy_window *first = current_window;
    bind(a, 3);
    // Opening a window makes it the current one, so the next two bindings belong to it. The
    // variable a is then bound in both windows, and only the first window's binding may go.
    fancy_window *second = open_test_window();
    bind(b, 3);
    bind(a, 3);
    discard_fortran_bindings(first);
    int count = 0;
    for (fortran_binding *f = fortran_bindings; f; f = f->next, ++count)
        EXPECT_EQ(f->window, second);
    EXPECT_EQ(count, 2);
    discard_fortran_bindings(second);
    EXPECT_EQ(fortran_bindings, nullptr);
}

TEST_F(bindings, nothing_is_bound_without_a_fortran_string_taken)
{
    char copy[4] = "c";
    last_fortran_string = {};
    save_fortran_string_binding(copy);
    EXPECT_EQ(fortran_bindings, nullptr);
}

}  // namespace
