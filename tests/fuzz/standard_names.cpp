// The names a razad program gives in place of a call-back or a key, over
// any text: the first byte picks the reader, the rest (an exact-size copy
// with its NUL) is the name. A matched action is one of the table whose
// name the text begins with, and its option lies inside the text; the
// other case of the letters gives the same answer; a key code holds only
// a character and the three modifier bits, and a name of more than 99
// characters is no key.
#include "gui/dialog/standard_names.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "standard_names: %s\n", what);
        std::abort();
    }
}

std::string upper(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string other_case(const std::string &s)
{
    std::string t = s;
    for (char &c : t) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return t;
}

void check_action_name(const std::string &text)
{
    std::vector<char> exact(text.begin(), text.end());
    exact.push_back('\0');
    standard_name_match m{};
    if (!match_standard_name(exact.data(), m))
        return;
    require(m.id < kStandardActions, "an action of the table");
    const char *name = standard_action_name(m.id);
    const size_t n = std::strlen(name);
    require(text.size() >= n && upper(text.substr(0, n)) == name, "begins with it");
    if (m.option) {
        require(m.option >= exact.data() && m.option + m.option_length <= exact.data() + text.size(),
                "the option lies inside the name");
    } else {
        require(m.option_length == 0, "no option, no length");
    }
    if (m.id == kActionBeep) {
        const int32_t type = beep_type_of_option(m.option, m.option_length);
        require(type == -1 || type == 0 || type == 0x10 || type == 0x20 || type == 0x30 || type == 0x40,
                "a beep type");
    }
    const std::string flipped = other_case(text);
    standard_name_match f{};
    require(match_standard_name(flipped.c_str(), f) && f.id == m.id, "case does not matter");
}

void check_key_name(const std::string &text)
{
    std::vector<char> exact(text.begin(), text.end());
    exact.push_back('\0');
    const int32_t key = char_from_name(exact.data());
    require((key & ~0x7FF) == 0, "a character and modifiers");
    if (std::strlen(exact.data()) > 99)
        require(key == 0, "a long name is no key");
    if (key != 0)
        require((key & 0xFF) != 0, "a key has a character");
    require(char_from_name(other_case(exact.data()).c_str()) == key, "case does not matter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 1)
        check_key_name(text);
    else
        check_action_name(text);
    return 0;
}
