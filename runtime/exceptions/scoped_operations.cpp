// The chain of scoped operations: records that compiled code pushes on its
// own stack (destructors of objects and arrays, checked storage and scopes,
// catch blocks, controlled-scope markers), the list of static destructors,
// and the entries that push and run them. The push entries have register
// interfaces and leave their record on the caller's stack; they are in
// scoped_operations.S.
#include "scoped_operations.h"
#include "runtime/core/runtime.h"
#include "runtime/storage/storage_allocator.h"

extern "C" {

scoped_record *scoped_operations_chain;
scoped_record *static_destructor_list;

// A checked scope's clean-up routine, run as part of its owner's frame
// (scoped_operations.S).
void run_checked_scope(scoped_record *record);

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
// __stack_destructor, __stack_static_destructor, __enter_controlled_scope,
// __exit_controlled_scope, __execute_n_destructors, __open_checked_scope,
// __close_checked_scope, __check_return, __create_catch_block and __dummy
// (scoped_operations.S) call the helpers above.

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
