// The decoder (runtime/reports/disassembler.cpp) beside the host's objdump
// (-D -b binary -m i386): over the library's own code and over random byte
// streams, every instruction objdump finds is decoded at the same place and
// must have objdump's length, and a relative branch objdump's target. The
// code is read through a reader that knows where the bytes end, and each
// text goes to a buffer of exactly the capacity the decoder asks for.
#include "runtime/reports/disassembler.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- The code, read by address (an offset in it) ----------------------------------

const std::vector<unsigned char> *code;
// Like the code pointer, this sits at namespace scope because read_code is handed only an address
// and a size. Each test points code at its own local vector before its first decode_at, since
// read_code dereferences that pointer without a check.
uintptr_t furthest_read;

// Assembles the value low byte first. Bytes past the end read as zero: with 8B 45 as the last two
// bytes, a 4-byte read at the 8B gives 0x0000458B.
uint32_t read_code(uintptr_t address, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        uintptr_t at = address + static_cast<uintptr_t>(i);
        // The mark rises before the bounds test, so a read beyond the end of the code counts as
        // well. Moving this inside the test would hide such reads from EveryOffsetStaysInBounds.
        furthest_read = std::max(furthest_read, at);
        if (at < code->size())
            value |= static_cast<uint32_t>((*code)[at]) << (8 * i);
    }
    return value;
}

// One decoder result, with text copied out of the decoder's buffer so that it outlives it.
struct decoded {
    int length;
    std::string text;
    uintptr_t furthest;   // the last byte read
};

// Gives every call a fresh heap buffer of exactly kTextCapacity, so that a text one byte too long
// leaves the allocation instead of landing in slack space.
decoded decode_at(uintptr_t offset)
{
    std::unique_ptr<char[]> text(new char[disassembler::kTextCapacity]);
    // read_code only ever raises the mark, so without this reset a decode at a low offset would
    // report the reach of an earlier one.
    furthest_read = offset;
    int length = disassembler::decode(read_code, offset, text.get());
    return {length, text.get(), furthest_read};
}

// ---- objdump's listing ------------------------------------------------------------------

struct listed {
    // Counted from the hex pairs in the listing, not stated by objdump as a number.
    int length;
    std::string mnemonic;   // with its prefixes
    // The rest of the line after the mnemonic, leading blanks included; BranchTargetsBesideObjdump
    // strips them itself.
    std::string operands;
};

// Maps each instruction's offset to its parsed line. The map iterates in ascending offset order,
// which the tests over random bytes rely on when they break off near the end.
std::map<uintptr_t, listed> objdump_listing(const std::vector<unsigned char> &bytes)
{
    std::string file = host::scratch_file(bytes, ".bin");
    // An x86 instruction has at most 15 bytes, so a width of 16 keeps each on one line. At the
    // default width a long one continues on a second line with its own offset, which would be
    // parsed here as another instruction.
    host::command_result listing = host::run(std::string(host::kHostObjdump) +
                                             " -D -b binary -m i386 --insn-width=16 " + host::quoted(file));
    std::map<uintptr_t, listed> found;
    EXPECT_EQ(listing.status, 0) << "objdump";
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);) {
        // "  1f:\t8b 45 08             \tmov    0x8(%ebp),%eax"
        size_t colon = line.find(":\t");
        // Only blanks and hex digits may stand before the colon; this drops the file header and
        // the section titles.
        if (colon == std::string::npos || line.find_first_not_of(" 0123456789abcdef") != colon)
            continue;
        uintptr_t offset = std::stoul(line.substr(0, colon), nullptr, 16);
        size_t tab = line.find('\t', colon + 2);
        // The hex column lies between the tab after the colon and the next tab. In the sample line
        // it is "8b 45 08" plus padding, which the stream extraction below skips, giving length 3.
        std::string hex = line.substr(colon + 2, tab == std::string::npos ? std::string::npos : tab - colon - 2);
        int length = 0;
        std::istringstream hex_bytes(hex);
        for (std::string b; hex_bytes >> b;)
            ++length;
        std::string text = tab == std::string::npos ? "" : line.substr(tab + 1);
        std::istringstream words(text);
        std::string mnemonic, word;
        // Prefixes objdump writes before the mnemonic.
        static const std::set<std::string> prefixes = {"lock", "repz", "repnz", "rep", "repe", "repne", "data16",
                                                        "addr16", "cs", "ds", "es", "fs", "gs", "ss", "notrack",
                                                        "bnd", "xacquire", "xrelease"};
        // Gathers words up to and including the first that is no prefix: "lock xadd %eax,(%ebx)"
        // gives the mnemonic "lock xadd" and leaves " %eax,(%ebx)" as operands. A line of prefixes
        // alone keeps them as its mnemonic, with empty operands.
        while (words >> word) {
            mnemonic += (mnemonic.empty() ? "" : " ") + word;
            if (!prefixes.count(word))
                break;
        }
        std::string operands;
        std::getline(words, operands);
        found[offset] = {length, mnemonic, operands};
    }
    return found;
}

