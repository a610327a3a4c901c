// The decoder's entries: an instruction of this process, or of another
// process read with ReadProcessMemory for a debugger.
#include "disassembler.h"
#include "runtime/core/runtime.h"

#include <windows.h>

namespace {

HANDLE remote_process;

// A read that fails gives 0.
uint32_t read_remote(uintptr_t address, int size)
{
    uint32_t value = 0;
    SIZE_T got = 0;
    if (!ReadProcessMemory(remote_process, reinterpret_cast<const void *>(address), &value,
                           static_cast<SIZE_T>(size), &got) || got != static_cast<SIZE_T>(size))
        return 0;
    return value;
}

}  // namespace

extern "C" {

// The caller's buffer holds at least 80 characters; the address moves past
// the instruction.
char *decode_instruction(char *text, uintptr_t *address)
{
    *address += static_cast<uintptr_t>(disassembler::decode_local(*address, text));
    return text;
}

char *decode_remote_instruction(void *process, char *text, uintptr_t *address)
{
    remote_process = process;
    *address += static_cast<uintptr_t>(disassembler::decode(read_remote, *address, text));
    remote_process = nullptr;
    return text;
}

}
