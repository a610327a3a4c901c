// Statements under a format text of a single data descriptor, which the
// format cache recognises: the shape it finds, and statements that take the
// short ways of the item and end calls (or meet what sends them the general
// way) against the same statements under the compiled words of their formats,
// which always walk the words. Both must leave the same records, the same
// outcome and the same engine state after each call.
#include "item_lists.h"
#include "fortran_io/format_compiler.h"
#include "fortran_io/io_errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace item_lists;
namespace es = entry_suffix;

std::vector<uint16_t> compiled_words(const char *text, bool ansi)
{
    const int length = static_cast<int>(strlen(text));
    std::vector<uint16_t> words(static_cast<size_t>(format_compiler::max_words(length)) + 1);
    const format_compiler::Result r = format_compiler::compile(text, length, ansi, words.data() + 1);
    EXPECT_EQ(r.error, 0) << text;
    words.resize(static_cast<size_t>(r.words) + 1);
    words[0] = static_cast<uint16_t>(r.words);
    return words;
}

// ---- The shape --------------------------------------------------------------------

struct ShapeCase {
    const char *format;
    int code;   // 0: not a single descriptor
    int width, minDigits, decimals, exponentDigits, repeatLeft;
};

TEST(FortranIoSingleDescriptor, ShapeOfCompiledFormats)
{
    constexpr int Z = format_code::GroupEnd;   // as handed out
    const ShapeCase cases[] = {
        {"(A)", format_code::A, 0, -1, 0, 0, -1},
        {"(A8)", format_code::A, 8, -1, 0, 0, -1},
        {"(1A3)", format_code::A, 3, -1, 0, 0, 0},
        {"( a5 )", format_code::A, 5, -1, 0, 0, -1},
        {"(I8)", format_code::I, 8, -1, 0, 0, -1},
        {"(I5.3)", format_code::I, 5, 3, 0, 0, -1},
        {"(Z4)", Z, 4, -1, 0, 0, -1},
        {"(L3)", format_code::L, 3, -1, 0, 0, -1},
        {"(F8.3)", format_code::F, 8, -1, 3, -1, -1},
        {"(E12.4E3)", format_code::E, 12, -1, 4, 3, -1},
        {"(G10.2)", format_code::G, 10, -1, 2, -1, -1},
        {"(2A)", 0},
        {"(A,A)", 0},
        {"((A))", 0},
        {"(2(A))", 0},
        {"(SP,I5)", 0},
        {"(I5,:)", 0},
        {"('x',A)", 0},
        {"(A/)", 0},
        {"(1X)", 0},
        {"('text')", 0},
        {"(B'##')", 0},
    };
    for (const ShapeCase &c : cases) {
        const std::vector<uint16_t> words = compiled_words(c.format, false);
        const SingleDescriptor d = IO_single_descriptor(words.data() + 1, words.data() + words.size());
        EXPECT_EQ(d.code, c.code) << c.format;
        if (!c.code || d.code != c.code)
            continue;
        EXPECT_EQ(d.width, c.width) << c.format;
        EXPECT_EQ(d.minDigits, c.minDigits) << c.format;
        EXPECT_EQ(d.repeatLeft, c.repeatLeft) << c.format;
        if (d.realData) {
            EXPECT_EQ(d.decimals, c.decimals) << c.format;
            EXPECT_EQ(d.exponentDigits, c.exponentDigits) << c.format;
        }
    }
    // Words that end before the end word is whole, or lead elsewhere.
    const std::vector<uint16_t> a = compiled_words("(A)", false);
    EXPECT_EQ(IO_single_descriptor(a.data() + 1, a.data() + a.size() - 1).code, 0);
    std::vector<uint16_t> elsewhere = a;
    elsewhere.back() = static_cast<uint16_t>(elsewhere.back() - 1);
    EXPECT_EQ(IO_single_descriptor(elsewhere.data() + 1, elsewhere.data() + elsewhere.size()).code, 0);
}

// ---- Statements, by text and by compiled words --------------------------------------

// What the engine keeps of a statement between its calls, positions as
// offsets from where they lead.
struct State {
    std::vector<long> fields;
    std::string record;   // the record buffer up to where it is prepared
    bool operator==(const State &) const = default;
};

