// The exported calls of the statement entry API. Each is a two-instruction
// stub: it names its call in EAX and its body in ECX and enters the common
// frame, which saves the registers the caller keeps (EBX, ESI, EDI, EBP).
// A routed condition resumes at io_entry_resume with that frame, which
// leaves the I/O lock and returns from the call to its caller.
#include "io_platform.h"
#include "statement_block.h"
#include "statement_entries.h"

// The frame of every call: EBP at the saved EBP, the saved EBX, ESI and EDI
// below it; the arguments from EBP + 8.
constexpr int kSavedRegisterBytes = 12;

extern "C" {

__attribute__((naked)) void io_common_entry()
{
    asm volatile(
        "pushl %ebp\n\t"
        "movl %esp, %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "pushl %eax\n\t"           // the selector
        "pushl %ebp\n\t"           // the frame
        "call *%ecx\n\t"
        "addl $8, %esp\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

// Entered with EBP at a call's frame: nothing of the abandoned work stays on
// the x87 stack, the lock is left, and the call returns.
__attribute__((naked)) void io_entry_resume()
{
    asm volatile(
        "cld\n\t"
        "ffree %st(0)\n\t"
        "ffree %st(1)\n\t"
        "ffree %st(2)\n\t"
        "ffree %st(3)\n\t"
        "ffree %st(4)\n\t"
        "ffree %st(5)\n\t"
        "ffree %st(6)\n\t"
        "ffree %st(7)\n\t"
        "leal -12(%ebp), %esp\n\t"
        "call _io_lock_leave\n\t"
        "popl %edi\n\t"
        "popl %esi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

__attribute__((naked)) void io_resume_caller(const ResumeContext *, void *)
{
    asm volatile(
        "movl 4(%esp), %eax\n\t"   // the context
        "movl 8(%esp), %ecx\n\t"   // the label
        "movl 0(%eax), %ebp\n\t"
        "movl 4(%eax), %ebx\n\t"
        "movl 8(%eax), %esp\n\t"
        "jmp *%ecx");
}

void io_entry_context(ResumeContext *context, uintptr_t *frame)
{
    context->frame = reinterpret_cast<uintptr_t>(frame);
    context->ebx = 0;
    context->stack = reinterpret_cast<uintptr_t>(frame) - kSavedRegisterBytes;
    context->spare = 0;
}

#define BROX_ENTRY_STUB(name, selector, body)                                                  \
    __attribute__((naked)) void name()                                                         \
    {                                                                                          \
        asm volatile("movl $" #selector ", %eax\n\t"                                           \
                     "movl $_" #body ", %ecx\n\t"                                              \
                     "jmp _io_common_entry");                                                  \
    }

// Specifier calls: the ActionCode, plus 256 for the C form with a length.
#define BROX_SPECIFIER(name, action) BROX_ENTRY_STUB(entry_##name, action, io_specifier_call)
#define BROX_SPECIFIER_C(name, action) BROX_ENTRY_STUB(entry_##name##C, (action + 256), io_specifier_call)

BROX_SPECIFIER(Open, 6)
BROX_SPECIFIER_C(Open, 6)
BROX_SPECIFIER(Close, 7)
BROX_SPECIFIER_C(Close, 7)
BROX_SPECIFIER(Inquire, 8)
BROX_SPECIFIER_C(Inquire, 8)
BROX_SPECIFIER(BackSpace, 5)
BROX_SPECIFIER(Rewind, 4)
BROX_SPECIFIER(EndFile, 3)
BROX_SPECIFIER(IniWrNml, 16)
BROX_SPECIFIER(IniRdNml, 15)

// The eight transfer kinds: name, ActionCode, selector index.
#define BROX_TRANSFER_KINDS(X) \
    X(WrSeqFrm, 2, 0)          \
    X(WrDirFrm, 12, 1)         \
    X(RdSeqFrm, 1, 2)          \
    X(RdDirFrm, 11, 3)         \
    X(WrSeqUnf, 10, 4)         \
    X(WrDirUnf, 14, 5)         \
    X(RdSeqUnf, 9, 6)          \
    X(RdDirUnf, 13, 7)

#define BROX_ITEM(kind, k, suffix, s) BROX_ENTRY_STUB(entry_##kind##suffix, (k * 16 + s), io_item_call)
#define BROX_ITEMS(kind, k)                                                                      \
    BROX_ITEM(kind, k, CH, 0) BROX_ITEM(kind, k, I1, 1) BROX_ITEM(kind, k, I2, 2)               \
    BROX_ITEM(kind, k, I4, 3) BROX_ITEM(kind, k, I8, 4) BROX_ITEM(kind, k, L1, 5)               \
    BROX_ITEM(kind, k, L2, 6) BROX_ITEM(kind, k, L4, 7) BROX_ITEM(kind, k, C8, 8)               \
    BROX_ITEM(kind, k, CD, 9) BROX_ITEM(kind, k, CX, 10) BROX_ITEM(kind, k, R4, 11)             \
    BROX_ITEM(kind, k, D8, 12) BROX_ITEM(kind, k, RX, 13)

#define BROX_TRANSFER(kind, action, k)                                                           \
    BROX_SPECIFIER(Ini##kind, action)                                                            \
    BROX_SPECIFIER_C(Ini##kind, action)                                                          \
    BROX_ITEMS(kind, k)                                                                          \
    BROX_ENTRY_STUB(entry_End##kind, k, io_end_call)

BROX_TRANSFER_KINDS(BROX_TRANSFER)

}  // extern "C"
