// Printer surfaces: opening one on a printer context (document and first
// page started), the five openers, new pages, closing, further copies from
// the recording, the graphics page printed and restarted, and DIBs printed
// enlarged to the printer's resolution.
#include "include/stdlib.h"
#include "packed_dib.h"
#include "printers.h"
#include "graphics.h"
#include "gui/core/gui_core.h"

#include <new>
#include <cstring>

// Opens printer surfaces, drives their pages and closes them. Each opener gets a context from a
// dialog, the kept choice or its caller and passes it to open_printer_gb, which starts the
// document and its first page and puts the surface at the head of the current_surface list. The
// page routines expect a page to be open and end it before starting another. Copies and restarted
// pages are replayed from the surface's metafiles. Several failures delete the surface too, so its
// pointer must not be kept across these calls.
int32_t print_abort_flag;
// Closing a surface here does not clear it, so abort_printing checks that a surface still holds
// it.
HDC current_printer_context;
int (*copy_graphics_region_hook)(int, int, int, int, int, int, int, int, int, int, unsigned) = __copy_graphics_region;

namespace {

// GDI calls this while it spools; a zero return cancels the job, so setting the flag stops
// printing.
BOOL CALLBACK abort_procedure(HDC, int) { return print_abort_flag == 0; }

const char *document_name()
{
    const char *name = printer_gui_hooks.document_name ? printer_gui_hooks.document_name() : nullptr;
    return name ? name : "Lumipane+ Output";
}

// The document information of the three-field form.
int start_document(HDC dc, const char *output_file)
{
    DOCINFOA info{};
    // Three four-byte fields: cbSize, lpszDocName and lpszOutput. A null output sends the document
    // to the context's own device.
    info.cbSize = 12;
    info.lpszDocName = document_name();
    info.lpszOutput = output_file;
    return StartDocA(dc, &info);
}

void unlink(GRAPHICS_CONTROL_BLOCK *s)
{
    for (GRAPHICS_CONTROL_BLOCK **link = &current_surface; *link; link = &(*link)->next)
        if (*link == s) {
            *link = s->next;
            return;
        }
}

bool listed(const GRAPHICS_CONTROL_BLOCK *s)
{
    // Compares addresses without reading s, so a pointer to a deleted surface may be asked about.
    for (GRAPHICS_CONTROL_BLOCK *t = current_surface; t; t = t->next)
        if (t == s)
            return true;
    return false;
}

void make_current(GRAPHICS_CONTROL_BLOCK *s)
{
    if (!s || s == current_surface || !listed(s))
        return;
    // Taken out before it goes in at the head; otherwise the list would loop.
    unlink(s);
    s->next = current_surface;
    current_surface = s;
}

bool is_printer(const GRAPHICS_CONTROL_BLOCK *s) { return s && s->type == kPrinterDevice; }

// A surface deleted without ending its page or document again.
void delete_quietly(GRAPHICS_CONTROL_BLOCK *s)
{
    s->type = kBitmapDevice;
    __delete_graphics_block(s);
}

void play_first(GRAPHICS_CONTROL_BLOCK &s)
{
    if (!s.metafiles)
        return;
    RECT frame = {0, 0, s.width - 1, s.height - 1};
    PlayEnhMetaFile(s.hdc, s.metafiles->emf, &frame);
}

int copy_region(int dest, int dx, int dy, int dw, int dh, int source, int sx, int sy, int sw, int sh)
{
    return copy_graphics_region_hook ? copy_graphics_region_hook(dest, dx, dy, dw, dh, source, sx, sy, sw, sh, SRCCOPY)
                                     : 0;
}

}  // namespace

