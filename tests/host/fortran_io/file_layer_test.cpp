// The file layer over the in-memory file system of the fake platform: text
// records read back, the buffer's windows, positions, and the errors.
#include "fake_platform.h"
#include "fortran_io/file_layer.h"
#include "fortran_io/statement_bodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A fresh buffered (or unbuffered) unit on `name`, opened with `mode`.
Unit *open_unit(const char *name, int mode = open_mode::ReadWrite | open_mode::DenyWrite, bool buffered = true,
                bool create = false)
{
    Unit *unit = Unit::create(30, buffered);
    int err = 0;
    sys_fileOpen(unit, name, static_cast<int>(strlen(name)), mode, err, create);
    EXPECT_EQ(err, 0);
    return unit;
}

void close_unit(Unit *unit)
{
    int err = 0;
    if (unit->handle)
        sys_fileClose(unit, err);
    EXPECT_EQ(err, 0);
    operator delete(unit->fileBuffer);
    operator delete(unit);
}

// The text records of a file's contents, read with room for `n`: -1 ends them.
std::vector<std::string> text_records(const std::string &contents, int n = 80, bool tabs = false)
{
    fake::files["text.txt"] = contents;
    Unit *unit = open_unit("text.txt");
    unit->tabs = tabs;
    std::vector<std::string> records;
    char line[100];
    for (int i = 0; i < 10; ++i) {
        int err = 0;
        int count = sys_fileReadText(unit, line, n, err);
        EXPECT_EQ(err, 0);
        if (count < 0)
            break;
        records.emplace_back(line, static_cast<size_t>(count));
    }
    close_unit(unit);
    return records;
}

TEST(FortranIoFileLayer, ReadingTextRecords)
{
    using Records = std::vector<std::string>;
    struct Case {
        const char *what;
        std::string contents;
        int room;
        bool tabs;
        Records records;
    };
    const Case cases[] = {
        {"CR LF and a last line without LF", "AB\r\nC", 80, false, {"AB", "C"}},
        {"one line feed: one empty record", "\n", 80, false, {""}},
        {"an empty last line", "A\n\n", 80, false, {"A", ""}},
        {"a tab to the next multiple of 8", "A\tB\n", 80, false, {"A       B"}},
        {"tabs read as they are", "A\tB\n", 80, true, {"A\tB"}},
        {"a tab at column 8", "1234567\tX\n\t\n", 80, false, {"1234567 X", "        "}},
        {"the rest of a long line is skipped", "ABCDEFG\nH\n", 3, false, {"ABC", "H"}},
        {"a tab with little room left", "AB\tC\n", 4, false, {"AB  "}},
        {"Ctrl-Z anywhere is dropped", "A\x1a" "B\n\x1a\x1a", 80, false, {"AB"}},
        {"CR anywhere is dropped", "A\rB\r\r\n", 80, false, {"AB"}},
        {"nothing at all", "", 80, false, {}},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        Records got = text_records(c.contents, c.room, c.tabs);
        EXPECT_EQ(got, c.records) << c.what;
    }

    // Records across the buffer's end: 3000 lines of 9 characters and LF.
    fake::fresh_io();
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += std::string(9, static_cast<char>('a' + i % 26)) + "\n";
    Records got = text_records(big, 80);
    EXPECT_EQ(got.size(), 10u);
    fake::files["text.txt"] = big;
    Unit *unit = open_unit("text.txt");
    char line[16];
    int err = 0, records = 0;
    for (int count; (count = sys_fileReadText(unit, line, 16, err)) >= 0; ++records)
        if (count != 9 || line[0] != 'a' + records % 26)
            break;
    EXPECT_EQ(records, 3000);
    EXPECT_EQ(unit->logicalPos, static_cast<int64_t>(big.size()));
    close_unit(unit);
}

