// Unformatted records on disk files through the exports, as compiled code
// makes them: the bytes of each layout, records longer than the statement's
// buffer, damaged files, direct access with gap records, and BACKSPACE,
// REWIND and ENDFILE over the records.
#include "statement_calls.h"

#include <string>
#include <vector>

namespace {

// Builds the bytes a sequential record should have on disk. Up to 239 bytes, one length byte
// stands on each side; from 240 on, FF and a 32-bit little-endian length go in front, and the
// length and then FF behind. So 239 bytes are framed by EF and EF, and 240 by FF F0 00 00 00 and
// F0 00 00 00 FF.
std::string framed(const std::string &data)
{
    const uint32_t n = static_cast<uint32_t>(data.size());
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    if (n < 240)
        return std::string(1, static_cast<char>(n)) + data + std::string(1, static_cast<char>(n));
    return "\xFF" + le32(n) + data + le32(n) + "\xFF";
}

// Test data that does not repeat every 256 bytes: i * 7 alone would, but i / 251 adds 1 or 2 over
// that distance, so a block moved by 256 bytes no longer compares equal.
std::string pattern(size_t n, int seed)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13 + i / 251) & 0xFF);
    return s;
}

// Share mode 0 asks for the file alone, so the unit must be closed before this is called;
// CREATE_ALWAYS drops whatever the file held.
void put_file(const std::string &path, const std::string &bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

// Each test works on one disk file through unit 71. The helpers that return a status set ios to -7
// first, so a statement that stores none is told apart from success (0) and from end of file (-1).
class UnformattedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = temporary("brox_unformatted.dat");
        DeleteFileA(path.c_str());
    }
    void TearDown() override
    {
        // Closed before deleting, since Windows may refuse to delete a file that is still open.
        // Some tests have closed the unit already, so this CLOSE can meet an unconnected unit.
        statement("_CloseC", {unit_specifier(unit)});
        DeleteFileA(path.c_str());
    }

    // Passes the specifiers singly so that a test can slip in its own. Those in more must not
    // carry kLast, which belongs to the unit at the end and performs the OPEN.
    int open(std::vector<SpecifierValue> more = {}, const int32_t *recl = nullptr)
    {
        ios = -7;
        specifier_c("_OpenC", kIostat.code, kIostat.value, 0);
        specifier_c("_OpenC", code(IO_FORM, T_CHAR), "UNFORMATTED", 11);
        for (const SpecifierValue &s : more)
            specifier_c("_OpenC", s.code, s.value, s.length);
        if (recl)
            specifier_c("_OpenC", code(IO_RECL, T_I4), recl, 0);
        specifier_c("_OpenC", file_specifier(path).code, path.c_str(), static_cast<int>(path.size()));
        specifier_c("_OpenC", code(IO_UNIT, T_I4) | kLast, &unit, 0);
        return ios;
    }

    // WRITE (unit [, REC=rec]) with the items the body passes.
    template <class Items>
    int transfer(const char *kind, const int32_t *rec, Items items)
    {
        ios = -7;
        // The three entry names come from one kind: WrSeqUnf gives _IniWrSeqUnf, _EndWrSeqUnf and
        // the stem _WrSeqUnf, to which the items add their type, such as I1 or CH.
        const std::string ini = std::string("_Ini") + kind;
        specifier(ini.c_str(), kIostat.code, kIostat.value);
        if (rec)
            specifier(ini.c_str(), code(IO_REC, T_I4), rec);
        specifier(ini.c_str(), code(IO_UNIT, T_I4) | kLast, &unit);
        items(std::string("_") + kind);
        // The items and this call are made whatever status the start gave, and ios is read only
        // afterwards, so an error stored late in the statement still counts.
        end((std::string("_End") + kind).c_str());
        return ios;
    }
    int write(const std::string &bytes, const int32_t *rec = nullptr)
    {
        std::string copy = bytes;
        return transfer(rec ? "WrDirUnf" : "WrSeqUnf", rec, [&](const std::string &call) {
            int count = static_cast<int>(copy.size());
            io_call<Item>((call + "I1").c_str(), copy.data(), &count);
        });
    }
    // Gives the data or, on a nonzero status, a text such as "ios=110", so one comparison checks
    // both. A '?' left in the data marks a byte the READ did not deliver.
    std::string read(int n, const int32_t *rec = nullptr)
    {
        std::string into(static_cast<size_t>(n), '?');
        const int status = transfer(rec ? "RdDirUnf" : "RdSeqUnf", rec, [&](const std::string &call) {
            io_call<Item>((call + "I1").c_str(), into.data(), &n);
        });
        return status ? "ios=" + std::to_string(status) : into;
    }
    int file_statement(const char *call)
    {
        ios = -7;
        specifier(call, kIostat.code, kIostat.value);
        specifier(call, code(IO_UNIT, T_I4) | kLast, &unit);
        return ios;
    }
    // Closes the unit so that the file is complete before it is read, then reopens it at its end.
    // A test that goes on to read must rewind first.
    std::string on_disk()
    {
        statement("_CloseC", {unit_specifier(unit)});
        const std::string bytes = contents(path);
        statement("_OpenC", {{code(IO_FORM, T_CHAR), "UNFORMATTED", 11}, {code(IO_POSITION, T_CHAR), "APPEND", 6},
                             file_specifier(path), unit_specifier(unit)});
        return bytes;
    }

    std::string path;
    const int unit = 71;
};

