// Helpers of the .NET hosting family that need no .NET mode: an entry point
// of a DLL by its path, a function of an object's table.
#include "brox_test.h"

#include <string>

namespace {

std::string system_directory()
{
    char path[MAX_PATH];
    GetSystemDirectoryA(path, sizeof path);
    return path;
}

// The folder of this test program, with its final backslash.
std::string program_folder()
{
    char path[MAX_PATH];
    std::string name(path, GetModuleFileNameA(nullptr, path, sizeof path));
    return name.substr(0, name.rfind('\\') + 1);
}

void *entry_point(const std::string &path, const char *name)
{
    return brox::call<void *>("find_entry_point", path.c_str(), name);
}

TEST(FindEntryPoint, LoadedDllFoundByItsBaseName)
{
    void *expected = reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount"));
    EXPECT_EQ(entry_point(system_directory() + "\\KERNEL32.DLL", "GetTickCount"), expected);
    EXPECT_EQ(entry_point("kernel32.dll", "GetTickCount"), expected);
    EXPECT_EQ(entry_point("C:\\no such folder\\kernel32.Dll", "GetTickCount"), expected);
}

TEST(FindEntryPoint, DllNotLoadedIsLoadedByItsPath)
{
    std::string path = program_folder() + "vuvidedivu\\VUVIDEDIVU.DLL";
    ASSERT_EQ(GetModuleHandleA("VUVIDEDIVU.DLL"), nullptr);
    void *axes = entry_point(path, "AXES7");
    HMODULE loaded = GetModuleHandleA("VUVIDEDIVU.DLL");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(axes, reinterpret_cast<void *>(GetProcAddress(loaded, "AXES7")));
}

TEST(FindEntryPoint, NullWhenThereIsNone)
{
    EXPECT_EQ(entry_point(system_directory() + "\\kernel32.dll", "NoSuchRoutine"), nullptr);
    EXPECT_EQ(entry_point("C:\\no such folder\\nosuch.dll", "GetTickCount"), nullptr);
    // A file name longer than the 199 characters the name is worked on in.
    EXPECT_EQ(entry_point("C:\\" + std::string(250, 'k') + ".dll", "GetTickCount"), nullptr);
}

int first() { return 1; }
int second() { return 2; }
int third() { return 3; }

TEST(GetMfAddress, FunctionAtTheByteOffsetOfTheTable)
{
    void *table[] = {reinterpret_cast<void *>(first), reinterpret_cast<void *>(second),
                     reinterpret_cast<void *>(third)};
    struct {
        void **functions;
        int data;
    } object = {table, 0};
    void *found = nullptr;
    brox::call<void>("get_mf_address", &object, 8, &found);
    EXPECT_EQ(found, reinterpret_cast<void *>(third));
    brox::call<void>("get_mf_address", &object, 0, &found);
    EXPECT_EQ(found, reinterpret_cast<void *>(first));
}

}  // namespace
