/* The storage allocator's visible rules, as a program sees them.
 *
 *   storage layout    block areas, carving and merging, realloc, calloc, reports
 *   storage entries   operator new, the new-handler, the Fortran entries
 *   storage events    allocation events and their break number
 *   storage breaks    breaks at the allocation and release of a block
 *   storage trace     the trace file "dumpmem.dbg"
 *   storage chains    print_memory_chain
 *   storage low_memory trap|notrap   pages that cannot be committed
 *   storage regions   the one further region
 *   storage fail CASE a run-time error (see the table in fail())
 *
 * The layout facts first prime the node pool (storage_prime.h) so that no pool
 * refill falls inside a fact; each fact releases what it allocated, which
 * leaves the heap as it found it. */
#include <brox/runtime.h>
#include <brox/storage.h>
#include <stdlib.h>
#include <string.h>
#include "iat_hook.h"
#include "storage_prime.h"
#include "test_output.h"
#include "win32_min.h"

/* Exercises the runtime library's storage allocator from outside and prints what it observes,
   mostly as a label followed by a number, so the output itself is the result. main picks a case by
   name from the table at the end; fail picks again from a table of its own. Facts are read off
   pointer distances, the header word in front of a block, the library's own reports, and counters
   raised by hooks and handlers. The heap is shared state: layout facts hold only while the free
   list is in the expected shape, so the order of malloc and free calls matters throughout. */
typedef struct {
    unsigned code;
} exception_record;
/* The context stays a plain byte pointer because one field is needed, reached through CONTEXT_EIP. */
typedef struct {
    exception_record *record;
    unsigned char *context;
} exception_pointers;
void *WINAPI AddVectoredExceptionHandler(unsigned first, long(WINAPI *handler)(exception_pointers *));
void *WINAPI CreateFileA(const char *name, unsigned access, unsigned share, void *security, unsigned disposition,
                         unsigned flags, void *template_file);
int WINAPI ReadFile(void *file, void *buffer, unsigned count, unsigned *read, void *overlapped);
int WINAPI CloseHandle(void *handle);
void *WINAPI GetProcessHeap(void);
int (*__set_exception_trap(int trap, int (*procedure)(void)))(void);
#define GENERIC_READ 0x80000000u
#define MEM_COMMIT 0x1000u
#define OPEN_EXISTING 3
/* Byte offset of Eip in the 32-bit x86 CONTEXT record; it holds for that architecture only. */
#define CONTEXT_EIP 184

#define EXTRA BROX_HEADER_EXTRA_BYTES
#define FROM_NEW BROX_HEADER_FROM_NEW

/* The word just before the block carries its flag bits. p must be the start of a block: an inner
   pointer would read user data instead. */
static unsigned header(const void *p) { return ((const unsigned *)p)[-1]; }
static int bit(unsigned word, unsigned mask) { return (word & mask) != 0; }

static void put_flag(const char *label, int value)
{
    put_text(label);
    put_int(value);
}

/* Bytes the free list gains when p is released. */
static int released_area(void *p)
{
    int before = __report_memory_available();
    free(p);
    return __report_memory_available() - before;
}

/* Measures areas by distance: two blocks carved one after the other lie as far apart as the first
   one's area. This needs a free list without a fitting hole, which is why it runs first after
   priming. */
static void areas(void)
{
    char *a = malloc(0), *b = malloc(0);
    put_flag("malloc(0): blocks ", (int)(b - a));
    put_flag(" bytes apart, bit 29 ", bit(header(a), EXTRA));
    put_flag(", release returns ", released_area(b));
    put_text("\n");
    free(a);

    put_text("areas:");
    for (unsigned n = 0; n <= 13; ++n) {
        /* q only marks where p's area ends. For n = 5, 4 bytes of header make 9, rounded up to 12.
           Both are released before the next n, so the next pair starts from the same place. */
        char *p = malloc(n), *q = malloc(1);
        put_text(" ");
        put_int((int)n);
        put_text(":");
        put_int((int)(q - p));
        free(q);
        free(p);
    }
    put_text("\n");
}

