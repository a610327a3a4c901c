// The handle-based file API over the fake platform's in-memory files,
// through its Fortran-callable entries (arguments by reference, CHARACTER
// lengths last) and its routines for the library.
#include "fake_platform.h"
#include "fortran_io/file_handle_api.h"
#include "fortran_io/fortran_io.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Opened {
    int result;
    int16_t handle, error;
};

// A fresh program: an empty table, no Fortran 95 mode, the files given.
void fresh(std::map<std::string, std::string> files = {}, bool fortran95 = false)
{
    fake::fresh_io();
    reset_fortran_handles();
    fake::files = std::move(files);
    if (fortran95)
        __init_f95_io();
}

Opened open_with(int (*entry)(const char *, int16_t *, int16_t *, int), const std::string &name)
{
    Opened o{0, 0, 0};
    o.result = entry(name.data(), &o.handle, &o.error, static_cast<int>(name.size()));
    return o;
}
Opened openr(const std::string &name) { return open_with(OPENR__, name); }
Opened openw(const std::string &name) { return open_with(OPENW__, name); }
Opened openrw(const std::string &name) { return open_with(OPENRW__, name); }
Opened openf(const std::string &name, int16_t mode)
{
    Opened o{0, 0, 0};
    o.result = OPENF__(name.data(), &mode, &o.handle, &o.error, static_cast<int>(name.size()));
    return o;
}

int16_t write(int16_t h, const std::string &bytes)
{
    int16_t error = -1;
    const int32_t n = static_cast<int32_t>(bytes.size());
    WRITEF__(bytes.data(), &h, &n, &error);
    return error;
}

struct Got {
    std::string bytes;
    int32_t count;
    int16_t error;
};
Got read(int16_t h, int32_t n)
{
    Got g{std::string(static_cast<size_t>(n > 0 ? n : 0), '\0'), -7, -1};
    READF__(g.bytes.data(), &h, &n, &g.count, &g.error);
    g.bytes.resize(static_cast<size_t>(g.count > 0 ? g.count : 0));
    return g;
}
Got line(int16_t h, int length = 20)
{
    Got g{std::string(static_cast<size_t>(length), '.'), -7, -1};
    READFA__(g.bytes.data(), &h, &g.count, &g.error, length);
    return g;
}
int16_t close(int16_t h, bool remove = false)
{
    int16_t error = -1;
    (remove ? CLOSEFD__ : CLOSEF__)(&h, &error);
    return error;
}

TEST(FortranIoFileHandles, NumbersFromFiveAndReused)
{
    fresh({{"a.txt", "x"}, {"b.txt", "y"}});
    Opened a = openr("a.txt   ");   // trailing blanks are cut
    EXPECT_EQ(a.result, 5);
    EXPECT_EQ(a.handle, 5);
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(openr("b.txt").handle, 6);
    EXPECT_EQ(close(5), 0);
    EXPECT_EQ(openr("b.txt").handle, 5);
    EXPECT_EQ(openr("a.txt").handle, 7);
    EXPECT_EQ(close(99), 6);
    // Past 32767 no number is left: a registered system handle gets -1.
    fresh({{"c.txt", ""}});
    void *os = nullptr;
    ASSERT_EQ(os_file_open("c.txt", os_file::kGenericRead, os_file::kShareRead, os_file::OpenExisting, &os), 0);
    for (int i = 5; i <= 32767; ++i)
        ASSERT_EQ(__allocate_fortran_handle(os, 1), i);
    EXPECT_EQ(__allocate_fortran_handle(os, 1), -1);
    const fake::Outcome o = GUARDED(openr("c.txt"));
    EXPECT_EQ(o.fatalNumber, 116);
    fresh();
}

