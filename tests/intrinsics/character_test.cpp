// The character helpers called through their register interfaces (the
// assembly harness checks the flags, the registers they leave and keep, the
// direction flag and the stack), and the character intrinsics by reference.
#include "brox_test.h"
#include "register_harness.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using harness::register_call;

// Pushed after the last argument of a compiled call.
constexpr uint32_t kMarker = 0xF0F0F0F0;

// Register and stack slots are 32 bits wide, so an address is narrowed to fit. This loses nothing
// only where pointers are themselves 32 bits wide.
uint32_t address(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Loads one operand's address and length into ESI and ECX, the other's into EDI and EDX, and
// returns the block with the registers found afterwards. Lengths travel as bit patterns, so a
// length of -2 arrives as 0xFFFFFFFE and the helper has to treat it as signed.
register_call call_helper(const char *name, const void *esi, int ecx, const void *edi, int edx)
{
    register_call c{};
    c.target = brox::exported<void *>(name);
    c.esi = address(esi);
    c.ecx = static_cast<uint32_t>(ecx);
    c.edi = address(edi);
    c.edx = static_cast<uint32_t>(edx);
    // The low byte 0x5A differs from a blank (0x20), so the copy test's check of AL after a fill
    // cannot pass on a leftover value.
    c.eax = 0x5A5A5A5A;
    harness::register_harness(&c);
    return c;
}

// Covers what every helper must leave alone: EBX and EBP still hold the harness's values and the
// direction flag is clear. The stack pointer is not covered here; tests that care about it check
// esp_delta themselves.
void expect_kept(const register_call &c, const std::string &what)
{
    EXPECT_EQ(c.ebx_out, harness::kKeptEbx) << what;
    EXPECT_EQ(c.ebp_out, harness::kKeptEbp) << what;
    EXPECT_FALSE(c.flags_out & harness::kDirection) << what;
}

// ---- CCOMP# ---------------------------------------------------------------------------
enum class order { equal, above, below };

// One compare leaves flags that a caller may test with unsigned or with signed conditions, so each
// pair of operands carries an expected order for both readings.
struct comparison {
    std::string a, b;
    order unsigned_order;
    order signed_order;
};

// Equality is tested first because "not above" alone would also report equal operands as below.
order unsigned_outcome(uint32_t f)
{
    return harness::equal(f) ? order::equal : harness::above(f) ? order::above : order::below;
}

// The same flags read with the signed condition. The result differs from unsigned_outcome when
// exactly one of the deciding bytes is 0x80 or higher.
order signed_outcome(uint32_t f)
{
    return harness::equal(f) ? order::equal : harness::greater(f) ? order::above : order::below;
}

TEST(CharacterHelpers, CcompExtendsTheShorterOperandWithBlanks)
{
    using o = order;
    // The deciding byte pair sets the order, with a blank standing in past the end of the shorter
    // operand. For "A\x90" with "A\x10" it is 0x90 against 0x10: 144 is above 16 unsigned, but
    // -112 is below 16 signed.
    const comparison cases[] = {
        {"AB", "AB", o::equal, o::equal},
        {"", "", o::equal, o::equal},
        {"AB", "AB   ", o::equal, o::equal},
        {"AB   ", "AB", o::equal, o::equal},
        {"", "   ", o::equal, o::equal},
        {"AB", std::string("AB\x01", 3), o::above, o::above},     // blank above 0x01
        {std::string("AB\x01", 3), "AB", o::below, o::below},
        {"AB", "AB\x80", o::below, o::above},                       // 0x80 above blank unsigned, below signed
        {"AB\x80", "AB", o::above, o::below},
        {"ABC", "ABD", o::below, o::below},
        {"abc", "ABC", o::above, o::above},
        {"A\x90", "A\x10", o::above, o::below},
        {"", "A", o::below, o::below},
        {"B", "", o::above, o::above},
        {"ABCD", "ABC", o::above, o::above},
        {"ABC ", "ABC", o::equal, o::equal},
        {"AB C", "AB", o::above, o::above},
    };
    for (const auto &k : cases) {
        // The helper gets copies, so comparing them with the table entry afterwards shows whether
        // it wrote into either operand.
        std::string a = k.a, b = k.b;
        register_call c = call_helper("CCOMP#", a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()));
        std::string what = "'" + k.a + "' with '" + k.b + "'";
        EXPECT_EQ(unsigned_outcome(c.flags_out), k.unsigned_order) << what;
        EXPECT_EQ(signed_outcome(c.flags_out), k.signed_order) << what;
        EXPECT_EQ(c.esp_delta, 0) << what;
        EXPECT_EQ(a, k.a) << what;
        EXPECT_EQ(b, k.b) << what;
        expect_kept(c, what);
    }
}

