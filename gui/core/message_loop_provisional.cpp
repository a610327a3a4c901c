// Provisional message pump and SLEEP#, until the GUI windows core is built:
// one pass handles every waiting message of the calling thread.
#include "gui_core.h"

#include <windows.h>

extern "C" {

void __yield_program_control(int)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void sleep_seconds(const float *seconds)
{
    float milliseconds = *seconds * 1000.0f;
    DWORD start = GetTickCount();
    do
        __yield_program_control(1);
    while (static_cast<float>(GetTickCount() - start) < milliseconds);
}

}
