// Throw and catch on the chain of scoped operations: a throw finds the
// nearest catch block whose type name is one of the thrown-type list's
// names, runs every record above it and continues at its handler.
#include "scoped_operations.h"
#include "runtime/core/runtime.h"
#include "exceptions.h"
#include "include/string.h"

extern "C" {
// Continues at eip with the stack and frame pointers and EAX (throw_catch.S).
[[noreturn]] void continue_in_frame(uintptr_t stack_pointer, uintptr_t frame_pointer, uintptr_t eip, uint32_t eax);
}

namespace {

struct seh_record {
    seh_record *next;
    void *handler;
};

constexpr uintptr_t kEndOfSehChain = 0xFFFFFFFF;

// The pending exception: thrown by the last throw, destroyed by __cancel_exception.
struct {
    void (*destructor)(void *);
    const char *thrown_list;       // names and offsets after the call of __throw_handler
    int32_t *adjusted_cell;        // the last adjustment, undone by a re-throw
    int32_t adjustment;
} pending;

struct handler_match {
    scoped_record *catch_block;    // 0: none
    bool named;                    // false for a catch-all
    int32_t offset;                // of the caught part
};

// Entries of a thrown-type list: a NUL-terminated name, then a 32-bit offset;
// an empty name ends the list.
const char *next_entry(const char *entry) { return entry + strlen(entry) + 1 + 4; }

int32_t entry_offset(const char *entry)
{
    int32_t offset;
    memcpy(&offset, entry + strlen(entry) + 1, sizeof offset);
    return offset;
}

handler_match find_handler(const char *list)
{
    for (scoped_record *r = scoped_operations_chain; r; r = r->next) {
        if (r->kind != SCOPED_CATCH_BLOCK)
            continue;
        const char *wanted = r->u.catch_block.type_name;
        if (!*wanted)
            return {r, false, 0};
        for (const char *entry = list; *entry; entry = next_entry(entry))
            if (!strcmp(entry, wanted))
                return {r, true, entry_offset(entry)};
    }
    return {nullptr, false, 0};
}

// A part at a positive offset moves the caught pointer; a negative offset
// adjusts the pointer that the thrown object itself holds.
void adjust_caught_pointer(const handler_match &match)
{
    pending.adjusted_cell = nullptr;
    pending.adjustment = 0;
    if (!match.named)
        return;
    auto *cell = match.offset >= 0 ? reinterpret_cast<int32_t *>(&current_thrown_object)
                                   : static_cast<int32_t *>(current_thrown_object);
    *cell += match.offset;
    pending.adjusted_cell = cell;
    pending.adjustment = match.offset;
}

[[noreturn]] void dispatch(const char *list)
{
    handler_match match = find_handler(list);
    if (!match.catch_block) {
        unexpected();
        terminate();
    }
    adjust_caught_pointer(match);
    scoped_record *block = match.catch_block;
    run_records_down_to(block);
    scoped_operations_chain = block->next;
    const char *name = block->u.catch_block.type_name;
    land_in_frame(reinterpret_cast<uintptr_t>(block->u.catch_block.stack_pointer),
                  reinterpret_cast<uintptr_t>(block->u.catch_block.frame),
                  reinterpret_cast<uintptr_t>(name + strlen(name) + 1), 0);
}

// Records of the thread's exception-handler chain that lie below the new
// stack pointer belong to the frames being left.
void unlink_exception_records_below(uintptr_t stack_pointer)
{
    seh_record *head;
    uintptr_t stack_limit;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    asm volatile("movl %%fs:8, %0" : "=r"(stack_limit));
    for (auto at = reinterpret_cast<uintptr_t>(head); at != kEndOfSehChain && at >= stack_limit && at < stack_pointer;
         at = reinterpret_cast<uintptr_t>(head))
        head = head->next;
    asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}

}  // namespace

[[noreturn]] void land_in_frame(uintptr_t stack_pointer, uintptr_t frame_pointer, uintptr_t eip, uint32_t eax)
{
    unlink_exception_records_below(stack_pointer);
    continue_in_frame(stack_pointer, frame_pointer, eip, eax);
}

extern "C" {

[[noreturn]] void throw_exception(const char *list, void (*destructor)(void *))
{
    pending.destructor = destructor;
    pending.thrown_list = list;
    current_thrown_object = __throw_temporary_ptr;
    dispatch(list);
}

// __throw_handler (throw_catch.S) calls throw_exception with the list and
// the destructor.

// From inside a handler: the handler's own catch block has left the chain.
void __re_throw_handler()
{
    if (!pending.thrown_list)
        terminate();
    if (pending.adjusted_cell)
        *pending.adjusted_cell -= pending.adjustment;
    dispatch(pending.thrown_list);
}

void __cancel_exception()
{
    void (*destructor)(void *) = pending.destructor;
    pending.destructor = nullptr;
    if (destructor)
        destructor(__throw_temporary_ptr);
}

}  // extern "C"
