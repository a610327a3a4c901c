// Formatted records on disk files through the exports, as compiled code
// makes them: direct-access records, OPEN's checks of existing and missing
// files, long records, and the utility library's temporary names.
#include "statement_calls.h"

#include <string>

namespace {

// Writing record 2 of an empty file makes record 1 exist as blanks. Each record takes RECL
// characters plus CR LF, so with RECL 6 record 2 starts at byte 8.
TEST(Records, DirectAccessRecordsWithFillers)
{
    const std::string path = temporary("brox_direct.txt");
    // A file left by an earlier run would change both the last record number and the final
    // contents.
    DeleteFileA(path.c_str());
    const int unit = 61;
    const int32_t recl = 6, two = 2, five = 5;
    statement("_OpenC", {kIostat, {code(IO_ACCESS, T_CHAR), "DIRECT", 6}, {code(IO_FORM, T_CHAR), "FORMATTED", 9},
                         {code(IO_RECL, T_I4), &recl, 0}, file_specifier(path), unit_specifier(unit)});
    ASSERT_EQ(ios, 0);
    write_record("_IniWrDirFrmC", unit, "abc", &two);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(read_record("_IniRdDirFrmC", unit, 6, &two), "abc   ");
    read_record("_IniRdDirFrmC", unit, 6, &five);
    EXPECT_EQ(ios, 95);   // beyond the last record
    close_unit(unit);
    // Compared after the close, when the unit's records are in the file.
    EXPECT_EQ(contents(path), "      \r\nabc   \r\n");
    DeleteFileA(path.c_str());
}

// The steps build on each other: OLD fails while the file is missing, NEW creates it, and NEW then
// fails because it exists. The ACTION= checks reuse the record written in between.
TEST(Records, OpenOfExistingAndMissingFiles)
{
    const std::string path = temporary("brox_status.txt");
    DeleteFileA(path.c_str());
    const int unit = 62;
    statement("_OpenC", {kIostat, {code(IO_STATUS, T_CHAR), "OLD", 3}, file_specifier(path), unit_specifier(unit)});
    EXPECT_EQ(ios, 128);
    statement("_OpenC", {kIostat, {code(IO_STATUS, T_CHAR), "NEW", 3}, file_specifier(path), unit_specifier(unit)});
    EXPECT_EQ(ios, 0);
    write_record("_IniWrSeqFrmC", unit, "kept");
    close_unit(unit);
    statement("_OpenC", {kIostat, {code(IO_STATUS, T_CHAR), "NEW", 3}, file_specifier(path), unit_specifier(unit)});
    EXPECT_EQ(ios, 107);
    // The refused OPEN must not have emptied the file.
    EXPECT_EQ(contents(path), "kept\r\n");

    // ACTION='READ' refuses a WRITE (error 139); ACTION='WRITE' refuses a
    // READ (error 208).
    statement("_OpenC", {kIostat, {code(IO_ACTION, T_CHAR), "READ", 4}, file_specifier(path), unit_specifier(unit)});
    write_record("_IniWrSeqFrmC", unit, "lost");
    EXPECT_EQ(ios, 139);
    // The refused WRITE neither moved the position nor touched the data, so the first record is
    // still next.
    EXPECT_EQ(read_record("_IniRdSeqFrmC", unit, 4), "kept");
    close_unit(unit);
    statement("_OpenC", {kIostat, {code(IO_ACTION, T_CHAR), "WRITE", 5}, file_specifier(path), unit_specifier(unit)});
    read_record("_IniRdSeqFrmC", unit, 4);
    EXPECT_EQ(ios, 208);
    // Deleting on close also removes the file for a unit that was opened only for writing.
    close_unit(unit, "DELETE");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Records longer than the file layer's buffer go to the file directly and
// come back whole.
TEST(Records, LongRecordsRoundTrip)
{
    const std::string path = temporary("brox_long.txt");
    const int unit = 63;
    std::string record(20000, 'x');
    // A changing letter every 97 characters (a at 0, t at 97) makes a lost, repeated or shifted
    // block visible; the pattern repeats only after 97 * 26 = 2522 characters.
    for (size_t i = 0; i < record.size(); i += 97)
        record[i] = static_cast<char>('a' + i % 26);
    statement("_OpenC", {kIostat, {code(IO_STATUS, T_CHAR), "REPLACE", 7}, file_specifier(path), unit_specifier(unit)});
    ASSERT_EQ(ios, 0);
    // Short records on both sides of the long one check that the order holds when buffered and
    // direct writes mix.
    write_record("_IniWrSeqFrmC", unit, "short");
    write_record("_IniWrSeqFrmC", unit, record);
    write_record("_IniWrSeqFrmC", unit, "last");
    close_unit(unit);
    EXPECT_EQ(contents(path), "short\r\n" + record + "\r\nlast\r\n");
    statement("_OpenC", {file_specifier(path), unit_specifier(unit)});
    EXPECT_EQ(read_record("_IniRdSeqFrmC", unit, 5), "short");
    EXPECT_EQ(read_record("_IniRdSeqFrmC", unit, 20000), record);
    // Reading six characters from a four-character record pads with blanks; the next READ finds
    // the end of the file, -1.
    EXPECT_EQ(read_record("_IniRdSeqFrmC", unit, 6), "last  ");
    read_record("_IniRdSeqFrmC", unit, 6);
    EXPECT_EQ(ios, -1);
    close_unit(unit, "DELETE");
}

TEST(Records, TemporaryNamesAndTheEmptyEntry)
{
    char name[200];
    // Starts nonzero, so that 0 afterwards shows the call stored it.
    int16_t status = 7;
    // The trailing 200 is the CHARACTER length. The name comes back blank-filled to that length,
    // so the text is built from all 200 characters and its end found by the last nonblank.
    io_call<void (*)(char *, int16_t *, int)>("TEMP_PATH#", name, &status, 200);
    ASSERT_EQ(status, 0);
    std::string text(name, 200);
    const std::string folder = temporary("");
    EXPECT_EQ(text.compare(0, folder.size(), folder), 0) << text;
    const size_t end = text.find_last_not_of(' ');
    EXPECT_EQ(text.substr(end - 3, 4), ".tmp");
    EXPECT_EQ(text.substr(folder.size(), 2), "F$");
    // Only a name is handed out; no file is created under it.
    EXPECT_EQ(GetFileAttributesA(text.substr(0, end + 1).c_str()), INVALID_FILE_ATTRIBUTES);
    char second[200];
    io_call<void (*)(char *, int16_t *, int)>("TEMP_PATH#", second, &status, 200);
    // The second name must differ even though nothing was created under the first.
    EXPECT_NE(std::string(second, 200), text);
    // Takes no arguments and has no result to check; returning is the whole test.
    io_call<void (*)()>("RTF#");
}

}  // namespace
