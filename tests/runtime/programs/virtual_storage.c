/* Expanding regions, virtual storage and virtual common blocks as programs
 * touch them, one case per argument: pages are committed by the library's
 * exception handler (or by __brox_vc_handler where the program installs it)
 * on their first touch. */
#include <brox/runtime.h>
#include <brox/virtual_storage.h>
#include <string.h>
#include "program_catchers.h"
#include "test_output.h"
#include "win32_min.h"

/* Each case sets up a region or common block through the library, touches or queries it, and
   prints page states, byte runs or messages; main passes the table of cases to run_named_case.
   Page states come from VirtualQuery, which reports on a page without touching it, so a check does
   not commit what it checks. Accesses meant to fault go through volatile pointers, so the compiler
   keeps them and their order. Where storage is bad or lost, the closing message appears only if
   control comes back. */
typedef struct {
    void *base, *allocation_base;
    unsigned allocation_protect, region_size, state, protect, type;
} memory_information;
/* Windows fills memory_information by position, seven four-byte words in a 32-bit program, so its
   members must keep their order. */
unsigned WINAPI VirtualQuery(const void *address, memory_information *info, unsigned length);
int WINAPI VirtualFree(void *address, unsigned long size, unsigned type);

enum { kPage = 4096, kReserve = 0x2000, kCommit = 0x1000, kRelease = 0x8000 };

static const char *state_of(const void *p)
{
    memory_information info;
    VirtualQuery(p, &info, sizeof info);
    return info.state == kCommit ? "committed" : info.state == kReserve ? "reserved" : "free";
}

static void put_state(const char *label, const void *p)
{
    put_text(label);
    put_text(" ");
    put_text(state_of(p));
    put_text("\n");
}

/* Byte runs, as "00x1000 80x2000". */
static void put_runs(const unsigned char *p, unsigned n)
{
    for (unsigned i = 0; i < n;) {
        unsigned j = i;
        /* j starts at i, so each pass takes at least one byte and the outer loop advances; j < n
           is tested before p[j] is read. */
        while (j < n && p[j] == p[i])
            ++j;
        if (i)
            put_text(" ");
        put_unsigned(p[i], 16, 2);
        put_text("x");
        put_unsigned(j - i, 10, 1);
        i = j;
    }
    put_text("\n");
}

/* An address range that nothing uses now. */
static char *free_range(unsigned size)
{
    /* Windows picks the address, and the release (whose size must be 0) gives it up again. Nothing
       holds the range afterwards, so callers use it before allocating anything else. */
    char *p = VirtualAlloc(0, size, kReserve, 1);
    VirtualFree(p, 0, kRelease);
    return p;
}

static unsigned committed_amount(const char *name)
{
    char *base;
    unsigned size, granularity, committed;
    /* An unknown name gives 0xFFFFFFFF, which touch_pages would print as -1. */
    return __get_virtual_common_info(name, &base, &size, &granularity, &committed) ? committed : 0xFFFFFFFF;
}

static void touch_pages(void)
{
    volatile char *r = setup_expanding_region("touched", 64 * kPage);
    __set_commit_pages(2);
    r[0] = 1;
    /* Pages 1 and 6 follow a written page and pages 2 and 7 lie one further on, so the states
       below show how far a commit of two pages reaches. */
    r[5 * kPage + 7] = 2;
    /* A read of a page not yet written is a first touch too. */
    put_int_line("read", r[10 * kPage + 100]);
    put_int_line("wrote", r[0] + r[5 * kPage + 7]);
    put_state("page 0", (char *)r);
    put_state("page 1", (char *)r + kPage);
    put_state("page 2", (char *)r + 2 * kPage);
    put_state("page 6", (char *)r + 6 * kPage);
    put_state("page 7", (char *)r + 7 * kPage);
    put_int_line("committed", (int)committed_amount("touched"));
}

static void touch_vmalloc(void)
{
    volatile char *p = __vmalloc(1 << 20);
    /* The highest byte, offset 1048575, is written before any lower one, so the touch cannot lean
       on earlier pages. */
    p[(1 << 20) - 1] = 7;
    p[0] = 1;
    put_int_line("last byte", p[(1 << 20) - 1]);
    put_int_line("next byte, untouched", p[(1 << 20) - 2]);
}

/* __brox_vc_handler as the program's only handler, linked at FS:[0]. */
__attribute__((noinline)) static void touch_under_vc_handler(volatile char *r)
{
    struct {
        void *next;
        void *handler;
    } frame = {0, (void *)__brox_vc_handler};
    /* Saves the old head of the handler chain in frame.next, then makes frame the head. The memory
       clobber tells the compiler that frame changed and keeps the store to r after the linking. */
    __asm__ volatile("movl %%fs:0, %%eax\n\tmovl %%eax, (%0)\n\tmovl %0, %%fs:0" : : "r"(&frame) : "eax", "memory");
    r[3 * kPage] = 9;
    put_int_line("read back", r[3 * kPage]);
    /* The frame lives on this function's stack, so it must be unlinked before the return. */
    __asm__ volatile("movl %0, %%fs:0" : : "r"(frame.next) : "memory");
}

static void vc_handler(void)
{
    volatile char *r = setup_expanding_region("vc", 8 * kPage);
    REMOVE_BROX_HANDLER();
    touch_under_vc_handler(r);
    put_state("page 3", (char *)r + 3 * kPage);
}

