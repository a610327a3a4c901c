// OPEN, CLOSE and INQUIRE through the exported statement entry API on real
// files in a folder of their own: OPEN's errors, reconnection, temporary
// and scratch files, the opens that keep data, direct access, printer
// form, CLOSE's refusals, INQUIRE's outputs and units bound to a device
// driver routine.
#include "statement_calls.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs whole file statements by sending IOSTAT= first, then the other specifiers, and the unit or
// file last with kLast, which performs the statement. The helpers share one status variable, ios,
// which each new statement overwrites, so a result must be read or saved before the next call.
// Tests compare the returned status with what INQUIRE reports and with the bytes on disk. The
// fixture supplies the folder the files live in and clears it around each test.
enum {
    IO_DIRECT = 3, IO_EXIST = 6, IO_FORMATTED = 10, IO_NAME = 12, IO_NAMED = 13, IO_NEXTREC = 14, IO_NUMBER = 15,
    IO_OPENED = 16, IO_SEQUENTIAL = 19, IO_UNFORMATTED = 21, IO_NEW_NAME = 25, IO_ANSI_MODE = 26, IO_DRIVER = 37,
    IO_READWRITE = 51, IO_READ = 53, IO_WRITE = 54,
};
constexpr int T_L4 = 8;

// The result points into the caller's string, which must therefore outlive the statement. The
// length leaves out the terminating null.
SpecifierValue text(int iocode, const char *value)
{
    return {code(iocode, T_CHAR), value, static_cast<int>(strlen(value))};
}

// OPEN or CLOSE (unit, specifiers..., IOSTAT=ios): the IOSTAT= value.
int perform(const char *call, const int &unit, const std::vector<SpecifierValue> &specifiers)
{
    // No test expects -7, so a statement that never stores its IOSTAT= value cannot pass for one
    // that returned 0.
    ios = -7;
    // IOSTAT= goes ahead of the rest so that a condition raised by a later specifier, such as an
    // unknown keyword, already has a place to be reported.
    specifier_c(call, kIostat.code, kIostat.value, 0);
    for (const SpecifierValue &s : specifiers)
        specifier_c(call, s.code, s.value, s.length);
    // The unit carries kLast and so must come after all the others: this call performs the
    // statement with what has been stored up to here.
    specifier_c(call, code(IO_UNIT, T_I4) | kLast, &unit, 0);
    return ios;
}

int open_unit(const int &unit, const std::vector<SpecifierValue> &specifiers)
{
    return perform("_OpenC", unit, specifiers);
}

int close_with(const int &unit, const std::vector<SpecifierValue> &specifiers)
{
    return perform("_CloseC", unit, specifiers);
}

// What an INQUIRE gives. Character outputs are 12 wide (NAME= 260) and
// start as 'Z's, so that an output left unwritten shows.
struct Inquired {
    // Has no initial value; inquire fills it in. The 7s below are neither a logical result nor a
    // unit number used here, so an output that was not written can be told apart.
    int ios;
    int32_t exist = 7, opened = 7, named = 7, number = 7;
    // Zeroed 8-byte cells serve the narrower types too: on this little-endian platform a 4-byte
    // store of 4 fills the low half, and the whole reads as 4.
    int64_t recl = 0, nextrec = 0;
    std::string name, access, form, direct, sequential, formatted, unformatted, position, pad, delim, action, read,
        write, readwrite;
};

