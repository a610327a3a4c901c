// The run-time format compiler: the words it writes for each kind of item,
// its errors (alone and through a statement's IOSTAT=), the formats it
// keeps between statements, and random texts over the format alphabet.
#include "fake_platform.h"
#include "format_structure.h"
#include "fortran_io/error_handler.h"
#include "fortran_io/format_compiler.h"
#include "fortran_io/statement_bodies.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fake::Ending;
using format_compiler::compile;
using format_compiler::max_words;

char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

struct Compiled {
    std::vector<uint16_t> words;
    int error;
};

// Compiles into words of exactly the room the compiler is promised.
Compiled compiled(const std::string &text, bool ansi = false)
{
    std::vector<uint16_t> words(static_cast<size_t>(max_words(static_cast<int>(text.size()))));
    const format_compiler::Result r = compile(text.data(), static_cast<int>(text.size()), ansi, words.data());
    words.resize(static_cast<size_t>(r.words));
    return {words, r.error};
}

std::string hex(const std::vector<uint16_t> &words)
{
    std::string s;
    char word[8];
    for (uint16_t w : words) {
        snprintf(word, sizeof word, "%s%04X", s.empty() ? "" : " ", w);
        s += word;
    }
    return s;
}

TEST(FortranFormatCompiler, WordsOfEveryItem)
{
    struct Case {
        const char *text;
        const char *words;
    };
    const Case cases[] = {
        {"(I5)", "00D9 0000 0001 00C9 0000 0005 0097 0006"},
        {"(2(I3, F6.2), A)", "00D9 0000 0001 00D9 0002 0002 00C9 0000 0003 0106 0000 0006 0002 009A 000A "
                             "00C1 0000 0000 0097 000F"},
        {"('AB''C')", "00D9 0000 0001 0108 0004 4241 4327 0097 0007"},
        {"(3/)", "00D9 0000 0001 008A 0003 0097 0005"},
        {"(//)", "00D9 0000 0001 008A 0002 0097 0005"},
        {"(1PE12.4)", "00D9 0000 0001 0090 0001 0105 0000 000C 0004 0097 0009"},
        {"(Z8.4, E12.4E3)", "00D9 0000 0001 011D 0000 0008 0004 0145 0000 000C 0004 0003 0097 000C"},
        {"(B'a''b')", "00D9 0000 0001 011B 0003 2761 0062 0097 0007"},
        // Blanks between tokens and between digits; letters in either case.
        {" ( 3 i 1 2 . 0 5 )", "00D9 0000 0001 0109 0003 000C 0005 0097 0007"},
        {"(b8,o5.3,z0)", "00D9 0000 0001 00CE 0000 0008 010F 0000 0005 0003 00DD 0000 0000 0097 000D"},
        {"(D10.3,G12.4E2,EN9.2,ES9.2E1)",
         "00D9 0000 0001 0104 0000 000A 0003 0147 0000 000C 0004 0002 0121 0000 0009 0002 "
         "0162 0000 0009 0002 0001 0097 0015"},
        {"(2L3,A,A7)", "00D9 0000 0001 00CC 0002 0003 00C1 0000 0000 00C1 0000 0007 0097 000C"},
        {"(-2P,F6.2)", "00D9 0000 0001 0090 FFFE 0106 0000 0006 0002 0097 0009"},
        {"(T5,TL2,TR3,4X)", "00D9 0000 0001 0094 0005 0095 0002 0096 0003 0098 0004 0097 000B"},
        {"(SP,SS,S,BN,BZ,:)", "00D9 0000 0001 0052 0051 0053 0042 0043 004B 0097 0009"},
        {"(3HA'b,\"x\"\"y\")", "00D9 0000 0001 0108 0003 2741 0062 0108 0003 2278 0079 0097 000B"},
        {"(A,$)", "00D9 0000 0001 00C1 0000 0000 005C 0097 0007"},
        {"(A\\ )", "00D9 0000 0001 00C1 0000 0000 005C 0097 0007"},
        // Slashes as separators, counted with a repeat, and as items.
        {"(A/2/A)", "00D9 0000 0001 00C1 0000 0000 008A 0001 008A 0002 00C1 0000 0000 0097 000D"},
        // Reversion to the rightmost outer group, past its own inner groups.
        {"(A,(A),2((A)))", "00D9 0000 0001 00C1 0000 0000 00D9 0000 0002 00C1 0000 0000 009A 0006 "
                           "00D9 0002 0002 00D9 0000 0003 00C1 0000 0000 009A 0006 009A 000B 0097 000D"},
        // No separator before a descriptor (outside ANSI mode), after kP, after slashes.
        {"(I5 F6.2)", "00D9 0000 0001 00C9 0000 0005 0106 0000 0006 0002 0097 000A"},
        {"(2PF4.1,1X)", "00D9 0000 0001 0090 0002 0106 0000 0004 0001 0098 0001 0097 000B"},
        {"(A//A)", "00D9 0000 0001 00C1 0000 0000 008A 0002 00C1 0000 0000 0097 000B"},
        {"()", "00D9 0000 0001 0097 0003"},
    };
    for (const Case &c : cases) {
        const Compiled r = compiled(c.text);
        EXPECT_EQ(r.error, 0) << c.text;
        EXPECT_EQ(hex(r.words), c.words) << c.text;
        EXPECT_EQ(format_structure_fault(r.words.data(), static_cast<int>(r.words.size())), "") << c.text;
    }
    // IO_parse_format_string over a NUL-ended copy gives the same words.
    const char text[] = "(2(I3, F6.2), A)";
    std::vector<uint16_t> words(static_cast<size_t>(max_words(sizeof text - 1)));
    words.resize(static_cast<size_t>(IO_parse_format_string(text, words.data())));
    EXPECT_EQ(hex(words), hex(compiled(text).words));
}

