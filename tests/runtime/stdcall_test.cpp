// The stdcall function table and the argument rearrangement, through the
// exports as compiled code reaches them: module blocks registered with
// __initialise_tqcdll, the lookup with its one stack word, the prologue
// called from a routine's own code with its descriptor before the call.
#include "brox_test.h"

#include <brox/runtime.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
uint32_t ob_target, ob_registers[6];
}

namespace {

// Calls __Obtain_stdcall_functionptr with f as its stack word and known
// values in every register; returns the word it leaves, and the registers
// in ob_registers (EAX, EBX, ECX, EDX, ESI, EDI).
extern "C" __attribute__((naked)) uint32_t obtain_call(uint32_t)
{
    asm("pushl %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "pushl 20(%esp)\n\t"
        "movl $0x77777777, %eax\n\t"
        "movl $0x11111111, %ebx\n\t"
        "movl $0x55555555, %ecx\n\t"
        "movl $0x66666666, %edx\n\t"
        "movl $0x22222222, %esi\n\t"
        "movl $0x33333333, %edi\n\t"
        "call *_ob_target\n\t"
        "movl %eax, _ob_registers\n\t"
        "movl %ebx, _ob_registers+4\n\t"
        "movl %ecx, _ob_registers+8\n\t"
        "movl %edx, _ob_registers+12\n\t"
        "movl %esi, _ob_registers+16\n\t"
        "movl %edi, _ob_registers+20\n\t"
        "popl %eax\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

uint32_t stdcall_entry(uint32_t f)
{
    ob_target = reinterpret_cast<uint32_t>(brox::exported<void *>("__Obtain_stdcall_functionptr"));
    uint32_t result = obtain_call(f);
    const uint32_t kept[6] = {0x77777777, 0x11111111, 0x55555555, 0x66666666, 0x22222222, 0x33333333};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ob_registers[i], kept[i]) << "register " << i << " after looking up " << std::hex << f;
    return result;
}

// A module's stdcall block: the record count, the link (set by the library
// in its copy) and the records.
struct module_block {
    uint32_t words[6];
    std::vector<uint32_t> records;
    explicit module_block(std::vector<uint32_t> pairs) : words{}, records(std::move(pairs))
    {
        words[0] = static_cast<uint32_t>(records.size() / 2);
        words[5] = reinterpret_cast<uint32_t>(records.data());
    }
};

void register_dll(module_block &block)
{
    static dll_module_record record;
    record.name = "stdcall_module.dll";
    record.version = 150;
    record.fp_block = nullptr;
    record.stdcall_block = block.words;
    brox::call<void>("__initialise_tqcdll", &record);
}

}  // namespace

TEST(StdcallTable, FindsEveryRegisteredRoutine)
{
    EXPECT_EQ(stdcall_entry(0x401000), 0x401000u) << "no block registered: the address itself";

    // Four records, not in address order: searched in order of registration;
    // of two records of one routine the first answers.
    static module_block first({0x409000, 0x509000, 0x403000, 0x503000, 0x407000, 0x507000, 0x403000, 0x603000});
    register_dll(first);
    EXPECT_EQ(stdcall_entry(0x409000), 0x509000u) << "a block registered after the first lookup";
    EXPECT_EQ(stdcall_entry(0x403000), 0x503000u);
    EXPECT_EQ(stdcall_entry(0x407000), 0x507000u);
    EXPECT_EQ(stdcall_entry(0x405000), 0x405000u);

    // A fifth record: the table is sorted and searched by halving.
    static module_block second({0x401000, 0x501000});
    register_dll(second);
    for (uint32_t routine : {0x401000u, 0x407000u, 0x409000u})
        EXPECT_EQ(stdcall_entry(routine), routine + 0x100000) << std::hex << routine;
    uint32_t duplicate = stdcall_entry(0x403000);
    EXPECT_TRUE(duplicate == 0x503000u || duplicate == 0x603000u) << std::hex << duplicate;
    for (uint32_t between : {0x400000u, 0x402000u, 0x408000u, 0x40A000u, 0u, 0xFFFFFFFFu})
        EXPECT_EQ(stdcall_entry(between), between) << std::hex << between;

    // Many more, from a third module.
    static std::vector<uint32_t> pairs;
    for (uint32_t i = 0; i < 100; ++i)
        pairs.insert(pairs.end(), {0x700000 + (i * 37 % 100) * 16, 0x800000 + (i * 37 % 100)});
    static module_block third(pairs);
    register_dll(third);
    for (uint32_t i = 0; i < 100; ++i)
        EXPECT_EQ(stdcall_entry(0x700000 + i * 16), 0x800000 + i);
    EXPECT_EQ(stdcall_entry(0x700008), 0x700008u);
    EXPECT_EQ(stdcall_entry(0x401000), 0x501000u);
}

namespace {

// Pushes words[0..n) (words[0] nearest the return address), calls target,
// then copies the words as the callee left them back into `words`.
extern "C" __attribute__((naked)) void call_with_words(void *, uint32_t *, int)
{
    asm("pushl %ebp\n\t"
        "movl %esp, %ebp\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "pushl %ebx\n\t"
        "movl 12(%ebp), %esi\n\t"
        "movl 16(%ebp), %ecx\n"
        "1:\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%esi,%ecx,4)\n\t"
        "decl %ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl $0x22222222, %edi\n\t"
        "movl $0x11111111, %ebx\n\t"
        "movl $0x33333333, %esi\n\t"
        "call *8(%ebp)\n\t"
        "cmpl $0x33333333, %esi\n\t"
        "movl 12(%ebp), %esi\n\t"
        "jne 5f\n\t"
        "cmpl $0x22222222, %edi\n\t"
        "jne 5f\n\t"
        "cmpl $0x11111111, %ebx\n\t"
        "jne 5f\n\t"
        "movl 16(%ebp), %ecx\n\t"
        "xorl %edx, %edx\n"
        "3:\n\t"
        "cmpl %ecx, %edx\n\t"
        "jae 4f\n\t"
        "movl (%esp,%edx,4), %eax\n\t"
        "movl %eax, (%esi,%edx,4)\n\t"
        "incl %edx\n\t"
        "jmp 3b\n"
        "5:\n\t"
        "movl $0xDEADDEAD, (%esi)\n"   // a register the prologue did not keep
        "4:\n\t"
        "leal -12(%ebp), %esp\n\t"
        "popl %ebx\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebp\n\t"
        "ret");
}

// A routine as the compiler emits it for stdcall entry: its frame, a jump
// over the descriptor, the prologue's call, then "leave; ret".
struct routine_code {
    unsigned char *code;
    routine_code(std::vector<unsigned char> codes_downward, uint16_t count, uint16_t words, unsigned char version,
                 const char *tag = "DT")
    {
        code = static_cast<unsigned char *>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_EXECUTE_READWRITE));
        std::vector<unsigned char> bytes = {0x55, 0x89, 0xE5};   // push ebp; mov ebp, esp
        std::vector<unsigned char> descriptor(codes_downward.rbegin(), codes_downward.rend());
        uint32_t count_word = count | (uint32_t(words) << 16);
        for (int i = 0; i < 4; ++i)
            descriptor.push_back(static_cast<unsigned char>(count_word >> (8 * i)));
        descriptor.push_back(tag[0]);
        descriptor.push_back(tag[1]);
        descriptor.push_back(version);
        descriptor.push_back(0x90);
        bytes.push_back(0xEB);
        bytes.push_back(static_cast<unsigned char>(descriptor.size()));
        bytes.insert(bytes.end(), descriptor.begin(), descriptor.end());
        size_t call = bytes.size();
        bytes.insert(bytes.end(), {0xE8, 0, 0, 0, 0, 0xC9, 0xC3});
        memcpy(code, bytes.data(), bytes.size());
        auto prologue = reinterpret_cast<uintptr_t>(brox::exported<void *>("__fstdcall_prologue"));
        int32_t displacement = static_cast<int32_t>(prologue - reinterpret_cast<uintptr_t>(code + call + 5));
        memcpy(code + call + 1, &displacement, 4);
    }
    ~routine_code() { VirtualFree(code, 0, MEM_RELEASE); }
};

