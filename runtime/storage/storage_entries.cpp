// The C and C++ entries of the storage allocator: malloc and its family,
// operator new and delete (the library's own C++ code uses them too).
#include "storage_allocator.h"
#include "storage_heap.h"
#include "runtime/core/runtime.h"
#include "libc/conversion/conversion.h"
#include "include/string.h"
#include "include/stdio.h"

#include <new>

using namespace storage;

namespace {

constexpr uint32_t kMallocFailureFatal = 0x01;
constexpr uint32_t kNewFailureFatal = 0x20;

void (*new_handler)();
volatile uint32_t new_handler_changes;  // counts set_new_handler calls

[[noreturn, gnu::always_inline]] inline void fail(int number) { c_fail(&number); }

// Retries through the new-handler, which is out of its cell while it runs:
// a failure inside it does not call it again. It goes back afterwards unless
// it installed another handler (or none) meanwhile.
void *new_block(size_t n)
{
    if (n == 0)
        n = 1;
    if (dotnet_mode())
        return global_allocate(n);
    for (;;) {
        if (void *p = allocate(n, kFromNew))
            return p;
        void (*handler)() = __atomic_exchange_n(&new_handler, nullptr, __ATOMIC_SEQ_CST);
        if (!handler) {
            if (exception_mode_word & kNewFailureFatal)
                fail(294);
            return nullptr;
        }
        uint32_t changes = __atomic_load_n(&new_handler_changes, __ATOMIC_SEQ_CST);
        handler();
        void (*empty)() = nullptr;
        if (__atomic_load_n(&new_handler_changes, __ATOMIC_SEQ_CST) == changes)
            __atomic_compare_exchange_n(&new_handler, &empty, handler, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    }
}

// Releases a block for free or operator delete: 1 when it came from operator
// new, 0 when not, -1 when there was nothing to check.
int release_checked(void *p, int unknown_error)
{
    if (!p)
        return -1;
    if (dotnet_mode()) {
        global_free(p);
        return -1;
    }
    return (release(p, unknown_error).header & kFromNew) != 0;
}

void delete_block(void *p)
{
    if (release_checked(p, 376) == 0)
        fail(303);
}

}  // namespace

extern "C" {

void *malloc(size_t n)
{
    if (dotnet_mode()) {
        void *p = global_allocate(n);
        if (!p) {
            char line[64];
            format_bounded_args(line, sizeof line, "Allocation of %d bytes failed\n", static_cast<int>(n));
            fputs(line, stdout);
        }
        return p;
    }
    void *p = allocate(n);
    if (!p && (exception_mode_word & kMallocFailureFatal))
        fail(294);
    return p;
}

void free(void *p)
{
    if (release_checked(p, 377) == 1)
        fail(302);
}

void *calloc(size_t count, size_t size)
{
    uint64_t bytes = static_cast<uint64_t>(count) * size;
    if (bytes > UINT32_MAX)
        return nullptr;
    void *p = malloc(static_cast<size_t>(bytes));
    if (p && bytes > 0)
        memset(p, 0, static_cast<size_t>(bytes));
    return p;
}

void *realloc(void *p, size_t n)
{
    if (p && n == 0) {
        free(p);
        return nullptr;
    }
    if (!p)
        return malloc(n);
    if (dotnet_mode())
        return global_reallocate(p, n);
    uint32_t old_length;
    if (resize_in_place(p, n, &old_length))
        return p;
    void *moved = malloc(n);
    if (!moved)
        return nullptr;
    memcpy(moved, p, old_length);
    free(p);
    return moved;
}

void *operator_new_entry(size_t n) { return new_block(n); }
void release_from_operator_delete(void *p) { delete_block(p); }

// operator_delete_entry, which calls release_from_operator_delete:
// storage_entries.S.

void (*install_new_handler(void (*handler)()))()
{
    __atomic_add_fetch(&new_handler_changes, 1, __ATOMIC_SEQ_CST);
    return __atomic_exchange_n(&new_handler, handler, __ATOMIC_SEQ_CST);
}

int fault_malloc_failure(int fatal)
{
    int previous = (exception_mode_word & kMallocFailureFatal) != 0;
    if (fatal)
        set_exception_mode(kMallocFailureFatal);
    else
        reset_exception_mode(kMallocFailureFatal);
    return previous;
}

}  // extern "C"

const std::nothrow_t std::nothrow{};

void *operator new(size_t n) { return new_block(n); }
void *operator new[](size_t n) { return new_block(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept { return new_block(n); }
void *operator new[](size_t n, const std::nothrow_t &) noexcept { return new_block(n); }
void operator delete(void *p) noexcept { delete_block(p); }
void operator delete[](void *p) noexcept { delete_block(p); }
void operator delete(void *p, size_t) noexcept { delete_block(p); }
void operator delete[](void *p, size_t) noexcept { delete_block(p); }
