// Table-driven decoder of 32-bit x86 and x87 instructions into the text of
// the diagnostic listings: mnemonic padded to column 9, then the operands.
#include "disassembler.h"

namespace disassembler {
namespace {

// ---- Tables -------------------------------------------------------------------

// "-": the operand form supplies the mnemonic, or the byte is not decoded.
constexpr const char *kMnemonics[256] = {
    "ADDB", "ADD", "ADDB", "ADD", "ADDB", "ADD", "PUSH   ES", "POP   ES",
    "ORB", "OR", "ORB", "OR", "ORB", "OR", "PUSH   CS", "-",
    "ADCB", "ADC", "ADCB", "ADC", "ADCB", "ADC", "PUSH   SS", "POP   SS",
    "SBBB", "SBB", "SBBB", "SBB", "SBBB", "SBB", "PUSH   DS", "POP   DS",
    "ANDB", "AND", "ANDB", "AND", "ANDB", "AND", "-", "DAA",
    "SUBB", "SUB", "SUBB", "SUB", "SUBB", "SUB", "-", "DAS",
    "XORB", "XOR", "XORB", "XOR", "XORB", "XOR", "-", "AAA",
    "CMPB", "CMP", "CMPB", "CMP", "CMPB", "CMP", "-", "AAS",
    "INC", "INC", "INC", "INC", "INC", "INC", "INC", "INC",
    "DEC", "DEC", "DEC", "DEC", "DEC", "DEC", "DEC", "DEC",
    "PUSH", "PUSH", "PUSH", "PUSH", "PUSH", "PUSH", "PUSH", "PUSH",
    "POP", "POP", "POP", "POP", "POP", "POP", "POP", "POP",
    "PUSHA", "POPA", "BOUND", "ARPL", "-", "-", "-", "-",
    "PUSH", "IMUL", "PUSH", "IMUL", "INSB", "INS", "OUTSB", "OUTS",
    "JO", "JNO", "JB", "JNB", "JE", "JNE", "JBE", "JNBE",
    "JS", "JNS", "JP", "JNP", "JL", "JNL", "JLE", "JNLE",
    "-", "-", "-", "-", "TESTB", "TEST", "XCHGB", "XCHG",
    "MOVB", "MOV", "MOVB", "MOV", "MOV", "LEA", "MOV", "POP",
    "NOP", "XCHG", "XCHG", "XCHG", "XCHG", "XCHG", "XCHG", "XCHG",
    "CBW", "CWD", "CALL", "WAIT", "PUSHF", "POPF", "SAHF", "LAHF",
    "MOVB", "MOV", "MOVB", "MOV", "MOVSB", "MOVS", "CMPSB", "CMPS",
    "TESTB", "TEST", "STOSB", "STOS", "LODSB", "LODS", "SCASB", "SCAS",
    "MOVB", "MOVB", "MOVB", "MOVB", "MOVB", "MOVB", "MOVB", "MOVB",
    "MOV", "MOV", "MOV", "MOV", "MOV", "MOV", "MOV", "MOV",
    "-", "-", "RETN", "RETN", "LES", "LDS", "MOVB", "MOV",
    "ENTER", "LEAVE", "RETF", "RETF", "INT    3", "INT", "INTO", "IRET",
    "-", "-", "-", "-", "AAM", "AAD", "-", "XLAT",
    "-", "-", "-", "-", "-", "-", "-", "-",
    "LOOPNE", "LOOPE", "LOOP", "JCXZ", "INB", "IN", "OUTB", "OUT",
    "CALL", "JMP", "JMP", "JMP", "INB      AL,DX", "IN", "OUTB      DX,AL", "OUT",
    "LOCK", "-", "REPNE", "REP", "HLT", "CMC", "-", "-",
    "CLC", "STC", "CLI", "STI", "CLD", "STD", "-", "-",
};

// Operand layout that follows a first opcode byte; run() switches on it to choose which operands
// to print and how many bytes to consume. The enumerator none has to stay first, because
// build_forms() relies on zero meaning "no operands to decode".
enum class form : uint8_t {
    none,
    rm8_reg8, rm_reg, reg8_rm8, reg_rm, reg_rm16, al_imm8, eax_imm, eax_imm8,
    low_register, imm, imm8, reg_rm_imm, reg_rm_imm8, short_jump,
    group1_b, group1, group1_imm8, rm_sreg, sreg_rm, rm, far_pointer, moffs_load, moffs_store,
    low_register8_imm8, low_register_imm, eax_dx, dx_eax, group2_b_imm8, group2_imm8, count16, rm8_imm8, rm_imm, enter,
    group2_b_one, group2_one, group2_b_cl, group2_cl, x87, port_al, port_eax, near_call, near_jump,
    group3_b, group3, group4, group5, two_byte, segment_prefix, operand_prefix, address_prefix,
    sized_string, db,
};

// Both ends are inclusive, so a single byte is written with first equal to last.
struct form_range {
    form f;
    uint8_t first, last;  // a run of first bytes
};

// A byte in no run keeps form::none and prints just its mnemonic, for example 60 as PUSHA. LOCK,
// REPNE and REP (F0, F2, F3) are such bytes: they decode as one-byte instructions of their own,
// not as prefixes of the next one. A byte whose mnemonic is "-" needs a run here, or its line
// would come out empty.
constexpr form_range kFormRuns[] = {
    {form::rm8_reg8, 0x00, 0x00}, {form::rm_reg, 0x01, 0x01}, {form::reg8_rm8, 0x02, 0x02}, {form::reg_rm, 0x03, 0x03},
    {form::al_imm8, 0x04, 0x04}, {form::eax_imm, 0x05, 0x05},
    {form::rm8_reg8, 0x08, 0x08}, {form::rm_reg, 0x09, 0x09}, {form::reg8_rm8, 0x0A, 0x0A}, {form::reg_rm, 0x0B, 0x0B},
    {form::al_imm8, 0x0C, 0x0C}, {form::eax_imm, 0x0D, 0x0D}, {form::two_byte, 0x0F, 0x0F},
    {form::rm8_reg8, 0x10, 0x10}, {form::rm_reg, 0x11, 0x11}, {form::reg8_rm8, 0x12, 0x12}, {form::reg_rm, 0x13, 0x13},
    {form::al_imm8, 0x14, 0x14}, {form::eax_imm, 0x15, 0x15},
    {form::rm8_reg8, 0x18, 0x18}, {form::rm_reg, 0x19, 0x19}, {form::reg8_rm8, 0x1A, 0x1A}, {form::reg_rm, 0x1B, 0x1B},
    {form::al_imm8, 0x1C, 0x1C}, {form::eax_imm, 0x1D, 0x1D},
    {form::rm8_reg8, 0x20, 0x20}, {form::rm_reg, 0x21, 0x21}, {form::reg8_rm8, 0x22, 0x22}, {form::reg_rm, 0x23, 0x23},
    {form::al_imm8, 0x24, 0x24}, {form::eax_imm, 0x25, 0x25}, {form::segment_prefix, 0x26, 0x26},
    {form::rm8_reg8, 0x28, 0x28}, {form::rm_reg, 0x29, 0x29}, {form::reg8_rm8, 0x2A, 0x2A}, {form::reg_rm, 0x2B, 0x2B},
    {form::al_imm8, 0x2C, 0x2C}, {form::eax_imm, 0x2D, 0x2D}, {form::segment_prefix, 0x2E, 0x2E},
    {form::rm8_reg8, 0x30, 0x30}, {form::rm_reg, 0x31, 0x31}, {form::reg8_rm8, 0x32, 0x32}, {form::reg_rm, 0x33, 0x33},
    {form::al_imm8, 0x34, 0x34}, {form::eax_imm, 0x35, 0x35}, {form::segment_prefix, 0x36, 0x36},
    {form::rm8_reg8, 0x38, 0x38}, {form::rm_reg, 0x39, 0x39}, {form::reg8_rm8, 0x3A, 0x3A}, {form::reg_rm, 0x3B, 0x3B},
    {form::al_imm8, 0x3C, 0x3C}, {form::eax_imm, 0x3D, 0x3D}, {form::segment_prefix, 0x3E, 0x3E},
    {form::low_register, 0x40, 0x5F},
    {form::reg_rm, 0x62, 0x62}, {form::reg_rm16, 0x63, 0x63}, {form::segment_prefix, 0x64, 0x65},
    {form::operand_prefix, 0x66, 0x66}, {form::address_prefix, 0x67, 0x67},
    {form::imm, 0x68, 0x68}, {form::reg_rm_imm, 0x69, 0x69}, {form::imm8, 0x6A, 0x6A}, {form::reg_rm_imm8, 0x6B, 0x6B},
    {form::sized_string, 0x6D, 0x6D}, {form::sized_string, 0x6F, 0x6F},
    {form::short_jump, 0x70, 0x7F},
    {form::group1_b, 0x80, 0x80}, {form::group1, 0x81, 0x81}, {form::db, 0x82, 0x82}, {form::group1_imm8, 0x83, 0x83},
    {form::rm8_reg8, 0x84, 0x84}, {form::rm_reg, 0x85, 0x85}, {form::rm8_reg8, 0x86, 0x86}, {form::rm_reg, 0x87, 0x87},
    {form::rm8_reg8, 0x88, 0x88}, {form::rm_reg, 0x89, 0x89}, {form::reg8_rm8, 0x8A, 0x8A}, {form::reg_rm, 0x8B, 0x8B},
    {form::rm_sreg, 0x8C, 0x8C}, {form::reg_rm, 0x8D, 0x8D}, {form::sreg_rm, 0x8E, 0x8E}, {form::rm, 0x8F, 0x8F},
    {form::low_register, 0x91, 0x97}, {form::far_pointer, 0x9A, 0x9A},
    {form::moffs_load, 0xA0, 0xA1}, {form::moffs_store, 0xA2, 0xA3},
    {form::sized_string, 0xA5, 0xA5}, {form::sized_string, 0xA7, 0xA7},
    {form::al_imm8, 0xA8, 0xA8}, {form::eax_imm, 0xA9, 0xA9},
    {form::sized_string, 0xAB, 0xAB}, {form::sized_string, 0xAD, 0xAD}, {form::sized_string, 0xAF, 0xAF},
    {form::low_register8_imm8, 0xB0, 0xB7}, {form::low_register_imm, 0xB8, 0xBF},
    {form::group2_b_imm8, 0xC0, 0xC0}, {form::group2_imm8, 0xC1, 0xC1}, {form::count16, 0xC2, 0xC2},
    {form::reg_rm, 0xC4, 0xC5}, {form::rm8_imm8, 0xC6, 0xC6}, {form::rm_imm, 0xC7, 0xC7}, {form::enter, 0xC8, 0xC8},
    {form::count16, 0xCA, 0xCA}, {form::imm8, 0xCD, 0xCD}, {form::imm8, 0xD4, 0xD5},
    {form::group2_b_one, 0xD0, 0xD0}, {form::group2_one, 0xD1, 0xD1},
    {form::group2_b_cl, 0xD2, 0xD2}, {form::group2_cl, 0xD3, 0xD3}, {form::db, 0xD6, 0xD6}, {form::x87, 0xD8, 0xDF},
    {form::short_jump, 0xE0, 0xE3}, {form::al_imm8, 0xE4, 0xE4}, {form::eax_imm8, 0xE5, 0xE5},
    {form::port_al, 0xE6, 0xE6}, {form::port_eax, 0xE7, 0xE7}, {form::near_call, 0xE8, 0xE8},
    {form::near_jump, 0xE9, 0xE9}, {form::far_pointer, 0xEA, 0xEA}, {form::short_jump, 0xEB, 0xEB},
    {form::eax_dx, 0xED, 0xED}, {form::dx_eax, 0xEF, 0xEF},
    {form::db, 0xF1, 0xF1}, {form::group3_b, 0xF6, 0xF6}, {form::group3, 0xF7, 0xF7},
    {form::group4, 0xFE, 0xFE}, {form::group5, 0xFF, 0xFF},
};

struct form_table {
    form entries[256];
};

// Expands the runs into one entry per byte value, so that run() finds the form with a single
// index.
constexpr form_table build_forms()
{
    // Value-initialisation zeroes the entries, which makes form::none the default for bytes that
    // no run covers.
    form_table t{};
    // The counter is an int because a run may end at 0xFF; a uint8_t would wrap to 0 there and the
    // loop would not end. If two runs overlapped, the later one would win.
    for (const form_range &run : kFormRuns)
        for (int b = run.first; b <= run.last; ++b)
            t.entries[b] = run.f;
    return t;
}

// Built at compile time, so the table needs no start-up code before the first decode.
constexpr form_table kForms = build_forms();

// Group tables by the ModRM reg field; null: not an instruction.
constexpr const char *kGroup1[8] = {"ADD", "OR", "ADC", "SBB", "AND", "SUB", "XOR", "CMP"};
// Slot 6 is null, so C1 /6 and its relatives come out as a DB line.
constexpr const char *kGroup2[8] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SHR", nullptr, "SAR"};
// run() also branches on the slot number: 0 takes an immediate, 2 and 3 take one operand, 4 to 7
// have the accumulator as an implied operand. Reordering the names would break that.
constexpr const char *kGroup3[8] = {"TEST", nullptr, "NOT", "NEG", "MUL", "IMUL", "DIV", "IDIV"};
// The "B" is part of these names because run() passes an empty suffix for this group.
constexpr const char *kGroup4[8] = {"INCB", "DECB", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// Slots 3 and 5 are the far call and far jump through memory, told apart from the near ones by the
// trailing F.
constexpr const char *kGroup5[8] = {"INC", "DEC", "CALL", "CALLF", "JMP", "JMPF", "PUSH", nullptr};
// Second opcode byte 00; indexed, like the groups above, by bits 3 to 5 of ModRM.
constexpr const char *kGroup0F00[8] = {"SLDT", "STR", "LLDT", "LTR", "VERR", "VERW", nullptr, nullptr};
constexpr const char *kGroup0F01[8] = {"SGDT", "SIDT", "LGDT", "LIDT", "SMSW", nullptr, "LMSW", nullptr};
// The first four slots are null: 0F BA defines only the bit-test operations 4 to 7, each with an
// immediate bit number.
constexpr const char *kGroup0FBA[8] = {nullptr, nullptr, nullptr, nullptr, "BT", "BTS", "BTR", "BTC"};
// Indexed by the low four bits of the second opcode byte, 0F 40 to 0F 4F, so the order is that of
// the processor's condition codes.
constexpr const char *kConditionalMoves[16] = {"CMOVO", "CMOVNO", "CMOVB", "CMOVAE", "CMOVE", "CMOVNE",
                                                "CMOVBE", "CMOVA", "CMOVS", "CMOVNS", "CMOVP", "CMOVNP",
                                                "CMOVL", "CMOVGE", "CMOVLE", "CMOVG"};
// Same condition order as above, for 0F 90 to 0F 9F.
constexpr const char *kSetByte[16] = {"SETO", "SETNO", "SETB", "SETNB", "SETZ", "SETNZ", "SETBE", "SETNBE",
                                       "SETS", "SETNS", "SETP", "SETNP", "SETL", "SETNL", "SETLE", "SETNLE"};

// In the processor's register numbering: 4 to 7 are the high halves AH to BH, not SP to DI.
constexpr const char *kRegisters8[8] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
// The 32-bit names are made from these by putting an "E" in front, so one table serves both
// operand sizes and the address registers.
constexpr const char *kRegisters16[8] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
// Numbers 6 and 7 name no segment register; a MOV that uses them is shown as DB.
constexpr const char *kSegments[8] = {"ES", "CS", "SS", "DS", "FS", "GS", nullptr, nullptr};
// Indexed by the top two bits of the SIB byte; scale 1 prints nothing.
constexpr const char *kScales[4] = {"", "*2", "*4", "*8"};
// Base and index pairs of 16-bit addressing, by the rm field. Entry 6 is not used when mod is 0,
// since that combination means a bare 16-bit address.
constexpr const char *kAddress16[8] = {"BX+SI", "BX+DI", "BP+SI", "BP+DI", "SI", "DI", "BP", "BX"};

// x87 escapes: the first row whose pattern matches (escape byte, ModRM byte)
// under its mask. The prefix of a memory mnemonic names the operand type.
// The register forms of subtraction and division have rows of their own for
// D8 and DC: the same reg field is FSUB on one escape and FSUBR on the other.
enum x87_kind : uint8_t {
    memory = 1,            // memory operand (mod not 3)
    // The register number i is the low three bits of the ModRM byte.
    one_register = 2,      // ST(i)
    // Integer operands have a width fixed by the escape byte, so the "H" is placed by comparing it
    // with the current operand size. DF /0 prints FILDH without a 66 prefix and FILD with one; DB
    // /0, a memory_h16 row, does the opposite.
    memory_h32 = 3,        // memory, "H" in 32-bit operand size
    memory_h16 = 4,        // memory, "H" in 16-bit operand size
    // The mnemonic text is printed as it stands, including any operand already written into it, as
    // in FSTSW with AX.
    no_operand = 5,
    two_registers = 6,     // ST(i),ST(0) with bit 2 of the escape byte, else ST(0),ST(i)
};

// A row matches when each byte, ANDed with its mask, equals its pattern. ModRM mask 0x38 tests the
// reg field alone, 0xF8 tests mod and reg and leaves the register number free, and 0xFF demands
// one exact byte.
struct x87_row {
    const char *mnemonic;
    uint8_t pattern[2];
    uint8_t mask[2];
    x87_kind kind;
};

// Memory rows test only the reg field, so they also match register encodings; x87() passes over
// them when mod is 3 and searches on. D9 C0 first meets the memory FLD, is refused there, and ends
// at the FLD with one register. An escape mask of 0xFB ignores bit 2, so one row covers both D8
// and DC.
constexpr x87_row kX87[] = {
    {"FLD", {0xD9, 0x00}, {0xFF, 0x38}, memory}, {"DFLD", {0xDD, 0x00}, {0xFF, 0x38}, memory},
    {"QFLD", {0xDB, 0x28}, {0xFF, 0x38}, memory}, {"FLD", {0xD9, 0xC0}, {0xFF, 0xF8}, one_register},
    {"FILD", {0xDF, 0x00}, {0xFF, 0x38}, memory_h32}, {"FILD", {0xDB, 0x00}, {0xFF, 0x38}, memory_h16},
    {"QFILD", {0xDF, 0x28}, {0xFF, 0x38}, memory}, {"FBLD", {0xDF, 0x20}, {0xFF, 0x38}, memory},
    {"FST", {0xD9, 0x10}, {0xFF, 0x38}, memory}, {"DFST", {0xDD, 0x10}, {0xFF, 0x38}, memory},
    {"FST", {0xDD, 0xD0}, {0xFF, 0xF8}, one_register}, {"FSTP", {0xD9, 0x18}, {0xFF, 0x38}, memory},
    {"DFSTP", {0xDD, 0x18}, {0xFF, 0x38}, memory}, {"QFSTP", {0xDB, 0x38}, {0xFF, 0x38}, memory},
    {"FSTP", {0xDD, 0xD8}, {0xFF, 0xF8}, one_register}, {"FIST", {0xDF, 0x10}, {0xFF, 0x38}, memory_h32},
    {"FIST", {0xDB, 0x10}, {0xFF, 0x38}, memory_h16}, {"FISTP", {0xDF, 0x18}, {0xFF, 0x38}, memory_h32},
    {"FISTP", {0xDB, 0x18}, {0xFF, 0x38}, memory_h16}, {"QFISTP", {0xDF, 0x38}, {0xFF, 0x38}, memory},
    {"FBSTP", {0xDF, 0x30}, {0xFF, 0x38}, memory}, {"FXCH", {0xD9, 0xC8}, {0xFF, 0xF8}, one_register},
    {"FCOM", {0xD8, 0x10}, {0xFF, 0x38}, memory}, {"DFCOM", {0xDC, 0x10}, {0xFF, 0x38}, memory},
    {"FCOM", {0xD8, 0xD0}, {0xFF, 0xF8}, one_register}, {"FCOMP", {0xD8, 0x18}, {0xFF, 0x38}, memory},
    {"DFCOMP", {0xDC, 0x18}, {0xFF, 0x38}, memory}, {"FCOMP", {0xD8, 0xD8}, {0xFF, 0xF8}, one_register},
    {"FCOMPP", {0xDE, 0xD9}, {0xFF, 0xFF}, no_operand}, {"FICOM", {0xDE, 0x10}, {0xFF, 0x38}, memory_h32},
    {"FICOM", {0xDA, 0x10}, {0xFF, 0x38}, memory_h16}, {"FICOMP", {0xDE, 0x18}, {0xFF, 0x38}, memory_h32},
    {"FICOMP", {0xDA, 0x18}, {0xFF, 0x38}, memory_h16}, {"FTST", {0xD9, 0xE4}, {0xFF, 0xFF}, no_operand},
    {"FUCOM", {0xDD, 0xE0}, {0xFF, 0xF8}, one_register}, {"FUCOMP", {0xDD, 0xE8}, {0xFF, 0xF8}, one_register},
    {"FXAM", {0xD9, 0xE5}, {0xFF, 0xFF}, no_operand}, {"FLDZ", {0xD9, 0xEE}, {0xFF, 0xFF}, no_operand},
    {"FLD1", {0xD9, 0xE8}, {0xFF, 0xFF}, no_operand}, {"FLDPI", {0xD9, 0xEB}, {0xFF, 0xFF}, no_operand},
    {"FLDL2T", {0xD9, 0xE9}, {0xFF, 0xFF}, no_operand}, {"FLDL2E", {0xD9, 0xEA}, {0xFF, 0xFF}, no_operand},
    {"FLDLG2", {0xD9, 0xEC}, {0xFF, 0xFF}, no_operand}, {"FLDLN2", {0xD9, 0xED}, {0xFF, 0xFF}, no_operand},
    {"FADD", {0xD8, 0x00}, {0xFF, 0x38}, memory}, {"DFADD", {0xDC, 0x00}, {0xFF, 0x38}, memory},
    {"FADD", {0xD8, 0xC0}, {0xFB, 0xF8}, two_registers}, {"FADDP", {0xDE, 0xC0}, {0xFF, 0xF8}, one_register},
    {"FSUB", {0xD8, 0x20}, {0xFF, 0x38}, memory}, {"DFSUB", {0xDC, 0x20}, {0xFF, 0x38}, memory},
    {"FSUBR", {0xD8, 0xE8}, {0xFF, 0xF8}, two_registers}, {"FSUB", {0xDC, 0xE8}, {0xFF, 0xF8}, two_registers},
    {"FSUBP", {0xDE, 0xE8}, {0xFF, 0xF8}, two_registers},
    {"FSUBR", {0xD8, 0x28}, {0xFF, 0x38}, memory}, {"DFSUBR", {0xDC, 0x28}, {0xFF, 0x38}, memory},
    {"FSUB", {0xD8, 0xE0}, {0xFF, 0xF8}, two_registers}, {"FSUBR", {0xDC, 0xE0}, {0xFF, 0xF8}, two_registers},
    {"FSUBRP", {0xDE, 0xE0}, {0xFF, 0xF8}, two_registers},
    {"FMUL", {0xD8, 0x08}, {0xFF, 0x38}, memory}, {"DFMUL", {0xDC, 0x08}, {0xFF, 0x38}, memory},
    {"FMUL", {0xD8, 0xC8}, {0xFB, 0xF8}, two_registers}, {"FMULP", {0xDE, 0xC8}, {0xFF, 0xF8}, one_register},
    {"FDIV", {0xD8, 0x30}, {0xFF, 0x38}, memory}, {"DFDIV", {0xDC, 0x30}, {0xFF, 0x38}, memory},
    {"FDIVR", {0xD8, 0xF8}, {0xFF, 0xF8}, two_registers}, {"FDIV", {0xDC, 0xF8}, {0xFF, 0xF8}, two_registers},
    {"FDIVP", {0xDE, 0xF8}, {0xFF, 0xF8}, two_registers},
    {"FDIVR", {0xD8, 0x38}, {0xFF, 0x38}, memory}, {"DFDIVR", {0xDC, 0x38}, {0xFF, 0x38}, memory},
    {"FDIV", {0xD8, 0xF0}, {0xFF, 0xF8}, two_registers}, {"FDIVR", {0xDC, 0xF0}, {0xFF, 0xF8}, two_registers},
    {"FDIVRP", {0xDE, 0xF0}, {0xFF, 0xF8}, two_registers},
    {"FIADD", {0xDE, 0x00}, {0xFF, 0x38}, memory_h32}, {"FIADD", {0xDA, 0x00}, {0xFF, 0x38}, memory_h16},
    {"FISUB", {0xDE, 0x20}, {0xFF, 0x38}, memory_h32}, {"FISUB", {0xDA, 0x20}, {0xFF, 0x38}, memory_h16},
    {"FISUBR", {0xDE, 0x28}, {0xFF, 0x38}, memory_h32}, {"FISUBR", {0xDA, 0x28}, {0xFF, 0x38}, memory_h16},
    {"FIMUL", {0xDE, 0x08}, {0xFF, 0x38}, memory_h32}, {"FIMUL", {0xDA, 0x08}, {0xFF, 0x38}, memory_h16},
    {"FIDIV", {0xDE, 0x30}, {0xFF, 0x38}, memory_h32}, {"FIDIV", {0xDA, 0x30}, {0xFF, 0x38}, memory_h16},
    {"FIDIVR", {0xDE, 0x38}, {0xFF, 0x38}, memory_h32}, {"FIDIVR", {0xDA, 0x38}, {0xFF, 0x38}, memory_h16},
    {"FSQRT", {0xD9, 0xFA}, {0xFF, 0xFF}, no_operand}, {"FSCALE", {0xD9, 0xFD}, {0xFF, 0xFF}, no_operand},
    {"FXTRACT", {0xD9, 0xF4}, {0xFF, 0xFF}, no_operand}, {"FPREM", {0xD9, 0xF8}, {0xFF, 0xFF}, no_operand},
    {"FPREM1", {0xD9, 0xF5}, {0xFF, 0xFF}, no_operand}, {"FRNDINT", {0xD9, 0xFC}, {0xFF, 0xFF}, no_operand},
    {"FABS", {0xD9, 0xE1}, {0xFF, 0xFF}, no_operand}, {"FCHS", {0xD9, 0xE0}, {0xFF, 0xFF}, no_operand},
    {"FCOS", {0xD9, 0xFF}, {0xFF, 0xFF}, no_operand}, {"FPTAN", {0xD9, 0xF2}, {0xFF, 0xFF}, no_operand},
    {"FPATAN", {0xD9, 0xF3}, {0xFF, 0xFF}, no_operand}, {"FSIN", {0xD9, 0xFE}, {0xFF, 0xFF}, no_operand},
    {"FSINCOS", {0xD9, 0xFB}, {0xFF, 0xFF}, no_operand}, {"F2XM1", {0xD9, 0xF0}, {0xFF, 0xFF}, no_operand},
    {"FYL2X", {0xD9, 0xF1}, {0xFF, 0xFF}, no_operand}, {"FYL2XP1", {0xD9, 0xF9}, {0xFF, 0xFF}, no_operand},
    {"FINIT", {0xDB, 0xE3}, {0xFF, 0xFF}, no_operand}, {"FSTSW         AX", {0xDF, 0xE0}, {0xFF, 0xFF}, no_operand},
    {"FSTSW", {0xDD, 0x38}, {0xFF, 0x38}, memory}, {"FLDCW", {0xD9, 0x28}, {0xFF, 0x38}, memory},
    {"FSTCW", {0xD9, 0x38}, {0xFF, 0x38}, memory}, {"FCLEX", {0xDB, 0xE2}, {0xFF, 0xFF}, no_operand},
    {"FSTENV", {0xD9, 0x30}, {0xFF, 0x38}, memory}, {"FLDENV", {0xD9, 0x20}, {0xFF, 0x38}, memory},
    {"FSAVE", {0xDD, 0x30}, {0xFF, 0x38}, memory}, {"FRSTOR", {0xDD, 0x20}, {0xFF, 0x38}, memory},
    {"FINCSTP", {0xD9, 0xF7}, {0xFF, 0xFF}, no_operand}, {"FDECSTP", {0xD9, 0xF6}, {0xFF, 0xFF}, no_operand},
    {"FFREE", {0xDD, 0xC0}, {0xFF, 0xF8}, one_register}, {"FNOP", {0xD9, 0xD0}, {0xFF, 0xFF}, no_operand},
};
// Catches a row lost or doubled while editing; the count has to be changed together with the
// table.
static_assert(sizeof kX87 / sizeof kX87[0] == 114);

// Width of the mnemonic field, and so the column where operands normally begin.
constexpr int kOperandColumn = 9;

// ---- Decoding -------------------------------------------------------------------

class decoder {
public:
    // Without a reader the code is read with plain loads.
    decoder(code_reader read, uintptr_t address, char *text) : read_(read), start_(address), out_(text) {}

    // Decodes one instruction and returns its length in bytes, prefixes included. The fields are
    // not reset, so an object serves for one call.
    int run();

private:
    // Code bytes, relative to the instruction's start.
    uint32_t fetch(int at, int size) const
    {
        // The reader gets an absolute address and a size of 1, 2 or 4 bytes.
        if (read_)
            return read_(start_ + at, size);
        // Zeroed first, because a one- or two-byte copy fills only the low end of the
        // little-endian value.
        uint32_t value = 0;
        // memcpy is used because operands inside code have no alignment.
        __builtin_memcpy(&value, reinterpret_cast<const void *>(start_ + at), static_cast<size_t>(size));
        return value;
    }
    // Signed, for displacements: FC reads as -4.
    int8_t peek1(int at) const { return static_cast<int8_t>(fetch(at, 1)); }
    // Unsigned, for opcodes, ModRM and SIB bytes, and for immediates that are printed as raw bits.
    uint8_t peek1u(int at) const { return static_cast<uint8_t>(fetch(at, 1)); }
    // Sign-extends when widened; callers that print an immediate or an address cast it to uint16_t
    // first, or 8000 would print as FFFF8000.
    int16_t peek2(int at) const { return static_cast<int16_t>(fetch(at, 2)); }
    uint32_t peek4(int at) const { return fetch(at, 4); }

    // ---- text
    void put(char c)
    {
        // Keeps one byte free for the terminator. Text beyond the capacity is dropped silently, so
        // a long line is cut and decoding still yields the right length.
        if (length_text_ + 1 < kTextCapacity)
            text_[length_text_++] = c;
    }
    void put(const char *s)
    {
        while (*s)
            put(*s++);
    }
    // Upper-case hexadecimal, padded with zeros on the left to min_digits, which must not exceed
    // the eight characters of the buffer. The value 0x1F with min_digits 4 prints 001F.
    void put_hex(uint32_t value, int min_digits)
    {
        char digits[8];
        int n = 0;
        // A do loop, so that zero still gives one digit. Digits come out lowest first and are
        // printed in reverse below.
        do {
            digits[n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value && n < 8);
        while (n < min_digits)
            digits[n++] = '0';
        while (n)
            put(digits[--n]);
    }
    // Used for displacements inside brackets, which are thereby set off from the upper-case
    // immediates. There is no padding, and eight digits are enough for 32 bits.
    void put_lower_hex(uint32_t value)
    {
        char digits[8];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value);
        while (n)
            put(digits[--n]);
    }
    // Has to be the first text written, since the padding is measured from the start of the line:
    // ADD gets six blanks. The blank straight after the name is also the place where run() later
    // puts the "H". A name of nine or more characters gets no padding.
    void mnemonic(const char *name)
    {
        put(name);
        while (length_text_ < kOperandColumn)
            put(' ');
    }
    // Before an operand: a comma unless it is the first.
    void separate()
    {
        // Only operands that pass through here are counted. Code that writes operands with put()
        // directly has to write its own commas.
        if (operands_++)
            put(',');
    }
    void operand_text(const char *text)
    {
        separate();
        put(text);
    }
    // At least one digit, so zero prints as 0x0.
    void immediate(uint32_t value)
    {
        separate();
        put("0x");
        put_hex(value, 1);
    }

    // ---- operands
    void general_register(int number, bool byte_operand)
    {
        // The comma goes out before the register name, so the order of the calls is the order of
        // the operands in the text.
        separate();
        if (byte_operand) {
            put(kRegisters8[number]);
        } else {
            // Lets run() mark the mnemonic with "H" if the operand size turns out to be 16 bits;
            // byte registers never ask for that.
            sized_operand_ = true;
            if (!operand16_)
                put('E');
            put(kRegisters16[number]);
        }
    }
    // For moves to and from control registers, which are 32 bits wide whatever the prefixes say.
    // It writes no comma and does not ask for the "H".
    void register_32(int number)
    {
        put('E');
        put(kRegisters16[number]);
    }
    void rm_operand(int at, bool byte_operand);
    // The reg field is bits 3 to 5 of ModRM. Nothing is consumed here; rm_operand() accounts for
    // the ModRM byte.
    void reg_operand(int modrm_at, bool byte_operand) { general_register((peek1u(modrm_at) >> 3) & 7, byte_operand); }
    // Advances the position it is given, normally length_. With a ModRM operand, rm_operand() has
    // to run first so that length_ already stands on the immediate. The byte is shown unextended:
    // 83 with FF prints 0xFF.
    void imm8(int &at) { immediate(peek1u(at++)); }
    // Two bytes under a 66 prefix, otherwise four; the same position rule as for imm8() holds.
    void imm(int &at)
    {
        if (operand16_) {
            immediate(static_cast<uint16_t>(peek2(at)));
            at += 2;
        } else {
            immediate(peek4(at));
            at += 4;
        }
    }

    // Picks the mnemonic by the reg field and prints it with the suffix. For a null slot it
    // returns false before writing anything, and the caller reports failure so that run() produces
    // a DB line.
    bool group(const char *const table[8], const char *suffix, int modrm_at)
    {
        const char *name = table[(peek1u(modrm_at) >> 3) & 7];
        if (!name)
            return false;
        // Room for 15 characters; the group names are at most five long and the suffix is empty or
        // "B".
        char full[16];
        int n = 0;
        for (const char *p = name; *p; ++p)
            full[n++] = *p;
        for (const char *p = suffix; *p; ++p)
            full[n++] = *p;
        full[n] = 0;
        mnemonic(full);
        return true;
    }

    // Both this and two_byte() expect length_ to stand on the first opcode byte, not after it, and
    // leave it at the end of the instruction on success. On false, run() replaces the result with
    // db_line().
    bool x87();
    bool two_byte();
    // Fallback for bytes that do not decode: discards the text and shows the opcode byte as data.
    // The length covers the prefixes and that one byte, so a listing resumes at the very next
    // byte. D6 prints as DB and D6.
    void db_line(uint8_t byte)
    {
        length_text_ = 0;
        // A count left set would be appended to the DB line by run().
        shift_count_ = -1;
        mnemonic("DB");
        put_hex(byte, 2);
        length_ = prefix_length_ + 1;
        sized_operand_ = false;
        no_h_ = true;
    }
    // Used for a segment override that no memory operand has printed.
    void insert_in_front(const char *prefix);

    code_reader read_;
    // Address of the first byte, prefixes included; relative jump targets are computed from it.
    uintptr_t start_;
    char *out_;                   // the caller's buffer, which receives text_ at the end
    char text_[kTextCapacity];    // built here, where its stores cannot alias the state
    // Characters in text_ so far, not counting the terminator.
    size_t length_text_ = 0;
    int length_ = 0;            // bytes consumed
    int prefix_length_ = 0;
    // Set by prefix 66, and by ARPL, whose operands have 16 bits in any case.
    bool operand16_ = false;
    // Set by prefix 67; affects how memory operands are read, not the size of the data.
    bool address16_ = false;
    // Pending segment override. The memory operand that prints it sets it back to null; whatever
    // is still here at the end goes in front of the line.
    const char *segment_ = nullptr;
    int operands_ = 0;
    bool sized_operand_ = false;  // a general register or memory operand of operand size
    bool no_h_ = false;           // the 16-bit marking does not apply
    // Minus one means no count, because zero is a count that has to be printed.
    int shift_count_ = -1;        // the count byte of a shift-count form
};

// The r/m operand of the ModRM byte at `at`; length_ grows by ModRM, SIB and displacement.
void decoder::rm_operand(int at, bool byte_operand)
{
    uint8_t modrm = peek1u(at);
    int mod = modrm >> 6, rm = modrm & 7;
    int consumed = 1;
    // With mod 3 the operand is a register; there is no SIB, no displacement and no bracket.
    if (mod == 3) {
        general_register(rm, byte_operand);
        length_ = at + consumed;
        return;
    }
    separate();
    if (!byte_operand)
        sized_operand_ = true;
    // Printed right before the bracket and then cleared, so that run() does not put it in front of
    // the line a second time.
    if (segment_) {
        put(segment_);
        segment_ = nullptr;
    }
    put('[');
    if (address16_) {
        int32_t displacement = 0;
        // The exception in 16-bit addressing: mod 0 with rm 6 is not [BP] but a bare 16-bit
        // address.
        if (mod == 0 && rm == 6) {
            put(' ');
            put_hex(static_cast<uint16_t>(peek2(at + 1)), 1);
            consumed += 2;
        } else {
            put(kAddress16[rm]);
            if (mod == 1) {
                displacement = peek1(at + 1);
                consumed += 1;
            } else if (mod == 2) {
                displacement = peek2(at + 1);
                consumed += 2;
            }
        }
        // A zero displacement is left out: [EBP+0], which has to be encoded with a zero byte,
        // reads [EBP], and [BP] likewise here.
        if (displacement) {
            put(displacement < 0 ? "-0x" : "+0x");
            // Negation is done in unsigned arithmetic, since negating the smallest int32_t would
            // overflow. A displacement byte of FC is -4 and prints as -0x4.
            put_lower_hex(displacement < 0 ? 0u - static_cast<uint32_t>(displacement) : displacement);
        }
        put(']');
        length_ = at + consumed;
        return;
    }
    // Index 4 stands for "no index", as it does in a SIB byte, so an address without SIB needs no
    // separate case below.
    int base = rm, index = 4, scale = 0;
    // In 32-bit addressing rm 4 does not mean ESP but announces a SIB byte, which supplies scale,
    // index and base. A displacement then begins one byte later, which consumed keeps track of.
    if (rm == 4) {
        uint8_t sib = peek1u(at + 1);
        consumed += 1;
        scale = sib >> 6;
        index = (sib >> 3) & 7;
        base = sib & 7;
    }
    // Mod 0 with base 5 has no base register and a 32-bit displacement in its place. It is tested
    // after the SIB byte is unpacked, because the rule holds for a SIB base as well.
    bool absolute = mod == 0 && base == 5;
    if (!absolute) {
        put('E');
        put(kRegisters16[base]);
    }
    int32_t displacement = 0;
    if (mod == 1) {
        displacement = peek1(at + consumed);
        consumed += 1;
    } else if (mod == 2 || absolute) {
        displacement = static_cast<int32_t>(peek4(at + consumed));
        consumed += 4;
    }
    // Without a base the displacement is an address, so it is shown unsigned with eight digits
    // instead of as a signed offset.
    if (absolute) {
        put_hex(static_cast<uint32_t>(displacement), 8);
    } else if (displacement) {
        put(displacement < 0 ? "-0x" : "+0x");
        put_lower_hex(displacement < 0 ? 0u - static_cast<uint32_t>(displacement) : displacement);
    }
    // The index follows the displacement in the text. In 8B 44 B3 08, ModRM 44 gives mod 1 and rm
    // 4, SIB B3 gives scale 2, index 6 and base 3, and the line reads MOV EAX,[EBX+0x8+ESI*4] with
    // length 4.
    if (index != 4) {
        put("+E");
        put(kRegisters16[index]);
        put(kScales[scale]);
    }
    put(']');
    length_ = at + consumed;
}

// Searches kX87 for the escape byte and ModRM pair and prints the row found. If none fits it
// returns false with no text written.
bool decoder::x87()
{
    int at = length_;
    uint8_t escape = peek1u(at), modrm = peek1u(at + 1);
    int mod = modrm >> 6;
    for (const x87_row &row : kX87) {
        if ((escape & row.mask[0]) != row.pattern[0] || (modrm & row.mask[1]) != row.pattern[1])
            continue;
        bool memory_kind = row.kind == memory || row.kind == memory_h32 || row.kind == memory_h16;
        // The row's mask did not look at mod, so a register encoding can get this far; a later row
        // may describe it.
        if (memory_kind && mod == 3)
            continue;
        if (memory_kind) {
            char name[16];
            int n = 0;
            for (const char *p = row.mnemonic; *p; ++p)
                name[n++] = *p;
            // The "H" is added here from the row's own rule.
            if ((row.kind == memory_h32 && !operand16_) || (row.kind == memory_h16 && operand16_))
                name[n++] = 'H';
            name[n] = 0;
            mnemonic(name);
            // Passed as a byte operand so that rm_operand() does not claim operand size: the
            // mnemonic already tells the width, and run() must not add an "H" of its own.
            rm_operand(at + 1, true);
            sized_operand_ = false;
            return true;
        }
        mnemonic(row.mnemonic);
        char i = static_cast<char>('0' + (modrm & 7));
        if (row.kind == one_register) {
            put("ST(");
            put(i);
            put(')');
        } else if (row.kind == two_registers) {
            // Bit 2 of the escape byte tells which register is the destination: D8 C1 prints FADD
            // ST(0),ST(1), DC C1 prints FADD ST(1),ST(0).
            if (escape & 4) {
                put("ST(");
                put(i);
                put("),ST(0)");
            } else {
                put("ST(0),ST(");
                put(i);
                put(')');
            }
        }
        // Register and operand-free forms are exactly two bytes, escape and ModRM.
        length_ = at + 2;
        return true;
    }
    return false;
}

// Decodes instructions that begin with 0F. Forms with a ModRM operand get their length from
// rm_operand(); the others set it themselves.
bool decoder::two_byte()
{
    int at = length_ + 1;  // the second opcode byte
    uint8_t op = peek1u(at);
    int modrm = at + 1;
    switch (op) {
    case 0x06: mnemonic("CLTS"); length_ = at + 1; return true;
    case 0xA0: mnemonic("PUSH     FS"); length_ = at + 1; return true;
    case 0xA1: mnemonic("POP      FS"); length_ = at + 1; return true;
    case 0xA8: mnemonic("PUSH     GS"); length_ = at + 1; return true;
    case 0xA9: mnemonic("POP      GS"); length_ = at + 1; return true;
    case 0x00:
    case 0x01:
        if (!group(op == 0 ? kGroup0F00 : kGroup0F01, "", modrm))
            return false;
        rm_operand(modrm, false);
        // The operands here are descriptor-table data and system registers, so the 16-bit marking
        // is suppressed.
        no_h_ = true;
        return true;
    case 0xBA:
        if (!group(kGroup0FBA, "", modrm))
            return false;
        rm_operand(modrm, false);
        // The bit number comes after the whole memory operand, so rm_operand() must have moved
        // length_ first.
        imm8(length_);
        return true;
    // The bit string is the destination and is printed first; the register holding the bit number
    // follows.
    case 0xA3: case 0xAB: case 0xB3: case 0xBB:
        mnemonic(op == 0xA3 ? "BT" : op == 0xAB ? "BTS" : op == 0xB3 ? "BTR" : "BTC");
        rm_operand(modrm, false);
        reg_operand(modrm, false);
        return true;
    // Here the register is the destination. Printing it first does not disturb the length, since
    // reg_operand() leaves length_ alone.
    case 0xBC: case 0xBD: case 0xAF:
        mnemonic(op == 0xBC ? "BSF" : op == 0xBD ? "BSR" : "IMUL");
        reg_operand(modrm, false);
        rm_operand(modrm, false);
        return true;
    case 0xB2: case 0xB4: case 0xB5:
        mnemonic(op == 0xB2 ? "LSS" : op == 0xB4 ? "LFS" : "LGS");
        reg_operand(modrm, false);
        rm_operand(modrm, false);
        // These load a far pointer, so the marking for the operand size is switched off.
        no_h_ = true;
        return true;
    case 0xB6: case 0xBE: case 0xB7: case 0xBF: {
        bool byte_source = op == 0xB6 || op == 0xBE;
        const char *name = (op == 0xB6 || op == 0xB7) ? "MOVZX" : "MOVSX";
        // The "B" tells the size of the source, while the destination keeps the operand size: 0F
        // B6 C1 prints MOVZXB EAX,CL.
        if (byte_source) {
            // Zero-filled, so the text is terminated once the "B" is added: five letters, the "B"
            // and two zeros.
            char full[8] = {};
            int n = 0;
            for (const char *p = name; *p; ++p)
                full[n++] = *p;
            full[n] = 'B';
            mnemonic(full);
        } else {
            mnemonic(name);
        }
        reg_operand(modrm, false);
        rm_operand(modrm, byte_source);
        return true;
    }
    case 0xA4: case 0xAC: case 0xA5: case 0xAD:
        mnemonic(op == 0xA4 || op == 0xA5 ? "SHLD" : "SHRD");
        rm_operand(modrm, false);
        reg_operand(modrm, false);
        // A4 and AC carry the count in a byte after the operand; A5 and AD take it from CL.
        if (op == 0xA4 || op == 0xAC)
            imm8(length_);
        else
            put(",CL");
        return true;
    // 25 is absent from the cases, so the null slot at index 5 of the table is not reached.
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x26: {
        // 20, 21, 24: general register first; 22, 23, 26: the special register first.
        static constexpr const char *kSpecial[7] = {"CR", "DR", "CR", "DR", "TR", nullptr, "TR"};
        uint8_t byte = peek1u(modrm);
        // Builds a name such as CR0 from the two letters and the register number in bits 3 to 5 of
        // ModRM.
        char special[4] = {kSpecial[op - 0x20][0], kSpecial[op - 0x20][1], static_cast<char>('0' + ((byte >> 3) & 7)), 0};
        mnemonic("MOV");
        if (op == 0x20 || op == 0x21 || op == 0x24) {
            register_32(byte & 7);
            put(',');
            put(special);
        } else {
            put(special);
            put(',');
            register_32(byte & 7);
        }
        // The mod field is not examined: the general operand is always a register, so ModRM is the
        // last byte.
        length_ = modrm + 1;
        no_h_ = true;
        return true;
    }
    default:
        break;
    }
    if (op >= 0x40 && op <= 0x4F) {
        // The "H" goes straight after the mnemonic; four blanks, then the operands.
        put(kConditionalMoves[op - 0x40]);
        // Written by hand because mnemonic() is bypassed; no_h_ below keeps run() from adding a
        // second one.
        if (operand16_)
            put('H');
        put("    ");
        reg_operand(modrm, false);
        rm_operand(modrm, false);
        no_h_ = true;
        return true;
    }
    if (op >= 0x80 && op <= 0x8F) {
        // The near jumps 0F 80 to 0F 8F have the same conditions in the same order as the short
        // jumps 70 to 7F, so their names are reused.
        mnemonic(kMnemonics[0x70 + (op - 0x80)]);
        // The displacement has the operand size, as for E8 and E9.
        int32_t displacement = operand16_ ? peek2(at + 1) : static_cast<int32_t>(peek4(at + 1));
        // Set before the target is computed, because the displacement counts from the end of the
        // instruction. At 401000, 0F 84 with displacement 10 is six bytes long and prints JE
        // 401016.
        length_ = at + 1 + (operand16_ ? 2 : 4);
        put_hex(static_cast<uint32_t>(start_ + length_ + displacement), 1);
        return true;
    }
    if (op >= 0x90 && op <= 0x9F) {
        mnemonic(kSetByte[op - 0x90]);
        // The result is one byte in any mode, hence a byte operand; the reg field plays no part.
        rm_operand(modrm, true);
        return true;
    }
    return false;
}

// Shifts the line to the right and copies the prefix into the gap. The terminator is not moved, so
// run() writes it again afterwards.
void decoder::insert_in_front(const char *prefix)
{
    size_t n = 0;
    while (prefix[n])
        ++n;
    // Without room for the prefix and a terminator, the line stays as it was.
    if (length_text_ + n + 1 > kTextCapacity)
        return;
    // Copies from the end backwards, since source and target overlap and a forward copy would
    // overwrite characters not yet moved.
    for (size_t i = length_text_; i-- > 0;)
        text_[i + n] = text_[i];
    for (size_t i = 0; i < n; ++i)
        text_[i] = prefix[i];
    length_text_ += n;
}

// Works in order: collect prefixes, print the mnemonic, decode operands by form, fall back to DB
// on failure, then append a shift count, mark 16-bit operands and place a leftover segment.
int decoder::run()
{
    // Prefixes are accepted in any order, and of several segment overrides the last one counts.
    for (;;) {
        uint8_t byte = peek1u(length_);
        form f = kForms.entries[byte];
        if (f == form::segment_prefix) {
            static constexpr const char *kSegmentTexts[6] = {"ES:", "CS:", "SS:", "DS:", "FS:", "GS:"};
            // For 26, 2E, 36 and 3E the segment number sits in bits 3 and 4: 2E gives 1, which is
            // CS. FS and GS have encodings outside that pattern.
            int number = byte == 0x64 ? 4 : byte == 0x65 ? 5 : (byte >> 3) & 3;
            segment_ = kSegmentTexts[number];
        } else if (f == form::operand_prefix) {
            operand16_ = true;
        } else if (f == form::address_prefix) {
            address16_ = true;
        } else {
            break;
        }
        ++length_;
        ++prefix_length_;
    }

    uint8_t byte = peek1u(length_);
    const char *name = kMnemonics[byte];
    // For a lone "-" nothing is printed yet; the group, x87 or two-byte decoding writes the
    // mnemonic, or db_line() does.
    if (name[0] != '-' || name[1] != 0)
        mnemonic(name);
    int op = length_;
    int modrm = op + 1;
    // Correct as it stands for instructions of a single byte; forms with more bytes move it on.
    length_ = op + 1;
    bool ok = true;
    switch (kForms.entries[byte]) {
    case form::none: break;
    // Operands are printed destination first, so the opcode's direction decides which call comes
    // first. In either order rm_operand() sets the final length.
    case form::rm8_reg8: rm_operand(modrm, true); reg_operand(modrm, true); break;
    case form::rm_reg: rm_operand(modrm, false); reg_operand(modrm, false); break;
    case form::reg8_rm8: reg_operand(modrm, true); rm_operand(modrm, true); break;
    case form::reg_rm: reg_operand(modrm, false); rm_operand(modrm, false); break;
    case form::reg_rm16:  // always 16-bit, so the mnemonic takes the "H"
        operand16_ = true;
        rm_operand(modrm, false);
        reg_operand(modrm, false);
        break;
    case form::al_imm8: operand_text("AL"); imm8(length_); break;
    // The register name alone shows the 16-bit size: operand_text() does not request the "H".
    case form::eax_imm: operand_text(operand16_ ? "AX" : "EAX"); imm(length_); break;
    case form::eax_imm8: operand_text(operand16_ ? "AX" : "EAX"); imm8(length_); break;
    case form::low_register: general_register(byte & 7, false); break;
    case form::imm: imm(length_); break;
    case form::imm8: imm8(length_); break;
    // The immediate lies behind ModRM, SIB and displacement, so imm() has to follow rm_operand().
    case form::reg_rm_imm: reg_operand(modrm, false); rm_operand(modrm, false); imm(length_); break;
    case form::reg_rm_imm8: reg_operand(modrm, false); rm_operand(modrm, false); imm8(length_); break;
    // The target is relative to the end of the two-byte jump. EB FE at 401000 gives 401000 + 2 -
    // 2, a jump to itself.
    case form::short_jump: put_hex(static_cast<uint32_t>(start_ + op + 2 + peek1(op + 1)), 4); length_ = op + 2; break;
    // Operands are read only when the group has a name; otherwise the line becomes a DB of the
    // opcode byte.
    case form::group1_b: ok = group(kGroup1, "B", modrm); if (ok) { rm_operand(modrm, true); imm8(length_); } break;
    case form::group1: ok = group(kGroup1, "", modrm); if (ok) { rm_operand(modrm, false); imm(length_); } break;
    case form::group1_imm8: ok = group(kGroup1, "", modrm); if (ok) { rm_operand(modrm, false); imm8(length_); } break;
    case form::rm_sreg:
    case form::sreg_rm: {
        const char *segment = kSegments[(peek1u(modrm) >> 3) & 7];
        // Checked before any operand is printed, because put() cannot take a null name.
        if (!segment) {
            ok = false;
            break;
        }
        if (kForms.entries[byte] == form::rm_sreg) {
            rm_operand(modrm, false);
            operand_text(segment);
        } else {
            operand_text(segment);
            rm_operand(modrm, false);
        }
        break;
    }
    case form::rm: rm_operand(modrm, false); break;
    // In memory the offset comes first and the 16-bit selector after it, the reverse of the
    // printed order. 9A 78 56 34 12 1B 00 prints CALL 001B:12345678 and is seven bytes long.
    case form::far_pointer: {
        int offset_size = operand16_ ? 2 : 4;
        uint32_t offset = operand16_ ? static_cast<uint16_t>(peek2(op + 1)) : peek4(op + 1);
        put_hex(static_cast<uint16_t>(peek2(op + 1 + offset_size)), 4);
        put(':');
        put_hex(offset, operand16_ ? 4 : 8);
        length_ = op + 1 + offset_size + 2;
        break;
    }
    // Accumulator moves with an address directly in the instruction and no ModRM byte. The segment
    // is always shown, DS when there is no override, at the head of the operands in both
    // directions.
    case form::moffs_load:
    case form::moffs_store: {
        put(segment_ ? segment_ : "DS:");
        segment_ = nullptr;
        // The width of the address follows prefix 67, while the width of the data follows 66 and
        // bit 0 of the opcode.
        uint32_t address = address16_ ? static_cast<uint16_t>(peek2(op + 1)) : peek4(op + 1);
        length_ = op + 1 + (address16_ ? 2 : 4);
        const char *accumulator = byte & 1 ? (operand16_ ? "AX" : "EAX") : "AL";
        // The accumulator is written with put(), so the request for the "H" that
        // general_register() would make has to be made here.
        if (byte & 1)
            sized_operand_ = true;
        if (kForms.entries[byte] == form::moffs_load) {
            put(accumulator);
            put(",[");
            put_hex(address, 1);
            put(']');
        } else {
            put('[');
            put_hex(address, 1);
            put("],");
            put(accumulator);
        }
        break;
    }
    case form::low_register8_imm8: general_register(byte & 7, true); imm8(length_); break;
    // Register 0 is AX or EAX. It goes through general_register() so that a 66 prefix also marks
    // the mnemonic.
    case form::eax_dx: general_register(0, false); operand_text("DX"); break;
    case form::dx_eax: operand_text("DX"); general_register(0, false); break;
    case form::low_register_imm: general_register(byte & 7, false); imm(length_); break;
    case form::group2_b_imm8:
    case form::group2_imm8: {
        bool byte_operand = kForms.entries[byte] == form::group2_b_imm8;
        ok = group(kGroup2, byte_operand ? "B" : "", modrm);
        if (ok) {
            rm_operand(modrm, byte_operand);
            // Kept aside and printed after the switch. C1 E0 04 gives SHL EAX and the count 4,
            // joined there to SHL EAX,0x4.
            shift_count_ = peek1u(length_);
            ++length_;
        }
        break;
    }
    // The byte count that a return removes from the stack, printed as four digits without 0x.
    case form::count16: put_hex(static_cast<uint16_t>(peek2(op + 1)), 4); length_ = op + 3; break;
    case form::rm8_imm8: rm_operand(modrm, true); imm8(length_); break;
    case form::rm_imm: rm_operand(modrm, false); imm(length_); break;
    case form::enter:
        immediate(static_cast<uint16_t>(peek2(op + 1)));
        // Moved past the 16-bit frame size first, so that imm8() reads the nesting level behind
        // it.
        length_ = op + 3;
        imm8(length_);
        break;
    case form::group2_b_one:
    case form::group2_one:
    case form::group2_b_cl:
    case form::group2_cl: {
        form kind = kForms.entries[byte];
        bool byte_operand = kind == form::group2_b_one || kind == form::group2_b_cl;
        ok = group(kGroup2, byte_operand ? "B" : "", modrm);
        if (ok) {
            rm_operand(modrm, byte_operand);
            // These opcodes imply their count, so it is fixed text and takes no byte of code.
            put(kind == form::group2_b_one || kind == form::group2_one ? ",1" : ",CL");
        }
        break;
    }
    // Stepped back to the escape byte, where x87() starts reading.
    case form::x87: length_ = op; ok = x87(); break;
    case form::port_al: put_hex(peek1u(op + 1), 2); put(",AL"); length_ = op + 2; break;
    case form::port_eax:
        put_hex(peek1u(op + 1), 2);
        put(operand16_ ? ",AX" : ",EAX");
        length_ = op + 2;
        break;
    case form::near_call:
    case form::near_jump: {
        int size = operand16_ ? 2 : 4;
        int32_t displacement = operand16_ ? peek2(op + 1) : static_cast<int32_t>(peek4(op + 1));
        length_ = op + 1 + size;
        // Relative to the end of the instruction, which is why length_ is set first. E8 FB FF FF
        // FF at 401000 is 401000 + 5 - 5 and prints CALL 00401000; a jump with that displacement
        // prints 401000, unpadded.
        uint32_t target = static_cast<uint32_t>(start_ + length_ + displacement);
        if (kForms.entries[byte] == form::near_call)
            put_hex(target, operand16_ ? 4 : 8);
        else
            put_hex(target, 1);
        break;
    }
    case form::group3_b:
    case form::group3: {
        bool byte_operand = kForms.entries[byte] == form::group3_b;
        int reg = (peek1u(modrm) >> 3) & 7;
        ok = group(kGroup3, byte_operand ? "B" : "", modrm);
        if (!ok)
            break;
        // Within this group only TEST has an immediate, so the length depends on the reg field and
        // not on the opcode alone.
        if (reg == 0) {
            rm_operand(modrm, byte_operand);
            if (byte_operand)
                imm8(length_);
            else
                imm(length_);
        } else if (reg >= 4) {
            // Multiplication and division work on the accumulator without encoding it; it is
            // written out, so F7 E1 prints MUL EAX,ECX.
            operand_text(byte_operand ? "AL" : operand16_ ? "AX" : "EAX");
            rm_operand(modrm, byte_operand);
        } else {
            rm_operand(modrm, byte_operand);
        }
        break;
    }
    case form::group4: ok = group(kGroup4, "", modrm); if (ok) rm_operand(modrm, true); break;
    case form::group5: ok = group(kGroup5, "", modrm); if (ok) rm_operand(modrm, false); break;
    case form::two_byte: length_ = op; ok = two_byte(); break;
    // These print no operands, but a 66 prefix still changes their element size: 66 A5 becomes
    // MOVSH.
    case form::sized_string: sized_operand_ = true; break;
    case form::db:
    case form::segment_prefix:
    case form::operand_prefix:
    // The loop at the top has already consumed the prefix bytes, so in practice this serves the
    // bytes marked db, such as F1. The prefix cases complete the switch.
    case form::address_prefix: ok = false; break;
    }
    // Comes before the shift count and the marking, since db_line() switches both off.
    if (!ok)
        db_line(byte);

    if (shift_count_ >= 0) {
        put(",0x");
        put_hex(static_cast<uint32_t>(shift_count_), 1);
    }
    text_[length_text_] = 0;
    // Overwrites the first blank after the mnemonic, so the operands keep their column: MOV AX,BX
    // becomes MOVH AX,BX. Without a blank in the line nothing is changed.
    if (sized_operand_ && operand16_ && !no_h_) {
        for (size_t i = 0; i < length_text_; ++i) {
            if (text_[i] == ' ') {
                text_[i] = 'H';
                break;
            }
        }
    }
    // No operand has shown the override, as with string instructions: 2E A4 prints CS:MOVSB.
    if (segment_)
        insert_in_front(segment_);
    // Written again because an inserted prefix has moved the end of the text.
    text_[length_text_] = 0;
    // Eight bytes at a time: the caller's buffer holds kTextCapacity.
    char *out = out_;
    const size_t end = length_text_;
    // The bound includes the terminator. A line of 13 characters is copied as 16 bytes, so what
    // lies behind the terminator is leftover data. The last block stays inside both buffers as
    // long as kTextCapacity is a multiple of eight.
    for (size_t i = 0; i <= end; i += 8)
        __builtin_memcpy(out + i, text_ + i, 8);
    return length_;
}

}  // namespace

// Returns the length in bytes, so adding it to address gives the next instruction. The buffer at
// text must hold kTextCapacity characters, not just the length of the line, because of the block
// copy at the end of run().
int decode(code_reader read, uintptr_t address, char *text)
{
    decoder d(read, address, text);
    return d.run();
}

// For code in the caller's own address space: with no reader in between, address and the bytes of
// the instruction must be readable, or the load faults.
int decode_local(uintptr_t address, char *text)
{
    decoder d(nullptr, address, text);
    return d.run();
}

}  // namespace disassembler
