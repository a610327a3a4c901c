// The format interpreter and the record routes through the engine, over
// the fake platform: compiled formats built word by word as the compiler
// emits them, records on the console, internal files, disk files, printer
// form, text windows, edit boxes and device driver routines.
#include "fake_platform.h"
#include "fortran_io/error_handler.h"
#include "fortran_io/format_words.h"
#include "fortran_io/statement_bodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using fake::Ending;

char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

// A compiled format: the word count, then the words; built item by item.
class Format {
public:
    Format() { words_ = {0, kLevelWord, 0, 1}; }
    Format &literal(const std::string &text, int code = format_code::Literal)
    {
        const int n = static_cast<int>(text.size());
        push(format_head(code, (n + 1) / 2 + 2));
        push(static_cast<uint16_t>(n));
        for (int i = 0; i < n; i += 2)
            push(static_cast<uint16_t>(static_cast<unsigned char>(text[i]) |
                                       (i + 1 < n ? static_cast<unsigned char>(text[i + 1]) << 8 : 0)));
        return *this;
    }
    Format &a(int w = 0, int repeat = 0) { return item(format_code::A, {repeat, w}); }
    Format &with(int code, int value) { return item(code, {value}); }
    Format &control(int code) { return item(code, {}); }
    Format &open(int repeat = 0)
    {
        open_.push_back(index());
        push(kLevelWord);
        push(static_cast<uint16_t>(repeat));
        push(static_cast<uint16_t>(open_.size() + 1));
        return *this;
    }
    Format &close()
    {
        const int start = open_.back();
        open_.pop_back();
        if (open_.empty())
            reversion_ = start;
        const int here = index();
        return item(format_code::GroupEnd, {here - start});
    }
    // The format's end; its words for IOCode 60.
    char *end()
    {
        const int here = index();
        item(format_code::EndOfFormat, {here - reversion_});
        words_[0] = static_cast<uint16_t>(words_.size() - 1);
        return as_value(words_.data());
    }

private:
    Format &item(int code, std::initializer_list<int> values)
    {
        push(format_head(code, static_cast<int>(values.size()) + 1));
        for (int v : values)
            push(static_cast<uint16_t>(v));
        return *this;
    }
    void push(uint16_t w) { words_.push_back(w); }
    int index() const { return static_cast<int>(words_.size()) - 1; }
    std::vector<uint16_t> words_;
    std::vector<int> open_;
    int reversion_ = 0;
};

int32_t ios;
int errLabel;

// The specifiers of a transfer beside its format and unit.
struct Specifiers {
    int action = 0;   // 0: WSF or RSF
    const char *advance = nullptr;
    bool iostat = false;
    char *internal = nullptr;
    int internalLength = 0;
    int internalRecords = 1;
    int rec = 0;
};

void begin_transfer(int action, int unit, char *format, const Specifiers &s)
{
    beginIO(action);
    if (s.iostat) {
        ios = -99;
        setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
        setOption(io_code::Err, 0, as_value(&errLabel), 0);
    }
    if (format)
        setOption(io_code::CompiledFormat, 0, format, 0);
    if (s.advance)
        setOption(io_code::Advance, type_code::Character, as_value(s.advance), static_cast<int>(strlen(s.advance)));
    if (s.rec)
        setOption(io_code::Rec, type_code::Integer4, as_value(&s.rec), 0);
    if (s.internal) {
        setOption(io_code::InternalCharacter, type_code::Character, s.internal, s.internalLength);
        setOption(io_code::InternalRecords, type_code::Integer4, as_value(&s.internalRecords), 0);
    } else if (unit != -1) {
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    }
}

// WRITE (unit, format) items: how the statement ended.
fake::Outcome write_items(int unit, char *format, const std::vector<std::string> &items, const Specifiers &s = {})
{
    begin_transfer(s.action ? s.action : WSF, unit, format, s);
    auto body = [&] {
        doIO();
        for (const std::string &item : items) {
            int one = 1;
            CH__WSF(as_value(item.data()), &one, static_cast<int>(item.size()));
        }
        WSF2__();
    };
    return GUARDED(body());
}

