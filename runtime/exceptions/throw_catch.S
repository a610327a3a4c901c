// The register ends of throw and catch (throw_catch.cpp): the throw entry of
// compiled code and the jump that lands in an older frame.
#include "runtime/core/assembler.inc"

// __throw_handler: ECX destructor of the thrown object or 0; the thrown-type
// list follows the call, so the return address is the list's address.
function ___throw_handler
    pushl %ecx
    pushl 4(%esp)
    call _throw_exception

// continue_in_frame(stack_pointer, frame_pointer, eip, eax): continues at
// eip with ESP, EBP and EAX as given (ECX the stack pointer, EDX the frame
// pointer and ESI eip on arrival); never returns.
function _continue_in_frame
    movl 4(%esp), %ecx
    movl 8(%esp), %edx
    movl 12(%esp), %esi
    movl 16(%esp), %eax
    movl %ecx, %esp
    movl %edx, %ebp
    jmp *%esi
