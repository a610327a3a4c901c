// The option-list reader (format_options.h).
#include "format_options.h"
#include "ascii_case.h"

#include "control_colours.h"
#include "window_records.h"

#include <cstring>

// Options are read one per call: get_format_option steps over the separator, matches the name
// against the caller's table and leaves the cursor after the option, so repeated calls walk the
// list until 0. A keyword ending in "=" also leaves its text in option_value, which the next such
// option overwrites, so a caller has to use it before reading on. Colour names go through one
// table, whose system entries are filled at the first lookup and kept.
char option_value[kOptionValueSize];

namespace {

constexpr int kNameLength = 50;

// The terminator counts as a separator, which keeps the loops that look for one inside the string.
bool ends_word(char c) { return c == '\0' || c == ',' || c == ' ' || c == ']'; }

void skip_blanks(char **cursor)
{
    while (**cursor == ' ')
        ++*cursor;
}

// The value after "name=": quoted (either quote) or up to the next separator.
void read_value(char **cursor)
{
    skip_blanks(cursor);
    char *p = *cursor;
    int length = 0;
    // Characters beyond the 199th are dropped, but the cursor still moves over them, so the list
    // is read on from the right place.
    auto keep = [&length](char c) {
        if (length < kOptionValueSize - 1)
            option_value[length++] = c;
    };
    if (*p == '\'' || *p == '"') {
        const char quote = *p++;
        // Inside quotes commas, blanks and "]" are ordinary characters, and so is the other kind
        // of quote.
        while (*p != quote) {
            if (*p == '\0')
                dialog_fatal("Unterminated quoted string in option parameter");
            keep(*p++);
        }
        ++p;
    } else {
        while (!ends_word(*p))
            keep(*p++);
    }
    // Blanks are cut after a quoted value too: 'ab ' gives ab.
    while (length > 0 && option_value[length - 1] == ' ')
        --length;
    option_value[length] = '\0';
    *cursor = p;
}

}  // namespace

int get_format_option(char **cursor, option_keyword_table table, const char *message)
{
    const char opener = **cursor;
    // At the terminator the cursor stays where it is, so a further call returns 0 again.
    if (opener == '\0')
        return 0;
    ++*cursor;
    if (opener == ']')
        return 0;
    skip_blanks(cursor);
    // Both an empty list "[]" and a comma just before the "]" end here.
    if (**cursor == ']') {
        ++*cursor;
        return 0;
    }
    char name[kNameLength + 1];
    int length = 0;
    char *p = *cursor;
    while (length < kNameLength && !ends_word(*p)) {
        // Names are folded to the table's spelling, so No-Caption matches no_caption. The "="
        // stays part of the name, as it does in the table.
        const char c = *p == '-' ? '_' : lower_case(*p);
        name[length++] = c;
        if (c != '=' && length == kNameLength)
            break;  // the 50th character is not stepped over
        ++p;
        if (c == '=')
            break;
    }
    name[length] = '\0';
    *cursor = p;
    if (length > 0 && name[length - 1] == '=')
        read_value(cursor);
    skip_blanks(cursor);
    int star = 0;
    for (int i = 0; table[i]; ++i) {
        if (strcmp(name, table[i]) == 0)
            return i + 1;
        // A "*" is only remembered, so an exact keyword further down the table still wins over it.
        if (!star && strcmp(table[i], "*") == 0)
            star = i + 1;
    }
    if (star)
        return star;
    dialog_fatal("%s %s", name, message);
}

// ---- Colours --------------------------------------------------------------------------

namespace {

constexpr int kSystemColours = 20, kButtonEntry = 20;
constexpr size_t kColourNameLength = 50;

struct named_colour {
    const char *name;
    colour_word colour;
};

// The order is binding: entries 0 to 19 receive the system colour of their own index, and entry 20
// the button face. The fixed colours hold red in the lowest byte.
named_colour colour_table[] = {
    {"SCROLLBAR", 0},     {"BACKGROUND", 0},     {"ACTIVECAPTION", 0},     {"INACTIVECAPTION", 0},
    {"MENU", 0},          {"WINDOW", 0},         {"WINDOWFRAME", 0},       {"MENUTEXT", 0},
    {"WINDOWTEXT", 0},    {"CAPTIONTEXT", 0},    {"ACTIVEBORDER", 0},      {"INACTIVEBORDER", 0},
    {"APPWORKSPACE", 0},  {"HIGHLIGHT", 0},      {"HIGHLIGHTTEXT", 0},     {"BTNFACE", 0},
    {"BTNSHADOW", 0},     {"GRAYTEXT", 0},       {"BTNTEXT", 0},           {"INACTIVECAPTIONTEXT", 0},
    {"BUTTON", 0},        {"RED", 0x0000FF},     {"GREEN", 0x00FF00},      {"BLUE", 0xFF0000},
    {"YELLOW", 0x00FFFF}, {"WHITE", 0xFFFFFF},   {"GRAY", 0xC0C0C0},       {"GREY", 0xC0C0C0},
    {"BLACK", 0x000000},
};
constexpr int kColourEntries = sizeof colour_table / sizeof colour_table[0];
static_assert(kColourEntries == 29, "the colour table's 29 entries");
bool colour_table_filled = false;

void fill_colour_table()
{
    if (colour_table_filled)
        return;
    for (int i = 0; i < kSystemColours; ++i)
        colour_table[i].colour = dialog_system_colour(i);
    colour_table[kButtonEntry].colour = button_face_colour();
    colour_table_filled = true;
}

// The name of length characters at text, upper-cased, looked up; a name too
// long for the table is reported as unknown (as much of it as a message holds).
colour_word look_up_colour(const char *text, size_t length)
{
    fill_colour_table();
    constexpr size_t kShown = 1000;
    char name[kShown + 1];
    const size_t kept = length < kShown ? length : kShown;
    for (size_t i = 0; i < kept; ++i)
        name[i] = upper_case(text[i]);
    name[kept] = '\0';
    if (length <= kColourNameLength)
        for (int i = kColourEntries - 1; i >= 0; --i)
            if (strcmp(name, colour_table[i].name) == 0)
                return colour_table[i].colour;
    dialog_fatal("The colour %s is not recognised", name);
}

}  // namespace

colour_word get_user_colour(char **cursor)
{
    const char *p = *cursor;
    // A missing "[" and a missing "]" both give null, so one test covers them.
    const char *close = *p == '[' ? strchr(p + 1, ']') : nullptr;
    if (!close)
        dialog_fatal("Invalid colour specification");
    const colour_word colour = look_up_colour(p + 1, static_cast<size_t>(close - p - 1));
    *cursor = const_cast<char *>(close + 1);
    return colour;
}

colour_word colour_of_name(const char *name) { return look_up_colour(name, strlen(name)); }

// ---- Bracketed strings and option lists ------------------------------------------------

bool bracket_opens_options(const char *cursor, bool string_may_follow)
{
    if (*cursor != '[')
        return false;
    if (!string_may_follow)
        return true;
    const char *close = strchr(cursor + 1, ']');
    // In "[grey][Name]" the first bracket is the option list; in "[Name]%bt" it is the string
    // itself.
    return !close || close[1] == '[' || close[1] == '@';
}
