// The menu grammars natively: bracketed menu texts with their arguments,
// continuations, accelerators and messages; enhanced definitions with their
// numbering, path names, help texts, pictures and messages.
#include "dialog_fake_platform.h"
#include "menu_texts.h"
#include "gui/dialog/menu_grammar.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Menu texts are read against a recording builder, and the resulting menus, window records,
// accelerators and number of argument words taken are compared with what each text asks for. A
// bracketed-menu test fills the argument list first and then reads, because reading moves a cursor
// through that list. The result goes into the window's slot, where a later read finds the menu to
// continue. Enhanced definitions take no argument words; their decoded result stays in the fixture
// and has to be freed before the next one replaces it. Bad texts must end in a dialog_fatal_error
// with an exact message.
struct menu_fixture : ::testing::Test {
    fake_menu_builder builder;
    fancy_window *w = nullptr;
    std::vector<argument_word> words;
    char *cursor = nullptr;
    int32_t cells[16] = {};

    void SetUp() override
    {
        // The flag and the width estimate live outside the window, so a new window alone would not
        // clear what an earlier test left in them.
        w = open_test_window();
        reading_popup_menu = 0;
        widest_menu_estimate = 0;
    }
    void TearDown() override
    {
        // The records hang off the window, so they have to go before the windows are closed.
        release_menu_records(w);
        close_test_windows();
        reading_popup_menu = 0;
    }
    // Sets the words that the next read takes and puts the cursor back at the first. Four zero
    // words follow the given ones, so a read that takes up to four too many gets zeros and shows
    // up in words_taken() instead of running off the vector. The cursor points into words, which
    // must not be resized afterwards.
    void arguments(std::vector<argument_word> list)
    {
        words = std::move(list);
        words.resize(words.size() + 4, 0);
        cursor = reinterpret_cast<char *>(words.data());
    }
    size_t words_taken() const
    {
        // The cursor is a byte pointer, so the distance it has moved is divided by the size of a
        // word.
        return static_cast<size_t>(cursor - reinterpret_cast<const char *>(words.data())) / sizeof(argument_word);
    }
    // The address of a cell as an argument word, for the places where a text takes a variable
    // instead of a value.
    argument_word cell(int i) { return reinterpret_cast<argument_word>(&cells[i]); }
    // Reads text as kind, into the window's slot for that kind as %mn, %pm, %sm keep it.
    void *read(const std::string &text, int32_t kind = kMenuBar)
    {
        // read_menu takes a pointer to a writable char pointer and moves it, so it works on a copy
        // that the caller's constant text is not part of.
        std::string copy = text;
        char *format = &copy[0];
        void *menu = read_menu(builder, &format, &cursor, kind, nullptr);
        // Copied while the local text still exists, since format points into it. When read_menu
        // throws, neither this nor a slot below is set.
        rest = format;
        if (kind == kMenuBar)
            w->menu_records[kBarSlot] = menu;
        else if (kind == kPopupMenu)
            w->menu_records[kPopupSlot] = menu;
        else if (kind == kSystemAdditions)
            w->menu_records[kSystemSlot] = menu;
        return menu;
    }
    std::string rest;
    static fake_menu &menu(void *m) { return fake_menu_builder::of(m); }
    // A separator is shown as "|", the way the menu texts write it, so expected lists read like
    // the text.
    std::vector<std::string> labels(void *m)
    {
        std::vector<std::string> out;
        for (const fake_menu_item &i : menu(m).items)
            out.push_back(i.separator ? "|" : i.label);
        return out;
    }
    // The list runs newest first, so of several records with the same label the latest is found.
    // Separators may have no label and are passed over. Without a match the result is null, which
    // most callers here do not check.
    menu_info *record(const char *label)
    {
        for (menu_info *m = w->menu_list; m; m = m->next)
            if (m->label && label == std::string(m->label))
                return m;
        return nullptr;
    }
};

// Only its address matters: a test compares it with the grey check stored in a record.
int fake_grey_check(fancy_window *) { return 1; }