// Trailing blanks are ignored, a single word is returned whole, and a blank text gives an empty
// string. For "JMP 0012 " the end is 7 and the blank before the word is at 3, so four characters
// from 4 are taken.
std::string last_word(const std::string &text)
{
    size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos)
        return {};
    size_t start = text.find_last_of(' ', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// ---- Comparing ----------------------------------------------------------------------------

// objdump mnemonics of instructions the decoder's tables do not cover.
const std::set<std::string> kUnknown = {"nopw", "nopl", "ud2", "rdtsc", "cpuid", "xadd", "cmpxchg", "bswap",
                                        "fucomi", "fucomip", "fcomi", "fcomip", "fcmovb", "fcmove", "fcmovbe",
                                        "fcmovu", "fcmovnb", "fcmovne", "fcmovnbe", "fcmovnu", "fisttp", "fucompp",
                                        "ffreep", "movups", "stmxcsr", "ldmxcsr", "movd", "movq", "pcmpeqd",
                                        "pmovmskb",
                                        // and the SSE2 of the JPEG codec's inner loops
                                        "addps", "cvtdq2ps", "cvtps2dq", "movdqu", "movhlps", "movlhps",
                                        "movss", "mulps", "packssdw", "packuswb", "paddd", "paddw", "pand",
                                        "pcmpeqw", "pmaddwd", "por", "psrad", "psrld", "psrlw", "psubw",
                                        "punpckhbw", "punpckhwd", "punpcklbw", "punpcklwd", "pxor", "shufps",
                                        "subps", "unpckhps", "unpcklps"};

// True when the decoder's text is a lone LOCK, REP or REPNE, with or without a segment in front:
// "ES:REP" is cut after the colon and compared as "REP".
bool is_prefix_instruction(const std::string &text)
{
    std::string first = text.substr(0, text.find(' '));
    if (first.find(':') != std::string::npos)   // after a segment prefix
        first = first.substr(first.find(':') + 1);
    return first == "LOCK" || first == "REP" || first == "REPNE";
}

// The five-character form is a two-letter segment joined to the directive, as in "ES:DB".
bool is_db_line(const std::string &text)
{
    std::string first = text.substr(0, text.find(' '));
    return first == "DB" || (first.size() == 5 && first.substr(2) == ":DB");
}

// Why the decoder's length may differ from objdump's, by the instruction's
// bytes (the documented differences of the decoder's dialect); empty when
// it may not.
std::string allowed_difference(const std::vector<unsigned char> &bytes, uintptr_t offset, const decoded &ours)
{
    static const std::set<int> legacy = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3};
    // Bytes past the end read as zero, so the opcode and ModRM lookups below need no bounds checks
    // of their own.
    auto at = [&](size_t i) { return i < bytes.size() ? bytes[i] : 0; };
    size_t p = offset;
    // Index of the first F0, F2 or F3 counted from the instruction's start. For 66 F3 A4 it is 1,
    // so a decoder length of 2 is accepted if the text is the prefix instruction.
    int first_rep = -1;
    while (p < bytes.size() && legacy.count(bytes[p])) {
        if (first_rep < 0 && (bytes[p] == 0xF0 || bytes[p] == 0xF2 || bytes[p] == 0xF3))
            first_rep = static_cast<int>(p - offset);
        ++p;
    }
    int prefixes = static_cast<int>(p - offset);
    // The byte after the opcode is split as a ModRM byte whether or not the opcode has one; the
    // cases below use mod and reg only with opcodes that do. C7 F8 gives mod 3 and reg 7.
    uint8_t op = at(p), mod = at(p + 1) >> 6, reg = (at(p + 1) >> 3) & 7;
    if (first_rep >= 0 && ours.length == first_rep + 1 && is_prefix_instruction(ours.text))
        return "LOCK, REPNE and REP are instructions of their own, ending there";
    if (is_db_line(ours.text) && ours.length == prefixes + 1)
        return "an opcode outside the tables: a DB line of its byte";
    if (op == 0x9B && ours.length == prefixes + 1)
        return "objdump joins WAIT with the x87 instruction after it";
    // With a memory operand these bytes are LES, LDS and BOUND, which must agree with objdump; mod
    // 3 is what turns them into vector prefixes. The cases above also pin the decoder's length,
    // while from here on the bytes alone decide.
    if ((op == 0xC4 || op == 0xC5 || op == 0x62) && mod == 3)
        return "a VEX or EVEX prefix in 32-bit code";
    // The reg field extends these opcodes, and only 0 selects the plain MOV or POP.
    if ((op == 0xC6 || op == 0xC7 || op == 0x8F) && reg != 0)
        return "XOP, XABORT, XBEGIN or no instruction";
    // LEA, and the far CALL (reg 3) and far JMP (reg 5) under FF, take memory operands only.
    if (mod == 3 && (op == 0x8D || (op == 0xFF && (reg == 3 || reg == 5))))
        return "no register form";
    // The opcode has two bytes here, so its ModRM byte is at p + 2 and the mod computed above does
    // not apply.
    if (op == 0x0F && (at(p + 1) == 0xB2 || at(p + 1) == 0xB4 || at(p + 1) == 0xB5 || at(p + 1) == 0x01) &&
        at(p + 2) >> 6 == 3)
        return "no register form";
    // An empty reason makes RandomBytesBesideObjdump count the mismatch as a failure.
    return {};
}

