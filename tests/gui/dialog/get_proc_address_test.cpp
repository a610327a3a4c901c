// get_proc_address: a procedure of a module found by name, with the "32"
// retry; bare names come from the system directory.
#include "brox_test.h"

#include <string>

namespace {

// The address comes back twice, as the return value and through the last argument, so the tests
// check both.
void *proc_address(const char *procedure, const char *module, void **result)
{
    return brox::call<void *>("get_proc_address", procedure, module, result);
}

// A plain prefix match would also accept a sibling directory whose name merely starts the same, so
// the character after the first n must be a backslash. A failed directory query gives n = 0 and
// the answer false.
bool in_system_directory(HMODULE module)
{
    char system[MAX_PATH], file[MAX_PATH];
    UINT n = GetSystemDirectoryA(system, sizeof system);
    GetModuleFileNameA(module, file, sizeof file);
    return n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, system, n, file, n) == CSTR_EQUAL &&
           file[n] == '\\';
}

TEST(GetProcAddress, LoadedModuleByName)
{
    void *result = nullptr;
    void *expected = reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(proc_address("GetTickCount", "kernel32", &result), expected);
    EXPECT_EQ(result, expected);
}

TEST(GetProcAddress, NameFoundWithThe32Suffix)
{
    // The module must not be loaded beforehand, otherwise its presence after the call would not
    // show that the call loaded it.
    ASSERT_EQ(GetModuleHandleA("opengl32.dll"), nullptr);
    void *result = nullptr;
    void *found = proc_address("glGetString", "opengl", &result);
    HMODULE opengl = GetModuleHandleA("opengl32.dll");
    ASSERT_NE(opengl, nullptr);
    EXPECT_TRUE(in_system_directory(opengl));
    EXPECT_EQ(found, reinterpret_cast<void *>(GetProcAddress(opengl, "glGetString")));
    EXPECT_EQ(result, found);
}

TEST(GetProcAddress, NullWhenModuleOrProcedureIsMissing)
{
    // The variable starts with its own address, which is not null, so a null afterwards proves
    // that the failed call wrote it.
    void *result = &result;
    EXPECT_EQ(proc_address("GetTickCount", "no_such_module", &result), nullptr);
    EXPECT_EQ(result, nullptr);
    result = &result;
    EXPECT_EQ(proc_address("NoSuchProcedure", "kernel32", &result), nullptr);
    EXPECT_EQ(result, nullptr);
}

}  // namespace