// Strips trailing blanks only. For an all-blank string find_last_not_of gives npos, npos + 1 wraps
// to 0, and the result is empty.
std::string trimmed(const std::string &s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// INQUIRE by unit, or by file when `file` is given; RECL= and NEXTREC= of type `reclType`.
Inquired inquire(int unit, const char *file = nullptr, int reclType = T_I4)
{
    // Asks for all the outputs in one statement and returns them as a snapshot. When a file is
    // given the unit argument is not used. RECL= and NEXTREC= share one type, so a type too narrow
    // for either makes the whole INQUIRE report an error.
    Inquired q;
    constexpr int w = 12;
    struct Output {
        int iocode;
        std::string *into;
        std::string buffer;
    };
    // The list is complete before a buffer address is handed out. Adding an entry later could move
    // the strings, and the statement would then write through stale addresses.
    std::vector<Output> outputs = {
        {IO_ACCESS, &q.access, {}},       {IO_FORM, &q.form, {}},           {IO_DIRECT, &q.direct, {}},
        {IO_SEQUENTIAL, &q.sequential, {}}, {IO_FORMATTED, &q.formatted, {}}, {IO_UNFORMATTED, &q.unformatted, {}},
        {IO_POSITION, &q.position, {}},   {IO_PAD, &q.pad, {}},             {IO_DELIM, &q.delim, {}},
        {IO_ACTION, &q.action, {}},       {IO_READ, &q.read, {}},           {IO_WRITE, &q.write, {}},
        {IO_READWRITE, &q.readwrite, {}}, {IO_NAME, &q.name, {}},
    };
    ios = -7;
    specifier_c("_InquireC", kIostat.code, kIostat.value, 0);
    for (Output &o : outputs) {
        // NAME= gets room for a full Windows path of MAX_PATH (260) characters, because tests use
        // the returned name to look for the file on disk.
        o.buffer.assign(o.iocode == IO_NAME ? 260 : w, 'Z');
        specifier_c("_InquireC", code(o.iocode, T_CHAR), o.buffer.data(), static_cast<int>(o.buffer.size()));
    }
    specifier_c("_InquireC", code(IO_EXIST, T_L4), &q.exist, 0);
    specifier_c("_InquireC", code(IO_OPENED, T_L4), &q.opened, 0);
    specifier_c("_InquireC", code(IO_NAMED, T_L4), &q.named, 0);
    specifier_c("_InquireC", code(IO_NUMBER, T_I4), &q.number, 0);
    specifier_c("_InquireC", code(IO_RECL, reclType), &q.recl, 0);
    specifier_c("_InquireC", code(IO_NEXTREC, reclType), &q.nextrec, 0);
    if (file)
        specifier_c("_InquireC", code(IO_FILE, T_CHAR) | kLast, file, static_cast<int>(strlen(file)));
    else
        specifier_c("_InquireC", code(IO_UNIT, T_I4) | kLast, &unit, 0);
    // An INQUIRE that leaves IOSTAT= unwritten counts as success, so a 0 here does not prove that
    // the value was stored.
    q.ios = ios == -7 ? 0 : ios;
    // The buffers are read only after the last specifier has performed the statement. One left
    // unwritten comes out as twelve 'Z's, since trimming removes blanks alone.
    for (Output &o : outputs)
        *o.into = trimmed(o.buffer);
    return q;
}

// WRITE (unit, '(A)' [, REC=rec], IOSTAT=ios) line: the IOSTAT= value.
int write_line(const int &unit, const std::string &line, const int32_t *rec = nullptr)
{
    // A non-null rec selects the direct-access export, null the sequential one; the unit must have
    // been opened with the matching access.
    write_record(rec ? "_IniWrDirFrmC" : "_IniWrSeqFrmC", unit, line, rec);
    return ios;
}

// READ (unit, '(A)' [, REC=rec], IOSTAT=ios) of `length` characters: the
// text, or "ios=N".
std::string read_line(const int &unit, int length, const int32_t *rec = nullptr)
{
    // A failed read gives its status in place of the text, so one comparison covers both: reading
    // past the last direct record yields "ios=95".
    std::string line = read_record(rec ? "_IniRdDirFrmC" : "_IniRdSeqFrmC", unit, length, rec);
    return ios == 0 ? line : "ios=" + std::to_string(ios);
}

// True for a folder as well as a file, and false whenever the attributes cannot be read, whatever
// the reason.
bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void make_file(const std::string &path, const std::string &bytes)
{
    // Replaces an existing file and writes the bytes as they are, so callers spell out "\r\n". The
    // handle allows no sharing and has to be closed before the unit under test opens the file.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// Each test works in a folder of its own, emptied before and after it.
class FileStatements : public ::testing::Test {
protected:
    // Creating the folder fails harmlessly when it is already there; emptying it then removes what
    // an interrupted run left behind. The name ends in a backslash, which path() relies on when it
    // appends a leaf.
    void SetUp() override
    {
        folder_ = temporary("brox_file_statements\\");
        CreateDirectoryA(folder_.c_str(), nullptr);
        empty();
    }
    void TearDown() override { empty(); }

    std::string path(const char *leaf) const { return folder_ + leaf; }

    std::string folder_;

private:
    // Deletes the files directly in the folder and leaves the folder itself and its subfolders,
    // which also passes over the "." and ".." entries.
    void empty()
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder_ + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::string name = folder_ + found.cFileName;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // Windows refuses to delete a file marked read-only, and ReadOnlyFile leaves one,
                // so the attribute is cleared first.
                SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(name.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
};

// A file statement from a function of a WRITE's output list on the WRITE's
// own unit is refused with error 433 (the transfer keeps its unit, and its
// record reaches the file); INQUIRE of the unit and statements on other
// units are not refused.
TEST_F(FileStatements, FileStatementsDuringATransferOfTheUnit)
{
    const std::string file = path("transfer.txt"), other = path("other.txt");
    const int unit = 31, otherUnit = 32;
    ASSERT_EQ(open_unit(unit, {file_specifier(file)}), 0);
    ASSERT_EQ(open_unit(otherUnit, {file_specifier(other)}), 0);
    begin_transfer("_IniWrSeqFrm", unit, nullptr);
    item_ch("_WrSeqFrmCH", "kept", 1, 4);
    // The statements nested below store into the same ios. The transfer's own value is put aside
    // here and put back before the end call, or the check after it could be judging a CLOSE.
    const int32_t transferIos = ios;
    EXPECT_EQ(close_with(unit, {}), 433);
    EXPECT_EQ(close_with(unit, {text(IO_STATUS, "DELETE")}), 433);
    EXPECT_EQ(open_unit(unit, {file_specifier(other)}), 433);
    EXPECT_EQ(inquire(unit).ios, 0);
    EXPECT_EQ(close_with(otherUnit, {}), 0);
    ios = transferIos;
    end("_EndWrSeqFrm");
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(close_with(unit, {}), 0);
    EXPECT_EQ(contents(file), "kept\r\n");
}

TEST_F(FileStatements, OpenErrors)
{
    const std::string existing = path("existing.txt"), missing = path("missing.txt"), held = path("held.txt");
    const std::string noFolder = path("no_such_folder\\x.txt"), longName(300, 'n'), blankStatus = path("blank.txt");
    make_file(existing, "kept\r\n");
    make_file(held, "held\r\n");
    // A share mode of 0 keeps other opens out while this handle lives, which is what the case
    // expecting 134 needs.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const int32_t recl = 10;
    struct Case {
        const char *what;
        std::vector<SpecifierValue> specifiers;
        int ios;
    };
    // Most cases expect one of the library's own numbers. The 300-character name gets as far as
    // the system, whose code 206 (name too long) appears as 10206.
    const Case cases[] = {
        {"STATUS='NEW' of an existing file", {text(IO_STATUS, "NEW"), file_specifier(existing)}, 107},
        {"STATUS='OLD' of a missing file", {text(IO_STATUS, "OLD"), file_specifier(missing)}, 128},
        {"ACCESS='DIRECTLY'", {text(IO_ACCESS, "DIRECTLY"), file_specifier(existing)}, 80},
        {"a 20-character ACCESS=", {text(IO_ACCESS, "SEQUENTIALSEQUENTIAL"), file_specifier(existing)}, 80},
        {"ACCESS=' '", {text(IO_ACCESS, " "), file_specifier(existing)}, 80},
        {"POSITION='X'", {text(IO_POSITION, "X"), file_specifier(existing)}, 210},
        {"FILETYPE='TTY' with STATUS='OLD'", {text(IO_FILETYPE, "TTY"), text(IO_STATUS, "OLD")}, 152},
        {"FILETYPE='MT10'", {text(IO_FILETYPE, "MT10")}, 98},
        {"ACCESS='DIRECT' without RECL=", {text(IO_ACCESS, "DIRECT"), file_specifier(existing)}, 106},
        {"RECL= sequential in ANSI mode", {{code(IO_ANSI_MODE, 0), nullptr, 0}, {code(IO_RECL, T_I4), &recl, 0},
                                           text(IO_STATUS, "OLD"), file_specifier(existing)}, 82},
        {"a missing folder", {file_specifier(noFolder)}, 146},
        {"a file another handle holds", {file_specifier(held)}, 134},
        {"a 300-character FILE=", {file_specifier(longName)}, 10206},
    };
    const int unit = 70;
    for (const Case &c : cases) {
        EXPECT_EQ(open_unit(unit, c.specifiers), c.ios) << c.what;
        // The cases share one unit, so a failed OPEN must leave it unconnected; otherwise the next
        // case would test a reconnection instead of a first OPEN.
        EXPECT_EQ(inquire(unit).opened, 0) << c.what;   // no unit is left
    }
    // The handle has to go before TearDown, since a file held without delete sharing cannot be
    // deleted.
    CloseHandle(holder);
    // The refused opens must have no side effects: the existing file keeps its bytes, and
    // STATUS='OLD' has not created the missing one.
    EXPECT_EQ(contents(existing), "kept\r\n");
    EXPECT_FALSE(exists(missing));

    // Accepted: an abbreviation in lower case; a blank STATUS= is UNKNOWN, which makes the file.
    EXPECT_EQ(open_unit(unit, {text(IO_ACCESS, "seq"), file_specifier(existing)}), 0);
    EXPECT_EQ(read_line(unit, 4), "kept");
    close_unit(unit);
    EXPECT_EQ(open_unit(unit, {text(IO_STATUS, " "), file_specifier(blankStatus)}), 0);
    EXPECT_TRUE(exists(blankStatus));
    close_unit(unit);

    // A folder: the system's code, 10000 above it in IOSTAT=.
    const int folderIos = open_unit(unit, {file_specifier(folder_)});
    // Only the offset is checked, not which system code it is: a system code of 5 would give 10005
    // in IOSTAT= and 5 from the inquiry.
    EXPECT_GT(folderIos, 10000);
    EXPECT_EQ(brox::call<int>("GET_LAST_IO_ERROR#"), folderIos - 10000);
}

TEST_F(FileStatements, Reconnection)
{
    const std::string lines = path("lines.txt"), direct = path("direct.txt");
    make_file(lines, "one\r\ntwo\r\nthree\r\n");
    const int unit = 71;
    ASSERT_EQ(open_unit(unit, {file_specifier(lines)}), 0);
    EXPECT_EQ(read_line(unit, 3), "one");
    // FORM= cannot change on a connected file. The refusal leaves the connection and its position
    // alone, as the later read of "two" shows; BLANK= on the next line may change.
    EXPECT_EQ(open_unit(unit, {text(IO_FORM, "UNFORMATTED"), file_specifier(lines)}), 84);
    EXPECT_EQ(open_unit(unit, {text(IO_BLANK, "ZERO"), file_specifier(lines)}), 0);
    EXPECT_EQ(read_line(unit, 3), "two");   // the position stays
    close_unit(unit);

    // Direct access: the record number and the count of records stay.
    const int32_t recl = 4, three = 3, four = 4;
    ASSERT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"), {code(IO_RECL, T_I4), &recl, 0},
                               file_specifier(direct)}),
              0);
    // Writing record 3 makes the file three records long. The three characters are padded to
    // RECL=4, so the record reads back as "ccc ".
    write_line(unit, "ccc", &three);
    EXPECT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"), text(IO_BLANK, "ZERO"),
                               {code(IO_RECL, T_I4), &recl, 0}, file_specifier(direct)}),
              0);
    // NEXTREC= is one past the record last written, 3 + 1 = 4. That it survives the second OPEN
    // shows the unit was reconnected and not started over.
    EXPECT_EQ(inquire(unit).nextrec, 4);
    EXPECT_EQ(read_line(unit, 4, &three), "ccc ");
    EXPECT_EQ(read_line(unit, 4, &four), "ios=95");
    close_unit(unit);
}

