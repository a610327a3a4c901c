// Icons and 16-colour bitmaps drawn as text pictures (one letter a pixel,
// row after row from the top), kept until the program removes them or
// exits; and the video window of __show_movie.
#include "dialog.h"
#include "gui_startup.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "include/stdio.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {

// A letter's position in its alphabet is its colour; a letter outside it,
// or past the picture's end, counts as position 0.
constexpr char kIconLetters[] = "-rgybmclwRGYBMCW";
constexpr char kBitmapLetters[] = "-rgybmcwlRGYBMCW";
// Stored as they stand: the lowest byte is blue.
constexpr uint32_t kIconColours[16] = {0,        0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                       0x008080, 0x808080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                       0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
constexpr uint32_t kBitmapColours[16] = {0,        0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int position(const char *alphabet, char letter)
{
    const char *at = letter ? std::strchr(alphabet, letter) : nullptr;
    return at ? static_cast<int>(at - alphabet) : 0;
}

// Reads the picture letter by letter, never past its terminating NUL.
struct picture_reader {
    const char *next;
    char letter()
    {
        if (!next || !*next)
            return 0;
        return *next++;
    }
};

// The objects made here, newest first.
struct object_node {
    object_node *next;
    HGDIOBJ handle;
};
object_node *icon_list, *bitmap_list;

void keep(object_node *&list, HGDIOBJ handle)
{
    auto *node = static_cast<object_node *>(operator new(sizeof(object_node), std::nothrow));
    if (!node)
        __lumipane_error(kResourcesExhausted);
    *node = {list, handle};
    list = node;
}

// Unlinks the handle from the list: true when it was there.
bool forget(object_node *&list, HGDIOBJ handle)
{
    for (object_node **link = &list; *link; link = &(*link)->next)
        if ((*link)->handle == handle) {
            object_node *node = *link;
            *link = node->next;
            operator delete(node);
            return true;
        }
    return false;
}

HWND video_window;
using mci_window_create = HWND(WINAPI *)(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file);
void *mci_window_create_cell;

}  // namespace

extern "C" {

HICON __make_icon(const char *picture)
{
    __initialise_lumipane_plus();
    uint8_t mask[32 * 32 / 8] = {};
    uint32_t colours[32 * 32];
    picture_reader reader{picture};
    for (int i = 0; i < 32 * 32; ++i) {
        const int p = position(kIconLetters, reader.letter());
        if (p == 0)
            mask[i / 8] |= static_cast<uint8_t>(0x80u >> (i % 8));
        colours[i] = kIconColours[p];
    }
    HICON icon = CreateIcon(startup.instance, 32, 32, 1, 32, mask, reinterpret_cast<const BYTE *>(colours));
    if (!icon)
        __lumipane_error(kResourcesExhausted);
    keep(icon_list, icon);
    return icon;
}

void __remove_icon(HICON icon)
{
    if (icon && forget(icon_list, icon))
        DestroyIcon(icon);
}

HBITMAP __make_bitmap(const char *picture, int width, int height)
{
    __initialise_lumipane_plus();
    const int row = ((width + 1) / 2 + 3) & ~3;
    struct {
        BITMAPINFOHEADER header;
        uint32_t palette[16];
    } info = {};
    info.header = {sizeof(BITMAPINFOHEADER), width, height, 1, 4, BI_RGB, 0, 2000, 2000, 0, 0};
    std::memcpy(info.palette, kBitmapColours, sizeof info.palette);
    const size_t size = width > 0 && height > 0 ? static_cast<size_t>(row) * static_cast<size_t>(height) : 0;
    auto *bits = static_cast<uint8_t *>(operator new(size ? size : 1, std::nothrow));
    if (!bits)
        __lumipane_error(kResourcesExhausted);
    std::memset(bits, 0, size);
    picture_reader reader{picture};
    for (int y = 0; y < height; ++y) {
        uint8_t *line = bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(row);  // bottom-up
        for (int x = 0; x < width; ++x) {
            const auto p = static_cast<uint8_t>(position(kBitmapLetters, reader.letter()));
            line[x / 2] |= x % 2 ? p : static_cast<uint8_t>(p << 4);
        }
    }
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, reinterpret_cast<BITMAPINFO *>(&info),
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    operator delete(bits);
    if (!bitmap)
        __lumipane_error(kResourcesExhausted);
    keep(bitmap_list, bitmap);
    return bitmap;
}

void __remove_bitmap(HBITMAP bitmap)
{
    if (bitmap && forget(bitmap_list, bitmap))
        DeleteObject(bitmap);
}

// The video window while it exists as one, else null (and forgotten).
HWND __movie_playing()
{
    char name[16] = "";
    if (video_window && IsWindow(video_window) && GetClassNameA(video_window, name, sizeof name) &&
        std::strcmp(name, "MCIWndClass") == 0)
        return video_window;
    video_window = nullptr;
    return nullptr;
}

// One video at a time: a new one waits until the last window is gone.
void __show_movie(const char *file, int play)
{
    __initialise_lumipane_plus();
    auto create = reinterpret_cast<mci_window_create>(get_proc_address("MCIWndCreate", "msvfw32",
                                                                       &mci_window_create_cell));
    while (__movie_playing())
        __temporary_yield();
    FILE *f = fopen(file, "rb");
    if (!f)
        __lumipane_error("File %s does not exist", file);
    fclose(f);
    video_window = create ? create(nullptr, startup.instance, 0, file) : nullptr;
    if (video_window && play)
        SendMessageA(video_window, 0x0806 /* MCI_PLAY */, 0, 0);
}

}  // extern "C"

void release_text_pictures()
{
    while (icon_list) {
        DestroyIcon(static_cast<HICON>(icon_list->handle));
        forget(icon_list, icon_list->handle);
    }
    while (bitmap_list) {
        DeleteObject(bitmap_list->handle);
        forget(bitmap_list, bitmap_list->handle);
    }
}