// Long texts: a literal longer than an item holds goes into several items,
// and a text ends at a NUL.
TEST(FortranFormatCompiler, LongLiteralsAndTheEndOfTheText)
{
    const std::string long_text(2500, 'q');
    const Compiled r = compiled("('" + long_text + "')");
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(format_structure_fault(r.words.data(), static_cast<int>(r.words.size())), "");
    std::vector<int> lengths;
    for (size_t i = 3; format_item_code(r.words[i]) == format_code::Hollerith; i += format_item_words(r.words[i]))
        lengths.push_back(r.words[i + 1]);
    EXPECT_EQ(lengths, (std::vector<int>{1018, 1018, 464}));

    const std::string with_nul("(A)\0garbage", 11);
    EXPECT_EQ(hex(compiled(with_nul).words), hex(compiled("(A)").words));
    EXPECT_EQ(compiled(std::string("(A\0)", 4)).error, 415);
}

struct ErrorCase {
    const char *text;
    bool ansi;
    int error;
};
const ErrorCase kErrorCases[] = {
    {"(E12.4E0)", false, 75},  {"(I5.6)", false, 54},  {"(Z3.4)", false, 55},  {"(B2.3)", false, 55},
    {"(F8)", false, 77},       {"(F8.)", false, 77},   {"(E9.2E)", false, 77}, {"(I)", false, 77},
    {"(L0)", false, 75},       {"(A0)", false, 75},    {"(T0)", false, 75},    {"(TL)", false, 77},
    {"(5T10)", false, 76},     {"(2'ab')", false, 76}, {"(3SP)", false, 76},   {"(X)", false, 77},
    {"(H)", false, 77},        {"(P)", false, 77},     {"(-I5)", false, 75},   {"(I-5)", false, 75},
    {"(3)", false, 59},        {"(A,3,A)", false, 59}, {"I5", false, 73},      {"", false, 73},
    {"(I5", false, 415},       {"('abc)", false, 415}, {"(9Habc)", false, 415}, {"(I5 (I2))", false, 74},
    {"(I5;I2)", false, 74},    {"(I5 F6.2)", true, 79}, {"(A'x')", true, 79},  {"(1PE12.4)", true, 0},
    {"($,I2)", false, 143},    {"(A,$,A)", false, 143}, {"(I2,$)", true, 141}, {"(A\\)", true, 141},
    {"(B'##')", true, 127},    {"(B'##')", false, 0},  {"(A65536)", false, 53}, {"(70000X)", false, 53},
};

TEST(FortranFormatCompiler, Errors)
{
    for (const ErrorCase &c : kErrorCases)
        EXPECT_EQ(compiled(c.text, c.ansi).error, c.error) << c.text << (c.ansi ? " in ANSI mode" : "");

    // Nesting: 64 levels compile, 65 do not; the interpreter takes 20.
    auto nested = [](int levels) { return std::string(levels, '(') + "I2" + std::string(levels, ')'); };
    EXPECT_EQ(compiled(nested(64)).error, 0);
    EXPECT_EQ(compiled(nested(65)).error, 72);
}

