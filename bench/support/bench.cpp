#include "bench.h"

#include <brox/runtime.h>

namespace bench {

HMODULE library()
{
    static HMODULE module = LoadLibraryA("broxlibc.dll");
    if (!module) {
        std::fprintf(stderr, "broxlibc.dll not found\n");
        ExitProcess(2);
    }
    return module;
}

double now_seconds()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void report(const char *name, double ours_ns, const char *peer_name, double peer_ns)
{
    std::printf("%-44s broxlibc %10.1f ns   %-10s %10.1f ns   ratio %5.2f\n", name, ours_ns, peer_name, peer_ns,
                ours_ns / peer_ns);
    std::fflush(stdout);
}

void start_library()
{
    fpu_guard guard;
    static char name[] = "bench";
    static module_record record = {GetModuleHandleA(nullptr), name, nullptr, 150, 0, nullptr, {0, 0}, nullptr};
    exported<void (*)(int)>("cinit_")(0);
    exported<void (*)(module_record *)>("__init_cpplib_info")(&record);
}

}  // namespace bench
