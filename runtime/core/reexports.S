// Windows functions the library exports under their own names (core.def):
// each is a jump through the library's import of the function.
#include "assembler.inc"

.macro reexport name, argument_bytes
    function _reexport_\name
    jmp *__imp__\name\()@\argument_bytes
.endm

    reexport GetVersion, 0
    reexport GetWindow, 8
    reexport GetModuleFileNameA, 12
    reexport GetLastError, 0
    reexport GetModuleHandleA, 4
    reexport VirtualAlloc, 16
    reexport MessageBoxA, 16
    reexport ExitProcess, 4