TEST_F(menu_fixture, bar_with_sub_menus_takes_one_call_back_per_command_item)
{
    arguments({11, 12, 13});
    void *bar = read("[&File[&Open,|,E&xit],&Help[&About]] after");
    // Open, Exit and About take one word each; the two titles and the separator take none.
    EXPECT_EQ(words_taken(), 3u);
    EXPECT_EQ(rest, " after");
    EXPECT_EQ(labels(bar), (std::vector<std::string>{"&File", "&Help"}));
    void *file = menu(bar).items[0].submenu;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(labels(file), (std::vector<std::string>{"&Open", "|", "E&xit"}));
    EXPECT_EQ(labels(menu(bar).items[1].submenu), (std::vector<std::string>{"&About"}));
    EXPECT_EQ(reinterpret_cast<argument_word>(record("&Open")->callback), 11u);
    EXPECT_EQ(reinterpret_cast<argument_word>(record("E&xit")->callback), 12u);
    EXPECT_EQ(reinterpret_cast<argument_word>(record("&About")->callback), 13u);
    EXPECT_EQ(record("&File")->submenu, file);
    EXPECT_EQ(record("&Open")->menu, file);
    // The separator counts as a position: Open is 0, the separator 1 and Exit 2.
    EXPECT_EQ(record("E&xit")->position, 2);
    EXPECT_EQ(record("&Help")->position, 1);
    // Six records, newest first, each with its own id; the command items' ids are in the menus.
    int count = 0;
    for (menu_info *m = w->menu_list; m; m = m->next)
        ++count;
    EXPECT_EQ(count, 6);
    // File, Open, the separator, Exit, Help and About: titles and separators have records as well
    // as commands.
    EXPECT_EQ(w->menu_item_count, 6);
    EXPECT_EQ(menu(file).items[0].id, record("&Open")->id);
    EXPECT_EQ(w->menu_list->label, std::string("&About"));
    // The bar's mnemonics are Alt keys of the window; the sub-menus' are not.
    std::vector<uint32_t> keys;
    for (accelerator_entry *a = w->accelerators; a; a = a->next)
        keys.push_back(a->key);
    // This list is newest first too, so Help comes before File.
    EXPECT_EQ(keys, (std::vector<uint32_t>{'H' + 0x100, 'F' + 0x100}));
    // Both bar labels have five characters with their "&", giving 4 * 9 = 36; the widths are not
    // added up. The longest sub-menu label, "&About", has six and gives 40.
    EXPECT_EQ(w->menu_width, 4 * (5 + 4));
    EXPECT_EQ(widest_menu_estimate, 4 * (6 + 4));
}

TEST_F(menu_fixture, messages_of_bad_texts)
{
    // The texts cover a misplaced separator, missing names, a check mark in the bar, unpaired
    // brackets and a continuation with nothing to continue.
    static const struct {
        const char *text;
        int32_t kind;
        const char *message;
    } rows[] = {
        {"[|]", kMenuBar, "Menu separator not permitted at the top level "},
        {"[a,]", kPopupMenu, "Invalid menu - missing name "},
        {"[a,,b]", kPopupMenu, "Invalid menu - missing name "},
        {"[~]", kPopupMenu, "Invalid menu - missing name "},
        {"[#a]", kMenuBar, "Attempt to check a menu item in the menu bar"},
        {"[a", kPopupMenu, "Invalid menu format "},
        {"[a[b]c]", kPopupMenu, "Invalid menu format "},
        {"[[c]]", kMenuBar, "Invalid menu continuation "},
        {"[x,[c]]", kMenuBar, "Invalid menu - missing name "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        // Addresses of real cells, because "~" and "#" take variables, which may be read before
        // the message comes.
        arguments({cell(0), cell(1), cell(2), cell(3)});
        try {
            read(row.text, row.kind);
            ADD_FAILURE() << "no message";
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), row.message);
        }
        // What was read before the message may still hang on the window. The records and both
        // slots are cleared so that the next row starts afresh and "[[c]]" finds no bar to
        // continue.
        release_menu_records(w);
        w->menu_records[kBarSlot] = w->menu_records[kPopupSlot] = nullptr;
    }
}

