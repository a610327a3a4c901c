// OpenGL rendering onto printers and into bitmaps: a rendering context on a
// DIB section in a memory context, copied onto the printer's page or written
// to a picture file. The program names each target by an identifier of its
// own; the library takes only four entries of OPENGL32, by name, on first use.
#include "include/stdlib.h"
#include "picture_files.h"
#include "printers.h"
#include "graphics.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

#include <cstdint>

namespace {

// The four entries, all null until OPENGL32 is loaded.
struct opengl32_entries {
    BOOL(WINAPI *wglMakeCurrent)(HDC, HGLRC);
    BOOL(WINAPI *wglDeleteContext)(HGLRC);
    HGLRC(WINAPI *wglCreateContext)(HDC);
    void(WINAPI *glEnable)(unsigned);
};
opengl32_entries opengl32;

constexpr unsigned kDepthTest = 0x0B71;

// Record flags: bit 0 alpha, bits 1-5 the caller's flags bits 0-4, bits 7-9
// what the printer can copy with.
namespace record_flag {
constexpr uint32_t kAlpha = 1u << 0, kDoubleBuffer = 1u << 1, kStencil = 1u << 2, kAccumulation = 1u << 3,
                   kDepth16 = 1u << 4, kDepth32 = 1u << 5, kBitBlt = 1u << 7, kStretchBlt = 1u << 8,
                   kStretchDib = 1u << 9;
}

uint32_t caller_flags(int flags) { return (static_cast<uint32_t>(flags) & 0x1Fu) << 1; }

struct OGL_PRINTER_BLOCK {
    uint32_t flags;
    int32_t scaled;
    HDC printer_dc;
    HDC memory_dc;
    HBITMAP bitmap;
    HBITMAP old_bitmap;
    int32_t height, width;
    int32_t page_height, page_width;
    HGLRC context;
    HPALETTE palette;
    void *bits;
};

struct OGL_BITMAP_BLOCK {
    uint32_t flags;
    HDC memory_dc;
    HBITMAP bitmap;
    HBITMAP old_bitmap;
    int32_t height, width;
    HGLRC context;
    HPALETTE palette;
    void *bits;
};

// The two lists of targets, newest first.
template <typename Record>
struct target_node {
    int32_t id;
    Record *record;
    target_node *next;
};
target_node<OGL_PRINTER_BLOCK> *opengl_printers;
target_node<OGL_BITMAP_BLOCK> *opengl_bitmaps;

template <typename Record>
Record *find_target(target_node<Record> *list, int id)
{
    for (; list; list = list->next)
        if (list->id == id)
            return list->record;
    return nullptr;
}

// A zero-filled record under id pushed at the head of the list.
template <typename Record>
Record *new_target(target_node<Record> *&list, int id, const char *in_use)
{
    if (find_target(list, id))
        __lumipane_error(in_use);
    auto *record = static_cast<Record *>(calloc(1, sizeof(Record)));
    auto *node = static_cast<target_node<Record> *>(calloc(1, sizeof(target_node<Record>)));
    if (!record || !node)
        __lumipane_error("insufficient memory");
    node->id = id;
    node->record = record;
    node->next = list;
    list = node;
    return record;
}

template <typename Record>
void free_target(target_node<Record> *&list, Record *record)
{
    for (target_node<Record> **link = &list; *link; link = &(*link)->next)
        if ((*link)->record == record) {
            target_node<Record> *node = *link;
            *link = node->next;
            free(node);
            break;
        }
    free(record);
}

void load_opengl()
{
    if (opengl32.wglMakeCurrent)
        return;
    HMODULE module = GetModuleHandleA("OPENGL32");
    if (!module)
        module = static_cast<HMODULE>(load_system_library("OPENGL32.DLL"));
    if (!module)
        __lumipane_error("The DLL OPENGL32.DLL is not available");
    opengl32_entries found;
    found.wglMakeCurrent =
        reinterpret_cast<decltype(found.wglMakeCurrent)>(reinterpret_cast<void *>(GetProcAddress(module, "wglMakeCurrent")));
    found.wglDeleteContext = reinterpret_cast<decltype(found.wglDeleteContext)>(
        reinterpret_cast<void *>(GetProcAddress(module, "wglDeleteContext")));
    found.wglCreateContext = reinterpret_cast<decltype(found.wglCreateContext)>(
        reinterpret_cast<void *>(GetProcAddress(module, "wglCreateContext")));
    found.glEnable = reinterpret_cast<decltype(found.glEnable)>(reinterpret_cast<void *>(GetProcAddress(module, "glEnable")));
    // A DLL without all four is of no use.
    if (!found.wglMakeCurrent || !found.wglDeleteContext || !found.wglCreateContext || !found.glEnable)
        __lumipane_error("The DLL OPENGL32.DLL is not available");
    opengl32 = found;
}

// OPENGL32 and the pixel-format calls run with every x87 exception masked:
// the library's own word traps on what their floating point does. Flags they
// leave are cleared before the caller's word is back.
class masked_x87 {
public:
    masked_x87()
    {
        asm volatile("fnstcw %0" : "=m"(saved_));
        const uint16_t masked = saved_ | 0x3F;
        asm volatile("fnclex\n\tfldcw %0" : : "m"(masked));
    }
    ~masked_x87() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_)); }
    masked_x87(const masked_x87 &) = delete;
    masked_x87 &operator=(const masked_x87 &) = delete;

