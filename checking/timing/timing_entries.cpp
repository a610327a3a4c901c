// The timing analyser in the library: its platform (the time-stamp
// counter, the C library's clock, printf, fopen and friends, atexit and
// signal) and the hooks the instrumented code calls.
#include "timing_analysis.h"
#include "include/signal.h"
#include "include/stdio.h"
#include "include/stdlib.h"
#include "include/string.h"
#include "include/time.h"

#include <windows.h>

namespace {

double time_stamp()
{
    uint32_t low, high;
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return static_cast<double>((static_cast<uint64_t>(high) << 32) | low);
}

double clock_seconds() { return clock(); }

// page_turns__: no page-fault count is kept.
int page_turns() { return 0; }

void print(const char *text) { printf("%s", text); }

void *create(const char *name) { return fopen(name, "w"); }
void write_text(void *file, const char *text) { fputs(text, static_cast<FILE *>(file)); }
void close_file(void *file) { fclose(static_cast<FILE *>(file)); }

const char *options() { return getenv("TIMINGOPTS"); }

// The program's whole path, however long.
const char *program_path()
{
    static char *path;
    if (path)
        return path;
    for (DWORD size = MAX_PATH;; size *= 2) {
        char *area = static_cast<char *>(malloc(size));
        DWORD n = GetModuleFileNameA(nullptr, area, size);
        if (n < size) {
            path = area;
            return path;
        }
        free(area);
    }
}

void date_text(char text[25])
{
    double now = time(nullptr);
    const char *line = asctime(localtime(&now));
    memcpy(text, line, 24);
    text[24] = 0;
}

bool at_exit(void (*routine)()) { return atexit(routine) == 0; }
void on_signal(int number, void (*handler)(int)) { signal(number, handler); }
void end_program(int code) { exit(code); }

const timing_platform library_platform = {
    time_stamp, clock_seconds, page_turns, print,   create,     write_text, close_file,
    options,    program_path,  date_text,  at_exit, on_signal, end_program,
};

bool platform_set;

}  // namespace

extern "C" {

// Called by timing_hooks.S, which keeps the caller's registers.
void timer_entry(const char *name, const char *file, ta_info **slot)
{
    if (!platform_set) {
        timing::use_platform(&library_platform);
        platform_set = true;
    }
    timing::enter(name, file, slot);
}

void timer_exit() { timing::leave(); }

}