TEST_F(menu_fixture, second_text_continues_the_bar_and_two_brackets_its_last_sub_menu)
{
    arguments({1, 2, 3, 4});
    void *bar = read("[File[a,b]]");
    void *again = read("[Edit[x]]");
    // The first read left its menu in the bar slot, so the second adds to that menu and returns it
    // instead of making a new one.
    EXPECT_EQ(again, bar);
    EXPECT_EQ(labels(bar), (std::vector<std::string>{"File", "Edit"}));
    EXPECT_EQ(record("Edit")->position, 1);
    read("[[c]]");
    void *edit = menu(bar).items[1].submenu;
    EXPECT_EQ(labels(edit), (std::vector<std::string>{"x", "c"}));
    // Edit is the bar's last item, so c goes there after x and not into File.
    EXPECT_EQ(record("c")->position, 1);
    EXPECT_EQ(record("c")->menu, edit);
    // The commands a, b, x and c take one word each; File and Edit take none.
    EXPECT_EQ(words_taken(), 4u);
    // The record the continuation began with was taken back with its id.
    EXPECT_EQ(builder.ids_in_use.size(), 6u);
}

TEST_F(menu_fixture, grey_check_and_handle_variables_in_text_order)
{
    cells[0] = 0;  // File grey
    cells[1] = 5;  // Open enabled
    cells[2] = 1;  // Open checked
    // Words are taken as the text is read: "*" takes cell 3, File's "~" cell 0, Open's "~" cell 1
    // and its "#" cell 2, then 77 is Open's call-back. That makes five.
    arguments({cell(3), cell(0), cell(1), cell(2), 77});
    void *popup = read("[*~File[~#Open]]", kPopupMenu);
    // The variable has 32 bits, so where pointers are wider the handle is cut; the expected value
    // is cut the same way.
    EXPECT_EQ(cells[3], static_cast<int32_t>(reinterpret_cast<intptr_t>(popup)));
    EXPECT_EQ(words_taken(), 5u);
    // A grey variable of zero greys the item, and any other value enables it.
    EXPECT_TRUE(menu(popup).items[0].grey);
    menu_info *open = record("Open");
    EXPECT_EQ(open->grey_variable, &cells[1]);
    EXPECT_EQ(open->check_variable, &cells[2]);
    // The state is the reverse of the variable: cell 1 holds 5, so Open is not grey and has 0,
    // while File's cell holds 0 and gives 1.
    EXPECT_EQ(open->last_grey_state, 0);
    EXPECT_EQ(record("File")->last_grey_state, 1);
    EXPECT_TRUE(menu(menu(popup).items[0].submenu).items[0].checked);
    EXPECT_EQ(reinterpret_cast<argument_word>(open->callback), 77u);
}

TEST_F(menu_fixture, labels_percent_signs_tabs_and_key_names)
{
    arguments({1, 2, 3});
    builder.grey_check_for_all = fake_grey_check;
    // The literal is split after \x14 because a hexadecimal escape takes every hex digit that
    // follows and would swallow the C of Ctrl. In the label \x14 becomes a tab and "%%" a single
    // percent sign.
    void *bar = read("[F&ile[100%% &Open\x14"
                     "Ctrl+O,Save\x14nokey]]");
    void *file = menu(bar).items[0].submenu;
    EXPECT_EQ(labels(file), (std::vector<std::string>{"100% &Open\tCtrl+O", "Save\tnokey"}));
    menu_info *open = record("100% &Open\tCtrl+O");
    ASSERT_NE(open, nullptr);
    // The key name is kept apart from the label, without the tab.
    EXPECT_STREQ(open->accelerator_text, "Ctrl+O");
    EXPECT_EQ(open->grey_check, fake_grey_check);
    // The sub-menu's key name is a WM_COMMAND accelerator of its id, the
    // bar's "&" an Alt key; the sub-menu's "&" and an unknown key name nothing.
    accelerator_entry *a = w->accelerators;
    // The sub-menu is read after its title, so in this newest-first list its Ctrl key stands
    // before the title's Alt key.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->message, kCommandMessage);
    EXPECT_EQ(a->command, static_cast<uint32_t>(open->id));
    EXPECT_EQ(a->key, 'O' + 0x200u);
    a = a->next;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->message, 0x106u);
    // The letter after "&" keeps the case it has in the text: 'i' here, 'F' for "&File".
    EXPECT_EQ(a->key, 'i' + 0x100u);
    EXPECT_EQ(a->next, nullptr);
}

