// GoogleTest side of the tests: broxlibc.dll loaded as compiled code would
// find it, its exports called by their exported names.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace brox {

HMODULE library();

// The export `name` as a pointer of type T; the test fails when it is missing.
template <typename T>
T exported(const char *name)
{
    FARPROC address = GetProcAddress(library(), name);
    if (!address)
        ADD_FAILURE() << "broxlibc.dll does not export " << name;
    return reinterpret_cast<T>(address);
}

// The library runs with its own x87 control word (exceptions unmasked);
// GoogleTest's code must not. Restores the test program's word on scope exit.
class fpu_guard {
public:
    // Flags left by this program's masked work would trap in the library's
    // code once it loads its own word: they are cleared first.
    fpu_guard() { asm volatile("fnstcw %0\n\tfnclex" : "=m"(word_)); }
    ~fpu_guard() { asm volatile("fnclex\n\tfldcw %0" : : "m"(word_)); }
    fpu_guard(const fpu_guard &) = delete;
    fpu_guard &operator=(const fpu_guard &) = delete;

private:
    unsigned short word_;
};

// Calls an export with the test program's control word restored afterwards.
template <typename R, typename... Args>
R call(const char *name, Args... args)
{
    fpu_guard guard;
    return exported<R (*)(Args...)>(name)(args...);
}

struct message_box {
    std::string title;
    std::string text;
};

// Message boxes the library asked for since the test program started; none is shown.
std::vector<message_box> &message_boxes();

// Files the tests read back: a host path with "\\" for "/", a whole file's
// bytes ("" when it cannot be read), whether a file exists.
std::string windows_path(std::string path);
std::string file_text(const std::string &path);
bool file_exists(const std::string &path);

}  // namespace brox
