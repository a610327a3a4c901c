// The stubs the suite's debugger enters by setting the thread's instruction
// pointer (and EAX, for the two that take an argument): each computes its
// value into EAX and stops at a breakpoint, where the debugger takes it and
// puts the thread's own context back. The stack is the interrupted code's:
// the stubs use the space below it, aligned for the calls they make.
#include "runtime/core/assembler.inc"

// EAX: an offset into the thread information block; EAX: the word there.
function ___debugger_stub_get_fs_info
    movl %fs:(%eax), %eax
1:  int3
    jmp 1b

// EAX: the window under the mouse pointer.
function ___debugger_stub_get_cursor
    andl $-16, %esp
    call _debugger_window_under_cursor
1:  int3
    jmp 1b

// EAX: the thread's last error.
function ___debugger_stub_get_last_error
    andl $-16, %esp
    call _debugger_last_error
1:  int3
    jmp 1b

// EAX: the window with the keyboard focus.
function ___debugger_stub_get_focus
    andl $-16, %esp
    call _debugger_focus
1:  int3
    jmp 1b

// EAX: a window to watch; EAX: the window, or 0 when it cannot be watched.
function ___debugger_stub_hook_window
    andl $-16, %esp
    subl $12, %esp
    pushl %eax
    call _debugger_hook_window
1:  int3
    jmp 1b
