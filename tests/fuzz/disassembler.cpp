// The instruction decoder over any code bytes: an instruction at every offset
// of the input, read through a reader that gives 0 past its end, its text in
// a buffer of exactly the capacity the callers give. The text is printable
// and ends inside that buffer; the length covers at least one byte and no
// more than the bytes present and a few of the zeros after them. The plain
// loads of decode_local over the same bytes with zeros after them give the
// same text and length.
#include "fuzz_support.h"
#include "runtime/reports/disassembler.h"

#include <cstring>

namespace {

const unsigned char *code;
size_t code_size;
uintptr_t code_base;

uint32_t read_code(uintptr_t address, int size)
{
    fuzz::require(size == 1 || size == 2 || size == 4, "a read of another size");
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        uintptr_t at = address + static_cast<uintptr_t>(i) - code_base;
        value = value << 8 | (address + i >= code_base && at < code_size ? code[at] : 0);
    }
    return value;
}

// An x86 instruction is at most 15 bytes; a run of prefixes can make the
// decoder's count longer, but only with prefix bytes from the input.
constexpr int kLongestBeyond = 16;
constexpr size_t kPadding = 64;

void check_text(const char *text)
{
    size_t length = strnlen(text, disassembler::kTextCapacity);
    fuzz::require(length < disassembler::kTextCapacity, "the text has no terminator in its buffer");
    for (size_t i = 0; i < length; ++i)
        fuzz::require(text[i] >= 0x20 && text[i] < 0x7F, "a character that is not printable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    // The input exactly, and a copy with zeros after it for the plain loads.
    auto *exact = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    std::memcpy(exact, data, size);
    auto *padded = static_cast<unsigned char *>(std::calloc(size + kPadding, 1));
    std::memcpy(padded, data, size);
    code = exact;
    code_size = size;
    char *text = static_cast<char *>(std::malloc(disassembler::kTextCapacity));
    char *local = static_cast<char *>(std::malloc(disassembler::kTextCapacity));
    for (size_t offset = 0; offset < size; ++offset) {
        code_base = 0x401000u;
        int length = disassembler::decode(read_code, code_base + offset, text);
        check_text(text);
        fuzz::require(length >= 1, "an instruction of no bytes");
        fuzz::require(static_cast<size_t>(length) <= size - offset + kLongestBeyond, "a length past the bytes read");
        // The same bytes at the padded copy's address, through the reader
        // and with plain loads: the same text.
        code_base = reinterpret_cast<uintptr_t>(padded);
        length = disassembler::decode(read_code, code_base + offset, text);
        int local_length = disassembler::decode_local(code_base + offset, local);
        check_text(local);
        fuzz::require(local_length == length, "decode_local's length differs from decode's");
        fuzz::require(std::strcmp(local, text) == 0, "decode_local's text differs from decode's");
    }
    std::free(local);
    std::free(text);
    std::free(padded);
    std::free(exact);
    return 0;
}
