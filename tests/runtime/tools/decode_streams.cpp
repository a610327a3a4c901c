// Decodes instruction streams with broxlibc.dll's decode_instruction: the
// streams lie one after the other in a binary file, and a second file lists
// where each begins (hexadecimal offsets, one per line). Each stream is
// decoded from its start to the next one's, and each instruction printed as
// "offset length text".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    HMODULE library = LoadLibraryA("broxlibc.dll");
    auto decode = reinterpret_cast<char *(*)(char *, uintptr_t *)>(GetProcAddress(library, "decode_instruction"));
    FILE *code = argc > 2 ? std::fopen(argv[1], "rb") : nullptr;
    FILE *starts = argc > 2 ? std::fopen(argv[2], "r") : nullptr;
    if (!decode || !code || !starts)
        return 2;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, code)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    std::vector<unsigned> offsets;
    for (unsigned offset; std::fscanf(starts, "%x", &offset) == 1;)
        offsets.push_back(offset);
    offsets.push_back(static_cast<unsigned>(bytes.size()));
    bytes.resize(bytes.size() + 16, 0x90);  // the decoder may read past the last instruction

    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    auto base = reinterpret_cast<uintptr_t>(bytes.data());
    char text[128];
    for (size_t s = 0; s + 1 < offsets.size(); ++s) {
        for (uintptr_t address = base + offsets[s]; address < base + offsets[s + 1];) {
            uintptr_t start = address;
            decode(text, &address);
            std::printf("%x %u %s\n", static_cast<unsigned>(start - base), static_cast<unsigned>(address - start),
                        text);
        }
    }
    return 0;
}
