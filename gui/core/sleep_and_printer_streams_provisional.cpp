// Provisional SLEEP#, until its own part is built: it waits one
// message-loop pass at a time.
#include "gui_core.h"

#include <windows.h>

extern "C" {

void sleep_seconds(const float *seconds)
{
    float milliseconds = *seconds * 1000.0f;
    DWORD start = GetTickCount();
    do
        __yield_program_control(1);
    while (static_cast<float>(GetTickCount() - start) < milliseconds);
}

}
