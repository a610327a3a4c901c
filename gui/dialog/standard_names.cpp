// Standard-action names and key names (standard_names.h).
#include "standard_names.h"
#include "ascii_case.h"

#include <cstring>

namespace {

// Translates the words of a format or call-back argument into numbers by searching constant tables
// without regard to case. One path matches a name to an action and cuts out its option text, which
// for BEEP is then in the form the beep lookup takes; the other strips modifier words from a key
// name and looks up what is left. The action's id is simply its index in the table, so the table
// and the enumeration must change together. Nothing is allocated or kept between calls.
struct name_entry {
    const char *name;
    bool prefix;
};

// In the order the names are tried; the index is the standard_action_id.
constexpr name_entry kNames[kStandardActions] = {
    {"CUT", false}, {"PREVIOUS_TEXT", false}, {"TEXT_HISTORY", false}, {"COPY", false}, {"PASTE", false},
    {"EXIT", false}, {"CASCADE", false}, {"TILE_HORIZONTALLY", false}, {"TILE_VERTICALLY", false},
    {"PRINT_ABORT", false}, {"BEEP", true}, {"CONTINUE", false}, {"MAXIMISE", false}, {"MAXIMIZE", false},
    {"SUPER_MAXIMISE", false}, {"SUPER_MAXIMIZE", false}, {"MINIMISE", false}, {"MINIMIZE", false},
    {"RESTORE", false}, {"STOP", false}, {"FATAL", false}, {"+", false}, {"EDIT_UNDO", false},
    {"EDIT_FILE", false}, {"SET", false}, {"INTERNET_HYPERLINK", false}, {"TOGGLE", false}, {"INC", false},
    {"DEC", false}, {"ABOUT", false}, {"CONFIRM_EXIT", false}, {"HELP_CONTENTS", false}, {"HELP_FINDER", false},
    {"HELP_ON_HELP", false}, {"EDIT_FILE_OPEN", false}, {"EDIT_FILE_SAVE", false}, {"EDIT_FILE_SAVE_AS", false},
    {"PRINTER_OPEN", false}, {"PRINTER_OPEN1", false}, {"PRINTER_SELECT", false}, {"PRINTER_SETUP", false},
    {"HTML_PRINTER_OPEN", false}, {"HTML_PRINTER_OPEN1", false}, {"GPRINTER_OPEN", false},
    {"GPRINTER_OPEN1", false}, {"TEXT", false}, {"SELECT_ALL", true}, {"SOUND", false}, {"FILE_OPENR", true},
    {"FILE_OPENW", true},
};

// The first length characters of text and word are the same without regard to case.
bool same_letters(const char *text, const char *word, size_t length)
{
    // Both strings must hold at least length characters, as the loop does not stop at a
    // terminator; the callers compare lengths first.
    for (size_t i = 0; i < length; ++i)
        if (upper_case(text[i]) != upper_case(word[i]))
            return false;
    return true;
}

const char *skip_blanks(const char *p)
{
    while (*p == ' ')
        ++p;
    return p;
}

// What may follow a prefix name: nothing, blanks, or blanks and "[...]" to the end.
bool acceptable_rest(const char *rest)
{
    const char *p = skip_blanks(rest);
    if (*p == '\0')
        return true;
    // The "]" must be the very last character, so a blank after it makes the name fail. Passing
    // this test also guarantees the two brackets that match_standard_name subtracts.
    const size_t n = strlen(p);
    return p[0] == '[' && n >= 2 && p[n - 1] == ']';
}

struct key_entry {
    const char *name;
    int32_t key;
};
// Names here must be lower case: they are compared exactly with a lower-cased copy.
constexpr key_entry kKeys[] = {
    {"enter", 0x0D}, {"esc", 0x1B},   {"tab", 0x09},   {"home", 0x24},  {"end", 0x23},  {"del", 0x2E},
    {"ins", 0x2D},   {"pgup", 0x21},  {"pgdn", 0x22},  {"left", 0x25},  {"up", 0x26},   {"right", 0x27},
    {"down", 0x28},  {"f1", 0x70},    {"f2", 0x71},    {"f3", 0x72},    {"f4", 0x73},   {"f5", 0x74},
    {"f6", 0x75},    {"f7", 0x76},    {"f8", 0x77},    {"f9", 0x78},    {"f10", 0x79},  {"f11", 0x7A},
    {"f12", 0x7B},   {"backspace", 0x08}, {"keypad_centre", 0x0C}, {"space", 0x20},
};
static_assert(sizeof kKeys / sizeof kKeys[0] == 28, "28 key names");

struct modifier_prefix {
    const char *word;
    int32_t bit;
};
// The bits lie above the low byte, so they combine with a key code without disturbing it.
constexpr modifier_prefix kModifiers[] = {{"alt", 0x100}, {"ctrl", 0x200}, {"shift", 0x400}};

constexpr size_t kLongestKeyName = 99;

}  // namespace