TEST_F(UnformattedRecords, BytesOfEachLayout)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(write(std::string(239, 'a')), 0);
    EXPECT_EQ(write(std::string(240, 'b')), 0);
    // A WRITE without items still makes a record: two zero length bytes with nothing between.
    EXPECT_EQ(transfer("WrSeqUnf", nullptr, [](const std::string &) {}), 0);
    char text[] = "abcdef";
    transfer("WrSeqUnf", nullptr, [&](const std::string &call) { item_ch((call + "CH").c_str(), text, 2, 3); });
    int32_t values[3] = {1, 2, 3};
    transfer("WrSeqUnf", nullptr, [&](const std::string &call) {
        int count = 3;
        io_call<Item>((call + "I4").c_str(), values, &count);
    });
    // Written out by hand, not with framed, which later tests rely on. Strings with zero bytes
    // need their explicit lengths, and "\x06" is split from "abcdef" because the hex escape would
    // otherwise take in the letters.
    const std::string expected = "\xEF" + std::string(239, 'a') + "\xEF" + std::string("\xFF\xF0\0\0\0", 5) +
                                 std::string(240, 'b') + std::string("\xF0\0\0\0\xFF", 5) + std::string("\0\0", 2) +
                                 "\x06" "abcdef\x06" + std::string("\x0C\1\0\0\0\2\0\0\0\3\0\0\0\x0C", 14);
    EXPECT_EQ(on_disk(), expected);
}

TEST_F(UnformattedRecords, RecordsLongerThanTheBuffer)
{
    ASSERT_EQ(open(), 0);
    std::vector<std::string> records;
    // Four sizes climb byte by byte from 32768, so a mistake of one byte around that length shows;
    // 100000 is several times as long.
    for (size_t n : {100000u, 32768u, 32769u, 32770u, 32771u})
        records.push_back(pattern(n, static_cast<int>(n)));
    for (const std::string &r : records)
        EXPECT_EQ(write(r), 0);
    const std::string bytes = on_disk();
    // 100000 is 000186A0 in hexadecimal, low byte first. The trailer starts at 5 + 100000 =
    // 100005.
    EXPECT_EQ(bytes.substr(0, 5), std::string("\xFF\xA0\x86\x01\x00", 5));
    EXPECT_EQ(bytes.substr(100005, 5), std::string("\xA0\x86\x01\x00\xFF", 5));
    std::string all;
    for (const std::string &r : records)
        all += framed(r);
    EXPECT_EQ(bytes, all);
    file_statement("_Rewind");
    for (const std::string &r : records)
        EXPECT_EQ(read(static_cast<int>(r.size())), r);
    EXPECT_EQ(read(1), "ios=-1");
}

TEST_F(UnformattedRecords, DamagedFiles)
{
    struct Case {
        const char *what;
        std::string bytes;
        int n, status;
    };
    // Status 110 stands for broken framing, 158 for asking more than a sound record holds, and -1
    // for an end that falls between records. The length 2^31 would turn negative in a signed
    // 32-bit integer.
    const Case cases[] = {
        {"a first byte of F3", "\xF3\x01\x02", 1, 110},
        {"a file cut inside a record", "\x05" "abc", 1, 110},
        {"a long header of 2^31 bytes in 20", std::string("\xFF\0\0\0\x80", 5) + std::string(15, 'x'), 1, 110},
        {"8 bytes of a 4-byte record", framed("abcd"), 8, 158},
        {"the end at a record boundary", "", 1, -1},
    };
    for (const Case &c : cases) {
        put_file(path, c.bytes);
        ASSERT_EQ(open(), 0);
        EXPECT_EQ(read(c.n), "ios=" + std::to_string(c.status)) << c.what;
        statement("_CloseC", {unit_specifier(unit)});
    }
    // A READ that takes only part of a record, or nothing, still moves past all of it: two bytes
    // of the first, none of the 700-byte one in long framing, then "z".
    put_file(path, framed("0123456789") + framed(pattern(700, 1)) + framed("z"));
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(read(2), "01");
    EXPECT_EQ(transfer("RdSeqUnf", nullptr, [](const std::string &) {}), 0);
    EXPECT_EQ(read(1), "z");
}

