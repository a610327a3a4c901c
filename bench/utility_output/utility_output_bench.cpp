// The utility library's console output and index sorts beside msvcrt in
// one process. Output: 10^6 lines of PRINT_I4# + NEWLINE# and of COU# of a
// 40-character text into a pipe, beside msvcrt's printf of the same bytes
// with fflush after each line (the two in turns) and without; the flushed
// lines also into a disk file (a second run of this program). Sorts: ISORT#,
// DSORT# and CHSORT# (CHARACTER*16) of 10^6 random, sorted and all-equal
// keys beside msvcrt's qsort of an index by the same comparison.
#include "bench.h"

#include <io.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Lines of each output run: 10^6, or the count given as the argument.
long kLines = 1000000;
constexpr int32_t kKeys = 1000000;

// The read end of the pipe, drained by a thread that counts the bytes.
std::atomic<long long> drained{0};

DWORD WINAPI drain(void *pipe)
{
    static char chunk[65536];
    DWORD got;
    while (ReadFile(static_cast<HANDLE>(pipe), chunk, sizeof chunk, &got, nullptr) && got > 0)
        drained += got;
    return 0;
}

using printf_t = int (*)(void *, const char *, ...);
using fflush_t = int (*)(void *);
using fdopen_t = void *(*)(int, const char *);
using open_osfhandle_t = int (*)(intptr_t, int);
using qsort_t = void (*)(void *, size_t, size_t, int (*)(const void *, const void *));

struct msvcrt {
    printf_t fprintf = bench::peer<printf_t>("msvcrt.dll", "fprintf");
    fflush_t fflush = bench::peer<fflush_t>("msvcrt.dll", "fflush");
    qsort_t qsort = bench::peer<qsort_t>("msvcrt.dll", "qsort");
    void *out = nullptr;
};

double seconds_of(void (*body)(long, void *), void *context)
{
    double start = bench::now_seconds();
    for (long i = 0; i < kLines; ++i)
        body(i, context);
    return bench::now_seconds() - start;
}

void line_report(const char *name, double ours, const char *peer_name, double peer)
{
    bench::report(name, ours * 1e9 / kLines, peer_name, peer * 1e9 / kLines);
}

// ---- Sorts -------------------------------------------------------------------------------
const int32_t *int_keys;
const double *double_keys;
const char *char_keys;

int compare_int(const void *a, const void *b)
{
    int32_t x = int_keys[*static_cast<const int32_t *>(a) - 1], y = int_keys[*static_cast<const int32_t *>(b) - 1];
    return x < y ? -1 : x > y;
}

int compare_double(const void *a, const void *b)
{
    double x = double_keys[*static_cast<const int32_t *>(a) - 1], y = double_keys[*static_cast<const int32_t *>(b) - 1];
    return x < y ? -1 : x > y;
}

int compare_char(const void *a, const void *b)
{
    return memcmp(char_keys + (*static_cast<const int32_t *>(a) - 1) * 16,
                  char_keys + (*static_cast<const int32_t *>(b) - 1) * 16, 16);
}

double qsort_ms(const msvcrt &c, int (*compare)(const void *, const void *))
{
    std::vector<int32_t> index(kKeys);
    for (int32_t i = 0; i < kKeys; ++i)
        index[i] = i + 1;
    double start = bench::now_seconds();
    c.qsort(index.data(), index.size(), sizeof(int32_t), compare);
    return (bench::now_seconds() - start) * 1e3;
}

template <typename F>
double ours_ms(F sort)
{
    std::vector<int32_t> index(kKeys);
    bench::fpu_guard guard;
    double start = bench::now_seconds();
    sort(index.data());
    return (bench::now_seconds() - start) * 1e3;
}

void sort_row(const char *name, double ours, double peer)
{
    std::printf("%-44s broxlibc %10.1f ms   %-10s %10.1f ms   ratio %5.2f\n", name, ours, "qsort", peer, ours / peer);
    std::fflush(stdout);
}

void sorts(const msvcrt &c)
{
    using isort_t = void (*)(int32_t *, const int32_t *, const int32_t *);
    using dsort_t = void (*)(int32_t *, const double *, const int32_t *);
    using chsort_t = void (*)(int32_t *, const char *, const int32_t *, int);
    auto isort = bench::exported<isort_t>("ISORT#");
    auto dsort = bench::exported<dsort_t>("DSORT#");
    auto chsort = bench::exported<chsort_t>("CHSORT#");
    const int32_t n = kKeys;
    std::mt19937 random(5);
    for (const char *order : {"random", "sorted", "all equal"}) {
        std::vector<int32_t> ints(kKeys);
        std::vector<double> doubles(kKeys);
        std::vector<char> chars(static_cast<size_t>(kKeys) * 16);
        for (int32_t i = 0; i < kKeys; ++i) {
            uint32_t v = order[0] == 'r' ? random() : order[0] == 's' ? static_cast<uint32_t>(i) : 7u;
            ints[i] = static_cast<int32_t>(v);
            doubles[i] = static_cast<double>(v) / 3.0;
            char text[17];
            snprintf(text, sizeof text, "%016u", v);
            memcpy(&chars[static_cast<size_t>(i) * 16], text, 16);
        }
        int_keys = ints.data();
        double_keys = doubles.data();
        char_keys = chars.data();
        char name[64];
        snprintf(name, sizeof name, "ISORT# of 10^6 %s keys", order);
        sort_row(name, ours_ms([&](int32_t *index) { isort(index, ints.data(), &n); }), qsort_ms(c, compare_int));
        snprintf(name, sizeof name, "DSORT# of 10^6 %s keys", order);
        sort_row(name, ours_ms([&](int32_t *index) { dsort(index, doubles.data(), &n); }), qsort_ms(c, compare_double));
        snprintf(name, sizeof name, "CHSORT# (*16) of 10^6 %s keys", order);
        sort_row(name, ours_ms([&](int32_t *index) { chsort(index, chars.data(), &n, 16); }), qsort_ms(c, compare_char));
    }
}

