// Provisional stand-ins of the GUI controls and of the message-loop filters,
// until their own code is built: the custom classes' window procedures take
// their control at WM_CREATE and leave everything else to DefWindowProcA;
// the razad window's procedure reports a deferred error and ends a wait
// when its window goes; the filters and hooks that start-up installs pass
// every message on.
#include "gui_startup.h"
#include "gui/core/gui_core.h"

window_control *creating_control;
void *creating_editor;

window_control *obtain_item(HWND control_window)
{
    return reinterpret_cast<window_control *>(GetWindowLongPtrA(control_window, 0));
}

LRESULT CALLBACK provisional_control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE && GetClassLongA(window, GCL_CBWNDEXTRA) >= static_cast<DWORD>(sizeof(LONG_PTR)))
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(creating_control));
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK provisional_dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kDeferredErrorMessage && deferred_error)
        __lumipane_error("%s", deferred_error);
    if (message == WM_DESTROY)
        for (fancy_window *w = window_list; w; w = w->next)
            if (w->window == window)
                w->state_flags &= ~window_flag::kBuilt;
    return DefWindowProcA(window, message, wparam, lparam);
}