// READ (unit, format) into items of the given lengths.
fake::Outcome read_items(int unit, char *format, std::vector<std::string> &items, const Specifiers &s = {})
{
    begin_transfer(s.action ? s.action : RSF, unit, format, s);
    auto body = [&] {
        doIO();
        for (std::string &item : items) {
            int one = 1;
            CH__RSF(item.data(), &one, static_cast<int>(item.size()));
        }
        WSF2__();
    };
    return GUARDED(body());
}

// OPEN (unit, FILE=name, other=value...): character specifiers by IOCode.
fake::Outcome open_file(int unit, const char *name, std::vector<std::pair<int, const char *>> others = {},
                        int recl = 0)
{
    beginIO(OPEN);
    setOption(io_code::File, type_code::Character, as_value(name), static_cast<int>(strlen(name)));
    for (auto &[code, value] : others)
        setOption(code, type_code::Character, as_value(value), static_cast<int>(strlen(value)));
    if (recl)
        setOption(io_code::Recl, type_code::Integer4, as_value(&recl), 0);
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    return GUARDED(doIO());
}

void close_file(int unit, const char *status = nullptr)
{
    beginIO(CLOS);
    if (status)
        setOption(io_code::Status, type_code::Character, as_value(status), static_cast<int>(strlen(status)));
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    doIO();
}

char *format_a() { static Format f; static char *w = f.a().end(); return w; }

// ---- The interpreter on the console ---------------------------------------------

TEST(FortranIoFormats, ConsoleRecords)
{
    struct Case {
        const char *what;
        std::function<char *()> format;
        std::vector<std::string> items;
        std::string console;
    };
    static Format hello, tabs, slashes, trailingX, trailingColon, a2, groups, nested, dollar;
    const Case cases[] = {
        {"literal only", [] { return hello.literal("HELLO").end(); }, {}, "HELLO\r\n"},
        {"T and TL", [] { return tabs.with(format_code::T, 10).literal("AB").with(format_code::TL, 5).literal("X").end(); },
         {}, "      X  AB\r\n"},
        {"a double slash", [] { return slashes.literal("A").with(format_code::Slash, 2).literal("B").end(); }, {},
         "A\r\n\r\nB\r\n"},
        {"a trailing X does not lengthen the record", [] { return trailingX.a().with(format_code::X, 5).end(); },
         {"x"}, "x\r\n"},
        {"a colon carries the X out",
         [] { return trailingColon.a().with(format_code::X, 5).control(format_code::Colon).end(); }, {"x"},
         "x     \r\n"},
        {"reversion after every item", [] { return a2.a(2).end(); }, {"ab", "cd", "ef"}, "ab\r\ncd\r\nef\r\n"},
        {"reversion to the rightmost outer group, with its repeat",
         [] { return groups.with(format_code::X, 1).open(2).a(2).with(format_code::X, 1).close().a(3).end(); },
         {"11", "22", "333", "44", "55", "666"}, " 11 22 333\r\n44 55 666\r\n"},
        {"an inner group repeats within the outer pass",
         [] { return nested.open(2).open(3).a(2).close().close().end(); }, {"aa", "bb", "cc", "dd"},
         "aabbccdd\r\n"},
        {"$ leaves the line open", [] { return dollar.literal("AB").control(format_code::Dollar).end(); }, {}, "AB"},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::Outcome o = write_items(6, c.format(), c.items);
        EXPECT_TRUE(o.ending == Ending::Returned) << c.what << ": error " << o.fatalNumber;
        EXPECT_EQ(fake::console, c.console) << c.what;
    }

    // Non-advancing WRITEs continue the line; $ too.
    fake::fresh_io();
    static Format ab, cd;
    Specifiers no;
    no.advance = "NO";
    write_items(6, ab.literal("AB").end(), {}, no);
    write_items(6, cd.literal("CD").end(), {});
    EXPECT_EQ(fake::console, "ABCD\r\n");

    // A BACKSPACE of the console leaves its later records alone.
    fake::fresh_io();
    beginIO(BACK);
    int six = 6;
    setOption(io_code::Unit, type_code::Integer4, as_value(&six), 0);
    doIO();
    EXPECT_TRUE(write_items(6, format_a(), {"after"}).ending == Ending::Returned);
    EXPECT_TRUE(write_items(6, format_a(), {"again"}).ending == Ending::Returned);
    EXPECT_EQ(fake::console, "after\r\nagain\r\n");

    // A record of one blank is an empty line; GUI mode tells the window first.
    fake::fresh_io();
    write_items(6, format_a(), {" "});
    EXPECT_EQ(fake::console, "\r\n");
    io.ioGuiMode = 1;
    write_items(6, format_a(), {"w"});
    EXPECT_EQ(fake::windowNoUpdates, 1);
}

