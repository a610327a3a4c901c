// Decodes the instructions of broxlibc.dll's own code at the offsets listed
// in a file (hexadecimal, one per line) and prints "offset length text".
#include <windows.h>

#include <cstdint>
#include <cstdio>

int main(int argc, char **argv)
{
    HMODULE library = LoadLibraryA("broxlibc.dll");
    auto decode = reinterpret_cast<char *(*)(char *, uintptr_t *)>(GetProcAddress(library, "decode_instruction"));
    FILE *offsets = argc > 1 ? std::fopen(argv[1], "r") : nullptr;
    if (!library || !decode || !offsets)
        return 2;
    unsigned offset;
    char text[128];
    while (std::fscanf(offsets, "%x", &offset) == 1) {
        uintptr_t address = reinterpret_cast<uintptr_t>(library) + offset;
        uintptr_t start = address;
        decode(text, &address);
        std::printf("%x %u %s\n", offset, static_cast<unsigned>(address - start), text);
    }
    return 0;
}
