// Streams and string routines of broxlibc beside msvcrt's in one process:
// fputc/fgetc loops and text-mode fwrite/fread over a 10 MB file, then
// memcpy, memset, strlen, strcmp and memchr from 1 byte to 1 MB, aligned
// and not. Each row is the time per call (or per 10 MB pass) and the ratio.
#include "bench.h"

#include <cstring>
#include <vector>

namespace {

using fopen_t = void *(*)(const char *, const char *);
using fclose_t = int (*)(void *);
using fputc_t = int (*)(int, void *);
using fgetc_t = int (*)(void *);
using fwrite_t = size_t (*)(const void *, size_t, size_t, void *);
using fread_t = size_t (*)(void *, size_t, size_t, void *);
using memcpy_t = void *(*)(void *, const void *, size_t);
using memset_t = void *(*)(void *, int, size_t);
using strlen_t = size_t (*)(const char *);
using strcmp_t = int (*)(const char *, const char *);
using memchr_t = void *(*)(const void *, int, size_t);

// One table per library lets the same pass code time both. A stream opened through one table must
// be used and closed through that same table, because each runtime has its own stream layout.
struct stdio_set {
    fopen_t fopen;
    fclose_t fclose;
    fputc_t fputc;
    fgetc_t fgetc;
    fwrite_t fwrite;
    fread_t fread;
};

template <typename T>
T ours(const char *name) { return bench::exported<T>(name); }
template <typename T>
T theirs(const char *name) { return bench::peer<T>("msvcrt.dll", name); }

// The file is exactly 160 chunks of 64 KB. The write pass always hands over a full chunk, so a
// size that is not a multiple would read past the end of the data.
constexpr size_t kFileBytes = 10 * 1024 * 1024;
constexpr size_t kChunk = 64 * 1024;

// Text with a newline every 64 bytes.
std::vector<char> text_data()
{
    std::vector<char> data(kFileBytes);
    // Newlines fall at indexes 63, 127 and so on, 163,840 in all; each is a byte that text mode
    // has to translate.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (i % 64 == 63) ? '\n' : static_cast<char>('a' + i % 26);
    return data;
}

// The pass times itself and returns nanoseconds. The smallest of the rounds is kept, since other
// load on the machine can only add time.
double best_of(int rounds, double (*once)(const stdio_set &, const std::vector<char> &), const stdio_set &s,
               const std::vector<char> &data)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        double t = once(s, data);
        if (t < best)
            best = t;
    }
    return best;
}

// The clock starts after the open and stops after the close, so bytes still buffered when the loop
// ends are paid for in the result. The file stays on disk as the input of fgetc_pass.
double fputc_pass(const stdio_set &s, const std::vector<char> &data)
{
    void *f = s.fopen("bench_stdio_c.tmp", "wb");
    double start = bench::now_seconds();
    for (char c : data)
        s.fputc(c, f);
    s.fclose(f);
    return (bench::now_seconds() - start) * 1e9;
}

// Reads what the last fputc_pass left behind, so that row must run first. The data argument is
// unused and only keeps the signature the same for every pass.
double fgetc_pass(const stdio_set &s, const std::vector<char> &)
{
    void *f = s.fopen("bench_stdio_c.tmp", "rb");
    double start = bench::now_seconds();
    size_t n = 0;
    // -1 is the end-of-file value; characters come back as nonnegative numbers, so no byte of the
    // text can end the loop early.
    while (s.fgetc(f) != -1)
        ++n;
    s.fclose(f);
    return (bench::now_seconds() - start) * 1e9;
}

// Mode "w" makes the runtime expand each newline to two bytes, so the file on disk is larger than
// the 10 MB handed in.
double fwrite_text_pass(const stdio_set &s, const std::vector<char> &data)
{
    void *f = s.fopen("bench_stdio_t.tmp", "w");
    double start = bench::now_seconds();
    for (size_t i = 0; i < data.size(); i += kChunk)
        s.fwrite(&data[i], 1, kChunk, f);
    s.fclose(f);
    return (bench::now_seconds() - start) * 1e9;
}

double fread_text_pass(const stdio_set &s, const std::vector<char> &)
{
    static std::vector<char> into(kChunk);
    void *f = s.fopen("bench_stdio_t.tmp", "r");
    double start = bench::now_seconds();
    // Translation shrinks the text back to 10 MB, so 160 full chunks are followed by a short read,
    // which ends the loop.
    while (s.fread(into.data(), 1, kChunk, f) == kChunk) {
    }
    s.fclose(f);
    return (bench::now_seconds() - start) * 1e9;
}

