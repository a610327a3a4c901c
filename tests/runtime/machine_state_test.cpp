// The machine-state texts of a report, the x87 repairs and the small window
// routines of the diagnostic window, called through their exports with
// contexts made here.
#include "brox_test.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Eight lower-case digits with leading zeros, the form in which the listings and dumps print an
// address.
std::string hex8(uintptr_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// An x87 register image of a long double.
void put_value(uint8_t *image, long double value) { std::memcpy(image, &value, 10); }

// Copies the 10 bytes of an x87 register, since a long double variable is larger in memory.
// Starting from zero keeps the remaining bytes defined.
long double value_of(const uint8_t *image)
{
    long double value = 0;
    std::memcpy(&value, image, 10);
    return value;
}

// Formats one value through the export and checks on the way that the returned length matches the
// text written.
std::string register_value(long double value)
{
    uint8_t image[10];
    put_value(image, value);
    char text[64] = "";
    int length = brox::call<int>("get_coregister_value", text, static_cast<const void *>(image));
    EXPECT_EQ(length, static_cast<int>(std::strlen(text))) << text;
    return text;
}

TEST(MachineState, RegisterValueText)
{
    // Expected form: 18 significant digits and an exponent without leading zeros; zero is the
    // single digit "0".
    struct {
        long double value;
        const char *text;
    } cases[] = {
        {1.0L, "1.00000000000000000e+0"},
        {-2.5L, "-2.50000000000000000e+0"},
        {0.0L, "0"},
        {9.5367431640625e-7L, "9.53674316406250000e-7"},  // 2^-20, exact
        {123456789012345678.0L, "1.23456789012345678e+17"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(register_value(c.value), c.text);
    // 1e100 has no exact binary form, so its last digits are not compared, just the shape: one
    // digit, the point, 17 decimals and the five characters of "e+100", 24 in all.
    std::string big = register_value(1e100L);
    EXPECT_EQ(big.substr(0, 2), "1.");
    EXPECT_EQ(big.substr(big.size() - 5), "e+100");
    EXPECT_EQ(big.size(), 1 + 1 + 17 + 5u);
}

// Gives each general register a different value, so that two swapped registers show in the text.
// The flags argument decides which groups the routine may treat as present.
CONTEXT integer_context(DWORD flags, DWORD eflags)
{
    CONTEXT c{};
    c.ContextFlags = flags;
    c.Eax = 1, c.Ebx = 2, c.Ecx = 3, c.Edx = 4, c.Esi = 5, c.Edi = 6, c.Ebp = 7, c.Esp = 8;
    c.SegDs = c.SegEs = c.SegGs = c.SegSs = 0x2b, c.SegFs = 0x53, c.SegCs = 0x23;
    c.EFlags = eflags;
    c.Eip = 0x401234;
    return c;
}

std::string integer_registers(CONTEXT c)
{
    char text[1024] = "";
    brox::call<void>("IntegerRegisters", &c, text, static_cast<void *>(nullptr));
    return text;
}

TEST(MachineState, IntegerRegistersAndFlags)
{
    // These lines depend on CONTEXT_INTEGER alone and are shared by the expectations below.
    const std::string two_lines = "eax=00000001   ebx=00000002   ecx=00000003\nedx=00000004   esi=00000005   edi=00000006\n";
    // 0x246 has the parity, zero and interrupt bits set. The first two print as EP and ZR, the
    // interrupt flag has no name in the list, and the clear flags print their opposites NC, SN, DN
    // and NV.
    EXPECT_EQ(integer_registers(integer_context(CONTEXT_FULL, 0x246)),
              two_lines + "ebp=00000007   esp=00000008   IOPL=0\nds=002b   es=002b   fs=0053\ngs=002b   "
                          "cs=0023   ss=002b\nflgs=00000246 [NC EP ZR SN DN NV]\n");
    // Every named flag set, IOPL 3; no segment registers.
    EXPECT_EQ(integer_registers(integer_context(CONTEXT_INTEGER | CONTEXT_CONTROL, 0x3ED5)),
              two_lines + "ebp=00000007   esp=00000008   IOPL=3\ncs=0023   ss=002b\nflgs=00003ed5 [CA EP ZR NS UP OV]\n");
    // ebp and esp belong to the control group, so without CONTEXT_CONTROL the text ends after edi.
    EXPECT_EQ(integer_registers(integer_context(CONTEXT_INTEGER, 0x246)), two_lines);
    // Without the integer group the message replaces the whole text, even though the control
    // registers are present.
    EXPECT_EQ(integer_registers(integer_context(CONTEXT_CONTROL, 0x246)), "Integer registers are not available.\n");
}

TEST(MachineState, DebugRegisters)
{
    CONTEXT c{};
    c.Dr0 = 0x10, c.Dr1 = 0x20, c.Dr2 = 0x30, c.Dr3 = 0x40, c.Dr6 = 0x50, c.Dr7 = 0x60;
    char text[256] = "";
    // The values are already filled in, so an empty result shows that the routine goes by the
    // flags and not by the contents.
    c.ContextFlags = CONTEXT_INTEGER;
    brox::call<void>("DebugRegisters", &c, text);
    EXPECT_STREQ(text, "");
    c.ContextFlags = CONTEXT_DEBUG_REGISTERS;
    brox::call<void>("DebugRegisters", &c, text);
    EXPECT_STREQ(text, "dr0=00000010  dr1=00000020\ndr2=00000030  dr3=00000040\ndr6=00000050  dr7=00000060\n");
}

// TOP 6: ST(0) is physical register 6 (tagged valid), ST(1) physical 7
// (tagged zero), the others empty. The images stand in stack order.
CONTEXT x87_context()
{
    CONTEXT c{};
    c.ContextFlags = CONTEXT_FLOATING_POINT;
    c.FloatSave.ControlWord = 0x037F;
    c.FloatSave.StatusWord = (6 << 11) | 0x04;
    // Two bits for each physical register, register 7 in the top pair: 0x4FFF is 01 for register 7
    // (zero), 00 for register 6 (valid) and 11 for the other six (empty).
    c.FloatSave.TagWord = 0x4FFF;
    // ST(0) goes into the first slot although it is physical register 6. The slot of ST(1) keeps
    // the zero from the initialisation, in agreement with its tag.
    put_value(c.FloatSave.RegisterArea, 1.0L);
    return c;
}

TEST(MachineState, FloatingPointWordsAndRegisterLinesFollowTheStackTop)
{
    CONTEXT c = x87_context();
    char text[1024] = "";
    brox::call<void>("FloatingPointRegisters", &c, text);
    EXPECT_STREQ(text, "037F/3004 TSTK=6 [ ZD ]");
    // Emptied so that the next comparison sees the text of its own call alone.
    text[0] = 0;
    brox::call<void>("get_coprocessorregs", &c, text);
    // The tags are looked up through TOP, the values through the stack position. Empty registers
    // print "Invalid", and no line break follows the last line.
    EXPECT_STREQ(text, "st(0)=1.00000000000000000e+0\r\nst(1)=0\r\nst(2)=Invalid\r\nst(3)=Invalid\r\n"
                       "st(4)=Invalid\r\nst(5)=Invalid\r\nst(6)=Invalid\r\nst(7)=Invalid");
    // The bits add up to 0x5B, and the names appear from the highest bit to the lowest. TOP is now
    // 0.
    c.FloatSave.StatusWord = 0x0040 | 0x0010 | 0x0008 | 0x0002 | 0x0001;
    text[0] = 0;
    brox::call<void>("FloatingPointRegisters", &c, text);
    EXPECT_STREQ(text, "037F/005B TSTK=0 [ SF UF OV DN IO ]");
    c.ContextFlags = CONTEXT_INTEGER;
    text[0] = 0;
    brox::call<void>("FloatingPointRegisters", &c, text);
    EXPECT_STREQ(text, "");
}

// The listings show the decoder's upper-case text in lower case, so expected lines built from the
// decoder pass through here.
std::string lower(std::string text)
{
    for (char &ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The decoder's own text of the instruction at address, and its length.
std::string decoded(uintptr_t &address)
{
    char text[96];
    // The parameter is a reference, so the decoder moves the caller's own variable and repeated
    // calls walk through the code.
    brox::call<char *>("decode_instruction", text, &address);
    return text;
}

// mov eax,[ebp+8]; add eax,ecx; ret; then padding.
const unsigned char kCode[32] = {0x8B, 0x45, 0x08, 0x01, 0xC8, 0xC3, 0x90, 0x90, 0x90, 0x90, 0x90,
                                 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};

TEST(MachineState, ListingLines)
{
    const auto start = reinterpret_cast<uintptr_t>(kCode);
    std::string expected;
    uintptr_t at = start;
    for (int i = 0; i < 3; ++i) {
        // The address is formatted in a statement of its own because decoded(at) on the next line
        // moves it. Joined into one expression, the line could show the following instruction's
        // address.
        std::string line = " " + hex8(at) + "  ";
        line += lower(decoded(at));
        expected += line + "\r\n";
    }
    char text[2048] = "head";
    char *lines = brox::call<char *>("get_n_assemble_inst", text, start, 3);
    // The routine appends to the text already there and returns the start of its own part, here
    // just after "head".
    EXPECT_EQ(lines, text + 4);
    EXPECT_EQ(std::string(text), "head" + expected);
    std::size_t newline = expected.find("\r\n");
    // Searches for the second line break from behind the first one and keeps it, which leaves the
    // first two listing lines.
    std::string two = expected.substr(0, expected.find("\r\n", newline + 2) + 2);
    text[0] = 0;
    brox::call<char *>("add_assemble_inst", text, start);
    EXPECT_EQ(std::string(text), "\r\n" + two);
    // A null address and an unreadable one both give a null pointer instead of a listing.
    EXPECT_EQ(brox::call<char *>("add_assemble_inst", text, uintptr_t{0}), nullptr);
    EXPECT_EQ(brox::call<char *>("get_n_assemble_inst", text, uintptr_t{0x10}, 3), nullptr);
}

// The exception listing: a line break, the address, six blanks, the text;
// the caller's address moves past the last listed instruction.
TEST(MachineState, ExceptionListingAdvancesTheAddress)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(kCode);
    uintptr_t at = address;
    std::string expected;
    // Five instructions is the length in force unless __set_disassamble_inst changes it.
    for (int i = 0; i < 5; ++i) {
        std::string line = "\n" + hex8(at) + "      ";
        expected += line + lower(decoded(at));
    }
    char text[2048] = "";
    brox::call<char *>("show_assembler", &address, text);
    EXPECT_EQ(std::string(text), expected);
    // The five instructions take 3 + 2 + 1 + 1 + 1 bytes, so the address must have advanced by 8.
    EXPECT_EQ(address, at);
    uintptr_t unreadable = 0x10;
    // The buffer still holds the previous listing, yet the message alone is expected: unlike
    // get_n_assemble_inst, this routine writes from the start of the buffer.
    brox::call<char *>("show_assembler", &unreadable, text);
    EXPECT_STREQ(text, "Invalid instruction address = 00000010\n");
}

// With code bytes each instruction's text is padded to 34 columns and
// followed by its bytes in lower case; a length above 8 is lowered to 8.
TEST(MachineState, ExceptionListingWithCodeBytesAndAtMostEightLines)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(kCode);
    // The setting lives in the library and outlasts the call, so it is switched off again before
    // the line count below.
    brox::call<void>("__display_codebytes", 1);
    char text[4096] = "";
    uintptr_t at = address;
    brox::call<char *>("show_assembler", &at, text);
    uintptr_t second = address;
    std::string first_text = lower(decoded(second));
    char line[128];
    // The final line break is the one that opens the second instruction's line; including it
    // proves that nothing follows the code bytes.
    std::snprintf(line, sizeof line, "\n%s      %-34s8b4508\n", hex8(address).c_str(), first_text.c_str());
    EXPECT_EQ(std::string(text).substr(0, std::strlen(line)), line);
    brox::call<void>("__display_codebytes", 0);

    brox::call<void>("__set_disassamble_inst", 20);
    at = address;
    brox::call<char *>("show_assembler", &at, text);
    int lines = 0;
    // Each listed instruction begins with one line break, so counting them counts the
    // instructions.
    for (const char *p = text; *p; ++p)
        lines += *p == '\n';
    EXPECT_EQ(lines, 8);
    // Restores the length of five that the other listing test relies on.
    brox::call<void>("__set_disassamble_inst", 5);
}

// ---- x87 repairs ----------------------------------------------------------

constexpr WORD kUnderflow = 0x10, kDenormal = 0x02, kSummary = 0x80;

// Every register valid and 1.0, TOP 3.
FLOATING_SAVE_AREA full_stack()
{
    FLOATING_SAVE_AREA area{};
    // Of the six exception mask bits only precision (0x20) is set, so underflow and denormal
    // operands count as unmasked.
    area.ControlWord = 0x0320;
    area.StatusWord = (3 << 11) | kSummary | kUnderflow;
    area.TagWord = 0;
    // Arbitrary nonzero offsets, so that a test can tell whether a repair cleared them or left the
    // area alone.
    area.ErrorOffset = 0x1234;
    area.DataOffset = 0x5678;
    for (int st = 0; st < 8; ++st)
        put_value(area.RegisterArea + 10 * st, 1.0L);
    return area;
}

// Tags are kept by physical register while the images stand in stack order, so the index is TOP +
// st modulo 8. With TOP 3, ST(6) is physical register 1 and its tag is in bits 2 and 3. A tag of 0
// is valid, 1 zero and 3 empty.
int tag_of(const FLOATING_SAVE_AREA &area, int st)
{
    int physical = (((area.StatusWord >> 11) & 7) + st) & 7;
    return (area.TagWord >> (2 * physical)) & 3;
}

TEST(UnderflowRepair, ResultRegisterBecomesZero)
{
    struct {
        unsigned char code[4];
        int zeroed;  // the register made +0.0, -1 for none
    } cases[] = {
        {{0xD8, 0xC9}, 0},        // fmul st, st(1)
        {{0xD8, 0x0D}, 0},        // fmul m32
        {{0xDC, 0x0D}, 0},        // fmul m64
        {{0xDE, 0x0D}, 0},        // fimul m16
        {{0xDA, 0x0D}, 0},        // fimul m32
        {{0xD9, 0xC9}, 0},        // fxch: register form of D9
        {{0xDD, 0x05}, 0},        // fld m64
        {{0xDC, 0xCA}, 2},        // fmul st(2), st
        {{0xDD, 0xD3}, 3},        // fst st(3)
        {{0xDE, 0xCA}, 1},        // fmulp st(2), st: the result is ST(1) after the pop
        {{0xD9, 0xF2}, 1},        // fptan
        {{0xDE, 0xC0}, -1},       // not repaired
        {{0xDF, 0xE0}, -1},       // fnstsw ax: another register form
    };
    for (const auto &c : cases) {
        FLOATING_SAVE_AREA area = full_stack();
        int repaired = brox::call<int>("RecoverFromUnderflow", reinterpret_cast<uintptr_t>(c.code), &area);
        // Joins the two opcode bytes for the failure text: D8 C9 appears as 0000d8c9.
        SCOPED_TRACE(hex8(c.code[0] << 8 | c.code[1]));
        EXPECT_EQ(repaired, c.zeroed >= 0);
        // All eight registers are checked, so a repair that also touches a neighbour fails. Value
        // and tag have to change together, or the processor would be given a tag that contradicts
        // its register.
        for (int st = 0; st < 8; ++st) {
            bool zero = st == c.zeroed;
            EXPECT_EQ(value_of(area.RegisterArea + 10 * st), zero ? 0.0L : 1.0L) << st;
            EXPECT_EQ(tag_of(area, st), zero ? 1 : 0) << st;
        }
        if (repaired) {
            // Just TOP may remain. A summary or underflow bit left set would raise the exception
            // again at the next waiting x87 instruction once the area is loaded. TOP stays 3 even
            // for fmulp, whose pop has already happened.
            EXPECT_EQ(area.StatusWord, 3u << 11);
            EXPECT_EQ(area.ErrorOffset, 0u);
            EXPECT_EQ(area.DataOffset, 0u);
        }
    }
}

// An unmasked underflow stops a store to memory before it writes or pops, so the repair has to do
// both: zeros at the operand's address, then the pop for the forms that have one.
TEST(UnderflowRepair, StoresWriteZerosAtTheDataOffset)
{
    struct {
        unsigned char code[4];
        int bytes;
        bool pops;
    } cases[] = {
        {{0xD9, 0x1D}, 4, true},   // fstp m32
        {{0xDB, 0x1D}, 4, true},   // fistp m32
        {{0xDD, 0x1D}, 8, true},   // fstp m64
        {{0xD9, 0x15}, 4, false},  // fst m32
        {{0xDD, 0x15}, 8, false},  // fst m64
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex8(c.code[0] << 8 | c.code[1]));
        // Four bytes more than the widest store, filled with a marker, so that writing too far is
        // noticed.
        unsigned char target[12];
        std::memset(target, 0xAB, sizeof target);
        FLOATING_SAVE_AREA area = full_stack();
        area.DataOffset = static_cast<DWORD>(reinterpret_cast<uintptr_t>(target));
        EXPECT_EQ(brox::call<int>("RecoverFromUnderflow", reinterpret_cast<uintptr_t>(c.code), &area), 1);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(target[i], i < c.bytes ? 0 : 0xAB) << i;
        EXPECT_EQ((area.StatusWord >> 11) & 7, c.pops ? 4u : 3u);
        // After a pop the old ST(0), physical register 3, is ST(7), because 4 + 7 wraps to 3, and
        // it must be tagged empty. Without a pop ST(7) is physical register 2, still valid.
        EXPECT_EQ(tag_of(area, 7), c.pops ? 3 : 0);
    }
}

// A denormal operand is raised before the instruction runs: a load's +0.0
// is pushed.
TEST(UnderflowRepair, DenormalLoadPushesZero)
{
    const unsigned char fld_m32[4] = {0xD9, 0x05};
    FLOATING_SAVE_AREA area = full_stack();
    area.StatusWord = (3 << 11) | kSummary | kDenormal;
    // Gives 0xFF3F. The other registers are empty, which leaves room for the push.
    area.TagWord = 0xFFFF & ~(3u << (2 * 3));  // only ST(0) (physical 3) in use
    EXPECT_EQ(brox::call<int>("RecoverFromUnderflow", reinterpret_cast<uintptr_t>(fld_m32), &area), 1);
    // The push lowers TOP from 3 to 2. The images are in stack order, so the old ST(0) also has to
    // move to the second slot, where it is checked below.
    EXPECT_EQ((area.StatusWord >> 11) & 7, 2u);
    EXPECT_EQ(value_of(area.RegisterArea), 0.0L);
    EXPECT_EQ(tag_of(area, 0), 1);
    EXPECT_EQ(value_of(area.RegisterArea + 10), 1.0L);
    EXPECT_EQ(tag_of(area, 1), 0);
}

TEST(UnderflowRepair, UnreadableCodeIsNotRepaired)
{
    FLOATING_SAVE_AREA area = full_stack();
    EXPECT_EQ(brox::call<int>("RecoverFromUnderflow", uintptr_t{0x10}, &area), 0);
    // A refused repair leaves the area as it was, shown by the offset that a successful one would
    // clear.
    EXPECT_EQ(area.ErrorOffset, 0x1234u);
}

TEST(DecodeOperation, ExtractIsRepairedAndTheOthersNamed)
{
    const unsigned char fxtract[4] = {0xD9, 0xF4, 0x90};
    FLOATING_SAVE_AREA area = full_stack();
    // The instruction is found through the area's ErrorOffset; the address argument of the call is
    // 0.
    area.ErrorOffset = static_cast<DWORD>(reinterpret_cast<uintptr_t>(fxtract));
    EXPECT_EQ(brox::call<int>("DecodeOperation", uintptr_t{0}, &area), 1);
    EXPECT_EQ(value_of(area.RegisterArea), 0.0L);
    EXPECT_EQ((area.StatusWord >> 11) & 7, 3u);

    // A null text means no message box. The byte after the instruction matters: D9 FA is reported
    // when 9B follows and passed over when 90 does.
    struct {
        unsigned char code[4];
        const char *text;
    } named[] = {
        {{0xD9, 0xFA, 0x9B}, "Brennox run-time library.\nNegative argument to square root\n"},
        {{0xDB, 0x1D, 0x00}, "Brennox run-time library.\nFloating point number too big for integer conversion\n"},
        {{0xDF, 0x15, 0x00}, "Brennox run-time library.\nFloating point number too big for integer conversion\n"},
        {{0xD9, 0xFA, 0x90}, nullptr},
        {{0xD8, 0xC1, 0x90}, nullptr},
    };
    for (const auto &c : named) {
        // The list of boxes keeps growing from test to test, so the count is taken before the call
        // and the growth compared.
        std::size_t boxes = brox::message_boxes().size();
        FLOATING_SAVE_AREA a = full_stack();
        a.ErrorOffset = static_cast<DWORD>(reinterpret_cast<uintptr_t>(c.code));
        EXPECT_EQ(brox::call<int>("DecodeOperation", uintptr_t{0}, &a), 0);
        // Stops the test on a wrong count, so that back() below is not read from an empty list or
        // taken from an earlier box.
        ASSERT_EQ(brox::message_boxes().size(), boxes + (c.text ? 1 : 0));
        if (c.text)
            EXPECT_EQ(brox::message_boxes().back().text, c.text);
    }
}

TEST(SaveAreaRoutines, FreeIncrementAndClear)
{
    brox::fpu_guard guard;
    // Starts the real coprocessor from its default state, with an empty stack and exceptions
    // masked, before the exported routines run.
    asm volatile("fninit");
    FLOATING_SAVE_AREA area = full_stack();
    brox::exported<void (*)(FLOATING_SAVE_AREA *, int)>("ffree")(&area, 1);
    EXPECT_EQ(tag_of(area, 1), 3);
    EXPECT_EQ(value_of(area.RegisterArea + 10), 0.0L);
    EXPECT_EQ(tag_of(area, 0), 0);
    // A value unlike its neighbours, so that the shift of the images can be seen: raising TOP
    // makes the old ST(1) the new ST(0), in the first slot.
    put_value(area.RegisterArea + 10, 2.0L);
    brox::exported<void (*)(FLOATING_SAVE_AREA *)>("fincstp")(&area);
    EXPECT_EQ((area.StatusWord >> 11) & 7, 4u);
    EXPECT_EQ(value_of(area.RegisterArea), 2.0L);
    DWORD status = 0xFFFF;
    brox::exported<void (*)(DWORD *)>("fnclex")(&status);
    // Bits 8 to 14, the condition codes and TOP, survive; the exception, stack fault and summary
    // bits 0 to 7 and the busy bit 15 are cleared.
    EXPECT_EQ(status, 0x7F00u);
    asm volatile("fninit");
}

TEST(SaveAreaRoutines, RawReaders)
{
    const uint32_t word = 0x12345678;
    EXPECT_EQ(brox::call<uint32_t>("ChildCore4", reinterpret_cast<uintptr_t>(&word)), 0x12345678u);
    // The two-byte reader gets the low half of the word because x86 stores the low byte first.
    EXPECT_EQ(brox::call<uint16_t>("ChildCore2", reinterpret_cast<uintptr_t>(&word)), 0x5678u);
}

// ---- Window routines of the diagnostic window ----------------------------------

struct edit_control {
    // Members are initialised in the order of declaration, so the parent must stay above the edit
    // control that is created inside it.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, parent, nullptr, nullptr,
                                nullptr);
    // Destroying the parent also destroys its child, the edit control.
    ~edit_control() { DestroyWindow(parent); }
    std::string text() const
    {
        // Large enough for the biggest text here, a dump of 128 * 63 = 8064 characters; a longer
        // one would be cut by GetWindowTextA. The return copies it, so the next call may reuse the
        // buffer.
        static char buffer[16384];
        GetWindowTextA(edit, buffer, sizeof buffer);
        return buffer;
    }
};

TEST(DiagnosticWindow, DumpText)
{
    edit_control control;
    ASSERT_TRUE(control.edit);
    static unsigned char bytes[2048];
    // The first sixteen bytes are the letters A to P, the rest count from 0 to 15, so the dump
    // shows one line of printable characters and then lines of dots.
    for (int i = 0; i < 2048; ++i)
        bytes[i] = static_cast<unsigned char>(i < 16 ? 'A' + i : i % 16);
    const auto address = reinterpret_cast<uintptr_t>(bytes);
    brox::call<void>("DumpText", control.edit, address);
    std::string text = control.text();
    // A line is 63 characters: blank, eight address digits, blank, 35 for the four groups, blank,
    // sixteen characters and the line break. The 2048 bytes therefore make 128 lines.
    EXPECT_EQ(text.substr(0, 63), " " + hex8(address) + " 41424344 45464748 494a4b4c 4d4e4f50 ABCDEFGHIJKLMNOP\n");
    EXPECT_EQ(text.substr(63, 63), " " + hex8(address + 16) + " 00010203 04050607 08090a0b 0c0d0e0f ................\n");
    EXPECT_EQ(text.size(), 128 * 63u);
    brox::call<void>("DumpText", control.edit, uintptr_t{0x10});
    // The message replaces the earlier dump instead of being added to it.
    EXPECT_EQ(control.text(), "Read Access is not available on this address.");
}

TEST(DiagnosticWindow, InsertedLines)
{
    edit_control control;
    brox::call<void>("InsertStr", control.edit, "b\r\n");
    // InsertStr puts its text in front of what is there, so the string inserted last comes first.
    brox::call<void>("InsertStr", control.edit, "a\r\n");
    EXPECT_EQ(control.text(), "a\r\nb\r\n");
    // Lines count from 0, so index 1 places the new line between the two existing ones.
    brox::call<void>("InsertAsmListLine", control.edit, "x\r\n", 1);
    EXPECT_EQ(control.text(), "a\r\nx\r\nb\r\n");
}

TEST(DiagnosticWindow, RegistryExitCode)
{
    const char *key_name = "Software\\Brennox\\ORQ32\\Settings";
    // Removes a key left from before, so that the first call meets a missing one. That call must
    // report the error and not create the key.
    RegDeleteKeyA(HKEY_CURRENT_USER, key_name);
    EXPECT_EQ(brox::call<LONG>("NotifyRegistryExitCode", DWORD{7}), ERROR_FILE_NOT_FOUND);
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key_name, &key), ERROR_SUCCESS);
    EXPECT_EQ(brox::call<LONG>("NotifyRegistryExitCode", DWORD{7}), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "LastCreateProcessExitCode", nullptr, &type, reinterpret_cast<BYTE *>(&value),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 7u);
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, key_name);
}

TEST(DiagnosticWindow, FileNamesRefusesMissingBuffers)
{
    char name[16] = "error.txt";
    // Either fault alone is enough for a result of 0: here a null buffer with a valid size, below
    // a valid buffer with size 0.
    EXPECT_EQ(brox::call<int>("get_file_names", HWND{}, "Title", static_cast<char *>(nullptr), 16,
                              static_cast<const char *>(nullptr)),
              0);
    EXPECT_EQ(brox::call<int>("get_file_names", HWND{}, "Title", name, 0, static_cast<const char *>(nullptr)), 0);
}

}  // namespace