TEST(FortranIoFormats, FormatErrors)
{
    struct Case {
        const char *what;
        int action;
        std::function<char *()> format;
        int items;
        int error;
    };
    static Format literalOnly, deep, literalIn, dollarIn, pictureIn, noDescriptorAfterReversion;
    const Case cases[] = {
        {"reverting with no data descriptor", WSF, [] { return literalOnly.literal("HELLO").end(); }, 1, 59},
        {"21 levels", WSF,
         [] {
             for (int i = 0; i < 20; ++i)
                 deep.open();
             deep.a();
             for (int i = 0; i < 20; ++i)
                 deep.close();
             return deep.end();
         },
         1, 109},
        {"a literal in a READ", RSF, [] { return literalIn.literal("X").a().end(); }, 1, 71},
        {"$ in a READ", RSF, [] { return dollarIn.control(format_code::Dollar).a().end(); }, 1, 142},
        {"a picture in a READ", RSF, [] { return pictureIn.literal("99", format_code::Picture).end(); }, 1, 136},
        // The reversion point leads to no data descriptor: the records would never end.
        {"reverting twice for one item", WSF,
         [] { return noDescriptorAfterReversion.a().open().literal("X").close().end(); }, 2, 59},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        fake::consoleInput = "abc\n";
        std::vector<std::string> items(static_cast<size_t>(c.items), std::string("a"));
        Specifiers s;
        s.iostat = true;
        fake::Outcome o = c.action == WSF ? write_items(6, c.format(), items, s) : read_items(5, c.format(), items, s);
        EXPECT_TRUE(o.ending == Ending::Resumed) << c.what << ": ending " << static_cast<int>(o.ending);
        EXPECT_EQ(ios, c.error) << c.what;
    }
}

// Compiled words handed over with their count are checked before the
// statement runs; a run-time format's words after it is compiled.
TEST(FortranIoFormats, MalformedFormats)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> words;   // after the count
        int error;
    };
    const uint16_t A = format_head(format_code::A, 3), X = format_head(format_code::X, 2);
    const uint16_t level = format_head(format_code::LevelStart, 3);
    const uint16_t group_end = format_head(format_code::GroupEnd, 2);
    const uint16_t end = format_head(format_code::EndOfFormat, 2);
    const Case cases[] = {
        {"no level start first", {A, 0, 0, end, 3}, 83},
        {"no end of format", {kLevelWord, 0, 1, A, 0, 0}, 74},
        {"an item past the words", {kLevelWord, 0, 1, format_head(format_code::A, 9), 0, 0, end, 6}, 74},
        {"a group end leading elsewhere", {kLevelWord, 0, 1, level, 0, 2, A, 0, 0, group_end, 3, end, 11}, 74},
        {"a group end with no group", {kLevelWord, 0, 1, A, 0, 0, group_end, 3, end, 8}, 74},
        {"a group left open", {kLevelWord, 0, 1, level, 0, 2, A, 0, 0, end, 9}, 74},
        {"reverting into the middle", {kLevelWord, 0, 1, X, 1, A, 0, 0, end, 3}, 74},
        {"reverting past the start", {kLevelWord, 0, 1, A, 0, 0, end, 600}, 74},
    };
    for (const Case &c : cases) {
        fake::fresh_io();
        std::vector<uint16_t> words{static_cast<uint16_t>(c.words.size())};
        words.insert(words.end(), c.words.begin(), c.words.end());
        Specifiers s;
        s.iostat = true;
        fake::Outcome o = write_items(6, as_value(words.data()), {"abc"}, s);
        EXPECT_TRUE(o.ending == Ending::Resumed) << c.what;
        EXPECT_EQ(ios, c.error) << c.what;
        EXPECT_TRUE(fake::console.empty()) << c.what;
    }

    // The checked forms run: reverting to the rightmost outer group.
    fake::fresh_io();
    static Format reverting;
    write_items(6, reverting.literal("<").open().a().close().literal(">").end(), {"a", "b"});
    EXPECT_EQ(fake::console, "<a>\r\nb>\r\n");
}