// ---- CCOPY#, CHECK_CCOPY# -------------------------------------------------------------------
struct copy_case {
    // Either length may be negative. The cases expect such a length to count as zero: nothing is
    // read from the source, or nothing is written to the destination.
    int source_length, destination_length;
    const char *expected;   // the destination area of 10 bytes afterwards ('#' untouched)
    int copied;             // source bytes copied
    int written;            // destination bytes written
};

TEST(CharacterHelpers, CcopyCutsOrFillsToTheDestination)
{
    // With 5 into 8, "HELLO" is copied, three blanks fill the rest and the last two '#' stay. With
    // -2 into 4 there is nothing to copy, so all four bytes are blanks.
    const copy_case cases[] = {
        {5, 3, "HEL#######", 3, 3},
        {5, 8, "HELLO   ##", 5, 8},
        {5, 5, "HELLO#####", 5, 5},
        {-2, 4, "    ######", 0, 4},
        {5, -1, "##########", 0, 0},
        {0, 0, "##########", 0, 0},
        {0, 10, "          ", 0, 10},
    };
    // Both routines must give the same results here, since source and destination are separate
    // arrays and do not overlap.
    for (const char *name : {"CCOPY#", "CHECK_CCOPY#"}) {
        for (const auto &k : cases) {
            const char source[] = "HELLO";
            char destination[10];
            std::memset(destination, '#', sizeof destination);
            register_call c = call_helper(name, source, k.source_length, destination, k.destination_length);
            std::string what = std::string(name) + " " + std::to_string(k.source_length) + " into " +
                               std::to_string(k.destination_length);
            EXPECT_EQ(std::string(destination, 10), k.expected) << what;
            // The registers are results too: ECX is used up, EDI points just past the last byte
            // written and ESI just past the last byte copied. For 5 into 3, both pointers have
            // moved by 3, although the source has two more bytes.
            EXPECT_EQ(c.ecx_out, 0u) << what;
            EXPECT_EQ(c.edi_out, address(destination + k.written)) << what;
            EXPECT_EQ(c.esi_out, address(source + k.copied)) << what;
            // AL holds the blank only after a fill, so it is checked only when more bytes were
            // written than copied. A cut or exact copy leaves EAX unchecked.
            if (k.written > k.copied)
                EXPECT_EQ(c.eax_out & 0xFF, 0x20u) << what;
            EXPECT_EQ(c.esp_delta, 0) << what;
            expect_kept(c, what);
        }
    }
}

TEST(CharacterHelpers, CheckCcopyCopiesWhenTheAreasOnlyTouch)
{
    // Eleven characters and the terminating NUL fill the array exactly. The memcpy of 12 bytes
    // below restores all of it, so the second call does not start from the first one's result.
    char area[12] = "ABCDEFGHIJ#";
    register_call c = call_helper("CHECK_CCOPY#", area, 5, area + 5, 5);   // source ends where the destination begins
    EXPECT_EQ(std::string(area), "ABCDEABCDE#");
    expect_kept(c, "touching below");
    std::memcpy(area, "ABCDEFGHIJ#", 12);
    // The source is bytes 3 to 6 and the destination bytes 0 to 2. Three of the four source bytes
    // fit, so "DEF" lands in front of the unchanged "DEFGHIJ#".
    c = call_helper("CHECK_CCOPY#", area + 3, 4, area, 3);                 // destination ends where the source begins
    EXPECT_EQ(std::string(area), "DEFDEFGHIJ#");
    expect_kept(c, "touching above");
}

