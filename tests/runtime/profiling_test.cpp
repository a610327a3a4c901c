// Line profiling through its exports: call sites built as compiled code
// lays them out, run from executable pages, rewritten on their first run.
#include "brox_test.h"
#include "register_harness.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using harness::register_call;

// The call opcode sits at offset 10, its displacement at 11 and the return address at 15. The
// rewrite starts at this same offset, so the comparison of the rewritten bytes uses it too.
constexpr int kCallAt = 10;   // push line (5 bytes), push file (5), then the call

// A profiled line: "push line; push file; call __PROFILE", nine bytes the
// rewrite may take, "add esp, 8; ret".
struct profiled_line {
    // One page per site, released by the destructor. The object is its only owner, so sites are
    // used in place or by pointer, as the loop over a, b, c and d does.
    unsigned char *code;
    // The page is writable while the bytes are laid down and gets the requested protection last,
    // so a read-only site can be built as well. The file name goes in as a pointer, not as text,
    // so the string must outlive the site; literals do.
    explicit profiled_line(const char *file, int32_t line, DWORD protection = PAGE_EXECUTE_READWRITE)
    {
        code = static_cast<unsigned char *>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_EXECUTE_READWRITE));
        // The line is pushed first and the file second, which leaves the file on top of the stack
        // as the first argument and the line as the second.
        std::vector<unsigned char> b = {0x68};
        b.insert(b.end(), reinterpret_cast<unsigned char *>(&line), reinterpret_cast<unsigned char *>(&line) + 4);
        b.push_back(0x68);
        b.insert(b.end(), reinterpret_cast<const unsigned char *>(&file),
                 reinterpret_cast<const unsigned char *>(&file) + 4);
        b.push_back(0xE8);
        // Four placeholder bytes: the displacement depends on where the page lies and is patched
        // in after the copy.
        b.insert(b.end(), 4, 0);
        // With the five bytes of the call these nine give the 14 bytes the rewritten counter code
        // occupies, offsets 10 to 23.
        b.insert(b.end(), 9, 0x90);
        // These bytes follow at offset 24, outside the rewritten range. The pushes at the start
        // still run after the rewrite, so their eight bytes must still be taken off here.
        b.insert(b.end(), {0x83, 0xC4, 0x08, 0xC3});
        memcpy(code, b.data(), b.size());
        auto target = reinterpret_cast<uintptr_t>(brox::exported<void *>("__PROFILE"));
        // A relative call counts from the instruction after it, here code + 15.
        int32_t displacement = static_cast<int32_t>(target - reinterpret_cast<uintptr_t>(code + kCallAt + 5));
        memcpy(code + kCallAt + 1, &displacement, 4);
        DWORD old;
        VirtualProtect(code, 4096, protection, &old);
    }
    ~profiled_line() { VirtualFree(code, 0, MEM_RELEASE); }
    void run() const { reinterpret_cast<void (*)()>(code)(); }
    DWORD protection() const
    {
        MEMORY_BASIC_INFORMATION page;
        VirtualQuery(code, &page, sizeof page);
        return page.Protect;
    }
};

// Looks a counter up by name and line. The tests expect null when no block covers the line, so
// callers check before they read through the result.
uint64_t *location(const char *file, int32_t line)
{
    return brox::exported<uint64_t *(*)(const char *, int32_t)>("__profile_location")(file, line);
}

// The three words at the start of a block, with the pointers held as 32-bit numbers. The counters
// follow at offset 12, which gives 12 + 1024 * 8 = 8,204 bytes.
struct block_view {
    uint32_t next, file, first_line;
};

}  // namespace

TEST(LineProfiling, ARunSiteCountsThroughTheRewrittenCode)
{
    // The second pass uses a page that cannot be written, so the rewrite has to lift the
    // protection for a moment and put it back.
    for (DWORD protection : {DWORD(PAGE_EXECUTE_READWRITE), DWORD(PAGE_EXECUTE_READ)}) {
        // Counters outlive the site that made them. Each pass needs its own file name, or the
        // lookup before the first run would find the counter of the pass before.
        const char *file = protection == PAGE_EXECUTE_READ ? "counted_ro.f90" : "counted.f90";
        profiled_line line(file, 77, protection);
        EXPECT_EQ(location(file, 77), nullptr);
        // The first run goes through the call and the next two through the code that replaced it.
        // A total of 3 shows that the rewriting run is counted too.
        for (int i = 0; i < 3; ++i)
            line.run();
        uint64_t *counter = location(file, 77);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(*counter, 3u);
        uint32_t low = reinterpret_cast<uint32_t>(counter), high = low + 4;
        // The zeros at offsets 2 and 9 are filled in below with the addresses of the counter's low
        // and high words.
        unsigned char expected[14] = {0x83, 0x05, 0, 0, 0, 0, 0x01, 0x83, 0x15, 0, 0, 0, 0, 0x00};
        memcpy(expected + 2, &low, 4);
        memcpy(expected + 9, &high, 4);
        EXPECT_EQ(memcmp(line.code + kCallAt, expected, 14), 0);
        EXPECT_EQ(line.protection(), protection) << "the page's protection is restored";
        // The carry reaches the high word.
        *counter = 0xFFFFFFFFull;
        line.run();
        EXPECT_EQ(*counter, 0x100000000ull);
    }
}