std::vector<unsigned char> random_bytes(uint64_t seed, size_t size)
{
    host::random_source random(seed);
    std::vector<unsigned char> bytes(size);
    for (unsigned char &b : bytes)
        b = static_cast<unsigned char>(random.next());
    return bytes;
}

// The library's .text, from its PE image.
std::vector<unsigned char> library_code()
{
    // Walks the PE headers to the section table and copies .text out, so offset 0 in the result is
    // the section's first byte, not an image address. Any failure gives an empty vector, which the
    // caller's size assertion turns into a test failure.
    std::vector<unsigned char> image = host::read_file(host::build_path("bin/broxlibc.dll"));
    if (image.size() < 0x40)
        return {};
    // A field that would cross the end of the image reads as 0 instead of being copied.
    auto word = [&](size_t at, int size) {
        uint32_t v = 0;
        if (at + static_cast<size_t>(size) <= image.size())
            std::memcpy(&v, &image[at], static_cast<size_t>(size));
        return v;
    };
    // The dword at 0x3C locates the PE signature. The section count is 6 bytes after it, the
    // optional header's size 20 bytes after it, and the 40-byte section headers follow the
    // optional header.
    uint32_t pe = word(0x3C, 4), sections = word(pe + 6, 2), optional = word(pe + 20, 2);
    for (uint32_t i = 0; i < sections; ++i) {
        size_t header = pe + 24 + optional + 40 * i;
        // Comparing all eight bytes of the name field, zero padding included, rejects longer names
        // that merely begin with .text.
        if (header + 40 <= image.size() && std::memcmp(&image[header], ".text\0\0\0", 8) == 0) {
            // The size at +8 is the section's size in memory, which leaves out the padding that
            // rounds the raw data up to the file alignment.
            uint32_t size = word(header + 8, 4), raw = word(header + 20, 4);
            if (raw + size <= image.size())
                return std::vector<unsigned char>(image.begin() + raw, image.begin() + raw + size);
        }
    }
    return {};
}