// ---- CONCAT#, NCK_CONCAT# ---------------------------------------------------------------------
// Pieces are (address, length) pairs; the destination is a 10-byte area.
register_call concatenate(const char *name, char *destination, int length,
                          const std::vector<std::pair<const char *, int>> &pieces)
{
    // Unlike the copy helpers, these routines take the piece count in EAX and everything else on
    // the stack.
    register_call c{};
    c.target = brox::exported<void *>(name);
    c.eax = static_cast<uint32_t>(pieces.size());
    // The destination takes the first two slots and each piece two more, so the case with four
    // pieces uses ten. EAX must match the number of pairs, as the routine has no other sign of
    // where the list ends.
    c.stack[c.stack_count++] = address(destination);
    c.stack[c.stack_count++] = static_cast<uint32_t>(length);
    for (const auto &[text, n] : pieces) {
        c.stack[c.stack_count++] = address(text);
        c.stack[c.stack_count++] = static_cast<uint32_t>(n);
    }
    harness::register_harness(&c);
    return c;
}

// The length is the part of the 10-byte area that the routine may write; expected shows the whole
// area, so that a write past the length is seen.
struct concat_case {
    int length;
    std::vector<std::pair<const char *, int>> pieces;
    const char *expected;
};

TEST(CharacterHelpers, ConcatCopiesThePiecesCutsAndFills)
{
    // Pieces are laid end to end until the length is used up. For length 4, "AB" leaves room for
    // two bytes, so "CDE" is cut to "CD". For length 6, "AB" and "CD" leave two bytes, which
    // become blanks. Empty pieces add nothing, and an empty list gives only blanks.
    const concat_case cases[] = {
        {4, {{"AB", 2}, {"CDE", 3}}, "ABCD######"},
        {6, {{"AB", 2}, {"CD", 2}}, "ABCD  ####"},
        {5, {}, "     #####"},
        {3, {{"XYZW", 4}, {"Q", 1}}, "XYZ#######"},
        {7, {{"", 0}, {"AB", 2}, {"", 0}, {"C", 1}}, "ABC    ###"},
        {0, {{"AB", 2}}, "##########"},
        {10, {{"ABCDE", 5}, {"FGHIJ", 5}, {"KL", 2}}, "ABCDEFGHIJ"},
    };
    for (const char *name : {"CONCAT#", "NCK_CONCAT#"}) {
        for (const auto &k : cases) {
            char destination[10];
            std::memset(destination, '#', sizeof destination);
            register_call c = concatenate(name, destination, k.length, k.pieces);
            std::string what = std::string(name) + " into " + std::to_string(k.length);
            EXPECT_EQ(std::string(destination, 10), k.expected) << what;
            EXPECT_EQ(c.esp_delta, 0) << what << ": the routine removes its arguments";
            expect_kept(c, what);
        }
    }
}

TEST(CharacterHelpers, ConcatChecksNoPieceAfterTheDestinationIsFull)
{
    char destination[4] = {'#', '#', '#', '#'};
    // The second piece is the destination itself, but there is no room left for it.
    register_call c = concatenate("CONCAT#", destination, 2, {{"AB", 2}, {destination, 4}});
    // "AB" uses up the length of 2, so the last two bytes of the array must still be '#'.
    EXPECT_EQ(std::string(destination, 4), "AB##");
    expect_kept(c, "full");
}

TEST(CharacterHelpers, NckConcatAllowsOverlap)
{
    char area[8] = {'A', 'B', 'C', 'D', '#', '#', '#', '#'};
    // The first piece is read from bytes 0 and 1 of the same array whose bytes 2 to 5 are written.
    // The result is the original "AB", the copied "AB", then "XY" and two untouched '#'.
    register_call c = concatenate("NCK_CONCAT#", area + 2, 4, {{area, 2}, {"XY", 2}});
    EXPECT_EQ(std::string(area, 8), "ABABXY##");
    EXPECT_EQ(c.esp_delta, 0);
}

// ---- Intrinsics by reference -----------------------------------------------------------------
const int kFalse = 0, kTrue = 1;

// Both addresses come first, then both lengths by value in the same order, so the strings need no
// terminator and may hold any byte.
int index_of(const char *name, const std::string &s, const std::string &sub)
{
    return brox::call<int>(name, s.data(), sub.data(), static_cast<int>(s.size()), static_cast<int>(sub.size()),
                           kMarker);
}