TEST(LineProfiling, BlocksCoverOneFileAnd1024Lines)
{
    profiled_line a("blocks.f90", 5), b("blocks.f90", 1029), c("blocks.f90", 900), d("other.f90", 5);
    // The run order decides the list order checked below: a makes block 0, b makes block 1024, c
    // finds a's block, and d's block comes last and so becomes the head.
    for (const profiled_line *line : {&a, &b, &c, &d})
        line->run();
    uint64_t *five = location("blocks.f90", 5), *nine_hundred = location("blocks.f90", 900);
    uint64_t *beyond = location("blocks.f90", 1029);
    ASSERT_TRUE(five && nine_hundred && beyond);
    // Both lines share a block, so their counters are 900 - 5 = 895 entries of eight bytes apart.
    EXPECT_EQ(reinterpret_cast<char *>(nine_hundred) - reinterpret_cast<char *>(five), 895 * 8);
    EXPECT_EQ(location("BLOCKS.F90", 5), five) << "names compare without regard to case";
    EXPECT_NE(location("other.f90", 5), five);
    // 2048 is the first line past the block that starts at 1024.
    EXPECT_EQ(location("blocks.f90", 2048), nullptr);
    EXPECT_EQ(location("blocks.f90", -1), nullptr);

    // The list: new blocks at its head; each 8,204 bytes with its first line.
    std::vector<int32_t> firsts;
    block_view *upper = nullptr;
    auto head = brox::exported<block_view *(*)()>("__profile_head_block")();
    EXPECT_STREQ(reinterpret_cast<const char *>(head->file), "other.f90") << "the newest block is the head";
    // Blocks of other files, including those from other tests in this process, may be in the list,
    // hence the filter by name. The walk goes from newest to oldest, so 1024 is met before 0.
    for (auto *block = head; block; block = reinterpret_cast<block_view *>(block->next))
        if (strcmp(reinterpret_cast<const char *>(block->file), "blocks.f90") == 0) {
            firsts.push_back(static_cast<int32_t>(block->first_line));
            if (block->first_line == 1024)
                upper = block;
        }
    EXPECT_EQ(firsts, (std::vector<int32_t>{1024, 0}));
    // The entry is 1029 - 1024 = 5, so the counter lies 12 + 40 = 52 bytes into the block.
    EXPECT_EQ(reinterpret_cast<char *>(beyond), reinterpret_cast<char *>(upper) + 12 + 5 * 8)
        << "line 1029 is entry 5 of the block from line 1024";
}

namespace {

// "call PROFILE#; .long n; ret"
struct numbered_point {
    unsigned char *code;
    // The call's return address, code + 5, is the inline number and not an instruction. The callee
    // has to read it there and return four bytes further on, to the ret at offset 9.
    explicit numbered_point(uint32_t n)
    {
        code = static_cast<unsigned char *>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_EXECUTE_READWRITE));
        auto target = reinterpret_cast<uintptr_t>(brox::exported<void *>("PROFILE#"));
        int32_t displacement = static_cast<int32_t>(target - reinterpret_cast<uintptr_t>(code + 5));
        code[0] = 0xE8;
        memcpy(code + 1, &displacement, 4);
        memcpy(code + 5, &n, 4);
        code[9] = 0xC3;
    }
    ~numbered_point() { VirtualFree(code, 0, MEM_RELEASE); }
};

// A view of the runtime's own data. Growth can move the table, so the test reads the pointer again
// through common for each check and keeps no copy.
struct prfpt {
    uint32_t capacity;
    int32_t *table;
};

}  // namespace

