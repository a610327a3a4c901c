// stack_failure_report_at(address, frame, fault_esp, stack_pointer): calls
// the stack-overflow report (exception_handler.cpp) on the stack
// `stack_pointer`, above the fault's, which is committed: the frames there
// are given up, so this never returns.
#include "runtime/core/assembler.inc"

function _stack_failure_report_at
    movl 4(%esp), %eax
    movl 8(%esp), %ecx
    movl 12(%esp), %edx
    movl 16(%esp), %esp
    pushl %edx
    pushl %ecx
    pushl %eax
    call *_stack_overflow_report
    call _Zap_out
    pushl $1
    call _ExitProcess@4
