// The check pass of a business picture and its output pass over a value.
#include "business_picture.h"
#include "io_errors.h"

namespace business_picture {

namespace {

// The states of the check pass.
enum State : int {
    // The order matters: check compares states with < and >, so a new state must be placed where
    // those ranges still hold.
    Start,
    OneSign,        // one leading sign
    FloatingSign,
    OneCurrency,    // one '$'
    FloatingCurrency,
    AsteriskFill,
    Digits,
    AfterPoint,     // also after a trailing sign
    AfterCR,
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// One pass from left to right that stops at the first offending character. The counts left in p
// are complete only when the returned error is 0.
Fault check(const char *text, int w, Picture &p)
{
    // The body is the whole width until a trailing sign or CR shortens it.
    p = Picture{0, 0, 0, 0, 0, 0, w};
    int state = Start;
    for (int i = 0; i < w; ++i) {
        const char c = upper(text[i]);
        const auto fault = [i](int error) { return Fault{error, i}; };
        switch (c) {
        case '+':
        case '-':
            if (state == Start) {
                state = OneSign;
                p.leadSigns = 1;
                p.leadChar = c;
            } else if (state <= FloatingSign) {
                // A floating sign repeats one character: "++" passes, "+-" is a fault at the
                // second.
                if (c != p.leadChar)
                    return fault(io_error::PictureSign);
                state = FloatingSign;
                ++p.leadSigns;
                // The first sign holds no digit, so "+++" gives leadSigns 3 and before 2.
                ++p.before;
            } else {
                // Past the leading signs, a sign can only be the last character.
                if (i != w - 1)
                    return fault(io_error::PictureTrailingSign);
                p.trailing = c;
                p.body = w - 1;
                state = AfterPoint;
            }
            break;
        case '$':
            // One sign may come before '$', a floating one may not; the picture can have only one
            // floating part.
            if (p.leadSigns > 1 || state >= AsteriskFill)
                return fault(io_error::PictureLeadingSigns);
            ++p.currency;
            if (state <= OneSign) {
                state = OneCurrency;
            } else {
                state = FloatingCurrency;
                ++p.before;
            }
            break;
        case '*':
            // A single sign or a single '$' may precede the asterisks, as in "$**#".
            if (state > AsteriskFill || p.currency > 1 || p.leadSigns > 1)
                return fault(io_error::PictureAsterisk);
            state = AsteriskFill;
            ++p.before;
            break;
        case '#':
            if (state == AfterCR)
                return fault(io_error::PictureTrailingSign);
            if (state == AfterPoint) {
                ++p.after;
            } else {
                state = Digits;
                ++p.before;
            }
            break;
        case 'Z':
            // 'Z' and '#' share the state Digits, so they may be mixed before the point.
            if (state > Digits)
                return fault(io_error::PictureZ);
            state = Digits;
            ++p.before;
            break;
        case '.':
            if (state > Digits)
                return fault(io_error::PicturePoint);
            state = AfterPoint;
            break;
        case ',':
            // The state stays as it is, so a floating part goes on across the comma, as in
            // "$$,$$#".
            if (state == Start || state > Digits)
                return fault(io_error::PictureComma);
            break;
        case 'C':
            // CR: the last two characters, and nothing after them.
            if (i != w - 2 || upper(text[i + 1]) != 'R')
                return fault(io_error::PictureTrailingSign);
            p.trailing = 'C';
            p.body = w - 2;
            state = AfterCR;
            // Steps over the 'R', which would otherwise be refused as an unknown character.
            ++i;
            break;
        default:
            return fault(io_error::PictureCharacter);
        }
    }
    return Fault{0, 0};
}

void fill(const char *text, int w, const Picture &p, const decimal_conversion::decimal_expansion &x, bool invalid,
          char *out)
{
    const auto fill_with = [&](char c) {
        for (int i = 0; i < w; ++i)
            out[i] = c;
    };
    if (invalid) {
        fill_with('?');
        return;
    }
    // Rounded before the integer digits are counted, since a carry can add one: 9.96 with one
    // decimal becomes 10.0 and needs two positions.
    const decimal_conversion::decimal_digits d = x.round_to_place(p.after);
    const bool negative = d.count > 0 && d.sign < 0;
    const int e = d.count > 0 ? d.exponent : 0;
    // The positions to the left of the first digit; the digits start there.
    int spare = p.before - (e > 0 ? e : 0) + (e < 0 ? -e : 0);
    // More integer digits than positions: 12.5 in "#.#" gives 1 - 2 = -1. A small value goes the
    // other way: 0.05 in "#.##" gives 1 + 1 = 2, and those two positions become the zeros of
    // "0.05".
    if (spare < 0) {
        fill_with('*');
        return;
    }
    const char sign = negative ? '-' : p.leadChar == '+' ? '+' : ' ';
    int signsLeft = p.leadSigns, currencyLeft = p.currency, next = 0;
    char atComma = 0;   // a sign or '$' that the next comma takes
    char previous = 0;
    // Digits are taken strictly in order, so this may be called just once for each position that
    // shows one.
    const auto digit = [&] { return d.at(next++); };
    // A floating sign or '$': blanks while spare positions remain but for the
    // last one, which shows it; then it shows at once (at a comma that
    // follows, in its place), and its later positions take digits.
    const auto floating = [&](int &left, char shown, int i) -> char {
        if (left == 0) {
            if (spare == 0)
                return digit();
            --spare;
            return ' ';
        }
        if (spare > 0) {
            // The last floating position shows the sign without using up a spare, which is left to
            // the '#' or 'Z' after it: 5 in "+++##" gives "  +05".
            if (left == 1) {
                left = 0;
                return shown;
            }
            --left;
            --spare;
            return ' ';
        }
        left = 0;
        // With 123, "$$,$$#" has one spare: the first '$' is blank, the second hands its '$' to
        // the comma, and the result is "  $123", not " $,123".
        if (i + 1 < p.body && text[i + 1] == ',') {
            atComma = shown;
            return ' ';
        }
        return shown;
    };
    for (int i = 0; i < p.body; ++i) {
        char c = upper(text[i]), o;
        switch (c) {
        case '+':
        case '-':
            o = floating(signsLeft, sign, i);
            break;
        case '$':
            o = floating(currencyLeft, '$', i);
            break;
        case '.':
            o = '.';
            break;
        case ',':
            // A sign held over may itself be a blank, which is still nonzero and takes the comma's
            // place. Otherwise the comma continues the fill before it: 12 in "**,***" gives
            // "****12".
            o = atComma ? atComma : previous == '*' ? '*' : previous == ' ' ? ' ' : ',';
            atComma = 0;
            break;
        default:   // '#', 'Z', '*'
            if (spare == 0) {
                o = digit();
            } else {
                --spare;
                // Reached after the point too, where '#' supplies the zeros ahead of the first
                // significant digit.
                o = c == '*' ? '*' : c == '#' ? '0' : ' ';
            }
            break;
        }
        out[i] = previous = o;
    }
    if (p.trailing == 'C') {
        out[p.body] = negative ? 'C' : ' ';
        out[p.body + 1] = negative ? 'R' : ' ';
    } else if (p.trailing) {
        // A negative value shows '-' even where the picture has '+'; a trailing '-' is blank for
        // other values.
        out[p.body] = negative ? '-' : p.trailing == '+' ? '+' : ' ';
    }
}

}  // namespace business_picture