/* Three holes of known size, made by releasing a block that has a guard behind it. They show when
   a hole is split and when it is handed out whole. */
static void carving(void)
{
    /* The guard keeps the released block from merging with the free space behind it; without it
       the hole would not be exactly 16 bytes (12 + 4 of header). */
    char *a = malloc(12), *guard = malloc(1);
    free(a);
    /* 8 bytes need an area of 12, which leaves 4 of the 16: too little for a block. The hole goes
       out whole, and bit 29 notes the extra bytes. */
    char *b = malloc(8);
    put_flag("hole of 16, area 12 asked: taken whole ", b == a);
    put_flag(", bit 29 ", bit(header(b), EXTRA));
    put_flag(", release returns ", released_area(b));
    put_text("\n");
    free(guard);

    /* 16 + 4 makes a hole of 20. Taking 12 leaves 8, just the area of malloc(1), so c should start
       12 bytes after b. */
    a = malloc(16);
    guard = malloc(1);
    free(a);
    b = malloc(8);
    char *c = malloc(1);
    put_flag("hole of 20, area 12 asked: front taken ", b == a);
    put_flag(", bit 29 ", bit(header(b), EXTRA));
    put_flag(", the 8-byte rest goes to the next request ", c == b + 12);
    put_text("\n");
    free(c);
    free(b);
    free(guard);

    /* 5 + 4 rounds up to a hole of 12. malloc(1) needs 8 and the remaining 4 cannot stand alone,
       so it gets all 12; malloc(0) lands behind the guard's 8-byte area instead. */
    a = malloc(5);
    guard = malloc(1);
    free(a);
    char *zero = malloc(0), *one = malloc(1);
    put_flag("hole of 12: malloc(0) passes it over ", zero == guard + 8);
    put_flag(", malloc(1) takes it whole ", one == a);
    put_flag(" with bit 29 ", bit(header(one), EXTRA));
    put_text("\n");
    free(one);
    free(zero);
    free(guard);
}

/* Each 20-byte block has an area of 24, so a request fits the merged space exactly when it asks
   for the sum less one header: 44 for two blocks, 68 for three. */
static void merging(void)
{
    char *x = malloc(20), *y = malloc(20), *z = malloc(20), *guard = malloc(1);
    free(x);
    free(y);
    char *m = malloc(44);
    put_flag("two released neighbours merge ", m == x);
    free(m);
    free(z);
    /* x and y are carved again from the front of the merged space, leaving z's area free behind y.
       Once x is free too, y has a free neighbour on both sides. */
    x = malloc(20);
    y = malloc(20);
    free(x);
    /* The && fixes the order: y must be released before malloc(68) can find 72 bytes in one piece.
       That block starts at x, so the free(x) below releases it. */
    put_flag(", a block between two free areas merges all three ", released_area(y) == 24 && malloc(68) == x);
    put_text("\n");
    free(x);
    free(guard);
}

/* Follows one block through realloc: same length, smaller, larger, then zero. The steps build on
   each other, since the larger request starts from the shrunk block. */
static void reallocation(void)
{
    char *p = malloc(40);
    for (int i = 0; i < 40; ++i)
        p[i] = (char)i;
    put_flag("realloc: same length keeps the block ", realloc(p, 40) == p);
    int before = __report_memory_available();
    char *smaller = realloc(p, 20);
    put_flag(", smaller shrinks in place ", smaller == p);
    put_flag(" to length ", __find_memory_size(p));
    put_flag(" returning ", __report_memory_available() - before);
    /* Placed after the shrink to occupy space given back behind p, so that growing to 100 bytes
       cannot happen in place. */
    char *guard = malloc(1);
    char *larger = realloc(p, 100);
    int copied = 1;
    /* Only 20 bytes are compared, the length p had after shrinking; the pattern beyond that was
       given up. */
    for (int i = 0; i < 20; ++i)
        copied &= larger[i] == (char)i;
    put_flag(" bytes, larger moves ", larger != p);
    put_flag(" and copies ", copied);
    put_flag(", the old block released ", !__seek_memory(p));
    before = __report_memory_available();
    put_flag(", to 0 gives NULL ", realloc(larger, 0) == 0);
    put_flag(" and releases ", __report_memory_available() - before);
    char *fresh = realloc(0, 10);
    put_flag(", of NULL allocates length ", __find_memory_size(fresh));
    put_text("\n");
    free(fresh);
    free(guard);
}

