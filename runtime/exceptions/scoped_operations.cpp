// The chain of scoped operations: records that compiled code pushes on its
// own stack (destructors of objects and arrays, checked storage and scopes,
// catch blocks, controlled-scope markers), the list of static destructors,
// and the entries that push and run them. The push entries have register
// interfaces and leave their record on the caller's stack.
#include "scoped_operations.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/storage_allocator.h"

extern "C" {

scoped_record *scoped_operations_chain;
scoped_record *static_destructor_list;

}  // extern "C"

namespace {

// Checked storage came from GET_STORAGE2#: RETURN_STORAGE1# takes it back
// (block in EAX).
void return_checked_storage(void *block)
{
    asm volatile("call _return_storage1" : "+a"(block) : : "memory", "cc");
}

void run_checked_storage(scoped_record *r) { return_checked_storage(r->u.storage.block); }

void run_nothing(scoped_record *) {}

// The clean-up routine runs as part of its owner's frame.
void run_checked_scope(scoped_record *r)
{
    asm volatile(
        "pushal\n\t"
        "movl %1, %%ebp\n\t"
        "call *%0\n\t"
        "popal"
        :
        : "a"(r->u.checked_scope.routine), "d"(r->u.checked_scope.frame)
        : "memory", "cc");
}

void run_object(scoped_record *r) { r->u.object.destructor(r->u.object.object); }

void run_array(scoped_record *r)
{
    auto &a = r->u.array;
    for (int i = a.count - 1; i >= 0; --i)
        a.destructor(a.first + i * a.element_size);
}

constexpr int32_t kFirstKind = SCOPED_CHECKED_STORAGE;

// Indexed by kind - 1000.
constexpr void (*kRunners[])(scoped_record *) = {
    run_checked_storage,  // 1000 checked storage
    run_nothing,          // 1001 catch block
    run_checked_scope,    // 1002 checked scope
    run_nothing,          // 1003 controlled-scope marker
    run_object,           // 1004 one object
    run_array,            // 1005 array
};

void run_and_unlink_head()
{
    scoped_record *head = scoped_operations_chain;
    run_scoped_record(head);
    scoped_operations_chain = head->next;
}

scoped_record *innermost_marker()
{
    for (scoped_record *r = scoped_operations_chain; r; r = r->next)
        if (r->kind == SCOPED_CONTROLLED_SCOPE)
            return r;
    return nullptr;
}

}  // namespace

void run_scoped_record(scoped_record *record)
{
    uint32_t index = static_cast<uint32_t>(record->kind - kFirstKind);
    if (index >= sizeof kRunners / sizeof kRunners[0])
        interrupt7f_error<300>();
    kRunners[index](record);
}

