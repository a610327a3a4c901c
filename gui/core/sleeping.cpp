// SLEEP# waits with the program's windows still served, one message-loop
// pass at a time; SLEEP1# sleeps without serving them.
#include "text_windows_internal.h"

#include <windows.h>

#include <cstdint>

extern "C" {

// The elapsed time is summed from unsigned differences of successive tick
// counts, so a wait across the tick counter's wrap ends on time. Between
// passes the wait pauses a few milliseconds unless a message comes.
void sleep_seconds(const float *seconds)
{
    const double duration = static_cast<double>(*seconds) * 1000.0;
    DWORD last = GetTickCount();
    uint64_t elapsed = 0;
    while (static_cast<double>(elapsed) < duration) {
        __yield_program_control(1);
        DWORD now = GetTickCount();
        elapsed += static_cast<DWORD>(now - last);
        last = now;
        if (static_cast<double>(elapsed) < duration)
            wait_between_passes();
    }
}

void sleep_without_messages(const float *seconds)
{
    const double milliseconds = static_cast<double>(*seconds) * 1000.0;
    // Truncated to whole milliseconds; below 0 (or not a number) no sleep,
    // beyond the longest finite wait the longest finite wait.
    DWORD wait = 0;
    if (milliseconds >= static_cast<double>(INFINITE - 1))
        wait = INFINITE - 1;
    else if (milliseconds >= 1.0)
        wait = static_cast<DWORD>(milliseconds);
    Sleep(wait);
}

}
