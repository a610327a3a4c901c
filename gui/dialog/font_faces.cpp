// Fonts by face name (font_faces.h).
#include "font_faces.h"

#include "window_records.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

// make_font passes the caller's description through GDI's font enumeration: font_checker replaces
// it with the first face reported, restoring only height, italic and underline, and the completed
// description then goes to __get_font.
int CALLBACK font_checker(const LOGFONTA *face, const TEXTMETRICA *, DWORD, LPARAM data)
{
    auto *search = reinterpret_cast<font_search *>(data);
    LOGFONTA *d = search->description;
    const LONG height = d->lfHeight;
    const BYTE italic = d->lfItalic, underline = d->lfUnderline;
    *d = *face;
    d->lfHeight = height;
    d->lfItalic = italic;
    d->lfUnderline = underline;
    d->lfWidth = 0;
    // A face of weight 700 therefore becomes 400, while one of 900 keeps its weight.
    if (d->lfWeight < 800)
        d->lfWeight = 400;
    search->found = 1;
    return 0;
}

HFONT make_font(const char *face, LOGFONTA *description)
{
    HDC dc = screen_dc ? screen_dc : GetDC(nullptr);
    font_search search = {description, 0};
    // An empty name, or one longer than a face can be, names no face.
    if (face && *face && strlen(face) < LF_FACESIZE)
        EnumFontFamiliesA(dc, face, reinterpret_cast<FONTENUMPROCA>(font_checker),
                          reinterpret_cast<LPARAM>(&search));
    // Only a DC obtained here is released; screen_dc is shared and has to stay open.
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
    if (!search.found)
        dialog_fatal("Font %s not found", face ? face : "");
    HFONT font = __get_font(description);
    if (!font)
        dialog_fatal("Unable to create font %s", face);
    return font;
}
