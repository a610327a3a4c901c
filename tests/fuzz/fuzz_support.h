// What the fuzz targets share: memory below 2 GB (the engines keep pointers
// in 32-bit argument slots, as on the target), and a landing place for the
// library's run-time errors, which end an input as a numbered error.
#pragma once

#include <sys/mman.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// `size` bytes below 2 GB, read-write, mapped once for the whole run; with
// `lowest`, at the lowest address the system allows (64 KB), so that a
// pointer there read as a number (a field width) stays small.
inline unsigned char *low_memory(size_t size, bool lowest = false)
{
    void *p = MAP_FAILED;
    if (lowest)
        p = mmap(reinterpret_cast<void *>(0x10000), size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED)
        p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p == MAP_FAILED) {
        std::fprintf(stderr, "no memory below 2 GB\n");
        std::abort();
    }
    return static_cast<unsigned char *>(p);
}

// The run-time error an input ended with, 0 for none.
inline int raised_error;
inline std::jmp_buf *landing;

// Runs `body`; a run-time error raised inside it (through raise_error)
// comes back here. Returns the error's number, 0 when the body returned.
template <class Body>
int guarded(Body body)
{
    std::jmp_buf here;
    std::jmp_buf *outer = landing;
    landing = &here;
    raised_error = 0;
    if (setjmp(here) == 0)
        body();
    landing = outer;
    return raised_error;
}

[[noreturn]] inline void raise_error(int number)
{
    raised_error = number ? number : -1;
    std::longjmp(*landing, 1);
}

// A property that must hold; a failure is a crash libFuzzer reports.
inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
