// The scanners that pick the characters of a number out of a character
// source, for getint and getfloat. Pure logic: the source is the stream's
// buffer in istream_extraction.cpp and a text in memory in the fuzz target.
//
// A source gives:
//   int peek()             the next character (0 to 255), or kEnd
//   int next()             takes the character peek returned, peeks at the next
//   void release()         gives a character held by peek back to its buffer
//   void give_back(char c) one character back, as putback does
//   int &count()           the characters taken (the stream's gcount)
//   uint16_t class_of(int c)  the class bits of <ctype.h> (0 for kEnd)
//
// A number is collected in an 80-character area. One that outgrows it is
// taken from the source to its end and refused as a whole: the area is
// emptied and the result is 0, as for text that is not a number.
#pragma once

#include "include/ctype.h"

#include <cstdint>

namespace number_scanning {

constexpr int kEnd = -1;
// The area in which a number's characters are collected: 79 and the NUL.
constexpr int kNumberArea = 80;

// The characters of a number as the scanner takes them: stored in the area
// while there is room, counted.
template <class Source>
struct number_text {
    Source &source;
    char *area;
    int stored = 0;
    bool overlong = false;

    bool is(int c, uint16_t bits) const { return (source.class_of(c) & bits) != 0; }

    int accept(int c)
    {
        if (stored < kNumberArea - 1)
            area[stored++] = static_cast<char>(c);
        else
            overlong = true;
        ++source.count();
        return source.next();
    }

    // Every character stored goes back, last first; the source keeps them.
    int refuse()
    {
        source.release();
        while (stored > 0)
            source.give_back(area[--stored]);
        area[0] = 0;
        source.count() = 0;
        return 0;
    }

    void end() { area[stored] = 0; }

    // A sign must be followed by a digit; otherwise it goes back and nothing
    // is there. True with c the character after the sign.
    bool take_sign(int &c)
    {
        if (c != '-' && c != '+')
            return true;
        area[stored++] = static_cast<char>(c);
        c = source.next();
        if (!is(c, _BROX_DIGIT)) {
            refuse();
            return false;
        }
        ++source.count();
        return true;
    }
};

enum class ending { valid, invalid };

// The characters of an integer, from the first one after any white space:
// its base (16 after 0x, 8 after a leading 0 unless an 8 or 9 follows, else
// 10), or 0 for no number.
template <class Source>
int scan_integer(Source &source, char *area)
{
    number_text<Source> t{source, area};
    source.count() = 0;
    int c = source.peek();
    if (!t.take_sign(c))
        return 0;
    int base = 10;
    if (c == '0') {
        c = t.accept(c);
        if (c == 'x' || c == 'X') {
            c = t.accept(c);
            base = 16;
        } else if (t.is(c, _BROX_DIGIT)) {
            base = 8;
        }
    }
    const int prefix = t.stored;
    ending how = ending::valid;
    for (;;) {
        if (c == kEnd || t.is(c, _BROX_SPACE))
            break;
        if (!t.is(c, _BROX_XDIGIT) || (t.is(c, _BROX_ALPHA) && base < 16)) {
            how = ending::invalid;
            break;
        }
        if ((c == '8' || c == '9') && base == 8)
            base = 10;
        c = t.accept(c);
    }
    t.end();
    // "0x" with no hexadecimal digit after it is no number; a lone 0 is.
    if (how == ending::invalid && t.stored == prefix && base == 16)
        return t.refuse();
    if (t.overlong) {
        area[0] = 0;
        return 0;
    }
    return source.count() == 0 ? 0 : base;
}

enum class phase { integer, fraction, exponent_sign, exponent };

// The characters of a floating number, from the first one after any white
// space: how many were taken, 0 for no number.
template <class Source>
int scan_floating(Source &source, char *area)
{
    number_text<Source> t{source, area};
    source.count() = 0;
    int c = source.peek();
    if (!t.take_sign(c))
        return 0;
    phase p = phase::integer;
    ending how = ending::valid;
    for (;;) {
        if (c == kEnd || t.is(c, _BROX_SPACE))
            break;
        if (t.is(c, _BROX_DIGIT)) {
            if (p == phase::exponent_sign)
                p = phase::exponent;
        } else if (c == '.') {
            if (p != phase::integer)
                break;
            p = phase::fraction;
        } else if (c == 'e' || c == 'E') {
            if (p != phase::integer && p != phase::fraction) {
                how = ending::invalid;
                break;
            }
            p = phase::exponent_sign;
        } else if (!((c == '+' || c == '-') && p == phase::exponent_sign)) {
            how = ending::invalid;
            break;
        }
        c = t.accept(c);
    }
    t.end();
    if (t.overlong) {
        area[0] = 0;
        return 0;
    }
    if (how == ending::invalid)
        return t.refuse();
    return source.count();
}

}  // namespace number_scanning
