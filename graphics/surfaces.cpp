// The surfaces: GRAPHICS_CONTROL_BLOCK, the list whose head is the current
// surface, its lookups and selections, deletion, the pen settings, the
// first steps of the drawing road, and the surfaces made in memory with
// __create_graphics_region and the access to their device context.
#include "include/stdlib.h"
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"

#include <new>

// Selection here is a relinking: a found surface moves to the front of the list, a new one is
// pushed there, and deleting the front one makes its successor current. Settings such as line
// width and scale live in the block, so they change with the selection. Drawing starts in
// prepare_drawing, which turns a colour into a COLORREF and gets a pen from the front block's
// settings. It needs a current surface, which drawing_surface checks for. A new block starts with
// no context or bitmap, so its creator must fill those in.
GRAPHICS_CONTROL_BLOCK::GRAPHICS_CONTROL_BLOCK(device_type kind)
    : next(nullptr), type(kind), hdc(nullptr), width(0), height(0), line_width(1), line_style(0), font(nullptr),
      metafile_font(nullptr), palette(nullptr), bitmap(nullptr), metafile_dc(nullptr), metafiles(nullptr),
      x_scale(1.0), y_scale(1.0), mouse_x(0), mouse_y(0), mouse_buttons(0), hwnd(nullptr),
      background(kind == kPrinterDevice ? 0xFFFFFF : 0), id(0), draw_mode(R2_COPYPEN), selection{-1, -1, -1, -1},
      selection_mode(0), icons(nullptr), dirty(0), update_rect{0x7FFFFFFF, 0x7FFFFFFF, 0, 0}, flags(0)
{
}