extern "C" {

void abort_printing()
{
    print_abort_flag = 1;
    // Only a context that a printer surface still holds.
    for (GRAPHICS_CONTROL_BLOCK *s = current_surface; s; s = s->next)
        if (s->type == kPrinterDevice && s->hdc == current_printer_context) {
            AbortDoc(current_printer_context);
            return;
        }
}

int open_printer_gb(void *context, int id, const char *output_file)
{
    HDC dc = static_cast<HDC>(context);
    start_gui();
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(operator new(sizeof(GRAPHICS_CONTROL_BLOCK), std::nothrow));
    if (!s)
        return 0;
    // Built by placement in raw memory, so the failure path below calls the destructor and
    // operator delete separately.
    new (s) GRAPHICS_CONTROL_BLOCK(kPrinterDevice);
    if (colour_model::cells.rgb_colours_default)
        s->flags |= surface_flag::kRgbColours;
    s->hdc = dc;
    s->next = current_surface;
    current_surface = s;

    // Cleared before the abort procedure is installed; a flag left from an aborted job would
    // cancel this one.
    print_abort_flag = 0;
    current_printer_context = dc;
    SetAbortProc(dc, abort_procedure);
    bool started = start_document(dc, output_file) > 0;
    // A document was started but has no page, so it is aborted before the context goes.
    if (started && StartPage(dc) <= 0) {
        AbortDoc(dc);
        started = false;
    }
    if (!started) {
        DeleteDC(dc);
        unlink(s);
        s->~GRAPHICS_CONTROL_BLOCK();
        operator delete(s);
        return 0;
    }
    s->width = GetDeviceCaps(dc, HORZRES);
    s->height = GetDeviceCaps(dc, VERTRES);
    s->id = id;
    __init_font();
    colour_model::cells.colours_mode = colour_model::kVga256Mode;
    return 1;
}

int __open_printer(int id)
{
    void *dc = nullptr;
    if (!__call_printdlg(&dc, 0) || !dc)
        return 0;
    return open_printer_gb(dc, id, nullptr);
}

// No dialog here: the kept DEVMODE is used, or the default printer if there is none.
int __open_printer1(int id)
{
    void *dc = __open_printer_dc(0);
    return dc ? open_printer_gb(dc, id, nullptr) : 0;
}

int __open_printer_gb_at(HDC dc, int id) { return dc ? open_printer_gb(dc, id, nullptr) : 0; }

int __open_printer_to_file(int id, char *file)
{
    void *dc = nullptr;
    if (!__call_printdlg(&dc, 0) || !dc)
        return 0;
    return open_printer_gb(dc, id, file);
}

int __open_printer1_to_file(int id, char *file)
{
    void *dc = __open_printer_dc(0);
    return dc ? open_printer_gb(dc, id, file) : 0;
}

void __win_new_page()
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!s)
        return;
    if (s->type == kPrinterDevice) {
        if (EndPage(s->hdc) > 0) {
            StartPage(s->hdc);
            // StartPage resets the context's attributes on Windows 95, 98 and Me, so the palette
            // is selected again for the new page.
            if (s->palette) {
                SelectPalette(s->hdc, s->palette, FALSE);
                RealizePalette(s->hdc);
            }
        }
    } else if (s->type == kRegionDevice || s->type == kBitmapDevice) {
        __win_clear_screen();
    }
}

// An id of 0 means the current surface. The surface is deleted even when EndPage fails, but then
// the document is not ended and the result is 0.
int __close_printer(int id)
{
    // An identifier that names no surface closes nothing (not the current one).
    if (id && !__select_graphics_object(id))
        return 0;
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!is_printer(s))
        return 0;
    if (EndPage(s->hdc) <= 0) {
        delete_quietly(s);
        return 0;
    }
    EndDoc(s->hdc);
    delete_quietly(s);
    return 1;
}

// As __close_printer, but neither the page nor the document is ended.
int __close_printer_only(int id)
{
    if (id && !__select_graphics_object(id))
        return 0;
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!is_printer(s))
        return 0;
    delete_quietly(s);
    return 1;
}

// Each pass ends the open page and plays the recording on a new one. With copies = 2, the page
// already drawn is ended, the first copy is played and ended, and the second stays open for a
// later close. The surface that was current at entry is put back at the end.
int __do_copies(int id, int copies)
{
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object(id);
    GRAPHICS_CONTROL_BLOCK *previous = current_surface;
    if (!is_printer(s))
        return 0;
    make_current(s);
    // A recording still open cannot be played, so it is closed into s->metafiles first; if that
    // fails it is thrown away.
    if (s->metafile_dc && !s->metafiles) {
        if (!__close_metafile(0)) {
            DeleteEnhMetaFile(CloseEnhMetaFile(s->metafile_dc));
            s->metafile_dc = nullptr;
            make_current(previous);
            return 0;
        }
        s->metafiles->width = 0;
        s->metafiles->height = 0;
    }
    // Tested after the recording is closed, so a count of 0 still closes it.
    if (copies < 1) {
        make_current(previous);
        return 0;
    }
    for (int i = 0; i < copies; ++i) {
        if (EndPage(s->hdc) <= 0) {
            delete_quietly(s);
            // make_current checks the list first, since previous may be the surface just deleted.
            make_current(previous);
            return 0;
        }
        StartPage(s->hdc);
        play_first(*s);
    }
    make_current(previous);
    return 1;
}

// Prints the page and ends its document, then starts a new document on a fresh context and replays
// the whole recording there, so drawing goes on over the same picture.
void __win_print_graphics_page()
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!is_printer(s) || !s->metafile_dc)
        return;
    if (EndPage(s->hdc) <= 0)
        return;
    EndDoc(s->hdc);
    HDC fresh = static_cast<HDC>(__open_printer_dc(0));
    if (!fresh) {
        delete_quietly(s);
        return;
    }
    DeleteDC(s->hdc);
    s->hdc = fresh;
    // A new context starts with the system font, so the surface's own is selected again.
    if (s->font)
        SelectObject(fresh, s->font);
    if (start_document(fresh, nullptr) <= 0 || StartPage(fresh) <= 0) {
        delete_quietly(s);
        return;
    }
    if (!__close_metafile(0))
        __lumipane_error("insufficient memory");
    RECT frame = {0, 0, s->width - 1, s->height - 1};
    for (recorded_metafile *m = s->metafiles; m; m = m->next)
        PlayEnhMetaFile(fresh, m->emf, &frame);
    __open_metafile(0);
}

