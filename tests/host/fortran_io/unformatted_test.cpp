// Unformatted records and the positioning statements over the fake platform:
// the bytes each WRITE leaves in the in-memory file system, the records
// read back (also through short reads and onto a full disk), the start
// checks in their order, direct access, transparent and driver units, and
// BACKSPACE, REWIND and ENDFILE on every kind of sequential unit.
#include "fake_platform.h"
#include "file_statement_calls.h"
#include "fortran_io/statement_bodies.h"
#include "fortran_io/statement_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using fake::Ending;

using namespace file_statement_calls;

// OPEN of an unformatted sequential file, with more specifiers.
int open_file(int unit, const std::string &name, Specifiers more = {}, int recl = 0)
{
    more.insert(more.begin(), {{io_code::File, name}, {io_code::Form, "UNFORMATTED"}});
    return open_unit(unit, more, recl);
}

int file_statement(int action, int unit)
{
    return statement(
        action,
        [&] {
            unit_specifier(unit);
            doIO();
        },
        true);
}
int backspace(int unit) { return file_statement(BACK, unit); }
int rewind(int unit) { return file_statement(RWIN, unit); }
int endfile(int unit) { return file_statement(ENDF, unit); }

// One item of an unformatted list as compiled code passes it.
struct Item {
    unsigned suffix;
    void *data;
    int count;
    int length;   // CHARACTER items
};

// The item and end calls of the statement entry API for a transfer of `kind`.
int transfer(unsigned kind, int unit, const std::vector<Item> &items, int rec = 0)
{
    const bool direct = kind == entry_kind::WrDirUnf || kind == entry_kind::RdDirUnf;
    const bool write = kind == entry_kind::WrSeqUnf || kind == entry_kind::WrDirUnf;
    const int action = direct ? (write ? WDU : RDU) : (write ? WSU : RSU);
    return statement(action, [&] {
        if (direct)
            setOption(io_code::Rec, type_code::Integer4, as_value(&rec), 0);
        unit_specifier(unit);
        doIO();
        for (const Item &item : items) {
            int count = item.count;
            uintptr_t frame[5] = {0, 0, reinterpret_cast<uintptr_t>(item.data), reinterpret_cast<uintptr_t>(&count),
                                  static_cast<uintptr_t>(item.length)};
            io_item_call(frame, kind * entry_selector::kItemKindStride + item.suffix);
        }
        io_end_call(nullptr, kind);
    }, true);
}

// WRITE (unit) of the bytes, one INTEGER*1 array item; READ of `n` bytes.
int write_bytes(int unit, const std::string &bytes)
{
    std::string copy = bytes;
    return transfer(entry_kind::WrSeqUnf, unit, {{entry_suffix::I1, copy.data(), static_cast<int>(copy.size()), 0}});
}
std::string read_bytes(int unit, int n)
{
    std::string into(static_cast<size_t>(n), '?');
    const int status = transfer(entry_kind::RdSeqUnf, unit, {{entry_suffix::I1, into.data(), n, 0}});
    return status ? "ios=" + std::to_string(status) : into;
}
int write_direct(int unit, int rec, const std::string &bytes)
{
    std::string copy = bytes;
    return transfer(entry_kind::WrDirUnf, unit, {{entry_suffix::I1, copy.data(), static_cast<int>(copy.size()), 0}},
                    rec);
}
std::string read_direct(int unit, int rec, int n)
{
    std::string into(static_cast<size_t>(n), '?');
    const int status = transfer(entry_kind::RdDirUnf, unit, {{entry_suffix::I1, into.data(), n, 0}}, rec);
    return status ? "ios=" + std::to_string(status) : into;
}

// A pattern of `n` bytes that differs from record to record.
std::string pattern(size_t n, int seed)
{
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed) * 13 + i / 251) & 0xFF);
    return s;
}

