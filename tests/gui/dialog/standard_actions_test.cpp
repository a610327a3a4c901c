// Every standard name read as %ac's call-back in one continued razad call
// whose arguments are pre-packed (so each is checked against its type
// letters, and one left over or missing is fatal): the window's accelerator
// list then holds each action, bare or in a "THNK" block with its words.
#include "brox_test.h"
#include "gui/dialog/window_records.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Works for functions and variables alike; for a variable T is a pointer to it. An unknown name
// fails the test without stopping it, so the null still reaches the caller.
template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

// A call-back as the function check wants it: with a frame set-up.
__attribute__((optimize("O0"))) int program_call_back() { return 2; }
void *const kCallBack = reinterpret_cast<void *>(program_call_back);

// The block a standard action with arguments is turned into. The layout must match the library's,
// as the tests read its blocks through this type. Words are numbered from 2, so word(2) is w[0]
// and word(8) is w[6]; other numbers fall outside the array.
struct thunk {
    char tag[4];
    void *action;
    uintptr_t w[7];  // w2 to w8
    uintptr_t word(int n) const { return w[n - 2]; }
};

// Packs a pointer for the razad call to come. Pass literals or statics: the checks compare some of
// these addresses later, long after the packing is done.
void name(const char *text) { brox::call<void>("__add_razad_character_ptr", const_cast<char *>(text)); }
void text(const char *t) { name(t); }
void integer(int value) { brox::call<void>("__add_razad_integer", value); }
void int_pointer(int *value) { brox::call<void>("__add_razad_integer_ptr", value); }
void function() { brox::call<void>("__add_razad_function_ptr", kCallBack); }
// Asks for a slot of four bytes marked with the type letters "**S" and writes the pointer into it;
// four bytes is a pointer's size in this 32-bit program.
void struct_star_star(void *value)
{
    void *slot = brox::call<void *>("get_aux_arg_pointer", 4, "**S");
    memcpy(slot, &value, 4);
}

// A test packs its arguments in the order the format will take them, calls read, and then looks at
// entries and window. The packed arguments wait in the library until read makes the call, so
// packing must come first.
class standard_actions : public testing::Test {
protected:
    std::vector<const accelerator_entry *> entries;  // in the order of the format
    fancy_window *window = nullptr;

    // Adds the "&" itself, so callers pass the format alone. The assertions here leave only this
    // function, not the test, which is why the tests go on to assert the number of entries.
    void read(const std::string &format)
    {
        brox::call<void>("__initialise_lumipane_plus");
        ASSERT_EQ(brox::call<int>("__razad", (format + "&").c_str()), -1);
        window = *seam<fancy_window **>("current_window");
        ASSERT_NE(window, nullptr);
        // The library's list has the newest entry first; inserting each at the front turns it
        // round, so entries[i] belongs to the i-th %ac.
        for (const accelerator_entry *a = window->accelerators; a; a = a->next)
            entries.insert(entries.begin(), a);
    }
    // Runs after a failed assertion too, so no open window or unused argument is handed on to the
    // next test.
    void TearDown() override { brox::call<void>("cleanup_razad"); }

    // Tells the two kinds of call-back apart by their first four bytes: "THNK" for a block,
    // anything else for the bare action. A null call-back gives null as well.
    static const thunk *as_thunk(const accelerator_entry *a)
    {
        const thunk *t = static_cast<const thunk *>(a->callback);
        return t && memcmp(t->tag, "THNK", 4) == 0 ? t : nullptr;
    }
};