// BACK is passed by reference like the strings, so its address goes between the set and the two
// lengths. The flag lives in a constant, which stays valid during the call.
int with_back(const char *name, const std::string &s, const std::string &set, bool back)
{
    return brox::call<int>(name, s.data(), set.data(), back ? &kTrue : &kFalse, static_cast<int>(s.size()),
                           static_cast<int>(set.size()), kMarker);
}

// For INDEX# and JNDEX# the back field has no effect, since their call has no such argument.
struct search_case {
    const char *routine;
    std::string string, other;
    bool back;
    int expected;
};

TEST(CharacterIntrinsics, IndexScanVerify)
{
    // Positions count from 1, and 0 means not found. In "FORTRAN" the set "TR" is first met at the
    // R in position 3 and, from the back, at the R in position 5. An empty substring is found at 1
    // going forward and at length + 1 going back, which is 4 for "ABC". With an empty set no
    // character is a member, so VERIFY# reports the first or last position.
    const search_case cases[] = {
        {"INDEX#", "ABCABC", "CA", false, 3},
        {"JNDEX#", "ABCABC", "CA", false, 3},
        {"INDEX#", "ABC", "", false, 1},
        {"INDEX#", "AB", "ABC", false, 0},
        {"INDEX#", "AAAB", "AAB", false, 2},
        {"INDEX#", "ABCABC", "CB", false, 0},
        {"INDEX9#", "ABCABC", "BC", true, 5},
        {"INDEX9#", "ABCABC", "BC", false, 2},
        {"INDEX9#", "ABC", "", true, 4},
        {"INDEX9#", "ABC", "", false, 1},
        {"INDEX9#", "ABCABC", "A", true, 4},
        {"INDEX9#", "ABCABC", "C", false, 3},
        {"INDEX9#", "ABCABC", "X", true, 0},
        {"INDEX9#", "AB", "ABC", true, 0},
        {"INDEX9#", "ABAB", "ABAB", true, 1},
        {"SCAN#", "FORTRAN", "TR", false, 3},
        {"SCAN#", "FORTRAN", "TR", true, 5},
        {"SCAN#", "FORTRAN", "", false, 0},
        {"SCAN#", "", "TR", false, 0},
        {"SCAN#", "FORTRAN", "XYZ", true, 0},
        {"VERIFY#", "AAAB", "A", false, 4},
        {"VERIFY#", "ABBA", "A", true, 3},
        {"VERIFY#", "ABC", "", true, 3},
        {"VERIFY#", "ABC", "", false, 1},
        {"VERIFY#", "", "A", false, 0},
        {"VERIFY#", "ABBA", "AB", false, 0},
    };
    for (const auto &k : cases) {
        std::string what = std::string(k.routine) + "('" + k.string + "', '" + k.other + "'" +
                           (k.back ? ", BACK)" : ")");
        // The routine's name picks the argument list: a BACK address passed to INDEX# or JNDEX#
        // would be taken for the first length.
        int got = std::string(k.routine) == "INDEX#" || std::string(k.routine) == "JNDEX#"
                      ? index_of(k.routine, k.string, k.other)
                      : with_back(k.routine, k.string, k.other, k.back);
        EXPECT_EQ(got, k.expected) << what;
    }
}

// Both methods of set membership (direct below a length product of 30, the
// 256-bit set above it) give the same positions.
TEST(CharacterIntrinsics, ScanAndVerifyAgreeAcrossTheMethodSwitch)
{
    const std::string set = "\x80xyz";   // a byte above 0x7F as well
    // The set has 4 bytes, so a length of 7 gives a product of 28 and a length of 8 gives 32.
    // Lengths 1 to 12 therefore run on both sides of the switch at 30.
    for (int length = 1; length <= 12; ++length) {
        std::string s(length, 'a');
        // Every string begins with the high byte, so a forward scan gives 1, while a backward scan
        // finds the 'y'. At length 1 the second assignment replaces the 'y', and at lengths 1 and
        // 2 all characters are members, so VERIFY# has to return 0.
        s[length / 2] = 'y';
        s[0] = '\x80';
        for (bool back : {false, true}) {
            int scan = with_back("SCAN#", s, set, back);
            int verify = with_back("VERIFY#", s, set, back);
            // Zero doubles as "not found yet" and as the expected result when nothing matches,
            // since real positions start at 1. For length 8 going back, the loop gives 5 for the
            // scan and 8 for the verify.
            int expect_scan = 0, expect_verify = 0;
            for (int i = 0; i < length; ++i) {
                int at = back ? length - 1 - i : i;
                bool in = set.find(s[at]) != std::string::npos;
                if (in && !expect_scan)
                    expect_scan = at + 1;
                if (!in && !expect_verify)
                    expect_verify = at + 1;
            }
            EXPECT_EQ(scan, expect_scan) << "length " << length << (back ? " back" : "");
            EXPECT_EQ(verify, expect_verify) << "length " << length << (back ? " back" : "");
        }
    }
}

