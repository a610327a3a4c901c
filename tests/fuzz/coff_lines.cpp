// The line-number reader over any file bytes: the PE signature, then the
// lookup of a few addresses (the routines of the seed, the ends of the
// address space and one the input's last bytes name). An answer is -1, 0 or
// 1 with a state of the reader's; a line found is a line (1 to 65535) with a
// file name that ends inside its 256-character buffer.
#include "fuzz_support.h"
#include "runtime/reports/coff_lines.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace coff_lines;
    auto *file = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    std::memcpy(file, data, size);
    auto length = static_cast<uint32_t>(size);
    int32_t signature = pe_signature(file, length);
    fuzz::require(signature >= -1 && (signature < 0 || static_cast<uint32_t>(signature) < length),
                  "a signature outside the file");
    if (signature >= 0) {
        uint32_t named = 0;
        if (size >= 4)
            std::memcpy(&named, file + size - 4, 4);
        const uint32_t addresses[] = {0x401000, 0x401005, 0x401012, 0x401021, 0x400000, 0, 0xFFFFFFFFu, named};
        char *name = static_cast<char *>(std::malloc(kNameCapacity));
        for (uint32_t address : addresses) {
            std::memset(name, 'x', kNameCapacity);
            int line = -7;
            lookup found = find_line(file, length, signature, address, name, &line);
            fuzz::require(found.answer >= -1 && found.answer <= 1, "an answer the reader does not give");
            fuzz::require(found.state >= usable && found.state <= no_line_numbers, "a state the reader does not give");
            fuzz::require(found.answer != 0 || found.state != usable, "no lookup possible in a usable file");
            if (found.answer == -1) {
                fuzz::require(found.state == usable, "a line found in a file that lacks something");
                fuzz::require(line >= 1 && line <= 65535, "a line number out of range");
                fuzz::require(strnlen(name, kNameCapacity) < kNameCapacity, "the name has no terminator");
            }
        }
        std::free(name);
    }
    std::free(file);
    return 0;
}