TEST(NumberedProfiling, CountsKeepRegistersAndGrowTheTable)
{
    // The exact counts below hold only if nothing else in the process has used these counters
    // before.
    auto *common = brox::exported<prfpt *>("PRFPT#_");
    numbered_point one(1), three_thousand(3000), second(2);
    // Each register gets its own value, so a swap shows up as well as a loss. The second pass
    // repeats the check once counter 1 has already been counted.
    for (int i = 0; i < 2; ++i) {
        register_call call{};
        call.target = one.code;
        call.eax = 0xA1A1A1A1;
        call.ecx = 0xC1C1C1C1;
        call.edx = 0xD1D1D1D1;
        call.esi = 0x51515151;
        call.edi = 0xE1E1E1E1;
        harness::register_harness(&call);
        EXPECT_EQ(call.eax_out, call.eax);
        EXPECT_EQ(call.ecx_out, call.ecx);
        EXPECT_EQ(call.edx_out, call.edx);
        EXPECT_EQ(call.esi_out, call.esi);
        EXPECT_EQ(call.edi_out, call.edi);
        EXPECT_EQ(call.ebx_out, harness::kKeptEbx);
        EXPECT_EQ(call.ebp_out, harness::kKeptEbp);
        EXPECT_EQ(call.esp_delta, 0) << "the return is behind the inline word";
    }
    EXPECT_EQ(common->capacity, 1024u);
    EXPECT_EQ(common->table[0], 2) << "counter 1 at index 0";
    // Counter 2 is counted before the table grows, so its 1 at index 1 must survive the copy.
    reinterpret_cast<void (*)()>(second.code)();
    reinterpret_cast<void (*)()>(three_thousand.code)();
    // Counter 3000 needs index 2999, beyond 1024 entries; 3 * 1024 = 3072 is the next multiple
    // that holds it.
    EXPECT_EQ(common->capacity, 3072u);
    EXPECT_EQ(common->table[0], 2) << "the old counters are copied";
    EXPECT_EQ(common->table[1], 1);
    EXPECT_EQ(common->table[2999], 1);
    // The last entry of the grown part must read as zero, not as whatever the memory held.
    EXPECT_EQ(common->table[3071], 0);
    // A counter past 2^31 - 1 stays negative.
    common->table[1] = 0x7FFFFFFF;
    // One more than 0x7FFFFFFF wraps to INT32_MIN. The run after that must leave the value alone
    // and not count on to INT32_MIN + 1.
    reinterpret_cast<void (*)()>(second.code)();
    EXPECT_EQ(common->table[1], INT32_MIN);
    reinterpret_cast<void (*)()>(second.code)();
    EXPECT_EQ(common->table[1], INT32_MIN);
}

namespace {

// Written by the handler and read by the test after each entry returns. The test resets the count
// before its first call.
uint32_t eax_at_breakpoint;
int breakpoints;

// The debugger's side: notes EAX at the breakpoint and goes on after it.
LONG CALLBACK on_breakpoint(EXCEPTION_POINTERS *exception)
{
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT)
        return EXCEPTION_CONTINUE_SEARCH;
    ++breakpoints;
    eax_at_breakpoint = exception->ContextRecord->Eax;
    // The saved EIP may point at the breakpoint byte or already past it. It is moved only in the
    // first case: left there, the breakpoint would fire again without end, and moved in the
    // second, it would skip a byte of real code.
    auto *at = reinterpret_cast<const unsigned char *>(exception->ContextRecord->Eip);
    if (*at == 0xCC)
        exception->ContextRecord->Eip += 1;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// __dbg_profile_location with EBX the file name and EAX the line.
extern "C" __attribute__((naked)) void dbg_location(void *, const char *, int32_t)
{
    // A naked function has no prologue, so the offsets are exact: after the push, the return
    // address is at 4, the target at 8, the file at 12 and the line at 16. EBX belongs to the
    // caller and is saved around the call.
    asm("pushl %ebx\n\t"
        "movl 8(%esp), %ecx\n\t"
        "movl 12(%esp), %ebx\n\t"
        "movl 16(%esp), %eax\n\t"
        "call *%ecx\n\t"
        "popl %ebx\n\t"
        "ret");
}

}  // namespace

TEST(LineProfiling, DebuggerEntriesStopWithTheirAnswerInEax)
{
    profiled_line line("debugger.f90", 12);
    line.run();
    // The handler must be in place before either entry runs, or nothing would take the breakpoint.
    // The 1 puts it ahead of the handlers already registered.
    void *handler = AddVectoredExceptionHandler(1, on_breakpoint);
    breakpoints = 0;
    brox::exported<void (*)()>("__dbg_profile_head_block")();
    EXPECT_EQ(breakpoints, 1);
    EXPECT_EQ(eax_at_breakpoint, reinterpret_cast<uint32_t>(brox::exported<void *(*)()>("__profile_head_block")()));
    dbg_location(brox::exported<void *>("__dbg_profile_location"), "DEBUGGER.F90", 12);
    EXPECT_EQ(breakpoints, 2);
    EXPECT_EQ(eax_at_breakpoint, reinterpret_cast<uint32_t>(location("debugger.f90", 12)));
    dbg_location(brox::exported<void *>("__dbg_profile_location"), "debugger.f90", 5000);
    EXPECT_EQ(eax_at_breakpoint, 0u) << "no block covers the line";
    RemoveVectoredExceptionHandler(handler);
}
