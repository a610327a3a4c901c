// Off-screen bitmap contexts: the list of memory contexts with their bitmaps,
// palettes and a cache of six pens each (least recently used replaced), and
// the selection of a surface by its identifier.
#include "include/stdlib.h"
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"


namespace {

constexpr int kCachedPens = 6;
const char kExhausted[] = "Windows resources exhausted - program terminated";

struct cached_pen {
    cached_pen *next;
    HPEN pen;
    COLORREF colour;
    int32_t style, width;
    // Holds the value of pen_use_counter when this pen was last asked for. The smallest value
    // among a context's pens marks the one to replace.
    uint32_t last_use;
};

// One memory context and the objects it owns: __release_bitmap_dc deletes the bitmap, the pens and
// the palette along with it. The palette stays null until one is attached, and selected_pen until
// the first __change_pen.
struct bitmap_context {
    bitmap_context *next;
    HBITMAP bitmap;
    HPALETTE palette;
    HPEN selected_pen;
    cached_pen *pens;
    HDC context;
    int32_t width, height;
};

bitmap_context *contexts;
uint32_t pen_use_counter;
// Pixels of the last DIB section created successfully. Windows frees them with the bitmap, so the
// pointer is good only while that bitmap exists.
void *latest_dib_pixels;

using create_dib_section_function = HBITMAP(WINAPI *)(HDC, const BITMAPINFO *, UINT, void **, HANDLE, DWORD);
create_dib_section_function create_dib_section_entry;
// Set on the first attempt whether or not the entry was found, so a failed search is not repeated.
bool create_dib_section_looked_up;

bitmap_context *find_context(HDC context)
{
    for (bitmap_context *b = contexts; b; b = b->next)
        if (b->context == context)
            return b;
    return nullptr;
}


void fill_whole(bitmap_context &b, COLORREF colour)
{
    RECT all = {0, 0, b.width, b.height};
    FillRect(b.context, &all, __get_brush(colour));
}

}  // namespace

