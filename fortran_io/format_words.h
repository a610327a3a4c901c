// The compiled format: 16-bit words, item after item. An item's head word
// holds its edit code in the low 6 bits and its number of words (head
// included) above them; the repeat count and the item's numbers follow.
#pragma once

#include <cstdint>

namespace format_code {
enum : int {
    A = 1, BN = 2, BZ = 3, D = 4, E = 5, F = 6, G = 7,
    Hollerith = 8,      // nH, '...', "...": n, then the characters two to a word, low byte first
    I = 9,
    Slash = 10,         // the count of records
    Colon = 11,
    L = 12,
    Literal = 13,       // as Hollerith, written by the compiler of FORMAT statements
    B = 14, O = 15,
    P = 16,             // k
    SS = 17, SP = 18, S = 19,
    T = 20, TL = 21, TR = 22,
    EndOfFormat = 23,   // back offset to the reversion point
    X = 24,
    LevelStart = 25,    // repeat, nesting level (1 for the format's own first word)
    GroupEnd = 26,      // back offset to the group's level start; also Z as handed out
    Picture = 27,       // B'...': n, then the characters as for Hollerith
    Dollar = 28,
    Z = 29,
    ITx1 = 30, ITx2 = 31, ITx3 = 32,
    EN = 33, ES = 34,
    Count = 35,
};
}

constexpr uint16_t kLevelWord = 0x00D9;   // a format's first word: level start, repeat 0, level 1

inline int format_item_code(uint16_t head) { return head & 0x3F; }
inline int format_item_words(uint16_t head) { return static_cast<int16_t>(head) >> 6; }
constexpr uint16_t format_head(int code, int words) { return static_cast<uint16_t>(words << 6 | code); }