State state_now(const uint16_t *formatStart, const char *internal)
{
    const IO_type &b = *io.current;
    auto at = [](const void *p, const void *from) {
        return p ? static_cast<long>(static_cast<const char *>(p) - static_cast<const char *>(from)) : -99999L;
    };
    const bool words = b.formatWords && b.formatWords != reinterpret_cast<const uint16_t *>(1);
    State s;
    s.fields = {b.editCode, b.repeatLeft, b.fieldWidth, b.minDigits, b.decimals, b.exponentDigits,
                b.descriptorSeen, b.groupCounters[0], b.groupCounters[1], b.itemPending, b.pendingMove,
                b.formatTextFlag, b.busy, b.abandoned, b.spaceFilled, b.savedLength, b.blankNull, b.signMode,
                b.scaleFactor, b.dollarSeen, b.internalRecordsLeft, b.internalRecordLength,
                words ? at(b.formatWords, formatStart) : -1, b.formatEnd ? at(b.formatEnd, formatStart) : -1,
                at(b.recordPos, b.recordStart), at(b.highWater, b.recordStart), at(b.filledTo, b.recordStart),
                at(b.recordLast, b.recordStart), b.internalFile ? at(b.internalStart, internal) : -1,
                io.transferUnderWay};
    if (b.filledTo >= b.recordStart)
        s.record.assign(b.recordStart, static_cast<size_t>(b.filledTo - b.recordStart + 1));
    return s;
}

struct Outcome {
    std::string file;   // the internal file (or the console)
    int error;
    Ending ending;
    std::vector<State> states;   // after each item call and after the end call
};

struct StatementCase {
    const char *format;
    std::vector<Item> items;
    int recordLength;   // 0: unit 6
    int records;
    bool ansi;
    bool nonAdvancing;
    const char *expected;   // the file, or null when the case checks only that both agree
    int error;
};

// The items' bytes may lie in the internal file: `overlap` puts the first
// item there.
Outcome run_statement(const StatementCase &c, bool byText, bool overlap = false)
{
    fake::fresh_io();
    std::vector<Item> items = c.items;
    const std::vector<uint16_t> words = compiled_words(c.format, c.ansi);
    std::string file(static_cast<size_t>(c.recordLength * (c.records > 0 ? c.records : 1)), '#');
    Statement s;
    if (byText)
        s.formatText = c.format;
    else
        s.format = &words;
    if (c.recordLength) {
        s.internal = file.data();
        s.internalLength = c.recordLength;
        s.records = c.records;
    }
    s.ansi = c.ansi;
    s.nonAdvancing = c.nonAdvancing;
    Outcome run{};
    auto formatStart = [&]() -> const uint16_t * {
        if (!byText)
            return words.data() + 1;
        const uint16_t *end;
        return IO_run_time_format(c.format, static_cast<int>(strlen(c.format)), c.ansi, &end);
    };
    const fake::Outcome o = item_statements::transfer_items(true, s, [&] {
        for (Item &item : items) {
            if (overlap && &item == &items.front()) {
                int count = item.count;
                uintptr_t frame[5] = {0, 0, reinterpret_cast<uintptr_t>(file.data()),
                                      reinterpret_cast<uintptr_t>(&count), static_cast<uintptr_t>(item.length)};
                io_item_call(frame, entry_kind::WrSeqFrm * entry_selector::kItemKindStride + item.suffix);
            } else {
                item_call(true, item);
            }
            run.states.push_back(state_now(formatStart(), file.data()));
        }
    });
    run.states.push_back(state_now(formatStart(), file.data()));
    run.ending = o.ending;
    run.error = o.ending == Ending::Fatal ? o.fatalNumber : ios;
    run.file = c.recordLength ? file : fake::console;
    return run;
}

Item characters(const std::string &text, int count = 1)
{
    Item item(es::CH, count, static_cast<int>(text.size()));
    for (int i = 0; i < count; ++i)
        memcpy(item.element(i), text.data(), text.size());
    return item;
}

Item integer4(int32_t value)
{
    Item item(es::I4);
    memcpy(item.element(0), &value, 4);
    return item;
}

Item real8(double value)
{
    Item item(es::D8);
    memcpy(item.element(0), &value, 8);
    return item;
}

