// The file dialogs' name arithmetic (file_names.h).
#include "file_names.h"

#include <cstring>

namespace {

// Returns the position after the copied text and writes no NUL, so calls chain and the callers
// place each separator themselves. A null text adds nothing, as the size functions count it.
char *append(char *to, const char *text)
{
    size_t n = text ? strlen(text) : 0;
    memcpy(to, text ? text : "", n);
    return to + n;
}

}  // namespace

extern "C" {

void force_validfilename(char *name)
{
    if (!name)
        return;
    size_t n = strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        --n;
    // Only one final backslash goes: "C:\dir\" becomes "C:\dir", while "C:\" loses its colon as
    // well and leaves "C".
    if (n > 0 && name[n - 1] == '\\') {
        --n;
        if (n > 0 && name[n - 1] == ':')
            --n;
    } else if (n > 0 && name[n - 1] == ':') {
        --n;
    }
    name[n] = '\0';
}

void getoffsets_tofilename(const char *path, int *name_offset, int *extension_offset)
{
    *name_offset = 0;
    *extension_offset = 0;
    if (!path)
        return;
    for (int i = 0; path[i]; ++i)
        if (path[i] == '\\' || path[i] == ':')
            *name_offset = i + 1;
    // Starting at the name keeps dots in directories out: "C:\a.b\c.tar.gz" gives 7 for the name
    // and 9 for the extension.
    for (int i = *name_offset; path[i]; ++i)
        if (path[i] == '.') {
            *extension_offset = i + 1;
            break;
        }
}

}  // extern "C"

namespace file_names {

// The 4 covers "*.*" and its NUL when the name is empty; an asterisk put before a name such as
// ".txt" needs only 2 more than its length.
size_t pattern_room(const char *name) { return strlen(name) + 4; }

void split_pattern_name(char *name, char *directory, char *pattern)
{
    directory[0] = '\0';
    if (char *slash = strrchr(name, '\\')) {
        const size_t before = static_cast<size_t>(slash - name);
        memcpy(directory, name, before);
        directory[before] = '\0';
        // The directory must be copied out first, because this move overwrites it. Source and
        // destination overlap, hence memmove; the 1 takes the NUL along.
        memmove(name, slash + 1, strlen(slash + 1) + 1);
    }
    if (const char *star = strrchr(name, '*'))
        strcpy(pattern, star);
    else if (const char *dot = strrchr(name, '.')) {
        pattern[0] = '*';
        strcpy(pattern + 1, dot);
    } else
        strcpy(pattern, "*.*");
}

// The 11 is "Files (" (7), ")" (1) and three NULs; the pattern appears twice, so "*.txt" takes 21
// bytes.
size_t pattern_filter_size(const char *pattern) { return 2 * strlen(pattern) + 11; }

void make_pattern_filter(const char *pattern, char *list)
{
    char *p = append(list, "Files (");
    p = append(p, pattern);
    p = append(p, ")");
    *p++ = '\0';
    p = append(p, pattern);
    *p++ = '\0';
    *p = '\0';
}

size_t filter_list_size(const char *const *descriptions, const char *const *patterns, int count)
{
    size_t size = 1;
    for (int i = 0; i < count; ++i) {
        const size_t d = descriptions[i] ? strlen(descriptions[i]) : 0;
        const size_t p = patterns[i] ? strlen(patterns[i]) : 0;
        // The 5 is " (", ")" and the pair's two NULs. This sum must stay in step with what
        // make_filter_list writes, which checks no bound.
        size += d + 2 * p + 5;
    }
    return size;
}

void make_filter_list(const char *const *descriptions, const char *const *patterns, int count, char *list)
{
    char *p = list;
    for (int i = 0; i < count; ++i) {
        p = append(p, descriptions[i]);
        p = append(p, " (");
        p = append(p, patterns[i]);
        p = append(p, ")");
        *p++ = '\0';
        p = append(p, patterns[i]);
        *p++ = '\0';
    }
    *p = '\0';
}

bool join_selected_path(const char *directory, size_t directory_length, const char *file, char *name, int length)
{
    const size_t file_length = strlen(file);
    // The 2 is the backslash and the NUL. A negative length is refused first, since the cast would
    // make it huge.
    if (length < 0 || static_cast<size_t>(length) < directory_length + file_length + 2)
        return false;
    memcpy(name, directory, directory_length);
    name[directory_length] = '\\';
    memcpy(name + directory_length + 1, file, file_length + 1);
    return true;
}

}  // namespace file_names
