// Provisional message loop pass: dispatches what is waiting. The GUI core's
// message loop with its hooks and filters replaces it.
#include "gui_core.h"

#include <windows.h>

extern "C" void __yield_program_control(int)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
