// The packed-DIB helpers the clipboard, printing, picture files and screen
// blocks share, over the pure logic of packed_dib.h: colour counts, the
// colour table's size, the pixel bits, the header set-up, the size queries,
// and the DIB error messages. A DIB handle from outside is checked against
// its block's size before it is read.
#include "surfaces.h"
#include "packed_dib.h"
#include "gui/core/gui_core.h"

namespace {

constexpr const char *kDibMessages[28] = {
    "Not a DIB file!",
    "Couldn't allocate memory!",
    "Error reading file!",
    "Error locking memory!",
    "Error opening file!",
    "Error creating palette!",
    "Error getting a DC!",
    "Error creating MDI Child!",
    "Error creating Device Dependent Bitmap",
    "StretchBlt() failed!",
    "StretchDIBits() failed!",
    "Paint requires both DDB and DIB!",
    "SetDIBitsToDevice() failed!",
    "Printer: StartDoc failed!",
    "Printing: GetModuleHandle() couldn't find GDI!",
    "Printer: SetAbortProc failed!",
    "Printer: StartPage failed!",
    "Printer: NEWFRAME failed!",
    "Printer: EndPage failed!",
    "Printer: EndDoc failed!",
    "Only one DIB can be animated at a time!",
    "No timers available for animation!",
    "Can't copy to clipboard -- no current DIB!",
    "Clipboard is busy -- operation aborted!",
    "Can't paste -- no DIBs or DDBs in clipboard!",
    "SetDIBits() failed!",
    "File Not Found!",
    "Error writing DIB file!",
};

}  // namespace

extern "C" {

WORD __DIBNumColors(const void *header) { return static_cast<WORD>(packed_dib::colour_entries(header)); }

WORD __PaletteSize(const void *header) { return packed_dib::palette_size(header); }

char *__FindDIBBits(void *header) { return static_cast<char *>(header) + packed_dib::bits_offset(header); }

void InitBitmapInfoHeader(BITMAPINFOHEADER *header, DWORD width, DWORD height, int bits)
{
    packed_dib::init_info_header(header, static_cast<int32_t>(width), static_cast<int32_t>(height), bits);
}

void getPDibInformationsW(const void *header, int *width, int *height, DWORD *header_size, int *bits)
{
    const packed_dib::information info = packed_dib::read_information(header);
    *width = info.width;
    *height = info.height;
    *header_size = info.header_size;
    *bits = info.bits;
}

// The block is read only when the whole DIB fits in it; else every output is 0.
void __getDibInformationsW(HGLOBAL dib, int *width, int *height, DWORD *header_size, int *bits)
{
    *width = *height = *bits = 0;
    *header_size = 0;
    const void *block = dib ? GlobalLock(dib) : nullptr;
    if (!block)
        return;
    if (packed_dib::fits(block, GlobalSize(dib)))
        getPDibInformationsW(block, width, height, header_size, bits);
    GlobalUnlock(dib);
}

int DIBWidth(const void *header) { return packed_dib::read_information(header).width; }

int DIBHeight(const void *header) { return packed_dib::read_information(header).height; }

void DIBError(int n) { __lumipane_error("%s", n >= 0 && n < 28 ? kDibMessages[n] : "Undefined Error!"); }

void __metafile_mapping_mode(int) {}

}  // extern "C"
