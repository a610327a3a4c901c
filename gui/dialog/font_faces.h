// Fonts by face name: make_font takes a face the screen knows into a font
// description and makes the font through the font cache; font_checker is
// the enumeration's call-back that takes the first face found.
#pragma once

#include <windows.h>

// The first face of that name on the library's screen DC goes into
// description, which keeps its height, italic and underline; the width
// becomes 0 and the weight stays only when it is 800 or more (else 400).
// Stops with "Font %s not found" when the screen has no such face and with
// "Unable to create font %s" when the font cannot be made.
HFONT make_font(const char *face, LOGFONTA *description);

// The enumeration call-back of make_font: data is the description to fill
// (with its found mark, font_search below); returns 0 to stop at the first face.
struct font_search {
    LOGFONTA *description;
    int found;
};
int CALLBACK font_checker(const LOGFONTA *face, const TEXTMETRICA *metrics, DWORD type, LPARAM data);