TEST_F(standard_actions, every_name_reads_its_arguments_in_order_into_its_thunk_words)
{
    // Static because the lambdas in the table have no captures and can name only variables of
    // static storage.
    static int variable;
    static char buffer[80], pattern[] = "*.txt", file[] = "notes.txt";
    static void *stream;
    struct row {
        const char *name;
        // Packs what the name takes after itself, in order; null for a name without arguments.
        void (*pack)();
        void (*check)(const thunk *t, fancy_window *w);  // null: the action itself, no thunk
    };
    static const row rows[] = {
        {"CUT", nullptr, nullptr},
        {"previous_text", nullptr, nullptr},
        {"TEXT_HISTORY", nullptr, nullptr},
        {"COPY", nullptr, nullptr},
        {"PASTE", nullptr, nullptr},
        {"EXIT", nullptr, nullptr},
        {"CASCADE", nullptr, nullptr},
        {"TILE_HORIZONTALLY", nullptr, nullptr},
        {"TILE_VERTICALLY", nullptr, nullptr},
        {"PRINT_ABORT", nullptr, nullptr},
        {"BEEP[question]", nullptr, [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(2), 0x20u); }},
        {"CONTINUE", nullptr, nullptr},
        {"MAXIMISE", nullptr, nullptr},
        {"maximize", nullptr, nullptr},
        {"SUPER_MAXIMISE", nullptr, nullptr},
        {"SUPER_MAXIMIZE", nullptr, nullptr},
        {"MINIMISE", nullptr, nullptr},
        {"MINIMIZE", nullptr, nullptr},
        {"RESTORE", nullptr, nullptr},
        {"STOP", nullptr, nullptr},
        {"FATAL", nullptr, nullptr},
        {"+", [] { function(), name("EXIT"); },
         [](const thunk *t, fancy_window *) {
             // "+" joins two call-backs into one. The second is itself read as a standard name, so
             // word 3 holds the action of EXIT and not the text.
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(kCallBack));
             EXPECT_NE(t->word(3), 0u);
             EXPECT_NE(memcmp(reinterpret_cast<const void *>(t->word(3)), "THNK", 4), 0) << "EXIT is bare";
         }},
        {"EDIT_UNDO", nullptr, nullptr},
        {"EDIT_FILE", [] { text(file); },
         [](const thunk *t, fancy_window *) {
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(file));
             EXPECT_EQ(t->word(7), 0u);
         }},
        {"SET", [] { int_pointer(&variable), integer(5); },
         [](const thunk *t, fancy_window *) {
             // The variable's address is kept, not its value, so the action can change the
             // variable when the key is pressed.
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(&variable));
             EXPECT_EQ(t->word(3), 5u);
         }},
        {"INTERNET_HYPERLINK", [] { text("http://127.0.0.1/"); },
         [](const thunk *t, fancy_window *) {
             EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "http://127.0.0.1/");
         }},
        {"TOGGLE", [] { int_pointer(&variable); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(&variable)); }},
        {"INC", [] { int_pointer(&variable); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(&variable)); }},
        {"DEC", [] { int_pointer(&variable); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(&variable)); }},
        {"ABOUT", [] { text("about text"); },
         [](const thunk *t, fancy_window *) { EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "about text"); }},
        {"CONFIRM_EXIT", [] { text("sure?"); },
         [](const thunk *t, fancy_window *) { EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "sure?"); }},
        {"HELP_CONTENTS", [] { text("a.hlp"); },
         [](const thunk *t, fancy_window *) {
             EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "a.hlp");
             // The help names share this layout and differ in word 7, which holds the WinHelp
             // command: 3 for the contents, 11 for the finder and 4 for help on help.
             EXPECT_EQ(t->word(7), 3u);
         }},
        {"HELP_FINDER", [] { text("b.hlp"); }, [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(7), 11u); }},
        {"HELP_ON_HELP", [] { text("c.hlp"); }, [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(7), 4u); }},
        {"EDIT_FILE_OPEN", [] { text(pattern), text(buffer); },
         [](const thunk *t, fancy_window *) {
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(pattern));
             // Compared as an address: the action needs the caller's own buffer, and a copy with
             // equal text would not do.
             EXPECT_EQ(t->word(3), reinterpret_cast<uintptr_t>(buffer));
         }},
        {"EDIT_FILE_SAVE", [] { text(pattern), text(buffer); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(3), reinterpret_cast<uintptr_t>(buffer)); }},
        {"EDIT_FILE_SAVE_AS", [] { text(pattern), text(buffer); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(3), reinterpret_cast<uintptr_t>(buffer)); }},
        {"PRINTER_OPEN", [] { struct_star_star(&stream), function(); },
         [](const thunk *t, fancy_window *w) {
             // The caller gives only the stream and the function; the window in word 3 and the "C"
             // in word 4 are filled in by the library. Word 7 tells the families apart: 1 for
             // PRINTER, 2 for GPRINTER and 3 for HTML_PRINTER, the same with or without the final
             // 1.
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(&stream));
             EXPECT_EQ(t->word(3), reinterpret_cast<uintptr_t>(w));
             EXPECT_STREQ(reinterpret_cast<const char *>(t->word(4)), "C");
             EXPECT_EQ(t->word(7), 1u);
             EXPECT_EQ(t->word(8), reinterpret_cast<uintptr_t>(kCallBack));
         }},
        {"PRINTER_OPEN1", [] { struct_star_star(&stream), function(); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(7), 1u); }},
        {"PRINTER_SELECT", nullptr, nullptr},
        {"PRINTER_SETUP", nullptr, nullptr},
        {"HTML_PRINTER_OPEN", [] { struct_star_star(&stream), function(); },
         [](const thunk *t, fancy_window *) {
             EXPECT_EQ(t->word(7), 3u);
             EXPECT_EQ(t->word(8), reinterpret_cast<uintptr_t>(kCallBack));
         }},
        {"HTML_PRINTER_OPEN1", [] { struct_star_star(&stream), function(); },
         [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(7), 3u); }},
        {"GPRINTER_OPEN", [] { function(); },
         [](const thunk *t, fancy_window *w) {
             // GPRINTER takes no stream, so the function is its one argument, yet it still lands
             // in word 8.
             EXPECT_EQ(t->word(3), reinterpret_cast<uintptr_t>(w));
             EXPECT_EQ(t->word(7), 2u);
             EXPECT_EQ(t->word(8), reinterpret_cast<uintptr_t>(kCallBack));
         }},
        {"GPRINTER_OPEN1", [] { function(); }, [](const thunk *t, fancy_window *) { EXPECT_EQ(t->word(7), 2u); }},
        {"TEXT", [] { text("a tip"); },
         [](const thunk *t, fancy_window *) { EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "a tip"); }},
        {"SELECT_ALL  ", nullptr,
         [](const thunk *t, fancy_window *) {
             // The name in this row ends in two blanks, which must not stop it from being
             // recognised. Nothing was given, so all seven words have to be zero.
             for (int n = 2; n <= 8; ++n)
                 EXPECT_EQ(t->word(n), 0u) << n;
         }},
        {"SOUND", [] { text("ding"); },
         [](const thunk *t, fancy_window *) { EXPECT_STREQ(reinterpret_cast<const char *>(t->word(2)), "ding"); }},
        {"FILE_OPENR [Pick one]", [] { text(buffer), integer(80), function(); },
         [](const thunk *t, fancy_window *) {
             // Words 3 and 4 are for the directory and the filter list, both zero because this
             // format sets neither. The bracket after the name becomes the title in word 5.
             EXPECT_EQ(t->word(2), reinterpret_cast<uintptr_t>(buffer));
             EXPECT_EQ(t->word(3), 0u);
             EXPECT_EQ(t->word(4), 0u);
             EXPECT_STREQ(reinterpret_cast<const char *>(t->word(5)), "Pick one");
             EXPECT_EQ(t->word(6), 80u);
             EXPECT_EQ(t->word(7), 0u);
             EXPECT_EQ(t->word(8), reinterpret_cast<uintptr_t>(kCallBack));
         }},
        {"file_openw", [] { text(buffer), integer(40), name("CONTINUE"); },
         [](const thunk *t, fancy_window *) {
             // No bracket, so no title. Word 7 is 1 here and 0 for the reading form. The last
             // argument is a standard name in place of a function; its action's address is not
             // known here, so it is only checked for being there.
             EXPECT_EQ(t->word(5), 0u);
             EXPECT_EQ(t->word(6), 40u);
             EXPECT_EQ(t->word(7), 1u);
             EXPECT_NE(t->word(8), 0u);
         }},
    };
    constexpr size_t kRows = sizeof rows / sizeof rows[0];
    // A row added to the table needs this number raised. The keys below have room for 52 rows, 26
    // with Ctrl and 26 with Alt.
    static_assert(kRows == 50, "every standard name");

    std::string format;
    for (size_t i = 0; i < kRows; ++i) {
        // Gives each row a key of its own: row 0 is ctrl+a, row 25 ctrl+z, row 26 alt+a and row 49
        // alt+x.
        format += i < 26 ? "%ac[ctrl+" : "%ac[alt+";
        format += static_cast<char>('a' + i % 26);
        format += "]";
        // The name goes in before its own arguments, as %ac reads it first and learns from it what
        // else to take.
        name(rows[i].name);
        if (rows[i].pack)
            rows[i].pack();
    }
    read(format);
    ASSERT_EQ(entries.size(), kRows);
    for (size_t i = 0; i < kRows; ++i) {
        SCOPED_TRACE(rows[i].name);
        const accelerator_entry *a = entries[i];
        EXPECT_EQ(a->message, 0x405u);
        EXPECT_EQ(a->command, 0u);
        // The letter's capital code with a flag above it: ctrl+a is 0x200 + 0x41 = 0x241 and alt+a
        // is 0x100 + 0x41 = 0x141.
        uint32_t key = (i < 26 ? 0x200u : 0x100u) | static_cast<uint32_t>('A' + i % 26);
        // These two are stored with the control character in place of the letter: 0x24C becomes
        // 0x20C and 0x24D becomes 0x20D. They fall on rows 11 and 12.
        if (key == 0x24C || key == 0x24D)
            key -= 0x40;  // Ctrl+L and Ctrl+M
        EXPECT_EQ(a->key, key);
        ASSERT_NE(a->callback, nullptr);
        const thunk *t = as_thunk(a);
        // A null check stands for a bare action. The loop moves on here, since there is neither a
        // block to look into nor a function to call.
        if (!rows[i].check) {
            EXPECT_EQ(t, nullptr) << "a bare action";
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->action, nullptr);
        rows[i].check(t, window);
    }
    // EXIT and MAXIMISE/MAXIMIZE are one action each.
    EXPECT_EQ(entries[12]->callback, entries[13]->callback);
    // Rows are picked by position: 5 is EXIT and 11 is CONTINUE, which must be different actions,
    // while 12 and 13 above are the two spellings of one. Moving rows in the table means changing
    // these numbers.
    EXPECT_NE(entries[5]->callback, entries[11]->callback);
}

