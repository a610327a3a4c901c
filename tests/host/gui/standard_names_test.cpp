// The names given in place of a call-back or a key, natively: the standard
// action a name stands for with its option, the beep types, and the key
// codes of key names.
#include "gui/dialog/standard_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The id and option of a row count only if it matches. A null option means that the name carries
// none, while an empty one is what BEEP gives when nothing follows it.
struct name_case {
    const char *name;
    bool matches;
    standard_action_id id;
    const char *option;  // null: none
};

TEST(StandardNames, NamesAndOptions)
{
    // Most names must match whole, apart from case. BEEP hands on all that follows it, brackets
    // and blanks included; the FILE_OPEN names skip blanks and give the text inside the brackets;
    // SELECT_ALL accepts such a tail and drops it. An opened bracket must be closed by the last
    // character, so "FILE_OPENW[a] b]" gives "a] b". A letter directly after the name, as in
    // BEEPS, makes it another name.
    const name_case cases[] = {
        {"EXIT", true, kActionExit, nullptr},
        {"exit", true, kActionExit, nullptr},
        {"Exit", true, kActionExit, nullptr},
        {"EXIT ", false, kActionExit, nullptr},
        {" EXIT", false, kActionExit, nullptr},
        {"EXITS", false, kActionExit, nullptr},
        {"+", true, kActionJoin, nullptr},
        {"++", false, kActionJoin, nullptr},
        {"set", true, kActionSet, nullptr},
        {"MAXIMIZE", true, kActionMaximize, nullptr},
        {"super_maximise", true, kActionSuperMaximise, nullptr},
        {"EDIT_FILE", true, kActionEditFile, nullptr},
        {"EDIT_FILE_SAVE_AS", true, kActionEditFileSaveAs, nullptr},
        {"PRINTER_OPEN1", true, kActionPrinterOpen1, nullptr},
        {"gprinter_open", true, kActionGprinterOpen, nullptr},
        {"FOO", false, kActionExit, nullptr},
        {"", false, kActionExit, nullptr},
        {"BEEP", true, kActionBeep, ""},
        {"BEEP[hand]", true, kActionBeep, "[hand]"},
        {"beep[LOUD]", true, kActionBeep, "[LOUD]"},
        {"BEEP ", true, kActionBeep, " "},
        {"BEEP [HAND]", true, kActionBeep, " [HAND]"},
        {"BEEPS", false, kActionBeep, nullptr},
        {"BEEP[HAND", false, kActionBeep, nullptr},
        {"BEEP[]", true, kActionBeep, "[]"},
        {"BEEP[", false, kActionBeep, nullptr},
        {"BEEP]", false, kActionBeep, nullptr},
        {"SELECT_ALL", true, kActionSelectAll, nullptr},
        {"select_all   ", true, kActionSelectAll, nullptr},
        {"SELECT_ALL [x]", true, kActionSelectAll, nullptr},
        {"SELECT_ALLX", false, kActionSelectAll, nullptr},
        {"FILE_OPENR", true, kActionFileOpenR, nullptr},
        {"FILE_OPENR  ", true, kActionFileOpenR, nullptr},
        {"FILE_OPENR[Load data]", true, kActionFileOpenR, "Load data"},
        {"file_openw  [Save as]", true, kActionFileOpenW, "Save as"},
        {"FILE_OPENW[a] b]", true, kActionFileOpenW, "a] b"},
        {"FILE_OPENW[a] b", false, kActionFileOpenW, nullptr},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        // Cleared for each row, so an option left by the row before cannot pass for a result.
        standard_name_match m{};
        ASSERT_EQ(match_standard_name(c.name, m), c.matches);
        if (!c.matches)
            continue;
        EXPECT_EQ(m.id, c.id);
        if (!c.option) {
            EXPECT_EQ(m.option, nullptr);
            EXPECT_EQ(m.option_length, 0u);
        } else {
            // Stops here on null, since the string below is built from the pointer.
            ASSERT_NE(m.option, nullptr);
            // The option is taken by pointer and length, because nothing here promises a
            // terminator after it: in "[Load data]" the closing bracket is not part of the option.
            EXPECT_EQ(std::string(m.option, m.option_length), c.option);
        }
    }
}