// Formats bytes for failure messages, stopping early at the end of the code. Digits are not
// zero-padded, so 08 prints as "8"; the cast to int keeps a byte from printing as a character.
std::string hex_bytes(const std::vector<unsigned char> &bytes, uintptr_t offset, int count)
{
    std::ostringstream hex;
    for (int i = 0; i < count && offset + static_cast<size_t>(i) < bytes.size(); ++i)
        hex << (i ? " " : "") << std::hex << static_cast<int>(bytes[offset + static_cast<size_t>(i)]);
    return hex.str();
}

TEST(Disassembler, LibraryCodeBesideObjdump)
{
    std::vector<unsigned char> bytes = library_code();
    // Without this, an empty result from library_code would leave nothing to compare.
    ASSERT_GT(bytes.size(), 100000u) << "build/bin/broxlibc.dll";
    code = &bytes;
    std::map<uintptr_t, listed> theirs = objdump_listing(bytes);
    int same = 0, differences = 0;
    for (auto &[offset, instruction] : theirs) {
        if (instruction.mnemonic.find("(bad)") != std::string::npos || instruction.mnemonic == ".byte")
            continue;
        decoded ours = decode_at(offset);
        // Drops the prefixes, so "lock xadd" is looked up as "xadd". With no blank, find_last_of
        // gives npos, and npos + 1 wraps to 0, keeping the whole word.
        std::string bare = instruction.mnemonic.substr(instruction.mnemonic.find_last_of(' ') + 1);
        // The conditions short-circuit, so differences grows only once both excuses have failed: a
        // one-byte prefix instruction, or a DB line for a mnemonic in kUnknown. Every difference
        // counts, but only the first 20 are printed.
        if (ours.length == instruction.length)
            ++same;
        else if (!(is_prefix_instruction(ours.text) && ours.length == 1) &&
                 !(is_db_line(ours.text) && kUnknown.count(bare)) && ++differences <= 20)
            ADD_FAILURE() << std::hex << offset << " [" << hex_bytes(bytes, offset, instruction.length)
                          << "]: objdump " << instruction.mnemonic << " length " << std::dec << instruction.length
                          << ", decoder " << ours.length << " [" << ours.text << "]";
    }
    EXPECT_GT(same, 50000);
    EXPECT_EQ(differences, 0);
}

TEST(Disassembler, RandomBytesBesideObjdump)
{
    std::vector<unsigned char> bytes = random_bytes(20240611, 1 << 18);
    code = &bytes;
    std::map<uintptr_t, listed> theirs = objdump_listing(bytes);
    int same = 0, differences = 0;
    for (auto &[offset, instruction] : theirs) {
        if (offset + 16 > bytes.size())
            break;   // objdump stops at the end of the bytes, the decoder reads on
        if (instruction.mnemonic.find("(bad)") != std::string::npos)
            continue;
        decoded ours = decode_at(offset);
        // No mnemonic list is consulted here, unlike in the library test: random bytes reach any
        // opcode, so allowed_difference judges by the bytes themselves.
        if (ours.length == instruction.length)
            ++same;
        else if (allowed_difference(bytes, offset, ours).empty() && ++differences <= 20)
            ADD_FAILURE() << std::hex << offset << " [" << hex_bytes(bytes, offset, 16) << "]: objdump "
                          << instruction.mnemonic << " " << instruction.operands << " length " << std::dec
                          << instruction.length << ", decoder " << ours.length << " [" << ours.text << "]";
    }
    // Entries skipped as (bad) or too near the end still count in theirs.size(), so nine tenths is
    // measured against the full listing.
    EXPECT_GT(same, static_cast<int>(theirs.size() * 9 / 10));
    EXPECT_EQ(differences, 0);
}