static void common_block_with_window(void)
{
    char *address = free_range(16 * kPage);
    /* The window covers bytes 1000 to 2999 of the second page, leaving 1096 after it, so a fill of
       the window alone breaks the runs at 1000 and 3000. */
    virtual_common_descriptor d = {address, 8 * kPage, 0, BROX_COMMON_INFO_TAG, 0, 1, address + kPage + 1000, 2000};
    __get_virtual_common_block(GetModuleHandleA(0), &d);
    put_int_line("descriptor size", (int)d.size);
    put_state("first page", address);
    put_runs((unsigned char *)address, kPage);
    /* Asked before second[5] is read, since that read is itself a touch. */
    put_state("second page", address + kPage);
    volatile char *second = address + kPage;
    put_int_line("read", second[5]);
    put_runs((unsigned char *)address + kPage, kPage);

    put_text("block at ");
    put_hex((unsigned)address);
    put_text("\n");
    put_text(brox_captured_debug_output());

    char name[260];
    GetModuleFileNameA(0, name, sizeof name);
    const char *part = strrchr(name, '\\') ? strrchr(name, '\\') + 1 : name;
    char upper[260];
    /* The assignment also copies the terminator, whose zero value ends the loop; 'p' (112) becomes
       'P' (80). */
    for (int i = 0; (upper[i] = part[i] >= 'a' && part[i] <= 'z' ? part[i] - 32 : part[i]); ++i)
        ;
    char *base;
    unsigned size, granularity, committed;
    int found = __get_virtual_common_info(upper, &base, &size, &granularity, &committed);
    /* base is compared only after a successful lookup, as it has no value of its own before. */
    put_text(found && base == address ? "found by the program's name in upper case\n" : "not found\n");

    /* A block already set up (size 0): its window is filled at once. */
    static unsigned char plain[64];
    /* The window is bytes 16 to 47 of plain, so 16 bytes on either side show whether the fill
       stays inside it. */
    virtual_common_descriptor again = {0, 0, 0, BROX_COMMON_INFO_TAG, 0, 1, (char *)plain + 16, 32};
    __get_virtual_common_block(GetModuleHandleA(0), &again);
    put_runs(plain, sizeof plain);
}

static void common_block_conflict(void)
{
    char *address = free_range(16 * kPage);
    virtual_common_descriptor d = {address, 4 * kPage, 0, 0, 0, 0, 0, 0};
    __get_virtual_common_block(GetModuleHandleA(0), &d);
    put_text("first block placed\n");
    /* Starts one page into the first block: that one holds pages 0 to 3, this one asks for 1 to 4,
       so three pages overlap. */
    virtual_common_descriptor e = {address + kPage, 4 * kPage, 0, 0, 0, 0, 0, 0};
    __get_virtual_common_block(GetModuleHandleA(0), &e);
    put_text("second block placed\n");
}

static void debugger_lines(void)
{
    /* GetProcAddress yields the address of the exported variable itself, so the writes below
       change the library's own setting. */
    volatile int *debugged = (volatile int *)GetProcAddress(GetModuleHandleA("broxlibc.dll"), "__debugged");
    char long_name[201];
    memset(long_name, 'n', 200);
    long_name[200] = 0;
    *debugged = 1;
    setup_expanding_region("named", kPage);
    setup_expanding_region(0, kPage);
    setup_expanding_region(long_name, kPage);
    *debugged = 2;
    char *plain = setup_expanding_region("plain", kPage);
    remove_virtual_region(plain, kRelease);
    *debugged = 0;
    const char *sent = brox_captured_debug_output();
    put_text(sent);
    int longest = 0;
    for (const char *line = sent; *line;) {
        const char *end = strchr(line, '\n');
        /* The length counts the newline, so "abc" and its newline give 4. Every line must end in a
           newline, the last included, or strchr finds no end. */
        int length = (int)(end - line) + 1;
        longest = length > longest ? length : longest;
        line = end + 1;
    }
    put_int_line("longest line", longest);
}

static void unknown_processor(void)
{
    /* A hand-made access violation with two parameters, 1 for a write and 0 for the address. The
       handler is called directly, with no real fault, and gets a context of zeros. */
    unsigned record[20] = {0xC0000005, 0, 0, 0, 2, 1, 0};
    unsigned context[204] = {0};
    __brox_vc_handler(record, 0, context, 0);
    put_text("returned\n");
}

static void touch_refused(void)
{
    volatile char *r = setup_expanding_region("released", 16 * kPage);
    /* Frees the region behind the library's back, without remove_virtual_region, so the store
       below hits an address that is no longer reserved. */
    VirtualFree((char *)r, 0, kRelease);
    r[0] = 1;
    put_text("touched\n");
}

static void common_unable(void)
{
    /* Windows keeps its shared data page at this address in every process, so the range cannot be
       reserved. */
    setup_common_block_region("prog.exe", (char *)0x7FFE0000, 65536, 0);
    put_text("placed\n");
}

static void commit_refused(void)
{
    /* The range is neither reserved nor committed, so its pages cannot be committed. */
    setup_virtual_region("nowhere", 16 * kPage, free_range(16 * kPage));
    put_text("set up\n");
}

static void check_mode_memory(void)
{
    /* As an unsigned 32-bit size this is 4294963200 bytes, more than a 32-bit process can reserve. */
    setup_expanding_region("checking", -4096);
    put_text("set up\n");
}

static const struct named_case cases[] = {
    {"touch", touch_pages},
    {"touch_refused", touch_refused},
    {"vmalloc", touch_vmalloc},
    {"vc_handler", vc_handler},
    {"common_block", common_block_with_window},
    {"common_conflict", common_block_conflict},
    {"common_unable", common_unable},
    {"commit_refused", commit_refused},
    {"check_mode_memory", check_mode_memory},
    {"debugger_lines", debugger_lines},
    {"unknown_processor", unknown_processor},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
