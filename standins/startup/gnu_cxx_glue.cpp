// What C++ code built with g++ calls beside the program's start: operator
// new and delete under g++'s names, on the library's own (exported under the
// suite's names), and the pure virtual call. The linker takes it from the
// start-up library only when a program refers to it.
#include <stddef.h>

extern "C" {
void *library_new(unsigned size) __asm__("\"_operator\xc4" "new(unsigned)\"");
void library_delete(void *block) __asm__("\"_operator\xc4" "delete(<ptr>void)\"");
[[noreturn]] void __bad_vf_call(void);
}

void *operator new(size_t size) { return library_new(size); }
void *operator new[](size_t size) { return library_new(size); }
void operator delete(void *block) noexcept { library_delete(block); }
void operator delete[](void *block) noexcept { library_delete(block); }
void operator delete(void *block, size_t) noexcept { library_delete(block); }
void operator delete[](void *block, size_t) noexcept { library_delete(block); }

extern "C" void __cxa_pure_virtual() { __bad_vf_call(); }