TEST_F(FileStatements, TemporaryAndScratchFiles)
{
    const int unit = 72;
    ASSERT_EQ(open_unit(unit, {}), 0);
    // An OPEN with no FILE= picks its own file name, and INQUIRE is the way to learn it. Ask while
    // the unit is connected, because the name is needed after CLOSE to check the disk.
    const std::string scratch = inquire(unit).name;
    EXPECT_TRUE(exists(scratch)) << scratch;
    EXPECT_EQ(close_with(unit, {text(IO_STATUS, "KEEP")}), 92);
    // CLOSE of an unconnected unit also returns 0, so the telling check is the next one, that the
    // file is gone.
    EXPECT_EQ(close_with(unit, {}), 0);
    EXPECT_FALSE(exists(scratch));

    const std::string kept = path("kept.txt");
    ASSERT_EQ(open_unit(unit, {}), 0);
    write_line(unit, "scratch record");
    const std::string second = inquire(unit).name;
    // A new name turns the scratch file into a lasting one: CLOSE moves it there with its record
    // instead of deleting it.
    EXPECT_EQ(close_with(unit, {text(IO_NEW_NAME, kept.c_str())}), 0);
    EXPECT_FALSE(exists(second));
    EXPECT_EQ(contents(kept), "scratch record\r\n");

    // STATUS='UNKNOWN' makes a missing file.
    const std::string made = path("made.txt");
    EXPECT_EQ(open_unit(unit, {text(IO_STATUS, "UNKNOWN"), file_specifier(made)}), 0);
    EXPECT_TRUE(exists(made));
    close_unit(unit);
}

