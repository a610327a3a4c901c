// The statement entry API called as compiled code calls it, for the
// GoogleTest programs: entry codes, and calls by exported name.
#pragma once

#include "brox_test.h"

#include <cstdint>

namespace {

// Packs a specifier number, a value type and flag bits into one entry code, then looks up an
// export by name and calls it with that code. UNIT= as a 4-byte integer, sent last, is 22 | 2 << 8
// | kLast = 0x80000216.
constexpr unsigned kReturnOnError = 0x20000000, kLast = 0x80000000;
constexpr unsigned code(int iocode, int type) { return unsigned(iocode) | unsigned(type) << 8; }

enum { T_I2 = 1, T_I4 = 2, T_CHAR = 9, T_I1 = 10, T_I8 = 15 };
enum {
    IO_ACCESS = 1, IO_BLANK = 2, IO_FORM = 9, IO_IOSTAT = 11, IO_STATUS = 20, IO_UNIT = 22, IO_FILETYPE = 23,
    IO_INTERNAL = 27, IO_ENCODE = 30, IO_FORMAT_TEXT = 31, IO_INTERNAL_RECORDS = 34, IO_NAMELIST = 41,
    IO_SHARE = 43, IO_POSITION = 44, IO_ACTION = 45, IO_DELIM = 46, IO_PAD = 47, IO_ADVANCE = 48,
    IO_OUTCOME_END = 57, IO_OUTCOME_ERR = 59, IO_FILE = 7, IO_REC = 17, IO_RECL = 18, IO_COMPILED_FORMAT = 60
};

using Specifier = void (*)(unsigned, void *);
using SpecifierC = void (*)(unsigned, void *, int);
using Item = void (*)(void *, int *);
using ItemCH = void (*)(char *, int *, int);
using End = void (*)();

// F must be the export's exact prototype: Args are deduced from the caller, and only the cast to F
// decides how they are passed.
template <typename F, typename... Args>
void io_call(const char *name, Args... args)
{
    brox::fpu_guard guard;
    brox::exported<F>(name)(args...);
}

inline void specifier(const char *name, unsigned c, const void *value)
{
    io_call<Specifier>(name, c, const_cast<void *>(value));
}
inline void specifier_c(const char *name, unsigned c, const void *value, int length)
{
    io_call<SpecifierC>(name, c, const_cast<void *>(value), length);
}
inline void item_ch(const char *name, const char *item, int count, int length)
{
    // The count goes by address and points at this function's own parameter, so the address is
    // valid only until the call returns.
    io_call<ItemCH>(name, const_cast<char *>(item), &count, length);
}
inline void end(const char *name) { io_call<End>(name); }

}  // namespace
