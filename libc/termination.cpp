// Orderly ends of a program: the atexit list, exit and its variants, abort.
#include "libc.h"
#include "runtime/core/runtime.h"
#include "runtime/exceptions/exceptions.h"
#include "runtime/core/exception_chain.h"

#include <new>
#include <windows.h>

namespace {

struct exit_node {
    exit_node *next;
    void (*function)();
};

// Head of the list, newest registration first; null when nothing is left to run.
exit_node *exit_list;

[[noreturn]] void end_process(int code)
{
    flush_held_output();
    ExitProcess(static_cast<UINT>(code));
    __builtin_unreachable();
}

}  // namespace

extern "C" {

// Forgets the registered functions without running them or freeing their nodes.
void reset_exit_list() { exit_list = nullptr; }

int atexit(void (*function)())
{
    // The nothrow form lets a failed allocation come back as the result 1 instead of an exception.
    auto *node = static_cast<exit_node *>(operator new(sizeof(exit_node), std::nothrow));
    if (!node)
        return 1;
    node->next = exit_list;
    node->function = function;
    exit_list = node;
    return 0;
}

// Newest first; a function registered while the list runs runs next.
void do_atexits()
{
    while (exit_node *node = exit_list) {
        // The node is unlinked before its function runs, so a function that itself calls exit does
        // not run a second time.
        exit_list = node->next;
        node->function();
        operator delete(node);
    }
}

[[noreturn]] void __exitprogram(int code)
{
    // Exit functions run before __closeall, and end_process must come last because it does not
    // return.
    do_atexits();
    __finish_scoped_operations();
    __closeall();
    unlink_top_exception_record();
    if (__debugged)
        OutputDebugStringA("DRUVE32 Program termination");
    end_process(code);
}

[[noreturn]] void exit(int code) { __exitprogram(code); }

[[noreturn]] void __exit() { __exitprogram(0); }

// Takes the same steps as __exitprogram, but under a debugger it stops at a breakpoint with the
// message address in ESI.
[[noreturn]] void __fortranexit(int code)
{
    do_atexits();
    __finish_scoped_operations();
    __closeall();
    unlink_top_exception_record();
    if (__debugged) {
        char text[] = "DRUVE32 Program termination";
        asm volatile("int3" : : "a"(kRuntimeErrorTagEax), "b"(kRuntimeErrorTagEbx), "S"(text) : "memory");
    }
    end_process(code);
}

// Returns to its caller: it neither calls __closeall nor ends the process.
void __dotnetexit()
{
    do_atexits();
    __finish_scoped_operations();
    unlink_top_exception_record();
}

// Runs no exit functions and does not call __closeall.
[[noreturn]] void abort()
{
    unlink_top_exception_record();
    __abort_with_break();
}

// Also skips the exit functions, and ends with code 0.
[[noreturn]] void __dbg_exitprogram()
{
    unlink_top_exception_record();
    end_process(0);
}

}
