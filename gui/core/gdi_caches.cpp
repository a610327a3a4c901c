// The font, brush and pen caches: one GDI object per description, kept for
// the program's life (until exit_cleanup releases them). Each cache is a
// list, newest first, with an index beside it (gdi_cache_index.h) that finds
// an entry without walking the list.
#include "gui_core.h"
#include "gdi_cache_index.h"
#include "libc/libc.h"

#include <new>

extern "C" {

font_cache_entry *current_font_entry;
HDC screen_dc;
int32_t new_shell_flag = 1;

}

namespace {

const char kExhausted[] = "Windows resources exhausted - program terminated";

font_cache_entry *font_list;
brush_cache_entry *brush_list;
pen_cache_entry *pen_list;
cache_index font_index, brush_index, pen_index;

struct pen_description {
    int32_t style, width;
    COLORREF colour;
};

template <typename T>
T *new_entry()
{
    auto *e = static_cast<T *>(operator new(sizeof(T), std::nothrow));
    if (!e)
        __lumipane_error("%s", kExhausted);
    memset(e, 0, sizeof(T));
    return e;
}

// The face name NUL-filled after at most 31 characters.
void fill_face_name(LOGFONTA &font)
{
    size_t n = 0;
    while (n < LF_FACESIZE - 1 && font.lfFaceName[n])
        ++n;
    memset(font.lfFaceName + n, 0, LF_FACESIZE - n);
}

// Metrics are measured in the shared screen DC; before start-up has made
// it, in one of the moment.
void measure(HFONT font, TEXTMETRICA *metrics)
{
    HDC dc = screen_dc ? screen_dc : GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    GetTextMetricsA(dc, metrics);
    SelectObject(dc, previous);
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
}

}  // namespace

extern "C" {

HFONT __get_font(LOGFONTA *description)
{
    fill_face_name(*description);
    uint32_t hash = description_hash(description, sizeof(LOGFONTA));
    auto *found = static_cast<font_cache_entry *>(font_index.find(hash, [&](void *e) {
        return memcmp(&static_cast<font_cache_entry *>(e)->description, description, sizeof(LOGFONTA)) == 0;
    }));
    if (!found) {
        found = new_entry<font_cache_entry>();
        found->description = *description;
        found->font = CreateFontIndirectA(description);
        if (found->font)
            measure(found->font, &found->metrics);
        if (!font_index.add(hash, found)) {
            DeleteObject(found->font);
            operator delete(found);
            __lumipane_error("%s", kExhausted);
        }
        found->next = font_list;
        font_list = found;
    }
    current_font_entry = found;
    return found->font;
}

HBRUSH __get_brush(COLORREF colour)
{
    uint32_t hash = description_hash(&colour, sizeof colour);
    auto *found = static_cast<brush_cache_entry *>(
        brush_index.find(hash, [&](void *e) { return static_cast<brush_cache_entry *>(e)->colour == colour; }));
    if (found)
        return found->brush;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        __lumipane_error("%s", kExhausted);
    found = new_entry<brush_cache_entry>();
    *found = {brush_list, brush, colour};
    if (!brush_index.add(hash, found))
        __lumipane_error("%s", kExhausted);
    brush_list = found;
    return brush;
}

HPEN __get_pen(int style, int width, COLORREF colour)
{
    const pen_description key = {style, width, colour};
    uint32_t hash = description_hash(&key, sizeof key);
    auto *found = static_cast<pen_cache_entry *>(pen_index.find(hash, [&](void *e) {
        auto *p = static_cast<pen_cache_entry *>(e);
        return p->style == style && p->width == width && p->colour == colour;
    }));
    if (found)
        return found->pen;
    HPEN pen = CreatePen(style, width, colour);
    if (!pen)
        __lumipane_error("%s", kExhausted);
    found = new_entry<pen_cache_entry>();
    *found = {pen_list, pen, style, width, colour};
    if (!pen_index.add(hash, found))
        __lumipane_error("%s", kExhausted);
    pen_list = found;
    return pen;
}

void get_font_metric(HFONT font, TEXTMETRICA *metrics) { measure(font, metrics); }

HFONT adjust_font(const LOGFONTA *description, int italic, int underline, int bold)
{
    LOGFONTA copy = *description;
    if (italic)
        copy.lfItalic = 1;
    if (underline) {
        copy.lfUnderline = 1;
        copy.lfHeight = static_cast<LONG>(copy.lfHeight * 0.9);
    }
    if (bold)
        copy.lfWeight = new_shell_flag ? FW_BOLD : FW_HEAVY;
    copy.lfWidth = 0;
    return __get_font(&copy);
}

void get_system_font(int *height, int *width, int *escapement, int *orientation, int *weight, int *italic,
                     int *underline, int *strike_out, int *char_set, int *out_precision, int *clip_precision,
                     int *quality, int *pitch_and_family, char *face_name)
{
    LOGFONTA f{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof f, &f);
    int *const fields[] = {height, width, escapement, orientation, weight, italic, underline,
                           strike_out, char_set, out_precision, clip_precision, quality, pitch_and_family};
    const int values[] = {static_cast<int>(f.lfHeight), static_cast<int>(f.lfWidth), static_cast<int>(f.lfEscapement),
                          static_cast<int>(f.lfOrientation), static_cast<int>(f.lfWeight), f.lfItalic, f.lfUnderline,
                          f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                          f.lfPitchAndFamily};
    for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i)
        if (fields[i])
            *fields[i] = values[i];
    if (face_name) {
        memcpy(face_name, f.lfFaceName, LF_FACESIZE);
        face_name[LF_FACESIZE - 1] = 0;
    }
}

void release_gdi_caches()
{
    while (brush_cache_entry *e = brush_list) {
        brush_list = e->next;
        DeleteObject(e->brush);
        operator delete(e);
    }
    while (pen_cache_entry *e = pen_list) {
        pen_list = e->next;
        DeleteObject(e->pen);
        operator delete(e);
    }
    while (font_cache_entry *e = font_list) {
        font_list = e->next;
        if (e->font)
            DeleteObject(e->font);
        operator delete(e);
    }
    brush_index.clear();
    pen_index.clear();
    font_index.clear();
    current_font_entry = nullptr;
}

}
