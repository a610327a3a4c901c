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

// The entry of a description: found through the index, else made (`make`
// fills it in) and put at the head of the cache's list. Entries that cannot
// be allocated are fatal.
template <typename Entry, typename Same, typename Make>
Entry *cached(cache_index &index, Entry *&list, uint32_t hash, Same same, Make make)
{
    void *found = index.find(hash, [&](void *e) { return same(*static_cast<const Entry *>(e)); });
    if (found)
        return static_cast<Entry *>(found);
    auto *e = static_cast<Entry *>(operator new(sizeof(Entry), std::nothrow));
    if (!e)
        __lumipane_error("%s", kExhausted);
    memset(e, 0, sizeof(Entry));
    make(*e);
    if (!index.add(hash, e))
        __lumipane_error("%s", kExhausted);
    e->next = list;
    list = e;
    return e;
}

// A brush or pen that could not be made is fatal.
template <typename Object>
Object made(Object object)
{
    if (!object)
        __lumipane_error("%s", kExhausted);
    return object;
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
    current_font_entry = cached(
        font_index, font_list, description_hash(description, sizeof(LOGFONTA)),
        [&](const font_cache_entry &e) { return memcmp(&e.description, description, sizeof(LOGFONTA)) == 0; },
        [&](font_cache_entry &e) {
            e.description = *description;
            e.font = CreateFontIndirectA(description);  // kept even when null
            if (e.font)
                measure(e.font, &e.metrics);
        });
    return current_font_entry->font;
}

HBRUSH __get_brush(COLORREF colour)
{
    return cached(
               brush_index, brush_list, description_hash(&colour, sizeof colour),
               [&](const brush_cache_entry &e) { return e.colour == colour; },
               [&](brush_cache_entry &e) {
                   e.colour = colour;
                   e.brush = made(CreateSolidBrush(colour));
               })
        ->brush;
}

HPEN __get_pen(int style, int width, COLORREF colour)
{
    const pen_description key = {style, width, colour};
    return cached(
               pen_index, pen_list, description_hash(&key, sizeof key),
               [&](const pen_cache_entry &e) { return e.style == style && e.width == width && e.colour == colour; },
               [&](pen_cache_entry &e) {
                   e.style = style;
                   e.width = width;
                   e.colour = colour;
                   e.pen = made(CreatePen(style, width, colour));
               })
        ->pen;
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
