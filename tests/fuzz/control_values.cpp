// The texts of controls over input from outside: the first byte picks the
// routine. A settings spec gives an upper-cased file with a '.', the section
// after the first '/' (or "USER"), a key of letters and digits only; a
// double and a width give a text inside float_text_capacity; a list
// refreshed from any two item arrays ends equal to the second (an item of
// more than 512 characters is the fatal error, reported at once without a
// window and thrown by the fake platform);
// a Fortran text line drops only the trailing blanks.
#include "gui/dialog/control_values.h"
#include "../host/gui/dialog_fake_platform.h"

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
        std::fprintf(stderr, "control_values: %s\n", what);
        std::abort();
    }
}

bool letter_or_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void settings(const std::string &spec)
{
    settings_place place = settings_place_of(spec.c_str());
    const size_t slash = spec.find('/');
    const std::string name = spec.substr(0, slash);
    require(strcmp(place.section, slash == std::string::npos ? "USER" : spec.substr(slash + 1).c_str()) == 0,
            "the section");
    for (size_t i = 0; i < name.size(); ++i)
        require(place.file[i] == (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]), "upper-cased");
    require(strlen(place.file) >= name.size(), "the file keeps its name");
    require(strchr(place.file, '.') != nullptr, "a '.' in the file");
    free_settings_place(place);
    char *key = settings_key_of(name.c_str());
    for (const char *k = key; *k; ++k)
        require(letter_or_digit(*k), "letters and digits");
    free(key);
}

void number(const uint8_t *data, size_t size)
{
    double value = 0;
    int32_t n = 0;
    if (size < sizeof value + sizeof n)
        return;
    memcpy(&value, data, sizeof value);
    memcpy(&n, data + sizeof value, sizeof n);
    n %= 3000;
    std::vector<char> buffer(float_text_capacity(n) + 1, '\x7F');
    float_text(buffer.data(), value, n, 0.0);
    require(memchr(buffer.data(), '\0', buffer.size() - 1) != nullptr, "the text fits");
}

struct fake_list {
    std::vector<std::string> items;
};
int32_t length_of(void *l, int32_t i)
{
    auto &f = *static_cast<fake_list *>(l);
    return i >= 0 && i < static_cast<int32_t>(f.items.size()) ? static_cast<int32_t>(f.items[i].size()) : -1;
}
void get(void *l, int32_t i, char *b) { memcpy(b, static_cast<fake_list *>(l)->items[i].c_str(), length_of(l, i) + 1); }
int32_t erase(void *l, int32_t i)
{
    auto &f = *static_cast<fake_list *>(l);
    if (i < 0 || i >= static_cast<int32_t>(f.items.size()))
        return -1;
    f.items.erase(f.items.begin() + i);
    return static_cast<int32_t>(f.items.size());
}
void insert(void *l, int32_t i, const char *t)
{
    auto &f = *static_cast<fake_list *>(l);
    require(i >= 0 && static_cast<size_t>(i) <= f.items.size(), "an insertion inside the list");
    f.items.insert(f.items.begin() + i, t);
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

void lists(const std::string &text)
{
    const size_t bar = text.find('|');
    fake_list f{split(text.substr(0, bar), '\n')};
    const std::vector<std::string> after = split(bar == std::string::npos ? "" : text.substr(bar + 1), '\n');
    const list_access access = {&f, length_of, get, erase, insert};
    bool too_long = false;
    for (const std::string &item : after)
        too_long |= item.size() > 512;
    deferred_error = nullptr;
    try {
        for (size_t i = 0; i < after.size(); ++i)
            add_list_item(access, after[i].c_str(), static_cast<int32_t>(i + 1));
        add_list_item(access, nullptr, static_cast<int32_t>(after.size() + 1));
    } catch (const dialog_fatal_error &) {
        require(too_long, "fatal only for a long item");
        deferred_error = nullptr;
        return;
    }
    require(!too_long, "a long item is fatal");
    // Items with a NUL inside compare as their C texts.
    std::vector<std::string> shown;
    for (const std::string &item : after)
        shown.push_back(item.c_str());
    for (std::string &item : f.items)
        item = item.c_str();
    require(f.items == shown, "the list equals the array");
}

void fortran_line(const std::string &text)
{
    parameter p{};
    p.kind = 3;
    p.name = const_cast<char *>("T");
    p.value = const_cast<char *>(text.data());
    p.fortran_length = static_cast<int32_t>(text.size());
    char *line = describe_parameter(&p, 1);
    std::string expected = text;
    while (!expected.empty() && expected.back() == ' ')
        expected.pop_back();
    expected = "T = " + std::string(expected.c_str());
    require(expected == line, "the Fortran text without trailing blanks");
    free(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: settings(rest.c_str()); break;
    case 1: number(data + 1, size - 1); break;
    case 2: lists(rest); break;
    default: fortran_line(rest); break;
    }
    return 0;
}
