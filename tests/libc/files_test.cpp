// Files, directories, processes, the environment and the locale, in a
// folder of the test's own.
#include "brox_test.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Calls the library again each time for the address of its error number, so read it straight after
// the failing call, before another call can store a new value.
int errno_value() { return *brox::call<int *>("__errno_address"); }

// Filled by the library's stat through a plain pointer, so the order and width of the fields are a
// binary contract. Reordering them would make the checks read the wrong bytes.
struct stat_record {
    unsigned short st_dev;
    unsigned st_ino;
    unsigned short st_mode, st_nlink, st_uid, st_gid;
    long st_size;
    double st_atime, st_mtime, st_ctime;
    unsigned spare[2];
};

// findfirst fills this and findnext is handed nothing else, so the same record must live,
// unaltered, through one whole search.
struct find_record {
    char reserved[21];
    unsigned char attribute;
    unsigned time, date;
    long size;
    char name[13];
    char full_path[260];
};

// Nine ints in the order of the C struct tm: year counts from 1900 and mon from 0.
struct tm_record {
    int sec, min, hour, mday, mon, year, wday, yday, isdst;
};

// A fresh folder, made current for the test and removed afterwards.
class Files : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the same folder name, so each relies on the removal before it. GetTempPathA ends its
    // result with a backslash, hence none is added.
    void SetUp() override
    {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        folder_ = std::string(base) + "brox_files_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
        GetCurrentDirectoryA(sizeof previous_, previous_);
        SetCurrentDirectoryA(folder_.c_str());
    }
    // Leaves the folder first, because Windows will not remove a directory that is current in a
    // running process.
    void TearDown() override
    {
        SetCurrentDirectoryA(previous_);
        std::string command = "cmd /c rmdir /s /q \"" + folder_ + "\"";
        STARTUPINFOA startup{sizeof startup};
        PROCESS_INFORMATION process;
        // Waiting for the removal to end keeps the next SetUp from meeting a half-deleted folder
        // of the same name. CreateProcessA gets a writable command line through data().
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            WaitForSingleObject(process.hProcess, INFINITE);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    // Writes the text without its terminating null, so the default "data" gives a file of 4 bytes.
    // A read-only attribute does not hinder this first handle, only later opens for writing. The
    // handle shares nothing and must be closed before the library opens the file.
    static void make(const char *name, const char *text = "data", DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        DWORD written;
        WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        CloseHandle(file);
    }
    std::string folder_;
    char previous_[MAX_PATH];
};

