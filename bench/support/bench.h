// Benchmarks: broxlibc.dll beside a peer (msvcrt, the Windows heap, ...) in
// the same Wine process, each figure printed with the ratio ours / peer.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

HMODULE library();

// The export `name` as a pointer of type T; ends the benchmark when missing.
template <typename T>
T exported(const char *name)
{
    FARPROC address = GetProcAddress(library(), name);
    if (!address) {
        std::fprintf(stderr, "broxlibc.dll does not export %s\n", name);
        ExitProcess(2);
    }
    return reinterpret_cast<T>(address);
}

// The peer's function from a system DLL (msvcrt.dll, kernel32.dll, ...).
template <typename T>
T peer(const char *dll, const char *name)
{
    FARPROC address = GetProcAddress(LoadLibraryA(dll), name);
    if (!address) {
        std::fprintf(stderr, "%s does not export %s\n", dll, name);
        ExitProcess(2);
    }
    return reinterpret_cast<T>(address);
}

double now_seconds();

// Nanoseconds per iteration of `body(i)` over `iterations`, best of `rounds`.
template <typename Body>
double ns_per_iteration(long iterations, Body body, int rounds = 3)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        double start = now_seconds();
        for (long i = 0; i < iterations; ++i)
            body(i);
        double elapsed = (now_seconds() - start) * 1e9 / static_cast<double>(iterations);
        if (elapsed < best)
            best = elapsed;
    }
    return best;
}

// Seconds each body took over `iterations` calls body(i), the series taken
// in turns: `rounds` slices of the iterations, every body in order within a
// slice, so load that comes and goes falls alike on each of them.
template <typename... Bodies>
std::array<double, sizeof...(Bodies)> seconds_in_turns(long iterations, int rounds, Bodies... bodies)
{
    std::array<double, sizeof...(Bodies)> seconds{};
    for (int r = 0; r < rounds; ++r) {
        const long first = iterations * r / rounds, end = iterations * (r + 1) / rounds;
        size_t k = 0;
        auto run = [&](auto &body) {
            const double start = now_seconds();
            for (long i = first; i < end; ++i)
                body(i);
            seconds[k++] += now_seconds() - start;
        };
        (run(bodies), ...);
    }
    return seconds;
}

// Calls of `body()` per second: repeated for at least 1 s a round, the
// median of five rounds.
template <typename Body>
double median_calls_per_second(Body body)
{
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
        const double start = now_seconds();
        long calls = 0;
        double elapsed;
        do {
            body();
            ++calls;
            elapsed = now_seconds() - start;
        } while (elapsed < 1.0);
        rounds.push_back(static_cast<double>(calls) / elapsed);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[2];
}

// One line of the report: "name  ours  peer  ratio".
void report(const char *name, double ours_ns, const char *peer_name, double peer_ns);

// Starts the library as a console program's start-up would, and keeps the
// x87 control word of this program (the library's unmasks exceptions).
void start_library();

class fpu_guard {
public:
    // Flags left by this program's masked work would trap in the library's
    // code once it loads its own word: they are cleared first.
    fpu_guard() { asm volatile("fnstcw %0\n\tfnclex" : "=m"(word_)); }
    ~fpu_guard() { asm volatile("fnclex\n\tfldcw %0" : : "m"(word_)); }

private:
    unsigned short word_;
};

// What a peer program beside this one (its file name `leaf`) prints, run
// with `arguments`; empty when it cannot be run. With an `output` handle
// (inheritable) that is its standard output, and what it prints on standard
// error comes back.
std::string peer_output(const char *leaf, const std::string &arguments, HANDLE output = nullptr);

// The figures a peer printed, one per line; negative when it gave none.
std::vector<double> peer_figures(const char *leaf, const std::string &arguments, size_t count,
                                 HANDLE output = nullptr);

// The figures of peer_figures() run with a new disk file as its standard
// output (deleted after).
std::vector<double> peer_figures_into_a_file(const char *leaf, const std::string &arguments, size_t count);

// Writes `figures` one per line to `handle`, as peer_figures() reads them.
void send_figures(HANDLE handle, const std::vector<double> &figures);

// report() beside the peer's figure, or ours alone when the peer gave none.
void report_beside_peer(const char *name, double ours, const char *peer_name, double peer);

}  // namespace bench