// Run-time formats (FMT= text): a number no word holds, a literal longer
// than one item holds, a text longer than the first word buffer.
TEST(FortranIoFormats, RunTimeFormatBounds)
{
    auto write_text = [](const std::string &format, const std::vector<std::string> &items) {
        beginIO(WSF);
        setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
        setOption(io_code::Err, 0, as_value(&errLabel), 0);
        setOption(io_code::FormatText, type_code::Character, as_value(format.data()),
                  static_cast<int>(format.size()));
        int unit = 6;
        setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
        ios = -99;
        auto body = [&] {
            doIO();
            for (const std::string &item : items) {
                int one = 1;
                CH__WSF(as_value(item.data()), &one, static_cast<int>(item.size()));
            }
            WSF2__();
        };
        return GUARDED(body());
    };
    fake::fresh_io();
    fake::Outcome o = write_text("(A65536)", {"x"});
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_EQ(ios, 53);
    o = write_text("(70000X,A)", {"x"});
    EXPECT_EQ(ios, 53);

    const std::string long_text(5000, 'q');
    fake::console.clear();
    o = write_text("('" + long_text + "')", {});
    EXPECT_TRUE(o.ending == Ending::Returned) << "error " << ios << " " << o.fatalNumber;
    EXPECT_TRUE(fake::console == long_text + "\r\n") << fake::console.size();

    // 4,000 items of three words: more than the first buffer's 10,000.
    std::string many = "(";
    for (int i = 0; i < 4000; ++i)
        many += "A1,";
    many.back() = ')';
    fake::console.clear();
    o = write_text(many, std::vector<std::string>(4000, "z"));
    EXPECT_TRUE(o.ending == Ending::Returned) << "error " << ios << " " << o.fatalNumber;
    EXPECT_TRUE(fake::console == std::string(4000, 'z') + "\r\n") << fake::console.size();
}