TEST_F(menu_fixture, popup_reading_registers_no_keys_and_no_width)
{
    arguments({1, 2});
    // Has to be set before the read. The text holds both an "&" and a key name, so neither way of
    // registering a key is left untested; TearDown clears the flag again.
    reading_popup_menu = 1;
    void *popup = read("[&Cut\x14"
                       "Ctrl+X,&Longer label]",
                       kPopupMenu);
    EXPECT_EQ(labels(popup), (std::vector<std::string>{"&Cut\tCtrl+X", "&Longer label"}));
    EXPECT_EQ(w->accelerators, nullptr);
    EXPECT_EQ(widest_menu_estimate, 0);
}

TEST_F(menu_fixture, system_additions_keep_sub_menus_out_of_the_menu)
{
    arguments({1});
    void *additions = read("[&Tools[a],|]", kSystemAdditions);
    ASSERT_EQ(menu(additions).items.size(), 2u);
    EXPECT_EQ(menu(additions).items[0].submenu, nullptr);
    // Tools becomes a plain item with the id of its record. Its sub-menu can be reached only
    // through that record.
    EXPECT_EQ(menu(additions).items[0].id, record("&Tools")->id);
    EXPECT_NE(record("&Tools")->submenu, nullptr);
    EXPECT_TRUE(menu(additions).items[1].separator);
}

TEST_F(menu_fixture, resource_window_reads_item_ids_before_variables)
{
    w->dialog_resource = 1;
    cells[0] = 1;
    cells[1] = 0;
    // The item id comes first, although the text starts with the variable signs; then follow the
    // grey variable, the check variable and the call-back.
    arguments({501, cell(0), cell(1), 9});
    read("[~#@]");
    menu_info *m = record("@");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->resource_item_id, 501);
    EXPECT_EQ(m->grey_variable, &cells[0]);
    EXPECT_EQ(m->check_variable, &cells[1]);
    EXPECT_EQ(reinterpret_cast<argument_word>(m->callback), 9u);
    // Without variables the id comes just before the call-back.
    arguments({502, 10});
    // Read as a popup, so that it does not continue the bar read above.
    read("[@]", kPopupMenu);
    EXPECT_EQ(w->menu_list->resource_item_id, 502);
    EXPECT_EQ(reinterpret_cast<argument_word>(w->menu_list->callback), 10u);
    // A window that some code has closed to %di (-1) reads no ids.
    w->dialog_resource = -1;
    arguments({11});
    read("[@]", kPopupMenu);
    // With no id read, the single word goes to the call-back and the id stays 0.
    EXPECT_EQ(w->menu_list->resource_item_id, 0);
    EXPECT_EQ(reinterpret_cast<argument_word>(w->menu_list->callback), 11u);
}

TEST_F(menu_fixture, labels_and_nesting_have_no_fixed_bounds)
{
    const std::string label(5000, 'x');
    std::string text;
    const int depth = 1500;
    for (int i = 0; i < depth; ++i)
        text += "m[";
    text += label;
    // One bracket more than depth, since the opening one for the popup itself is added at the
    // read.
    text += std::string(depth + 1, ']');
    // Only the innermost label is a command, so one call-back word is enough for 1500 levels.
    std::vector<argument_word> none(1, 5);
    arguments(none);
    void *popup = read("[" + text, kPopupMenu);
    void *m = popup;
    for (int i = 0; i < depth; ++i)
        m = menu(m).items[0].submenu;
    EXPECT_EQ(menu(m).items[0].label, label);
}

