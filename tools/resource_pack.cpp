// resource_pack: the containers of compressed resources, for resource
// scripts and test fixtures. Built for the host from the library's own codec.
//
//   resource_pack HYPE|XGIF input output [--length-word N]
//       packs input into a container of that magic (N, when given, is
//       written as the length word in place of the stream's length)
//   resource_pack --unpack HYPE|XGIF input output
//       writes the decoded contents of a container
//
// Exit code 0 on success, 1 for a file that cannot be read or written or a
// container that does not decode, 2 for a wrong command line.
#include "gui/core/resource_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool read_file(const char *name, std::vector<char> &data)
{
    FILE *f = std::fopen(name, "rb");
    if (!f)
        return false;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        data.insert(data.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_file(const char *name, const char *data, size_t size)
{
    FILE *f = std::fopen(name, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: resource_pack HYPE|XGIF input output [--length-word N]\n"
                 "       resource_pack --unpack HYPE|XGIF input output\n");
    return 2;
}

bool known_magic(const char *magic) { return std::strcmp(magic, "HYPE") == 0 || std::strcmp(magic, "XGIF") == 0; }

}  // namespace

int main(int argc, char **argv)
{
    const bool unpack = argc > 1 && std::strcmp(argv[1], "--unpack") == 0;
    char **operands = argv + 1 + unpack;
    const int count = argc - 1 - unpack;
    const bool length_word = !unpack && count == 5 && std::strcmp(operands[3], "--length-word") == 0;
    if ((count != 3 && !length_word) || !known_magic(operands[0]))
        return usage();
    std::vector<char> input;
    if (!read_file(operands[1], input)) {
        std::fprintf(stderr, "resource_pack: cannot read %s\n", operands[1]);
        return 1;
    }
    int length = 0;
    char *result = unpack ? resource_codec::read_container(input.data(), input.size(), operands[0], &length)
                          : resource_codec::pack_container(operands[0], input.data(), static_cast<int>(input.size()),
                                                           &length);
    if (!result) {
        std::fprintf(stderr, "resource_pack: %s is not a %s container\n", operands[1], operands[0]);
        return 1;
    }
    if (length_word) {
        const unsigned long word = std::strtoul(operands[4], nullptr, 0);
        for (int i = 0; i < 4; ++i)
            result[4 + i] = static_cast<char>(word >> (8 * i));
    }
    const bool written = write_file(operands[2], result, static_cast<size_t>(length));
    std::free(result);
    if (!written) {
        std::fprintf(stderr, "resource_pack: cannot write %s\n", operands[2]);
        return 1;
    }
    return 0;
}
