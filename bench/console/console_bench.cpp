// The console layer's output beside its peers: 10^5 lines of
// ConsolePrintf("%6d %s\n") with a 50-character text and of ConsoleWrite of
// the same text to a pipe, beside msvcrt's fprintf of the same bytes with a
// flush per line; the same into a disk file, and (with a console of its own,
// 80x25) beside WriteConsoleA of each line, each in a run of this program of
// its own. Lines per second and the ratios (ours / peer in time: below 1 is
// faster).
#include "bench.h"

#include <array>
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

// The series run in turns (slices of their lines, one after another), so
// load that comes and goes falls alike on each.
constexpr int kTurns = 20;

double lines_per_second(long lines, double seconds) { return static_cast<double>(lines) / seconds; }

void line(const char *name, long lines, double seconds, double peer_seconds)
{
    std::printf("%-34s %10.0f lines/s   peer %10.0f lines/s   ratio %.2f\n", name, lines_per_second(lines, seconds),
                lines_per_second(lines, peer_seconds), seconds / peer_seconds);
}

// Seconds of ConsolePrintf, of ConsoleWrite and of msvcrt's fprintf with a
// flush per line, in turns, all into `target`: the library's standard
// output, bound when it started.
std::array<double, 3> redirected_in_turns(HANDLE target, long lines)
{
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
    DuplicateHandle(GetCurrentProcess(), target, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS);
    FILE *peer_stream = fdopen(open_osfhandle(reinterpret_cast<intptr_t>(duplicate), 0), "w");

    char with_end[64];
    std::snprintf(with_end, sizeof with_end, "%s\n", kText);
    std::array<double, 3> seconds;
    {
        bench::fpu_guard guard;
        seconds = bench::seconds_in_turns(
            lines, kTurns, [&](long i) { console_printf("%6d %s\n", static_cast<int>(i), kText); },
            [&](long) { console_write(with_end); },
            [&](long i) {
                peer_fprintf(peer_stream, "%6d %s\n", static_cast<int>(i), kText);
                peer_fflush(peer_stream);
            });
        flush_console();
    }
    return seconds;
}

void pipe_figures(long lines)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    CreatePipe(&read_end, &write_end, &inherit, 1 << 16);
    CreateThread(nullptr, 0, drain, read_end, 0, nullptr);
    HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    bench::start_library();
    const std::array<double, 3> seconds = redirected_in_turns(write_end, lines);
    SetStdHandle(STD_OUTPUT_HANDLE, report);
    std::printf("To a pipe, %ld lines each (peer: msvcrt fprintf with fflush per line)\n", lines);
    line("ConsolePrintf(\"%6d %s\\n\")", lines, seconds[0], seconds[2]);
    line("ConsoleWrite (line buffer)", lines, seconds[1], seconds[2]);
}

// Into a disk file, where a write costs little beside the pipe's: the
// layer's own work. This program's run with the file as its standard output
// (the library takes the handles a process was started with); the figures
// go to standard error.
void file_figures(long lines)
{
    bench::start_library();
    const std::array<double, 3> seconds = redirected_in_turns(GetStdHandle(STD_OUTPUT_HANDLE), lines);
    bench::send_figures(GetStdHandle(STD_ERROR_HANDLE), {seconds.begin(), seconds.end()});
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
    std::array<double, 3> seconds;
    {
        bench::fpu_guard guard;
        seconds = bench::seconds_in_turns(
            lines, kTurns, [&](long i) { console_printf("%6d %s\n", static_cast<int>(i), kText); },
            [&](long) { console_write(with_end); },
            [&](long i) {
                char text[80];
                int n = std::snprintf(text, sizeof text, "%6d %s\n", static_cast<int>(i), kText);
                DWORD written;
                WriteConsoleA(out, text, static_cast<DWORD>(n), &written, nullptr);
            });
    }
    bench::send_figures(report, {seconds.begin(), seconds.end()});
}

}  // namespace

int main(int argc, char **argv)
{
    const long console_lines = 20000, redirected_lines = 100000;
    if (argc > 1 && !std::strcmp(argv[1], "console")) {
        console_figures(console_lines);
        return 0;
    }
    if (argc > 1 && !std::strcmp(argv[1], "file")) {
        file_figures(redirected_lines);
        return 0;
    }
    pipe_figures(redirected_lines);
    std::vector<double> file = bench::peer_figures_into_a_file("bench_console.exe", "file", 3);
    if (file[2] > 0) {
        std::printf("Into a disk file, the same lines\n");
        line("ConsolePrintf(\"%6d %s\\n\")", redirected_lines, file[0], file[2]);
        line("ConsoleWrite (line buffer)", redirected_lines, file[1], file[2]);
    } else {
        std::printf("Into a disk file: no figures\n");
    }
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