TEST(FortranIoSingleDescriptor, StatementsAgreeWithTheCompiledWords)
{
    const StatementCase cases[] = {
        // The short ways: one CHARACTER item under A or Aw.
        {"(A)", {characters("abcdefgh")}, 8, 1, false, false, "abcdefgh", 0},
        {"(A)", {characters("abc")}, 8, 1, false, false, "abc     ", 0},
        {"(A5)", {characters("abcdefgh")}, 8, 1, false, false, "abcde   ", 0},
        {"(A6)", {characters("xy")}, 8, 1, false, false, "    xy  ", 0},
        {"(1A)", {characters("abc")}, 4, 1, false, false, "abc ", 0},
        {"( a )", {characters("abc")}, 4, 1, false, false, "abc ", 0},
        {"(A)", {characters("abc")}, 4, 1, true, false, "abc ", 0},
        {"(A)", {characters("x")}, 3, 2, false, false, "x  ###", 0},
        // A field past the record, in the record or past the internal file.
        {"(A)", {characters("abcdefghij")}, 8, 1, false, false, nullptr, io_error::CharacterBuffer},
        {"(A9)", {characters("abc")}, 8, 1, false, false, nullptr, io_error::CharacterBuffer},
        {"(A9)", {characters("abc")}, 8, 2, false, false, nullptr, io_error::CharacterBuffer},
        // More items, an array item, an item of no characters, no item.
        {"(A)", {characters("ab"), characters("cd")}, 4, 2, false, false, "ab  cd  ", 0},
        {"(A)", {characters("ab"), characters("cd")}, 4, 1, false, false, nullptr, io_error::PastInternalFile},
        {"(A)", {characters("ab", 3)}, 2, 3, false, false, "ababab", 0},
        {"(A)", {characters("")}, 4, 1, false, false, "    ", 0},
        {"(A)", {}, 4, 1, false, false, "    ", 0},
        {"(A)", {characters("ab")}, 4, 0, false, false, nullptr, io_error::PastInternalFile},
        // Formats of another shape, or a descriptor of another item.
        {"(2A)", {characters("ab"), characters("cd")}, 4, 1, false, false, "abcd", 0},
        {"(A,A)", {characters("ab")}, 4, 1, false, false, "ab  ", 0},
        {"('<',A)", {characters("ab")}, 4, 1, false, false, "<ab ", 0},
        {"(A,'>')", {characters("ab")}, 4, 1, false, false, "ab> ", 0},
        {"(I5)", {characters("ab")}, 8, 1, false, false, nullptr, io_error::FormatMismatch},
        {"(A)", {integer4(0x44434241)}, 4, 1, false, false, "ABCD", 0},
        {"(A)", {integer4(0x44434241)}, 4, 1, true, false, nullptr, io_error::AnsiAEditing},
        // ADVANCE='NO' and a unit other than an internal file.
        {"(A)", {characters("ab")}, 4, 1, false, true, nullptr, -1},
        {"(A)", {characters("abc")}, 0, 1, false, false, "abc\r\n", 0},
        // The first descriptor of other single-descriptor formats.
        {"(I8)", {integer4(-42)}, 8, 1, false, false, "     -42", 0},
        {"(I8)", {integer4(1), integer4(2)}, 8, 2, false, false, "       1       2", 0},
        {"(I5.3)", {integer4(7)}, 5, 1, false, false, "  007", 0},
        {"(I2)", {integer4(123)}, 4, 1, false, false, "**  ", 0},
        {"(Z4)", {integer4(255)}, 4, 1, false, false, "  FF", 0},
        {"(F8.3)", {real8(2.5)}, 8, 1, false, false, "   2.500", 0},
        {"(E12.4E3)", {real8(-0.5)}, 12, 1, false, false, nullptr, 0},
        {"(F8.3)", {integer4(1)}, 8, 1, false, false, nullptr, io_error::FormatMismatch},
    };
    for (const StatementCase &c : cases) {
        const std::string what = std::string(c.format) + " with " + std::to_string(c.items.size()) + " items";
        const Outcome text = run_statement(c, true), words = run_statement(c, false);
        if (c.expected)
            EXPECT_EQ(text.file, c.expected) << what;
        if (c.error >= 0)
            EXPECT_EQ(text.error, c.error) << what;
        EXPECT_EQ(text.file, words.file) << what;
        EXPECT_EQ(text.error, words.error) << what;
        EXPECT_EQ(text.ending, words.ending) << what;
        ASSERT_EQ(text.states.size(), words.states.size()) << what;
        for (size_t i = 0; i < text.states.size(); ++i)
            EXPECT_TRUE(text.states[i] == words.states[i]) << what << ", after call " << i + 1;
    }
}