static void counting(void)
{
    char *cleared = calloc(3, 5);
    int zero = 1;
    for (int i = 0; i < 15; ++i)
        zero &= cleared[i] == 0;
    /* The product is 2 to the 32nd, which wraps to 0 in 32 bits. A multiplication without an
       overflow check would hand out a block of length 0 instead of NULL. */
    put_flag("calloc: 0x10000 x 0x10000 gives NULL ", calloc(0x10000, 0x10000) == 0);
    put_flag(", 3 x 5 cleared ", zero);
    put_flag(" length ", __find_memory_size(cleared));
    put_text("\n");
    free(cleared);

    /* All three reports are taken before the malloc, so the figures printed are differences and do
       not depend on how large the heap happens to be. */
    int available = __report_memory_available(), total = __total_allocated_memory();
    int largest = __report_largest_memory_block();
    char *p = malloc(100);
    put_flag("reports after malloc(100): available ", __report_memory_available() - available);
    put_flag(", total ", __total_allocated_memory() - total);
    put_flag(", largest ", __report_largest_memory_block() - largest);
    /* The hash is taken from the header's address, not the block's. Shifting the 32-bit product
       right by 22 keeps its top 10 bits, giving a bucket from 0 to 1023. */
    unsigned hash = ((unsigned)(p - 4) * 0x12345678u) >> 22;
    put_flag(", held ", __seek_memory(p));
    put_flag(", inner address held ", __seek_memory(p + 4));
    put_flag(", hash as its address gives ", __find_hash_address(p) == (int)hash);
    put_text("\n");
    free(p);

    available = __report_memory_available();
    /* Sizes near the top of the range wrap once the header and rounding are added: 0xFFFFFFF9 + 4
       is 0xFFFFFFFD, and rounding up to a multiple of 4 gives 0. */
    int refused = malloc(0xFFFFFFFFu) == 0 && malloc(0xFFFFFFF9u) == 0 && calloc(1, 0xFFFFFFFFu) == 0 &&
                  realloc(malloc(1), 0xFFFFFFF0u) == 0;
    put_flag("huge requests fail ", refused);
    /* A realloc that fails leaves the old block held, and the malloc(1) passed to it is not
       released here. Its 8-byte area accounts for the difference. */
    put_flag(", heap unchanged ", __report_memory_available() == available - 8);
    put_text("\n");
}

static int heap_calls;
static void *WINAPI counting_heap_alloc(void *heap, unsigned flags, unsigned long size)
{
    ++heap_calls;
    return HeapAlloc(heap, flags, size);
}

/* Reads the header in front of the stdout record, which works only because that record is the
   start of a storage block. */
static void startup_records(void)
{
    void *out = *__stdout_address();
    put_flag("standard FILE records come from operator new: bit 30 ", bit(header(out), FROM_NEW));
    put_text("\n");
}

/* Counts how often the library itself turns to the process heap. The hook stays installed
   afterwards, so this case comes last in layout. */
static void process_heap(void)
{
    void *library = GetModuleHandleA("broxlibc.dll");
    /* Only the library's import is replaced; the call inside counting_heap_alloc goes through the
       program's own import and does not come back to the hook. */
    brox_hook_import(library, "kernel32.dll", "HeapAlloc", (void *)counting_heap_alloc);
    void *p = malloc(64), *n = brox_operator_new(64);
    p = realloc(p, 200);
    free(calloc(4, 4));
    free(p);
    brox_operator_delete(n);
    put_flag("process heap allocations: malloc family ", heap_calls);
    /* The malloc family's count has been printed, so the counter starts again for __ALLOCATE1
       alone. */
    heap_calls = 0;
    int status = 0;
    __DEALLOCATE(__ALLOCATE1(16, &status, 0), &status);
    put_flag(", __ALLOCATE1 ", heap_calls);
    put_text("\n");
}