int __print_dib(int dest_id, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, int sw, int sh)
{
    if (!is_printer(current_surface))
        return 0;
    // An empty rectangle prints nothing (and divides nothing by zero).
    if (w < 1 || h < 1 || sw < 1 || sh < 1)
        return 0;
    const int colours = GetDeviceCaps(current_surface->hdc, NUMCOLORS);
    // Halves the picture until a strip has at most 65536 pixels or one source row. With w = 300, h
    // = 400 and sh = 100 (120000 pixels), both halves are 300 by 200 from 50 rows. The lower half
    // takes h - h2 and sh - sh2, so no odd row is lost. The product is 64-bit to avoid overflow.
    if (static_cast<int64_t>(w) * h > 65536 && sh >= 2) {
        const int h2 = h / 2, sh2 = sh / 2;
        __print_dib(dest_id, x, y + h2, w, h - h2, dib, sx, sy + sh2, sw, sh - sh2);
        return __print_dib(dest_id, x, y, w, h2, dib, sx, sy, sw, sh2);
    }
    const int region = printer_ident;
    if (!__create_graphics_region(region, w, h))
        return 0;
    if (colours == 2) {
        // The temporary region takes RGB colours and a grey ramp.
        __use_rgb_colours(0, 1);
        unsigned char ramp[256 * 3];
        for (int i = 0; i < 256; ++i)
            ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = static_cast<unsigned char>(i);
        __set_colours(0, 256, ramp);
    }
    __dib_paint(-sx, -sy, dib, 0, colours == 2 ? 1 : 0);
    int source_h = sh;
    bool copied = true;
    // A large enlargement goes in two steps. With sh = 10 and h = 200, the ratio 20 exceeds 16, so
    // 10 rows become 160 and then 200. The first step already reaches the full width, hence
    // source_w = w for the second.
    if (h / sh > 16) {
        copied = copy_region(region, 0, 0, w, 16 * sh, region, 0, 0, sw, sh);
        source_h = 16 * sh;
    }
    const int source_w = source_h == sh ? sw : w;
    copied = copied && copy_region(region, 0, 0, w, h, region, 0, 0, source_w, source_h);
    copied = copied && copy_region(dest_id, x, y, w, h, region, 0, 0, w, h);
    __delete_graphics_region(region);
    return copied ? 1 : 0;
}

int __dib_print(HGLOBAL dib, int x, int y, int w, int h)
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!is_printer(s))
        return 0;
    HDC screen = GetDC(GetDesktopWindow());
    const int screen_x = GetDeviceCaps(screen, LOGPIXELSX), screen_y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(GetDesktopWindow(), screen);
    const int printer_x = GetDeviceCaps(s->hdc, LOGPIXELSX), printer_y = GetDeviceCaps(s->hdc, LOGPIXELSY);
    auto factor = [](int a, int b) {
        // The larger over the smaller, so never below 1: 600 against 96 gives 6.25, and 200 pixels
        // become 1250.
        return a >= b ? static_cast<float>(a) / static_cast<float>(b) : static_cast<float>(b) / static_cast<float>(a);
    };
    const float x_factor = factor(printer_x, screen_x), y_factor = factor(printer_y, screen_y);

    void *header = dib ? GlobalLock(dib) : nullptr;
    if (!header)
        return 0;
    // A block that cannot hold its DIB is not printed.
    if (!packed_dib::fits(header, GlobalSize(dib))) {
        GlobalUnlock(dib);
        return 0;
    }
    const packed_dib::information info = packed_dib::read_information(header);
    // A negative height marks a top-down DIB; only its size matters here.
    const int width = info.width, height = info.height < 0 ? -info.height : info.height;
    if (w == -1)
        w = static_cast<int>(width * x_factor);
    if (h == -1)
        h = static_cast<int>(height * y_factor);
    // Centring needs the final size, so it follows the defaults for w and h: 4800 dots and w =
    // 1250 give 2400 - 625 = 1775.
    if (x == -1)
        x = GetDeviceCaps(s->hdc, HORZRES) / 2 - w / 2;
    if (y == -1)
        y = GetDeviceCaps(s->hdc, VERTRES) / 2 - h / 2;
    char *bits = static_cast<char *>(header) + packed_dib::bits_offset(header);
    const int lines = StretchDIBits(s->hdc, x, y, w, h, 0, 0, width, height, bits,
                                    static_cast<BITMAPINFO *>(header), DIB_RGB_COLORS, SRCCOPY);
    GlobalUnlock(dib);
    return lines == static_cast<int>(GDI_ERROR) ? 0 : 1;
}

}  // extern "C"
