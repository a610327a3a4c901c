// The character-class table: 256 entries of class bits, indexed by the byte.
#include "libc.h"

namespace {

constexpr uint16_t kPrint = 0x0001, kSpace = 0x0002, kUpper = 0x0004, kLower = 0x0008,
                   kCntrl = 0x0010, kDigit = 0x0020, kXdigit = 0x0040, kExtended = 0x0080,
                   kAlpha = 0x0100, kPunct = 0x0200, kAlnum = 0x0400, kGraph = 0x0800;

constexpr uint16_t classes_of(int c)
{
    uint16_t bits = 0;
    bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    if ((c >= 32 && c <= 126) || c >= 128) bits |= kPrint;
    if ((c >= 9 && c <= 13) || c == 32) bits |= kSpace;
    if (upper) bits |= kUpper;
    if (lower) bits |= kLower;
    if (c <= 31 || c == 127) bits |= kCntrl;
    if (digit) bits |= kDigit;
    if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) bits |= kXdigit;
    if (c >= 128) bits |= kExtended;
    if (upper || lower) bits |= kAlpha;
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
        bits |= kPunct;
    if (upper || lower || digit) bits |= kAlnum;
    if ((c >= 33 && c <= 126) || c >= 128) bits |= kGraph;
    return bits;
}

constexpr character_class_table build_character_class_table()
{
    character_class_table t{};
    for (int c = 0; c < 256; ++c)
        t.entries[c] = classes_of(c);
    return t;
}

}  // namespace

extern "C" constinit const character_class_table ctype_table = build_character_class_table();
