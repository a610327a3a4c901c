// The parts of a %fs file text over any bytes: the first byte picks how
// much of the rest is the current directory. A text of more than 260
// characters is refused; otherwise every part is a NUL-ended text within
// its room, the directory is the current directory or a beginning of the
// text, and the pattern holds a wildcard or is the text before
// the separator, described by itself, "All files" or "Executables".
#include "gui/dialog/help_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "file_specification: %s\n", what);
        std::abort();
    }
}

bool ended(const char (&text)[kFileSpecificationLimit + 1])
{
    return memchr(text, '\0', sizeof text) != nullptr;
}

bool begins(const std::string &text, const char *part) { return text.compare(0, strlen(part), part) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = data[0] % (size);
    std::string here(reinterpret_cast<const char *>(data + 1), split);
    std::string specification(reinterpret_cast<const char *>(data + 1 + split), size - 1 - split);
    here = here.c_str();                    // the texts end at their first NUL
    specification = specification.c_str();
    file_specification parts;
    memset(&parts, 0x55, sizeof parts);
    const bool taken = split_file_specification(specification.c_str(), here.c_str(), parts);
    require(taken == (specification.size() <= kFileSpecificationLimit), "refused exactly over the limit");
    if (!taken)
        return 0;
    require(ended(parts.directory) && ended(parts.pattern) && ended(parts.description), "parts end in their room");
    const std::string directory = parts.directory, pattern = parts.pattern, description = parts.description;
    require(begins(specification, parts.directory) || begins(here, parts.directory), "directory from the texts");
    const bool wild = pattern.find_first_of("*?") != std::string::npos;
    require(wild || begins(specification, parts.pattern), "a wildcard pattern or the text before the separator");
    require(description == pattern || description == "All files" || description == "Executables",
            "described by itself or by its kind");
    return 0;
}