TEST_F(Files, StatModesAndTimes)
{
    make("ro.txt", "abc", FILE_ATTRIBUTE_READONLY);
    make("rw.txt", "abcdef");
    CreateDirectoryA("sub", nullptr);
    stat_record s;
    ASSERT_EQ(brox::call<int>("stat", "ro.txt", &s), 0);
    // 0x8124 is 0x8000 for a regular file plus octal 444, read permission for all. The writable
    // file gives octal 666 in the low bits, and the directory has 0x4000 in place of 0x8000.
    EXPECT_EQ(s.st_mode, 0x8124);
    EXPECT_EQ(s.st_size, 3);
    ASSERT_EQ(brox::call<int>("stat", "rw.txt", &s), 0);
    EXPECT_EQ(s.st_mode, 0x81B6);
    ASSERT_EQ(brox::call<int>("stat", "sub", &s), 0);
    EXPECT_EQ(s.st_mode, 0x41B6);
    // The pattern matches both files made above, yet stat must refuse it rather than describe the
    // first match, and with another error number than for a missing file.
    EXPECT_EQ(brox::call<int>("stat", "r*.txt", &s), -1);
    EXPECT_EQ(errno_value(), 3);
    EXPECT_EQ(brox::call<int>("stat", "missing.txt", &s), -1);
    EXPECT_EQ(errno_value(), -1006);
    EXPECT_EQ(brox::call<int>("exists", "rw.txt"), 1);
    EXPECT_EQ(brox::call<int>("exists", "missing.txt"), 0);

    // The last-write time comes back through localtime, seconds rounded down to even.
    SYSTEMTIME written = {2004, 3, 0, 10, 14, 30, 23, 0};
    FILETIME when;
    SystemTimeToFileTime(&written, &when);
    // The right to write attributes is enough for SetFileTime. Closing the handle before stat
    // matters because it was opened without sharing.
    HANDLE file = CreateFileA("rw.txt", FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &when);
    CloseHandle(file);
    ASSERT_EQ(brox::call<int>("stat", "rw.txt", &s), 0);
    // 2004 returns as 104, March as 2 and second 23 as 22. The time was set as UTC, so hour 14
    // also shows that stat and localtime together add no zone offset.
    auto *t = brox::call<tm_record *>("localtime", &s.st_mtime);
    EXPECT_EQ(t->year, 104);
    EXPECT_EQ(t->mon, 2);
    EXPECT_EQ(t->mday, 10);
    EXPECT_EQ(t->hour, 14);
    EXPECT_EQ(t->min, 30);
    EXPECT_EQ(t->sec, 22);
    // SetFileTime left the access time alone, so equality means that stat reports the write time
    // in both fields.
    EXPECT_EQ(s.st_atime, s.st_mtime);
    SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, AccessModes)
{
    make("ro.txt", "x", FILE_ATTRIBUTE_READONLY);
    make("rw.txt");
    // Mode 0 asks for existence, 2 for writing, 4 for reading and 6 for both. Read-only files fail
    // as soon as bit 2 is asked for, and mode 1 fails even on a writable file.
    struct { const char *name; int mode, result; } cases[] = {
        {"ro.txt", 0, 0}, {"ro.txt", 2, -1}, {"ro.txt", 4, 0}, {"ro.txt", 6, -1},
        {"rw.txt", 2, 0}, {"rw.txt", 6, 0}, {"rw.txt", 1, -1}, {"missing", 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(brox::call<int>("access", c.name, c.mode), c.result) << c.name << " " << c.mode;
    SetFileAttributesA("ro.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, FindMasks)
{
    make("a.txt");
    make("hidden.txt", "h", FILE_ATTRIBUTE_HIDDEN);
    CreateDirectoryA("dir", nullptr);
    // Runs one complete search and joins the names, each closed by a semicolon. The entries for
    // the folder itself and its parent are skipped.
    auto names = [](int mask) {
        std::string seen;
        find_record r;
        for (int status = brox::call<int>("findfirst", "*", &r, mask); status == 0;
             status = brox::call<int>("findnext", &r)) {
            if (std::strcmp(r.name, ".") && std::strcmp(r.name, ".."))
                seen += std::string(r.name) + ";";
        }
        return seen;
    };
    // Mask 0 is not the narrowest choice: it lists the hidden file too, whereas 0x10 gives
    // ordinary files and directories without it.
    std::string all = names(0), directories = names(0x10);
    EXPECT_NE(all.find("hidden.txt"), std::string::npos);
    EXPECT_NE(directories.find("a.txt"), std::string::npos);
    EXPECT_NE(directories.find("dir"), std::string::npos);
    EXPECT_EQ(directories.find("hidden.txt"), std::string::npos);

    find_record r;
    EXPECT_EQ(brox::call<int>("findfirst", "a.txt", &r, 0), 0);
    char full[MAX_PATH];
    GetFullPathNameA("a.txt", sizeof full, full, nullptr);
    // full_path is expected in capitals, while the names gathered above kept their lower case.
    CharUpperA(full);
    EXPECT_STREQ(r.full_path, full);
    // The same file was just found with mask 0, so this failure comes from the mask 65 alone.
    EXPECT_EQ(brox::call<int>("findfirst", "a.txt", &r, 65), -1);
    EXPECT_EQ(errno_value(), 3);
    SetFileAttributesA("hidden.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, ListingThroughTheUtilityLibrary)
{
    make("l1.dat");
    make("l2.dat");
    make("l3.dat");
    char names[4][40];
    // Three files match but maximum is 2, so the listing must stop at two. The arrays run in
    // parallel, and the final argument 40 is the width of one row of names.
    short count = 0, maximum = 2, attributes[4], dates[4], times[4];
    int sizes[4];
    std::memset(names, 'x', sizeof names);
    brox::call<void>("files", "l?.dat", &count, &maximum, &names[0][0], attributes, dates, times, sizes, 40);
    EXPECT_EQ(count, 2);
    char full[MAX_PATH];
    GetFullPathNameA("l", sizeof full, full, nullptr);
    // Dropping the final "l" from the full path leaves the directory with its trailing backslash,
    // the prefix expected in the first row.
    std::string directory = std::string(full, std::strlen(full) - 1);
    EXPECT_EQ(std::string(names[0]).substr(0, directory.size()), directory);
    EXPECT_EQ(sizes[0], 4);
    maximum = 4;
    brox::call<void>("files", "none*.dat", &count, &maximum, &names[0][0], attributes, dates, times, sizes, 40);
    // count still held 2 from the first call, so a search without matches has to store 0 itself.
    EXPECT_EQ(count, 0);
}

TEST_F(Files, NamesAndDirectories)
{
    char name[40];
    ASSERT_EQ(brox::call<char *>("tmpnam", name), name);
    // Eleven characters are "F$", five that vary and ".TMP", which therefore starts at index 7.
    EXPECT_EQ(std::strlen(name), 11u);
    EXPECT_EQ(std::string(name).substr(0, 2), "F$");
    EXPECT_EQ(std::string(name).substr(7), ".TMP");

    EXPECT_EQ(brox::call<int>("mkdir", "deep"), 0);
    EXPECT_EQ(brox::call<int>("chdir", "deep"), 0);
    char small[3];
    EXPECT_EQ(brox::call<char *>("getcwd", small, 3), nullptr);
    EXPECT_EQ(errno_value(), -1001);
    char here[MAX_PATH];
    EXPECT_EQ(brox::call<char *>("getcwd", here, static_cast<int>(sizeof here)), here);
    EXPECT_NE(std::string(here).find("deep"), std::string::npos);
    // Returns to the test's folder, so that the files below are made there and not in "deep".
    EXPECT_EQ(brox::call<int>("chdir", ".."), 0);

    make("old.txt");
    EXPECT_EQ(brox::call<int>("rename", "old.txt", "new.txt"), 0);
    EXPECT_EQ(brox::call<int>("remove", "new.txt"), 0);
    EXPECT_EQ(brox::call<int>("remove", "new.txt"), -1);
    EXPECT_EQ(errno_value(), 2);
}

TEST_F(Files, TemporaryStreamIsGoneAfterClose)
{
    void *stream = brox::call<void *>("tmpfile");
    ASSERT_NE(stream, nullptr);
    const char *name = static_cast<const char *>(stream) + 48;  // the FILE record's name
    // The name lies inside the stream's record, so it is copied before fclose gives that record
    // up.
    std::string kept = name;
    EXPECT_NE(GetFileAttributesA(kept.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(brox::call<int>("fclose", stream), 0);
    EXPECT_EQ(GetFileAttributesA(kept.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Files, ChangingTheSize)
{
    int descriptor = brox::call<int>("open", "size.bin", 0x04 | 0x10 | 0x80);  // read-write, create, binary
    ASSERT_GE(descriptor, 6);
    EXPECT_EQ(brox::call<int>("_chsize", descriptor, 10L), 0);
    // Seeking 0 bytes from the end returns the size, here after growing to 10 and then after
    // cutting to 4. Windows confirms the latter once the descriptor is closed.
    EXPECT_EQ(brox::call<long>("lseek", descriptor, 0L, 2), 10);
    EXPECT_EQ(brox::call<int>("_chsize", descriptor, 4L), 0);
    EXPECT_EQ(brox::call<long>("lseek", descriptor, 0L, 2), 4);
    brox::call<int>("close", descriptor);
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExA("size.bin", GetFileExInfoStandard, &data);
    EXPECT_EQ(data.nFileSizeLow, 4u);
}

TEST_F(Files, SearchingThePath)
{
    make("findme.exe");
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof here, here);
    char saved[4096];
    DWORD had = GetEnvironmentVariableA("PATH", saved, sizeof saved);
    SetEnvironmentVariableA("PATH", (std::string("C:\\nowhere;") + here).c_str());
    // Moving to the root makes PATH the only way to the file, and its first entry leads nowhere,
    // so the search must go on to the second.
    SetCurrentDirectoryA("C:\\");
    char *found = brox::call<char *>("searchpath", "findme.exe");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), std::string(here) + "\\findme.exe");
    EXPECT_EQ(brox::call<char *>("searchpath", "nothere.exe"), nullptr);
    SetCurrentDirectoryA(here);
    // A length of 0 means PATH was not set, and passing null then deletes the variable again.
    SetEnvironmentVariableA("PATH", had ? saved : nullptr);
}

TEST(Environment, GetenvAndPutenv)
{
    EXPECT_EQ(brox::call<char *>("getenv", "BROX_SURELY_UNSET"), nullptr);
    EXPECT_EQ(brox::call<char *>("getenv", ""), nullptr);
    // putenv answers 1 for success and 0 for a string without an equals sign, unlike the POSIX
    // function, where 0 is success.
    EXPECT_EQ(brox::call<int>("putenv", "NO_EQUALS"), 0);
    EXPECT_EQ(brox::call<int>("putenv", "X=1"), 1);
    char *first = brox::call<char *>("getenv", "X");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "1");
    // Asking twice for an unchanged variable must give the same pointer, not a new copy.
    EXPECT_EQ(brox::call<char *>("getenv", "X"), first);

    std::string long_value(3000, 'v');
    // Set through Windows and not putenv, so getenv has to see the process's own environment, and
    // return all 3000 characters.
    SetEnvironmentVariableA("BROX_LONG", long_value.c_str());
    char *value = brox::call<char *>("getenv", "BROX_LONG");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), long_value);
}

TEST(Environment, RegistryFirst)
{
    const char *key = "Software\\BroxlibcTests";
    SetEnvironmentVariableA("BROX_SETTING", "from the environment");
    // With no registry key yet, the environment answers. Once the key exists its value wins,
    // though the variable is still set. Deleting the key at the end restores the starting state
    // for the next run.
    EXPECT_STREQ(brox::call<char *>("ReadRegAndEnv", key, "BROX_SETTING"), "from the environment");
    HKEY opened;
    RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
    const char value[] = "from the registry";
    RegSetValueExA(opened, "BROX_SETTING", 0, REG_SZ, reinterpret_cast<const BYTE *>(value), sizeof value);
    RegCloseKey(opened);
    EXPECT_STREQ(brox::call<char *>("ReadRegAndEnv", key, "BROX_SETTING"), "from the registry");
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
}

TEST(Environment, Locale)
{
    EXPECT_STREQ(brox::call<char *>("setlocale", 0, "C"), "C");
    EXPECT_STREQ(brox::call<char *>("setlocale", 4, "C"), "C");
    EXPECT_EQ(brox::call<char *>("setlocale", 0, "de"), nullptr);
    EXPECT_STREQ(brox::call<char *>("setlocale", 3, static_cast<const char *>(nullptr)), "C");
    // An unknown category gives an empty string, whereas an unknown locale name gives null.
    EXPECT_STREQ(brox::call<char *>("setlocale", 9, "C"), "");
    auto **conventions = brox::call<char **>("localeconv");
    EXPECT_STREQ(conventions[0], ".");
    EXPECT_STREQ(conventions[1], "");
    // The C struct lconv starts with ten string pointers, so its first char member follows them;
    // 127 is CHAR_MAX, meaning not available in the "C" locale.
    EXPECT_EQ(reinterpret_cast<const char *>(conventions + 10)[0], 127);
}

TEST(Processes, ExitCodesComeBack)
{
    EXPECT_EQ(brox::call<int>("system", static_cast<const char *>(nullptr)), 1);
    EXPECT_EQ(brox::call<int>("system", "exit 0"), 0);
    // system reduces exit code 3 to 1, while _spawns with mode 0 passes 5 back unchanged.
    EXPECT_EQ(brox::call<int>("system", "exit 3"), 1);
    EXPECT_EQ(brox::call<int>("_spawns", 0, "cmd /c", "exit 5"), 5);
    EXPECT_EQ(brox::call<int>("_spawns", 1, "cmd /c", "exit 5"), -1);
    EXPECT_EQ(brox::call<int>("_spawns", 0, "", ""), -1);
    EXPECT_EQ(brox::call<int>("_spawns", 0, "no_such_program_anywhere", ""), -1);
    char cmd[] = "cmd", slash_c[] = "/c", exit_[] = "exit", seven[] = "7";
    // The null entry ends the argument list. The strings are arrays because the vector holds
    // pointers to writable char.
    char *vector[] = {cmd, slash_c, exit_, seven, nullptr};
    EXPECT_EQ(brox::call<int>("_spawnv", 0, "cmd", vector), 0);  // the wait's result, not the exit code
    EXPECT_EQ(brox::call<int>("__start_process_and_wait", "cmd /c", "exit 2", 10), 0);
}

}  // namespace