// ---- Enhanced definitions -----------------------------------------------------------
struct enhanced_fixture : ::testing::Test {
    fake_menu_builder builder;
    // Starts out empty because it is freed even in a test where no definition was decoded.
    enhanced_menu made{};
    void SetUp() override { open_test_window(); }
    void TearDown() override
    {
        // Some tests have freed it themselves by now, so free_enhanced_texts has to leave the
        // struct fit to be freed again.
        free_enhanced_texts(made);
        close_test_windows();
    }
    // Replaces made without freeing the old texts, so a test that decodes twice must call
    // free_enhanced_texts in between. When decoding throws, made keeps its former value.
    enhanced_menu &decode(const std::string &definition, bool popup = false)
    {
        made = decode_enhanced_text(builder, definition.c_str(), popup, nullptr);
        return made;
    }
    std::vector<std::string> names() const
    {
        return std::vector<std::string>(made.names, made.names + made.count);
    }
    static fake_menu &menu(void *m) { return fake_menu_builder::of(m); }
};

TEST_F(enhanced_fixture, items_are_numbered_over_the_whole_definition)
{
    decode("[File[-ch Open,-se,-he[bye] Exit]]");
    ASSERT_EQ(made.count, 4);
    // A name is the path from the top, joined by "~". A separator has no text of its own, so its
    // path ends in the "~".
    EXPECT_EQ(names(), (std::vector<std::string>{"File", "File~Open", "File~", "File~Exit"}));
    // A null ends the array after the last of the count names.
    EXPECT_EQ(made.names[4], nullptr);
    // Help texts share the index of the names: Exit is the fourth item, hence 3.
    EXPECT_EQ(made.helps[3], std::string("bye"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(made.helps[i], nullptr);
    fake_menu &bar = menu(made.menu);
    EXPECT_EQ(bar.kind, 0);
    ASSERT_EQ(bar.items.size(), 1u);
    EXPECT_EQ(bar.items[0].id, 1);
    fake_menu &file = menu(bar.items[0].submenu);
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].id, 2);
    EXPECT_TRUE(file.items[0].checked);
    EXPECT_TRUE(file.items[1].separator);
    EXPECT_EQ(file.items[2].label, "Exit");
    // Separators use up numbers as well: File is 1, Open 2, the separator 3 and Exit 4.
    EXPECT_EQ(file.items[2].id, 4);
    // Options hold for their own item only; Open's check mark does not carry over.
    EXPECT_FALSE(file.items[2].checked);
}

TEST_F(enhanced_fixture, popup_ids_and_states_and_line_breaks)
{
    // Blanks, tabs and line ends around items and brackets do not become part of the names, and
    // options are taken in either case. "-RC" sets both radio and check.
    decode("[\r\n  -RC One\n  -gr Two , Three\t\n  Sub\n  [ -Ch Deep ]\n]  \n", true);
    EXPECT_EQ(names(), (std::vector<std::string>{"One", "Two", "Three", "Sub", "Sub~Deep"}));
    fake_menu &popup = menu(made.menu);
    EXPECT_EQ(popup.kind, 3);
    ASSERT_EQ(popup.items.size(), 4u);
    // Popup numbers begin at 2001 and run on into sub-menus: Sub is 2004 and Deep, inside it,
    // 2005.
    EXPECT_EQ(popup.items[0].id, 2001);
    EXPECT_TRUE(popup.items[0].radio);
    EXPECT_TRUE(popup.items[0].checked);
    EXPECT_TRUE(popup.items[1].grey);
    EXPECT_FALSE(popup.items[2].grey);
    EXPECT_EQ(popup.items[3].id, 2004);
    ASSERT_NE(popup.items[3].submenu, nullptr);
    EXPECT_EQ(menu(popup.items[3].submenu).items[0].id, 2005);
    EXPECT_TRUE(menu(popup.items[3].submenu).items[0].checked);
}

TEST_F(enhanced_fixture, empty_definitions_are_one_dot)
{
    // No item at all, only blanks, and an option without a text all come to the same single item.
    for (const char *definition : {"[]", "[ \n ]", "[-ch]"}) {
        SCOPED_TRACE(definition);
        // On the first round this frees the still empty struct, later the result of the round
        // before.
        free_enhanced_texts(made);
        decode(definition);
        EXPECT_EQ(names(), (std::vector<std::string>{"."}));
        ASSERT_EQ(menu(made.menu).items.size(), 1u);
        EXPECT_EQ(menu(made.menu).items[0].id, 1);
    }
}