// Fields beyond the record and positions past its prepared end.
TEST(FortranIoFormats, RecordRoom)
{
    // A slash in a non-advancing WRITE puts CR LF into the record: it must
    // fit like any field.
    fake::fresh_io();
    static Format manySlashes, fewSlashes;
    Specifiers no;
    no.advance = "NO";
    no.iostat = true;
    fake::Outcome o = write_items(6, manySlashes.literal("A").with(format_code::Slash, 20000).end(), {}, no);
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_EQ(ios, 69);
    write_items(6, fewSlashes.literal("A").with(format_code::Slash, 2).literal("B").end(), {}, no);
    EXPECT_EQ(fake::console, "A\r\n\r\nB");

    // A position reached at once past the prepared end of an output record
    // is blank-filled up to it, whatever the buffer held before.
    fake::fresh_io();
    static Format far;
    write_items(6, format_a(), {std::string(300, 'z')});
    fake::console.clear();
    no.iostat = false;
    write_items(6, far.literal("X").with(format_code::T, 100).literal("Y").end(), {}, no);
    EXPECT_EQ(fake::console, "X" + std::string(98, ' ') + "Y");

    // ... and a position past the record itself is refused, not written out.
    fake::fresh_io();
    static Format beyond;
    no.iostat = true;
    o = write_items(6, beyond.with(format_code::T, 40000).end(), {}, no);
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_EQ(ios, 69);
    EXPECT_TRUE(fake::console.empty());

    // So is one in a non-advancing READ, whose partial record is saved
    // with its position.
    for (int code : {format_code::T, format_code::TR, format_code::X}) {
        fake::fresh_io();
        fake::consoleInput = "abcdef\n";
        Format past;
        std::vector<std::string> items{"="};
        o = read_items(5, past.a(1).with(code, 60000).end(), items, no);
        EXPECT_TRUE(o.ending == Ending::Resumed) << code;
        EXPECT_EQ(ios, 69) << code;
        EXPECT_EQ(items[0], "a");
    }
    no.iostat = false;

    // A broken word (no word count) is stepped over.
    fake::fresh_io();
    static Format broken;
    broken.control(0);
    char *words = broken.literal("ok").end();
    reinterpret_cast<uint16_t *>(words)[4] = 0;
    EXPECT_TRUE(write_items(6, words, {}).ending == Ending::Returned);
    EXPECT_EQ(fake::console, "ok\r\n");

    // PAD='NO' concerns input: output records are filled as ever.
    fake::fresh_io();
    io.units->getUnit(6)->status[IOStatus::PadNo] = 1;
    static Format pad;
    o = write_items(6, pad.with(format_code::T, 70).literal("P").end(), {});
    EXPECT_TRUE(o.ending == Ending::Returned);
    EXPECT_EQ(fake::console, std::string(69, ' ') + "P\r\n");

    // Internal files: a field longer than the record is error 67; a record
    // may be padded within the internal file, never past it.
    fake::fresh_io();
    char record[10] = {'#', '#', '#', '#', '#', '#', '#', '#', '#', '#'};
    Specifiers internal;
    internal.internal = record;
    internal.internalLength = 10;
    static Format hello, twoRecords;
    write_items(-1, hello.literal("HELLO").end(), {}, internal);
    EXPECT_EQ(std::string(record, 10), "HELLO     ");
    internal.iostat = true;
    o = write_items(-1, twoRecords.literal("A").with(format_code::Slash, 1).literal("B").end(), {}, internal);
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_EQ(ios, 89);
    o = write_items(-1, format_a(), {"12345678901"}, internal);
    EXPECT_EQ(ios, 67);

    char three[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    Specifiers small;
    small.internal = three;
    small.internalLength = 3;
    small.iostat = true;
    std::vector<std::string> items{std::string(10, '=')};
    o = read_items(-1, format_a(), items, small);
    EXPECT_EQ(ios, 67);
    small.internalRecords = 2;
    items = {std::string(5, '=')};
    o = read_items(-1, format_a(), items, small);
    EXPECT_TRUE(o.ending == Ending::Returned);
    EXPECT_EQ(items[0], "abc  ");
}

// ---- Record routes by unit kind --------------------------------------------------

TEST(FortranIoRecordRoutes, DiskRecords)
{
    fake::fresh_io();
    EXPECT_TRUE(open_file(20, "seq.txt").ending == Ending::Returned);
    static Format blank, trailing, noBlanks;
    write_items(20, format_a(), {"   "});
    write_items(20, format_a(), {"AB   "});
    Specifiers no;
    no.advance = "NO";
    write_items(20, format_a(), {"CD  "}, no);
    write_items(20, format_a(), {"E"});
    close_file(20);
    EXPECT_EQ(fake::files["seq.txt"], " \r\nAB\r\nCD  E\r\n");

    // A first WRITE at the start of an existing file empties it; appended
    // to, the file keeps its records.
    fake::files["old.txt"] = "old record\r\n";
    open_file(21, "old.txt");
    write_items(21, format_a(), {"new"});
    close_file(21);
    EXPECT_EQ(fake::files["old.txt"], "new\r\n");
    open_file(21, "old.txt", {{io_code::Position, "APPEND"}});
    write_items(21, format_a(), {"more"});
    close_file(21);
    EXPECT_EQ(fake::files["old.txt"], "new\r\nmore\r\n");

    // Read back: "AB\r\nC" is AB, C, then the end of file; a tab reads as
    // blanks to the next multiple of 8.
    fake::files["in.txt"] = "AB\r\nC";
    open_file(22, "in.txt");
    std::vector<std::string> items{"====="};
    read_items(22, format_a(), items);
    EXPECT_EQ(items[0], "AB   ");
    read_items(22, format_a(), items);
    EXPECT_EQ(items[0], "C    ");
    Specifiers status;
    status.iostat = true;
    fake::Outcome o = read_items(22, format_a(), items, status);
    EXPECT_TRUE(o.ending == Ending::Resumed);
    EXPECT_EQ(ios, -1);
    EXPECT_EQ(io.units->getUnit(22)->status[IOStatus::AtEndOfFile], 1);
    close_file(22);
    fake::files["tab.txt"] = "A\tB\n";
    open_file(23, "tab.txt");
    items = {std::string(10, '=')};
    read_items(23, format_a(), items);
    EXPECT_EQ(items[0], "A       B ");

    // A WRITE after a READ ends the file at the record it writes.
    fake::files["rw.txt"] = "one\r\ntwo\r\nthree\r\n";
    open_file(24, "rw.txt");
    items = {"==="};
    read_items(24, format_a(), items);
    write_items(24, format_a(), {"TWO"});
    close_file(24);
    EXPECT_EQ(fake::files["rw.txt"], "one\r\nTWO\r\n");

    // CLOSE (STATUS='DELETE') removes the file; REWIND reads from the start.
    open_file(25, "gone.txt");
    write_items(25, format_a(), {"x"});
    close_file(25, "DELETE");
    EXPECT_EQ(fake::files.count("gone.txt"), 0u);
    open_file(26, "again.txt");
    write_items(26, format_a(), {"first"});
    beginIO(RWIN);
    int unit = 26;
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    doIO();
    items = {"====="};
    read_items(26, format_a(), items);
    EXPECT_EQ(items[0], "first");
    close_file(26);

    // A full disk: a sequential record is a system error; so is the output
    // still in the buffer when CLOSE finds no room for it.
    open_file(27, "full.txt");
    fake::diskLimit = 2;
    o = write_items(27, format_a(), {std::string(10000, 'F')});
    EXPECT_TRUE(o.ending == Ending::Fatal);
    EXPECT_EQ(o.fatalText, "Win32 error detected in WrSeqFrm : Unknown error");
    fake::fresh_io();   // the program would have ended
    fake::diskLimit = 2;
    open_file(29, "full2.txt");
    write_items(29, format_a(), {"ABCDEFGH"});
    o = GUARDED(close_file(29));
    EXPECT_TRUE(o.ending == Ending::Fatal);
    EXPECT_EQ(o.fatalText, "Win32 error detected in IO_close : Unknown error");
    EXPECT_TRUE(io.units->getUnit(29) == nullptr);
    fake::fresh_io();

    // A file name longer than a path: refused with the system's error, and
    // no file is opened under a cut name.
    beginIO(OPEN);
    std::string longName(300, 'q');
    ios = 0;
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::Err, 0, as_value(&errLabel), 0);
    setOption(io_code::File, type_code::Character, longName.data(), 300);
    unit = 28;
    setOption(io_code::Unit, type_code::Integer4, as_value(&unit), 0);
    o = GUARDED(doIO());
    EXPECT_EQ(ios, 10206);
    EXPECT_TRUE(io.units->getUnit(28) == nullptr);
}

