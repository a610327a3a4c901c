// The option-list reader (format_options.h).
#include "format_options.h"

#include "window_records.h"

#include <cstring>

char option_value[kOptionValueSize];

namespace {

constexpr int kNameLength = 50;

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
    auto keep = [&length](char c) {
        if (length < kOptionValueSize - 1)
            option_value[length++] = c;
    };
    if (*p == '\'' || *p == '"') {
        const char quote = *p++;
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
    while (length > 0 && option_value[length - 1] == ' ')
        --length;
    option_value[length] = '\0';
    *cursor = p;
}

}  // namespace

int get_format_option(char **cursor, option_keyword_table table, const char *message)
{
    const char opener = **cursor;
    if (opener == '\0')
        return 0;
    ++*cursor;
    if (opener == ']')
        return 0;
    skip_blanks(cursor);
    if (**cursor == ']') {
        ++*cursor;
        return 0;
    }
    char name[kNameLength + 1];
    int length = 0;
    char *p = *cursor;
    while (length < kNameLength && !ends_word(*p)) {
        char c = *p++;
        if (c == '-')
            c = '_';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        name[length++] = c;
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
        if (!star && strcmp(table[i], "*") == 0)
            star = i + 1;
    }
    if (star)
        return star;
    dialog_fatal("%s %s", name, message);
}