std::vector<uint32_t> entered(const routine_code &routine, std::vector<uint32_t> words)
{
    call_with_words(routine.code, words.data(), static_cast<int>(words.size()));
    return words;
}

constexpr unsigned char kInteger = 0x03, kCharacter1 = 0x16, kCharacter = 0x1A;

}  // namespace

TEST(StdcallPrologue, MovesTheLengthsAfterTheArguments)
{
    const uint32_t i = 0x1111, address = 0xA000, length = 7, j = 0x2222;
    // Result INTEGER; arguments INTEGER, CHARACTER, INTEGER; version 1.
    routine_code integer_character_integer({kInteger, kInteger, kCharacter1, kInteger}, 3, 4, 1);
    EXPECT_EQ(entered(integer_character_integer, {i, address, length, j}),
              (std::vector<uint32_t>{i, address, j, length}));

    // Any other version: the CHARACTER code is 0x1A, and 0x16 is ordinary.
    routine_code other_version({kInteger, kInteger, kCharacter, kInteger}, 3, 4, 2);
    EXPECT_EQ(entered(other_version, {i, address, length, j}), (std::vector<uint32_t>{i, address, j, length}));
    routine_code code_16_in_version_2({kInteger, kInteger, kCharacter1, kInteger}, 3, 4, 2);
    EXPECT_EQ(entered(code_16_in_version_2, {i, address, length, j}), (std::vector<uint32_t>{i, address, length, j}));

    // Two CHARACTER arguments around an INTEGER, and a word beyond them.
    routine_code two({kInteger, kCharacter1, kInteger, kCharacter1}, 3, 6, 1);
    EXPECT_EQ(entered(two, {0xA1, 1, 0x99, 0xA2, 2, 0x77}), (std::vector<uint32_t>{0xA1, 0x99, 0xA2, 1, 2, 0x77}));

    // A CHARACTER result: its address and length stay in front.
    routine_code character_result({kCharacter1, 0, 0, kCharacter1, kInteger}, 2, 5, 1);
    EXPECT_EQ(entered(character_result, {0xB0, 9, 0xA1, 3, 0x55}),
              (std::vector<uint32_t>{0xB0, 9, 0xA1, 0x55, 3}));
}

TEST(StdcallPrologue, LeavesWordsWithoutCharacterOrDescriptor)
{
    routine_code no_character({kInteger, kInteger, kInteger}, 2, 2, 1);
    EXPECT_EQ(entered(no_character, {5, 6}), (std::vector<uint32_t>{5, 6}));
    routine_code no_tag({kInteger, kInteger, kCharacter1, kInteger}, 3, 4, 1, "XY");
    EXPECT_EQ(entered(no_tag, {1, 2, 3, 4}), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(StdcallPrologue, EmptyEntriesReturn)
{
    brox::exported<void (*)()>("__fstdcall_epilogue")();
    brox::exported<void (*)()>("nt_display_variable")();
}
