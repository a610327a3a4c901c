// Provisional storage on the process heap, until the library allocator is
// built: malloc, free, calloc, realloc and the C++ allocation functions.
#include "runtime.h"

#include <new>
#include <windows.h>

namespace {
// Forwards the C and C++ allocation functions to the Windows process heap, whose handle is fetched
// on first use and kept here, so blocks from malloc, calloc, realloc and new share one heap.
HANDLE heap;

HANDLE the_heap()
{
    if (!heap)
        heap = GetProcessHeap();
    return heap;
}
}  // namespace

extern "C" {

void __initialise_storage_allocator() { the_heap(); }
void reset_allocator_debugging() {}
void reset_allocator_release_errors() {}

void *malloc(size_t size) { return HeapAlloc(the_heap(), 0, size ? size : 1); }

void free(void *block)
{
    if (block)
        HeapFree(the_heap(), 0, block);
}

void *calloc(size_t count, size_t size)
{
    // Refuses a product that would wrap: with a 32-bit size_t, 65536 * 65536 would become 0.
    // Testing size first avoids dividing by zero.
    if (size && count > SIZE_MAX / size)
        return nullptr;
    size_t bytes = count * size;
    return HeapAlloc(the_heap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
}

void *realloc(void *block, size_t size)
{
    if (!block)
        return malloc(size);
    // Size 0 shrinks the block to one byte and does not free it. On failure the result is null and
    // the old block stays valid.
    return HeapReAlloc(the_heap(), 0, block, size ? size : 1);
}

}

const std::nothrow_t std::nothrow{};

void *operator new(size_t size) { return malloc(size); }
void *operator new[](size_t size) { return malloc(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept { return malloc(size); }
void operator delete(void *block) noexcept { free(block); }
void operator delete[](void *block) noexcept { free(block); }
void operator delete(void *block, size_t) noexcept { free(block); }
void operator delete[](void *block, size_t) noexcept { free(block); }
