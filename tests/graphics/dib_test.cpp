// The packed-DIB helpers through their exports: colour counts, the pixel
// bits, the header set-up, the size queries (a handle whose block cannot
// hold its DIB is refused) and the mapping mode that changes nothing.
#include "brox_test.h"

#include <windows.h>

#include <cstring>

namespace {

BITMAPINFOHEADER info_header(LONG width, LONG height, WORD bits, DWORD used)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = used;
    return h;
}

TEST(PackedDibs, CountsBitsAndSizes)
{
    BITMAPINFOHEADER eight = info_header(4, 4, 8, 17);
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &eight), 17);
    EXPECT_EQ(brox::call<WORD>("__PaletteSize", &eight), 68);
    EXPECT_EQ(brox::call<char *>("__FindDIBBits", &eight), reinterpret_cast<char *>(&eight) + 40 + 68);
    BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 30, 20, 1, 4};
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &core), 16);
    EXPECT_EQ(brox::call<WORD>("__PaletteSize", &core), 48);
    EXPECT_EQ(brox::call<int>("DIBWidth", &core), 30);
    EXPECT_EQ(brox::call<int>("DIBHeight", &core), 20);
    BITMAPINFOHEADER top_down = info_header(7, -5, 24, 0);
    EXPECT_EQ(brox::call<int>("DIBWidth", &top_down), 7);
    EXPECT_EQ(brox::call<int>("DIBHeight", &top_down), -5);
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &top_down), 0);

    BITMAPINFOHEADER made;
    memset(&made, 0x55, sizeof made);
    brox::call<void>("InitBitmapInfoHeader", &made, 9u, 3u, 3);
    EXPECT_EQ(made.biSize, 40u);
    EXPECT_EQ(made.biWidth, 9);
    EXPECT_EQ(made.biHeight, 3);
    EXPECT_EQ(made.biPlanes, 1);
    EXPECT_EQ(made.biBitCount, 4);
    EXPECT_EQ(made.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(made.biSizeImage, 24u);
    EXPECT_EQ(made.biClrUsed, 0u);

    int w = 0, h = 0, bits = 0;
    DWORD size = 0;
    brox::call<void>("getPDibInformationsW", &core, &w, &h, &size, &bits);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(bits, 4);
    brox::call<void>("__metafile_mapping_mode", 2);
}

// A handle is read only when its whole DIB fits in the block.
TEST(PackedDibs, HandlesWhoseDibDoesNotFitAreRefused)
{
    struct handle_case {
        const char *name;
        DWORD used;
        SIZE_T block;
        int width;
    };
    const handle_case cases[] = {
        {"fits", 0, 40 + 1024 + 16, 4},
        {"1 KB claiming 100,000 colours", 100000, 1024, 0},
        {"a row short", 0, 40 + 1024 + 15, 0},
    };
    for (const handle_case &c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.block);
        ASSERT_NE(dib, nullptr);
        BITMAPINFOHEADER header = info_header(4, 4, 8, c.used);
        memcpy(GlobalLock(dib), &header, sizeof header);
        GlobalUnlock(dib);
        int w = -1, h = -1, bits = -1;
        DWORD size = 99;
        brox::call<void>("__getDibInformationsW", dib, &w, &h, &size, &bits);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.width ? 4 : 0);
        EXPECT_EQ(bits, c.width ? 8 : 0);
        EXPECT_EQ(size, c.width ? 40u : 0u);
        GlobalFree(dib);
    }
}

}  // namespace
