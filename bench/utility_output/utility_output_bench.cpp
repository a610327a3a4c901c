// The utility library's console output and index sorts beside msvcrt in
// one process. Output: 10^6 lines of PRINT_I4# + NEWLINE# and of COU# of a
// 40-character text into a pipe, beside msvcrt's printf of the same bytes
// with fflush after each line and without. Sorts: ISORT#, DSORT# and
// CHSORT# (CHARACTER*16) of 10^6 random, sorted and all-equal keys beside
// msvcrt's qsort of an index by the same comparison.
#include "bench.h"

#include <io.h>

#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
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

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        kLines = std::atol(argv[1]);
    // The library's standard output is the pipe: set before it is loaded.
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &attributes, 1 << 16))
        return 2;
    CreateThread(nullptr, 0, drain, read_end, 0, nullptr);
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    bench::start_library();
    SetStdHandle(STD_OUTPUT_HANDLE, console);

    msvcrt c;
    auto open_osfhandle = bench::peer<open_osfhandle_t>("msvcrt.dll", "_open_osfhandle");
    auto fdopen = bench::peer<fdopen_t>("msvcrt.dll", "_fdopen");
    // Text mode, as a console program's stdout: "\n" goes out as CR LF.
    constexpr int kTextMode = 0x4000;
    c.out = fdopen(open_osfhandle(reinterpret_cast<intptr_t>(write_end), kTextMode), "wt");

    using print_i4_t = void (*)(const int32_t *);
    using newline_t = void (*)();
    using cou_t = void (*)(const char *, int);
    auto print_i4 = bench::exported<print_i4_t>("PRINT_I4#");
    auto newline = bench::exported<newline_t>("NEWLINE#");
    auto cou = bench::exported<cou_t>("COU#");
    static const char text[] = "The quick brown fox jumps over a lazy do";   // 40 characters

    double ours_numbers, ours_texts;
    long long bytes_ours;
    {
        bench::fpu_guard guard;
        long long before = drained;
        double start = bench::now_seconds();
        for (int32_t i = 0; i < kLines; ++i) {
            print_i4(&i);
            newline();
        }
        ours_numbers = bench::now_seconds() - start;
        start = bench::now_seconds();
        for (long i = 0; i < kLines; ++i)
            cou(text, 40);
        ours_texts = bench::now_seconds() - start;
        Sleep(200);
        bytes_ours = drained - before;
    }
    long long before = drained;
    double flushed_numbers = seconds_of(
        [](long i, void *p) {
            auto &m = *static_cast<msvcrt *>(p);
            m.fprintf(m.out, "%d\n", static_cast<int>(i));
            m.fflush(m.out);
        },
        &c);
    double flushed_texts = seconds_of(
        [](long, void *p) {
            auto &m = *static_cast<msvcrt *>(p);
            m.fprintf(m.out, "%s\n", "The quick brown fox jumps over a lazy do");
            m.fflush(m.out);
        },
        &c);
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
            m.fprintf(m.out, "%s\n", "The quick brown fox jumps over a lazy do");
        },
        &c);
    c.fflush(c.out);
    Sleep(200);
    long long bytes_peer = drained - before;

    line_report("PRINT_I4# + NEWLINE#, a line", ours_numbers, "printf+fflush", flushed_numbers);
    line_report("PRINT_I4# + NEWLINE#, a line", ours_numbers, "printf", buffered_numbers);
    line_report("COU# of 40 characters, a line", ours_texts, "printf+fflush", flushed_texts);
    line_report("COU# of 40 characters, a line", ours_texts, "printf", buffered_texts);
    std::printf("bytes through the pipe: broxlibc %lld, msvcrt %lld (both runs)\n", bytes_ours, bytes_peer);
    std::fflush(stdout);
    sorts(c);
    return 0;
}