// A transparent unit: bytes without record structure, fields read from the
// file as they stand.
TEST(FortranIoRecordRoutes, TransparentRecords)
{
    fake::fresh_io();
    fake::files["bytes.bin"] = "ABCDEF\nGHI";
    open_file(32, "bytes.bin");
    Unit *unit = io.units->getUnit(32);
    unit->status[IOStatus::Transparent] = 1;
    static Format a3, skip;
    std::vector<std::string> items{"===", "==="};
    EXPECT_TRUE(read_items(32, a3.a(3).end(), items).ending == Ending::Returned);
    EXPECT_EQ(items[0] + items[1], "ABCDEF");
    // A slash reads up to the next line feed.
    items = {"==="};
    EXPECT_TRUE(read_items(32, skip.with(format_code::Slash, 1).a(3).end(), items).ending == Ending::Returned);
    EXPECT_EQ(items[0], "GHI");
    Specifiers status;
    status.iostat = true;
    read_items(32, a3.end(), items, status);
    EXPECT_EQ(ios, -1);
    close_file(32);

    fake::files["out.bin"] = "";
    open_file(33, "out.bin");
    io.units->getUnit(33)->status[IOStatus::Transparent] = 1;
    write_items(33, format_a(), {"ab  "});
    write_items(33, format_a(), {"cd"});
    close_file(33);
    EXPECT_EQ(fake::files["out.bin"], "abcd");   // no line ends; trailing blanks dropped as on any sequential file
}