static void layout(void)
{
    unsigned length;
    if (!prime_node_pool(&length)) {
        put_text("the pool could not be primed\n");
        return;
    }
    areas();
    carving();
    merging();
    reallocation();
    counting();
    startup_records();
    process_heap();
}

static int handler_calls;
/* Removes itself at the second call. operator new keeps retrying while a handler is installed, so
   one that neither frees storage nor gives up would loop forever. */
static void giving_up_handler(void)
{
    if (++handler_calls == 2)
        set_new_handler(0);
}

/* GET_STORAGE2#: count in EAX, block in EAX; ECX and EDX survive. */
static void *get_storage2(unsigned n, int *kept)
{
    void *p;
    unsigned ecx, edx;
    __asm__ volatile("call *%3" : "=a"(p), "=c"(ecx), "=d"(edx) : "r"(GET_STORAGE2), "a"(n), "c"(0x1111), "d"(0x2222)
                     : "memory");
    *kept = ecx == 0x1111 && edx == 0x2222;
    return p;
}

/* The block goes in EAX. ECX and EDX are declared as clobbered, so unlike get_storage2 nothing is
   assumed about them. */
static void return_storage1(void *p)
{
    __asm__ volatile("call *%0" : : "r"(RETURN_STORAGE1), "a"(p) : "ecx", "edx", "memory");
}

static void entries(void)
{
    char *n = brox_operator_new(0);
    put_flag("operator new(0): bit 30 ", bit(header(n), FROM_NEW));
    put_flag(", length ", __find_memory_size(n));
    brox_operator_delete(n);
    /* Neither call may do anything; reaching the text that follows is the whole check. */
    brox_operator_delete(0);
    free(0);
    put_text(", delete and free of NULL ignored\n");

    put_flag("set_new_handler: none at start ", set_new_handler(giving_up_handler) == 0);
    void *refused = brox_operator_new(0x80000000u);
    put_flag(", handler called ", handler_calls);
    put_flag(" times until it gave up, then NULL ", refused == 0);
    put_text("\n");

    int kept, available = __report_memory_available();
    void *p = get_storage2(100, &kept);
    put_flag("GET_STORAGE2#: length ", __find_memory_size(p));
    put_flag(", ECX and EDX kept ", kept);
    return_storage1(p);
    put_flag("; RETURN_STORAGE1# released it ", __report_memory_available() == available);
    /* 0xFFFFFFFC plus a 4-byte header wraps to 0, so this catches a size check made after the
       addition. It overwrites kept, which has been printed by now. */
    put_flag("; huge gives ", (int)(long)get_storage2(0xFFFFFFFCu, &kept));
    put_text("\n");

    /* -7 is a marker: finding it unchanged later shows that an entry did not write the status. */
    int status = -7;
    char *a = __ALLOCATE(10, &status);
    char *u = __ALLOCATE_U(10, &status);
    int undefined = 1;
    for (int i = 0; i < 10; ++i)
        undefined &= (unsigned char)u[i] == 0x80;
    put_flag("__ALLOCATE: 8-aligned ", ((unsigned)a & 7) == 0 && ((unsigned)u & 7) == 0);
    put_flag(", __ALLOCATE_U fills 0x80 ", undefined);
    put_flag(", status untouched ", status == -7);
    __DEALLOCATE(a, &status);
    __DEALLOCATE(u, &status);
    put_flag(", __DEALLOCATE releases both ", status == -7 && __report_memory_available() == available);
    put_text("\n");

    /* The third argument is the pointer's present value. 0x80808080, the pattern of undefined
       storage, is no held block, so the allocation goes ahead; passing h further down is refused. */
    char *h = __ALLOCATE1(12, &status, (void *)0x80808080);
    int cleared = 1;
    for (int i = 0; i < 12; ++i)
        cleared &= h[i] == 0;
    put_flag("__ALLOCATE1: zero-filled ", cleared);
    put_flag(", already allocated gives ", (int)(long)__ALLOCATE1(12, &status, h));
    put_flag(" with status ", status);
    status = -7;
    __DEALLOCATE(h, &status);
    put_flag(", __DEALLOCATE releases it ", status == -7);
    __DEALLOCATE(0, &status);
    put_flag("; __DEALLOCATE(0) status ", status);
    int local;
    status = -7;
    /* The address of a local variable is a valid pointer that never came from the allocator. */
    __DEALLOCATE(&local, &status);
    put_flag(", of storage never allocated status ", status);
    put_text("\n");
}