const char *standard_action_name(standard_action_id id)
{
    return id < kStandardActions ? kNames[id].name : nullptr;
}

bool match_standard_name(const char *name, standard_name_match &match)
{
    if (!name)
        return false;
    const size_t length = strlen(name);
    for (int i = 0; i < kStandardActions; ++i) {
        const name_entry &e = kNames[i];
        const size_t n = strlen(e.name);
        if (length < n || !same_letters(name, e.name, n))
            continue;
        const char *rest = name + n;
        // A longer name passes the letter test of a shorter entry: "EDIT_FILE_OPEN" reaches
        // EDIT_FILE with "_OPEN" left over, is refused here and goes on to its own entry.
        if (*rest != '\0' && !(e.prefix && acceptable_rest(rest)))
            continue;
        match.id = static_cast<standard_action_id>(i);
        match.option = nullptr;
        match.option_length = 0;
        if (i == kActionBeep) {
            match.option = rest;
            match.option_length = strlen(rest);
        } else if (i == kActionFileOpenR || i == kActionFileOpenW) {
            const char *p = skip_blanks(rest);
            if (*p == '[') {
                match.option = p + 1;
                // For "FILE_OPENR [abc]" p is "[abc]", so the length is 5 - 2 = 3. The option
                // points into the caller's name and is not terminated after "abc"; use the length.
                match.option_length = strlen(p) - 2;
            }
        }
        return true;
    }
    return false;
}

int32_t beep_type_of_option(const char *option, size_t length)
{
    static const key_entry kBeeps[] = {
        {"[exclamation]", 0x30}, {"[asterisk]", 0x40}, {"[question]", 0x20}, {"[hand]", 0x10}, {"[ok]", 0},
    };
    // Returning before option is read lets a null option with length 0 through.
    if (length == 0)
        return 0;
    for (const key_entry &b : kBeeps)
        if (strlen(b.name) == length && same_letters(option, b.name, length))
            return b.key;
    return -1;
}

int32_t char_from_name(const char *name)
{
    if (!name)
        return 0;
    char copy[kLongestKeyName + 1];
    size_t length = 0;
    for (; name[length]; ++length) {
        // Leaves the last place of copy for the terminator.
        if (length == kLongestKeyName)
            return 0;
        copy[length] = lower_case(name[length]);
    }
    copy[length] = '\0';

    int32_t modifiers = 0;
    const char *p = copy;
    // Passes repeat until one strips nothing, which frees the order: "shift+ctrl+a" loses "shift+"
    // in the first, "ctrl+" in the second, and gives 0x400 | 0x200 | 0x41 = 0x641.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const modifier_prefix &m : kModifiers) {
            const size_t n = strlen(m.word);
            // The test for the terminator is needed because strchr also finds the one ending its
            // own string; without it a bare "alt" would step p past the end of the text.
            if (strncmp(p, m.word, n) == 0 && p[n] != '\0' && strchr("+-_", p[n])) {
                modifiers |= m.bit;
                p += n + 1;
                stripped = true;
            }
        }
    }
    if (p[0] != '\0' && p[1] == '\0') {
        // The unsigned cast keeps a character above 0x7F from sign-extending over the modifier
        // bits.
        const int32_t key = modifiers | static_cast<unsigned char>(upper_case(p[0]));
        // Only Ctrl alone is mapped; with Shift as well, L stays 0x64C.
        if (key == 0x24C)
            return 0x20C;
        if (key == 0x24D)
            return 0x20D;
        return key;
    }
    for (size_t i = sizeof kKeys / sizeof kKeys[0]; i-- > 0;)
        if (strcmp(p, kKeys[i].name) == 0)
            return modifiers | kKeys[i].key;
    // Modifiers already gathered are dropped, so "ctrl+" with nothing after it gives 0.
    return 0;
}
