// What the item editors' host tests share: compiled formats built from
// their items, and formatted transfers through the item calls of the
// statement entry API over the fake platform.
#pragma once

#include "fake_platform.h"
#include "fortran_io/format_words.h"
#include "fortran_io/statement_bodies.h"
#include "fortran_io/statement_entries.h"

#include <cstring>
#include <string>
#include <vector>

namespace item_statements {

inline char *as_value(const void *p) { return const_cast<char *>(static_cast<const char *>(p)); }

// ---- Compiled formats ---------------------------------------------------------------

// One item of a compiled format: its edit code and the words after its head.
struct FormatItem {
    int code;
    std::vector<int> words;
};

// The words of the format (items): the word count, the level start, the
// items, the end of format leading back to the start.
inline std::vector<uint16_t> compiled(const std::vector<FormatItem> &items)
{
    std::vector<uint16_t> words{0, kLevelWord, 0, 1};
    for (const FormatItem &item : items) {
        words.push_back(format_head(item.code, static_cast<int>(item.words.size()) + 1));
        for (int w : item.words)
            words.push_back(static_cast<uint16_t>(w));
    }
    const int end = static_cast<int>(words.size()) - 1;
    words.push_back(format_head(format_code::EndOfFormat, 2));
    words.push_back(static_cast<uint16_t>(end));
    words[0] = static_cast<uint16_t>(words.size() - 1);
    return words;
}

// ---- Statements -------------------------------------------------------------------------

// The item call of a formatted sequential transfer for `count` items, as
// the entry stubs hand it over.
inline void item_call(bool write, unsigned suffix, void *items, int count)
{
    uintptr_t frame[5] = {0, 0, reinterpret_cast<uintptr_t>(items), reinterpret_cast<uintptr_t>(&count), 0};
    const unsigned kind = write ? entry_kind::WrSeqFrm : entry_kind::RdSeqFrm;
    io_item_call(frame, kind * entry_selector::kItemKindStride + suffix);
}

inline int32_t ios;
inline int errLabel, endLabel;

struct Statement {
    const std::vector<uint16_t> *format = nullptr;   // null: list-directed, or the text
    const char *formatText = nullptr;
    char *internal = nullptr;                        // `records` records of internalLength, else the unit
    int internalLength = 0;
    int records = 1;
    int unit = 6;
    bool ansi = false;
    bool nonAdvancing = false;
    bool end = false;                                // END= given
    int32_t *size = nullptr;                         // SIZE=
};

// One transfer with IOSTAT=: `items()` makes its item calls, then the end
// call; IOSTAT= is 0 when it returned.
template <typename Items>
fake::Outcome transfer_items(bool write, const Statement &s, Items items)
{
    beginIO(write ? WSF : RSF);
    ios = -99;
    setOption(io_code::Iostat, type_code::Integer4, as_value(&ios), 0);
    setOption(io_code::Err, 0, as_value(&errLabel), 0);
    if (s.end)
        setOption(io_code::End, 0, as_value(&endLabel), 0);
    if (s.ansi)
        setOption(io_code::AnsiMode, 0, nullptr, 0);
    if (s.format)
        setOption(io_code::CompiledFormat, 0, as_value(s.format->data()), 0);
    if (s.formatText)
        setOption(io_code::FormatText, type_code::Character, as_value(s.formatText),
                  static_cast<int>(strlen(s.formatText)));
    if (s.nonAdvancing) {
        setOption(io_code::Advance, type_code::Character, as_value("NO"), 2);
        setOption(io_code::Eor, 0, as_value(&errLabel), 0);
    }
    if (s.size)
        setOption(io_code::Size, type_code::Integer4, as_value(s.size), 0);
    if (s.internal) {
        setOption(io_code::InternalCharacter, type_code::Character, s.internal, s.internalLength);
        setOption(io_code::InternalRecords, type_code::Integer4, as_value(&s.records), 0);
    } else {
        setOption(io_code::Unit, type_code::Integer4, as_value(&s.unit), 0);
    }
    auto body = [&] {
        doIO();
        items();
        io_end_call(nullptr, write ? entry_kind::WrSeqFrm : entry_kind::RdSeqFrm);
    };
    fake::Outcome o = GUARDED(body());
    if (o.ending == fake::Ending::Returned)
        ios = 0;
    return o;
}

// One transfer with IOSTAT=: the items of `bytes` in one call, then the end.
inline fake::Outcome transfer(bool write, const Statement &s, unsigned suffix, std::vector<char> &bytes, int count)
{
    return transfer_items(write, s, [&] { item_call(write, suffix, bytes.data(), count); });
}

// WRITE (record, format, IOSTAT=ios) of `count` items of the kind `suffix`
// from `bytes`, on a fresh I/O system: the record of `length` characters.
inline std::string write_record(const std::vector<FormatItem> &items, unsigned suffix, std::vector<char> bytes,
                                int count, int length, bool ansi = false, bool checking = false)
{
    fake::fresh_io();
    fake::checking = checking;
    const std::vector<uint16_t> format = compiled(items);
    std::string record(static_cast<size_t>(length), '#');
    Statement s;
    s.format = &format;
    s.internal = record.data();
    s.internalLength = length;
    s.ansi = ansi;
    transfer(true, s, suffix, bytes, count);
    return record;
}

// READ (text, format, IOSTAT=ios) of `count` items of the kind `suffix`
// into `bytes`, on a fresh I/O system.
inline void read_record(const std::vector<FormatItem> &items, unsigned suffix, std::string text,
                        std::vector<char> &bytes, int count, bool ansi = false)
{
    fake::fresh_io();
    const std::vector<uint16_t> format = compiled(items);
    Statement s;
    s.format = &format;
    s.internal = text.data();
    s.internalLength = static_cast<int>(text.size());
    s.ansi = ansi;
    transfer(false, s, suffix, bytes, count);
}

}  // namespace item_statements
