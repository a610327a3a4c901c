// Copying a text window to the clipboard: its text without markup, or the
// picture of its backing surface; the system-menu item that does it.
#include "text_windows_internal.h"
#include "line_store.h"
#include "libc/conversion/conversion.h"

using namespace text_window;

namespace {

// Puts a window's contents on the clipboard, as a bitmap when it has a backing surface and as
// plain text otherwise, and adds or removes the system-menu item for it. The exported calls that
// take an HWND look up its window_info and do nothing when there is none.
constexpr const char *kClipboardItemText = "Copy to Cli&pboard";

// Takes over data: if the clipboard cannot be opened, the handle is freed here by its kind, and
// once SetClipboardData accepts it the system owns it. Callers must not use it afterwards.
void put_on_clipboard(HWND window, UINT format, HANDLE data)
{
    if (!OpenClipboard(window)) {
        if (format == CF_BITMAP)
            DeleteObject(data);
        else
            GlobalFree(data);
        return;
    }
    EmptyClipboard();
    SetClipboardData(format, data);
    CloseClipboard();
}

HBITMAP copy_of_backing_bitmap(window_info &w)
{
    BITMAP shape{};
    GetObjectA(w.backing_bitmap, sizeof shape, &shape);
    HWND window = static_cast<HWND>(w.window);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, shape.bmWidth, shape.bmHeight);
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, shape.bmWidth, shape.bmHeight, static_cast<HDC>(w.backing_dc), 0, 0, SRCCOPY);
    // The copy must be out of the memory DC before it is handed on, as a bitmap still selected
    // into a DC cannot be used freely.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return copy;
}

}  // namespace

extern "C" {

void clipData(window_info *w)
{
    HWND window = static_cast<HWND>(w->window);
    if (w->backing_bitmap && w->backing_dc) {
        put_on_clipboard(window, CF_BITMAP, copy_of_backing_bitmap(*w));
        return;
    }
    // The first call, with no buffer, only measures; the extra byte, zeroed by GMEM_ZEROINIT, ends
    // the text with the NUL that CF_TEXT needs.
    size_t size = line_store::window_text(*w, nullptr, true) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        char text[200];
        format_bounded_args(text, sizeof text,
                            "Cannot allocate global memory handle of size %d\nCopying of text to the clipboard will "
                            "not be preformed",
                            static_cast<int>(size));
        MessageBoxA(window, text, "ERROR", MB_OK);
        return;
    }
    line_store::window_text(*w, static_cast<char *>(GlobalLock(block)), true);
    GlobalUnlock(block);
    put_on_clipboard(window, CF_TEXT, block);
}

void menuClipping(window_info *w, int on)
{
    HWND window = static_cast<HWND>(w->window);
    // The kClipboardItem flag records that the item is there, so repeated calls do not append it
    // twice.
    if (on && !(w->flags_b & kClipboardItem)) {
        HMENU menu = GetSystemMenu(window, FALSE);
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, kClipboardMenuItem, kClipboardItemText);
        w->flags_b |= kClipboardItem;
    } else if (!on && (w->flags_b & kClipboardItem)) {
        // TRUE restores the default system menu, which drops the separator and the item together,
        // along with any other change made to that menu.
        GetSystemMenu(window, TRUE);
        w->flags_b &= ~kClipboardItem;
    }
}

void __clip_window_data(HWND window)
{
    if (window_info *w = find_window(window))
        clipData(w);
}

void __allow_clipping(HWND window, int on)
{
    if (window_info *w = find_window(window))
        menuClipping(w, on);
}

}
