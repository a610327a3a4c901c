// The character-class table: constant data, built at compile time.
#include "character_classes.h"

namespace {

using namespace character_classes;

// Each class and the byte ranges of its members.
struct class_members {
    uint16_t bit;
    // Inclusive first and last bytes; pairs not listed are zero-filled.
    unsigned char ranges[5][2];
};

// Classes overlap, so a byte collects several bits: 'A' is in kPrint, kUpper, kXdigit, kAlpha,
// kAlnum and kGraph, giving 0x0D45.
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

// A pair whose last byte is 0 is skipped as unused; otherwise byte 0 would join every class. The
// int counter can pass 255 and end the loop.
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

}  // namespace

extern "C" constinit const character_class_table ctype_table = build_character_class_table();