// A read-only file opened without ACTION= allows reading only. (A system
// that lets this process write a read-only file, as Wine run by root does,
// cannot show it.)
TEST_F(FileStatements, ReadOnlyFile)
{
    const int unit = 72;
    const std::string readOnly = path("read_only.txt");
    make_file(readOnly, "ro\r\n");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    // Tries whether the system enforces the attribute at all. OPEN_EXISTING keeps the contents,
    // and the handle is closed before skipping so that TearDown can delete the file.
    HANDLE writer = CreateFileA(readOnly.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
        GTEST_SKIP() << "this system lets a read-only file be opened for writing";
    }
    EXPECT_EQ(open_unit(unit, {file_specifier(readOnly)}), 0);
    // OPEN succeeded although writing is barred, so the refusal comes at the WRITE. It does not
    // disturb the unit: the read that follows still gets the first record.
    EXPECT_EQ(write_line(unit, "no"), 139);
    EXPECT_EQ(read_line(unit, 2), "ro");
    close_unit(unit);
}

TEST_F(FileStatements, OpensThatKeepData)
{
    const int unit = 73;
    const std::string replaced = path("replaced.txt"), held = path("held.txt"), old = path("old.txt");
    const std::string records = path("records.txt"), appended = path("appended.txt");
    const std::string hundred(100, 'h');
    make_file(replaced, hundred);
    EXPECT_EQ(open_unit(unit, {text(IO_STATUS, "REPLACE"), file_specifier(replaced)}), 0);
    EXPECT_EQ(inquire(unit).opened, 1);
    EXPECT_EQ(contents(replaced), "");
    close_unit(unit);

    make_file(held, hundred);
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // REPLACE must not destroy anything before it has gained access. The contents are compared
    // only after the holder is closed, since its share mode shuts out readers too.
    EXPECT_EQ(open_unit(unit, {text(IO_STATUS, "REPLACE"), file_specifier(held)}), 134);
    CloseHandle(holder);
    EXPECT_EQ(contents(held), hundred);

    make_file(old, "old\r\n");
    // Opening for writing and closing without a WRITE must not truncate the file at either step.
    EXPECT_EQ(open_unit(unit, {text(IO_ACTION, "WRITE"), text(IO_STATUS, "OLD"), file_specifier(old)}), 0);
    close_unit(unit);
    EXPECT_EQ(contents(old), "old\r\n");

    const int32_t recl = 4, two = 2;
    make_file(records, "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\r\n");
    EXPECT_EQ(open_unit(unit, {text(IO_ACTION, "WRITE"), text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"),
                               {code(IO_RECL, T_I4), &recl, 0}, file_specifier(records)}),
              0);
    // A formatted direct record takes RECL= plus two bytes for the line end, here 4 + 2 = 6, so
    // record 2 covers bytes 6 to 11. The records around it must stay as they were.
    EXPECT_EQ(write_line(unit, "BBBB", &two), 0);
    close_unit(unit);
    EXPECT_EQ(contents(records), "aaaa\r\nBBBB\r\ncccc\r\ndddd\r\neeee\r\n");

    make_file(appended, "first\r\n");
    // APPEND puts the position after the existing data, so the later record follows "first". The
    // READ in between is refused because ACTION= allows writing only, and it must not move that
    // position.
    EXPECT_EQ(open_unit(unit, {text(IO_ACTION, "WRITE"), text(IO_POSITION, "APPEND"), file_specifier(appended)}), 0);
    EXPECT_EQ(read_line(unit, 5), "ios=208");
    Inquired q = inquire(unit);
    EXPECT_EQ(q.action, "WRITE");
    EXPECT_EQ(q.read, "NO");
    write_line(unit, "second");
    close_unit(unit);
    EXPECT_EQ(contents(appended), "first\r\nsecond\r\n");
}

