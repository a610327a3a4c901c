// The specifier-list entry points (OPEN## ... WNML##) and their item and
// end entries through the exports, called from assembler as compiled code
// of that generation calls them: the stack the caller removes, the labels
// entered with the caller's registers, nesting, and the small entries
// (__fix_esi_fault, IO_call_user_driver).
#include "brox_test.h"
#include "entry_calls.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" int older_call(void *entry, const uint32_t *words, int n, uint32_t *state);
extern "C" char older_call_label[];
extern "C" int fix_site_probe(void *fix, void *r, uint32_t *found);

namespace {

constexpr uint32_t kMarker = 0x5EB05EB0;

// Compiled format words: a format's first word, items by edit code.
constexpr uint16_t kLevelWord = 0x00D9;
enum { FORMAT_A = 1, FORMAT_I = 9, FORMAT_END = 23 };
constexpr uint16_t format_head(int code, int words) { return static_cast<uint16_t>(words << 6 | code); }

uint32_t word(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A specifier list: the count word, descriptor and value pairs, the
// CHARACTER lengths.
class List {
public:
    List &pair(int iocode, int type, const void *value, int length = 0)
    {
        descriptors_[pairs_.size() / 2] = static_cast<uint16_t>(iocode | type << 8);
        pairs_.push_back(word(&descriptors_[pairs_.size() / 2]));
        pairs_.push_back(word(value));
        if (type == T_CHAR)
            lengths_.push_back(static_cast<uint32_t>(length));
        return *this;
    }
    List &text(int iocode, const char *value) { return pair(iocode, T_CHAR, value, static_cast<int>(strlen(value))); }
    List &label(int iocode) { return pair(iocode, 0, older_call_label); }

    // The call of `entry`: 0 when it returned, 1 at the label.
    int call(const char *entry)
    {
        count_ = static_cast<int16_t>(pairs_.size());
        std::vector<uint32_t> words{word(&count_)};
        words.insert(words.end(), pairs_.begin(), pairs_.end());
        words.insert(words.end(), lengths_.begin(), lengths_.end());
        bytes = static_cast<int>(4 * words.size());
        brox::fpu_guard guard;
        return older_call(brox::exported<void *>(entry), words.data(), static_cast<int>(words.size()), state);
    }

    uint32_t state[4] = {};
    int bytes = 0;

    // The stack, EBX and EBP are the caller's before its first push.
    void expect_caller_registers() const
    {
        EXPECT_EQ(state[1], state[0]);
        EXPECT_EQ(state[2], kMarker);
        EXPECT_EQ(state[3], state[0] + 12);
    }

private:
    int16_t count_ = 0;
    std::array<uint16_t, 32> descriptors_{};
    std::vector<uint32_t> pairs_, lengths_;
};

// The code of a FORMAT statement: a jump over it, then its words.
struct FormatStatement {
    std::vector<unsigned char> bytes;
    explicit FormatStatement(std::vector<uint16_t> items)
    {
        std::vector<uint16_t> words{kLevelWord, 0, 1};
        words.insert(words.end(), items.begin(), items.end());
        const uint16_t back = static_cast<uint16_t>(words.size());
        words.push_back(format_head(FORMAT_END, 2));
        words.push_back(back);
        const uint32_t over = static_cast<uint32_t>(2 * words.size());
        bytes = {0xE9, static_cast<unsigned char>(over), static_cast<unsigned char>(over >> 8), 0, 0};
        for (uint16_t w : words) {
            bytes.push_back(static_cast<unsigned char>(w));
            bytes.push_back(static_cast<unsigned char>(w >> 8));
        }
    }
    const void *label() const { return bytes.data(); }
};

const FormatStatement format_i6({format_head(FORMAT_I, 3), 0, 6});
const FormatStatement format_2i6({format_head(FORMAT_I, 3), 2, 6});
const FormatStatement format_a({format_head(FORMAT_A, 3), 0, 0});
constexpr int IO_FMT_LABEL = 8, IO_ERR = 5, IO_END = 4, IO_OPENED = 16, T_L4 = 8, T_NONE = 0;

void item(const char *name, void *value, int count = 1) { io_call<Item>(name, value, &count); }

// WSF1## (record, FORMAT (I6)) value: the 6-character record.
std::string write_i6(int16_t value)
{
    char record[6];
    List write;
    write.pair(27, T_CHAR, record, 6).pair(IO_FMT_LABEL, T_NONE, format_i6.label());
    EXPECT_EQ(write.call("WSF1##"), 0);
    item("I2#WSF", &value);
    end("WSF2#");
    return std::string(record, 6);
}

// The worked OPEN: FILE= of 256 characters, STATUS= and FORM= of 12; the
// caller removes 48 bytes. The file then reads through RSF1##.
TEST(SpecifierLists, WorkedOpenAndARead)
{
    const char *path = "older_open.txt";
    FILE *f = fopen(path, "wb");
    fputs("hello\r\n", f);
    fclose(f);
    char file[256];
    memset(file, ' ', sizeof file);
    memcpy(file, path, strlen(path));
    int unit = 30;
    List open;
    open.pair(22, T_I4, &unit).pair(7, T_CHAR, file, 256).pair(20, T_CHAR, "READONLY    ", 12).pair(
        9, T_CHAR, "FORMATTED   ", 12);
    EXPECT_EQ(open.call("OPEN##"), 0);
    EXPECT_EQ(open.bytes, 48);
    open.expect_caller_registers();

    char line[5] = {};
    List read;
    read.pair(22, T_I4, &unit).pair(IO_FMT_LABEL, T_NONE, format_a.label());
    EXPECT_EQ(read.call("RSF1##"), 0);
    int one = 1;
    io_call<ItemCH>("CH#RSF", line, &one, 5);
    end("WSF2#");
    EXPECT_EQ(std::string(line, 5), "hello");
    List close;
    close.pair(22, T_I4, &unit);
    EXPECT_EQ(close.call("CLOS##"), 0);
    remove(path);
}

// WSF1## into a 600-character internal file with a FORMAT statement, one
// INTEGER*2 item, WSF2#.
TEST(SpecifierLists, FormattedWriteIntoAnInternalFile)
{
    char buffer[600];
    memset(buffer, '#', sizeof buffer);
    List write;
    write.pair(27, T_CHAR, buffer, 600).pair(IO_FMT_LABEL, T_NONE, format_i6.label());
    EXPECT_EQ(write.call("WSF1##"), 0);
    EXPECT_EQ(write.bytes, 24);
    int16_t value = -42;
    item("I2#WSF", &value);
    end("WSF2#");
    EXPECT_EQ(std::string(buffer, 8), "   -42  ");
    EXPECT_EQ(std::string(buffer + 594, 6), "      ");
}

// Descriptor words with an IOCode that no specifier has (0, 61 to 63) are
// passed over, their CHARACTER lengths taken all the same.
TEST(SpecifierLists, UnknownCodesAreIgnored)
{
    char record[6];
    int32_t junk = 0;
    List write;
    write.pair(0, T_I4, &junk).pair(62, T_CHAR, "xyz", 3).pair(27, T_CHAR, record, 6).pair(63, T_I4, &junk).pair(
        IO_FMT_LABEL, T_NONE, format_i6.label());
    EXPECT_EQ(write.call("WSF1##"), 0);
    write.expect_caller_registers();
    int16_t value = 12;
    item("I2#WSF", &value);
    end("WSF2#");
    EXPECT_EQ(std::string(record, 6), "    12");
    EXPECT_EQ(junk, 0);
}

// An error of the statement, one raised while a specifier is stored and an
// end of file each enter the caller's label with its registers as before
// its first push, the lengths of the CHARACTER pairs included.
TEST(SpecifierLists, LabelsResumeTheCaller)
{
    int32_t ios = 5;
    int unit = 33;
    List error;
    error.pair(11, T_I4, &ios).text(31, "(A)").label(IO_ERR).pair(22, T_I4, &unit);
    EXPECT_EQ(error.call("WSF1##"), 1);
    error.expect_caller_registers();
    EXPECT_EQ(ios, 94);

    char record[10];
    int32_t count = 40000;
    List stored;
    stored.pair(11, T_I4, &ios).pair(27, T_CHAR, record, 10).label(IO_ERR).pair(30, T_I4, &count);
    EXPECT_EQ(stored.call("WSF1##"), 1);
    stored.expect_caller_registers();
    EXPECT_EQ(ios, 150);

    int32_t none = 0;
    List end_of_file;
    end_of_file.pair(11, T_I4, &ios).label(IO_END).pair(27, T_CHAR, record, 10).pair(34, T_I4, &none).text(31, "(A)");
    EXPECT_EQ(end_of_file.call("RSF1##"), 1);
    end_of_file.expect_caller_registers();
    EXPECT_EQ(ios, -1);

    // The statements after them run as usual.
    EXPECT_EQ(write_i6(7), "     7");
}

// An INQUIRE from a function in a WRITE's item list works in the spare
// block; a WRITE there is a nested statement once ENABLE_REENTRANT_IO#
// (called with nothing but a 0 word on the stack) has switched it on.
TEST(SpecifierLists, StatementsInsideATransfer)
{
    char outer[12];
    memset(outer, '#', sizeof outer);
    List write;
    write.pair(27, T_CHAR, outer, 12).pair(IO_FMT_LABEL, T_NONE, format_2i6.label());
    EXPECT_EQ(write.call("WSF1##"), 0);
    int16_t first = 1, second = 2;
    item("I2#WSF", &first);

    int32_t opened = 0;
    int unit6 = 6;
    List inquire;
    inquire.pair(22, T_I4, &unit6).pair(IO_OPENED, T_L4, &opened);
    EXPECT_EQ(inquire.call("INQR##"), 0);
    EXPECT_EQ(opened, 1);
    {
        brox::fpu_guard guard;
        brox::exported<void (*)(int)>("ENABLE_REENTRANT_IO#")(0);
    }
    const std::string inner = write_i6(3);
    brox::call<void>("EnableReentrantIO", 0);

    item("I2#WSF", &second);
    end("WSF2#");
    EXPECT_EQ(std::string(outer, 12), "     1     2");
    EXPECT_EQ(inner, "     3");
}

// CLOS## then OPEN## of the same unit: only the CLOSE frees the unit's
// record, so a later OPEN that reconnects the unit finds it.
TEST(SpecifierLists, CloseThenOpen)
{
    int unit = 31;
    List open;
    open.pair(22, T_I4, &unit).text(7, "older_reopen.txt");
    EXPECT_EQ(open.call("OPEN##"), 0);
    List close;
    close.pair(22, T_I4, &unit).text(20, "DELETE");
    EXPECT_EQ(close.call("CLOS##"), 0);
    EXPECT_EQ(open.call("OPEN##"), 0);
    // Connected afresh to another file: OPEN closes the old connection and
    // keeps the unit's record.
    List reopen;
    reopen.pair(22, T_I4, &unit).text(7, "older_reopen2.txt");
    EXPECT_EQ(reopen.call("OPEN##"), 0);
    int32_t opened = 0;
    List inquire;
    inquire.pair(22, T_I4, &unit).pair(IO_OPENED, T_L4, &opened);
    EXPECT_EQ(inquire.call("INQR##"), 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(close.call("CLOS##"), 0);
    remove("older_reopen.txt");
}

// XSUX#: the size word -1 moves one byte per element whatever the length,
// 1 moves CHARACTER elements of the given length; written by WSU1##, read
// back by RSU1## and END_RU#.
TEST(SpecifierLists, UnformattedItemsBySizeWord)
{
    const char *path = "older_unformatted.bin";
    remove(path);
    int unit = 32;
    List open;
    open.pair(22, T_I4, &unit).text(7, path).text(9, "UNFORMATTED");
    EXPECT_EQ(open.call("OPEN##"), 0);
    using Move = void (*)(void *, int *, int16_t *, int);
    auto xsux = [](void *item, int count, int16_t size, int length) {
        brox::fpu_guard guard;
        brox::exported<Move>("XSUX#")(item, &count, &size, length);
    };
    char bytes[3] = {'a', 'b', 'c'}, texts[12];
    memcpy(texts, "defghijklmno", 12);
    List write;
    write.pair(22, T_I4, &unit);
    EXPECT_EQ(write.call("WSU1##"), 0);
    xsux(bytes, 3, -1, 99);
    xsux(texts, 3, 1, 4);
    end("WSU2#");
    List rewind;
    rewind.pair(22, T_I4, &unit);
    EXPECT_EQ(rewind.call("RWIN##"), 0);
    char back[15];
    memset(back, '#', sizeof back);
    List read;
    read.pair(22, T_I4, &unit);
    EXPECT_EQ(read.call("RSU1##"), 0);
    xsux(back, 15, -1, 0);
    end("END_RU#");
    EXPECT_EQ(std::string(back, 15), "abcdefghijklmno");
    // The READ is over: a transfer after it is no nested one.
    EXPECT_EQ(write_i6(5), "     5");
    List close;
    close.pair(22, T_I4, &unit).text(20, "DELETE");
    EXPECT_EQ(close.call("CLOS##"), 0);
}

TEST(SpecifierLists, LineFeedServicesAgree)
{
    EXPECT_EQ(brox::call<int>("CURRENT_FORTRAN_IO_LF#"), 1);
    EXPECT_EQ(brox::call<int>("CURRENT_FORTRAN_IO_LF#"), brox::call<int>("GET_CURRENT_FORTRAN_IO_LF#"));
}

// The site push esi; call; add esp, 16 becomes nop; call; add esp, 12, on a
// writable page and on an execute-read one, whose protection stays.
TEST(SpecifierLists, FixEsiFaultRepairsTheSite)
{
    void *fix = brox::exported<void *>("__fix_esi_fault");
    const unsigned char site[] = {0x56, 0xE8, 0x10, 0x20, 0x30, 0x40, 0x83, 0xC4, 0x10};
    const unsigned char fixed[] = {0x90, 0xE8, 0x10, 0x20, 0x30, 0x40, 0x83, 0xC4, 0x0C};
    for (DWORD protection : {DWORD{PAGE_EXECUTE_READWRITE}, DWORD{PAGE_EXECUTE_READ}}) {
        auto *page = static_cast<unsigned char *>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
        memcpy(page + 100, site, sizeof site);
        DWORD old;
        VirtualProtect(page, 4096, protection, &old);
        uint32_t found = 0;
        EXPECT_EQ(fix_site_probe(fix, page + 106, &found), 0);
        EXPECT_EQ(found, word(page + 106));
        EXPECT_EQ(memcmp(page + 100, fixed, sizeof fixed), 0);
        MEMORY_BASIC_INFORMATION m;
        VirtualQuery(page, &m, sizeof m);
        EXPECT_EQ(m.Protect, protection);
        VirtualFree(page, 0, MEM_RELEASE);
    }
}

// A routine called through IO_call_user_driver that calls it again: both
// calls return to their callers with their arguments in place.
int driverDepth, driverSeen[4];

void inner_routine(int a, int b)
{
    driverSeen[2] = a;
    driverSeen[3] = b;
}

void outer_routine(int a, int b)
{
    driverSeen[0] = a;
    auto driver = brox::exported<void (*)(void *, int, int)>("IO_call_user_driver");
    driver(reinterpret_cast<void *>(inner_routine), a + 10, b + 10);
    driverSeen[1] = b;
}

TEST(SpecifierLists, CallUserDriverNests)
{
    auto driver = brox::exported<void (*)(void *, int, int)>("IO_call_user_driver");
    int a = 1, b = 2;
    driver(reinterpret_cast<void *>(outer_routine), a, b);
    EXPECT_EQ(driverSeen[0], 1);
    EXPECT_EQ(driverSeen[1], 2);
    EXPECT_EQ(driverSeen[2], 11);
    EXPECT_EQ(driverSeen[3], 12);
}

}  // namespace
