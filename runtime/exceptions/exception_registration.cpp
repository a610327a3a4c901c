// Registration, installation and removal of the library's exception handlers
// (the structured-exception handler and the virtual-storage handler) with a
// slot array on the caller's stack, and Zap_out, the last step of every
// fatal ending.
#include "runtime/core/runtime.h"
#include "runtime/core/exception_chain.h"
#include "exception_table.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <windows.h>

extern "C" {
int __brox_vc_handler(void *, void *, void *, void *);
void __install_brox_exception_handler(void *handler, uint32_t *slots, int count);
}

namespace {

constexpr uint32_t kFreeSlotWord = 0xFFFFFFFF;

struct {
    uint32_t *slots;
    int count;
    void *handler;
    bool registered;
} registration;

void *library_handler() { return reinterpret_cast<void *>(__brox_exception_handler); }
void *virtual_handler() { return reinterpret_cast<void *>(__brox_vc_handler); }

// The array's last word must lie between the stack pointer and the stack base.
bool on_caller_stack(uint32_t *slots, int count)
{
    uintptr_t stack_pointer;
    asm volatile("movl %%esp, %0" : "=r"(stack_pointer));
    auto last_word = reinterpret_cast<uintptr_t>(slots + (count - 1));
    return count > 0 && last_word >= stack_pointer && last_word < thread_stack_base();
}

[[noreturn]] void fail_with_text(const char *text)
{
    strcpy(fatal_message_buffer, text);
    runtime_error<359>();
}

// The text less its newline: the report line ends with one.
[[noreturn]] void fail_through_f2(const char *text) { __F2_FAIL(text, static_cast<int>(strlen(text)) - 1); }

// A record of the chain lies inside the thread's stack.
bool on_thread_stack(const frame_record *record)
{
    auto at = reinterpret_cast<uintptr_t>(record);
    return at >= thread_stack_limit() && at + sizeof(frame_record) <= thread_stack_base() && !(at & 3);
}

void *install_registered(const char *unregistered_text)
{
    if (!registration.registered)
        fail_through_f2(unregistered_text);
    __install_brox_exception_handler(registration.handler, registration.slots, registration.count);
    return registration.handler;
}

}  // namespace

extern "C" {

void *__register_brennox_handler(void *handler, uint32_t *slots, int count)
{
    registration.slots = slots;
    registration.count = count;
    registration.handler = handler;
    if (!on_caller_stack(slots, count))
        fail_with_text("Brennox Exception handler expects the first argument to be a stack variable\n");
    for (int i = 0; i < count; ++i)
        slots[i] = kFreeSlotWord;
    registration.registered = true;
    return handler;
}

// Takes the highest free four-word slot and links it at the head of the chain.
void __install_brox_exception_handler(void *handler, uint32_t *slots, int count)
{
    if (!on_caller_stack(slots, count))
        fail_with_text("Brennox Exception handler requires that the second argument is a stack variable\n");
    for (int top = count - 4; top >= 0; top -= 4) {
        uint32_t *slot = slots + top;
        if (slot[2] != kFreeSlotWord || slot[3] != kFreeSlotWord)
            continue;
        auto *record = reinterpret_cast<frame_record *>(slot);
        record->link = chain_head();
        record->handler = handler;
        record->fourth_word = slot + 3;
        record->self = record;
        set_chain_head(record);
        return;
    }
    fail_with_text("Out of stack space, cannot install exception handler.\nIncrease EXCEPTION_STACKSIZE.\n");
}

// The library's records are known by their own address in their fourth
// word, wherever the thread's stack lies.
void __remove_exception_handler(void *handler)
{
    if (handler == reinterpret_cast<void *>(kFreeSlotWord))
        return;
    frame_record *previous = nullptr;
    for (frame_record *r = chain_head(); reinterpret_cast<uintptr_t>(r) != kEndOfChain && on_thread_stack(r);
         previous = r, r = r->link) {
        if (r->handler != handler || r->self != r)
            continue;
        if (previous)
            previous->link = r->link;
        else
            set_chain_head(r->link);
        auto *words = reinterpret_cast<uint32_t *>(r);
        for (int i = 0; i < 4; ++i)
            words[i] = kFreeSlotWord;
        return;
    }
}

void *__stdcall register_brox_exception_handler(uint32_t *slots, int count)
{
    return __register_brennox_handler(library_handler(), slots, count);
}

void *__stdcall register_brox_virtual_handler(uint32_t *slots, int count)
{
    return __register_brennox_handler(virtual_handler(), slots, count);
}

void *__stdcall install_brox_exception_handler()
{
    return install_registered("Brennox Exception handler has not been registerd\n");
}

void *__stdcall install_brox_virtual_handler()
{
    return install_registered("Brennox Virtual handler has not been registerd\n");
}

void __stdcall remove_brox_handler()
{
    if (!registration.registered)
        fail_through_f2("Brennox Exception handler has not been registered\n");
    if (registration.handler == library_handler() || registration.handler == virtual_handler()) {
        __remove_exception_handler(registration.handler);
        return;
    }
    mprintf("Unable to remove unknown handler 0x%08x 0x%08x\n", reinterpret_cast<uintptr_t>(registration.handler),
            *static_cast<uint32_t *>(registration.handler));
    exit(1);
}

// Unlinks the head of the thread's exception chain when its handler is a
// user-space address.
int Zap_out()
{
    if (__debugged)
        return 1;
    traceback_settings.option_byte |= kExiting;
    unlink_top_exception_record();
    flush_held_output();
    ExitProcess(1);
}

}  // extern "C"
