// One x86 or x87 instruction as a line of upper-case text, for the
// diagnostic reports. Pure logic: code bytes come through a reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace disassembler {

// Reads `size` (1, 2 or 4) bytes of code at `address`, little-endian; a read
// that fails gives 0.
using code_reader = uint32_t (*)(uintptr_t address, int size);

// Text capacity the decoder needs of a caller's buffer, terminator included.
constexpr size_t kTextCapacity = 80;

// Writes the text of the instruction at `address` into `text` and returns
// the instruction's length, prefixes included.
int decode(code_reader read, uintptr_t address, char *text);

// The same for code of this process, read with plain loads: the caller has
// made sure the bytes can be read.
int decode_local(uintptr_t address, char *text);

}  // namespace disassembler
