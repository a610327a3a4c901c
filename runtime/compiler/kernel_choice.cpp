// The choice between the plain and the unrolled vector kernels: by the
// processor family (CPUID), made on the first call through each import
// slot, which is then rewritten to point at the kernel itself.
#include "compiler.h"
#include "runtime/core/runtime.h"

#include <windows.h>

#include <cstdint>

extern "C" {

void dotp4_plain(), dotp8_plain(), dotp10_plain(), mpxy_plain(), dmpxy_plain(), mpxy4_plain(), dmpxy4_plain();
void dotp4_unrolled(), dotp8_unrolled(), dotp10_unrolled(), mpxy_unrolled(), dmpxy_unrolled(), mpxy4_unrolled(),
    dmpxy4_unrolled();
void __dotp4(), __dotp8(), __dotp10(), __mpxy(), __dmpxy(), __mpxy4(), __dmpxy4();

}

namespace {

constexpr int kKernels = 7;
using kernel = void (*)();
constexpr kernel kPlain[kKernels] = {dotp4_plain, dotp8_plain, dotp10_plain, mpxy_plain,
                                     dmpxy_plain, mpxy4_plain, dmpxy4_plain};
constexpr kernel kUnrolled[kKernels] = {dotp4_unrolled, dotp8_unrolled, dotp10_unrolled, mpxy_unrolled,
                                        dmpxy_unrolled, mpxy4_unrolled, dmpxy4_unrolled};
constexpr kernel kEntries[kKernels] = {__dotp4, __dotp8, __dotp10, __mpxy, __dmpxy, __mpxy4, __dmpxy4};

constexpr uint32_t kIdFlag = 1u << 21;
constexpr int kPentiumFamily = 5;

int32_t processor_family_cell;
int32_t assume_486_cell;

bool has_cpuid()
{
    uint32_t before, after;
    asm volatile("pushfl\n\t"
                 "popl %0\n\t"
                 "movl %0, %1\n\t"
                 "xorl %2, %1\n\t"
                 "pushl %1\n\t"
                 "popfl\n\t"
                 "pushfl\n\t"
                 "popl %1\n\t"
                 "pushl %0\n\t"
                 "popfl"
                 : "=&r"(before), "=&r"(after)
                 : "i"(kIdFlag)
                 : "cc");
    return ((before ^ after) & kIdFlag) != 0;
}

// The family the tests force through the environment (BROX_PROCESSOR_FAMILY),
// else 0.
int forced_family()
{
    char value[8];
    DWORD n = GetEnvironmentVariableA("BROX_PROCESSOR_FAMILY", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return 0;
    int family = 0;
    for (DWORD i = 0; i < n && value[i] >= '0' && value[i] <= '9'; ++i)
        family = family * 10 + (value[i] - '0');
    return family;
}

int detect_family()
{
    if (assume_486_cell != 0 || !has_cpuid())
        return 4;
    if (int forced = forced_family())
        return forced;
    uint32_t a = 1, b, c = 0, d;
    asm volatile("cpuid" : "+a"(a), "=b"(b), "+c"(c), "=d"(d));
    return static_cast<int>((a >> 8) & 0xF);
}

kernel chosen(int number)
{
    processor_family_cell = detect_family();
    return (processor_family_cell == kPentiumFamily ? kUnrolled : kPlain)[number];
}

// Writes one word of code or import data whatever the page's protection,
// which is restored, and flushes the instruction cache over it.
bool write_protected_word(uint32_t *at, uint32_t value)
{
    MEMORY_BASIC_INFORMATION page;
    if (VirtualQuery(at, &page, sizeof page) != sizeof page || page.State != MEM_COMMIT)
        return false;
    const DWORD execute = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    DWORD old;
    if (!VirtualProtect(at, sizeof *at, (page.Protect & execute) ? PAGE_EXECUTE_READWRITE : PAGE_READWRITE, &old))
        return false;
    *at = value;
    DWORD ignored;
    VirtualProtect(at, sizeof *at, old, &ignored);
    FlushInstructionCache(GetCurrentProcess(), at, sizeof *at);
    return true;
}

// The import slot through which the call that returns to `return_address`
// reached `entry`: a call to a stub "jmp *slot", or a "call *slot"; null
// when the call was made otherwise.
uint32_t *import_slot(uintptr_t return_address, kernel entry)
{
    auto *code = reinterpret_cast<const unsigned char *>(return_address);
    uint32_t *slot = nullptr;
    if (memory_readable(code - 5, 5) && code[-5] == 0xE8) {
        auto *stub = code + *reinterpret_cast<const int32_t *>(code - 4);
        if (memory_readable(stub, 6) && stub[0] == 0xFF && stub[1] == 0x25)
            slot = *reinterpret_cast<uint32_t *const *>(stub + 2);
    } else if (memory_readable(code - 6, 6) && code[-6] == 0xFF && code[-5] == 0x15) {
        slot = *reinterpret_cast<uint32_t *const *>(code - 4);
    }
    if (!slot || !memory_readable(slot, 4) || *slot != reinterpret_cast<uint32_t>(entry))
        return nullptr;
    return slot;
}

}  // namespace

extern "C" {

// words: [the kernel's number][the caller's return address]; the number
// becomes the kernel's address.
void choose_kernel(uint32_t *words)
{
    const int number = static_cast<int>(words[0]);
    kernel k = chosen(number);
    if (uint32_t *slot = import_slot(words[1], kEntries[number]))
        write_protected_word(slot, reinterpret_cast<uint32_t>(k));
    words[0] = reinterpret_cast<uint32_t>(k);
}

void *kernel_for_processor(int number) { return reinterpret_cast<void *>(chosen(number)); }

void __assume_486_processor(int value) { assume_486_cell = value; }

}  // extern "C"