std::string le32(uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// The bytes on disk of a record of `data`.
std::string framed(const std::string &data)
{
    const uint32_t n = static_cast<uint32_t>(data.size());
    if (n < 240)
        return std::string(1, static_cast<char>(n)) + data + std::string(1, static_cast<char>(n));
    return "\xFF" + le32(n) + data + le32(n) + "\xFF";
}

// A file as the system has it: every unit's pending output written first.
std::string &file(const char *name)
{
    for (Unit *unit = io.units->first(); unit; unit = unit->next)
        if (unit->handle)
            sys_flushWriteBuffer(unit);
    return fake::files[name];
}

// The unit's position in its file.
int64_t position(int unit)
{
    int64_t pos = -1;
    int err = 0;
    sys_getFilePos(io.units->getUnit(unit), pos, err);
    return pos;
}

// ---- Layout ----------------------------------------------------------------------------

TEST(FortranIoUnformatted, RecordLayoutByLength)
{
    for (size_t n : {0u, 1u, 100u, 239u, 240u, 241u, 8190u, 8200u, 32767u}) {
        fake::fresh_io();
        ASSERT_EQ(open_file(10, "u.dat"), 0);
        const std::string data = pattern(n, 1);
        EXPECT_EQ(write_bytes(10, data), 0) << n;
        EXPECT_EQ(file("u.dat"), framed(data)) << n;
    }
    // The two ends of the table, byte for byte.
    fake::fresh_io();
    open_file(10, "u.dat");
    write_bytes(10, std::string(239, 'a'));
    EXPECT_EQ(file("u.dat"), "\xEF" + std::string(239, 'a') + "\xEF");
    rewind(10);
    write_bytes(10, std::string(240, 'b'));
    EXPECT_EQ(file("u.dat"), std::string("\xFF\xF0\0\0\0", 5) + std::string(240, 'b') + std::string("\xF0\0\0\0\xFF", 5));
    rewind(10);
    EXPECT_EQ(transfer(entry_kind::WrSeqUnf, 10, {}), 0);
    EXPECT_EQ(file("u.dat"), std::string("\0\0", 2));
}

TEST(FortranIoUnformatted, ItemSizes)
{
    struct Case {
        const char *what;
        unsigned suffix;
        int count, length, bytes;
    };
    const Case cases[] = {
        {"CHARACTER*3, count 2", entry_suffix::CH, 2, 3, 6}, {"INTEGER*1, count 5", entry_suffix::I1, 5, 0, 5},
        {"INTEGER*2, count 3", entry_suffix::I2, 3, 0, 6},   {"INTEGER*4, count 3", entry_suffix::I4, 3, 0, 12},
        {"INTEGER*8, count 2", entry_suffix::I8, 2, 0, 16},  {"LOGICAL*1, count 4", entry_suffix::L1, 4, 0, 4},
        {"LOGICAL*2, count 1", entry_suffix::L2, 1, 0, 2},   {"LOGICAL*4, count 2", entry_suffix::L4, 2, 0, 8},
        {"COMPLEX*8, count 1", entry_suffix::C8, 1, 0, 8},   {"COMPLEX*16, count 2", entry_suffix::CD, 2, 0, 32},
        {"COMPLEX*20, count 1", entry_suffix::CX, 1, 0, 20}, {"REAL*4, count 2", entry_suffix::R4, 2, 0, 8},
        {"REAL*8, count 1", entry_suffix::D8, 1, 0, 8},      {"REAL*10, count 3", entry_suffix::RX, 3, 0, 30},
        {"count 0", entry_suffix::I4, 0, 0, 0},              {"a negative count", entry_suffix::I4, -3, 0, 0},
        {"CHARACTER of length 0", entry_suffix::CH, 4, 0, 0},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        open_file(10, "u.dat");
        std::string data = pattern(64, 3);
        EXPECT_EQ(transfer(entry_kind::WrSeqUnf, 10, {{c.suffix, data.data(), c.count, c.length}}), 0) << c.what;
        EXPECT_EQ(file("u.dat"), framed(data.substr(0, static_cast<size_t>(c.bytes)))) << c.what;
        // Read back into the same kind of item.
        rewind(10);
        std::string back(64, '?');
        EXPECT_EQ(transfer(entry_kind::RdSeqUnf, 10, {{c.suffix, back.data(), c.count, c.length}}), 0) << c.what;
        EXPECT_EQ(back.substr(0, static_cast<size_t>(c.bytes)), data.substr(0, static_cast<size_t>(c.bytes)))
            << c.what;
    }
    fake::fresh_io();
    open_file(10, "u.dat");
    int32_t values[3] = {1, 2, 3};
    transfer(entry_kind::WrSeqUnf, 10, {{entry_suffix::I4, values, 3, 0}});
    EXPECT_EQ(file("u.dat"), std::string("\x0C\1\0\0\0\2\0\0\0\3\0\0\0\x0C", 14));
}

// Records longer than the statement's buffer: a placeholder header patched
// at the end, reads that refill from the record and seek back to the next.
TEST(FortranIoUnformatted, RecordsLongerThanTheBuffer)
{
    for (size_t n : {100000u, 32768u, 32769u, 32770u, 32771u, 65534u, 65535u, 65536u}) {
        fake::fresh_io();
        open_file(10, "long.dat");
        const std::string a = pattern(n, 2), b = pattern(17, 5);
        // In one item, then in three pieces crossing the buffer's end.
        EXPECT_EQ(write_bytes(10, a), 0) << n;
        std::string p1 = a.substr(0, 1000), p2 = a.substr(1000, n - 1003), p3 = a.substr(n - 3);
        EXPECT_EQ(transfer(entry_kind::WrSeqUnf, 10,
                           {{entry_suffix::I1, p1.data(), static_cast<int>(p1.size()), 0},
                            {entry_suffix::CH, p2.data(), 1, static_cast<int>(p2.size())},
                            {entry_suffix::I1, p3.data(), 3, 0}}),
                  0);
        write_bytes(10, b);
        EXPECT_EQ(file("long.dat"), framed(a) + framed(a) + framed(b)) << n;
        rewind(10);
        EXPECT_EQ(read_bytes(10, static_cast<int>(n)), a) << n;
        // A record read in pieces, part of it only: the next READ gets the next record.
        std::string q1(40000 < n ? 40000 : n - 1, '?'), q2(1, '?');
        EXPECT_EQ(transfer(entry_kind::RdSeqUnf, 10,
                           {{entry_suffix::I1, q1.data(), static_cast<int>(q1.size()), 0},
                            {entry_suffix::I1, q2.data(), 1, 0}}),
                  0);
        EXPECT_EQ(q1 + q2, a.substr(0, q1.size() + 1)) << n;
        EXPECT_EQ(read_bytes(10, 17), b) << n;
        EXPECT_EQ(read_bytes(10, 1), "ios=-1");
    }
    // 100000 bytes: FF A0 86 01 00 ... A0 86 01 00 FF.
    const std::string &f = file("long.dat");
    EXPECT_EQ(f.substr(0, 5), std::string("\xFF\x00\x00\x01\x00", 5));   // 65536, the last of the table
    fake::fresh_io();
    open_file(10, "long.dat");
    write_bytes(10, std::string(100000, 'z'));
    EXPECT_EQ(file("long.dat").substr(0, 5), std::string("\xFF\xA0\x86\x01\x00", 5));
    EXPECT_EQ(file("long.dat").substr(100005), std::string("\xA0\x86\x01\x00\xFF", 5));
}

// A record that fits the statement's buffer is one write of the file
// layer, whose buffer for a sequential unit takes many records: 100 records
// of 810 bytes are one system write of 65536 bytes, then the rest at CLOSE.
TEST(FortranIoUnformatted, ManyRecordsASystemWrite)
{
    fake::fresh_io();
    open_file(10, "one.dat");
    const int before = fake::systemWrites;
    for (int i = 0; i < 100; ++i)
        write_bytes(10, pattern(800, i));
    EXPECT_EQ(fake::systemWrites - before, 1);
    EXPECT_EQ(fake::files["one.dat"].size(), 65536u);
    file_statement(CLOS, 10);
    EXPECT_EQ(fake::systemWrites - before, 2);
    EXPECT_EQ(fake::files["one.dat"].size(), 81000u);
    // Read back in buffer loads: from the layer's buffer in place, and the
    // record across the end of a load through the statement's buffer.
    open_file(10, "one.dat");
    const int reads = fake::systemReads;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(read_bytes(10, 800), pattern(800, i)) << i;
    EXPECT_EQ(fake::systemReads - reads, 2);
}

TEST(FortranIoUnformatted, ShortReadsAndAFullDisk)
{
    fake::fresh_io();
    open_file(10, "s.dat");
    const std::vector<std::string> records = {pattern(5, 1), pattern(300, 2), pattern(50000, 3), "", pattern(239, 4)};
    for (const std::string &r : records)
        write_bytes(10, r);
    rewind(10);
    fake::readLimit = 3;
    for (const std::string &r : records)
        EXPECT_EQ(read_bytes(10, static_cast<int>(r.size())), r);
    EXPECT_EQ(read_bytes(10, 1), "ios=-1");
    fake::readLimit = 0;

    // A full disk is a system error of the routine whose write reached the
    // system: the end of the record that filled the file layer's buffer, or
    // the items of a record longer than the statement's buffer.
    for (size_t n : {9000u, 30000u}) {
        fake::fresh_io();
        open_file(10, "full.dat");
        fake::diskLimit = 7;
        int status = 0;
        size_t written = 0;
        while (status == 0 && written < 200000) {
            status = write_bytes(10, pattern(n, 1));
            written += n + 10;
        }
        EXPECT_EQ(status, 10039) << n;
        EXPECT_GT(written, 65536u) << n;
        EXPECT_LT(written, 65536u + n + 10 + 1) << n;
        fake::diskLimit = -1;
    }
    struct Fault {
        size_t record;
        const char *routine;
    };
    for (const Fault &f : {Fault{9000, "WrSeqUnf"}, Fault{100000, "AllUnf"}}) {
        fake::fresh_io();
        open_file(10, "full.dat");
        fake::diskLimit = 3;
        std::string data(f.record, 'd');
        fake::Outcome o{};
        for (int i = 0; i < 10 && o.ending == Ending::Returned; ++i)
            o = GUARDED({
                beginIO(WSU);
                int unit = 10;
                unit_specifier(unit);
                doIO();
                int count = static_cast<int>(data.size());
                int16_t oneByte = -1;
                XSUX__(data.data(), &count, &oneByte, 0);
                WSU2__();
            });
        EXPECT_EQ(o.ending, Ending::Fatal);
        EXPECT_NE(o.fatalText.find(f.routine), std::string::npos) << o.fatalText;
        fake::diskLimit = -1;
    }
}

// A statement without IOSTAT= whose system call fails: the fatal report
// names the routine.
TEST(FortranIoUnformatted, SystemErrorsNameTheirRoutine)
{
    struct Case {
        const char *what;
        int action;
        int bytes;         // of the item
        bool failRead;     // reads fail, else the disk is full
        const char *routine;
    };
    const Case cases[] = {
        {"sequential READ", RSU, 1, true, "RdSeqUnf"},
        {"direct READ", RDU, 1, true, "RdDirUnf"},
        {"direct WRITE", WDU, 40000, false, "WrDirUnf"},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        const bool direct = c.action == RDU || c.action == WDU;
        fake::files["e.dat"] = direct ? std::string(80000, 'x') : framed("abc") + framed("def");
        ASSERT_EQ(open_file(10, "e.dat", direct ? Specifiers{{io_code::Access, "DIRECT"}} : Specifiers{},
                            direct ? 40000 : 0),
                  0);
        std::string item(static_cast<size_t>(c.bytes), 'i');
        if (c.failRead)
            fake::readError = 5;
        else
            fake::diskLimit = 10;
        int rec = 2;
        fake::Outcome o = GUARDED({
            beginIO(c.action);
            if (direct)
                setOption(io_code::Rec, type_code::Integer4, as_value(&rec), 0);
            int unit = 10;
            unit_specifier(unit);
            doIO();
            int count = c.bytes;
            int16_t oneByte = -1;
            XSUX__(item.data(), &count, &oneByte, 0);
            if (c.action == WDU)
                WDU2__();
            else
                END_RU__();
        });
        EXPECT_EQ(o.ending, Ending::Fatal) << c.what;
        EXPECT_NE(o.fatalText.find(c.routine), std::string::npos) << c.what << ": " << o.fatalText;
        fake::readError = 0;
        fake::diskLimit = -1;
    }
}

TEST(FortranIoUnformatted, DamagedFilesAndShortRecords)
{
    struct Case {
        const char *what;
        std::string bytes;
        int n;            // bytes the READ asks for
        int status;
    };
    const Case cases[] = {
        {"a first byte of F3", "\xF3\x01\x02", 1, 110},
        {"a first byte of F0", std::string("\xF0\0", 2), 0, 110},
        {"a file cut inside a short record", "\x05" "abc", 1, 110},
        {"a short trailer that differs", "\x02" "ab\x03", 1, 110},
        {"a file cut inside a long header", "\xFF\x10\x01", 1, 110},
        {"a long header of 2^31 bytes in 20", "\xFF" + le32(0x80000000u) + std::string(15, 'x'), 1, 110},
        {"a long header beyond the file, longer than the buffer", "\xFF" + le32(40000) + std::string(100, 'x'), 1, 110},
        {"a long trailer that differs", "\xFF" + le32(240) + std::string(240, 'x') + le32(241) + "\xFF", 1, 110},
        {"a long trailer without its mark", "\xFF" + le32(240) + std::string(240, 'x') + le32(240) + "\xFE", 1, 110},
        {"a long record cut short", "\xFF" + le32(300) + std::string(240, 'x'), 1, 110},
        {"8 bytes of a 4-byte record", framed("abcd"), 8, 158},
        {"an empty file", "", 0, -1},
        {"a clean end after a record", framed("abcd"), 4, 0},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::files["bad.dat"] = c.bytes;
        open_file(10, "bad.dat");
        read_bytes(10, c.n);
        EXPECT_EQ(ios, c.status) << c.what;
        // Nothing was sought past the file's end.
        EXPECT_LE(fake::position_of(io.units->getUnit(10)), static_cast<int64_t>(c.bytes.size())) << c.what;
    }
    fake::fresh_io();
    fake::files["two.dat"] = framed("0123456789") + framed(pattern(500, 1)) + framed("z");
    open_file(10, "two.dat");
    EXPECT_EQ(read_bytes(10, 2), "01");
    EXPECT_EQ(transfer(entry_kind::RdSeqUnf, 10, {}), 0);   // an empty list skips a record of any length
    EXPECT_EQ(read_bytes(10, 1), "z");
    EXPECT_EQ(read_bytes(10, 1), "ios=-1");
    EXPECT_EQ(read_bytes(10, 1), "ios=104");   // the end of file stays until a positioning
    EXPECT_EQ(rewind(10), 0);
    EXPECT_EQ(endfile(10), 0);
    EXPECT_EQ(read_bytes(10, 1), "ios=104");
}

// ---- Start checks ---------------------------------------------------------------------

TEST(FortranIoUnformatted, StartChecksInTheirOrder)
{
    struct Case {
        const char *what;
        Specifiers open;
        int recl;
        unsigned kind;
        int rec;
        int status;
    };
    using S = Specifiers;
    const S unf = {{io_code::Form, "UNFORMATTED"}};
    auto with = [&](S more) {
        S s = unf;
        s.insert(s.end(), more.begin(), more.end());
        return s;
    };
    const Case cases[] = {
        {"no unit", {}, 0, entry_kind::WrSeqUnf, 0, 94},
        {"a formatted unit", {{io_code::Form, "FORMATTED"}}, 0, entry_kind::WrSeqUnf, 0, 90},
        {"a direct unit, sequential READ", with({{io_code::Access, "DIRECT"}}), 4, entry_kind::RdSeqUnf, 0, 90},
        {"FILETYPE='SCR', printer form", with({{io_code::Filetype, "SCR"}}), 0, entry_kind::WrSeqUnf, 0, 190},
        {"FILETYPE='SCR', printer form, READ", with({{io_code::Filetype, "SCR"}}), 0, entry_kind::RdSeqUnf, 0, 190},
        {"READ of a write-only unit", with({{io_code::Action, "WRITE"}}), 0, entry_kind::RdSeqUnf, 0, 208},
        {"WRITE of a read-only unit", with({{io_code::Action, "READ"}}), 0, entry_kind::WrSeqUnf, 0, 139},
        {"REC=0", with({{io_code::Access, "DIRECT"}}), 4, entry_kind::WrDirUnf, 0, 95},
        {"REC=0 before no unit", {}, 0, entry_kind::WrDirUnf, 0, 95},
        {"direct, no unit", {}, 0, entry_kind::WrDirUnf, 1, 94},
        {"direct on a formatted unit", {{io_code::Form, "FORMATTED"}, {io_code::Access, "DIRECT"}}, 4,
         entry_kind::WrDirUnf, 1, 90},
        {"direct on a sequential unit", unf, 0, entry_kind::WrDirUnf, 1, 90},
        {"direct READ of a write-only unit", with({{io_code::Access, "DIRECT"}, {io_code::Action, "WRITE"}}), 4,
         entry_kind::RdDirUnf, 1, 208},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        bool direct = false;
        for (auto &[code, value] : c.open)
            direct |= value == "DIRECT";
        fake::files["c.dat"] = direct ? "" : framed("abcdef");
        if (!c.open.empty()) {
            S s = c.open;
            s.insert(s.begin(), {io_code::File, "c.dat"});
            ASSERT_EQ(open_unit(10, s, c.recl), 0) << c.what;
        }
        char item[4] = {};
        EXPECT_EQ(transfer(c.kind, 10, {{entry_suffix::I1, item, 1, 0}}, c.rec), c.status) << c.what;
    }
    // At the end of the file (after ENDFILE): 104. A window unit: 90; a
    // direct statement on a window unit: 129.
    fake::fresh_io();
    open_file(10, "e.dat");
    endfile(10);
    EXPECT_EQ(write_bytes(10, "a"), 104);
    Unit *window = io.units->create(40, true);
    window->kind = unit_kind::Window;
    window->status[IOStatus::ReadAllowed] = window->status[IOStatus::WriteAllowed] = 1;
    EXPECT_EQ(write_bytes(40, "a"), 90);
    window->status[IOStatus::Direct] = 1;
    EXPECT_EQ(write_direct(40, 1, "a"), 129);
}

TEST(FortranIoUnformatted, FirstWriteEndsTheFile)
{
    // After OPEN at the start: only the new records remain.
    fake::fresh_io();
    fake::files["t.dat"] = framed("one") + framed("two") + framed("three");
    open_file(10, "t.dat");
    write_bytes(10, "new");
    EXPECT_EQ(file("t.dat"), framed("new"));
    // After a READ: the file ends at the record written.
    fake::files["t.dat"] = framed("one") + framed("two") + framed("three");
    rewind(10);
    EXPECT_EQ(read_bytes(10, 3), "one");
    write_bytes(10, "2");
    write_bytes(10, "3");
    EXPECT_EQ(file("t.dat"), framed("one") + framed("2") + framed("3"));
    // After BACKSPACE over a written record: the new record replaces it and
    // nothing of the old one stays behind.
    write_bytes(10, pattern(300, 1));
    backspace(10);
    write_bytes(10, "4");
    EXPECT_EQ(file("t.dat"), framed("one") + framed("2") + framed("3") + framed("4"));
    // POSITION='APPEND' writes after the old records.
    fake::fresh_io();
    fake::files["a.dat"] = framed("old");
    open_file(10, "a.dat", {{io_code::Position, "APPEND"}});
    write_bytes(10, "new");
    EXPECT_EQ(file("a.dat"), framed("old") + framed("new"));
    rewind(10);
    EXPECT_EQ(read_bytes(10, 3), "old");
    EXPECT_EQ(read_bytes(10, 3), "new");
}

// ---- Direct access ---------------------------------------------------------------------

TEST(FortranIoUnformatted, DirectAccessRecords)
{
    fake::fresh_io();
    const Specifiers direct = {{io_code::Access, "DIRECT"}};
    ASSERT_EQ(open_file(10, "d.dat", direct, 4), 0);
    EXPECT_EQ(write_direct(10, 5, "abcd"), 0);
    EXPECT_EQ(file("d.dat"), std::string(16, '\x80') + "abcd");
    EXPECT_EQ(read_direct(10, 6, 1), "ios=95");
    EXPECT_EQ(write_direct(10, 1, "abcde"), 68);
    EXPECT_EQ(read_direct(10, 5, 5), "ios=68");
    EXPECT_EQ(write_direct(10, 2, "WXYZ"), 0);
    EXPECT_EQ(read_direct(10, 2, 4), "WXYZ");
    EXPECT_EQ(write_direct(10, 3, "ab"), 0);   // right after the READ: the rest is zeros
    EXPECT_EQ(file("d.dat").substr(8, 4), std::string("ab\0\0", 4));
    EXPECT_EQ(read_direct(10, 1, 4), std::string(4, '\x80'));
    // A record the file no longer holds in full, cut behind the unit's back.
    file("d.dat").resize(18);
    EXPECT_EQ(read_direct(10, 5, 1), "ios=95");

    // RECL above the buffer size: pieces of the buffer, zeros after the data.
    fake::fresh_io();
    ASSERT_EQ(open_file(11, "big.dat", direct, 40000), 0);
    EXPECT_EQ(write_direct(11, 1, "abcd"), 0);
    EXPECT_EQ(file("big.dat"), "abcd" + std::string(39996, '\0'));
    const std::string big = pattern(40000, 9);
    EXPECT_EQ(write_direct(11, 2, big), 0);
    EXPECT_EQ(file("big.dat").size(), 80000u);
    EXPECT_EQ(read_direct(11, 2, 40000), big);
    EXPECT_EQ(read_direct(11, 1, 4), "abcd");
    file("big.dat").resize(70000);
    EXPECT_EQ(read_direct(11, 2, 40000), "ios=95");

    // A statement buffer shorter than RECL (that of a nested statement):
    // gap records and the record itself go out in pieces of it.
    fake::fresh_io();
    ASSERT_EQ(open_file(12, "pieces.dat", direct, 40000), 0);
    IO_allocate_buffer(io.current, 1000, 1);
    const std::string record = pattern(39999, 5);
    EXPECT_EQ(write_direct(12, 3, record), 0);
    EXPECT_EQ(file("pieces.dat"), std::string(80000, '\x80') + record + std::string(1, '\0'));
    EXPECT_EQ(read_direct(12, 3, 39999), record);
    EXPECT_EQ(read_direct(12, 2, 3), "\x80\x80\x80");
    ASSERT_EQ(open_unit(13, {{io_code::File, "text.dat"}, {io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}, 1500), 0);
    std::string line = "abc";
    char a[] = "(A)";
    int thirdRecord = 3;
    EXPECT_EQ(statement(WDF, [&] {
                  setOption(io_code::FormatText, type_code::Character, a, 3);
                  setOption(io_code::Rec, type_code::Integer4, as_value(&thirdRecord), 0);
                  int unit = 13;
                  unit_specifier(unit);
                  doIO();
                  int one = 1;
                  CH__WSF(line.data(), &one, 3);
                  WSF2__();
              }),
              0);
    const std::string filler = std::string(1500, ' ') + "\r\n";
    EXPECT_EQ(file("text.dat"), filler + filler + "abc" + std::string(1497, ' ') + "\r\n");
}

// ---- Transparent and driver units ---------------------------------------------------

TEST(FortranIoUnformatted, TransparentUnits)
{
    fake::fresh_io();
    open_file(10, "t.bin", {{io_code::Access, "TRANSPARENT"}});
    write_bytes(10, "abc");
    write_bytes(10, pattern(40000, 1));
    EXPECT_EQ(file("t.bin"), "abc" + pattern(40000, 1));
    rewind(10);
    EXPECT_EQ(read_bytes(10, 2), "ab");
    EXPECT_EQ(read_bytes(10, 40000), "c" + pattern(40000, 1).substr(0, 39999));
    EXPECT_EQ(read_bytes(10, 2), "ios=-1");
    EXPECT_EQ(backspace(10), 90);
}

struct DriverCall {
    int action, size, length;
    std::string text;
};
std::vector<DriverCall> driverCalls;
int32_t driverStatus, driverLength = -1;

void test_driver(char *text, int32_t *size, int32_t *length, int32_t *action, int32_t *status, int)
{
    driverCalls.push_back({*action, *size, *length, std::string(text, static_cast<size_t>(*length > 0 && *length < 100 ? *length : 0))});
    if (*action == RSU || *action == RDU) {
        memcpy(text, "driven", 6);
        if (driverLength >= 0)
            *length = driverLength;
    }
    *status = driverStatus;
}

TEST(FortranIoUnformatted, DriverUnits)
{
    fake::fresh_io();
    driverCalls.clear();
    driverStatus = 0;
    void *driver = reinterpret_cast<void *>(&test_driver);
    ASSERT_EQ(open_unit(17, {{io_code::Form, "UNFORMATTED"}}, 0, driver), 0);
    EXPECT_EQ(write_bytes(17, "rec"), 0);
    EXPECT_EQ(driverCalls.back().action, WSU);
    EXPECT_EQ(driverCalls.back().length, 3);
    EXPECT_EQ(driverCalls.back().text, "rec");
    EXPECT_EQ(driverCalls.back().size, kDefaultBufferSize);
    driverLength = 6;
    EXPECT_EQ(read_bytes(17, 6), "driven");
    EXPECT_EQ(read_bytes(17, 7), "ios=158");
    driverLength = 40000;   // a length outside the buffer
    EXPECT_EQ(read_bytes(17, 1), "ios=155");
    driverLength = 6;
    driverStatus = 3;
    EXPECT_EQ(write_bytes(17, "rec"), 155);
    EXPECT_EQ(read_bytes(17, 1), "ios=155");
    driverStatus = 0;
    using Positioning = int (*)(int);
    const std::pair<Positioning, int> positionings[] = {{rewind, RWIN}, {backspace, BACK}, {endfile, ENDF}};
    for (auto [statement, action] : positionings) {
        EXPECT_EQ(statement(17), 0);
        EXPECT_EQ(driverCalls.back().action, action);
        EXPECT_EQ(driverCalls.back().length, 0);
    }
    driverStatus = 1;
    EXPECT_EQ(rewind(17), 155);
    driverStatus = 0;

    // Direct access: the record length is RECL, a status is a system error.
    driverCalls.clear();
    ASSERT_EQ(open_unit(18, {{io_code::Form, "UNFORMATTED"}, {io_code::Access, "DIRECT"}}, 8, driver), 0);
    EXPECT_EQ(write_direct(18, 3, "ab"), 0);
    EXPECT_EQ(driverCalls.back().action, WDU);
    EXPECT_EQ(driverCalls.back().length, 8);
    EXPECT_EQ(driverCalls.back().text, std::string("ab\0\0\0\0\0\0", 8));
    EXPECT_EQ(read_direct(18, 3, 6), "driven");
    EXPECT_EQ(driverCalls.back().length, 8);
    driverStatus = 0x10005;   // 32 bits of status
    EXPECT_EQ(read_direct(18, 3, 1), "ios=" + std::to_string(10000 + 0x10005));
    driverStatus = 0;
}

// ---- BACKSPACE, REWIND, ENDFILE ----------------------------------------------------

TEST(FortranIoPositioning, BackspaceOverUnformattedRecords)
{
    fake::fresh_io();
    open_file(10, "b.dat");
    EXPECT_EQ(backspace(10), 0);   // right after OPEN: no movement
    EXPECT_EQ(position(10), 0);
    const std::string ten = pattern(10, 1), long300 = pattern(300, 2), huge = pattern(70000, 3);
    write_bytes(10, ten);
    write_bytes(10, long300);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(read_bytes(10, 300), long300);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(read_bytes(10, 10), ten);
    EXPECT_EQ(io.units->getUnit(10)->record, 1);
    write_bytes(10, huge);
    backspace(10);
    EXPECT_EQ(read_bytes(10, 70000), huge);
    // After END=: no movement, the condition cleared, one record less.
    EXPECT_EQ(read_bytes(10, 1), "ios=-1");
    const int record = io.units->getUnit(10)->record;
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(io.units->getUnit(10)->record, record - 1);
    EXPECT_EQ(read_bytes(10, 1), "ios=-1");
    // A trailer that does not lead back to its header is corrupt.
    fake::fresh_io();
    fake::files["c.dat"] = framed("abc") + "\x07\x09";
    open_file(11, "c.dat");
    EXPECT_EQ(read_bytes(11, 3), "abc");
    io.units->getUnit(11)->record = 2;
    int64_t reached = 0;
    int err = 0;
    sys_fileSeek(io.units->getUnit(11), 7, reached, err);
    EXPECT_EQ(backspace(11), 110);
}

// Formatted units: records are lines; the last one may lack its line feed.
TEST(FortranIoPositioning, BackspaceOverLines)
{
    fake::fresh_io();
    fake::files["f.txt"] = "A\r\nB";
    char a[] = "(A)";
    auto read_line = [&](int unit) {
        std::string item(1, '=');
        const int status = statement(RSF, [&] {
            setOption(io_code::FormatText, type_code::Character, a, 3);
            unit_specifier(unit);
            doIO();
            int one = 1;
            CH__RSF(item.data(), &one, 1);
            WSF2__();
        }, true);
        return status ? "ios=" + std::to_string(status) : item;
    };
    open_unit(10, {{io_code::File, "f.txt"}});
    EXPECT_EQ(read_line(10), "A");
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(position(10), 0);
    EXPECT_EQ(read_line(10), "A");
    EXPECT_EQ(read_line(10), "B");
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(read_line(10), "B");
    // Lines longer than the scan buffer.
    fake::fresh_io();
    fake::files["g.txt"] = std::string(9000, 'x') + "\r\n" + std::string(20000, 'y') + "\r\nz\r\n";
    open_unit(10, {{io_code::File, "g.txt"}});
    read_line(10);
    read_line(10);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(position(10), 9002);
    EXPECT_EQ(read_line(10), "y");
    EXPECT_EQ(read_line(10), "z");
}

TEST(FortranIoPositioning, Endfile)
{
    fake::fresh_io();
    open_file(10, "e.dat");
    for (const char *r : {"1", "22", "333"})
        write_bytes(10, r);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(backspace(10), 0);
    EXPECT_EQ(read_bytes(10, 2), "22");
    EXPECT_EQ(endfile(10), 90);   // after a READ on a read-write unit
    rewind(10);
    for (const char *r : {"1", "22", "333"})
        write_bytes(10, r);
    EXPECT_EQ(endfile(10), 0);
    EXPECT_EQ(file("e.dat"), framed("1") + framed("22") + framed("333"));
    EXPECT_EQ(endfile(10), 104);
    EXPECT_EQ(rewind(10), 0);
    EXPECT_EQ(endfile(10), 0);   // right after REWIND: the file is emptied
    EXPECT_EQ(file("e.dat"), "");

    fake::fresh_io();
    fake::files["o.dat"] = framed("keep");
    open_file(10, "o.dat");
    EXPECT_EQ(endfile(10), 0);   // right after OPEN
    EXPECT_EQ(file("o.dat"), "");
    fake::files["p.dat"] = framed("keep");
    open_file(11, "p.dat", {{io_code::Position, "APPEND"}});
    EXPECT_EQ(endfile(11), 0);   // at the end: the file stays whole
    EXPECT_EQ(file("p.dat"), framed("keep"));
    fake::files["r.dat"] = framed("keep");
    open_file(12, "r.dat", {{io_code::Action, "READ"}});
    EXPECT_EQ(read_bytes(12, 4), "keep");
    EXPECT_EQ(endfile(12), 139);   // after a READ on a read-only unit
    EXPECT_EQ(file("r.dat"), framed("keep"));
    // A read-only unit is never cut, the console has nothing to cut.
    fake::files["f.txt"] = "line\r\n";
    open_unit(13, {{io_code::File, "f.txt"}, {io_code::Action, "READ"}});
    EXPECT_EQ(endfile(13), 139);
    EXPECT_EQ(file("f.txt"), "line\r\n");
    EXPECT_EQ(endfile(6), 90);
}

TEST(FortranIoPositioning, KindChecks)
{
    fake::fresh_io();
    open_file(10, "d.dat", {{io_code::Access, "DIRECT"}}, 4);
    for (auto statement : {backspace, rewind, endfile})
        EXPECT_EQ(statement(10), 96);
    EXPECT_EQ(open_unit(11, {{io_code::Filetype, "MPC"}}), 0);
    EXPECT_EQ(rewind(11), 90);
    EXPECT_EQ(backspace(11), 90);
    EXPECT_EQ(endfile(11), 90);
    EXPECT_EQ(rewind(33), 94);
    // The console: REWIND resets the counts only.
    io.units->getUnit(6)->record = 5;
    EXPECT_EQ(rewind(6), 0);
    EXPECT_EQ(io.units->getUnit(6)->record, 0);
    // A window unit: REWIND clears the window and leaves the counts.
    Unit *window = io.units->create(40, true);
    window->kind = unit_kind::Window;
    window->driver = reinterpret_cast<void *>(0x5150);
    window->record = 3;
    window->status[IOStatus::Formatted] = window->status[IOStatus::WriteAllowed] = 1;
    EXPECT_EQ(rewind(40), 0);
    ASSERT_EQ(fake::clearedWindows.size(), 1u);
    EXPECT_EQ(fake::clearedWindows[0], window->driver);
    EXPECT_EQ(window->record, 3);
    EXPECT_EQ(backspace(40), 90);
    EXPECT_EQ(endfile(40), 90);
}

TEST(FortranIoPositioning, PrinterFormOwesItsLineFeed)
{
    fake::fresh_io();
    open_unit(22, {{io_code::File, "p.txt"}, {io_code::Form, "PRINTER"}});
    char a[] = "(A)";
    auto write_line = [&](std::string record) {
        return statement(WSF, [&] {
            setOption(io_code::FormatText, type_code::Character, a, 3);
            int unit = 22;
            unit_specifier(unit);
            doIO();
            int one = 1;
            CH__WSF(record.data(), &one, static_cast<int>(record.size()));
            WSF2__();
        });
    };
    write_line(" A");
    EXPECT_EQ(file("p.txt"), "A\r");
    EXPECT_EQ(rewind(22), 0);
    EXPECT_EQ(file("p.txt"), "A\r\n");
    EXPECT_EQ(io.units->getUnit(22)->status[IOStatus::PrinterLineFeed], 0);
    // BACKSPACE writes the owed line feed, then steps back before the line
    // feed that ends the line before: that line feed is owed again, so the
    // next line neither overprints the one before nor loses its line end.
    write_line(" A");
    write_line(" B");
    EXPECT_EQ(file("p.txt"), "A\r\nB\r");
    EXPECT_EQ(backspace(22), 0);
    EXPECT_EQ(position(22), 2);
    EXPECT_EQ(io.units->getUnit(22)->status[IOStatus::PrinterLineFeed], 1);
    EXPECT_EQ(write_line(" C"), 0);
    EXPECT_EQ(file("p.txt"), "A\r\nC\r");
}

}  // namespace
