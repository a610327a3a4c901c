// Whole statements through the statement entry API, for the GoogleTest
// programs on disk files: specifiers in order (the last performs the
// statement), records under '(A)' as the compiler emits it, files in the
// temporary folder.
#pragma once

#include "entry_calls.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

inline std::string temporary(const char *leaf)
{
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(sizeof folder, folder);
    return std::string(folder, n) + leaf;
}

inline std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// (A) as the compiler emits it: the word count, then the words.
inline uint16_t format_a[] = {8, 0x00D9, 0, 1, 0x00C1, 0, 0, 0x0097, 6};

// One statement: its specifiers in order, the last one performs it.
struct SpecifierValue {
    unsigned code;
    const void *value;
    int length;
};
inline void statement(const char *call, std::initializer_list<SpecifierValue> values)
{
    size_t i = 0;
    for (const SpecifierValue &s : values) {
        const unsigned last = ++i == values.size() ? kLast : 0;
        specifier_c(call, s.code | last, s.value, s.length);
    }
}

inline int32_t ios;
inline const SpecifierValue kIostat{code(IO_IOSTAT, T_I4) | kReturnOnError, &ios, 0};

inline SpecifierValue file_specifier(const std::string &path) { return {code(IO_FILE, T_CHAR), path.c_str(), static_cast<int>(path.size())}; }
inline SpecifierValue unit_specifier(const int &unit) { return {code(IO_UNIT, T_I4), &unit, 0}; }

// WRITE or READ (unit, '(A)', IOSTAT=ios [, REC=rec]) begun.
inline void begin_transfer(const char *call, const int &unit, const int32_t *rec)
{
    ios = -7;
    if (rec)
        statement(call, {kIostat, {code(IO_COMPILED_FORMAT, 0), format_a, 0}, {code(IO_REC, T_I4), rec, 0},
                         unit_specifier(unit)});
    else
        statement(call, {kIostat, {code(IO_COMPILED_FORMAT, 0), format_a, 0}, unit_specifier(unit)});
}

inline void write_record(const char *call, const int &unit, const std::string &text, const int32_t *rec = nullptr)
{
    begin_transfer(call, unit, rec);
    item_ch(strstr(call, "Dir") ? "_WrDirFrmCH" : "_WrSeqFrmCH", text.c_str(), 1, static_cast<int>(text.size()));
    end(strstr(call, "Dir") ? "_EndWrDirFrm" : "_EndWrSeqFrm");
}

inline std::string read_record(const char *call, const int &unit, int length, const int32_t *rec = nullptr)
{
    std::string item(static_cast<size_t>(length), '=');
    begin_transfer(call, unit, rec);
    item_ch(strstr(call, "Dir") ? "_RdDirFrmCH" : "_RdSeqFrmCH", item.data(), 1, length);
    end(strstr(call, "Dir") ? "_EndRdDirFrm" : "_EndRdSeqFrm");
    return item;
}

inline void close_unit(const int &unit, const char *status = nullptr)
{
    if (status)
        statement("_CloseC", {{code(IO_STATUS, T_CHAR), status, static_cast<int>(strlen(status))}, unit_specifier(unit)});
    else
        statement("_CloseC", {unit_specifier(unit)});
}

}  // namespace