static int breakpoints;
/* Counts breakpoint exceptions and lets the program carry on: 0 passes other exceptions to the
   next handler, -1 resumes execution. */
static long WINAPI count_breakpoints(exception_pointers *exception)
{
    if (exception->record->code != 0x80000003u)
        return 0;
    ++breakpoints;
    /* The saved EIP points at the one-byte int3 instruction. Without stepping over it, the same
       breakpoint would be hit again at once, without end. */
    ++*(unsigned *)(exception->context + CONTEXT_EIP);
    return -1;
}

static void events(void)
{
    AddVectoredExceptionHandler(1, count_breakpoints);
    static const int on = 1, off = 0, third = 3;
    int status;
    SET_DEBUG_ALLOCATE(&on);
    /* The break is set for the third event: the allocation is the first, its release the second,
       and the release of NULL below the third. */
    SET_DEBUG_ALLOCATE_BREAK_NUMBER(&third);
    char *a = __ALLOCATE(24, &status);
    put_text("block ");
    put_hex((unsigned)a);
    put_text(" hash ");
    put_int(__find_hash_address(a));
    put_text("\n");
    __DEALLOCATE(a, &status);
    put_flag("breakpoints after 2 events ", breakpoints);
    put_text("\n");
    __DEALLOCATE(0, 0);
    put_flag("breakpoints after 3 events ", breakpoints);
    put_flag(", count ", get_allocate_event_count());
    put_text("\n");
    SET_DEBUG_ALLOCATE(&off);
    /* With events switched off, this release should leave the count where it stood. */
    __DEALLOCATE(0, 0);
    put_flag("switched off: count ", get_allocate_event_count());
    put_text("\n");
}

static void breaks(void)
{
    AddVectoredExceptionHandler(1, count_breakpoints);
    /* Relies on a released block being handed out again for the same length. That gives an address
       known in advance, on which the break can be set. */
    char *a = malloc(24);
    free(a);
    __set_break_when_allocated(a);
    char *again = malloc(24);
    put_flag("same block again ", again == a);
    put_flag(", breakpoints at its allocation ", breakpoints);
    /* Passing 0 both returns the old break address and clears it. */
    put_flag(", previous break address returned ", __set_break_when_allocated(0) == a);
    __set_break_when_freed(a);
    free(a);
    /* The counter is not reset, so this number includes the breakpoint at the allocation. */
    put_flag(", at its release ", breakpoints);
    __set_break_when_freed(0);
    put_text("\n");
}

static char *append_hex(char *out, unsigned value) { return format_unsigned(out, value, 16, 1, 0); }

/* Writes no terminating zero and returns the new end, so calls can be nested; the caller ends the
   string. */
