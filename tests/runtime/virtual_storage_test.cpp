// Expanding regions, wiped ranges, the virtual-storage allocator and the
// first-touch commit, seen from compiled code.
#include "brox_test.h"

#include <brox/virtual_storage.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The expected strings below spell out 4096 and 4095, so they depend on this value too.
constexpr uint32_t kPage = 4096;

// F is the whole function-pointer type, so the signature is fixed here and not deduced from the
// arguments as in brox::call. Calls through the result run without the fpu_guard that brox::call
// sets up.
template <typename F>
F entry(const char *name)
{
    return brox::exported<F>(name);
}

// The export is looked up on each call, so a missing one is reported as a failure of the test that
// is running.
auto clear_region = [](expanding_region *r, char *start, int length) {
    entry<void (*)(expanding_region *, char *, int)>("clear_region")(r, start, length);
};
auto wipe_region = [](expanding_region *r, char *start, int length, int clear) {
    entry<void (*)(expanding_region *, char *, int, int)>("wipe_region")(r, start, length, clear);
};
auto register_wiped = [](expanding_region *r, char *start, int length) {
    entry<void (*)(expanding_region *, char *, int)>("register_wiped_region")(r, start, length);
};

// The wiped ranges as offsets from base: "first-last first-last ...".
std::string ranges(const expanding_region &r, const char *base)
{
    // Follows the links without sorting or joining anything, so the text also shows the order of
    // the chain and ranges that touch but stay separate. Both ends are inclusive: 100 bytes at
    // offset 100 read "100-199".
    std::string text;
    for (const wiped_range *w = r.wiped; w; w = w->next)
        text += (text.empty() ? "" : " ") + std::to_string(w->first - base) + "-" + std::to_string(w->last - base);
    return text;
}

// Byte runs as "value x count ...", e.g. "00x1000 80x2000 00x1096".
std::string runs(const char *p, size_t n)
{
    std::string text;
    for (size_t i = 0; i < n;) {
        // j starts at i, where the bytes are equal by definition, so a run has at least one byte
        // and the outer loop advances.
        size_t j = i;
        while (j < n && p[j] == p[i])
            ++j;
        char part[32];
        // The cast keeps a byte such as 0xEE from being sign-extended and printed as ffffffee.
        snprintf(part, sizeof part, "%s%02xx%zu", text.empty() ? "" : " ", static_cast<unsigned char>(p[i]), j - i);
        text += part;
        i = j;
    }
    return text;
}