// %es binds Esc to the window's close; a null call-back is no call-back.
TEST_F(standard_actions, escape_binds_the_close_and_a_null_name_is_none)
{
    // This null is for the %ac, as %es takes no argument. The key's entry is still made, with a
    // null call-back.
    brox::call<void>("__add_razad_character_ptr", static_cast<char *>(nullptr));
    read("%es%ac[F2]");
    ASSERT_EQ(entries.size(), 2u);
    // The entries hold virtual key codes: 0x1B is Esc and, below, 0x71 is F2.
    EXPECT_EQ(entries[0]->key, 0x1Bu);
    EXPECT_EQ(entries[0]->message, 0x405u);
    EXPECT_NE(entries[0]->callback, nullptr);
    EXPECT_EQ(entries[1]->key, 0x71u);
    EXPECT_EQ(entries[1]->callback, nullptr);
}

// A file dialog's action copies the window's directory and its whole filter
// list, every NUL-ended pair and the final NUL.
TEST_F(standard_actions, file_dialog_actions_copy_the_whole_filter_list)
{
    static char buffer[80];
    name("FILE_OPENR");
    text(buffer), integer(80), function();
    // The %fs path is split at its last backslash: "c:\data" becomes the directory and "*.dat" the
    // first filter, ahead of the one %ft adds.
    read("%fs[c:\\data\\*.dat]%ft[Text][*.txt]%ac[F3]");
    ASSERT_EQ(entries.size(), 1u);
    const thunk *t = as_thunk(entries[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(t->word(3)), "c:\\data");
    static const char filters[] = "*.dat (*.dat)\0*.dat\0Text (*.txt)\0*.txt\0";  // and the final NUL
    // sizeof also counts the NUL the compiler puts after the literal, which is the one that ends
    // the list: 14 + 6 + 13 + 6 + 1 = 40 bytes.
    ASSERT_EQ(window->file_filters_length, static_cast<int32_t>(sizeof filters));
    // Compared as strings of a given length, because a plain string comparison would stop at the
    // first NUL, after the first description.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(t->word(4)), sizeof filters),
              std::string(filters, sizeof filters));
}

}  // namespace
