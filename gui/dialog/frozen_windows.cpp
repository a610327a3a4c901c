// Freezing a razad window's picture: a borderless topmost window holding a
// transparent graphics region is laid over its client area, and taken away
// again. The cover's control variable is a cell of the frozen window's
// record, so a freeze allocates nothing.
#include "window_utilities.h"

#include "callbacks.h"
#include "dialog.h"

namespace {

// Where the cover's %hw writes its handle.
int32_t cover_handle;

HWND cover_of(const fancy_window *w) { return static_cast<HWND>(w->companion_window); }

}  // namespace

void release_cover(fancy_window *frozen)
{
    fancy_window *cover = window_of_handle(frozen->companion_window);
    if (cover && cover->control_variable == &frozen->cover_control_cell)
        cover->control_variable = &cover->own_control_cell;
}

extern "C" {

void __freeze_window_contents(HWND window)
{
    fancy_window *w = window_of_handle(window);
    if (!w)
        return;
    // A cover that has gone (closed with the program's other windows) is none.
    if (w->companion_window && IsWindow(cover_of(w)))
        return;
    w->companion_window = nullptr;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    cover_handle = 0;
    // The cover is the library's own window: the program's current window stays current.
    fancy_window *const saved = current_window;
    __razad__("*CII*I*III", "%ww[naked,topmost]%gr[transparent]%hw%lw%sp", static_cast<int>(client.right),
              static_cast<int>(client.bottom), &cover_handle, &w->cover_control_cell, static_cast<int>(origin.x),
              static_cast<int>(origin.y));
    current_window = fancy_window_listed(saved) ? saved : nullptr;
    w->companion_window = reinterpret_cast<void *>(static_cast<intptr_t>(cover_handle));
}

void __unfreeze_window_contents(HWND window)
{
    fancy_window *w = window_of_handle(window);
    if (!w)
        return;
    HWND cover = cover_of(w);
    w->companion_window = nullptr;
    DestroyWindow(cover);
}

}  // extern "C"