// Functions with a character result get the result's address and length ahead of their own
// arguments. A count, if any, is passed by address before the length of the source, which comes
// last.
std::string character_function(const char *name, int result_length, const std::string &s, const int *count = nullptr)
{
    // Two extra '#' follow the result, so each expected text also shows that nothing was written
    // past the given length.
    std::string result(result_length + 2, '#');
    if (count)
        brox::call<char *>(name, result.data(), result_length, s.data(), count, static_cast<int>(s.size()),
                           kMarker);
    else
        brox::call<char *>(name, result.data(), result_length, s.data(), static_cast<int>(s.size()), kMarker);
    return result;
}

TEST(CharacterIntrinsics, AdjustRepeatGetstr)
{
    // When the result is too short, ADJUSTL# keeps the left end of the adjusted text ("ABC") and
    // ADJUSTR# the right end ("BCD"). An empty source leaves the result unwritten, so all five '#'
    // remain.
    struct { const char *routine; std::string string; int length; std::string expected; } cases[] = {
        {"ADJUSTL#", "  AB ", 5, "AB   ##"},
        {"ADJUSTL#", "   ", 3, "   ##"},
        {"ADJUSTL#", "  ABCD", 3, "ABC##"},
        {"ADJUSTL#", "", 3, "#####"},
        {"ADJUSTR#", " AB  ", 5, "   AB##"},
        {"ADJUSTR#", "    ", 4, "    ##"},
        {"ADJUSTR#", "ABCD  ", 3, "BCD##"},
        {"ADJUSTR#", "AB", 4, "  AB##"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(character_function(k.routine, k.length, k.string), k.expected)
            << k.routine << "('" << k.string << "')";

    // The counts are variables because REPEAT# takes the address of its count.
    const int three = 3, zero = 0, big = 70000, negative = -1;
    EXPECT_EQ(character_function("REPEAT#", 6, "AB", &three), "ABABAB##");
    EXPECT_EQ(character_function("REPEAT#", 0, "AB", &zero), "##");
    // A negative count, like an empty source below, writes nothing, not even blanks.
    EXPECT_EQ(character_function("REPEAT#", 4, "AB", &negative), "######");
    EXPECT_EQ(character_function("REPEAT#", 3, "", &three), "#####");
    // The whole count, never past the result.
    EXPECT_EQ(character_function("REPEAT#", 5, "AB", &three), "ABABA##");
    // The count 70000 does not fit in 16 bits, so a routine that kept only its low half would stop
    // early. The last four result bytes and the two guards begin at offset 139996.
    std::string many = character_function("REPEAT#", 140000, "AB", &big);
    EXPECT_EQ(many.substr(0, 4), "ABAB");
    EXPECT_EQ(many.substr(139996), "ABAB##");

    const char *ten = "0123456789";
    const char *empty = "";
    std::string result(8, '#');
    // GETSTR# gets the address of a pointer and no length for the text, so the text ends at its
    // NUL.
    brox::call<char *>("GETSTR#", result.data(), 6, &ten, kMarker);
    EXPECT_EQ(result, "012345##");
    brox::call<char *>("GETSTR#", result.data(), 4, &empty, kMarker);
    // The buffer is not refilled between calls: the four blanks replace "0123", and "45##" is left
    // from the call before.
    EXPECT_EQ(result, "    45##");
    brox::call<char *>("GETSTR#", result.data(), 8, &ten, kMarker);
    EXPECT_EQ(result, "01234567");
    const char *short_text = "XY";
    brox::call<char *>("GETSTR#", result.data(), 8, &short_text, kMarker);
    EXPECT_EQ(result, "XY      ");
}

}  // namespace