// ---- Output ------------------------------------------------------------------------------
using print_i4_t = void (*)(const int32_t *);
using newline_t = void (*)();
using cou_t = void (*)(const char *, int);

const char kText[] = "The quick brown fox jumps over a lazy do";   // 40 characters
static_assert(sizeof kText == 41);

// The library's standard output and msvcrt's stream both go to `target`:
// set before the library is loaded, since it takes its handles at start-up.
void open_outputs(msvcrt &c, HANDLE target)
{
    HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, target);
    bench::start_library();
    SetStdHandle(STD_OUTPUT_HANDLE, report);
    auto open_osfhandle = bench::peer<open_osfhandle_t>("msvcrt.dll", "_open_osfhandle");
    auto fdopen = bench::peer<fdopen_t>("msvcrt.dll", "_fdopen");
    // Text mode, as a console program's stdout: "\n" goes out as CR LF.
    constexpr int kTextMode = 0x4000;
    c.out = fdopen(open_osfhandle(reinterpret_cast<intptr_t>(target), kTextMode), "wt");
}

// Seconds of PRINT_I4# + NEWLINE#, of printf+fflush of the same lines, of
// COU# and of printf+fflush of its lines: ours and the peer's in turns, so
// both meet the same load.
std::array<double, 4> flushed_in_turns(const msvcrt &c)
{
    auto print_i4 = bench::exported<print_i4_t>("PRINT_I4#");
    auto newline = bench::exported<newline_t>("NEWLINE#");
    auto cou = bench::exported<cou_t>("COU#");
    constexpr int kTurns = 20;
    bench::fpu_guard guard;
    return bench::seconds_in_turns(
        kLines, kTurns, [&](long i) {
            const int32_t n = static_cast<int32_t>(i);
            print_i4(&n);
            newline();
        },
        [&](long i) {
            c.fprintf(c.out, "%d\n", static_cast<int>(i));
            c.fflush(c.out);
        },
        [&](long) { cou(kText, 40); },
        [&](long) {
            c.fprintf(c.out, "%s\n", kText);
            c.fflush(c.out);
        });
}

// The same lines into a disk file, where a write costs little beside the
// pipe's: what the routines' own work costs. A run of this program of its
// own ("file"), started with the file as its standard output (the library
// takes the handles a process was started with); it prints the figures on
// standard error.
void file_figures()
{
    msvcrt c;
    open_outputs(c, GetStdHandle(STD_OUTPUT_HANDLE));
    const std::array<double, 4> seconds = flushed_in_turns(c);
    bench::send_figures(GetStdHandle(STD_ERROR_HANDLE), {seconds.begin(), seconds.end()});
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && !std::strcmp(argv[1], "file")) {
        if (argc > 2)
            kLines = std::atol(argv[2]);
        file_figures();
        return 0;
    }
    if (argc > 1)
        kLines = std::atol(argv[1]);
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &attributes, 1 << 16))
        return 2;
    CreateThread(nullptr, 0, drain, read_end, 0, nullptr);
    msvcrt c;
    open_outputs(c, write_end);

    long long before = drained;
    const std::array<double, 4> flushed = flushed_in_turns(c);
    Sleep(200);
    const long long bytes_in_turns = drained - before;
    before = drained;
    // printf alone.
    double buffered_numbers = seconds_of(
        [](long i, void *p) {
            auto &m = *static_cast<msvcrt *>(p);
            m.fprintf(m.out, "%d\n", static_cast<int>(i));
        },
        &c);
    c.fflush(c.out);
    double buffered_texts = seconds_of(
        [](long, void *p) {
            auto &m = *static_cast<msvcrt *>(p);
            m.fprintf(m.out, "%s\n", kText);
        },
        &c);
    c.fflush(c.out);
    Sleep(200);
    const long long bytes_buffered = drained - before;

    std::printf("Into a pipe, %ld lines each (ours and printf+fflush in turns)\n", kLines);
    line_report("PRINT_I4# + NEWLINE#, a line", flushed[0], "printf+fflush", flushed[1]);
    line_report("PRINT_I4# + NEWLINE#, a line", flushed[0], "printf", buffered_numbers);
    line_report("COU# of 40 characters, a line", flushed[2], "printf+fflush", flushed[3]);
    line_report("COU# of 40 characters, a line", flushed[2], "printf", buffered_texts);
    std::printf("bytes through the pipe: in turns %lld (broxlibc and printf+fflush, each the same), printf alone %lld\n",
                bytes_in_turns, bytes_buffered);
    const std::vector<double> file =
        bench::peer_figures_into_a_file("bench_utility_output.exe", "file " + std::to_string(kLines), 4);
    if (file[1] > 0 && file[3] > 0) {
        std::printf("Into a disk file, the same lines\n");
        line_report("PRINT_I4# + NEWLINE#, a line", file[0], "printf+fflush", file[1]);
        line_report("COU# of 40 characters, a line", file[2], "printf+fflush", file[3]);
    } else {
        std::printf("Into a disk file: no figures\n");
    }
    std::fflush(stdout);
    sorts(c);
    return 0;
}