TEST_F(UnformattedRecords, DirectAccess)
{
    const int32_t four = 4, big = 40000, one = 1, two = 2, five = 5, six = 6;
    ASSERT_EQ(open({{code(IO_ACCESS, T_CHAR), "DIRECT", 6}, {code(IO_SHARE, T_CHAR), "DENYNONE", 8}}, &four), 0);
    // Record 5 starts at (5 - 1) * 4 = 16, so writing it first leaves records 1 to 4 as gaps,
    // which are filled with 80 bytes.
    EXPECT_EQ(write("abcd", &five), 0);
    EXPECT_EQ(read(1, &six), "ios=95");
    // Five bytes do not fit a 4-byte record. The write fails and record 1 keeps its gap bytes, as
    // the file comparison below confirms.
    EXPECT_EQ(write("abcde", &one), 68);
    EXPECT_EQ(write("WXYZ", &two), 0);
    EXPECT_EQ(read(4, &two), "WXYZ");
    // A short write replaces the whole record: zeros follow "ab", and nothing of "WXYZ" remains.
    EXPECT_EQ(write("ab", &two), 0);
    EXPECT_EQ(read(4, &two), std::string("ab\0\0", 4));
    // Read while the unit is still open, which DENYNONE allows, so the records must have reached
    // the file without a CLOSE.
    EXPECT_EQ(contents(path), std::string(4, '\x80') + std::string("ab\0\0", 4) + std::string(8, '\x80') + "abcd");
    // Cut behind the unit's back: record 5 is no longer whole.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Record 5 occupies bytes 16 to 19; a length of 18 leaves it two of its four.
    SetFilePointer(h, 18, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    EXPECT_EQ(read(1, &five), "ios=95");
    statement("_CloseC", {unit_specifier(unit)});
    DeleteFileA(path.c_str());

    // With records of 40000 bytes, the 4 bytes of record 1 are followed by 39996 zeros, and record
    // 2 starts at 40000.
    ASSERT_EQ(open({{code(IO_ACCESS, T_CHAR), "DIRECT", 6}}, &big), 0);
    EXPECT_EQ(write("abcd", &one), 0);
    const std::string record = pattern(40000, 3);
    EXPECT_EQ(write(record, &two), 0);
    EXPECT_EQ(read(40000, &two), record);
    statement("_CloseC", {unit_specifier(unit)});
    EXPECT_EQ(contents(path), "abcd" + std::string(39996, '\0') + record);
}

TEST_F(UnformattedRecords, Positioning)
{
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(file_statement("_BackSpace"), 0);   // right after OPEN
    const std::string ten = pattern(10, 1), long300 = pattern(300, 2);
    write(ten);
    write(long300);
    // Steps back over the record just written, whose 300 bytes have the long framing.
    EXPECT_EQ(file_statement("_BackSpace"), 0);
    EXPECT_EQ(read(300), long300);
    EXPECT_EQ(read(1), "ios=-1");
    EXPECT_EQ(file_statement("_BackSpace"), 0);   // after END=: no movement
    // The BACKSPACE before this one only left the end-of-file condition; this one moves in front
    // of the 300-byte record.
    EXPECT_EQ(file_statement("_BackSpace"), 0);
    EXPECT_EQ(read(300), long300);
    // Writing from the start discards what followed: the 322 bytes of the two earlier records give
    // way to 3 + 4 + 5 = 12.
    file_statement("_Rewind");
    for (const char *r : {"1", "22", "333"})
        write(r);
    EXPECT_EQ(file_statement("_EndFile"), 0);
    // Once ENDFILE has been done, a second one and a READ both give 104 until the unit is
    // repositioned.
    EXPECT_EQ(file_statement("_EndFile"), 104);
    EXPECT_EQ(read(1), "ios=104");
    file_statement("_Rewind");
    EXPECT_EQ(read(1), "1");
    EXPECT_EQ(file_statement("_EndFile"), 90);   // after a READ
    EXPECT_EQ(on_disk(), framed("1") + framed("22") + framed("333"));
    EXPECT_EQ(file_statement("_EndFile"), 0);    // opened at the end: the file stays whole
    EXPECT_EQ(contents(path), framed("1") + framed("22") + framed("333"));
    file_statement("_Rewind");
    EXPECT_EQ(file_statement("_EndFile"), 0);   // right after REWIND: emptied
    statement("_CloseC", {unit_specifier(unit)});
    EXPECT_EQ(contents(path), "");
    // This test never opens unit 6, and ENDFILE on it gives 90. The specifiers are spelled out
    // because file_statement is tied to unit 71.
    const int unit6 = 6;
    ios = -7;
    specifier("_EndFile", kIostat.code, kIostat.value);
    specifier("_EndFile", code(IO_UNIT, T_I4) | kLast, &unit6);
    EXPECT_EQ(ios, 90);
}

}  // namespace