// Relative jumps, calls and loops name objdump's target (prefixes count in
// the instruction's length); a near call or jump with a 16-bit operand size
// objdump wraps at 64 KB, where the decoder keeps 32 bits.
TEST(Disassembler, BranchTargetsBesideObjdump)
{
    std::vector<unsigned char> bytes = random_bytes(161803, 1 << 18);
    code = &bytes;
    int compared = 0, differences = 0;
    for (auto &[offset, instruction] : objdump_listing(bytes)) {
        if (offset + 16 > bytes.size())
            break;
        const std::string &m = instruction.mnemonic;
        std::string bare = m.substr(m.find_last_of(' ') + 1);
        size_t first = instruction.operands.find_first_not_of(' ');
        std::string operand = first == std::string::npos ? "" : instruction.operands.substr(first);
        bool branch = bare[0] == 'j' || bare.rfind("call", 0) == 0 || bare.rfind("loop", 0) == 0;
        // Keeps direct targets only: an indirect operand starts with '*' or a register, not with
        // 0x.
        if (!branch || operand.rfind("0x", 0) != 0 || operand.find(',') != std::string::npos)
            continue;
        decoded ours = decode_at(offset);
        // Where the lengths differ the targets would too, since a relative branch counts from the
        // end of the instruction. The length itself is judged in RandomBytesBesideObjdump.
        if (ours.length != instruction.length)
            continue;
        uint32_t expected = static_cast<uint32_t>(std::stoul(operand.substr(2), nullptr, 16));
        uint32_t named = static_cast<uint32_t>(std::stoul(last_word(ours.text), nullptr, 16));
        size_t op = offset;
        bool operand16 = false;
        // Steps over the prefixes to the opcode, noting whether 66 was among them.
        for (; std::set<int>{0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67}.count(bytes[op]); ++op)
            operand16 = operand16 || bytes[op] == 0x66;
        // For 66 E9 34 12 at 0x20000 the next instruction is at 0x20004 and the full target
        // 0x21238; objdump names 0x1238, which the mask makes of the decoder's value.
        if (operand16 && (bytes[op] == 0xE8 || bytes[op] == 0xE9))
            named &= 0xFFFF;
        ++compared;
        if (named != expected && ++differences <= 20)
            ADD_FAILURE() << std::hex << offset << " [" << hex_bytes(bytes, offset, ours.length) << "]: objdump " << m
                          << " " << operand << ", decoder [" << ours.text << "]";
    }
    EXPECT_GT(compared, 5000);
    EXPECT_EQ(differences, 0);
}

// At every byte of random code: the text fits the capacity the decoder asks
// for (the buffer is exactly that large), and nothing is read further than
// the 15 bytes an instruction may have.
TEST(Disassembler, EveryOffsetStaysInBounds)
{
    std::vector<unsigned char> bytes = random_bytes(2718, 1 << 17);
    code = &bytes;
    // Starts at every byte, so also in the middle of instructions and at the very end, where
    // read_code supplies zeros for what is missing.
    for (uintptr_t offset = 0; offset < bytes.size(); ++offset) {
        decoded ours = decode_at(offset);
        // A length of at least 1 means that a caller stepping by it moves forward.
        ASSERT_GE(ours.length, 1) << std::hex << offset;
        // For a 3-byte instruction at offset 100 the last byte that may be read is 114; the limit
        // moves only if the decoder reports more than 15 bytes.
        ASSERT_LT(ours.furthest, offset + std::max(ours.length, 15))
            << std::hex << offset << " [" << hex_bytes(bytes, offset, 16) << "]";
        // The size excludes the terminating NUL, so strictly less leaves room for it in the
        // buffer.
        ASSERT_LT(ours.text.size(), disassembler::kTextCapacity);
    }
}

}  // namespace
