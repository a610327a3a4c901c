// The font strings of %di static texts (dialog_font_strings.h).
#include "dialog_font_strings.h"

#include <cstring>

// Splits a font string in place, each field's end giving the start of the next, so the fields must
// be read in order. The text must be writable, and a second read of the same buffer would stop
// after the face. A missing scale or colour is recognised by whether the next field opens with a
// bracket.
size_t wstrlen(const uint16_t *text)
{
    size_t n = 0;
    while (text[n] & 0xFF)
        ++n;
    return n;
}

size_t getString(char **position, char separator, char **next)
{
    char *p = *position;
    // Runs of separators collapse, so "a,,b" has two fields and no empty one between them.
    while (*p == ' ' || *p == separator || *p == ',')
        ++p;
    *position = p;
    char *end = strchr(p, separator);
    char *after = end ? end + 1 : p + strlen(p);
    if (end)
        *end = '\0';
    else
        end = after;
    while (end > p && end[-1] == ' ')
        *--end = '\0';
    if (next)
        *next = after;
    return static_cast<size_t>(end - p);
}

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A decimal number with an optional sign and fraction; what follows is
// ignored, nothing readable is 0.
double number(const char *p)
{
    while (*p == ' ')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    double value = 0, scale = 1;
    // Digits past 1e300 are dropped, which keeps the value finite however long the number is.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value < 1e300 ? value * 10 + (*p - '0') : value;
    if (*p == '.')
        for (++p; *p >= '0' && *p <= '9'; ++p)
            value += (*p - '0') * (scale *= 0.1);
    return negative ? -value : value;
}

uint8_t colour_part(const char *p)
{
    const double v = number(p);
    // Clamped before the cast, since converting a double outside the range of uint8_t is
    // undefined.
    return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v);
}

// "(r,g,b" (the ')' already taken): three numbers, 0 to 255 each.
bool colour_group(char *field, uint8_t rgb[3])
{
    while (*field == ' ')
        ++field;
    if (*field != '(' || !strchr(field, ','))
        return false;
    const char *p = field + 1;
    // The last number needs no comma after it: "(255,0,0" passes and "(255,0" fails. A failed
    // group may already have written part of rgb, so only the returned flag tells whether it
    // counts.
    for (int i = 0; i < 3; ++i) {
        rgb[i] = colour_part(p);
        const char *comma = strchr(p, ',');
        if (!comma && i < 2)
            return false;
        p = comma ? comma + 1 : p;
    }
    return true;
}

// Skips blanks and commas; true when a '(' group starts there.
bool group_follows(const char *p)
{
    while (*p == ' ' || *p == ',')
        ++p;
    return *p == '(';
}

}  // namespace

void read_font_string(char *text, font_string &font)
{
    memset(&font, 0, sizeof font);
    char *p = text, *next;
    size_t n = getString(&p, ',', &next);
    if (n >= kFontFaceSize)
        n = kFontFaceSize - 1;
    memcpy(font.face, p, n);
    font.face[n] = '\0';
    p = next;
    // Done after the face was copied, so the face keeps its case while "Bold" still matches 'b'.
    for (char *q = p; *q; ++q)
        *q = lower(*q);

    // A field here that opens no bracket is taken as the scale: "85" gives 8.5, a word gives 0.
    if (*p && !group_follows(p)) {
        getString(&p, ',', &next);
        const double scale = number(p) * 0.1;
        font.scale = scale < 0 ? 0 : scale;
        p = next;
    }
    if (*p && group_follows(p)) {
        getString(&p, ')', &next);
        font.has_text_colour = colour_group(p, font.text_colour);
        p = next;
    }
    // A background is reached only through a text colour, as the first group is taken for the
    // text.
    if (*p && group_follows(p)) {
        getString(&p, ')', &next);
        font.has_background = colour_group(p, font.background);
        p = next;
    }
    while (*p) {
        if (!getString(&p, ',', &next) && !*next)
            break;
        switch (*p) {
        case 'u': font.underline = true; break;
        case 'i': font.italic = true; break;
        case 'b': font.bold = true; break;
        default: break;
        }
        p = next;
    }
}
