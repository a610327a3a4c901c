// The file dialogs' names over any text: the first byte chooses a buffer
// length for the selected path, the rest (to its first NUL) is the name.
// Every routine writes only the room it states (ASan sees the exact
// buffers): the pattern name's directory and final component give back the
// name, its pattern is a tail of the component (after "*") or "*.*"; the
// filter list's bytes are exactly its size; the tidied name is a beginning
// of the name with no blank at its end; the offsets lie inside the name; a
// selected path is written whole or not at all.
#include "fuzz_support.h"
#include "gui/core/file_names.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void pattern_name(const std::string &given)
{
    std::vector<char> name(given.c_str(), given.c_str() + given.size() + 1);
    const size_t room = file_names::pattern_room(given.c_str());
    std::vector<char> directory(room), pattern(room);
    file_names::split_pattern_name(name.data(), directory.data(), pattern.data());
    const std::string d = directory.data(), n = name.data(), p = pattern.data();
    const bool has_separator = given.find('\\') != std::string::npos;
    fuzz::require(has_separator ? given == d + "\\" + n : d.empty() && n == given, "directory and name give it back");
    fuzz::require(n.find('\\') == std::string::npos, "the final component holds no backslash");
    if (n.find('*') != std::string::npos)
        fuzz::require(p[0] == '*' && ends_with(n, p), "the text from the last asterisk");
    else if (n.find('.') != std::string::npos)
        fuzz::require(p[0] == '*' && ends_with(n, p.substr(1)) && p[1] == '.', "an asterisk and the extension");
    else
        fuzz::require(p == "*.*", "every file");

    const size_t size = file_names::pattern_filter_size(p.c_str());
    std::vector<char> list(size);
    file_names::make_pattern_filter(p.c_str(), list.data());
    const std::string expected = "Files (" + p + ")" + '\0' + p + '\0' + '\0';
    fuzz::require(std::string(list.data(), size) == expected, "one filter and its end");
}

void filter_pairs(const std::string &given)
{
    // The text cut at each "|" into descriptions and patterns in turn.
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t bar; (bar = given.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(given.substr(from, bar - from));
    parts.push_back(given.substr(from));
    const int count = static_cast<int>(parts.size() / 2);
    std::vector<const char *> descriptions, patterns;
    for (int i = 0; i < count; ++i) {
        descriptions.push_back(parts[2 * i].c_str());
        patterns.push_back(parts[2 * i + 1].c_str());
    }
    const size_t size = file_names::filter_list_size(descriptions.data(), patterns.data(), count);
    std::vector<char> list(size);
    file_names::make_filter_list(descriptions.data(), patterns.data(), count, list.data());
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += parts[2 * i] + " (" + parts[2 * i + 1] + ")" + '\0' + parts[2 * i + 1] + '\0';
    expected += '\0';
    fuzz::require(std::string(list.data(), size) == expected, "the pairs and a final NUL");
}

void tidied(const std::string &given)
{
    std::vector<char> name(given.c_str(), given.c_str() + given.size() + 1);
    force_validfilename(name.data());
    const std::string t = name.data();
    fuzz::require(given.compare(0, t.size(), t) == 0, "a beginning of the name");
    fuzz::require(t.empty() || (t.back() != ' ' || given.find_first_not_of(' ', t.size()) != std::string::npos),
                  "no trailing blank left by the blanks' removal");
    int name_offset = -1, extension_offset = -1;
    getoffsets_tofilename(given.c_str(), &name_offset, &extension_offset);
    fuzz::require(name_offset >= 0 && static_cast<size_t>(name_offset) <= given.size(), "name offset inside");
    fuzz::require(extension_offset == 0 ||
                      (extension_offset > name_offset && given[static_cast<size_t>(extension_offset) - 1] == '.'),
                  "extension after a dot of the name part");
}

void selected(const std::string &given, int length)
{
    const size_t split = given.size() / 2;
    const std::string directory = given.substr(0, split), file = given.substr(split);
    std::vector<char> name(static_cast<size_t>(length) + 1, 'Z');
    const bool fits =
        file_names::join_selected_path(directory.c_str(), directory.size(), file.c_str(), name.data(), length);
    fuzz::require(fits == (static_cast<size_t>(length) >= directory.size() + file.size() + 2), "room exactly");
    fuzz::require(name[static_cast<size_t>(length)] == 'Z', "nothing past the length");
    if (fits)
        fuzz::require(std::string(name.data()) == directory + "\\" + file, "the whole path");
    else
        fuzz::require(std::string(name.begin(), name.end()) == std::string(name.size(), 'Z'), "nothing written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text = std::string(reinterpret_cast<const char *>(data + 1), size - 1).c_str();
    pattern_name(text);
    filter_pairs(text);
    tidied(text);
    selected(text, data[0]);
    return 0;
}
