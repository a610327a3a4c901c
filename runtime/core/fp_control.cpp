// The x87 control-word blocks of the library and of every registered module,
// and the calls that rewrite them all at once.
#include "runtime.h"

namespace {

using block = uint16_t[8];

// The words come in the order nearest, toward zero, down, up, given twice, with 64-bit precision.
// Only the inexact exception (0x20) is masked, so the other five trap.
constexpr block kUnderflowTrapping = {0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20};
constexpr block kUnderflowMasked = {0x0332, 0x0F32, 0x0732, 0x0B32, 0x0332, 0x0F32, 0x0732, 0x0B32};
// Everything masked; 53-bit precision in the first four words.
constexpr block kDotnetDefaults = {0x027F, 0x0E7F, 0x067F, 0x0A7F, 0x037F, 0x0F7F, 0x077F, 0x0B7F};

constexpr int kMaxModules = 100;
fp_control_block *module_fp_table[kMaxModules];
int32_t module_fp_count;

// Applies the operation to every module block, then to the library's block,
// and loads the library's round-to-nearest word.
template <typename Operation>
void rewrite_every_block(Operation operation)
{
    // The stored words are changed in place, but only word 0 of the library's block is loaded into
    // the processor here.
    for (int i = 0; i < module_fp_count; ++i)
        operation(module_fp_table[i]->word);
    operation(library_fp_block);
    asm volatile("fldcw %0" : : "m"(library_fp_block[0]));
}

void copy_defaults(const block &defaults)
{
    rewrite_every_block([&](uint16_t(&words)[8]) {
        for (int w = 0; w < 8; ++w)
            words[w] = defaults[w];
    });
}

// Bits are ORed in, so rounding and precision stay as they were: 0x0320 with 0x12 gives 0x0332.
void __mask_control_word(uint16_t bits)
{
    rewrite_every_block([bits](uint16_t(&words)[8]) {
        for (uint16_t &word : words)
            word = static_cast<uint16_t>(word | bits);
    });
}

// The argument holds the bits to keep, the complement of those being cleared: 0xFFED clears 0x12.
void __unmask_control_word(uint16_t mask)
{
    rewrite_every_block([mask](uint16_t(&words)[8]) {
        for (uint16_t &word : words)
            word = static_cast<uint16_t>(word & mask);
    });
}

}  // namespace

extern "C" {

uint16_t library_fp_block[8] = {0x0320, 0x0F20, 0x0720, 0x0B20, 0x0320, 0x0F20, 0x0720, 0x0B20};

void fp_reset_module_table() { module_fp_count = 0; }
int fp_module_block_count() { return module_fp_count; }

// Keeps the pointer and leaves the words alone, so an earlier mask call does not reach a block
// added later. The block must stay in place while it is in the table; once 100 are held, a further
// one is not recorded.
void fp_add_module_block(fp_control_block *block)
{
    if (module_fp_count < kMaxModules)
        module_fp_table[module_fp_count++] = block;
}

void fp_use_dotnet_defaults() { copy_defaults(kDotnetDefaults); }
void ___mask_underflow() { copy_defaults(kUnderflowMasked); }
// Replaces whole words, so it also undoes __no_extended_precision; the two aliases below do the
// same.
void __set_default_control_word() { copy_defaults(kUnderflowTrapping); }
void ___unmask_underflow() __attribute__((alias("__set_default_control_word")));
void __unmask_all_fp_ex() __attribute__((alias("__set_default_control_word")));

// 0x12 is underflow (0x10) together with denormal operand (0x02), the same pair by which
// kUnderflowMasked differs from kUnderflowTrapping.
void __mask_underflow() { __mask_control_word(0x12); }
void __unmask_underflow() { __unmask_control_word(0xFFED); }
void __mask_overflow() { __mask_control_word(0x08); }
void __unmask_overflow() { __unmask_control_word(0xFFF7); }
void __mask_zero_divide() { __mask_control_word(0x04); }
void __unmask_zero_divide() { __unmask_control_word(0xFFFB); }
void __mask_invalid_op() { __mask_control_word(0x01); }
void __unmask_invalid_op() { __unmask_control_word(0xFFFE); }
void __mask_all_fp_ex() { __mask_control_word(0x3F); }
// Clearing bit 0x0100 turns 64-bit precision into 53-bit: 0x0320 becomes 0x0220.
void __no_extended_precision() { __unmask_control_word(0xFEFF); }

}