TEST(FortranIoRecordRoutes, DirectRecords)
{
    fake::fresh_io();
    EXPECT_TRUE(open_file(30, "direct.txt", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}, 5).ending == Ending::Returned);
    Specifiers third;
    third.rec = 3;
    third.action = WDF;
    fake::Outcome written = write_items(30, format_a(), {"abc"}, third);
    EXPECT_TRUE(written.ending == Ending::Returned);
    EXPECT_EQ(written.fatalNumber, 0);
    const std::string filler = "     \r\n";
    EXPECT_EQ(fake::files["direct.txt"].substr(0, 14), filler + filler);
    std::vector<std::string> items{"===="};
    third.action = RDF;
    fake::Outcome o = read_items(30, format_a(), items, third);
    EXPECT_TRUE(o.ending == Ending::Returned);
    EXPECT_EQ(items[0], "abc ");
    close_file(30);
    EXPECT_EQ(fake::files["direct.txt"], filler + filler + "abc  \r\n");
    open_file(30, "direct.txt", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}, 5);
    EXPECT_EQ(io.units->getUnit(30)->recordCount, 3);
    Specifiers none;
    none.action = RDF;
    none.iostat = true;
    o = read_items(30, format_a(), items, none);   // REC= below 1
    EXPECT_EQ(ios, 95);
    close_file(30);

    // A direct record the disk has no room for: error 117 (Disk full).
    open_file(31, "big.txt", {{io_code::Access, "DIRECT"}, {io_code::Form, "FORMATTED"}}, 9000);
    fake::diskLimit = 100;
    Specifiers first;
    first.rec = 1;
    first.action = WDF;
    first.iostat = true;
    write_items(31, format_a(), {"xy"}, first);
    fake::diskLimit = -1;
    EXPECT_EQ(ios, 117);
}

TEST(FortranIoRecordRoutes, PrinterRecords)
{
    fake::fresh_io();
    open_file(40, "print.txt", {{io_code::Form, "PRINTER"}});
    for (const char *record : {" A", "0B", "+C", "-D"})
        write_items(40, format_a(), {record});
    close_file(40);
    EXPECT_EQ(fake::files["print.txt"], "A\r\n\r\nB\rC\r\r\n\n\nD\r\n");

    // A new page after a record: its line feed, then no line feed owed.
    open_file(41, "page.txt", {{io_code::Form, "PRINTER"}});
    write_items(41, format_a(), {" A"});
    write_items(41, format_a(), {"1B"});
    close_file(41);
    EXPECT_EQ(fake::files["page.txt"], "A\r\nB\r");
    std::vector<std::string> items{"x"};
    Specifiers status;
    status.iostat = true;
    open_file(41, "page.txt", {{io_code::Form, "PRINTER"}});
    read_items(41, format_a(), items, status);
    EXPECT_EQ(ios, 190);
}

