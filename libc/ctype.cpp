// Character tables: the 256-entry class table and the two case tables, all
// constant data, and the classification functions that read them. Only the
// ASCII letters are letters.
#include "libc.h"
#include "include/ctype.h"

namespace {

constexpr uint16_t kPrint = 0x0001, kSpace = 0x0002, kUpper = 0x0004, kLower = 0x0008,
                   kCntrl = 0x0010, kDigit = 0x0020, kXdigit = 0x0040, kExtended = 0x0080,
                   kAlpha = 0x0100, kPunct = 0x0200, kAlnum = 0x0400, kGraph = 0x0800;

// Each class and the byte ranges of its members.
struct class_members {
    uint16_t bit;
    unsigned char ranges[5][2];
};

constexpr class_members kMembers[] = {
    {kPrint, {{32, 126}, {128, 255}}},
    {kSpace, {{9, 13}, {32, 32}}},
    {kUpper, {{'A', 'Z'}}},
    {kLower, {{'a', 'z'}}},
    {kCntrl, {{0, 31}, {127, 127}}},
    {kDigit, {{'0', '9'}}},
    {kXdigit, {{'0', '9'}, {'A', 'F'}, {'a', 'f'}}},
    {kExtended, {{128, 255}}},
    {kAlpha, {{'A', 'Z'}, {'a', 'z'}}},
    {kPunct, {{33, 47}, {58, 64}, {91, 96}, {123, 126}}},
    {kAlnum, {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}}},
    {kGraph, {{33, 126}, {128, 255}}},
};

constexpr character_class_table build_character_class_table()
{
    character_class_table t{};
    for (const class_members &m : kMembers)
        for (const auto &range : m.ranges)
            if (range[1] != 0)
                for (int c = range[0]; c <= range[1]; ++c)
                    t.entries[c] |= m.bit;
    return t;
}

constexpr byte_map build_case_table(char from, char to)
{
    byte_map t{};
    for (int c = 0; c < 256; ++c)
        t.bytes[c] = static_cast<unsigned char>(c >= from && c < from + 26 ? c - from + to : c);
    return t;
}

// Any value outside 0-255 is looked up as 0.
inline int has_class(int c, uint16_t bit)
{
    return (static_cast<unsigned>(c) < 256 ? ctype_table.entries[c] : ctype_table.entries[0]) & bit;
}

}  // namespace

extern "C" {

constinit const character_class_table ctype_table = build_character_class_table();
constinit const byte_map lower_case_table = build_case_table('A', 'a');
constinit const byte_map upper_case_table = build_case_table('a', 'A');

int isalnum(int c) { return has_class(c, kAlnum); }
int isalpha(int c) { return has_class(c, kAlpha); }
int iscntrl(int c) { return has_class(c, kCntrl); }
int isdigit(int c) { return has_class(c, kDigit); }
int isgraph(int c) { return has_class(c, kGraph); }
int islower(int c) { return has_class(c, kLower); }
int isprint(int c) { return has_class(c, kPrint); }
int ispunct(int c) { return has_class(c, kPunct); }
int isspace(int c) { return has_class(c, kSpace); }
int isupper(int c) { return has_class(c, kUpper); }
int isxdigit(int c) { return has_class(c, kXdigit); }
int isextended(int c) { return has_class(c, kExtended); }

// ASCII letters only; every other value comes back unchanged.
int toupper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
int tolower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}