TEST_F(FileStatements, DirectAccess)
{
    const int unit = 74;
    const std::string odd = path("odd.txt"), five = path("five.txt"), fresh = path("fresh.txt");
    const int32_t ten = 10, four = 4, three = 3, fifth = 5, sixth = 6;
    // With RECL=10 a record takes 12 bytes with its line end. 61 bytes are five records and one
    // byte over, so OPEN refuses the file with 108.
    make_file(odd, std::string(61, 'x'));
    EXPECT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"), {code(IO_RECL, T_I4), &ten, 0},
                               file_specifier(odd)}),
              108);
    EXPECT_EQ(inquire(unit).opened, 0);

    make_file(five, "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee\r\n");
    ASSERT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"),
                               {code(IO_RECL, T_I4), &four, 0}, file_specifier(five)}),
              0);
    EXPECT_EQ(read_line(unit, 4, &fifth), "eeee");
    // The file holds 30 bytes, five records of 6, so record 5 is the last one that can be read and
    // record 6 gives 95.
    EXPECT_EQ(read_line(unit, 4, &sixth), "ios=95");
    close_unit(unit);

    ASSERT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), text(IO_FORM, "FORMATTED"), {code(IO_RECL, T_I4), &ten, 0},
                               file_specifier(fresh)}),
              0);
    // The first write to the new file goes straight to record 3, so NEXTREC= becomes 4. RECL= is
    // reported as 10, without the line end.
    write_line(unit, "third", &three);
    Inquired q = inquire(unit);
    EXPECT_EQ(q.nextrec, 4);
    EXPECT_EQ(q.recl, 10);
    EXPECT_EQ(q.access, "DIRECT");
    close_unit(unit);
}

