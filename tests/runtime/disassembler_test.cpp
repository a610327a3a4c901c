// The decoder's text dialect, instruction by instruction.
#include "brox_test.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Result of one decode: the text and the number of bytes consumed. The length is not handed back
// by the decoder; decode_at derives it from how far the address moved.
struct decoded {
    std::string text;
    unsigned length;
};

decoded decode_at(const unsigned char *bytes)
{
    // The call passes no size for this buffer, so it has to hold the longest text a test can
    // produce, terminator included.
    char text[96];
    uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
    // The address goes in by pointer and comes back moved past the instruction. For 8B EC it ends
    // two bytes further on, so the subtraction below gives length 2.
    brox::call<char *>("decode_instruction", text, &address);
    return {text, static_cast<unsigned>(address - reinterpret_cast<uintptr_t>(bytes))};
}

decoded decode(std::vector<unsigned char> bytes)
{
    // Pads short encodings with NOPs. An x86 instruction has at most 15 bytes, so a decoder that
    // reads ahead stays inside the vector, and whatever it wrongly takes in shows up in the
    // length. The parameter is a copy, so the table row keeps its own size.
    bytes.resize(16, 0x90);
    return decode_at(bytes.data());
}

// Formats a branch target. The caller supplies the format because the dialect prints targets with
// different minimum widths: four digits for the short jump, eight for the call, none for the near
// jumps.
std::string hex(uintptr_t value, const char *format)
{
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

TEST(Disassembler, TextDialect)
{
    // Operands normally start in column nine, and the blanks stay when there are none, as in "RETN
    // "; rows such as FSTSW AX and CMOVEH pin the exceptions. Displacement bytes are signed: F8 in
    // 8B 45 F8 is -8, printed as [EBP-0x8]. Bytes that form no known instruction give "DB" with
    // the first byte and length 1, so decoding resumes at the next byte. A LOCK prefix is likewise
    // an instruction of its own, and the INC after it has a separate row.
    struct { std::vector<unsigned char> bytes; const char *text; unsigned length; } cases[] = {
        {{0x55}, "PUSH     EBP", 1},
        {{0x8B, 0xEC}, "MOV      EBP,ESP", 2},
        {{0x66, 0x8B, 0xC3}, "MOVH     AX,BX", 3},
        {{0x04, 0x05}, "ADDB     AL,0x5", 2},
        {{0xC3}, "RETN     ", 1},
        {{0xEC}, "INB      AL,DX", 1},
        {{0x26, 0x8B, 0x03}, "MOV      EAX,ES:[EBX]", 3},
        {{0x26, 0x90}, "ES:NOP      ", 2},
        {{0xD0, 0xE0}, "SHLB     AL,1", 2},
        {{0xD3, 0xE0}, "SHL      EAX,CL", 2},
        {{0xC1, 0xE0, 0x05}, "SHL      EAX,0x5", 3},
        {{0xF7, 0xE3}, "MUL      EAX,EBX", 2},
        {{0xF6, 0xE3}, "MULB     AL,BL", 2},
        {{0xF7, 0xC1, 0x00, 0x01, 0x00, 0x00}, "TEST     ECX,0x100", 6},
        {{0xF7, 0xD8}, "NEG      EAX", 2},
        {{0xD9, 0xC9}, "FXCH     ST(1)", 2},
        {{0xD8, 0xC1}, "FADD     ST(0),ST(1)", 2},
        {{0xDC, 0xC1}, "FADD     ST(1),ST(0)", 2},
        {{0xDF, 0xE0}, "FSTSW         AX", 2},
        {{0xD9, 0xE8}, "FLD1     ", 2},
        {{0xDD, 0x45, 0x08}, "DFLD     [EBP+0x8]", 3},
        {{0xDF, 0x00}, "FILDH    [EAX]", 2},
        {{0xDB, 0x00}, "FILD     [EAX]", 2},
        {{0xDB, 0x7D, 0xF4}, "QFSTP    [EBP-0xc]", 3},
        {{0xD9, 0x7D, 0xFE}, "FSTCW    [EBP-0x2]", 3},
        {{0x0F, 0x0B}, "DB       0F", 1},
        {{0x82, 0xC0, 0x01}, "DB       82", 1},
        {{0xFF, 0xF8}, "DB       FF", 1},
        {{0xF0, 0xFF, 0x00}, "LOCK     ", 1},
        {{0xFF, 0x00}, "INC      [EAX]", 2},
        {{0x8B, 0x45, 0xF8}, "MOV      EAX,[EBP-0x8]", 3},
        {{0x8B, 0x44, 0xB0, 0x10}, "MOV      EAX,[EAX+0x10+ESI*4]", 4},
        {{0x8B, 0x05, 0x00, 0xA0, 0x40, 0x00}, "MOV      EAX,[0040A000]", 6},
        {{0x8B, 0x04, 0x85, 0x00, 0x10, 0x40, 0x00}, "MOV      EAX,[00401000+EAX*4]", 7},
        {{0x64, 0x8B, 0x00}, "MOV      EAX,FS:[EAX]", 3},
        {{0xA1, 0x00, 0x10, 0x40, 0x00}, "MOV      DS:EAX,[401000]", 5},
        {{0x64, 0xA1, 0x00, 0x10, 0x40, 0x00}, "MOV      FS:EAX,[401000]", 6},
        {{0xA2, 0x34, 0x12, 0x00, 0x00}, "MOVB     DS:[1234],AL", 5},
        {{0x68, 0x10, 0x00, 0x00, 0x00}, "PUSH     0x10", 5},
        {{0x05, 0x00, 0x10, 0x00, 0x00}, "ADD      EAX,0x1000", 5},
        {{0x83, 0xEC, 0x18}, "SUB      ESP,0x18", 3},
        {{0x80, 0x38, 0x2F}, "CMPB     [EAX],0x2F", 3},
        {{0x0F, 0xB6, 0xC0}, "MOVZXB   EAX,AL", 3},
        {{0x0F, 0xBF, 0xC1}, "MOVSX    EAX,ECX", 3},
        {{0x0F, 0x44, 0xC1}, "CMOVE    EAX,ECX", 3},
        {{0x66, 0x0F, 0x44, 0xC1}, "CMOVEH    AX,CX", 4},
        {{0x0F, 0x94, 0xC0}, "SETZ     AL", 3},
        {{0x0F, 0x20, 0xC0}, "MOV      EAX,CR0", 3},
        {{0x0F, 0x22, 0xD8}, "MOV      CR3,EAX", 3},
        {{0x0F, 0xA0}, "PUSH     FS", 2},
        {{0x0F, 0xAF, 0xC1}, "IMUL     EAX,ECX", 3},
        {{0x0F, 0xA4, 0xC2, 0x04}, "SHLD     EDX,EAX,0x4", 4},
        {{0x0F, 0xBA, 0xE0, 0x03}, "BT       EAX,0x3", 4},
        {{0x0F, 0x01, 0x08}, "SIDT     [EAX]", 3},
        {{0x66, 0x0F, 0x01, 0x08}, "SIDT     [EAX]", 4},
        {{0x8C, 0xD8}, "MOV      EAX,DS", 2},
        {{0x66, 0xA5}, "MOVSH    ", 2},
        {{0x63, 0xC8}, "ARPLH    AX,CX", 2},
        {{0x66, 0x91}, "XCHGH    CX", 2},
        {{0xC8, 0x10, 0x00, 0x00}, "ENTER    0x10,0x0", 4},
        {{0xC2, 0x08, 0x00}, "RETN     0008", 3},
        {{0xCD, 0x21}, "INT      0x21", 2},
        {{0xCC}, "INT    3 ", 1},
        {{0x9A, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB}, "CALL     ABCD:12345678", 7},
        {{0xE6, 0x40}, "OUTB     40,AL", 2},
        {{0xE7, 0x40}, "OUT      40,EAX", 2},
        {{0x67, 0x8B, 0x47, 0x02}, "MOV      EAX,[BX+0x2]", 4},
        {{0x67, 0x8B, 0x06, 0x34, 0x12}, "MOV      EAX,[ 1234]", 5},
        // AAM and AAD carry their base; IN and OUT through DX with EAX.
        {{0xD4, 0x0A}, "AAM      0xA", 2},
        {{0xD5, 0x10}, "AAD      0x10", 2},
        {{0xED}, "IN       EAX,DX", 1},
        {{0x66, 0xED}, "INH      AX,DX", 2},
        {{0xEF}, "OUT      DX,EAX", 1},
        {{0x66, 0xEF}, "OUTH     DX,AX", 2},
        // x87 register forms named as the processor names them.
        {{0xDD, 0xD1}, "FST      ST(1)", 2},
        {{0xDD, 0xD9}, "FSTP     ST(1)", 2},
        {{0xDD, 0xE1}, "FUCOM    ST(1)", 2},
        {{0xDD, 0xE9}, "FUCOMP   ST(1)", 2},
        {{0xD8, 0xE1}, "FSUB     ST(0),ST(1)", 2},
        {{0xD8, 0xE9}, "FSUBR    ST(0),ST(1)", 2},
        {{0xDC, 0xE1}, "FSUBR    ST(1),ST(0)", 2},
        {{0xDC, 0xE9}, "FSUB     ST(1),ST(0)", 2},
        {{0xD8, 0xF1}, "FDIV     ST(0),ST(1)", 2},
        {{0xD8, 0xF9}, "FDIVR    ST(0),ST(1)", 2},
        {{0xDC, 0xF1}, "FDIVR    ST(1),ST(0)", 2},
        {{0xDC, 0xF9}, "FDIV     ST(1),ST(0)", 2},
        {{0xDE, 0xE9}, "FSUBP    ST(1),ST(0)", 2},
        {{0xDE, 0xE1}, "FSUBRP   ST(1),ST(0)", 2},
        {{0xD8, 0x2D, 0x00, 0x10, 0x40, 0x00}, "FSUBR    [00401000]", 6},
        {{0xDC, 0x6D, 0xF8}, "DFSUBR   [EBP-0x8]", 3},
        {{0xD8, 0x65, 0xF8}, "FSUB     [EBP-0x8]", 3},
    };
    for (const auto &c : cases) {
        decoded d = decode(c.bytes);
        // The cast makes the byte print as a hexadecimal number; an unsigned char would be
        // streamed as a character.
        EXPECT_EQ(d.text, c.text) << "bytes starting " << std::hex << int(c.bytes[0]);
        EXPECT_EQ(d.length, c.length) << c.text;
    }
}

TEST(Disassembler, BranchTargets)
{
    // Four branches stand back to back at offsets 0, 2, 7 and 13, with NOPs after them.
    // Displacements count from the end of the instruction, and the vector's address is known only
    // at run time, so the expected targets are computed from base.
    std::vector<unsigned char> code(32, 0x90);
    // The displacement FE is -2 and the jump is two bytes long, so the target is base + 2 - 2, its
    // own address.
    code[0] = 0x74;
    code[1] = 0xFE;  // JE to itself
    code[2] = 0xE8;
    code[3] = 0x10; code[4] = code[5] = code[6] = 0;  // CALL +0x10
    code[7] = 0x0F;
    code[8] = 0x85;
    code[9] = 0xF0; code[10] = code[11] = code[12] = 0xFF;  // JNE -0x10
    code[13] = 0xE9;
    code[14] = 0x01; code[15] = code[16] = code[17] = 0;  // JMP +1
    auto base = reinterpret_cast<uintptr_t>(code.data());
    EXPECT_EQ(decode_at(&code[0]).text, "JE       " + hex(base & 0xFFFFFFFF, "%4.4X"));
    // The call occupies offsets 2 to 6, so its displacement counts from base + 7.
    EXPECT_EQ(decode_at(&code[2]).text, "CALL     " + hex(base + 7 + 0x10, "%8.8X"));
    // The six-byte jump ends at offset 13, so the target is base - 3, in front of the vector. That
    // is harmless, because the address is printed and not read.
    EXPECT_EQ(decode_at(&code[7]).text, "JNE      " + hex(base + 13 - 0x10, "%X"));
    EXPECT_EQ(decode_at(&code[13]).text, "JMP      " + hex(base + 18 + 1, "%X"));

    // With 16-bit operands a conditional jump's displacement has 16 bits.
    std::vector<unsigned char> jump16 = {0x66, 0x0F, 0x84, 0x10, 0x00, 0x90, 0x90, 0x90};
    // Prefix, two opcode bytes and a two-byte displacement end at offset 5, giving base + 5 +
    // 0x10. Read as a 32-bit displacement, the field would swallow two of the NOPs, changing the
    // target and making the length 7. The target is printed in full, not cut to 16 bits.
    base = reinterpret_cast<uintptr_t>(jump16.data());
    decoded d = decode_at(jump16.data());
    EXPECT_EQ(d.text, "JE       " + hex(base + 5 + 0x10, "%X"));
    EXPECT_EQ(d.length, 5u);
}

TEST(Disassembler, AnotherProcess)
{
    static const unsigned char code[] = {0x8B, 0x45, 0xF8, 0x90, 0x90};
    char text[96];
    uintptr_t address = reinterpret_cast<uintptr_t>(code);
    // The handle is this process's own, so the text must match what the local decoder gives for
    // the same bytes in the table above.
    brox::call<char *>("decode_remote_instruction", GetCurrentProcess(), text, &address);
    EXPECT_STREQ(text, "MOV      EAX,[EBP-0x8]");
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(code) + 3);

    // Memory that cannot be read reads as zeros.
    address = 0x10;
    brox::call<char *>("decode_remote_instruction", GetCurrentProcess(), text, &address);
    // Two zero bytes are the byte form of ADD with [EAX] as destination, hence this text and an
    // address two further on, 0x12.
    EXPECT_STREQ(text, "ADDB     [EAX],AL");
    EXPECT_EQ(address, 0x12u);
}

}  // namespace
