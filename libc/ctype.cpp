// The classification functions over the character-class table, and the two
// case tables. Only the ASCII letters are letters.
#include "libc.h"
#include "libc/conversion/character_classes.h"
#include "include/ctype.h"

namespace {

using namespace character_classes;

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
