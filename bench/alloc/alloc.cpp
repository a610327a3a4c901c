// The storage allocator beside the Windows process heap and msvcrt's malloc,
// in the same process: steady malloc/free with 10,000 blocks live, malloc
// behind a growing free list, realloc growth, and threads contending.
#include "bench.h"

#include <cstdint>
#include <vector>

namespace {

// Three plain function pointers put each allocator behind the same indirect call, so the workloads
// below run unchanged over every entry. A block must go back through the release or resize of the
// entry that allocated it. compare takes entry 0 as ours and sets the other two beside it.
struct allocator {
    const char *name;
    void *(*allocate)(size_t);
    void (*release)(void *);
    void *(*resize)(void *, size_t);
};

void *heap_allocate(size_t n) { return HeapAlloc(GetProcessHeap(), 0, n); }
void heap_release(void *p) { HeapFree(GetProcessHeap(), 0, p); }
// p must be a live block: HeapReAlloc, unlike realloc, does not allocate for a null pointer.
void *heap_resize(void *p, size_t n) { return HeapReAlloc(GetProcessHeap(), 0, p, n); }

uint32_t seed = 12345;
// Linear congruential generator modulo 2^32. The low 8 bits are dropped because they repeat with
// short periods; limit must not be zero.
uint32_t next_random(uint32_t limit)
{
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
}

struct workload_step {
    uint32_t slot;
    uint32_t size;
};

// Pairs of a release and an allocation of 8-4096 bytes, 10,000 blocks live.
std::vector<workload_step> steady_steps;
constexpr int kLive = 10000;
constexpr int kSteadySteps = 200000;

double steady(const allocator &a)
{
    // Filled before the clock starts, with sizes from 8 to 8 + 4088 = 4096. These draws move the
    // shared seed on, so the starting sizes differ between allocators; the timed steps do not.
    std::vector<void *> live(kLive);
    for (auto &p : live)
        p = a.allocate(8 + next_random(4089));
    double start = bench::now_seconds();
    for (const workload_step &step : steady_steps) {
        // Releasing before allocating keeps the live count from rising above kLive.
        a.release(live[step.slot]);
        live[step.slot] = a.allocate(step.size);
    }
    double ns = (bench::now_seconds() - start) * 1e9 / kSteadySteps;
    for (void *p : live)
        a.release(p);
    return ns;
}

// Time per malloc of 64 bytes when `areas` free areas of 16 bytes lie ahead
// of the first one that fits (every other block of a run released).
double behind_free_areas(const allocator &a, int areas)
{
    // For areas = 1000 the run has 2001 blocks: 1001 at even indices are released and 1000 at odd
    // indices stay.
    std::vector<void *> run(2 * areas + 1);
    for (auto &p : run)
        p = a.allocate(12);
    // The odd blocks stay live so that released neighbours cannot merge into an area large enough
    // for 64 bytes.
    for (size_t i = 0; i < run.size(); i += 2)
        a.release(run[i]);
    const int count = areas >= 100000 ? 500 : 2000;
    // Sized before the clock starts, so the vector's own allocation is not timed.
    std::vector<void *> fresh(count);
    double start = bench::now_seconds();
    for (auto &p : fresh)
        p = a.allocate(64);
    double ns = (bench::now_seconds() - start) * 1e9 / count;
    for (void *p : fresh)
        a.release(p);
    for (size_t i = 1; i < run.size(); i += 2)
        a.release(run[i]);
    return ns;
}

// A block grown 16 bytes at a time to 64 KB, beside 100 blocks that stay.
double realloc_growth(const allocator &a)
{
    std::vector<void *> neighbours(100);
    for (auto &p : neighbours)
        p = a.allocate(8 + next_random(200));
    const int steps = 4096;
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        void *p = a.allocate(16);
        double start = bench::now_seconds();
        // The first 16 bytes came from allocate, so growth starts at 2 * 16 and ends at 4096 * 16
        // = 65536: 4095 resizes, hence the division by steps - 1.
        for (int i = 2; i <= steps; ++i)
            p = a.resize(p, 16 * i);
        double ns = (bench::now_seconds() - start) * 1e9 / (steps - 1);
        a.release(p);
        if (ns < best)
            best = ns;
    }
    for (void *p : neighbours)
        a.release(p);
    return best;
}