TEST_F(FileStatements, PrinterForm)
{
    const int unit = 75;
    const std::string printed = path("printed.txt");
    ASSERT_EQ(open_unit(unit, {text(IO_FORM, "PRINTER"), file_specifier(printed)}), 0);
    // The first character controls the paper and is not printed. In the expected bytes " A" gives
    // "A" with nothing before it, "0B" is preceded by two line ends, "+C" by a lone carriage
    // return so that it overprints, and "-D" by "\r\r\n\n\n". A line end closes the file.
    for (const char *record : {" A", "0B", "+C", "-D"})
        write_line(unit, record);
    close_unit(unit);
    EXPECT_EQ(contents(printed), "A\r\n\r\nB\rC\r\r\n\n\nD\r\n");
}

TEST_F(FileStatements, CloseRefusals)
{
    const int unit = 76, other = 77, console = 6;
    EXPECT_EQ(close_with(unit, {}), 0);   // not connected
    // The keyword is checked even though the unit is not connected, which without it would have
    // been no error.
    EXPECT_EQ(close_with(unit, {text(IO_STATUS, "ERASE")}), 152);

    const std::string readOnly = path("readonly.txt"), taken = path("taken.txt"), named = path("named.txt");
    make_file(readOnly, "stays\r\n");
    ASSERT_EQ(open_unit(unit, {text(IO_STATUS, "READONLY"), file_specifier(readOnly)}), 0);
    // CLOSE reports 173 and keeps the file, yet it still disconnects the unit. A caller cannot
    // retry with another STATUS= without opening the file again.
    EXPECT_EQ(close_with(unit, {text(IO_STATUS, "DELETE")}), 173);
    EXPECT_EQ(contents(readOnly), "stays\r\n");
    EXPECT_EQ(inquire(unit).opened, 0);
    // DENYRW needs the file to itself, so this OPEN succeeds only if the failed CLOSE released its
    // handle.
    EXPECT_EQ(open_unit(other, {text(IO_SHARE, "DENYRW"), file_specifier(readOnly)}), 0);   // no handle is left
    close_unit(other);

    make_file(taken, "taken\r\n");
    ASSERT_EQ(open_unit(unit, {file_specifier(named)}), 0);
    write_line(unit, "named");
    // The new name is already taken: neither file is overwritten, and the unit is disconnected
    // although CLOSE returned 125.
    EXPECT_EQ(close_with(unit, {text(IO_NEW_NAME, taken.c_str())}), 125);
    EXPECT_EQ(contents(named), "named\r\n");
    EXPECT_EQ(contents(taken), "taken\r\n");
    EXPECT_EQ(inquire(unit).opened, 0);

    // The console unit is only disconnected; it comes back with FILETYPE='TTY'.
    EXPECT_EQ(close_with(console, {}), 0);
    // A WRITE does not reconnect the console by itself. The OPEN after it is also needed by other
    // tests in this process, such as the INQUIRE of unit 6.
    EXPECT_EQ(write_line(console, "lost"), 94);
    EXPECT_EQ(open_unit(console, {text(IO_FILETYPE, "TTY")}), 0);
}