extern "C" {

GRAPHICS_CONTROL_BLOCK *current_surface;
int32_t printer_ident = 1000;
HBITMAP current_screen_block_bitmap;
int32_t selected_region_id;
void (*gui_start_hook)();

GRAPHICS_CONTROL_BLOCK *__get_graphics_object(int id)
{
    // Id 0 means the current surface, whatever its own id. With duplicate ids the search finds the
    // one nearest the head.
    if (id == 0)
        return current_surface;
    for (GRAPHICS_CONTROL_BLOCK *s = current_surface; s; s = s->next)
        if (s->id == id)
            return s;
    return nullptr;
}

GRAPHICS_CONTROL_BLOCK *__get_graphics_object_by_ddb(int bitmap)
{
    // Surfaces without a bitmap are skipped, so a handle of 0 matches nothing.
    for (GRAPHICS_CONTROL_BLOCK *s = current_surface; s; s = s->next)
        if (s->bitmap && reinterpret_cast<intptr_t>(s->bitmap) == bitmap)
            return s;
    return nullptr;
}

namespace {
// Moves the surface behind *link to the head.
void to_head(GRAPHICS_CONTROL_BLOCK **link)
{
    GRAPHICS_CONTROL_BLOCK *s = *link;
    *link = s->next;
    s->next = current_surface;
    current_surface = s;
}
}  // namespace

int __select_graphics_object_by_ddb(int bitmap)
{
    if (!current_surface)
        return 0;
    // When the surface is already current, the list and current_screen_block_bitmap both stay as
    // they are.
    if (current_surface->bitmap && reinterpret_cast<intptr_t>(current_surface->bitmap) == bitmap)
        return 1;
    GRAPHICS_CONTROL_BLOCK **link = &current_surface->next;
    while (*link && !((*link)->bitmap && reinterpret_cast<intptr_t>((*link)->bitmap) == bitmap))
        link = &(*link)->next;
    if (!*link)
        return 0;
    // link points at the predecessor's next field, so the surface can be unlinked without a second
    // search: A, B, C with B chosen becomes B, A, C.
    to_head(link);
    current_screen_block_bitmap = current_surface->bitmap;
    return 1;
}

int __select_graphics_object_by_window(HWND window)
{
    // The match is on the parent of the surface's window, not on that window itself.
    for (GRAPHICS_CONTROL_BLOCK **link = &current_surface; *link; link = &(*link)->next)
        if ((*link)->hwnd && GetParent((*link)->hwnd) == window) {
            if (link != &current_surface)
                to_head(link);
            return 1;
        }
    return 0;
}

void __delete_graphics_block(GRAPHICS_CONTROL_BLOCK *surface)
{
    if (!surface)
        return;
    // Unlinking comes before anything is freed. The walk starts at the address of current_surface,
    // so removing the head needs no special case.
    for (GRAPHICS_CONTROL_BLOCK **link = &current_surface; *link; link = &(*link)->next)
        if (*link == surface) {
            *link = surface->next;
            break;
        }
    // The document is ended only if its last page ended successfully, and both calls need the
    // context that is deleted further down.
    if (surface->type == kPrinterDevice && EndPage(surface->hdc) > 0)
        EndDoc(surface->hdc);
    // Closing a recording yields a metafile handle that has to be deleted in its turn.
    if (surface->metafile_dc)
        DeleteEnhMetaFile(CloseEnhMetaFile(surface->metafile_dc));
    while (recorded_metafile *m = surface->metafiles) {
        surface->metafiles = m->next;
        DeleteEnhMetaFile(m->emf);
        operator delete(m);
    }
    // A region surface's context, bitmap and palette are left alone here. For the others the
    // context goes first, because GDI will not delete a bitmap still selected into one.
    if (surface->type != kRegionDevice) {
        if (surface->hdc)
            DeleteDC(surface->hdc);
        if (surface->bitmap)
            DeleteObject(surface->bitmap);
        if (surface->palette)
            DeleteObject(surface->palette);
    }
    if (current_screen_block_bitmap == surface->bitmap)
        current_screen_block_bitmap = nullptr;
    // The storage came from operator new and the block was constructed in place, so destruction
    // and release are separate steps.
    surface->~GRAPHICS_CONTROL_BLOCK();
    operator delete(surface);
}

void __delete_objects()
{
    if (black_palette) {
        DeleteObject(black_palette);
        black_palette = nullptr;
    }
}

void __delete_all_objects()
{
    while (current_surface)
        __delete_graphics_block(current_surface);
}

GRAPHICS_CONTROL_BLOCK *dispGcbList() { return current_surface; }

void __set_line_width(int width)
{
    if (current_surface)
        current_surface->line_width = width;
}

void __set_line_style(int style)
{
    if (current_surface)
        current_surface->line_style = style;
}

void __update_rectangle(GRAPHICS_CONTROL_BLOCK *s, int left, int top, int right, int bottom)
{
    // The rectangle grows to the union of all calls. It starts inverted, with left and top at
    // 0x7FFFFFFF and right and bottom at 0, so a first call with 10, 20, 50, 60 stores exactly
    // those values.
    s->dirty |= 1;
    if (left < s->update_rect[0])
        s->update_rect[0] = left;
    if (top < s->update_rect[1])
        s->update_rect[1] = top;
    if (right > s->update_rect[2])
        s->update_rect[2] = right;
    if (bottom > s->update_rect[3])
        s->update_rect[3] = bottom;
}

void __init_for_graphics_call(int &colour, COLORREF &colorref, HPEN &pen)
{
    pen = nullptr;
    colorref = prepare_drawing(colour, &pen);
}

}  // extern "C"

HDC screen_context() { return screen_dc ? screen_dc : GetDC(nullptr); }

void release_screen_context(HDC dc)
{
    // Only a context borrowed with GetDC is given back; the shared one stays open.
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
}

void start_gui()
{
    if (gui_start_hook)
        gui_start_hook();
}

GRAPHICS_CONTROL_BLOCK &drawing_surface()
{
    if (!current_surface)
        __lumipane_error("No graphics window open");
    if (!current_surface->hdc)
        __lumipane_error("No device context");
    return *current_surface;
}

HPEN take_road_pen(GRAPHICS_CONTROL_BLOCK &s, COLORREF colour)
{
    HPEN pen = nullptr;
    // A region surface that is not recording gets its pen through __change_pen alone, so the
    // result is null for it.
    if (s.type != kRegionDevice || s.metafile_dc)
        pen = __get_pen(s.line_style, s.line_width, colour);
    if (s.type == kRegionDevice) {
        __activate_bitmap_palette(s.hdc);
        __change_pen(s.hdc, s.line_style, s.line_width, colour);
    } else {
        select_unless_current(s.hdc, pen, OBJ_PEN);
    }
    return pen;
}