struct thread_work {
    const allocator *a;
    uint32_t seed;
};

constexpr int kThreadLive = 1000;
constexpr int kThreadSteps = 100000;

// Each thread draws from its own generator and releases only blocks it allocated, so the threads
// share no benchmark state that they write; they meet inside the allocator.
DWORD WINAPI contending_thread(void *parameter)
{
    auto *work = static_cast<thread_work *>(parameter);
    uint32_t s = work->seed;
    auto random = [&s](uint32_t limit) {
        s = s * 1103515245u + 12345u;
        return (s >> 8) % limit;
    };
    std::vector<void *> live(kThreadLive);
    for (auto &p : live)
        p = work->a->allocate(8 + random(4089));
    for (int i = 0; i < kThreadSteps; ++i) {
        uint32_t slot = random(kThreadLive);
        work->a->release(live[slot]);
        live[slot] = work->a->allocate(8 + random(4089));
    }
    for (void *p : live)
        work->a->release(p);
    return 0;
}

// Wall time per malloc/free pair with `threads` threads at it together.
double contending(const allocator &a, int threads)
{
    // The threads keep pointers into this vector, so it must not be resized or destroyed before
    // the wait below ends.
    std::vector<thread_work> work(threads);
    std::vector<HANDLE> handles(threads);
    double start = bench::now_seconds();
    for (int t = 0; t < threads; ++t) {
        work[t] = {&a, 777u + 31u * t};
        handles[t] = CreateThread(nullptr, 0, contending_thread, &work[t], 0, nullptr);
    }
    // One call can wait for at most 64 handles, which bounds threads.
    WaitForMultipleObjects(threads, handles.data(), TRUE, INFINITE);
    // The time also covers thread creation, the first fill and the last releases. With 4 threads
    // it is divided by 400,000 pairs, so perfect scaling would give a quarter of the single-thread
    // figure.
    double ns = (bench::now_seconds() - start) * 1e9 / (double(threads) * kThreadSteps);
    for (HANDLE h : handles)
        CloseHandle(h);
    return ns;
}

template <typename Measure>
void compare(const char *name, const allocator (&peers)[3], Measure measure)
{
    // Measured once and reported against both peers, so both ratios share the same figure of ours.
    double ours = measure(peers[0]);
    for (int i = 1; i < 3; ++i)
        bench::report(name, ours, peers[i].name, measure(peers[i]));
}

}  // namespace

int main()
{
    bench::start_library();
    const allocator peers[3] = {
        {"broxlibc", bench::exported<void *(*)(size_t)>("malloc"), bench::exported<void (*)(void *)>("free"),
         bench::exported<void *(*)(void *, size_t)>("realloc")},
        {"HeapAlloc", heap_allocate, heap_release, heap_resize},
        {"msvcrt", bench::peer<void *(*)(size_t)>("msvcrt.dll", "malloc"),
         bench::peer<void (*)(void *)>("msvcrt.dll", "free"),
         bench::peer<void *(*)(void *, size_t)>("msvcrt.dll", "realloc")},
    };

    for (int areas : {1000, 10000, 100000}) {
        char name[64];
        std::snprintf(name, sizeof name, "malloc behind %d free areas", areas);
        compare(name, peers, [areas](const allocator &a) { return behind_free_areas(a, areas); });
    }
    // steady indexes its live blocks with these slots, so they are drawn below kLive, and before
    // steady runs. Drawing them once gives all three allocators the same sequence.
    steady_steps.resize(kSteadySteps);
    for (auto &step : steady_steps)
        step = {next_random(kLive), 8 + next_random(4089)};
    compare("malloc/free, 10,000 live, 8-4096 bytes", peers, steady);
    compare("realloc growth to 64 KB in 16-byte steps", peers, realloc_growth);
    compare("malloc/free pair, 2 threads contending", peers, [](const allocator &a) { return contending(a, 2); });
    compare("malloc/free pair, 4 threads contending", peers, [](const allocator &a) { return contending(a, 4); });
    return 0;
}
