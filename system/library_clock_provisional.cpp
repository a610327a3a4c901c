// Provisional library clock on the performance counter, until the utility
// library's clocks are built.
#include "system.h"

#include <windows.h>

namespace {
LARGE_INTEGER clock_origin;
}

extern "C" {

void reset_library_clock()
{
    clock_origin.QuadPart = 0;
}

void DCLOCK(double *seconds)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    if (clock_origin.QuadPart == 0)
        clock_origin = now;
    *seconds = static_cast<double>(now.QuadPart - clock_origin.QuadPart) /
               static_cast<double>(frequency.QuadPart);
}

}