TEST(FortranIoFileLayer, WritingAndPositions)
{
    // Text records are written with CR LF, in buffer-sized pieces.
    fake::fresh_io();
    Unit *unit = open_unit("out.txt", open_mode::ReadWrite | open_mode::DenyWrite, true, true);
    int err = 0;
    sys_fileWriteText(unit, "AB", 2, err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(fake::files["out.txt"].empty());   // still in the buffer
    std::string large(20000, 'x');
    sys_fileWrite(unit, large.data(), 20000, err);   // the pending buffer first, then the bytes directly
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fake::files["out.txt"], "AB\r\n" + large);
    std::string full(kFileBufferSize, 'y');
    sys_fileWrite(unit, full.data(), kFileBufferSize, err);   // a full buffer is written at once
    EXPECT_EQ(fake::files["out.txt"].size(), 4u + 20000 + kFileBufferSize);

    // A seek within the buffered window moves no system pointer; beyond the
    // end it stops at the end and says so.
    int64_t reached = 0;
    sys_fileSeek(unit, 0, reached, err);
    char bytes[4];
    EXPECT_EQ(sys_fileRead(unit, bytes, 4, err), 4);
    EXPECT_TRUE(memcmp(bytes, "AB\r\n", 4) == 0);
    const int seeks = fake::systemSeeks;
    sys_fileSeek(unit, 1, reached, err);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(fake::systemSeeks, seeks);
    EXPECT_EQ(sys_fileRead(unit, bytes, 1, err), 1);
    EXPECT_EQ(bytes[0], 'B');
    const int64_t end = 4 + 20000 + kFileBufferSize;
    sys_fileSeek(unit, end + 100, reached, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(reached, end);
    int64_t position = 0;
    sys_getFilePos(unit, position, err);
    EXPECT_EQ(position, end);
    sys_fileSeekToEOF(unit, position, err);
    EXPECT_EQ(position, end);

    // Cut at the position, then to empty.
    sys_fileSeek(unit, 4, reached, err);
    sys_truncateFile(unit, false, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fake::files["out.txt"], "AB\r\n");
    sys_fileWriteText(unit, "CD", 2, err);
    sys_truncateFile(unit, true, err);
    EXPECT_TRUE(fake::files["out.txt"].empty());
    sys_getFilePos(unit, position, err);
    EXPECT_EQ(position, 0);
    close_unit(unit);

    // Output still in the buffer is written before a read: a read never
    // takes the unwritten bytes for the file's.
    fake::files["mixed.txt"] = "";
    unit = open_unit("mixed.txt");
    sys_fileWrite(unit, "12345678", 8, err);
    EXPECT_EQ(sys_fileRead(unit, bytes, 4, err), 0);   // at the end of the file
    EXPECT_EQ(fake::files["mixed.txt"], "12345678");
    sys_fileSeek(unit, 2, reached, err);
    EXPECT_EQ(sys_fileRead(unit, bytes, 4, err), 4);
    EXPECT_TRUE(memcmp(bytes, "3456", 4) == 0);
    close_unit(unit);

    // A shared unit writes through at once and reads back where the system is.
    unit = open_unit("shared.txt", open_mode::ReadWrite | open_mode::DenyNone, true, true);
    EXPECT_EQ(unit->shared, 1);
    EXPECT_EQ(unit->buffered, 0);
    sys_fileWriteText(unit, "X", 1, err);
    EXPECT_EQ(fake::files["shared.txt"], "X\r\n");
    sys_getFilePos(unit, position, err);
    EXPECT_EQ(position, 3);
    sys_fileSeek(unit, 0, reached, err);
    char line[8];
    EXPECT_EQ(sys_fileReadText(unit, line, 8, err), 1);
    EXPECT_EQ(fake::position_of(unit), 3);
    close_unit(unit);

    // A short write is error 39.
    fake::diskLimit = 3;
    unit = open_unit("full.txt", open_mode::ReadWrite | open_mode::DenyWrite, false, true);
    sys_fileWriteText(unit, "ABCD", 4, err);
    EXPECT_EQ(err, file_error::ShortWrite);
    fake::diskLimit = -1;
    close_unit(unit);
}

TEST(FortranIoFileLayer, OpeningAndNames)
{
    fake::fresh_io();
    Unit *unit = Unit::create(31, true);
    int err = 0;
    struct Case {
        int mode;
        bool create;
        int error;
    };
    const Case refused[] = {{3, false, 5}, {7, false, 5}, {0x50, false, 5}, {0x72, false, 5}, {0, false, 2}};
    for (const Case &c : refused) {
        sys_fileOpen(unit, "absent.txt", 10, c.mode, err, c.create);
        EXPECT_EQ(err, c.error);
        EXPECT_TRUE(unit->handle == nullptr);
    }
    EXPECT_EQ(fake::files.count("absent.txt"), 0u);

    // A name longer than a path may be is refused, not cut to another name.
    std::string longName(300, 'n');
    fake::files[longName.substr(0, 260)] = "another file";
    sys_fileOpen(unit, longName.data(), 300, open_mode::ReadWrite, err, false);
    EXPECT_EQ(err, file_error::NameTooLong);
    EXPECT_TRUE(unit->handle == nullptr);
    std::string padded = longName.substr(0, 250) + std::string(50, ' ');
    fake::files[longName.substr(0, 250)] = "";
    sys_fileOpen(unit, padded.data(), 300, open_mode::Read, err, false);
    EXPECT_EQ(err, 0);   // trailing blanks are cut first
    EXPECT_EQ(std::string(unit->path), "C:\\work\\" + longName.substr(0, 250));
    EXPECT_TRUE(sys_findUnitFromFilename("x", 1) == nullptr);
    sys_fileClose(unit, err);
    EXPECT_EQ(err, 0);
    sys_fileClose(unit, err);
    EXPECT_EQ(err, file_error::NoOpenFile);
    sys_fileWrite(unit, "a", 1, err);
    EXPECT_EQ(err, file_error::NoOpenFile);

    // Read-only and write-only access.
    fake::files["ro.txt"] = "data\n";
    sys_fileOpen(unit, "ro.txt", 6, open_mode::Read, err, false);
    sys_fileWrite(unit, "a", 1, err);
    EXPECT_EQ(err, file_error::AccessDenied);
    sys_truncateFile(unit, true, err);
    EXPECT_EQ(err, file_error::AccessDenied);
    sys_fileClose(unit, err);
    sys_fileOpen(unit, "ro.txt", 6, open_mode::Write | open_mode::DenyNone, err, true);
    EXPECT_TRUE(fake::files["ro.txt"].empty());   // created anew
    char line[8];
    EXPECT_EQ(sys_fileReadText(unit, line, 8, err), 0);
    EXPECT_EQ(err, file_error::AccessDenied);
    sys_fileClose(unit, err);

    // Existence, deletion, renaming, full names.
    fake::directories["folder"] = true;
    EXPECT_EQ(sys_fileExists("folder", 6), 0);
    EXPECT_EQ(sys_fileExists("ro.txt   ", 9), 1);
    EXPECT_EQ(sys_fileExists("none", 4), 0);
    sys_renameFile("ro.txt", "moved.txt  ", err, 6, 11);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fake::files.count("moved.txt"), 1u);
    fake::files["other.txt"] = "";
    sys_renameFile("moved.txt", "other.txt", err, 9, 9);
    EXPECT_EQ(err, 183);
    sys_deleteFile("moved.txt", err, 9);
    EXPECT_EQ(err, 0);
    sys_deleteFile("moved.txt", err, 9);
    EXPECT_EQ(err, 2);
    char full[40];
    int length = 0;
    sys_resolvePathName("a.txt  ", full, length, err, 7, 40);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(length, 13);
    EXPECT_EQ(std::string(full, 13), "C:\\work\\a.txt");
    EXPECT_EQ(full[13], 0);
    EXPECT_EQ(full[14], ' ');
    sys_resolvePathName("a-name-too-long-for-the-buffer.txt", full, length, err, 34, 20);
    EXPECT_EQ(err, file_error::InsufficientBuffer);
    char temporary[20];
    sys_createTempFilename(temporary, err, 20);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(std::string(temporary, 20), "F$000001.tmp        ");
    operator delete(unit->fileBuffer);
    operator delete(unit);
}

}  // namespace