// WRITE (text, FMT=format, IOSTAT=ios) into an internal file.
int32_t ios;
int errLabel;
char record[64];

void begin_internal(int action, const std::string &format, bool ansi, char *target, int length)
{
    beginIO(action);
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::Err, 0, as_value(&errLabel), 0);
    if (ansi) {
        int32_t on = 1;
        setOption(io_code::AnsiMode, type_code::Integer4, as_value(&on), 0);
    }
    setOption(io_code::FormatText, type_code::Character, as_value(format.data()), static_cast<int>(format.size()));
    int32_t one = 1;
    setOption(io_code::InternalCharacter, type_code::Character, target, length);
    setOption(io_code::InternalRecords, type_code::Integer4, as_value(&one), 0);
}

void put_items(const std::vector<std::string> &items)
{
    for (const std::string &item : items) {
        int one = 1;
        CH__WSF(as_value(item.data()), &one, static_cast<int>(item.size()));
    }
}

// The statement's IOSTAT= value; `record` holds what it wrote.
int write_internal(const std::string &format, const std::vector<std::string> &items, bool ansi = false)
{
    memset(record, '.', sizeof record);
    ios = -99;
    begin_internal(WSF, format, ansi, record, sizeof record);
    const fake::Outcome o = GUARDED(doIO(); put_items(items); WSF2__());
    EXPECT_TRUE(o.ending != Ending::Fatal) << format << ": fatal " << o.fatalNumber;
    return ios == -99 ? 0 : ios;
}

std::string written(int n) { return std::string(record, static_cast<size_t>(n)); }

TEST(FortranFormatCompiler, ErrorsThroughIostat)
{
    fake::fresh_io();
    for (const ErrorCase &c : kErrorCases) {
        if (!c.error)
            continue;
        for (int time = 0; time < 2; ++time)   // every time: a text that fails is not kept
            EXPECT_EQ(write_internal(c.text, {"x"}, c.ansi), c.error) << c.text << " time " << time;
    }
    // The interpreter's own: 21 levels, and a format with no data descriptor.
    EXPECT_EQ(write_internal(std::string(21, '(') + "A" + std::string(21, ')'), {"x"}), 109);
    EXPECT_EQ(write_internal("('HELLO')", {"x"}), 59);
}

// The words of a text, given to a statement as compiled words (IOCode 60),
// make the same record as the text.
TEST(FortranFormatCompiler, TextAndItsWordsWriteAlike)
{
    struct Case {
        const char *format;
        bool integers;   // four INTEGER*4 items, else four CHARACTER items
    };
    const Case cases[] = {
        {"(A,'|',2(A2,1X),A)", false}, {"(2(A,:,'/'),A,A)", false}, {"('<',T5,A,TL3,A,'>',A,A)", false},
        {"(A2,2X,'next',3A1)", false}, {"(I5,2(I3,1X),I2)", true},  {"(Z8.4,1X,B8,O4,SP,I4)", true},
        {"(2(I0,','),2I6.3)", true},
    };
    const std::vector<std::string> items = {"one", "two", "six", "ten"};
    const int32_t numbers[] = {42, -7, 5, 123};
    fake::fresh_io();
    int32_t one = 1;
    for (const Case &c : cases) {
        const auto put = [&] {
            if (!c.integers)
                return put_items(items);
            io.current->itemSize = 4;
            I_WSF_main(as_value(numbers), 4);
        };
        memset(record, '.', sizeof record);
        const std::string text = c.format;   // read at the first item
        begin_internal(WSF, text, false, record, sizeof record);
        fake::Outcome o = GUARDED(doIO(); put(); WSF2__());
        ASSERT_TRUE(o.ending == Ending::Returned) << c.format;
        const std::string by_text = written(sizeof record);

        Compiled words = compiled(c.format);
        words.words.insert(words.words.begin(), static_cast<uint16_t>(words.words.size()));
        memset(record, '.', sizeof record);
        beginIO(WSF);
        setOption(io_code::CompiledFormat, 0, as_value(words.words.data()), 0);
        setOption(io_code::InternalCharacter, type_code::Character, record, sizeof record);
        setOption(io_code::InternalRecords, type_code::Integer4, as_value(&one), 0);
        o = GUARDED(doIO(); put(); WSF2__());
        EXPECT_TRUE(o.ending == Ending::Returned) << c.format;
        EXPECT_EQ(written(sizeof record), by_text) << c.format;
    }
    EXPECT_EQ(written(24), "42,-7,   005   123      ");
}