COLORREF prepare_drawing(int colour, HPEN *pen)
{
    __init_palette();
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    COLORREF c = __getColorref(colour);
    HPEN taken = take_road_pen(s, c);
    if (pen)
        *pen = taken;
    return c;
}

void reference_size(const GRAPHICS_CONTROL_BLOCK &s, int32_t *width, int32_t *height)
{
    // A surface recorded at 640 by 480 and now 800 by 600 still reports 640 by 480.
    if (s.metafiles) {
        *width = s.metafiles->width;
        *height = s.metafiles->height;
    } else {
        *width = s.width;
        *height = s.height;
    }
}

// ---- Surfaces made in memory and the device context lent to the program -----------

extern "C" {

int __create_graphics_region(int id, int width, int height)
{
    start_gui();
    if (width < 1 || height < 1)
        return 0;
    HDC screen = screen_context();
    // Compatibility is with the screen, because a new memory context holds a monochrome bitmap and
    // would pass that format on.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC context = bitmap ? CreateCompatibleDC(screen) : nullptr;
    release_screen_context(screen);
    auto *block = context ? static_cast<GRAPHICS_CONTROL_BLOCK *>(operator new(sizeof(GRAPHICS_CONTROL_BLOCK), std::nothrow))
                          : nullptr;
    // A failure of any of the three allocations ends here, and whatever was already made is
    // released.
    if (!block) {
        if (context)
            DeleteDC(context);
        if (bitmap)
            DeleteObject(bitmap);
        return 0;
    }
    GRAPHICS_CONTROL_BLOCK *inherit = current_surface;
    new (block) GRAPHICS_CONTROL_BLOCK(kBitmapDevice);
    if (inherit) {
        block->x_scale = inherit->x_scale;
        block->y_scale = inherit->y_scale;
        block->background = inherit->background;
        // Only the colour mode is inherited; the other flags describe the state of the older
        // surface.
        block->flags |= inherit->flags & surface_flag::kRgbColours;
    } else if (colour_model::cells.rgb_colours_default) {
        block->flags |= surface_flag::kRgbColours;
    }
    // The block is linked before the hook runs, so the hook already sees it as current.
    block->next = current_surface;
    current_surface = block;
    block->hdc = context;
    block->width = width;
    block->height = height;
    block->id = id;
    SelectObject(context, bitmap);
    block->bitmap = bitmap;
    current_screen_block_bitmap = bitmap;
    if (graphics_hook_table[8])
        reinterpret_cast<void (*)()>(graphics_hook_table[8])();
    // Rectangle outlines with the pen and fills with the brush, so both take the background colour
    // to clear the edges too.
    SelectObject(context, __get_brush(block->background));
    SelectObject(context, __get_pen(0, 1, block->background));
    Rectangle(context, 0, 0, width, height);
    return 1;
}

int __delete_graphics_region(int id)
{
    // Id 0 deletes the current surface, provided it was made in memory.
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    if (!s || s->type != kBitmapDevice)
        return 0;
    __delete_graphics_block(s);
    return 1;
}

void __get_graphical_resolution(int *width, int *height)
{
    *width = current_surface ? current_surface->width : 0;
    *height = current_surface ? current_surface->height : 0;
}

void __get_current_dc(HDC *dc)
{
    *dc = current_surface ? current_surface->hdc : nullptr;
    if (current_surface)
        current_surface->flags |= surface_flag::kDcLent;
}

void __get_update_rectangle(int *left, int *top, int *right, int *bottom)
{
    if (!current_surface)
        return;
    *left = current_surface->update_rect[0];
    *top = current_surface->update_rect[1];
    *right = current_surface->update_rect[2];
    *bottom = current_surface->update_rect[3];
}

void __set_update_rectangle(int left, int top, int right, int bottom)
{
    if (!current_surface)
        return;
    // Reporting a drawn area ends the loan begun by __get_current_dc. The area is merged into the
    // stored rectangle and does not replace it.
    current_surface->flags &= ~surface_flag::kDcLent;
    __update_rectangle(current_surface, left, top, right, bottom);
}

int32_t current_surface_selection_mode() { return current_surface ? current_surface->selection_mode : 0; }

void set_surface_selection_mode(void *surface, int32_t mode)
{
    static_cast<GRAPHICS_CONTROL_BLOCK *>(surface)->selection_mode = mode;
}

}  // extern "C"