TEST(FortranIoFileHandles, OpenModesAndErrors)
{
    fresh({{"old.txt", "abc"}});
    const Opened missing = openr("missing.txt");
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(missing.handle, -1);
    EXPECT_EQ(missing.error, 2);
    const Opened bad = openf("old.txt", 3);
    EXPECT_EQ(bad.result, -1);
    EXPECT_EQ(bad.error, 5);
    EXPECT_EQ(openf("old.txt", 0x50).error, 5);   // no such sharing
    // OPENW# empties, OPENF# write does not.
    const Opened w = openw("old.txt");
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(fake::files["old.txt"], "");
    close(w.handle);
    fake::files["old.txt"] = "abc";
    const Opened f = openf("old.txt", 0x41);
    EXPECT_EQ(f.error, 0);
    EXPECT_EQ(fake::files["old.txt"], "abc");
    close(f.handle);
    // Handles opened for reading refuse writes (5) and truncation (6).
    const Opened r = openr("old.txt");
    int16_t error = -1;
    EXPECT_EQ(write(r.handle, "z"), 5);
    EMPTY__(&r.handle, &error);
    EXPECT_EQ(error, 6);
    FILE_TRUNCATE__(&r.handle, &error);
    EXPECT_EQ(error, 6);
    // ... and a handle opened for writing refuses reads.
    const Opened only = openw("new.txt");
    EXPECT_EQ(read(only.handle, 1).error, 6);
    EXPECT_EQ(line(only.handle).error, 6);
    // OPENRW# creates a missing file.
    EXPECT_EQ(openrw("made.txt").error, 0);
    EXPECT_EQ(fake::files.count("made.txt"), 1u);
}

TEST(FortranIoFileHandles, TextLines)
{
    fresh({{"t.txt", "ab\r\ncd"}, {"tabs.txt", "ab\tc\n\x1Ax\ty\n"}, {"long.txt", "abcdefgh\nij\n\n"}});
    const int16_t h = openr("t.txt").handle;
    const Got first = line(h), second = line(h), third = line(h);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.bytes.substr(0, 3), "ab.");   // the rest of the variable is kept
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(second.bytes.substr(0, 2), "cd");
    EXPECT_EQ(third.count, -1);
    EXPECT_EQ(third.error, 0);
    // A tab after two characters: six blanks; after READ_TABS1# the tab itself.
    const int16_t t = openr("tabs.txt").handle;
    EXPECT_EQ(line(t).bytes.substr(0, 10), "ab      c.");
    READ_TABS1__(&t);
    EXPECT_EQ(line(t).bytes.substr(0, 4), "x\ty.");
    // A line longer than the variable keeps what fits; an empty line is 0.
    const int16_t l = openr("long.txt").handle;
    EXPECT_EQ(line(l, 4).bytes, "abcd");
    EXPECT_EQ(line(l, 4).bytes, "ij..");
    EXPECT_EQ(line(l, 4).count, 0);
    EXPECT_EQ(line(l, 4).count, -1);
}

TEST(FortranIoFileHandles, WritesReadsAndPositions)
{
    fresh({{"p.bin", std::string(100, 'p')}});
    const int16_t h = openrw("p.bin").handle;
    int32_t reached = -1, wanted = 1000, at = -1;
    int16_t error = -1;
    FPOS__(&h, &wanted, &reached, &error);
    EXPECT_EQ(reached, 100);
    EXPECT_EQ(error, 0);
    RFPOS__(&h, &at, &error);
    EXPECT_EQ(at, 100);
    // WRITEFA# of a CHARACTER*5: 7 bytes.
    const int16_t w = openw("line.txt").handle;
    WRITEFA__("ab   ", &w, &error, 5);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fake::files["line.txt"], "ab   \r\n");
    int64_t end = -1;
    MOVE_TO_EOFLONG__(&h, &end, &error);
    EXPECT_EQ(end, 100);
    wanted = 10;
    FPOS__(&h, &wanted, &reached, &error);
    EXPECT_EQ(read(h, 3).bytes, "ppp");
    EXPECT_EQ(write(h, "XY"), 0);
    EXPECT_EQ(fake::files["p.bin"].substr(10, 6), "pppXYp");
    FILE_TRUNCATE__(&h, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fake::files["p.bin"].size(), 15u);
    EMPTY__(&h, &error);
    EXPECT_EQ(fake::files["p.bin"], "");
    // Reading at the end delivers nothing, without error.
    const Got none = read(h, 4);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.error, 0);
    EXPECT_EQ(close(h), 0);
}