// Each statement keeps its own words: a statement nested in another's item
// list compiles other formats (enough to make the kept ones give way) and
// the outer statement's format goes on as it began.
TEST(FortranFormatCompiler, KeptFormatsPerStatement)
{
    fake::fresh_io();
    const uint16_t *end;
    const uint16_t *a = IO_run_time_format("(A)", 3, 0, &end);
    EXPECT_EQ(IO_run_time_format("(A)xyz", 3, 0, &end), a) << "compiled once";
    EXPECT_NE(IO_run_time_format("(A)", 3, 1, &end), a) << "kept by ANSI mode";
    EXPECT_NE(IO_run_time_format("(A) ", 4, 0, &end), a) << "kept by the whole text";

    EnableReentrantIO(1);
    char outer[32], inner[32];
    memset(outer, '.', sizeof outer);
    ios = -99;
    const std::string outer_format = "(A,'-',A,'-',A)";
    begin_internal(WSF, outer_format, false, outer, sizeof outer);
    const fake::Outcome o = GUARDED({
        doIO();
        put_items({"first"});
        for (int i = 0; i < 40; ++i) {
            const std::string format = "('inner" + std::to_string(i) + "',A)";
            begin_internal(WSF, format, false, inner, sizeof inner);
            doIO();
            put_items({"!"});
            WSF2__();
        }
        put_items({"second", "third"});
        WSF2__();
    });
    EnableReentrantIO(0);
    EXPECT_TRUE(o.ending == Ending::Returned);
    EXPECT_EQ(ios, 0);
    EXPECT_EQ(std::string(inner, 8), "inner39!");
    EXPECT_EQ(std::string(outer, 18), "first-second-third");
}

// Random texts over the format alphabet, up to 4096 characters and 100
// levels: each compiles into sound words or gives one of the compiler's
// errors, and nothing is read or written outside the text and the words
// (AddressSanitizer watches exact-size copies of both).
TEST(FortranFormatCompiler, RandomTexts)
{
    static const char *const pieces[] = {
        "(", "(", "2(", ")", ")", ",", ",", " ", "/", "3/", ":", "$", "\\", "'ab'", "'x''y'", "\"q\"",
        "'", "2H", "5Hhello", "B'##.#'", "A", "A5", "I5", "I0", "I5.3", "I3.9", "B8", "O4.2", "Z8", "F6.2",
        "F8", "D9.3", "E12.4", "E12.4E3", "E9.2E0", "G10.3", "EN9.2", "ES9.2E2", "L2", "L", "1P", "-2P",
        "+1P", "P", "SP", "SS", "S", "BN", "BZ", "T10", "TL2", "TR3", "T", "4X", "X", "3", "0", "99999",
        "-", "+", ".", "Q", "#", "i7", "a", "e", "t", "\0",
    };
    constexpr int kPieces = sizeof pieces / sizeof pieces[0];
    const std::vector<int> errors = {53, 54, 55, 59, 72, 73, 74, 75, 76, 77, 79, 127, 141, 143, 415};
    host::random_source rng(20261227);
    int compiledCount = 0;
    for (int n = 0; n < 100000; ++n) {
        const size_t limit = 1 + rng.below(4096);
        std::string text;
        int depth = 0;
        while (text.size() < limit) {
            const char *piece = pieces[rng.below(kPieces)];
            const size_t length = piece[0] ? strlen(piece) : 1;
            if (piece[0] == '(' && depth >= 100)
                continue;
            depth += piece[0] == '(' ? 1 : piece[0] == ')' ? -1 : 0;
            text.append(piece, length);
        }
        text.resize(limit);
        if (rng.below(4))
            text[0] = '(';
        const std::vector<char> exact(text.begin(), text.end());
        std::vector<uint16_t> words(static_cast<size_t>(max_words(static_cast<int>(exact.size()))));
        const bool ansi = rng.below(8) == 0;
        const format_compiler::Result r = compile(exact.data(), static_cast<int>(exact.size()), ansi, words.data());
        if (r.error) {
            ASSERT_NE(std::find(errors.begin(), errors.end(), r.error), errors.end()) << r.error << ": " << text;
            continue;
        }
        ++compiledCount;
        ASSERT_EQ(format_structure_fault(words.data(), r.words), "") << text;
    }
    EXPECT_GT(compiledCount, 100) << "the random texts should also make formats";
}

}  // namespace