TEST(StandardNames, EveryNameOfTheTableNamesItsOwnEntry)
{
    // Passes each name of the table back through the matcher. It fails if two entries share a
    // name, or if a short name such as EDIT_FILE captures a longer one that begins with it.
    for (int i = 0; i < kStandardActions; ++i) {
        const auto id = static_cast<standard_action_id>(i);
        const char *name = standard_action_name(id);
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name);
        standard_name_match m{};
        ASSERT_TRUE(match_standard_name(name, m));
        EXPECT_EQ(m.id, id);
        std::string lower(name);
        // Only A to Z are lowered; digits, underscores and the plus sign stay as they are.
        for (char &ch : lower)
            ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        ASSERT_TRUE(match_standard_name(lower.c_str(), m));
        EXPECT_EQ(m.id, id);
    }
    // The index one past the last entry gives null and not a neighbouring string.
    EXPECT_EQ(standard_action_name(kStandardActions), nullptr);
    EXPECT_STREQ(standard_action_name(kActionCut), "CUT");
    EXPECT_STREQ(standard_action_name(kActionFileOpenW), "FILE_OPENW");
}

TEST(StandardNames, BeepTypes)
{
    // The brackets are part of the option, just as match_standard_name leaves them for BEEP. An
    // empty option and [OK] give 0, and -1 means that the option is unknown. "BEEP [HAND]"
    // therefore matches as a name, yet its option " [HAND]" gives -1 because of the blank.
    const struct {
        const char *option;
        int32_t type;
    } cases[] = {
        {"", 0},         {"[OK]", 0},          {"[ok]", 0},         {"[exclamation]", 0x30},
        {"[ASTERISK]", 0x40}, {"[Question]", 0x20}, {"[HAND]", 0x10}, {"[hand]", 0x10},
        {"[LOUD]", -1},  {" ", -1},            {" [HAND]", -1},     {"[HAND] ", -1},
        {"[]", -1},      {"[han]", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(beep_type_of_option(c.option, std::string(c.option).size()), c.type);
    }
}

TEST(KeyNames, CharFromName)
{
    // The low byte is the key, and the modifiers add 0x100 for alt, 0x200 for ctrl and 0x400 for
    // shift, in any order: Alt+Shift+F4 is 0x100 + 0x400 + 0x73. A repeated modifier counts once.
    // Ctrl alone with l or m gives 0x0C or 0x0D in the low byte, while Ctrl+Alt+L keeps 0x4C. A
    // name that yields no key gives 0 without its modifiers, as "ctrl+f13" shows.
    const struct {
        const char *name;
        int32_t key;
    } cases[] = {
        {"Ctrl+S", 0x253},       {"ctrl-s", 0x253},       {"CTRL_S", 0x253},        {"Alt+Shift+F4", 0x573},
        {"shift+alt+f4", 0x573}, {"ctrl+l", 0x20C},       {"ctrl+m", 0x20D},        {"Ctrl+Alt+L", 0x34C},
        {"ctrl++", 0x22B},       {"F13", 0},              {"alt", 0},               {"alt+", 0},
        {"keypad_centre", 0x0C}, {"Space", 0x20},         {" ", 0x20},              {"a", 0x41},
        {"Z", 0x5A},             {"1", 0x31},             {"F1", 0x70},             {"f12", 0x7B},
        {"F2", 0x71},            {"Esc", 0x1B},           {"enter", 0x0D},          {"TAB", 0x09},
        {"Home", 0x24},          {"END", 0x23},           {"del", 0x2E},            {"Ins", 0x2D},
        {"PgUp", 0x21},          {"pgdn", 0x22},          {"left", 0x25},           {"UP", 0x26},
        {"right", 0x27},         {"Down", 0x28},          {"BackSpace", 0x08},      {"shift_ctrl_alt_x", 0x758},
        {"alt-alt-x", 0x158},    {"ctrl+ s", 0},          {"", 0},                  {"escape", 0},
        {"ctrl+f13", 0},         {"altx", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        EXPECT_EQ(char_from_name(c.name), c.key);
    }
}

TEST(KeyNames, NamesOfUpTo99Characters)
{
    std::string alts;
    // 24 times four characters make 96, so "f10" brings the name to 99 and "left" to 100.
    // Repeating alt lengthens a name without changing its meaning.
    for (int i = 0; i < 24; ++i)
        alts += "alt+";
    ASSERT_EQ((alts + "f10").size(), 99u);
    // Alt's 0x100 plus 0x79 for F10, so the last three of the 99 characters are still read.
    EXPECT_EQ(char_from_name((alts + "f10").c_str()), 0x179);
    EXPECT_EQ(char_from_name((alts + "left").c_str()), 0);  // 100 characters
    // A name far over the limit gives 0 as well, though a single "a" is a valid key.
    EXPECT_EQ(char_from_name(std::string(5000, 'a').c_str()), 0);
}

}  // namespace
