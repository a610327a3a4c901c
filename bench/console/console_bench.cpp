// The console layer's output beside its peers in one process: 10^5 lines of
// ConsolePrintf("%6d %s\n") with a 50-character text and of ConsoleWrite of
// the same text to a pipe, beside msvcrt's fprintf of the same bytes with a
// flush per line; then (in a copy of this program with a console of its own,
// 80x25) the same lines beside WriteConsoleA of each line. Lines per second
// and the ratios (ours / peer in time: below 1 is faster).
#include "bench.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kText[] = "the quick brown fox jumps over the lazy dog, twice";   // 50 characters
static_assert(sizeof kText == 51);

using console_printf_t = int (*)(const char *, ...);
using console_write_t = void (*)(const char *);
using flush_t = void (*)();

// Drains the read end of a pipe, as a reader of the program's output would.
DWORD WINAPI drain(void *handle)
{
    static char buffer[65536];
    DWORD n;
    while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n)
        ;
    return 0;
}

double lines_per_second(long lines, double seconds) { return static_cast<double>(lines) / seconds; }

void line(const char *name, long lines, double seconds, double peer_seconds)
{
    std::printf("%-34s %10.0f lines/s   peer %10.0f lines/s   ratio %.2f\n", name, lines_per_second(lines, seconds),
                lines_per_second(lines, peer_seconds), seconds / peer_seconds);
}

template <typename Body>
double seconds_of(long lines, Body body)
{
    double start = bench::now_seconds();
    for (long i = 0; i < lines; ++i)
        body(i);
    return bench::now_seconds() - start;
}

void pipe_figures()
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    CreatePipe(&read_end, &write_end, &inherit, 1 << 16);
    CreateThread(nullptr, 0, drain, read_end, 0, nullptr);
    HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    bench::start_library();
    auto console_printf = bench::exported<console_printf_t>("ConsolePrintf");
    auto console_write = bench::exported<console_write_t>("ConsoleWrite");
    auto flush_console = bench::exported<flush_t>("FlushConsole");
    using open_osfhandle_t = int (*)(intptr_t, int);
    using fdopen_t = FILE *(*)(int, const char *);
    using fprintf_t = int (*)(FILE *, const char *, ...);
    using fflush_t = int (*)(FILE *);
    auto open_osfhandle = bench::peer<open_osfhandle_t>("msvcrt.dll", "_open_osfhandle");
    auto fdopen = bench::peer<fdopen_t>("msvcrt.dll", "_fdopen");
    auto peer_fprintf = bench::peer<fprintf_t>("msvcrt.dll", "fprintf");
    auto peer_fflush = bench::peer<fflush_t>("msvcrt.dll", "fflush");
    HANDLE duplicate;
    DuplicateHandle(GetCurrentProcess(), write_end, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS);
    FILE *peer_stream = fdopen(open_osfhandle(reinterpret_cast<intptr_t>(duplicate), 0), "w");

    const long lines = 100000;
    char with_end[64];
    std::snprintf(with_end, sizeof with_end, "%s\n", kText);
    double printf_ours, write_ours, peer;
    {
        bench::fpu_guard guard;
        printf_ours = seconds_of(lines, [&](long i) { console_printf("%6d %s\n", static_cast<int>(i), kText); });
        write_ours = seconds_of(lines, [&](long) { console_write(with_end); });
        flush_console();
    }
    peer = seconds_of(lines, [&](long i) {
        peer_fprintf(peer_stream, "%6d %s\n", static_cast<int>(i), kText);
        peer_fflush(peer_stream);
    });
    SetStdHandle(STD_OUTPUT_HANDLE, report);
    std::printf("To a pipe, %ld lines each (peer: msvcrt fprintf with fflush per line)\n", lines);
    line("ConsolePrintf(\"%6d %s\\n\")", lines, printf_ours, peer);
    line("ConsoleWrite (line buffer)", lines, write_ours, peer);
}

// In a console of its own: the layer's cells and scrolling beside WriteConsoleA.
void console_figures(long lines)
{
    HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    FreeConsole();
    AllocConsole();
    HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    SMALL_RECT corner = {0, 0, 0, 0};
    SetConsoleWindowInfo(out, TRUE, &corner);
    SetConsoleScreenBufferSize(out, COORD{80, 25});
    SMALL_RECT window = {0, 0, 79, 24};
    SetConsoleWindowInfo(out, TRUE, &window);
    SetConsoleTextAttribute(out, 0x07);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    bench::start_library();
    auto console_printf = bench::exported<console_printf_t>("ConsolePrintf");
    auto console_write = bench::exported<console_write_t>("ConsoleWrite");
    char with_end[64];
    std::snprintf(with_end, sizeof with_end, "%s\n", kText);
    double printf_ours, write_ours;
    {
        bench::fpu_guard guard;
        printf_ours = seconds_of(lines, [&](long i) { console_printf("%6d %s\n", static_cast<int>(i), kText); });
        write_ours = seconds_of(lines, [&](long) { console_write(with_end); });
    }
    double peer = seconds_of(lines, [&](long i) {
        char text[80];
        int n = std::snprintf(text, sizeof text, "%6d %s\n", static_cast<int>(i), kText);
        DWORD written;
        WriteConsoleA(out, text, static_cast<DWORD>(n), &written, nullptr);
    });
    char figures[256];
    int n = std::snprintf(figures, sizeof figures, "%.6f\n%.6f\n%.6f\n", printf_ours, write_ours, peer);
    DWORD written;
    WriteFile(report, figures, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    const long console_lines = 20000;
    if (argc > 1 && !std::strcmp(argv[1], "console")) {
        console_figures(console_lines);
        return 0;
    }
    pipe_figures();
    std::vector<double> figures = bench::peer_figures("bench_console.exe", "console", 3);
    if (figures.size() == 3 && figures[2] > 0) {
        std::printf("In an 80x25 console, %ld lines each (peer: WriteConsoleA of each line)\n", console_lines);
        line("ConsolePrintf(\"%6d %s\\n\")", console_lines, figures[0], figures[2]);
        line("ConsoleWrite (line buffer)", console_lines, figures[1], figures[2]);
    } else {
        std::printf("In a console: no figures\n");
    }
    return 0;
}
