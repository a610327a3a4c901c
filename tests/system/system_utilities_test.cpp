// The system utilities through their exports, as compiled code calls them
// (tests/support/fortran_calls.h): dates, file names, files and directories,
// storage and the processor, and the C-callable file utilities. Each test
// works in a fresh folder of its own with TMP and TEMP inside it.
#include "fortran_calls.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

using brox::call;
using brox::character;
using brox::fortran;
using brox::fortran_character_function;

namespace {

// A fresh folder as the current directory, TMP and TEMP inside it.
class SystemUtilities : public ::testing::Test {
protected:
    // Saves the old directory before anything moves, since TearDown returns to it. The folder
    // carries the test's name, and the relative file names in the tests resolve inside it.
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof previous_, previous_);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string(previous_) + "\\sysutil_" + info->name();
        // A run that ended before TearDown can leave its folder behind, and old files would then
        // show up in listings and existence checks. On a missing folder this does nothing.
        remove_tree(folder_);
        CreateDirectoryA(folder_.c_str(), nullptr);
        SetCurrentDirectoryA(folder_.c_str());
        std::string tmp = folder_ + "\\tmp";
        CreateDirectoryA(tmp.c_str(), nullptr);
        SetEnvironmentVariableA("TMP", tmp.c_str());
        SetEnvironmentVariableA("TEMP", tmp.c_str());
    }
    // The process must leave the folder first: Windows doesn't remove a directory that is some
    // process's current one.
    void TearDown() override
    {
        SetCurrentDirectoryA(previous_);
        remove_tree(folder_);
    }
    // Works from the bottom up, because RemoveDirectoryA takes empty directories only. Results are
    // ignored, so a path that doesn't exist is no error.
    static void remove_tree(const std::string &path)
    {
        WIN32_FIND_DATAA entry;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = entry.cFileName;
                // Following "." would recurse without end, and ".." would climb out of the tree.
                if (name == "." || name == "..")
                    continue;
                std::string full = path + "\\" + name;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove_tree(full);
                else {
                    // DeleteFileA refuses a file marked read-only, so the attributes are reset
                    // first.
                    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(full.c_str());
                }
            } while (FindNextFileA(search, &entry));
            // The search holds the directory open, so it is closed before the directory is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryA(path.c_str());
    }
    // Binary mode writes the bytes unchanged, so sizes and checksums in the tests can be counted
    // from the literal. An existing file is replaced.
    static void write_file(const char *name, const std::string &bytes)
    {
        FILE *f = fopen(name, "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // A missing file gives an empty string, just as an empty file does. Binary mode keeps carriage
    // returns, so callers that don't want them must strip them.
    static std::string read_file(const char *name)
    {
        std::string bytes;
        if (FILE *f = fopen(name, "rb")) {
            char piece[4096];
            for (size_t n; (n = fread(piece, 1, sizeof piece, f)) > 0;)
                bytes.append(piece, n);
            fclose(f);
        }
        return bytes;
    }
    char previous_[MAX_PATH];
    std::string folder_;
};

// On a text of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty. "E.F " gives 2 + 1 = 3 characters.
std::string trimmed(const std::string &s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST_F(SystemUtilities, ConvdateAndTheTextsOfTimeValues)
{
    // Weekdays count Tuesday as 2 and Saturday as 6. 68169600 / 86400 is day 789 after a Thursday
    // (4), and 4 + 789 leaves 2 when divided by 7. Two of the dates are leap days, one of them in
    // 2000, a century year that has one.
    struct {
        int32_t t;
        int16_t weekday, day, month, year;
    } dates[] = {{68169600, 2, 29, 2, 1972}, {946684800, 6, 1, 1, 2000}, {951782400, 2, 29, 2, 2000}};
    for (auto d : dates) {
        int16_t weekday = -1, day = -1, month = -1, year = -1;
        fortran("CONVDATE#", d.t, weekday, day, month, year);
        EXPECT_EQ(weekday, d.weekday) << d.t;
        EXPECT_EQ(day, d.day) << d.t;
        EXPECT_EQ(month, d.month) << d.t;
        EXPECT_EQ(year, d.year) << d.t;
    }
    // The result's length is part of the case: TODATE# gives a four-digit year in 10 characters
    // and a two-digit one in 8, and TOFDATE# cuts its long text to fit. 172026123 is 3,723 seconds
    // after 172022400, a midnight, hence 01:02:03.
    struct {
        const char *routine;
        int32_t t;
        int length;
        std::string expected;
    } texts[] = {
        {"TODATE#", 172022400, 10, "06/15/1975"},
        {"TODATE#", 172022400, 8, "06/15/75"},
        {"TOEDATE#", 172022400, 10, "15/06/2075"},
        {"TOFDATE#", 315532800, 30, "Tuesday, 1 January 1980"},
        {"TOFDATE#", 315532800, 10, "Tuesday, 1"},
        {"TOTIME#", 172026123, 8, "01:02:03"},
        {"TOTIME#", 172026123, 10, "01:02:03  "},
    };
    for (const auto &c : texts) {
        // The result starts full of text, so characters that the routine fails to overwrite or
        // blank show up in the comparison.
        character result(c.length, "garbage garbage garbage garbage");
        int32_t t = c.t;
        fortran_character_function(c.routine, result, t);
        EXPECT_EQ(trimmed(result.bytes), trimmed(c.expected)) << c.routine << " " << c.t;
        EXPECT_EQ(result.length(), c.length);
    }
}

TEST_F(SystemUtilities, TheDatesOfNowAgreeWithTheClock)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char expected[16];
    snprintf(expected, sizeof expected, "%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
    character date(10, "");
    // The variable is set for the DATE# call alone and then removed. The right date is expected in
    // spite of it.
    SetEnvironmentVariableA("DATE_FAIL", "yes");
    fortran_character_function("DATE#", date);
    SetEnvironmentVariableA("DATE_FAIL", nullptr);
    EXPECT_EQ(date.bytes, expected);
    character edate(8, "");
    fortran_character_function("EDATE", edate);
    snprintf(expected, sizeof expected, "%02d/%02d/%02d", now.wDay, now.wMonth, now.wYear % 100);
    EXPECT_EQ(edate.bytes, expected);
    int32_t fields[3] = {};
    call<void>("IDATE", fields);
    EXPECT_EQ(fields[0], now.wDay);
    EXPECT_EQ(fields[1], now.wMonth);
    // IDATE counts the year from 1900, so 2024 would be 124.
    EXPECT_EQ(fields[2], now.wYear - 1900);
    // TIME_STR writes only what fits: nine characters, the last a blank.
    character s(12, "############");
    call<void>("TIME_STR", s.address(), s.length());
    EXPECT_EQ(s.bytes[8], ' ');
    EXPECT_EQ(s.bytes[2], ':');
    EXPECT_EQ(s.bytes.substr(9), "###");
    character short_s(4, "####");
    // With room for four characters the colon still stands at offset 2: the text is cut at the end
    // and not shifted.
    call<void>("TIME_STR_", short_s.address(), short_s.length());
    EXPECT_EQ(short_s.bytes[2], ':');

    double since_1970 = 0, since_1980 = 0;
    fortran("SECONDS_SINCE_1970#", since_1970);
    // The host's seconds since 1970 in UTC plus the zone's offset now.
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    // A FILETIME counts steps of 100 ns from 1601. Dividing by 10,000,000 gives seconds, and
    // 11644473600 seconds lie between 1601 and 1970.
    uint64_t ticks = (static_cast<uint64_t>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    TIME_ZONE_INFORMATION zone;
    DWORD which = GetTimeZoneInformation(&zone);
    // The bias is in minutes and is what must be added to local time to get UTC, so it is
    // subtracted below. One hour east of UTC it is -60, which adds 3,600 seconds; in summer
    // DaylightBias comes on top.
    LONG bias = zone.Bias + (which == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : which == TIME_ZONE_ID_STANDARD ? zone.StandardBias : 0);
    EXPECT_NEAR(since_1970, static_cast<double>(ticks / 10000000 - 11644473600ULL) - bias * 60.0, 2.0);
    // In UTC the offset is zero, and the check above could not tell local time from UTC.
    EXPECT_NE(bias, 0) << "the test runs in a zone other than UTC (TZ)";
    fortran("SECONDS_SINCE_1980#", since_1980);
    // 315532800 is 3,652 days of 86,400 seconds: ten years of 365 days and the leap days of 1972
    // and 1976.
    EXPECT_NEAR(since_1970 - since_1980, 315532800.0, 2.0);
    int32_t local = 0;
    fortran("LOCAL_TIME#", local);
    EXPECT_NEAR(since_1970, local, 2.0);
    double dsecs = 0;
    call<void>("c_dsecs_1900_at", &dsecs);
    // 1900 counts as a leap year: 18 leap days to 1970.
    EXPECT_NEAR(dsecs - since_1970, 70 * 31536000.0 + 18 * 86400.0, 2.0);
    // A null pointer has to be accepted: the call must return, and there is no result to check.
    call<void>("c_dsecs_1900_at", static_cast<double *>(nullptr));
}

TEST_F(SystemUtilities, HighResolutionClockCountsSeconds)
{
    double before = call<double>("HIGH_RES_CLOCK#");
    // The test uses the difference of two readings, so the clock's starting point doesn't matter.
    // The 0.05 leaves room for a late wake-up from Sleep.
    Sleep(1000);
    double after = call<double>("HIGH_RES_CLOCK#");
    EXPECT_NEAR(after - before, 1.0, 0.05);
}

TEST_F(SystemUtilities, SuffixesAndLocalNames)
{
    // The flag is 1 where the name already had a different suffix, and 0 where it had none or the
    // same one in another case. SET_SUFFIX# overlays the old suffix, so the L of HTML survives in
    // NAME.FORL, and it cuts at the field's end. SET_SUFFIX1# leaves an existing suffix alone. The
    // dot in DIR.X belongs to a folder and counts as no suffix.
    struct {
        const char *routine;
        int length;
        const char *file, *suffix, *result;
        int16_t flag;
    } cases[] = {
        {"SET_SUFFIX#", 12, "NAME", "for", "NAME.for", 0},
        {"SET_SUFFIX#", 12, "NAME.F", "FOR", "NAME.FOR", 1},
        {"SET_SUFFIX#", 12, "A.for", "FOR", "A.FOR", 0},
        {"SET_SUFFIX#", 12, "NAME.HTML", "FOR", "NAME.FORL", 1},
        {"SET_SUFFIX#", 6, "NAME", "FOR", "NAME.F", 0},
        {"SET_SUFFIX1#", 12, "NAME.F", "FOR", "NAME.F", 1},
        {"SET_SUFFIX1#", 16, "DIR.X\\NAME", "FOR", "DIR.X\\NAME.FOR", 0},
    };
    for (const auto &c : cases) {
        // The routine changes the name in place, so each case starts with a new one. The expected
        // text is padded to the same length before comparing, which checks the trailing blanks
        // too.
        character file(c.length, c.file), suffix(c.suffix);
        int16_t flag = -1;
        fortran(c.routine, file, suffix, flag);
        EXPECT_EQ(file.bytes, character(c.length, c.result).bytes) << c.routine << " " << c.file;
        EXPECT_EQ(flag, c.flag) << c.routine << " " << c.file;
    }
    // A path ending in a backslash has no local name, so the old x characters must give way to
    // blanks. The other path checks padding: three characters in a field of four.
    character path(12, "A\\B\\"), name(6, "xxxxxx"), plain(8, "C:\\D\\E.F"), tail(4, "");
    fortran("LOCAL_FILE_NAME#", path, name);
    EXPECT_EQ(name.bytes, "      ");
    fortran("LOCAL_FILE_NAME#", plain, tail);
    EXPECT_EQ(tail.bytes, "E.F ");
}

TEST_F(SystemUtilities, ListingsWithBareNames)
{
    CreateDirectoryA("sub", nullptr);
    for (const char *name : {"a.txt", "b.txt", "c.txt", "sub\\x.txt", "sub\\y.txt"})
        write_file(name, "x");
    // Three .txt files against a maximum of 2 fill the array and give error 34. With room for 5,
    // the count is the number of matches and the error must be something else.
    struct {
        const char *pattern;
        int16_t maximum, count;
        bool full;
    } cases[] = {{"*.txt", 2, 2, true}, {"*.txt", 5, 3, false}, {"sub\\*.txt", 5, 2, false}};
    for (const auto &c : cases) {
        character pattern(c.pattern);
        character names(16 * 5, "");
        int16_t maximum = c.maximum, n = -1, error = -1;
        // An array of five CHARACTER*16 elements, as one block.
        std::apply([&](auto... lengths) {
            // The lengths close the argument list: the pattern's own, then 16 for one element, not
            // the 80 of the whole block.
            call<void>("GET_FILES#", pattern.address(), names.address(), &maximum, &n, &error, lengths...);
        }, std::make_tuple(pattern.length(), 16));
        EXPECT_EQ(n, c.count) << c.pattern;
        if (c.full)
            EXPECT_EQ(error, 34) << c.pattern;
        else
            EXPECT_NE(error, 34) << c.pattern;
        // Element i starts at byte 16 * i. The names are five characters long, so a folder prefix
        // left on "x.txt" fails both checks.
        for (int i = 0; i < n; ++i) {
            std::string name = trimmed(names.bytes.substr(16 * i, 16));
            EXPECT_EQ(name.find('\\'), std::string::npos) << name;
            EXPECT_EQ(name.size(), 5u) << name;
        }
    }
    character pattern("sub\\*.txt"), names(16 * 5, "");
    int16_t maximum = 5, n = 0, error = 0;
    call<void>("GET_FILES#", pattern.address(), names.address(), &maximum, &n, &error, pattern.length(), 16);
    // Joining the first two elements pins their order as well: x.txt comes before y.txt.
    EXPECT_EQ(trimmed(names.bytes.substr(0, 16)) + trimmed(names.bytes.substr(16, 16)), "x.txty.txt");
}

TEST_F(SystemUtilities, FilesTable)
{
    write_file("one.dat", "12345");
    write_file("p1.xyz", "");
    write_file("p2.xyz", "");
    write_file("q1.abc", "");
    // A wildcard counts as existing when it matches one file: q?.abc finds q1.abc alone, while
    // p?.xyz matches both p1 and p2 and gives 0.
    struct {
        const char *name;
        int32_t result, error;
    } existence[] = {{"one.dat", 1, 0}, {"missing.dat", 0, 2}, {"q?.abc", 1, 0}, {"p?.xyz", 0, 2}};
    for (const auto &c : existence) {
        character name(c.name);
        int32_t error = -1;
        EXPECT_EQ(fortran<int32_t>("FEXISTS#", name, error), c.result) << c.name;
        // For p?.xyz the error is left unchecked; its result alone is tested.
        if (c.result || std::string(c.name) == "missing.dat")
            EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(fortran<int32_t>("FILE_EXISTS#", name), c.result) << c.name;
    }

    // The fields start at 7 so that a failed FILEINFO# can be seen to leave them alone: eight
    // untouched fields add up to 56.
    int16_t mode = 7, dev = 7, rdev = 7, nlink = 7, error = -1;
    int32_t size = 7, atime = 7, mtime = 7, ctime = 7;
    character missing("missing.dat");
    fortran("FILEINFO#", missing, mode, dev, rdev, nlink, size, atime, mtime, ctime, error);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(mode + dev + rdev + nlink + size + atime + mtime + ctime, 8 * 7);
    character one("one.dat");
    fortran("FILEINFO#", one, mode, dev, rdev, nlink, size, atime, mtime, ctime, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(mode | dev | rdev | nlink, 0);
    EXPECT_EQ(size, 5);
    // The host's stat -c %Y: seconds since 1970 in UTC.
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExA("one.dat", GetFileExInfoStandard, &data);
    // No zone offset is taken off here: the file time is in UTC, unlike SECONDS_SINCE_1970#, which
    // counts local time.
    uint64_t ticks = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(mtime, static_cast<int32_t>(ticks / 10000000 - 11644473600ULL));

    // A drive is one letter in either case: "AB" is refused with 15, while "c" makes drive C
    // current.
    character two_letters("AB"), c_drive("c");
    fortran("CHANGE_DRIVE#", two_letters, error);
    EXPECT_EQ(error, 15);
    char here[MAX_PATH];
    // Saved because the drive change and the step to the root below move the whole process, and
    // the later relative names need this folder again.
    GetCurrentDirectoryA(sizeof here, here);
    fortran("CHANGE_DRIVE#", c_drive, error);
    EXPECT_EQ(error, 0);
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(toupper(current[0]), 'C');
    // The root gives a short path known in advance, so the blank padding of the result can be
    // compared in full.
    SetCurrentDirectoryA("C:\\");
    character dir(20, "");
    fortran("CURRENT_DIR#", dir, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dir.bytes, character(20, "C:\\").bytes);
    SetCurrentDirectoryA(here);
    // Two characters can't hold the path, so an error must come back and not a silently cut name.
    character too_short(2, "");
    fortran("CURRENT_DIR#", too_short, error);
    EXPECT_NE(error, 0);
    character cwd(MAX_PATH, "");
    fortran("CURRENT_DIR#", cwd, error);
    EXPECT_EQ(trimmed(cwd.bytes), here);

    // DIRECTORY_NAME# accepts directories only: the existing file one.dat gives 2, and "inner"
    // further down gives its full path.
    character file_name("one.dat"), full(200, "");
    fortran("DIRECTORY_NAME#", file_name, full, error);
    EXPECT_EQ(error, 2);
    character long_dir(std::string(130, 'd'));
    fortran("ATTACH#", long_dir, error);
    EXPECT_EQ(error, 34);
    // A refused ATTACH# must leave the current directory where it was.
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_STREQ(current, here);
    CreateDirectoryA("inner", nullptr);
    character inner("inner");
    fortran("DIRECTORY_NAME#", inner, full, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(trimmed(full.bytes), std::string(here) + "\\inner");
    // The full path doesn't fit into five characters. The field is then blanked and the length set
    // to 0, so no partial path is left to be used by mistake.
    character narrow(5, "xxxxx");
    int16_t length = -1;
    fortran("RESOLVE_PATH_NAME#", inner, narrow, length, error);
    EXPECT_EQ(error, 34);
    EXPECT_EQ(narrow.bytes, "     ");
    EXPECT_EQ(length, 0);

    int16_t handle = 5;
    character path(10, "xxxxxxxxxx");
    fortran("GET_PATH#", handle, path, error);
    EXPECT_EQ(error, 9);
    EXPECT_EQ(path.bytes, std::string(10, ' '));
    // one.dat exists but isn't open, so it has no handle and the answer is -1.
    fortran("GET_HANDLE#", one, handle);
    EXPECT_EQ(handle, -1);

    // From here on one.dat is gone. The first ERASE# removes the renamed file, so the second has
    // nothing left and must fail.
    character renamed("two.dat");
    fortran("RENAME#", one, renamed, error);
    EXPECT_EQ(error, 0);
    fortran("ERASE#", renamed, error);
    EXPECT_EQ(error, 0);
    fortran("ERASE#", renamed, error);
    EXPECT_NE(error, 0);
    character made("made");
    fortran("MKDIR#", made, error);
    EXPECT_EQ(error, 0);
    // The second MKDIR# meets the directory just made and passes on the Windows error code.
    fortran("MKDIR#", made, error);
    EXPECT_EQ(error, ERROR_ALREADY_EXISTS);
    int16_t attributes = 0;
    fortran("GET_FILE_ATTRIBUTE#", made, attributes, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(SystemUtilities, StorageAndTheProcessor)
{
    // Nearly 2 GB in one block is expected to fail, and failure shows as address -1. The smaller
    // request after it must clear that value.
    int32_t address = 0, size = 0x7FFFFFFF;
    fortran("GET_MSTORAGE#", address, size);
    EXPECT_EQ(address, -1);
    size = 100;
    fortran("GET_MSTORAGE#", address, size);
    ASSERT_NE(address, -1);
    size = 10;
    fortran("SHRINK_MSTORAGE#", address, size);
    EXPECT_NE(address, -1);
    fortran("RETURN_MSTORAGE#", address);
    // Both families share the same shape of call, so the names are put together: GET_STORAGE# with
    // RETURN_STORAGE#, GET_GSTORAGE# with RETURN_GSTORAGE#.
    for (const char *family : {"STORAGE#", "GSTORAGE#"}) {
        size = 4096;
        fortran((std::string("GET_") + family).c_str(), address, size);
        ASSERT_NE(address, -1) << family;
        // Writing all 4,096 bytes proves that the block can be used; an address without memory
        // behind it would fault here.
        memset(reinterpret_cast<void *>(static_cast<uintptr_t>(address)), 1, 4096);
        fortran((std::string("RETURN_") + family).c_str(), address);
    }
    // The copy ends with a null after the last nonblank character: the blank inside "ab c" stays,
    // and the four of padding go.
    character text(8, "ab c");
    int32_t copy = fortran<int32_t>("ALLOCSTR#", text);
    ASSERT_NE(copy, -1);
    EXPECT_STREQ(reinterpret_cast<const char *>(static_cast<uintptr_t>(copy)), "ab c");

    int32_t regs[4] = {}, again[4] = {};
    int32_t level = 0;
    call<void>("CPUID#", &level, regs);
    // The second CPUID# call for the same level must leave this count unchanged, so it has to be
    // answered from the stored result, and with the same registers.
    uint32_t runs = call<uint32_t>("__cpuid_instructions_run");
    call<void>("CPUID#", &level, again);
    EXPECT_EQ(call<uint32_t>("__cpuid_instructions_run"), runs);
    EXPECT_EQ(memcmp(regs, again, sizeof regs), 0);
    unsigned a, b, c, d;
    asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(0));
    char vendor[13] = {}, expected[13] = {};
    // CPUID leaf 0 spreads the vendor's 12 letters over EBX, EDX and ECX, in that order. regs must
    // already hold them so from its second element, while the expected text is put together
    // register by register.
    memcpy(vendor, regs + 1, 12);
    memcpy(expected, &b, 4);
    memcpy(expected + 4, &d, 4);
    memcpy(expected + 8, &c, 4);
    EXPECT_STREQ(vendor, expected);
    // Leaf 1 reports features in EDX: bit 23 is MMX, 25 SSE, 26 SSE2 and 28 hyper-threading. The
    // mask gives 0 or 1, so the exports must return exactly 1 for a feature, not just a nonzero
    // value.
    asm volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(1));
    EXPECT_EQ(call<int32_t>("HAS_MMX#"), (d >> 23) & 1);
    EXPECT_EQ(call<int32_t>("HAS_SSE#"), (d >> 25) & 1);
    EXPECT_EQ(call<int32_t>("HAS_SSE2#"), (d >> 26) & 1);
    EXPECT_EQ(call<int32_t>("HAS_HYPERTHREADING#"), (d >> 28) & 1);
    // sleep returns the seconds left unslept, so 5 means that none of the time was spent.
    EXPECT_EQ(call<unsigned>("sleep", 5u), 5u);
    int buffer[4] = {};
    call<int *>("times", buffer);
    EXPECT_EQ(buffer[0] + buffer[1] + buffer[2] + buffer[3], 4);
    int16_t e = 1234, got = 0;
    fortran("SET_ERRNO#", e);
    fortran("GET_ERRNO#", got);
    EXPECT_EQ(got, 1234);
    // The field starts with text, so the blanks must come from the call.
    character dir(200, "xxxx");
    fortran("GET_COMPILER_DIRECTORY#", dir);
    EXPECT_EQ(dir.bytes, std::string(200, ' '));
    call<void>("DUMMY_ROUTINE_NOT_USED#");
}

TEST_F(SystemUtilities, FileUtilities)
{
    // The length is given because the data holds zero bytes, at which a plain literal would end.
    // The five bytes add up to 4, the first result; their count is the second.
    write_file("five.bin", std::string("\x01\x00\x00\x00\x03", 5));
    uint32_t pair[2] = {9, 9};
    call<void>("file_checksum", "five.bin", pair);
    EXPECT_EQ(pair[0], 4u);
    EXPECT_EQ(pair[1], 5u);
    // pair still holds 4 and 5, so a missing file must overwrite both with 0.
    call<void>("file_checksum", "missing.bin", pair);
    EXPECT_EQ(pair[0] | pair[1], 0u);

    // log_event appends a line and adds a newline where the text has none: "abc" and "abc\n" give
    // the same line, and the empty text gives an empty one.
    for (const char *text : {"abc", "abc\n", ""})
        EXPECT_EQ(call<int>("log_event", text, "log.txt"), 1) << text;
    std::string log = read_file("log.txt");
    std::string plain;
    // Carriage returns are dropped, so the check holds whether or not the log was written in text
    // mode.
    for (char ch : log)
        if (ch != '\r')
            plain += ch;
    EXPECT_EQ(plain, "abc\nabc\n\n");

    write_file("dated.txt", "x");
    // The seconds are odd on purpose: the file's time is kept in steps of two seconds, so 13:45:31
    // reads back as 13:45:30.
    EXPECT_EQ(call<int>("set_file_date_time_text", "dated.txt", "02-03-2003", "13:45:31"), 1);
    char date_text[11] = {}, time_text[9] = {};
    EXPECT_EQ(call<int>("get_file_date_time_text", "dated.txt", date_text, time_text), 1);
    EXPECT_STREQ(date_text, "02-03-2003");
    EXPECT_STREQ(time_text, "13:45:30");
    uint32_t date = 0, time = 0;
    EXPECT_EQ(call<int>("get_file_date_time", "dated.txt", &date, &time), 1);
    FILETIME before, after;
    HANDLE h = CreateFileA("dated.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(h, nullptr, nullptr, &before);
    // The handle shares reading only, so it must be closed before set_file_date_time opens the
    // file to write its time.
    CloseHandle(h);
    EXPECT_EQ(call<int>("set_file_date_time", "dated.txt", static_cast<uint16_t>(date), static_cast<uint16_t>(time)), 1);
    h = CreateFileA("dated.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(h, nullptr, nullptr, &after);
    CloseHandle(h);
    auto ticks = [](FILETIME f) { return static_cast<int64_t>((static_cast<uint64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime); };
    // 20,000,000 steps of 100 ns are two seconds, the most that writing the time back at
    // two-second steps may move it.
    EXPECT_LE(std::abs(ticks(after) - ticks(before)), 20000000);
    EXPECT_EQ(call<int>("get_file_date_time", "missing.txt", &date, &time), 0);
    EXPECT_EQ(date | time, 0u);

    HANDLE sparse = CreateFileA("big.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD ignored;
    // Marked sparse before it grows, so the 3 GB take up almost no disk space.
    DeviceIoControl(sparse, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    // 3,000,000,000 is above 2,147,483,647, so a size passed through a signed 32-bit integer would
    // come out wrong.
    end.QuadPart = 3000000000LL;
    SetFilePointerEx(sparse, end, nullptr, FILE_BEGIN);
    // The file ends where the pointer stands, so the pointer has to be moved first.
    SetEndOfFile(sparse);
    // The file was opened without sharing, so it is closed before its size is asked for.
    CloseHandle(sparse);
    EXPECT_EQ(call<int64_t>("get_file_size", "big.bin"), 3000000000LL);
    DeleteFileA("big.bin");
    EXPECT_EQ(call<int64_t>("get_file_size", "missing.bin"), -1);
    // The size must also be found while another handle has the file open for writing.
    HANDLE held = CreateFileA("five.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(call<int64_t>("get_file_size", "five.bin"), 5);
    CloseHandle(held);
    void *whole = call<void *>("__read_file", "five.bin");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(memcmp(whole, "\x01\x00\x00\x00\x03", 5), 0);
    // The block is released through the exported free, the partner of the allocator behind
    // __read_file.
    call<void>("free", whole);

    char out[32] = {};
    char ab[16] = "ab";
    // The first call writes to out and leaves ab alone, which the second shows by adding just one
    // pair of quotes. With a null output the text is changed in place, so the buffer needs room
    // for two more characters.
    call<void>("__dquote_string", ab, out);
    EXPECT_STREQ(out, "\"ab\"");
    call<void>("__dquote_string", ab, static_cast<char *>(nullptr));
    EXPECT_STREQ(ab, "\"ab\"");
    // Reading stops at the closing quote, so cd is dropped.
    char quoted[16] = "\"ab\"cd";
    call<void>("__dunquote_string", quoted, out);
    EXPECT_STREQ(out, "ab");

    // Neither new1 nor new2 exists yet: open_file_path must make both before it can open the file.
    std::string deep = folder_ + "\\new1\\new2\\f.txt";
    FILE *f = call<FILE *>("open_file_path", deep.c_str(), "w");
    ASSERT_NE(f, nullptr);
    call<int>("fclose", f);
    EXPECT_NE(GetFileAttributesA(deep.c_str()), INVALID_FILE_ATTRIBUTES);
    // A folder name of 300 characters is longer than Windows allows, so the path can't be made and
    // the result is null.
    std::string too_long = folder_ + "\\" + std::string(300, 'n') + "\\f.txt";
    EXPECT_EQ(call<FILE *>("open_file_path", too_long.c_str(), "w"), nullptr);
    EXPECT_EQ(call<int>("disk_is_remote", 'c'), 0);

    char directory[MAX_PATH] = "x", program[MAX_PATH];
    EXPECT_NE(call<int>("_extract_path", directory, static_cast<int>(sizeof directory)), 0);
    // The expected folder is the program's own path cut at its last backslash. The comparison
    // ignores case, as Windows file names do.
    GetModuleFileNameA(nullptr, program, sizeof program);
    *strrchr(program, '\\') = 0;
    EXPECT_EQ(lstrcmpiA(directory, program), 0) << directory << " " << program;
    // Three bytes can't hold the path: the buffer is then emptied, not filled with a cut path.
    EXPECT_EQ(call<int>("_extract_path", directory, 3), 1);
    EXPECT_STREQ(directory, "");
}

TEST_F(SystemUtilities, VirtualScratchSlots)
{
    // A request of 1000 is raised to 65536, one of 2000000000 is held to 524288000 (500 times
    // 1,048,576), and 65536 stays as it is.
    struct {
        int32_t asked, reserved;
    } sizes[] = {{1000, 65536}, {2000000000, 524288000}, {65536, 65536}};
    for (auto c : sizes) {
        int32_t size = c.asked;
        fortran("SET_VIRTUAL_SCRATCH_FILE_SIZE#", size);
        int16_t handle = 0, error = -1;
        fortran("OPEN_VIRTUAL_SCRATCH#", handle, error);
        ASSERT_EQ(error, 0) << c.asked;
        // A handle is 32768 plus the slot number. As an int16_t it is negative, so it is compared
        // unsigned: slot 1 gives 32769.
        EXPECT_EQ(static_cast<uint16_t>(handle), 32769u);
        int16_t slot = 1;
        int32_t base = 0, reserved = 0, granularity = 0, committed = 0;
        fortran("GET_VIRTUAL_SCRATCH_FILE_INFO#", slot, base, reserved, granularity, committed);
        EXPECT_NE(base, 0);
        EXPECT_EQ(reserved, c.reserved) << c.asked;
        // Releasing clears the slot's four values and frees it, which is why the next round gets
        // slot 1 again.
        fortran("RELEASE_VIRTUAL_SCRATCH#", slot);
        fortran("GET_VIRTUAL_SCRATCH_FILE_INFO#", slot, base, reserved, granularity, committed);
        EXPECT_EQ(base | reserved | granularity | committed, 0);
    }
    // Slots count from 1, so the array has 33 places and k serves as the subscript directly. The
    // last size set was 65536, which keeps 32 open slots down to about 2 MB.
    int32_t bases[33] = {};
    for (int16_t k = 1; k <= 32; ++k) {
        int16_t handle = 0, error = -1;
        fortran("OPEN_VIRTUAL_SCRATCH#", handle, error);
        ASSERT_EQ(error, 0) << k;
        EXPECT_EQ(static_cast<uint16_t>(handle), 32768u + k);
        int32_t reserved, granularity, committed;
        fortran("GET_VIRTUAL_SCRATCH_FILE_INFO#", k, bases[k], reserved, granularity, committed);
    }
    // All 32 slots are taken, so this open must fail and leave the handle at 77.
    int16_t handle = 77, error = 0;
    fortran("OPEN_VIRTUAL_SCRATCH#", handle, error);
    EXPECT_EQ(static_cast<uint16_t>(error), 65523u);
    EXPECT_EQ(handle, 77);
    char *five = reinterpret_cast<char *>(static_cast<uintptr_t>(bases[5]));
    // Marks the memory of slot 5 so that the reopened slot can be seen to start from zeros.
    memset(five, 0x5A, 100);
    int16_t slot = 5;
    fortran("CLOSE_VIRTUAL_SCRATCH#", slot);
    fortran("OPEN_VIRTUAL_SCRATCH#", handle, error);
    EXPECT_EQ(error, 0);
    // Slot 5 is the only free one, so it comes back: 32768 + 5. Its base is unchanged too, which
    // keeps the pointer five usable for the check below.
    EXPECT_EQ(static_cast<uint16_t>(handle), 32773u);
    int32_t base = 0, reserved, granularity, committed;
    fortran("GET_VIRTUAL_SCRATCH_FILE_INFO#", slot, base, reserved, granularity, committed);
    EXPECT_EQ(base, bases[5]);
    EXPECT_EQ(five[0] | five[99], 0);
    // Slots run from 1 to 32. For a number just outside or negative the info call must write zeros
    // over the 9s, and close and release must do no harm.
    for (int16_t outside : {0, 33, -1}) {
        base = reserved = granularity = committed = 9;
        fortran("GET_VIRTUAL_SCRATCH_FILE_INFO#", outside, base, reserved, granularity, committed);
        EXPECT_EQ(base | reserved | granularity | committed, 0) << outside;
        fortran("CLOSE_VIRTUAL_SCRATCH#", outside);
        fortran("RELEASE_VIRTUAL_SCRATCH#", outside);
    }
    // Slot 5 is closed first, so the loop releases one closed slot and 31 open ones. The next open
    // getting slot 1 shows that the table is free again.
    fortran("CLOSE_VIRTUAL_SCRATCH#", slot);
    for (int16_t k = 1; k <= 32; ++k)
        fortran("RELEASE_VIRTUAL_SCRATCH#", k);
    fortran("OPEN_VIRTUAL_SCRATCH#", handle, error);
    EXPECT_EQ(static_cast<uint16_t>(handle), 32769u);
    slot = 1;
    fortran("RELEASE_VIRTUAL_SCRATCH#", slot);
}

}  // namespace