private:
    uint16_t saved_;
};

// What the pixel formats of the two kinds of target differ in.
struct target_kind {
    const char *name;       // "printer" or "bitmap", in the messages
    uint8_t colour_bits;    // 16 for the printers' 16-bit section, 24 for the bitmaps' 24-bit one
    uint8_t accumulation;   // accumulation bits beyond the alpha bits
};
constexpr target_kind kPrinterKind = {"printer", 16, 16};
constexpr target_kind kBitmapKind = {"bitmap", 24, 24};

void set_pixel_format(HDC dc, uint32_t flags, const target_kind &kind)
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = 40;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    if (flags & record_flag::kDoubleBuffer)
        format.dwFlags |= PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = kind.colour_bits;
    format.cAlphaBits = (flags & record_flag::kAlpha) ? 8 : 0;
    format.cAccumBits = (flags & record_flag::kAccumulation) ? format.cAlphaBits + kind.accumulation : 0;
    format.cDepthBits = (flags & record_flag::kDepth32) ? 32 : (flags & record_flag::kDepth16) ? 16 : 0;
    format.cStencilBits = (flags & record_flag::kStencil) ? 4 : 0;
    format.cAuxBuffers = 0;
    format.iLayerType = PFD_MAIN_PLANE;
    int chosen = ChoosePixelFormat(dc, &format);
    if (!chosen)
        __lumipane_error("Cannot choose required pixel format for OpenGL %s", kind.name);
    if (!SetPixelFormat(dc, chosen, &format))
        __lumipane_error("Cannot select required pixel format for OpenGL %s", kind.name);
    DescribePixelFormat(dc, chosen, sizeof format, &format);
}

// The rendering context on the memory context, made current, with the depth
// test when a depth buffer was asked for.
HGLRC start_rendering(HDC dc, uint32_t flags, const target_kind &kind)
{
    masked_x87 masked;
    set_pixel_format(dc, flags, kind);
    HGLRC context = opengl32.wglCreateContext(dc);
    if (!context)
        __lumipane_error("Cannot make rendering context for OpenGL %s", kind.name);
    if (!opengl32.wglMakeCurrent(dc, context))
        __lumipane_error("Cannot make rendering context current for OpenGL %s", kind.name);
    if (flags & (record_flag::kDepth16 | record_flag::kDepth32))
        opengl32.glEnable(kDepthTest);
    return context;
}