static char *append(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

/* Builds the expected trace from the addresses actually received and compares it with the file
   byte for byte. */
static void trace(void)
{
    dump_memory_info(1);
    char *p = malloc(33);
    free(p);
    dump_memory_info(0);
    /* Allocated while tracing is off and released after it is off again, so it must not appear in
       the file. */
    char *untraced = malloc(5);
    dump_memory_info(1);
    /* q is never released, so the second section holds a single line. */
    char *q = malloc(7);
    dump_memory_info(0);
    free(untraced);

    /* A text stream: each line ends in CR LF in the file. */
    static const char heading[] = "\r\n\r\n!!!!!!!!!!!!!New block of memory information\r\n";
    char expected[512], *e = expected;
    e = append(e, heading);
    e = append_hex(append(e, "__get_memory length 33 pointer "), (unsigned)p);
    e = append_hex(append(e, "\r\n__release_memory size 33 pointer "), (unsigned)p);
    e = append(append(e, "\r\n"), heading);
    e = append_hex(append(e, "__get_memory length 7 pointer "), (unsigned)q);
    e = append(e, "\r\n");
    *e = 0;

    char actual[512];
    unsigned length = 0;
    /* Share mode 3 allows other readers and writers, so the open succeeds even if the library
       still holds the file. ReadFile does no newline translation, which keeps the CR LF pairs. */
    void *file = CreateFileA("dumpmem.dbg", GENERIC_READ, 3, 0, OPEN_EXISTING, 0, 0);
    ReadFile(file, actual, sizeof actual - 1, &length, 0);
    CloseHandle(file);
    actual[length] = 0;
    put_text(strcmp(actual, expected) ? "trace file differs:\n" : "trace file as expected\n");
    if (strcmp(actual, expected))
        put_text(actual);
}

static void chains(void)
{
    char *p = malloc(77);
    int bucket = __find_hash_address(p);
    put_text("block ");
    /* Prints the header's address, 4 bytes before the block: the same address the bucket is
       computed from. */
    put_unsigned((unsigned)(p - 4), 16, 8);
    put_text(" bucket ");
    put_int(bucket);
    put_text("\n");
    print_memory_chain(bucket, 77);
    print_memory_chain(bucket, -1);
    print_memory_chain(-1, 0);
}

static int refuse_commits;
/* Fails commits only, and only while refuse_commits is set; plain reservations still go through,
   so address space can be had without pages behind it. */
static void *WINAPI refusing_virtual_alloc(void *address, unsigned long size, unsigned type, unsigned protect)
{
    if (refuse_commits && (type & MEM_COMMIT))
        return 0;
    return VirtualAlloc(address, size, type, protect);
}

static int low_memory_trap(void) { return 0; }

/* Windows refuses to commit pages: without a low-memory trap an allocation
 * that needs new pages fails; with one, signal 105 is raised. */
static void low_memory(void)
{
    if (case_argc < 3)
        return;
    const char *trap = case_argv[2];
    brox_hook_import(GetModuleHandleA("broxlibc.dll"), "kernel32.dll", "VirtualAlloc", (void *)refusing_virtual_alloc);
    if (!strcmp(trap, "trap"))
        __set_exception_trap(16, low_memory_trap);
    refuse_commits = 1;
    /* Eight bytes may still fit in pages committed before the hook was installed, while 1 MB needs
       new ones. Each malloc runs before its label is printed, so a request that ends the program
       leaves no label. */
    put_flag("commits refused: 8 bytes given ", malloc(8) != 0);
    put_text("\n");
    put_flag("1 MB given ", malloc(1 << 20) != 0);
    put_text("\n");
    refuse_commits = 0;
    put_flag("commits allowed: 1 MB given ", malloc(1 << 20) != 0);
    put_text("\n");
}

/* Requests beyond the first region take the one further region. */
static void regions(void)
{
    char *first = malloc(150u << 20), *second = malloc(150u << 20);
    put_flag("two blocks of 150 MB ", first && second);
    put_flag(" below 2 GB ", (unsigned)first < 0x80000000u && (unsigned)second < 0x80000000u);
    /* 2,000 MB is 2,097,152,000 bytes, still below 2 to the 31st, so the refusal is about space
       and not about a size that looks negative. */
    put_flag(", 2,000 MB refused ", malloc(2000u << 20) == 0);
    free(first);
    free(second);
    put_text("\n");
}

/* Allocates while a failure is being reported, to show whether the allocator can still be used at
   that point. */
static void on_failure(int number)
{
    char *p = malloc(16);
    put_flag("handler got ", number);
    put_text(p ? " and could allocate\n" : " and could not allocate\n");
}

/* The block each failure case starts from. */
static char *block;

static void free_unallocated(void) { free((void *)0x12345678); }
static void free_inside(void) { free(block + 4); }

static void free_twice(void)
{
    free(block);
    free(block);
}

static void free_new(void) { free(brox_operator_new(10)); }
static void delete_malloc(void) { brox_operator_delete(block); }
static void delete_unallocated(void) { brox_operator_delete(block + 8); }
static void release_unknown(void) { __release_memory(block + 8); }
static void size_unknown(void) { __find_memory_size(block + 8); }
/* The block has length 10, and both 10 and 11 round up to an area of 16. Only a check against the
   length, not the area, can catch this. */
static void shrink_larger(void) { __shrink_memory(block, 11); }

/* The previous setting is printed first, because the malloc after it is meant to end the program. */
static void malloc_fatal(void)
{
    put_flag("previous ", fault_malloc_failure(1));
    put_text("\n");
    malloc(0xFFFFFFF0u);
}

/* Sets the option and takes it back, so the second call should report 1 and the impossible request
   should give NULL again. */
static void malloc_fatal_reset(void)
{
    fault_malloc_failure(1);
    put_flag("previous ", fault_malloc_failure(0));
    put_flag(", malloc gives ", (int)(long)malloc(0xFFFFFFF0u));
    put_text("\n");
}

static void new_fatal(void)
{
    set_exception_mode(0x20);
    brox_operator_new(0x80000000u);
}

static void return_zero(void) { return_storage1(0); }
static void return_high(void) { return_storage1((void *)0x80000000u); }
static void deallocate_unknown(void) { __DEALLOCATE(block + 8, 0); }
/* Passes a held block with no status pointer. In entries the same mistake comes back as a status
   value; with nowhere to store one, it becomes a run-time error. */
static void allocate_twice(void) { __ALLOCATE1(10, 0, block); }
static void allocate_huge(void) { __ALLOCATE(0x7FFFFFFF, 0); }

/* Uses the mistake of free_inside, this time with a handler installed that allocates. */
static void handler_allocates(void)
{
    __set_user_failure_handler(on_failure);
    free(block + 4);
}

static const struct named_case failures[] = {
    {"free_unallocated", free_unallocated},
    {"free_inside", free_inside},
    {"free_twice", free_twice},
    {"free_new", free_new},
    {"delete_malloc", delete_malloc},
    {"delete_unallocated", delete_unallocated},
    {"release_unknown", release_unknown},
    {"size_unknown", size_unknown},
    {"shrink_larger", shrink_larger},
    {"malloc_fatal", malloc_fatal},
    {"malloc_fatal_reset", malloc_fatal_reset},
    {"new_fatal", new_fatal},
    {"return_zero", return_zero},
    {"return_high", return_high},
    {"deallocate_unknown", deallocate_unknown},
    {"allocate_twice", allocate_twice},
    {"allocate_huge", allocate_huge},
    {"handler_allocates", handler_allocates},
};

/* fail WHICH */
static int fail(void)
{
    /* Allocated before the case is chosen, since many of the cases misuse this block. */
    block = malloc(10);
    if (run_case_called(case_argc > 2 ? case_argv[2] : 0, failures, sizeof failures / sizeof failures[0]))
        return 2;
    /* Reached only when the chosen case returned instead of ending the program, as
       malloc_fatal_reset should. */
    put_text("no error\n");
    return 0;
}

/* fail goes in through .status because it returns an exit status of its own; the other cases
   return nothing. */
static const struct named_case cases[] = {
    {"layout", layout},
    {"entries", entries},
    {"events", events},
    {"breaks", breaks},
    {"trace", trace},
    {"chains", chains},
    {"low_memory", low_memory},
    {"regions", regions},
    {"fail", .status = fail},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
