// Virtual storage of broxlibc beside the Windows primitives in one process:
// the first touch of a page of an expanding region (committed by
// __brox_vc_handler, one page or sixteen per fault) beside the first touch
// of memory committed up front; and __vmalloc/__vfree beside
// HeapAlloc/HeapFree for runs of small blocks.
#include "bench.h"

#include <vector>

namespace {

using handler_t = int (*)(void *, void *, void *, void *);
using setup_t = char *(*)(const char *, int);
using pages_t = void (*)(int);
using vmalloc_t = void *(*)(unsigned);
using vfree_t = void (*)(void *);

handler_t vc_handler;

// The program's handler stand-in: hands access violations to __brox_vc_handler.
LONG WINAPI commit_on_touch(EXCEPTION_POINTERS *e)
{
    if (vc_handler(e->ExceptionRecord, nullptr, e->ContextRecord, nullptr) == 0)
        return EXCEPTION_CONTINUE_EXECUTION;
    return EXCEPTION_CONTINUE_SEARCH;
}

constexpr int kPages = 4096;  // 16 MB per pass
constexpr int kPage = 4096;

double touch_region(int pages_per_commit)
{
    auto setup = bench::exported<setup_t>("setup_expanding_region");
    bench::exported<pages_t>("__set_commit_pages")(pages_per_commit);
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        volatile char *r = setup("bench", kPages * kPage);
        double start = bench::now_seconds();
        for (int i = 0; i < kPages; ++i)
            r[i * kPage] = 1;
        double t = (bench::now_seconds() - start) * 1e9 / kPages;
        best = t < best ? t : best;
    }
    return best;
}

double touch_committed()
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        auto *r = static_cast<volatile char *>(
            VirtualAlloc(nullptr, kPages * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        double start = bench::now_seconds();
        for (int i = 0; i < kPages; ++i)
            r[i * kPage] = 1;
        double t = (bench::now_seconds() - start) * 1e9 / kPages;
        best = t < best ? t : best;
        VirtualFree(const_cast<char *>(r), 0, MEM_RELEASE);
    }
    return best;
}

// n blocks of `size` bytes, then freed in the order given; ns per block.
template <typename Allocate, typename Free>
double block_runs(int n, bool reverse, Allocate allocate, Free release)
{
    std::vector<void *> blocks(n);
    return bench::ns_per_iteration(20, [&](long) {
        for (int i = 0; i < n; ++i)
            blocks[i] = allocate(64);
        for (int i = 0; i < n; ++i)
            release(blocks[reverse ? n - 1 - i : i]);
    }) / n;
}

}  // namespace

int main()
{
    bench::start_library();
    vc_handler = bench::exported<handler_t>("__brox_vc_handler");
    AddVectoredExceptionHandler(1, commit_on_touch);

    double committed = touch_committed();
    bench::report("first touch of a page, 1 page per commit", touch_region(1), "committed", committed);
    bench::report("first touch of a page, 16 pages per commit", touch_region(16), "committed", committed);

    auto vmalloc = bench::exported<vmalloc_t>("__vmalloc");
    auto vfree = bench::exported<vfree_t>("__vfree");
    HANDLE heap = GetProcessHeap();
    auto heap_alloc = [heap](unsigned n) { return HeapAlloc(heap, 0, n); };
    auto heap_free = [heap](void *p) { HeapFree(heap, 0, p); };
    for (int n : {16, 256, 2048}) {
        for (bool reverse : {false, true}) {
            char name[64];
            std::snprintf(name, sizeof name, "__vmalloc/__vfree 64 B, %d live, %s", n, reverse ? "newest first" : "oldest first");
            bench::report(name, block_runs(n, reverse, vmalloc, vfree), "HeapAlloc",
                          block_runs(n, reverse, heap_alloc, heap_free));
        }
    }
    return 0;
}