TEST(FortranIoFileHandles, BufferedHandles)
{
    fresh({{"b.bin", "0123456789"}}, true);
    const int16_t h = openrw("b.bin").handle;
    const int writesBefore = fake::systemWrites;
    // Small writes stay in the buffer ...
    EXPECT_EQ(write(h, "ab"), 0);
    EXPECT_EQ(fake::systemWrites, writesBefore);
    EXPECT_EQ(fake::files["b.bin"], "0123456789");
    // ... until a read: they reach the file first, and the read delivers
    // the bytes after them.
    EXPECT_EQ(read(h, 3).bytes, "234");
    EXPECT_EQ(fake::files["b.bin"], "ab23456789");
    // Positioning within the buffer costs no system call.
    const int seeksBefore = fake::systemSeeks;
    int64_t reached = -1;
    int16_t error = -1;
    __set_file_pointer_long(&h, 7, &reached, &error);
    EXPECT_EQ(reached, 7);
    EXPECT_EQ(fake::systemSeeks, seeksBefore);
    EXPECT_EQ(read(h, 5).bytes, "789");
    // A write past 4096 bytes in pieces: each full buffer goes out.
    const int16_t big = openw("big.bin").handle;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(write(big, std::string(1000, static_cast<char>('a' + i))), 0);
    EXPECT_EQ(fake::files["big.bin"].size(), 8192u);
    EXPECT_EQ(FLUSH_FORTRAN_HANDLE__(&big), 0);
    EXPECT_EQ(fake::files["big.bin"].size(), 9000u);
    EXPECT_EQ(fake::files["big.bin"][4096], 'e');
    // A transfer beyond the buffer goes at once.
    EXPECT_EQ(write(big, std::string(5000, 'z')), 0);
    EXPECT_EQ(fake::files["big.bin"].size(), 14000u);
    // At the end every buffer is written and every handle closed.
    EXPECT_EQ(write(big, "tail"), 0);
    __flush_fortran_io();
    EXPECT_EQ(fake::files["big.bin"].substr(14000), "tail");
    EXPECT_EQ(fake::open_handles("big.bin"), 0);
    EXPECT_EQ(write(big, "more"), 6);   // closed: never the recycled system handle
}

TEST(FortranIoFileHandles, FailedDeleteKeepsNoSystemHandle)
{
    fresh({{"held.txt", "x"}});
    const int16_t a = openrw("held.txt").handle;
    const int16_t b = openf("held.txt", 0x40).handle;   // read, others may read and write
    EXPECT_EQ(close(a, true), 32);   // the other handle holds the file
    EXPECT_EQ(fake::files.count("held.txt"), 1u);
    EXPECT_EQ(write(a, "x"), 6);
    EXPECT_EQ(read(a, 1).error, 6);
    EXPECT_EQ(TRANSLATE_FORTRAN_HANDLE__(&a), -1);
    // Once the other is closed the delete can be done again, and frees the number.
    EXPECT_EQ(close(b), 0);
    EXPECT_EQ(close(a, true), 0);
    EXPECT_EQ(fake::files.count("held.txt"), 0u);
    EXPECT_EQ(close(a), 6);
}

TEST(FortranIoFileHandles, PathsAndHandles)
{
    fresh({{"Data.txt", "x"}});
    const int16_t h = openr("Data.txt").handle;
    int16_t found = 0;
    __find_handle_from_path("c:\\WORK\\data.TXT", &found);
    EXPECT_EQ(found, 5);
    __find_handle_from_path("c:\\work\\other.txt", &found);
    EXPECT_EQ(found, -1);
    const char *path = nullptr;
    int32_t length = 0;
    __find_path_from_handle(h, &path, &length);
    EXPECT_STREQ(path, "C:\\work\\Data.txt");
    EXPECT_EQ(length, 16);
    __find_path_from_handle(42, &path, &length);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(__is_repositionable(h), 1);
    EXPECT_EQ(__is_repositionable(42), 0);
    EXPECT_NE(TRANSLATE_FORTRAN_HANDLE__(&h), -1);
    EXPECT_EQ(__free_fortran_handle(h), 1);
    EXPECT_EQ(__free_fortran_handle(h), 0);
}

}  // namespace