TEST_F(enhanced_fixture, pictures_and_their_sizes)
{
    decode("[-bm[logo] , -bs[tick]Done, -bm[big]]");
    // With "-bm" the picture's name is the item's name; with "-bs" the text after the picture is.
    EXPECT_EQ(names(), (std::vector<std::string>{"logo", "Done", "big"}));
    fake_menu &bar = menu(made.menu);
    EXPECT_TRUE(bar.items[0].picture);
    EXPECT_TRUE(bar.items[1].picture);
    EXPECT_EQ(bar.items[1].label, "Done");
    // The height follows the largest picture: big is 20 pixels, logo and tick 16.
    EXPECT_EQ(made.item_height, 20);
}

TEST_F(enhanced_fixture, messages_of_bad_definitions)
{
    // The fake builder supplies the picture cases: names starting with "none" fail to load, and
    // big1 is 20 pixels, over the limit of 18 for "-bs", though "-bm" takes that size. The
    // continuation number 0 in the messages also comes from the builder.
    static const struct {
        const char *definition;
        const char *message;
    } rows[] = {
        {"File", "Syntax error in enhanced menu"},
        {"", "Syntax error in enhanced menu"},
        {"[[a]]", "Syntax error in enhanced menu"},
        {"[a,,b]", "Comma found where not expected in enhanced menu definition"},
        {"[,a]", "Comma found where not expected in enhanced menu definition"},
        {"[a", "Brackets not paired in enhanced menu definition"},
        {"[a[b]", "Brackets not paired in enhanced menu definition"},
        {"[-bm[x a]", "Brackets not paired in enhanced menu definition"},
        {"[-xy a]", "Unrecognised option in enhanced menu definition"},
        {"[-c", "Unrecognised option in enhanced menu definition"},
        {"[-he bye a]", "-he must be folowed by '[' in enhanced menu definition"},
        {"[-he[bye a", "Closing ']' missing on -he in enhanced menu definition"},
        {"[a] b", "Enhanced menu definition does not end correctly"},
        {"[-bm a]", "Missing '[' after -bm in enhanced menu definition"},
        {"[-bs a]", "Missing '[' after -bs in enhanced menu definition"},
        {"[a,-bs[none1]x]", "Unable to load specified menu resource none1, in continuation 0"},
        {"[-bm[none2]]", "Unable to load specified menu resource none2, in continuation 0"},
        {"[-bs[big1]x]",
         "Maximum pixel size for the menu item resource 'big1', should not exceed 18 in both x and y directions"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.definition);
        try {
            decode(row.definition);
            ADD_FAILURE() << "no message";
            // Needed only when a definition wrongly passes; after a message made was never filled.
            free_enhanced_texts(made);
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

TEST_F(enhanced_fixture, work_areas_grow_with_the_definition_up_to_the_id_range)
{
    const std::string label(3000, 'y');
    std::string definition = "[";
    const int depth = 1200;
    for (int i = 0; i < depth; ++i)
        definition += "L[";
    definition += label + std::string(depth + 1, ']');
    decode(definition);
    EXPECT_EQ(made.count, depth + 1);
    // Each of the 1200 levels adds "L~", so the path has 2400 + 3000 = 5400 characters.
    EXPECT_EQ(strlen(made.names[depth]), 2u * depth + label.size());
    free_enhanced_texts(made);

    // Every item ends in a comma, also the last. A comma before the closing bracket adds no item
    // here, so the first definition has exactly the permitted number and "last" makes it one too
    // many.
    std::string most = "[";
    for (int i = 0; i < kMostEnhancedItems; ++i)
        most += "i,";
    decode(most + "]");
    EXPECT_EQ(made.count, kMostEnhancedItems);
    free_enhanced_texts(made);
    try {
        decode(most + "last]");
        ADD_FAILURE() << "no message";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Too many items in enhanced menu definition");
    }
}

}  // namespace