void stdio_rows()
{
    stdio_set mine{ours<fopen_t>("fopen"), ours<fclose_t>("fclose"), ours<fputc_t>("fputc"),
                   ours<fgetc_t>("fgetc"), ours<fwrite_t>("fwrite"), ours<fread_t>("fread")};
    stdio_set peer{theirs<fopen_t>("fopen"), theirs<fclose_t>("fclose"), theirs<fputc_t>("fputc"),
                   theirs<fgetc_t>("fgetc"), theirs<fwrite_t>("fwrite"), theirs<fread_t>("fread")};
    std::vector<char> data = text_data();
    // Order matters: each writing row comes before the row that reads its file. In a writing row
    // msvcrt runs last, so both libraries then read the same file, the one msvcrt wrote.
    struct row {
        const char *name;
        double (*pass)(const stdio_set &, const std::vector<char> &);
        // The divisor turns a pass into the printed unit. A pass of 52,428,800 ns over 10,485,760
        // bytes is 5 ns per byte, while 1 leaves the time of the whole pass.
        double per;
    } rows[] = {
        {"fputc, binary, per byte of 10 MB", fputc_pass, double(kFileBytes)},
        {"fgetc, binary, per byte of 10 MB", fgetc_pass, double(kFileBytes)},
        {"fwrite 64 KB chunks, text mode, 10 MB", fwrite_text_pass, 1},
        {"fread 64 KB chunks, text mode, 10 MB", fread_text_pass, 1},
    };
    for (const row &r : rows) {
        double mine_ns, peer_ns;
        {
            // The inner block ends the guard before the peer is timed, so msvcrt runs with this
            // program's own control word.
            bench::fpu_guard guard;
            mine_ns = best_of(3, r.pass, mine, data) / r.per;
        }
        peer_ns = best_of(3, r.pass, peer, data) / r.per;
        bench::report(r.name, mine_ns, "msvcrt", peer_ns);
    }
    DeleteFileA("bench_stdio_c.tmp");
    DeleteFileA("bench_stdio_t.tmp");
}

template <typename Body>
double timed(size_t size, Body body)
{
    // Small sizes get many calls so that a round is long enough to measure, and the added 16
    // stands for the fixed cost of a call. Size 1 gives 1,176,470 calls, size 4096 gives 4,863,
    // and sizes from 65536 up get 200.
    long iterations = static_cast<long>(size >= 65536 ? 200 : 20000000 / (size + 16));
    return bench::ns_per_iteration(iterations, body);
}

void string_rows()
{
    auto my_memcpy = ours<memcpy_t>("memcpy"), their_memcpy = theirs<memcpy_t>("memcpy");
    auto my_memset = ours<memset_t>("memset"), their_memset = theirs<memset_t>("memset");
    auto my_strlen = ours<strlen_t>("strlen"), their_strlen = theirs<strlen_t>("strlen");
    auto my_strcmp = ours<strcmp_t>("strcmp"), their_strcmp = theirs<strcmp_t>("strcmp");
    auto my_memchr = ours<memchr_t>("memchr"), their_memchr = theirs<memchr_t>("memchr");
    constexpr size_t kMax = 1024 * 1024;
    // The 64 spare bytes cover the starting offsets, at most 19, even at the largest size.
    std::vector<char> a(kMax + 64, 'x'), b(kMax + 64, 'x');
    // Results are added to a volatile so that the compiler cannot drop calls whose value would
    // otherwise go unused.
    volatile size_t sink = 0;
    for (size_t size : {size_t(1), size_t(16), size_t(256), size_t(4096), size_t(65536), kMax})
        for (size_t offset : {size_t(0), size_t(1)}) {
            // In the unaligned case the two pointers are shifted by different amounts, 17 and 19
            // bytes from the start, so aligning one of them does not align the other.
            char *p = a.data() + 16 + offset, *q = b.data() + 16 + (offset ? 3 : 0);
            char label[64];
            const char *alignment = offset ? "unaligned" : "aligned";
            std::snprintf(label, sizeof label, "memcpy %zu B %s", size, alignment);
            bench::report(label, timed(size, [&](long) { my_memcpy(p, q, size); }), "msvcrt",
                          timed(size, [&](long) { their_memcpy(p, q, size); }));
            std::snprintf(label, sizeof label, "memset %zu B %s", size, alignment);
            bench::report(label, timed(size, [&](long) { my_memset(p, 'x', size); }), "msvcrt",
                          timed(size, [&](long) { their_memset(p, 'x', size); }));
            // The terminator goes in the last byte, so strlen returns size - 1 and memchr has to
            // search the full range. At size 1 both strings are empty.
            p[size - 1] = 0;
            q[size - 1] = 0;
            // Equal bytes up to the terminator make strcmp walk the whole length instead of
            // stopping at a difference.
            std::memset(q, 'x', size - 1);
            std::snprintf(label, sizeof label, "strlen %zu B %s", size, alignment);
            bench::report(label, timed(size, [&](long) { sink += my_strlen(p); }), "msvcrt",
                          timed(size, [&](long) { sink += their_strlen(p); }));
            std::snprintf(label, sizeof label, "strcmp %zu B %s", size, alignment);
            bench::report(label, timed(size, [&](long) { sink += my_strcmp(p, q); }), "msvcrt",
                          timed(size, [&](long) { sink += their_strcmp(p, q); }));
            std::snprintf(label, sizeof label, "memchr %zu B %s", size, alignment);
            bench::report(label, timed(size, [&](long) { sink += my_memchr(p, 0, size) != nullptr; }), "msvcrt",
                          timed(size, [&](long) { sink += their_memchr(p, 0, size) != nullptr; }));
            // Puts the filler back, so the next size or offset starts with no zero left inside the
            // buffers.
            p[size - 1] = 'x';
            q[size - 1] = 'x';
        }
}

}  // namespace

int main()
{
    bench::start_library();
    stdio_rows();
    string_rows();
    return 0;
}