void stop_rendering(HGLRC context)
{
    masked_x87 masked;
    opengl32.wglMakeCurrent(nullptr, nullptr);
    opengl32.wglDeleteContext(context);
}

// A DIB section of width by height pixels, bottom-up, BI_RGB; its pixels in bits.
HBITMAP dib_section(HDC dc, int width, int height, int bit_count, void **bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bit_count);
    info.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A printer that cannot stretch renders at about this many pixels, in the
// page's shape, and the rendering is stretched onto the page.
constexpr double kUnstretchedPixels = 4807000.0;

void shrink_to_page_shape(OGL_PRINTER_BLOCK &p)
{
    // A page no larger than that is rendered at its own size.
    if (static_cast<int64_t>(p.page_width) * p.page_height <= static_cast<int64_t>(kUnstretchedPixels))
        return;
    volatile float ratio = static_cast<float>(p.page_height) / static_cast<float>(p.page_width);
    const float r = ratio;
    const double s = __builtin_sqrt(kUnstretchedPixels / r);
    p.width = static_cast<int32_t>(s);
    p.height = static_cast<int32_t>(s * r);
    p.scaled = 1;
}

// The printer surface open_printer_gb made on the context, deleted with the
// context and without ending its page or document again.
void delete_printer_surface(HDC dc)
{
    for (GRAPHICS_CONTROL_BLOCK *s = current_surface; s; s = s->next)
        if (s->type == kPrinterDevice && s->hdc == dc) {
            s->type = kBitmapDevice;
            __delete_graphics_block(s);
            return;
        }
}

int open_gl_printer_on(void *context, int id, int flags, int *width, int *height)
{
    HDC dc = static_cast<HDC>(context);
    if (!dc)
        return 0;
    OGL_PRINTER_BLOCK *p = new_target(opengl_printers, id, "OpenGL printer id already in use");
    p->printer_dc = dc;
    const int caps = GetDeviceCaps(dc, RASTERCAPS);
    if (caps & RC_BITBLT)
        p->flags |= record_flag::kBitBlt;
    if (caps & RC_STRETCHBLT)
        p->flags |= record_flag::kStretchBlt;
    if (caps & RC_STRETCHDIB)
        p->flags |= record_flag::kStretchDib;
    if (!(p->flags & (record_flag::kBitBlt | record_flag::kStretchBlt | record_flag::kStretchDib)))
        __lumipane_error("Selected printer driver does not have the required capabilities");
    if (!open_printer_gb(dc, id, nullptr)) {
        // The identifier stays free for another try.
        free_target(opengl_printers, p);
        return 0;
    }
    load_opengl();
    p->flags |= caller_flags(flags);
    p->page_height = GetDeviceCaps(dc, VERTRES);
    p->page_width = GetDeviceCaps(dc, HORZRES);
    p->height = p->page_height;
    p->width = p->page_width;
    if (!(p->flags & record_flag::kStretchBlt))
        shrink_to_page_shape(*p);
    *width = p->width;
    *height = p->height;

    p->memory_dc = CreateCompatibleDC(nullptr);
    if (!p->memory_dc)
        __lumipane_error("Cannot create printer compatible dc");
    p->bitmap = dib_section(p->memory_dc, p->width, p->height, 16, &p->bits);
    if (!p->bitmap)
        __lumipane_error("Cannot create printer compatible bitmap");
    p->old_bitmap = static_cast<HBITMAP>(SelectObject(p->memory_dc, p->bitmap));
    if (!p->old_bitmap)
        __lumipane_error("Cannot select bitmap into dc");
    p->context = start_rendering(p->memory_dc, p->flags, kPrinterKind);
    return 1;
}

}  // namespace

