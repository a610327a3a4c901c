// The geometry of a razad window: its size, position and own scroll bars.
#include "window_messages.h"
#include "control_rescaling.h"
#include "window_geometry.h"

namespace {

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

}  // namespace

LRESULT geometry_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The controls follow the client size.
    if (message == WM_SIZE && wparam != SIZE_MINIMIZED && has(w->state_flags, window_flag::kControlsCreated))
        re_scale_window(LOWORD(lparam), HIWORD(lparam));
    return DefWindowProcA(window, message, wparam, lparam);
}

int do_size_code(char **, char **, const format_code &) { return 0; }
