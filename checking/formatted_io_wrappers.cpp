// Check-mode twins of the formatted I/O functions that take their arguments
// from the caller's stack. Each finds how many argument bytes its caller
// pushed from the "add esp, imm32" (81 C4) that follows the call, leaves the
// bytes after its fixed arguments in format_argument_budget for the engine,
// validates its pointers and jumps to the plain function with the caller's
// arguments untouched.
#include "checking.h"
#include "../libc/libc.h"
#include "../runtime/runtime.h"

namespace {

enum buffer_access { write_access = 1, read_access = 0 };

// -1 (unknown) when the caller's code does not adjust the stack that way.
int32_t argument_bytes_after(const unsigned char *return_address, int fixed_bytes)
{
    if (return_address[0] != 0x81 || return_address[1] != 0xC4)
        return -1;
    int32_t pushed;
    __builtin_memcpy(&pushed, return_address + 2, 4);
    int32_t after = pushed - fixed_bytes;
    if (after < 0)
        runtime_error<290>();
    return after;
}

}  // namespace

extern "C" {

// Called by the stubs below with the caller's return address and the address
// of the first argument: buffer (or string), then the format.
void prepare_formatted_call(const unsigned char *return_address, void **arguments, int fixed_bytes, int access)
{
    format_argument_budget = argument_bytes_after(return_address, fixed_bytes);
    __validate_pointer(arguments[0], 1, access);
    __validate_string(static_cast<const char *>(arguments[1]));
}

__attribute__((naked)) void sprintf__C()
{
    asm volatile(
        "pushl $1\n\t"             // the buffer is written
        "pushl $8\n\t"             // buffer and format
        "leal 12(%esp), %eax\n\t"
        "pushl %eax\n\t"
        "pushl 12(%esp)\n\t"       // the caller's return address
        "call _prepare_formatted_call\n\t"
        "addl $16, %esp\n\t"
        "jmp _sprintf");
}

__attribute__((naked)) void sscanf__C()
{
    asm volatile(
        "pushl $0\n\t"             // the string is read
        "pushl $8\n\t"             // string and format
        "leal 12(%esp), %eax\n\t"
        "pushl %eax\n\t"
        "pushl 12(%esp)\n\t"
        "call _prepare_formatted_call\n\t"
        "addl $16, %esp\n\t"
        "jmp _sscanf");
}

}