TEST_F(FileStatements, InquireOutputs)
{
    // For a unit, EXIST= tells whether the number is allowed, not whether a file is connected: 99
    // gives 1 and -5 gives 0. NUMBER= returns the unit asked about even when it is not open.
    Inquired q = inquire(99);
    EXPECT_EQ(q.exist, 1);
    EXPECT_EQ(q.opened, 0);
    EXPECT_EQ(q.number, 99);
    EXPECT_EQ(q.access, "UNDEFINED");
    EXPECT_EQ(q.pad, "YES");
    EXPECT_EQ(q.read, "UNKNOWN");
    EXPECT_EQ(inquire(-5).exist, 0);
    q = inquire(6);
    EXPECT_EQ(q.form, "FORMATTED");
    EXPECT_EQ(q.access, "SEQUENTIAL");
    EXPECT_EQ(q.direct, "NO");
    EXPECT_EQ(q.formatted, "YES");
    EXPECT_EQ(q.unformatted, "NO");
    EXPECT_EQ(q.named, 0);

    // By file, a name relative to the working folder.
    char previous[MAX_PATH];
    // The working folder belongs to the whole process, so it is saved here and restored once the
    // relative names have been tried.
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    const int unit = 78;
    make_file(path("data.txt"), "data\r\n");
    make_file(path("free.txt"), "");
    ASSERT_EQ(open_unit(unit, {text(IO_POSITION, "APPEND"), text(IO_PAD, "NO"), text(IO_DELIM, "QUOTE"),
                               file_specifier("data.txt")}),
              0);
    // The connected file is found whatever the letter case, while NAME= ends in the spelling given
    // to INQUIRE, not the one used in OPEN.
    for (const char *given : {"data.txt", "DATA.TXT"}) {
        q = inquire(0, given);
        EXPECT_EQ(q.opened, 1) << given;
        EXPECT_EQ(q.number, unit) << given;
        const std::string leaf = std::string("\\") + given;
        // Makes sure the subtraction in the next line cannot wrap below zero.
        ASSERT_GE(q.name.size(), leaf.size());
        EXPECT_EQ(q.name.substr(q.name.size() - leaf.size()), leaf);
    }
    EXPECT_EQ(q.position, "APPEND");
    EXPECT_EQ(q.pad, "NO");
    EXPECT_EQ(q.delim, "QUOTE");
    close_unit(unit);
    q = inquire(0, "free.txt");
    EXPECT_EQ(q.exist, 1);
    EXPECT_EQ(q.named, 1);
    EXPECT_EQ(q.opened, 0);
    // By file, an unconnected file has a name but no unit, so NUMBER= is -1; an INQUIRE by unit
    // gives the unit back.
    EXPECT_EQ(q.number, -1);
    SetCurrentDirectoryA(previous);

    // RECL= by the variable's type.
    const int32_t recl = 40000;
    ASSERT_EQ(open_unit(unit, {text(IO_ACCESS, "DIRECT"), {code(IO_RECL, T_I4), &recl, 0},
                               file_specifier(path("wide.dat"))}),
              0);
    // 40000 does not fit a 2-byte integer, whose largest value is 32767, so INQUIRE reports 149.
    // The 8-byte variable below receives it whole.
    EXPECT_EQ(inquire(unit, nullptr, T_I2).ios, 149);
    EXPECT_EQ(inquire(unit, nullptr, T_I8).recl, 40000);
    close_unit(unit);
}

