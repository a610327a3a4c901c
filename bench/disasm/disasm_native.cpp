// Host-side figures for the disasm benchmark: the same decoder built for the
// host over the same megabyte of broxlibc's .text, and objdump disassembling
// that .text, in instructions per second.
#include "runtime/reports/disassembler.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kCodeBytes = 1 << 20;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// readlink adds no NUL, so its count sets the length: /a/b/prog gives /a/b/ plus name. If it
// fails, "." has no slash, rfind returns npos, npos + 1 wraps to 0, and the bare name is left,
// relative to the current directory.
std::string beside_this_program(const char *name)
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(".");
    return folder.substr(0, folder.rfind('/') + 1) + name;
}

// Copies size bytes, at most 4, into the low end of a zeroed value, which reads PE's little-endian
// fields correctly on a little-endian host. The caller keeps at + size within d.
uint32_t word(const std::vector<unsigned char> &d, size_t at, int size)
{
    uint32_t value = 0;
    std::memcpy(&value, &d[at], static_cast<size_t>(size));
    return value;
}

// The .text section of the PE image, repeated to fill kCodeBytes.
bool library_code(const std::string &dll, std::vector<unsigned char> &code)
{
    FILE *f = std::fopen(dll.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> d;
    unsigned char block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
        d.insert(d.end(), block, block + n);
    std::fclose(f);
    // The DOS header holds the offset of the PE signature at 0x3C. From there the section count is
    // at 6, the optional header's size at 20 and that header at 24; the section table of 40-byte
    // entries follows it.
    uint32_t pe = word(d, 0x3C, 4);
    uint32_t sections = word(d, pe + 6, 2), optional = word(d, pe + 20, 2);
    for (uint32_t i = 0; i < sections; ++i) {
        size_t header = pe + 24 + optional + 40 * i;
        // Six bytes take in the NUL, so a longer name such as .textbss does not match.
        if (std::memcmp(&d[header], ".text", 6) != 0)
            continue;
        // Virtual size and file offset: the image is read as a plain file, not mapped, so the
        // section's virtual address would not find its bytes.
        uint32_t size = word(d, header + 8, 4), raw = word(d, header + 20, 4);
        // The 16 spare NOPs let an instruction that starts just before the end be decoded without
        // reading past the buffer.
        code.assign(kCodeBytes + 16, 0x90);
        // The last copy is cut to fit: a section of 393216 bytes is copied at 0, 393216 and
        // 786432, the third time just 262144 bytes.
        for (size_t at = 0; at < kCodeBytes; at += size)
            std::memcpy(&code[at], &d[raw], std::min<size_t>(size, kCodeBytes - at));
        return true;
    }
    return false;
}

}  // namespace

int main()
{
    std::string dll = beside_this_program("broxlibc.dll");
    std::vector<unsigned char> code;
    if (!library_code(dll, code)) {
        std::fprintf(stderr, "cannot read the .text of %s\n", dll.c_str());
        return 2;
    }
    char text[128];
    long count = 0;
    double best = 1e300;
    for (int round = 0; round < 30; ++round) {
        auto start = std::chrono::steady_clock::now();
        count = 0;
        // The decoder's return value is the step to the next instruction.
        for (uintptr_t a = reinterpret_cast<uintptr_t>(code.data()), end = a + kCodeBytes; a < end; ++count)
            a += static_cast<uintptr_t>(disassembler::decode_local(a, text));
        double t = seconds_since(start);
        best = t < best ? t : best;
    }
    std::printf("host build of the decoder over the same megabyte: %.1f million per second\n", count / best / 1e6);

    std::string command = std::string(BROX_OBJDUMP) + " -d -j .text " + dll;
    auto start = std::chrono::steady_clock::now();
    FILE *dump = popen(command.c_str(), "r");
    long lines = 0;
    char line[512];
    // Instruction lines contain tabs, while headings and labels do not, so this counts
    // instructions. The time includes starting objdump and piping its text.
    while (dump && std::fgets(line, sizeof line, dump))
        lines += std::strchr(line, '\t') != nullptr;
    double t = seconds_since(start);
    if (!dump || pclose(dump) != 0) {
        std::fprintf(stderr, "%s failed\n", command.c_str());
        return 2;
    }
    std::printf("objdump -d over broxlibc's .text: %ld instructions, %.1f million per second\n", lines,
                lines / t / 1e6);
    return 0;
}