extern "C" {

void run_records_down_to(scoped_record *target)
{
    for (scoped_record *r = scoped_operations_chain;; r = r->next) {
        scoped_operations_chain = r;
        if (r == target || !r)
            return;
        run_scoped_record(r);
    }
}

void reset_cxx_unwinding_state()
{
    scoped_operations_chain = nullptr;
    static_destructor_list = nullptr;
}

// ---- Helpers of the register entries ----------------------------------------

void push_static_destructor(void (*destructor)(void *), char *object, int element_size, int count)
{
    bool one = count == 1;
    auto *r = static_cast<scoped_record *>(__get_memory(one ? 16 : 24, 0));
    if (!r)
        runtime_error<294>();
    r->kind = one ? SCOPED_OBJECT : SCOPED_ARRAY;
    if (one) {
        r->u.object = {destructor, object};
    } else {
        r->u.array = {destructor, object, element_size, count};
    }
    r->next = static_destructor_list;
    static_destructor_list = r;
}

// The marker is unlinked and its address returned. Without one there is no
// scope to end: the chain is corrupt.
scoped_record *exit_controlled_scope_records()
{
    scoped_record *marker = innermost_marker();
    if (!marker)
        interrupt7f_error<300>();
    run_records_down_to(marker);
    scoped_operations_chain = marker->next;
    return marker;
}

// Count 0 runs down to the next marker; a marker is never run or removed.
void execute_n_records(uint32_t count)
{
    for (uint32_t done = 0; count == 0 || done < count; ++done) {
        scoped_record *head = scoped_operations_chain;
        if (!head || head->kind == SCOPED_CONTROLLED_SCOPE)
            return;
        run_and_unlink_head();
    }
}

// Returns the blocks of the records of negative kind at the head, then
// unlinks the checked scope without running it. Non-zero when that scope's
// record lay right above the caller's marker word.
int close_checked_scope_records(scoped_record *above_marker)
{
    while (scoped_record *head = scoped_operations_chain) {
        if (head->kind >= 0)
            break;
        return_checked_storage(head->u.storage.block);
        scoped_operations_chain = head->next;
    }
    scoped_record *scope = scoped_operations_chain;
    if (!scope)
        return 0;
    scoped_operations_chain = scope->next;
    return scope == above_marker;
}

// Word 2 of a checked block is its owner's frame address: blocks of the
// frame being left and of frames above it go back.
void check_return_records(uintptr_t frame)
{
    while (scoped_record *head = scoped_operations_chain) {
        auto *block = static_cast<const uintptr_t *>(head->u.storage.block);
        if (head->kind != SCOPED_CHECKED_STORAGE || !block || block[2] < frame)
            return;
        return_checked_storage(head->u.storage.block);
        scoped_operations_chain = head->next;
    }
}

// ---- The register entries ---------------------------------------------------
// E below is the stack pointer at entry (it addresses the return address).

// EAX destructor, EDX object, EBX element size, ECX count. One object: a
// 16-byte record at E-12; an array: a 24-byte record at E-20.
__attribute__((naked)) void __stack_destructor()
{
    asm volatile(
        "cmpl $1, %ecx\n\t"
        "jne 1f\n\t"
        "xchgl %edx, (%esp)\n\t"               // object into the return-address word
        "pushl %eax\n\t"
        "pushl $1004\n\t"
        "pushl _scoped_operations_chain\n\t"
        "movl %esp, _scoped_operations_chain\n\t"
        "pushl %edx\n\t"
        "movl 16(%esp), %edx\n\t"
        "ret\n"
        "1:\n\t"
        "xchgl %ecx, (%esp)\n\t"               // count into the return-address word
        "pushl %ebx\n\t"
        "pushl %edx\n\t"
        "pushl %eax\n\t"
        "pushl $1005\n\t"
        "pushl _scoped_operations_chain\n\t"
        "movl %esp, _scoped_operations_chain\n\t"
        "pushl %ecx\n\t"
        "movl 24(%esp), %ecx\n\t"
        "ret");
}

__attribute__((naked)) void __stack_static_destructor()
{
    asm volatile(
        "pushal\n\t"
        "pushl %ecx\n\t"
        "pushl %ebx\n\t"
        "pushl %edx\n\t"
        "pushl %eax\n\t"
        "call _push_static_destructor\n\t"
        "addl $16, %esp\n\t"
        "popal\n\t"
        "ret");
}

// An 8-byte marker at E-4.
__attribute__((naked)) void __enter_controlled_scope()
{
    asm volatile(
        "subl $8, %esp\n\t"
        "movl %eax, (%esp)\n\t"
        "movl 8(%esp), %eax\n\t"               // return address
        "movl $1003, 8(%esp)\n\t"
        "xchgl %eax, (%esp)\n\t"               // return address at E-8
        "pushl %eax\n\t"
        "movl _scoped_operations_chain, %eax\n\t"
        "movl %eax, 8(%esp)\n\t"
        "leal 8(%esp), %eax\n\t"
        "movl %eax, _scoped_operations_chain\n\t"
        "popl %eax\n\t"
        "ret");
}

// Returns with the stack pointer just above the marker: the return address
// goes into the marker's kind word, the caller's EAX into its link word.
__attribute__((naked)) void __exit_controlled_scope()
{
    asm volatile(
        "pushl %ecx\n\t"
        "pushl %edx\n\t"
        "pushl %eax\n\t"
        "call _exit_controlled_scope_records\n\t"
        "movl 12(%esp), %ecx\n\t"
        "movl %ecx, 4(%eax)\n\t"
        "movl (%esp), %ecx\n\t"
        "movl %ecx, (%eax)\n\t"
        "movl 4(%esp), %edx\n\t"
        "movl 8(%esp), %ecx\n\t"
        "movl %eax, %esp\n\t"
        "popl %eax\n\t"
        "ret");
}

__attribute__((naked)) void __execute_n_destructors()
{
    asm volatile(
        "pushal\n\t"
        "pushl %eax\n\t"
        "call _execute_n_records\n\t"
        "addl $4, %esp\n\t"
        "popal\n\t"
        "ret");
}

// EAX clean-up routine: a 16-byte record {next, 1002, routine, EBP} at E-12.
// The word above the return address (the call's marker word) stays.
__attribute__((naked)) void __open_checked_scope()
{
    asm volatile(
        "xchgl %edx, (%esp)\n\t"
        "pushl %eax\n\t"
        "pushl $1002\n\t"
        "pushl _scoped_operations_chain\n\t"
        "movl %esp, _scoped_operations_chain\n\t"
        "pushl %edx\n\t"
        "movl 16(%esp), %edx\n\t"
        "movl %ebp, 16(%esp)\n\t"
        "ret");
}

// The marker word is at E+4. When the scope's record lies right above it
// (at E+8), the record leaves the stack: the marker word moves to its top
// word and the caller gets it back as the top of its stack.
__attribute__((naked)) void __close_checked_scope()
{
    asm volatile(
        "pushal\n\t"
        "leal 40(%esp), %eax\n\t"
        "pushl %eax\n\t"
        "call _close_checked_scope_records\n\t"
        "addl $4, %esp\n\t"
        "testl %eax, %eax\n\t"
        "popal\n\t"
        "jz 1f\n\t"
        "pushl %eax\n\t"
        "movl 4(%esp), %eax\n\t"               // return address to E+16
        "movl %eax, 20(%esp)\n\t"
        "movl 8(%esp), %eax\n\t"               // marker word to E+20
        "movl %eax, 24(%esp)\n\t"
        "popl %eax\n\t"
        "leal 16(%esp), %esp\n"
        "1:\n\t"
        "ret");
}

__attribute__((naked)) void __check_return()
{
    asm volatile(
        "pushal\n\t"
        "pushl %ebp\n\t"
        "call _check_return_records\n\t"
        "addl $4, %esp\n\t"
        "popal\n\t"
        "ret");
}

// EAX catch type name: a 20-byte record {next, 1001, its own address (the
// stack pointer after the call), name, EBP} at E-16.
__attribute__((naked)) void __create_catch_block()
{
    asm volatile(
        "xchgl %edx, (%esp)\n\t"
        "pushl %eax\n\t"
        "leal -12(%esp), %eax\n\t"
        "pushl %eax\n\t"
        "pushl $1001\n\t"
        "pushl _scoped_operations_chain\n\t"
        "movl %esp, _scoped_operations_chain\n\t"
        "pushl %edx\n\t"
        "movl 16(%esp), %eax\n\t"
        "movl 20(%esp), %edx\n\t"
        "movl %ebp, 20(%esp)\n\t"
        "ret");
}

// EBX target record (0: the whole chain).
__attribute__((naked)) void __dummy()
{
    asm volatile(
        "pushal\n\t"
        "pushl %ebx\n\t"
        "call _run_records_down_to\n\t"
        "addl $4, %esp\n\t"
        "popal\n\t"
        "ret");
}

// Program end: the chain (checked-scope routines are not run), then the
// static destructors, the most recently registered first.
void __finish_scoped_operations()
{
    for (;;) {
        while (scoped_record *head = scoped_operations_chain) {
            if (head->kind == SCOPED_CHECKED_SCOPE)
                scoped_operations_chain = head->next;
            else
                run_and_unlink_head();
        }
        if (!static_destructor_list)
            return;
        scoped_operations_chain = static_destructor_list;
        static_destructor_list = nullptr;
    }
}

}  // extern "C"