extern "C" {

int __open_gl_printer(int id, int flags, int *width, int *height)
{
    void *dc = nullptr;
    if (!__call_printdlg(&dc, 0))
        return 0;
    return open_gl_printer_on(dc, id, flags, width, height);
}

int __open_gl_printer1(int id, int flags, int *width, int *height)
{
    return open_gl_printer_on(__open_printer_dc(0), id, flags, width, height);
}

int __print_opengl_image(int id, int keep)
{
    OGL_PRINTER_BLOCK *p = find_target(opengl_printers, id);
    if (!p)
        __lumipane_error("No OpenGL printer attached to id");
    load_opengl();
    const BOOL copied = p->scaled ? StretchBlt(p->printer_dc, 0, 0, p->page_width, p->page_height, p->memory_dc, 0, 0,
                                               p->width, p->height, SRCCOPY)
                                  : BitBlt(p->printer_dc, 0, 0, p->width, p->height, p->memory_dc, 0, 0, SRCCOPY);
    int result = EndPage(p->printer_dc);
    if (!keep) {
        stop_rendering(p->context);
        result = EndDoc(p->printer_dc);
        SelectObject(p->memory_dc, p->old_bitmap);
        DeleteDC(p->memory_dc);
        delete_printer_surface(p->printer_dc);
        DeleteObject(p->bitmap);
        free_target(opengl_printers, p);
    }
    if (!copied)
        __lumipane_error("Cannot transfer OpenGL image to printer");
    return result;
}

int __attach_bitmap_to_opengl(int id, int flags, int width, int height)
{
    if (width < 1 || height < 1)
        __lumipane_error("Specified DIB dimensions are invalid");
    OGL_BITMAP_BLOCK *b = new_target(opengl_bitmaps, id, "OpenGL bitmap id already in use");
    b->memory_dc = CreateCompatibleDC(nullptr);
    b->bitmap = dib_section(b->memory_dc, width, height, 24, &b->bits);
    b->old_bitmap = b->bitmap ? static_cast<HBITMAP>(SelectObject(b->memory_dc, b->bitmap)) : nullptr;
    if (!b->old_bitmap)
        __lumipane_error("Cannot select bitmap into dc");
    b->width = width;
    b->height = height;
    load_opengl();
    b->flags |= caller_flags(flags);
    b->context = start_rendering(b->memory_dc, b->flags, kBitmapKind);
    return 1;
}

int __write_opengl_bitmap_to_file(int id, const char *file, int keep)
{
    OGL_BITMAP_BLOCK *b = find_target(opengl_bitmaps, id);
    if (!b)
        __lumipane_error("No OpenGL bitmap attached to id");
    if (!file)
        __lumipane_error("No filename specified");
    load_opengl();
    GdiFlush();
    // The section's bottom-up rows of blue, green, red (each padded to 4
    // bytes) as rows of red, green, blue from the top.
    const size_t row = static_cast<size_t>(b->width) * 3;
    const size_t stride = (row + 3) & ~static_cast<size_t>(3);
    int err = 4;
    if (auto *rgb = static_cast<unsigned char *>(malloc(row * static_cast<size_t>(b->height)))) {
        const auto *bits = static_cast<const unsigned char *>(b->bits);
        for (int y = 0; y < b->height; ++y) {
            const unsigned char *s = bits + static_cast<size_t>(b->height - 1 - y) * stride;
            unsigned char *t = rgb + static_cast<size_t>(y) * row;
            for (int x = 0; x < b->width; ++x, s += 3, t += 3) {
                t[0] = s[2];
                t[1] = s[1];
                t[2] = s[0];
            }
        }
        __put_dib_block(file, rgb, b->width, b->height, 0, 0, b->width, b->height, 24, &err);
        free(rgb);
    }
    if (!keep) {
        stop_rendering(b->context);
        SelectObject(b->memory_dc, b->old_bitmap);
        DeleteDC(b->memory_dc);
        DeleteObject(b->bitmap);
        free_target(opengl_bitmaps, b);
    }
    return err;
}

}  // extern "C"
