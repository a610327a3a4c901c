// Provisional stand-ins of the GUI controls, until their own code is built:
// the custom classes' window procedures take their control at WM_CREATE and
// leave everything else to DefWindowProcA.
#include "gui_startup.h"
#include "gui/core/gui_core.h"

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