// One committed page of test memory with a region record of its own.
struct page_region {
    // Members are initialised in declaration order, so page must stay ahead of region, which takes
    // its start and limit from it.
    char *page = static_cast<char *>(VirtualAlloc(nullptr, kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    fill_window window{};
    expanding_region region{nullptr, "test", page, page + kPage, 0, nullptr, nullptr, 0, 0};

    // 0xEE is neither of the fill values 0x00 and 0x80, so bytes that were not filled stand out in
    // runs().
    page_region() { memset(page, 0xEE, kPage); }
    ~page_region() { VirtualFree(page, 0, MEM_RELEASE); }
    // Offsets are relative to the page and may lie before or beyond it; high is exclusive. Until
    // this is called the region has no window. The region then points into this same object, so a
    // copy would still refer to the original's window.
    void set_window(long low, long high)
    {
        window.low = page + low;
        window.high = page + high;
        region.window = &window;
    }
};

TEST(ClearRegion, ZeroFillWithoutAWindowAndOnlyOnce)
{
    page_region p;
    clear_region(&p.region, p.page, kPage);
    EXPECT_EQ(runs(p.page, kPage), "00x4096");
    EXPECT_EQ(ranges(p.region, p.page), "0-4095");
    // The page is already recorded as 0-4095, so the second clear must leave these 0x11 bytes
    // alone.
    memset(p.page, 0x11, kPage);
    clear_region(&p.region, p.page, kPage);
    EXPECT_EQ(runs(p.page, kPage), "11x4096") << "committing the same storage again does not refill it";
}

TEST(ClearRegion, FillWindowPlacements)
{
    // Bytes inside the window become 0x80 and the others 0. A window ending inside the page also
    // splits the record at its end: 1000 to 3000 gives 1000 zeros, 2000 bytes of 0x80 and 1096
    // zeros, recorded as 0-2999 and 3000-4095, which touch but are not joined.
    struct {
        long low, high;
        const char *bytes;
        const char *wiped;
    } cases[] = {
        {1000, 3000, "00x1000 80x2000 00x1096", "0-2999 3000-4095"},     // the middle of the page
        {-500, 3000, "80x3000 00x1096", "0-2999 3000-4095"},             // from before the page
        {1000, 9000, "00x1000 80x3096", "0-4095"},                       // past the page
        {-500, 9000, "80x4096", "0-4095"},                               // the whole page
        {5000, 9000, "00x4096", "0-4095"},                               // beside it
        {0, 4096, "80x4096", "0-4095"},
    };
    for (auto &c : cases) {
        // A new page for each case: ranges recorded by the case before would suppress the fill.
        page_region p;
        p.set_window(c.low, c.high);
        clear_region(&p.region, p.page, kPage);
        EXPECT_EQ(runs(p.page, kPage), c.bytes) << c.low << ".." << c.high;
        EXPECT_EQ(ranges(p.region, p.page), c.wiped) << c.low << ".." << c.high;
        memset(p.page, 0x22, kPage);
        clear_region(&p.region, p.page, kPage);
        EXPECT_EQ(runs(p.page, kPage), "22x4096") << "refilled: " << c.low << ".." << c.high;
    }
}

TEST(WipeRegion, RegisteringKeepsRangesAscending)
{
    // Only addresses are formed from this byte; there is no storage behind the offsets.
    expanding_region r{};
    static char base[1];
    // The rows build on one another, so their order matters. 200+100 starts right after 199, so
    // the first range grows to 299, yet it stays apart from 300-399. 500+100 ends at 599, right
    // before 600, and does not touch 449, so the later range is moved down to 500. 120+500 starts
    // inside 100-299 and is dropped whole, although it reaches past that range's end.
    struct {
        long start, length;
        const char *after;
    } steps[] = {
        {100, 100, "100-199"},
        {300, 100, "100-199 300-399"},
        {200, 100, "100-299 300-399"},                     // extends the range before it
        {50, 50, "50-99 100-299 300-399"},                 // nothing before: a new head
        {400, 50, "50-99 100-299 300-449"},
        {600, 50, "50-99 100-299 300-449 600-649"},
        {500, 100, "50-99 100-299 300-449 500-649"},       // moves the next range's start down
        {460, 10, "50-99 100-299 300-449 460-469 500-649"},
        {460, 40, "50-99 100-299 300-449 460-469 500-649"},  // starts where one starts: done already
        {120, 500, "50-99 100-299 300-449 460-469 500-649"}, // starts inside one: done already
    };
    for (auto &s : steps) {
        register_wiped(&r, base + s.start, static_cast<int>(s.length));
        EXPECT_EQ(ranges(r, base), s.after) << s.start << "+" << s.length;
    }
}

TEST(WipeRegion, ClearFlagFillsOnlyNewRanges)
{
    page_region p;
    // With the flag 0 the range 100-199 is recorded but keeps its bytes. The same call with 1 then
    // finds it recorded and fills nothing; only the new bytes 200-249 are zeroed, and they extend
    // the record to 100-249.
    wipe_region(&p.region, p.page + 100, 100, 0);
    EXPECT_EQ(runs(p.page, 300), "eex300") << "registered only";
    wipe_region(&p.region, p.page + 100, 100, 1);
    EXPECT_EQ(runs(p.page, 300), "eex300") << "already wiped";
    wipe_region(&p.region, p.page + 200, 50, 1);
    EXPECT_EQ(runs(p.page, 300), "eex200 00x50 eex50");
    EXPECT_EQ(ranges(p.region, p.page), "100-249");
}

// ---- The first-touch commit -----------------------------------------------------

MEMORY_BASIC_INFORMATION query(const void *p)
{
    // Zeroed first, so a failed query leaves a State that equals none of the MEM_ values.
    // RegionSize counts from the queried page over the following pages with the same attributes.
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(p, &info, sizeof info);
    return info;
}

// Hands the handler a made-up exception record instead of causing a real fault, so the test can
// read the handler's verdict as a return value. The first information word, 1, marks a write and
// the second is the address accessed.
int touch(const void *address, DWORD code = EXCEPTION_ACCESS_VIOLATION, DWORD flags = CONTEXT_i386 | CONTEXT_CONTROL)
{
    EXCEPTION_RECORD record{};
    record.ExceptionCode = code;
    record.NumberParameters = 2;
    record.ExceptionInformation[0] = 1;
    record.ExceptionInformation[1] = reinterpret_cast<ULONG_PTR>(address);
    CONTEXT context{};
    context.ContextFlags = flags;
    return brox::call<int>("__brox_vc_handler", &record, static_cast<void *>(nullptr), &context,
                           static_cast<void *>(nullptr));
}

// The setting belongs to the library and outlasts a test, so a test that changes it must set it
// back to 1.
void set_commit_pages(int pages) { brox::call<void>("__set_commit_pages", pages); }

TEST(FirstTouch, TheLastPageCommitsOnlyUpToTheLimit)
{
    char *base = brox::call<char *>("setup_expanding_region", "five pages", static_cast<int>(5 * kPage));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(query(base).State, static_cast<DWORD>(MEM_RESERVE)) << "nothing committed at set-up";
    set_commit_pages(4);
    // Four pages starting at page 4 would run past the limit at page 5, so just one is committed.
    // The commit starts at the page boundary, not at the touched byte, and goes upwards: page 3
    // stays reserved.
    EXPECT_EQ(touch(base + 4 * kPage + 10), ExceptionContinueExecution);
    MEMORY_BASIC_INFORMATION last = query(base + 4 * kPage);
    EXPECT_EQ(last.State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(last.RegionSize, kPage);
    EXPECT_EQ(last.Protect, static_cast<DWORD>(PAGE_READWRITE));
    EXPECT_EQ(query(base + 3 * kPage).State, static_cast<DWORD>(MEM_RESERVE));
    EXPECT_EQ(runs(base + 4 * kPage, kPage), "00x4096");

    EXPECT_EQ(touch(base + 5), ExceptionContinueExecution);
    MEMORY_BASIC_INFORMATION first = query(base);
    EXPECT_EQ(first.State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(first.RegionSize, 5 * kPage) << "four pages from the touched one, joining the last";
    // Later tests expect one page at a time, and the granularity checked below is the value after
    // this reset.
    set_commit_pages(1);

    char *reported_base;
    unsigned size, granularity, committed;
    ASSERT_EQ(brox::call<int>("__get_virtual_common_info", "five pages", &reported_base, &size, &granularity,
                              &committed), 1);
    EXPECT_EQ(reported_base, base);
    // The count is not trimmed at the limit: two touches at four pages each give 8, though the
    // region has only 5.
    EXPECT_EQ(committed, 8 * kPage) << "each first touch adds the granularity";
    EXPECT_EQ(granularity, kPage);
}

TEST(FirstTouch, OtherAddressesAndExceptionsArePassedOn)
{
    char *base = brox::call<char *>("setup_expanding_region", "one page", static_cast<int>(kPage));
    static char outside;
    EXPECT_EQ(touch(&outside), ExceptionContinueSearch);
    EXPECT_EQ(touch(base + kPage), ExceptionContinueSearch) << "the limit is outside";
    // The address lies inside the region, so it is the exception code alone that makes the handler
    // pass this one on. The last check shows that none of the refused calls committed the page.
    EXPECT_EQ(touch(base, EXCEPTION_INT_DIVIDE_BY_ZERO), ExceptionContinueSearch);
    EXPECT_EQ(query(base).State, static_cast<DWORD>(MEM_RESERVE));
}

TEST(VirtualRegions, CallersRangeFirstPagesCommittedAndRemoval)
{
    // The test only reserves the range; setup_virtual_region commits and zeroes its first page at
    // once, whereas setup_expanding_region commits nothing until a touch.
    char *range = static_cast<char *>(VirtualAlloc(nullptr, 16 * kPage, MEM_RESERVE, PAGE_NOACCESS));
    auto setup = entry<char *(*)(const char *, int, char *)>("setup_virtual_region");
    auto remove = entry<int (*)(char *, int)>("remove_virtual_region");
    ASSERT_EQ(setup("c:\\work\\prog.exe", 16 * kPage, range), range);
    EXPECT_EQ(query(range).State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(query(range).RegionSize, kPage);
    EXPECT_EQ(runs(range, kPage), "00x4096");

    // The inquiry compares file-name parts, in any case.
    char *base;
    unsigned size, granularity, committed;
    auto info = entry<int (*)(const char *, char **, unsigned *, unsigned *, unsigned *)>("__get_virtual_common_info");
    for (const char *name : {"PROG.EXE", "prog.exe", "D:\\Other\\Prog.Exe"}) {
        // Reset for each name, so an answer left from the name before cannot pass.
        base = nullptr;
        EXPECT_EQ(info(name, &base, &size, &granularity, &committed), 1) << name;
        EXPECT_EQ(base, range) << name;
    }
    // The reported size also counts the distance from the 256 KB boundary at or below the range. A
    // range at 0x350000 lies 0x10000 above 0x340000, so its 65536 bytes are reported as 131072.
    EXPECT_EQ(size, 16 * kPage + (reinterpret_cast<uintptr_t>(range) & (262144 - 1)));
    EXPECT_EQ(committed, kPage);
    EXPECT_EQ(info("other.exe", &base, &size, &granularity, &committed), 0);
    EXPECT_EQ(info("", &base, &size, &granularity, &committed), 0);

    // Removal needs a valid mode and the exact base; a refused call returns 0 and the region can
    // still be found.
    EXPECT_EQ(remove(range, 0), 0) << "mode 0";
    EXPECT_EQ(remove(range + kPage, 0x4000), 0) << "not a region's base";
    EXPECT_EQ(info("prog.exe", &base, &size, &granularity, &committed), 1) << "kept";
    EXPECT_NE(remove(range, 0x4000), 0);
    EXPECT_EQ(query(range).State, static_cast<DWORD>(MEM_RESERVE)) << "decommitted, still reserved";
    EXPECT_EQ(info("prog.exe", &base, &size, &granularity, &committed), 0);
    EXPECT_EQ(touch(range), ExceptionContinueSearch) << "no longer a region";
    // Mode 0x4000 left the reservation in place, so the test releases the range it reserved
    // itself.
    VirtualFree(range, 0, MEM_RELEASE);

    // Given no range, the library finds the storage itself, and mode 0x8000 gives the address
    // space back as well.
    char *own = setup("released", 8 * kPage, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(remove(own, 0x8000), 0);
    EXPECT_EQ(query(own).State, static_cast<DWORD>(MEM_FREE));
}

TEST(VirtualRegions, FortranInquiryTakesABlankPaddedName)
{
    auto setup = entry<char *(*)(const char *, int, char *)>("setup_virtual_region");
    char *range = setup("c:\\dir\\fortran.exe", 4 * kPage, nullptr);
    auto info = entry<int (*)(const char *, char **, unsigned *, unsigned *, unsigned *, int)>("GET_VIRTUAL_COMMON_INFO#");
    // Starting values other than 0 make the clearing visible when the name is not found.
    char *base = reinterpret_cast<char *>(1);
    unsigned size = 1, granularity = 1, committed = 1;
    // The last argument is the length of the name with its blanks: 11 letters and 3 blanks make
    // 14.
    EXPECT_EQ(info("FORTRAN.EXE   ", &base, &size, &granularity, &committed, 14), 1);
    EXPECT_EQ(base, range);
    EXPECT_EQ(info("none.exe      ", &base, &size, &granularity, &committed, 14), 0);
    EXPECT_EQ(base, nullptr) << "the four are cleared first";
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(info("    ", &base, &size, &granularity, &committed, 4), 0);
    entry<int (*)(char *, int)>("remove_virtual_region")(range, 0x8000);
}

// ---- __vmalloc ------------------------------------------------------------------

struct vmalloc_entries {
    char *(*vmalloc)(unsigned) = entry<char *(*)(unsigned)>("__vmalloc");
    void (*vfree)(void *) = entry<void (*)(void *)>("__vfree");
    char *(*shrink)(void *, unsigned) = entry<char *(*)(void *, unsigned)>("__shrink_vmalloc");
};

TEST(Vmalloc, SizesRoundToFourAndExactFitComesFirst)
{
    // The names bind to the members in their declaration order, so the two lists must agree.
    auto [vmalloc, vfree, shrink] = vmalloc_entries{};
    char *a = vmalloc(5);
    ASSERT_NE(a, nullptr);
    char *b = vmalloc(8);
    // Offsets from a: a takes 0-7, b 8-15 and c starts at 16. Once b is free again, the two
    // requests for 4 bytes get 8 and then 12.
    EXPECT_EQ(b, a + 8) << "5 bytes take 8";
    char *c = vmalloc(1);
    EXPECT_EQ(c, b + 8);
    vfree(a);
    char *d = vmalloc(8);
    EXPECT_EQ(d, a) << "the freed block fits exactly";
    vfree(b);
    char *e = vmalloc(4);
    EXPECT_EQ(e, b) << "first fit splits a free block from its front";
    char *f = vmalloc(4);
    EXPECT_EQ(f, b + 4);
    char *empty = vmalloc(0);
    char *after_empty = vmalloc(4);
    EXPECT_NE(empty, after_empty) << "a block of 0 bytes still has an address of its own";
    vfree(empty);
    vfree(after_empty);
    // A null pointer and an address that is no block must both be accepted without effect.
    vfree(nullptr);
    static char elsewhere;
    vfree(&elsewhere);
    for (char *p : {c, d, e, f})
        vfree(p);
}

TEST(Vmalloc, LargeRequestsTakeARegionOfTheirOwn)
{
    auto [vmalloc, vfree, shrink] = vmalloc_entries{};
    char *small = vmalloc(16);
    // 52428801 is one byte more than 800 units of 64 KB, so 801 units are reserved: 52494336
    // bytes. The byte at 52428800 therefore still belongs to the block, and the one at 52494336
    // does not.
    char *big = vmalloc(52428801);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 65536, 0u);
    MEMORY_BASIC_INFORMATION reserved{};
    VirtualQuery(big, &reserved, sizeof reserved);
    EXPECT_EQ(query(big + 52428800).State, static_cast<DWORD>(MEM_RESERVE)) << "rounded up to 64 KB";
    EXPECT_EQ(query(big + 52494336).AllocationBase == big, false) << "and no further";
    char *next = vmalloc(16);
    EXPECT_TRUE(next < big || next >= big + 52494336) << "its tail is empty";
    // Small requests go on in the shared storage right behind small, as if big had not been
    // allocated.
    EXPECT_EQ(next, small + 16);
    EXPECT_EQ(shrink(small, 32), nullptr) << "no growth";
    EXPECT_EQ(vmalloc(0x80000000u), nullptr);
    vfree(big);
    vfree(small);
    vfree(next);
}

TEST(Vmalloc, ShrinkInPlace)
{
    auto [vmalloc, vfree, shrink] = vmalloc_entries{};
    char *p = vmalloc(64);
    EXPECT_EQ(shrink(p, 64), p);
    EXPECT_EQ(shrink(p, 16), p);
    // Cutting 64 bytes to 16 frees 48, and a request for exactly 48 must get that piece.
    EXPECT_EQ(vmalloc(48), p + 16) << "the cut-off end is free again";
    EXPECT_EQ(shrink(nullptr, 8), nullptr);
    EXPECT_EQ(shrink(p, 0), nullptr);
    EXPECT_EQ(shrink(p + 4, 2), p + 4) << "not a block: unchanged";
    // The higher block goes first: a freed block can join free storage that starts at its end, but
    // not a free block before it.
    vfree(p + 16);
    vfree(p);
}

// The free-chain primitives on chains of the test's own.
TEST(Vmalloc, ExtractAndPutBack)
{
    auto extract = entry<char *(*)(vregion_block *, vstorage_region *, unsigned)>("__extract_storage_size");
    auto putback = entry<void (*)(vregion_block *, vstorage_region *)>("putback_free_chain");
    static char base[1];
    // The region covers offsets 0-1199, with 40 free bytes at 100 and the tail, 1000 bytes, at
    // 200.
    auto *tail = new vstorage_region{nullptr, 1000, base + 200};
    auto *hole = new vstorage_region{tail, 40, base + 100};
    vregion_block region{nullptr, 1200, base, nullptr, hole};

    EXPECT_EQ(extract(&region, hole, 40), base + 100);
    EXPECT_EQ(region.free, tail) << "an exact non-tail block leaves the free chain";
    EXPECT_EQ(region.used, hole);
    // Taking all of the tail leaves its record on the free chain with size 0 at the region's end,
    // 1200, so the bytes handed out get another record, at the head of the used chain.
    EXPECT_EQ(extract(&region, tail, 1000), base + 200);
    EXPECT_EQ(region.free, tail) << "the tail stays, empty";
    EXPECT_EQ(tail->size, 0u);
    EXPECT_EQ(tail->address, base + 1200);

    // Back: a block ending where the tail starts joins it; one after a free
    // block is not joined to that block.
    vstorage_region *last = region.used;  // 1000 bytes at 200
    // The block is unlinked from the used chain by hand before it is passed to putback_free_chain.
    region.used = last->next;
    putback(&region, last);
    EXPECT_EQ(region.free, tail);
    EXPECT_EQ(tail->address, base + 200);
    EXPECT_EQ(tail->size, 1000u);
    vstorage_region *first = region.used;  // 40 bytes at 100
    region.used = nullptr;
    // Shortened to end at 120, so that it leaves room for a neighbour and does not reach the tail
    // at 200.
    first->size = 20;
    putback(&region, first);
    EXPECT_EQ(region.free, first);
    EXPECT_EQ(first->next, tail);
    // Covers 120-139: it starts where first ends and stops short of the tail, so it goes between
    // them in address order as a record of its own.
    auto *after_first = new vstorage_region{nullptr, 20, base + 120};
    putback(&region, after_first);
    EXPECT_EQ(first->next, after_first) << "not merged with the block before it";
    EXPECT_EQ(after_first->next, tail);
}

TEST(GlobalAlloc, CommittedPagesAnywhere)
{
    auto *p = brox::call<char *>("__global_alloc", 10000u);
    ASSERT_NE(p, nullptr);
    // 10000 bytes span more than two pages; writing them all would fault if any were not
    // committed.
    memset(p, 1, 10000);
    EXPECT_NE(brox::call<int>("__global_free", p), 0);
    EXPECT_EQ(query(p).State, static_cast<DWORD>(MEM_FREE));
}

}  // namespace
