// Formatted WRITE and READ statements of one item call on an internal
// file, as compiled code makes them through the exports: under compiled
// format words or a format text, with IOSTAT=.
#pragma once

#include "entry_calls.h"

#include <string>
#include <vector>

namespace {

constexpr int kRecord = 24;
constexpr int IO_ANSI = 26;

// A compiled format around the words of its items: the word count, the
// level start, the items, the end of format leading back to the start.
inline std::vector<uint16_t> format(std::initializer_list<uint16_t> items)
{
    std::vector<uint16_t> words{0, 0x00D9, 0, 1};
    words.insert(words.end(), items);
    const uint16_t back = static_cast<uint16_t>(words.size() - 1);
    words.push_back(0x0097);
    words.push_back(back);
    words[0] = static_cast<uint16_t>(words.size() - 1);
    return words;
}

// WRITE (record, format, IOSTAT=ios) items, by the item call `call`.
inline std::string write_items(const std::vector<uint16_t> &words, const char *call, const void *items, int count,
                               int32_t &ios, bool ansi = false, int length = kRecord)
{
    std::string record(static_cast<size_t>(length), '#');
    ios = -7;
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_COMPILED_FORMAT, 0), words.data(), 0);
    if (ansi)
        specifier_c("_IniWrSeqFrmC", code(IO_ANSI, 0), nullptr, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record.data(), length);
    io_call<Item>(call, const_cast<void *>(items), &count);
    end("_EndWrSeqFrm");
    if (ios == -7)
        ios = 0;
    return record;
}

// READ (text, format, IOSTAT=ios) items, by the item call `call`.
inline void read_items(const std::vector<uint16_t> &words, const char *call, std::string text, void *items,
                       int count, int32_t &ios)
{
    ios = -7;
    specifier_c("_IniRdSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniRdSeqFrmC", code(IO_COMPILED_FORMAT, 0), words.data(), 0);
    specifier_c("_IniRdSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, text.data(), static_cast<int>(text.size()));
    io_call<Item>(call, items, &count);
    end("_EndRdSeqFrm");
    if (ios == -7)
        ios = 0;
}

// WRITE (record, FMT=text, IOSTAT=ios) value, by the item call `call`.
inline std::string write_with_text(const std::string &text, const char *call, const void *value, int32_t &ios,
                                   bool ansi = false, int length = kRecord)
{
    std::string record(static_cast<size_t>(length), '#');
    ios = -7;
    specifier_c("_IniWrSeqFrmC", code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_FORMAT_TEXT, T_CHAR), text.data(), static_cast<int>(text.size()));
    if (ansi)
        specifier_c("_IniWrSeqFrmC", code(IO_ANSI, 0), nullptr, 0);
    specifier_c("_IniWrSeqFrmC", code(IO_INTERNAL, T_CHAR) | kLast, record.data(), length);
    int one = 1;
    io_call<Item>(call, const_cast<void *>(value), &one);
    end("_EndWrSeqFrm");
    if (ios == -7)
        ios = 0;
    return record;
}

}  // namespace
