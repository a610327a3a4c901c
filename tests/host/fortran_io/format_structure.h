// What compiled format words must be for the interpreter to walk them: the
// format's level start first, every item inside the words, level starts
// numbered by their depth, each group end leading back to its own level
// start, and the end of format last, leading back to the format's start or
// to its rightmost outer group. Shared by the compiler's tests and its fuzz
// target; an empty answer means the words hold.
#pragma once

#include "fortran_io/format_words.h"

#include <cstdint>
#include <string>
#include <vector>

inline std::string format_structure_fault(const uint16_t *words, int count)
{
    if (count < 5 || words[0] != kLevelWord || words[1] != 0 || words[2] != 1)
        return "does not begin with the format's level start";
    std::vector<int> open;
    int outer_group = 0;
    for (int i = 0; i < count;) {
        const int n = format_item_words(words[i]);
        if (n < 1 || n > count - i)
            return "item at word " + std::to_string(i) + " runs outside the words";
        const int code = format_item_code(words[i]);
        if (code == 0 || code >= format_code::Count)
            return "unknown code at word " + std::to_string(i);
        switch (code) {
        case format_code::LevelStart:
            if (n != 3 || words[i + 2] != open.size() + 1)
                return "level start at word " + std::to_string(i) + " with the wrong level";
            open.push_back(i);
            break;
        case format_code::GroupEnd:
            if (n != 2 || open.size() < 2 || i - words[i + 1] != open.back())
                return "group end at word " + std::to_string(i) + " leads elsewhere";
            if (open.size() == 2)
                outer_group = open.back();
            open.pop_back();
            break;
        case format_code::EndOfFormat: {
            const int reversion = i - words[i + 1];
            if (n != 2 || open.size() != 1 || reversion != outer_group)
                return "end of format at word " + std::to_string(i) + " leads elsewhere";
            if (i + n != count)
                return "words after the end of format";
            return "";
        }
        case format_code::Hollerith:
        case format_code::Picture:
            if (n - 2 != (words[i + 1] + 1) / 2)
                return "text item at word " + std::to_string(i) + " with the wrong length";
            break;
        default:
            break;
        }
        i += n;
    }
    return "no end of format";
}