extern "C" {

// Requests to the next __get_bitmap_dc, which clears both flags before it returns, so they must be
// set again for each context. The fill colour is kept but read only when its flag is set.
int32_t bitmap_dc_wants_dib;
int32_t bitmap_dc_wants_fill;
COLORREF bitmap_dc_fill_colour;

// Returns null when GDI32 has no such entry or the creation fails; latest_dib_pixels then keeps
// its earlier value.
HBITMAP __create_dib_section(int width, int height)
{
    if (!create_dib_section_looked_up) {
        create_dib_section_looked_up = true;
        if (HMODULE gdi = GetModuleHandleA("GDI32"))
            create_dib_section_entry =
                reinterpret_cast<create_dib_section_function>(reinterpret_cast<void *>(GetProcAddress(gdi, "CreateDIBSection")));
    }
    if (!create_dib_section_entry)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so the first row in memory is the top row of
    // the picture.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = screen_context();
    void *pixels = nullptr;
    HBITMAP bitmap = create_dib_section_entry(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    release_screen_context(dc);
    if (bitmap)
        latest_dib_pixels = pixels;
    return bitmap;
}

HDC __get_bitmap_dc(int width, int height)
{
    start_gui();
    HDC screen = screen_context();
    HDC context = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    // The DIB path raises sizes below 1 to 1, so a request for 0 by 5 makes a 1 by 5 section.
    if (context)
        bitmap = bitmap_dc_wants_dib ? __create_dib_section(width > 1 ? width : 1, height > 1 ? height : 1)
                                     : CreateCompatibleBitmap(screen, width, height);
    release_screen_context(screen);
    auto *record = static_cast<bitmap_context *>(calloc(1, sizeof(bitmap_context)));
    if (!context || !bitmap || !record)
        __lumipane_error(kExhausted);
    BITMAP shape{};
    // The size is read back from the bitmap instead of taken from the arguments, since the two can
    // differ, and later fills rely on the recorded one.
    GetObjectA(bitmap, sizeof shape, &shape);
    *record = {contexts, bitmap, nullptr, nullptr, nullptr, context, shape.bmWidth, shape.bmHeight};
    contexts = record;
    // A new memory context holds a one-pixel monochrome bitmap, so the real one must be selected
    // before anything is drawn.
    SelectObject(context, bitmap);
    fill_whole(*record, bitmap_dc_wants_fill ? bitmap_dc_fill_colour : GetSysColor(COLOR_WINDOW));
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(context, GetSysColor(COLOR_WINDOW));
    SetBkMode(context, TRANSPARENT);
    bitmap_dc_wants_dib = 0;
    bitmap_dc_wants_fill = 0;
    return context;
}

void __release_bitmap_dc(HDC context)
{
    // Walks the links rather than the records, so the head and a middle record are unlinked by the
    // same assignment. A context not in the list is ignored.
    bitmap_context **link = &contexts;
    while (*link && (*link)->context != context)
        link = &(*link)->next;
    bitmap_context *b = *link;
    if (!b)
        return;
    *link = b->next;
    // The context goes first: GDI does not delete a bitmap or pen that is still selected into a
    // live context.
    DeleteDC(b->context);
    DeleteObject(b->bitmap);
    while (cached_pen *p = b->pens) {
        b->pens = p->next;
        DeleteObject(p->pen);
        free(p);
    }
    if (b->palette)
        DeleteObject(b->palette);
    free(b);
}

// Finds a pen of the same style, width and colour in the context's cache or creates one, then
// selects it. Every call advances the counter, and the pen used takes its new value, so the pen in
// use is the most recent one.
int __change_pen(HDC context, int style, int width, COLORREF colour)
{
    ++pen_use_counter;
    bitmap_context *b = find_context(context);
    if (!b)
        __lumipane_error("Invalid device context");
    cached_pen *oldest = b->pens;
    int count = 0;
    for (cached_pen *p = b->pens; p; p = p->next, ++count) {
        if (p->colour == colour && p->width == width && p->style == style) {
            p->last_use = pen_use_counter;
            // Selecting is skipped when the pen is already current. This relies on pens being
            // changed through this function alone, as selected_pen is not read back from the
            // context.
            if (p->pen != b->selected_pen) {
                SelectObject(context, p->pen);
                b->selected_pen = p->pen;
            }
            return 1;
        }
        if (p->last_use < oldest->last_use)
            oldest = p;
    }
    HPEN pen;
    // Geometric pens need ExtCreatePen with a brush; CreatePen makes the simpler ones.
    if (style & PS_GEOMETRIC) {
        LOGBRUSH brush = {BS_SOLID, colour, 0};
        pen = ExtCreatePen(style, width, &brush, 0, nullptr);
    } else {
        pen = CreatePen(style, width, colour);
    }
    if (!pen)
        __lumipane_error(kExhausted);
    cached_pen *node;
    // The first six distinct pens each add a node. A seventh reuses the node with the smallest
    // last_use: with uses 4, 9, 6, 7, 8 and 5, the pen marked 4 is replaced.
    if (count < kCachedPens) {
        node = static_cast<cached_pen *>(malloc(sizeof(cached_pen)));
        if (!node)
            __lumipane_error(kExhausted);
        node->next = b->pens;
        b->pens = node;
    } else {
        node = oldest;
        // Select the new pen first: a pen still selected cannot be deleted.
        SelectObject(context, pen);
        DeleteObject(node->pen);
    }
    node->pen = pen;
    node->colour = colour;
    node->style = style;
    node->width = width;
    node->last_use = pen_use_counter;
    SelectObject(context, pen);
    b->selected_pen = pen;
    return 1;
}

void __clear_bitmap(HDC context)
{
    bitmap_context *b = find_context(context);
    if (!b)
        __lumipane_error("clear_bitmap called with illegal argument");
    fill_whole(*b, GetSysColor(COLOR_WINDOW));
}

// The context takes over the palette and deletes it on release or when another replaces it, so the
// caller must not delete it. The result describes the screen and is returned even for a context
// not in the list.
int __attach_bitmap_palette(HDC context, HPALETTE palette)
{
    HDC screen = screen_context();
    int result;
    if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE)
        result = 1;
    else
        result = GetDeviceCaps(screen, NUMCOLORS) <= 256 ? -1 : 0;
    release_screen_context(screen);
    bitmap_context *b = find_context(context);
    if (!b)
        return result;
    SelectPalette(context, palette, TRUE);
    // The old palette is deleted only after the new one is selected in its place. Attaching the
    // same palette again must not delete it.
    if (b->palette && b->palette != palette)
        DeleteObject(b->palette);
    b->palette = palette;
    // A surface drawing on this context keeps its own copy of the handle, which would otherwise
    // name the deleted palette.
    for (GRAPHICS_CONTROL_BLOCK *s = current_surface; s; s = s->next)
        if (s->hdc == context) {
            s->palette = palette;
            break;
        }
    RealizePalette(context);
    return result;
}

void __activate_bitmap_palette(HDC context)
{
    bitmap_context *b = find_context(context);
    if (b && b->palette) {
        SelectPalette(context, b->palette, TRUE);
        RealizePalette(context);
    }
}

// Moves the surface with this identifier to the head of the list, since the head is the current
// surface. Returns 0 and leaves the order alone when the list is empty or has no such identifier.
int __select_graphics_object(int id)
{
    if (!current_surface)
        return 0;
    if (current_surface->id == id)
        return 1;
    GRAPHICS_CONTROL_BLOCK **link = &current_surface->next;
    while (*link && (*link)->id != id)
        link = &(*link)->next;
    GRAPHICS_CONTROL_BLOCK *s = *link;
    if (!s)
        return 0;
    *link = s->next;
    s->next = current_surface;
    current_surface = s;
    if (s->type == kRegionDevice)
        selected_region_id = id;
    return 1;
}

// GET_BITMAP_DC#, RELEASE_BITMAP_DC#, CHANGE_PEN#, CLEAR_BITMAP#: by reference.
HDC GET_BITMAP_DC(const int *width, const int *height) { return __get_bitmap_dc(*width, *height); }
void RELEASE_BITMAP_DC(HDC *context) { __release_bitmap_dc(*context); }
int CHANGE_PEN(HDC *context, const int *style, const int *width, const COLORREF *colour)
{
    return __change_pen(*context, *style, *width, *colour);
}
void CLEAR_BITMAP(HDC *context) { __clear_bitmap(*context); }

}

// Updates the record only: the caller selects the new bitmap and disposes of the old one. From
// then on the record owns the new bitmap, and clearing uses the new size.
void replace_context_bitmap(HDC context, HBITMAP bitmap, int width, int height)
{
    if (bitmap_context *b = find_context(context)) {
        b->bitmap = bitmap;
        b->width = width;
        b->height = height;
    }
}

void *latest_dib_section_pixels() { return latest_dib_pixels; }

// Returns the number of cached pens, which may exceed room; only the first room handles are
// stored. An unknown context gives -1, and selected may be null.
int bitmap_dc_pens(void *context, void **pens, int room, void **selected)
{
    bitmap_context *b = find_context(static_cast<HDC>(context));
    if (!b)
        return -1;
    int n = 0;
    for (cached_pen *p = b->pens; p; p = p->next, ++n)
        if (n < room)
            pens[n] = p->pen;
    if (selected)
        *selected = b->selected_pen;
    return n;
}
