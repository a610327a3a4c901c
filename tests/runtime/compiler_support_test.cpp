// The compiler support routines as generated code calls them: the CHARACTER
// helpers on the stack, the shifts and MODULO in registers, the vector
// kernels with their register interface and their choice through an import
// slot.
#include "brox_test.h"
#include "register_harness.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using harness::register_call;

// Calls a vector kernel: EAX, EDX, ECX, ESI, EDI as given, *st0 pushed on
// the x87 stack first; returns what the kernel leaves in ST0.
extern "C" __attribute__((naked)) long double vector_call(void *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                                          const long double *)
{
    // The function is naked, so the offsets count from the four pushes and the return address: 16
    // + 4 puts the first argument at 20(%esp) and the seventh at 44(%esp). EBX first carries the
    // pointer for the x87 load and then the call target, which leaves the five argument registers
    // free. The kernel must return with ESP unchanged, or the pops would restore the wrong
    // registers. Its ST0 is already where a long double result belongs.
    asm("pushl %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl 44(%esp), %ebx\n\t"
        "fldt (%ebx)\n\t"
        "movl 20(%esp), %ebx\n\t"
        "movl 24(%esp), %eax\n\t"
        "movl 28(%esp), %edx\n\t"
        "movl 32(%esp), %ecx\n\t"
        "movl 36(%esp), %esi\n\t"
        "movl 40(%esp), %edi\n\t"
        "call *%ebx\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

// The x87 registers in use.
int x87_depth()
{
    uint32_t environment[7];
    // fnstenv also masks the floating-point exceptions, so the environment is loaded back at once
    // to leave the control word as it was.
    asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(environment));
    int used = 0;
    for (int i = 0; i < 8; ++i)
        used += ((environment[2] >> (2 * i)) & 3) != 3;
    // Word 2 of the environment is the tag word, two bits for each register, where 3 means empty.
    // A tag word of 0xFFFF therefore counts 0 registers and 0x3FFF counts 1.
    return used;
}

void *lookup(const char *name) { return brox::exported<void *>(name); }

// Passes x in EAX, y in EDX, the count in ECX and the strides, in bytes, in ESI and EDI. The
// starting sum goes in through ST0 and the kernel's total comes back there.
long double dot(void *kernel, const void *x, const void *y, int count, int sx, int sy, long double sum)
{
    brox::fpu_guard guard;
    return vector_call(kernel, reinterpret_cast<uint32_t>(x), reinterpret_cast<uint32_t>(y),
                       static_cast<uint32_t>(count), static_cast<uint32_t>(sx), static_cast<uint32_t>(sy), &sum);
}

// The roles of the registers differ from dot: EAX holds the destination y and ESI holds x, while
// EDX and EDI are unused and set to 0. ST0 carries the multiplier, which the kernel consumes
// without leaving a result.
void axpy(void *kernel, void *y, const void *x, int count, long double a)
{
    brox::fpu_guard guard;
    vector_call(kernel, reinterpret_cast<uint32_t>(y), 0, static_cast<uint32_t>(count),
                reinterpret_cast<uint32_t>(x), 0, &a);
    // The kernel popped the scalar; vector_call's result is no register.
    asm volatile("ffree %st(7)\n\tfincstp");
}

// A _lib form takes no arguments and returns the address of the kernel it chooses, so kernels can
// be compared and called without an import slot.
void *kernel_of(const char *lib_form)
{
    return brox::exported<void *(*)()>(lib_form)();
}

// The plain and unrolled kernels of one _lib form, through the forced family.
struct kernel_pair {
    void *plain, *unrolled;
};
// The choice has to be made anew on each call for this to work, since the variable changes between
// the two. Family 5 gives the unrolled kernel and family 6 the plain one. The last call, with a
// null value, deletes the variable so that no forced family leaks into later tests.
kernel_pair kernels_of(const char *lib_form)
{
    SetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", "5");
    void *unrolled = kernel_of(lib_form);
    SetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", "6");
    void *plain = kernel_of(lib_form);
    SetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", nullptr);
    return {plain, unrolled};
}

// Code that calls an entry as a program does: "call stub" to a stub
// "jmp *slot", the slot on a page of its own; then "ret".
struct import_stub {
    unsigned char *code;
    uint32_t *slot;
    explicit import_stub(void *entry)
    {
        // Two pages of 4096 bytes: the code lies in the first and the slot in the second, so a
        // test can change the slot's protection without making the code unexecutable.
        code = static_cast<unsigned char *>(
            VirtualAlloc(nullptr, 8192, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        slot = reinterpret_cast<uint32_t *>(code + 4096);
        *slot = reinterpret_cast<uint32_t>(entry);
        unsigned char *stub = code + 16;
        code[0] = 0xE8;
        // A near call counts its displacement from the next instruction, 5 bytes on, so here it is
        // 16 - 5 = 11.
        int32_t displacement = static_cast<int32_t>(stub - (code + 5));
        memcpy(code + 1, &displacement, 4);
        code[5] = 0xC3;
        stub[0] = 0xFF;
        stub[1] = 0x25;
        // The bytes FF 25 are an indirect jump through an absolute address. What is copied is the
        // address of the slot, not its content, so a rewritten slot takes effect on the next call.
        memcpy(stub + 2, &slot, 4);
    }
    // MEM_RELEASE frees the whole reservation and requires a size of 0.
    ~import_stub() { VirtualFree(code, 0, MEM_RELEASE); }
    DWORD slot_protection() const
    {
        MEMORY_BASIC_INFORMATION page;
        VirtualQuery(slot, &page, sizeof page);
        return page.Protect;
    }
};

}  // namespace

TEST(CharacterAssignment, CopiesCutsAndPadsWithBlanks)
{
    auto ccopy = brox::exported<void (*)(const char *, char *, int, int)>("__CCOPY");
    struct {
        const char *source;
        int n, m;
        const char *expected;
    } cases[] = {
        {"ABC", 3, 5, "ABC  "},
        {"ABC", 3, 2, "AB"},
        {"ABC", 3, 3, "ABC"},
        {"ABC", -1, 3, "   "},     // a negative source length counts as 0
        {"ABC", 3, 0, ""},
        {"ABC", 3, -4, ""},
    };
    for (const auto &c : cases) {
        // The buffer is filled with stars so that the byte just behind the result shows whether
        // the routine wrote too far.
        char d[8];
        memset(d, '*', sizeof d);
        ccopy(c.source, d, c.n, c.m);
        // The length comes from the expected text because c.m can be negative: -4 has to act as 0
        // and could not be used as an index.
        size_t m = strlen(c.expected);
        EXPECT_EQ(std::string(d, m), c.expected) << c.source << " " << c.n << " into " << c.m;
        EXPECT_EQ(d[m], '*') << "wrote past the destination";
    }
}

// Shifts text by one place in both directions, so a plain byte loop in a single fixed direction
// would read characters it has already overwritten in one of the cases. Upwards, "ABCD" lands
// behind the first A; downwards, "BCDE" fills four of five places, a blank the fifth, and the F
// stays.
TEST(CharacterAssignment, OverlappingCopyReadsTheOldSource)
{
    auto ccopy = brox::exported<void (*)(const char *, char *, int, int)>("__CCOPY");
    auto ccopy_u = brox::exported<void (*)(const char *, char *, int, int)>("__CCOPY_U");
    for (auto copy : {ccopy, ccopy_u}) {
        char text[] = "ABCDEF";
        copy(text, text + 1, 4, 4);
        EXPECT_STREQ(text, "AABCDF");
        char back[] = "ABCDEF";
        copy(back + 1, back, 4, 5);
        EXPECT_STREQ(back, "BCDE F");
    }
}

TEST(CharacterAssignment, ConcatenatesIntoTheDestination)
{
    // The arguments are the number of pieces, the destination and its length, then a pointer and a
    // length for each piece.
    auto concat = brox::exported<void (*)(int, char *, int, ...)>("__CONCAT");
    auto concat_u = brox::exported<void (*)(int, char *, int, ...)>("__CONCAT_U");
    struct {
        int m;
        const char *expected;
    } cases[] = {{3, "ABC"}, {6, "ABCD  "}, {4, "ABCD"}, {1, "A"}};
    for (auto join : {concat, concat_u})
        for (const auto &c : cases) {
            char d[8];
            memset(d, '*', sizeof d);
            // The four characters "ABCD" are cut at 3 and at 1, fit exactly at 4 and get two
            // blanks at 6. The cut at 3 falls inside the second piece, the one at 1 inside the
            // first.
            join(2, d, c.m, "AB", 2, "CD", 2);
            EXPECT_EQ(std::string(d, c.m), c.expected);
            EXPECT_EQ(d[c.m], '*');
        }
    char d[4] = "xyz";
    concat(2, d, 0, "AB", 2, "CD", 2);
    EXPECT_STREQ(d, "xyz") << "no room: nothing written";
    concat(3, d, 3, "A", 1, "B", -2, "C", 1);
    EXPECT_STREQ(d, "AC ") << "a negative piece length counts as 0";
    // A piece that is the destination's own later part.
    char e[] = "12345";
    // The first piece, "345", is read from the memory being written, and the result must be built
    // from its old content.
    concat(2, e, 5, e + 2, 3, "x", 1);
    EXPECT_STREQ(e, "345x ");
}

// A positive shift rotates left and a negative one right, within the low size bits only. With size
// 4, moving bit 0 right by one wraps it to bit 3, so 1 becomes 8. A size of 0, a shift of 0 and a
// full turn leave the value as it is.
TEST(Ishftc, RotatesTheRightmostBits)
{
    auto ishftc = brox::exported<int32_t (*)(int32_t, int32_t, int32_t)>("__ISHFTC");
    struct {
        uint32_t value;
        int shift, size;
        uint32_t expected;
    } cases[] = {
        {0x0000000F, 2, 4, 0x0000000F},
        {0x00000001, -1, 4, 0x00000008},
        {0x00000001, 1, 4, 0x00000002},
        {0x00000008, 1, 4, 0x00000001},
        {0xFFFFFFF1, 1, 4, 0xFFFFFFF2},   // the bits above size stay
        {0x12345678, 4, 32, 0x23456781},
        {0x12345678, -4, 32, 0x81234567},
        {0x12345678, 8, 40, 0x34567812},  // a size above 32 counts as 32
        {0x12345678, 0, 8, 0x12345678},
        {0x12345678, 3, 0, 0x12345678},
        {0x000000A5, 8, 8, 0x000000A5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ishftc(static_cast<int32_t>(c.value), c.shift, c.size)), c.expected)
            << std::hex << c.value << " " << std::dec << c.shift << " " << c.size;
}

// Counts from 64 to 255 give 0, even for the arithmetic shift of a negative value: -8 by 64 is 0,
// not -1. The x86 shift instructions use only the low 5 bits of a 32-bit shift count, so counts
// such as 36 and 40 check that the routine moves whole halves itself.
TEST(Shifts64, ShiftEdxEaxByTheLowByteOfEcx)
{
    struct {
        const char *name;
        uint64_t value;
        uint32_t count;
        uint64_t expected;
    } cases[] = {
        {"__left_shift64", 1, 63, 0x8000000000000000ull},
        {"__left_shift64", 0x00000000FFFFFFFFull, 4, 0x0000000FFFFFFFF0ull},
        {"__left_shift64", 0x00000000FFFFFFFFull, 36, 0xFFFFFFF000000000ull},
        {"__left_shift64", 1, 64, 0},
        {"__left_shift64", 1, 0x101, 2},   // only the low 8 bits count
        {"__logical_right_shift64", 0x8000000000000000ull, 63, 1},
        {"__logical_right_shift64", 0xFFFFFFFF00000000ull, 4, 0x0FFFFFFFF0000000ull},
        {"__logical_right_shift64", 0xFFFFFFFF00000000ull, 40, 0x0000000000FFFFFFull},
        {"__logical_right_shift64", ~0ull, 200, 0},
        {"__arithmetic_right_shift64", static_cast<uint64_t>(-8ll), 1, static_cast<uint64_t>(-4ll)},
        {"__arithmetic_right_shift64", static_cast<uint64_t>(-8ll), 64, 0},
        {"__arithmetic_right_shift64", 0x8000000000000000ull, 32, 0xFFFFFFFF80000000ull},
        {"__arithmetic_right_shift64", 0x8000000000000000ull, 63, ~0ull},
        {"__arithmetic_right_shift64", 0x4000000000000000ull, 62, 1},
        {"__arithmetic_right_shift64", 0x123, 0, 0x123},
    };
    for (const auto &c : cases) {
        register_call call{};
        call.target = lookup(c.name);
        call.eax = static_cast<uint32_t>(c.value);
        call.edx = static_cast<uint32_t>(c.value >> 32);
        call.ecx = c.count;
        // A marker value: the routine has to leave ESI, ECX and the stack pointer as it found
        // them, because code that calls it with register operands may still rely on them.
        call.esi = 0x5A5A5A5A;
        harness::register_harness(&call);
        uint64_t got = (uint64_t(call.edx_out) << 32) | call.eax_out;
        EXPECT_EQ(got, c.expected) << c.name << " " << std::hex << c.value << " by " << c.count;
        EXPECT_EQ(call.ecx_out, c.count) << c.name;
        EXPECT_EQ(call.esi_out, 0x5A5A5A5Au) << c.name;
        EXPECT_EQ(call.esp_delta, 0) << c.name;
    }
}

// Leaves ST0 as the result of a long double function.
extern "C" __attribute__((naked)) long double take_st0() { asm("ret"); }

// The remainder takes the divisor's sign, unlike C's % operator. For -7 and 3, C gives -1, and
// adding the divisor gives 2; a remainder of 0 stays 0. The operands near 2^62 need more than the
// 53 bits of a double, so they fail if the routine loses precision on the way.
TEST(ModuloI8, TakesTheSignOfTheDivisor)
{
    struct {
        int64_t a, p, expected;
    } cases[] = {
        {-7, 3, 2}, {7, -3, -2}, {6, 3, 0}, {-6, 3, 0}, {7, 3, 1}, {-7, -3, -1},
        {(1ll << 62) + 1, 3, ((1ll << 62) + 1) % 3}, {-(1ll << 62) - 5, 7, 7 + (-(1ll << 62) - 5) % 7},
        {5, 1000000000000ll, 5}, {-5, 1000000000000ll, 1000000000000ll - 5},
    };
    for (const auto &c : cases) {
        brox::fpu_guard guard;
        register_call call{};
        call.target = lookup("__modulo_i8");
        call.eax = 0x13572468;
        // The operands are passed by address in ESI and EDI, and the result comes back in ST0. EAX
        // holds a marker that must survive.
        call.esi = reinterpret_cast<uint32_t>(&c.a);
        call.edi = reinterpret_cast<uint32_t>(&c.p);
        harness::register_harness(&call);
        // The harness leaves ST0 alone, and this empty function lets the compiler pick it up as a
        // return value. No floating-point work may come between the two calls.
        long double r = take_st0();
        EXPECT_EQ(static_cast<int64_t>(r), c.expected) << c.a << " modulo " << c.p;
        EXPECT_EQ(call.eax_out, 0x13572468u);
    }
}

// The sum is 0.5 + 1 + 4 + 9 = 14.5; one filler element read by mistake would add at least 1000.
TEST(DotProducts, StepXAndYByTheirOwnStrides)
{
    // x at 4-byte steps, y at 8-byte steps: the filler between y's elements
    // must not be read into the sum.
    float x[3] = {1, 2, 3};
    float y[6] = {1, 1000, 2, 1000, 3, 1000};
    for (const char *form : {"__dotp4_lib"}) {
        kernel_pair k = kernels_of(form);
        for (void *kernel : {k.plain, k.unrolled})
            EXPECT_EQ(dot(kernel, x, y, 3, 4, 8, 0.5L), 14.5L);
    }
}

template <typename T>
void check_dot_counts(const char *lib_form)
{
    kernel_pair k = kernels_of(lib_form);
    // If both names led to the same kernel, the loops below would test one form twice.
    EXPECT_NE(k.plain, k.unrolled);
    T x[9], y[18];
    for (int i = 0; i < 9; ++i) {
        x[i] = static_cast<T>(i + 1);
        y[2 * i] = static_cast<T>(10 * (i + 1));
        y[2 * i + 1] = static_cast<T>(-7777);
    }
    // Counts of -1 and 0 must return the starting sum of 0.25 unchanged, and the others take the
    // unrolled form through different remainders. For a count of 2 the sum is 0.25 + 1 * 10 + 2 *
    // 20 = 50.25. The values are small enough to be exact, so equality is a fair test.
    for (int count = -1; count <= 9; ++count) {
        long double expected = 0.25L;
        for (int i = 0; i < count; ++i)
            expected += static_cast<long double>(x[i]) * y[2 * i];
        for (void *kernel : {k.plain, k.unrolled})
            EXPECT_EQ(dot(kernel, x, y, count, sizeof(T), 2 * sizeof(T), 0.25L), expected)
                << lib_form << " count " << count << (kernel == k.plain ? " plain" : " unrolled");
        EXPECT_EQ(x87_depth(), 0);
    }
}

TEST(DotProducts, EveryCountInBothForms)
{
    check_dot_counts<float>("__dotp4_lib");
    check_dot_counts<double>("__dotp8_lib");
    check_dot_counts<long double>("__dotp10_lib");
}

// The kernel an entry's first call through an import slot leaves in the slot.
void *chosen_through_slot(const char *entry, const char *family)
{
    SetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", family);
    // A fresh stub is needed each time, because the first call replaces the entry's address in the
    // slot.
    import_stub stub(lookup(entry));
    float x[4] = {0}, y[4] = {0};
    // The two kinds of entry differ in registers and in what they leave on the x87 stack, so the
    // name decides which helper makes the call.
    if (strstr(entry, "dot"))
        dot(stub.code, x, y, 1, 4, 4, 0);
    else
        axpy(stub.code, y, x, 1, 0);
    SetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", nullptr);
    return reinterpret_cast<void *>(*stub.slot);
}

// The first entry counts single elements and the second counts groups of four. Both are tested
// through the kernel found in the slot, once for each forced family.
template <typename T>
void check_axpy(const char *entry, const char *groups_entry)
{
    for (const char *family : {"5", "6"}) {
        void *elements = chosen_through_slot(entry, family);
        void *groups = chosen_through_slot(groups_entry, family);
        EXPECT_NE(elements, lookup(entry));
        for (int count = -1; count <= 9; ++count) {
            // The arrays are longer than the largest count of 9, so an unrolled loop that runs
            // past the end changes an element that should be untouched. Inside the count, element
            // 2 becomes 200 + 0.5 * 3 = 201.5.
            T x[12], y[12];
            for (int i = 0; i < 12; ++i) {
                x[i] = static_cast<T>(i + 1);
                y[i] = static_cast<T>(100 * i);
            }
            axpy(elements, y, x, count, 0.5L);
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(y[i], i < count ? static_cast<T>(100 * i + 0.5 * (i + 1)) : static_cast<T>(100 * i))
                    << entry << " family " << family << " count " << count << " element " << i;
            EXPECT_EQ(x87_depth(), 0) << "the scalar is popped";
        }
        // Element 3 becomes 3 + 2 * 4 = 11. Three groups fill all 12 elements, so an overrun shows
        // only with one or two groups.
        for (int groups_count = 1; groups_count <= 3; ++groups_count) {
            T x[12], y[12];
            for (int i = 0; i < 12; ++i) {
                x[i] = static_cast<T>(i + 1);
                y[i] = static_cast<T>(i);
            }
            axpy(groups, y, x, groups_count, 2.0L);
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(y[i], i < 4 * groups_count ? static_cast<T>(i + 2 * (i + 1)) : static_cast<T>(i))
                    << groups_entry << " family " << family << " groups " << groups_count;
            EXPECT_EQ(x87_depth(), 0);
        }
    }
}

TEST(Axpy, AddsAMultipleOfXInBothForms)
{
    check_axpy<float>("__mpxy", "__mpxy4");
    check_axpy<double>("__dmpxy", "__dmpxy4");
}

TEST(KernelChoice, TheFirstCallRewritesTheImportSlot)
{
    for (DWORD protection : {DWORD(PAGE_READWRITE), DWORD(PAGE_READONLY)}) {
        import_stub stub(lookup("__dotp8"));
        DWORD old;
        // On a read-only page the entry can store the kernel's address only by lifting the
        // protection for a moment, and it has to put back exactly what it found.
        VirtualProtect(stub.slot, 4, protection, &old);
        double x[2] = {2, 3}, y[2] = {5, 7};
        // The entry must pass registers and ST0 on intact after making its choice: 1 + 2 * 5 + 3 *
        // 7 = 32.
        EXPECT_EQ(dot(stub.code, x, y, 2, 8, 8, 1.0L), 32.0L) << "the first call reaches the kernel";
        EXPECT_EQ(reinterpret_cast<void *>(*stub.slot), kernel_of("__dotp8_lib"));
        EXPECT_EQ(stub.slot_protection(), protection) << "the slot's protection is restored";
        EXPECT_EQ(dot(stub.code, x, y, 2, 8, 8, 0.0L), 31.0L) << "the second call goes straight to the kernel";
    }
}

TEST(KernelChoice, FamilyFiveTakesTheUnrolledKernels)
{
    using assume = void (*)(int);
    kernel_pair k = kernels_of("__dotp4_lib");
    EXPECT_NE(k.plain, k.unrolled);
    EXPECT_EQ(chosen_through_slot("__dotp4", "5"), k.unrolled);
    EXPECT_EQ(chosen_through_slot("__dotp4", "6"), k.plain);
    // __assume_486_processor makes the plain kernels the choice.
    brox::exported<assume>("__assume_486_processor")(1);
    EXPECT_EQ(chosen_through_slot("__dotp4", "5"), k.plain);
    // The setting outlasts the call, so it is taken back here; the last check shows that the
    // family decides again.
    brox::exported<assume>("__assume_486_processor")(0);
    EXPECT_EQ(chosen_through_slot("__dotp4", "5"), k.unrolled);
}
