// The decoder of the diagnostic listings over a megabyte of real code (the
// library's own .text, repeated): instructions decoded and formatted per
// second with decode_instruction, beside the goal of 20 million per second.
#include "bench.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using decode_t = char *(*)(char *, uintptr_t *);

constexpr size_t kCodeBytes = 1 << 20;
constexpr double kGoalPerSecond = 20e6;

// The library's .text, repeated to fill kCodeBytes.
std::vector<unsigned char> library_code()
{
    auto *base = reinterpret_cast<const unsigned char *>(bench::library());
    auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        if (std::memcmp(section->Name, ".text", 6) != 0)
            continue;
        const unsigned char *text = base + section->VirtualAddress;
        std::vector<unsigned char> code(kCodeBytes + 16, 0x90);
        for (size_t at = 0; at < kCodeBytes; at += section->Misc.VirtualSize)
            std::memcpy(code.data() + at, text, std::min<size_t>(section->Misc.VirtualSize, kCodeBytes - at));
        return code;
    }
    std::fprintf(stderr, "broxlibc.dll has no .text\n");
    ExitProcess(2);
}

}  // namespace

int main()
{
    bench::start_library();
    auto decode = bench::exported<decode_t>("decode_instruction");
    std::vector<unsigned char> code = library_code();
    auto begin = reinterpret_cast<uintptr_t>(code.data()), end = begin + kCodeBytes;

    char text[128];
    long instructions = 0;
    double best = 1e300;
    // The best of many short rounds: the machine is shared.
    for (int round = 0; round < 30; ++round) {
        long count = 0;
        double start = bench::now_seconds();
        for (uintptr_t address = begin; address < end; ++count)
            decode(text, &address);
        double elapsed = bench::now_seconds() - start;
        best = elapsed < best ? elapsed : best;
        instructions = count;
    }
    double per_second = static_cast<double>(instructions) / best;
    std::printf("decode_instruction over 1 MB of broxlibc's .text: %ld instructions, %.1f million per second\n",
                instructions, per_second / 1e6);
    bench::report("decode and format one instruction", best * 1e9 / static_cast<double>(instructions), "goal",
                  1e9 / kGoalPerSecond);
    return 0;
}