// The error comes before the format is taken: the text stays to be compiled.
TEST(FortranIoSingleDescriptor, ItemInTheInternalFile)
{
    const StatementCase c{"(A)", {characters("abcd")}, 8, 1, false, false, nullptr, 0};
    const Outcome words = run_statement(c, false, true), text = run_statement(c, true, true);
    EXPECT_EQ(text.error, io_error::ItemInInternalFile);
    EXPECT_EQ(text.error, words.error);
    EXPECT_EQ(text.file, words.file);
    ASSERT_EQ(text.states.size(), 1u);   // after the end call
    EXPECT_EQ(io.current->formatTextFlag, 1);
    EXPECT_EQ(io.current->formatWords, reinterpret_cast<const uint16_t *>(1));
    EXPECT_EQ(io.current->descriptorSeen, 0);
    EXPECT_EQ(io.current->recordPos, io.current->recordStart);
}

// The end call at the end of the format takes the walk's one step: the end
// word handed out with its offset as the repeat count less one, the words
// left behind it.
TEST(FortranIoSingleDescriptor, EndAtTheEndOfTheFormat)
{
    struct EndCase {
        const char *format;
        Item item;
        int endWord;   // the index of the end word
    };
    const EndCase cases[] = {
        {"(A)", characters("ab"), 6},
        {"(I5)", integer4(3), 6},
        {"('x',A)", characters("ab"), 9},
        {"(A,1X)", characters("ab"), 8},
    };
    for (const EndCase &c : cases) {
        const StatementCase statement{c.format, {c.item}, 8, 1, false, false, nullptr, 0};
        for (bool byText : {true, false}) {
            const Outcome run = run_statement(statement, byText);
            EXPECT_EQ(run.error, 0) << c.format;
            const IO_type &b = *io.current;
            const std::vector<uint16_t> words = compiled_words(c.format, false);
            EXPECT_EQ(b.editCode, format_code::EndOfFormat) << c.format;
            EXPECT_EQ(b.repeatLeft, words[1 + c.endWord + 1] - 1) << c.format;
            EXPECT_EQ(b.fieldWidth, 0) << c.format;
            EXPECT_EQ(b.formatEnd - b.formatWords, 0) << c.format;
            EXPECT_EQ(b.busy, 0) << c.format;
        }
    }
}

// A statement that meets one format text after another: each statement
// takes its own text's words, and a statement under a text that fails gives
// its error every time, with the next statement as it would be alone.
TEST(FortranIoSingleDescriptor, TextsOneAfterAnother)
{
    const StatementCase a{"(A)", {characters("ab")}, 4, 1, false, false, "ab  ", 0};
    const StatementCase a3{"(A3)", {characters("abcd")}, 4, 1, false, false, "abc ", 0};
    const StatementCase bad{"(A", {characters("ab")}, 4, 1, false, false, nullptr, io_error::MissingClosingParenthesis};
    for (const StatementCase *c : {&a, &a3, &a, &a3}) {
        const Outcome run = run_statement(*c, true);
        EXPECT_EQ(run.file, c->expected) << c->format;
        EXPECT_EQ(run.error, 0) << c->format;
    }
    fake::fresh_io();
    for (int i = 0; i < 2; ++i) {
        std::string file(4, '#');
        Statement s;
        s.formatText = bad.format;
        s.internal = file.data();
        s.internalLength = 4;
        std::vector<Item> items = bad.items;
        transfer(true, s, items);
        EXPECT_EQ(ios, io_error::MissingClosingParenthesis);
        EXPECT_EQ(file, "####");
    }
    const Outcome after = run_statement(a, true);
    EXPECT_EQ(after.file, a.expected);
    EXPECT_EQ(after.error, 0);
}

}  // namespace