// A device driver routine that records its calls.
struct DriverCall {
    int action, size, status;
};
// Globals, because the routine has no argument through which a test could pass its own state. The
// list must be cleared before a test counts calls.
std::vector<DriverCall> driver_calls;
int16_t driver_answer;

void test_driver(char *, int16_t *size, int16_t *, int16_t *action, int16_t *status, int)
{
    // The status is recorded before it is overwritten, so the list shows what the caller passed in
    // and not the answer.
    driver_calls.push_back({*action, *size, *status});
    *status = driver_answer;
}

TEST_F(FileStatements, DriverUnits)
{
    const int unit = 79;
    driver_calls.clear();
    // The value is the routine's own address, not the address of a variable that holds it.
    const SpecifierValue driver{code(IO_DRIVER, T_I4), reinterpret_cast<const void *>(&test_driver), 0};
    driver_answer = 1;
    // A non-zero answer to the opening call (action 6) makes OPEN fail with 155 and leaves no
    // unit, so the INQUIRE that follows adds no call.
    EXPECT_EQ(open_unit(unit, {driver}), 155);
    ASSERT_EQ(driver_calls.size(), 1u);
    EXPECT_EQ(driver_calls[0].action, 6);
    EXPECT_EQ(driver_calls[0].size, 1);
    EXPECT_EQ(driver_calls[0].status, 0);
    Inquired q = inquire(unit);
    EXPECT_EQ(driver_calls.size(), 1u);   // no unit: the routine is not asked
    driver_answer = 0;
    // The second call in the list. The INQUIRE on the next line makes the third, with action 8,
    // now that the unit exists.
    EXPECT_EQ(open_unit(unit, {driver}), 0);
    q = inquire(unit);
    ASSERT_EQ(driver_calls.size(), 3u);
    EXPECT_EQ(driver_calls[2].action, 8);
    EXPECT_EQ(q.exist, 1);
    // Zero here was stored by INQUIRE, since the field started as 7, whereas NUMBER= and ACCESS=
    // below keep their starting values.
    EXPECT_EQ(q.opened, 0);
    EXPECT_EQ(q.number, 7);   // not written
    EXPECT_EQ(q.access, "ZZZZZZZZZZZZ");
    EXPECT_EQ(close_with(unit, {}), 0);
    // CLOSE calls the routine as well, with action 7. Only the last entry is examined, so this
    // does not fix how many calls a CLOSE makes.
    EXPECT_EQ(driver_calls.back().action, 7);
}

}  // namespace