// A unit of kind 2 (a text window or an edit box) or 0 (a driver routine).
Unit *bind(int number, int kind, int subKind, void *driver)
{
    Unit *unit = io.units->create(number, true);
    unit->kind = kind;
    unit->guiSubKind = subKind;
    unit->driver = driver;
    for (IOStatus::Flag f : {IOStatus::BlankNull, IOStatus::Formatted, IOStatus::ReadAllowed, IOStatus::WriteAllowed,
                             IOStatus::LastRead, IOStatus::LastWrite})
        unit->status[f] = 1;
    return unit;
}

struct DriverCall {
    std::string text;
    int capacity, length, action, hiddenLength;
};
std::vector<DriverCall> driverCalls;
int16_t driverStatus;
int32_t driverLength = 3;

void driver(char *text, int32_t *capacity, int32_t *length, int32_t *action, int16_t *status, int hidden)
{
    driverCalls.push_back({std::string(text, static_cast<size_t>(*action == WSF ? *length : 0)), *capacity,
                           *length, *action, hidden});
    if (*action == RSF) {
        memcpy(text, "XYZ", 3);
        *length = driverLength;
    }
    *status = driverStatus;
}

TEST(FortranIoRecordRoutes, WindowAndDriverRecords)
{
    fake::fresh_io();
    void *window = reinterpret_cast<void *>(0x1234), *editBox = reinterpret_cast<void *>(0x5678);
    bind(50, unit_kind::Window, 0, window);
    bind(51, unit_kind::Window, 1, editBox);
    write_items(50, format_a(), {"AB  "});
    Specifiers no;
    no.advance = "NO";
    write_items(50, format_a(), {"CD  "}, no);
    EXPECT_EQ(fake::windowText, "AB\r\nCD  ");
    EXPECT_TRUE(fake::lastWindow == window);
    EXPECT_EQ(fake::windowNoUpdates, 2);
    write_items(51, format_a(), {"one "});
    write_items(51, format_a(), {"two"});
    EXPECT_EQ(fake::editBoxText, "one\r\ntwo\r\n");
    EXPECT_TRUE(fake::lastEditBox == editBox);

    driverCalls.clear();
    driverStatus = 0;
    bind(52, unit_kind::Driver, 0, reinterpret_cast<void *>(&driver));
    write_items(52, format_a(), {"HELLO"});
    EXPECT_EQ(driverCalls.size(), 1u);
    EXPECT_EQ(driverCalls[0].text, "HELLO");
    EXPECT_EQ(driverCalls[0].length, 5);
    EXPECT_EQ(driverCalls[0].action, WSF);
    EXPECT_EQ(driverCalls[0].capacity, kDefaultBufferSize);
    EXPECT_EQ(driverCalls[0].hiddenLength, kDefaultBufferSize);
    std::vector<std::string> items{"====="};
    read_items(52, format_a(), items);
    EXPECT_EQ(items[0], "XYZ  ");
    EXPECT_EQ(driverCalls.back().action, RSF);
    // A length beyond the record's capacity is taken as the capacity.
    io.units->getUnit(52)->recl = 10;
    driverLength = 3000;
    items = {"==="};
    read_items(52, format_a(), items);
    EXPECT_EQ(io.current->filledTo - io.current->recordStart + 1, 10);
    io.units->getUnit(52)->recl = 0;
    driverLength = 3;
    driverStatus = 1;
    Specifiers status;
    status.iostat = true;
    write_items(52, format_a(), {"x"}, status);
    EXPECT_EQ(ios, 155);
}

}  // namespace
