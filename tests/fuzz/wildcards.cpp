// WILDCHECK#'s matcher over any pattern and text: the first byte splits the
// input into the two. Neither is read past its length (ASan watches the
// exact-size copies); a pattern without classes, blanks, escapes and NULs
// gives fnmatch's answer on a text without blanks and NULs.
#include "system/utility/text_algorithms.h"

#include <fnmatch.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool plain(const std::string &s, bool pattern)
{
    for (unsigned char c : s)
        if (c == 0 || c == ' ' || (pattern && (c == '[' || c == ']' || c == '\\')))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    size_t split = data[0] % size;
    std::string pattern(reinterpret_cast<const char *>(data + 1), split);
    std::string text(reinterpret_cast<const char *>(data + 1 + split), size - 1 - split);
    std::vector<char> p(pattern.begin(), pattern.end()), t(text.begin(), text.end());
    bool match = wildcard_match(p.data(), static_cast<int>(p.size()), t.data(), static_cast<int>(t.size()));
    if (plain(pattern, true) && plain(text, false) && pattern.find_first_of("*?") != std::string::npos) {
        bool expected = fnmatch(pattern.c_str(), text.c_str(), FNM_NOESCAPE) == 0;
        if (match != expected) {
            std::fprintf(stderr, "\"%s\" \"%s\": %d, fnmatch %d\n", pattern.c_str(), text.c_str(), match, expected);
            std::abort();
        }
    }
    return 0;
}
