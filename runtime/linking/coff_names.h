// The block of symbol names of an import library (a COFF archive) or of the
// exported names of a DLL, read from the file's bytes. Pure logic: the file
// is read through file_bytes (coff_lister.cpp reads it with the Windows file
// calls, the host tests from memory). Every size read from the file is
// checked against the file.
#pragma once

#include <brox/runtime.h>

#include <cstddef>
#include <cstdint>

namespace coff_names {

enum status : int { done = 0, cannot_open = 1, wrong_kind = 2, damaged = 3, buffer_too_small = 4, no_room = 5 };

constexpr uint8_t kSortedTable = 0x01;
constexpr uint8_t kCutAtThunks = 0x02;
constexpr int kCutRequested = 0x08;

// A file of `size` bytes; read_at copies exactly `count` bytes at `offset`
// into `into`, or answers false.
struct file_bytes {
    const void *file;
    uint32_t size;
    bool (*read_at)(const void *file, uint32_t offset, void *into, uint32_t count);

    bool read(uint32_t offset, void *into, uint32_t count) const { return read_at(file, offset, into, count); }
};

// A file held in memory.
struct memory_file {
    const unsigned char *data;
    uint32_t size;
    file_bytes bytes() const;
};

// The name block of the file, of kind 1 (archive) or 2 (DLL), into info;
// flags may ask for the cut before the first import-thunk name.
int find_name_block(const file_bytes &file, int kind, int flags, Importsyminfo *info);

// Where a DLL's exported names lie (kind 2 alone).
int find_dll_names(const file_bytes &file, Importsyminfo *info, int flags);

// The bytes of the block at `offset` (`length` long) before its first
// import-thunk name, read in windows of the file: a window the file cannot
// give ends the block there.
int bytes_before_thunks(const file_bytes &file, uint32_t offset, uint32_t length);

}  // namespace coff_names

extern "C" {

uint32_t sgetl(const unsigned char *p);
const char *find_last_fortran_symbol(const char *block, int length);

}
