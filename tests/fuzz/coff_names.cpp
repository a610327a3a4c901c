// The name-block reader over any file bytes, read as an import library
// (kind 1) and as a DLL (kind 2), with and without the cut before the
// import-thunk names. A status is one of the reader's; a block found lies in
// the file, and so do the DLL's name addresses; the cut block is no longer
// than the whole one. The block copied as __copyImportSymbols copies it, the
// last name before the thunks ends inside it.
#include "fuzz_support.h"
#include "runtime/linking/coff_names.h"

#include <cstring>

namespace {

using namespace coff_names;

void check(const unsigned char *file, uint32_t size, int kind, int flags)
{
    memory_file memory{file, size};
    Importsyminfo info{};
    int status = find_name_block(memory.bytes(), kind, flags, &info);
    fuzz::require(status >= done && status <= no_room, "a status the reader does not give");
    if (status != done)
        return;
    fuzz::require(info.offset <= size && info.size <= size - info.offset, "a block outside the file");
    if (info.kind == 2)
        fuzz::require(info.count > 0 && info.names_offset <= size && info.count <= (size - info.names_offset) / 4,
                      "the name addresses outside the file");
    // The block as the callers copy it, into a buffer of its size.
    char *block = static_cast<char *>(std::malloc(info.size ? info.size : 1));
    fuzz::require(memory.bytes().read(info.offset, block, info.size), "the block found cannot be read");
    int before = bytes_before_thunks(memory.bytes(), info.offset, info.size);
    fuzz::require(before >= 0 && static_cast<uint32_t>(before) <= info.size, "a cut past the block");
    if (info.size) {
        const char *last = find_last_fortran_symbol(block, static_cast<int>(info.size));
        fuzz::require(last >= block - 1 && last < block + info.size, "the last name ends outside the block");
    }
    std::free(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *file = static_cast<unsigned char *>(std::malloc(size ? size : 1));
    std::memcpy(file, data, size);
    auto length = static_cast<uint32_t>(size);
    for (int kind = 1; kind <= 2; ++kind) {
        check(file, length, kind, 0);
        check(file, length, kind, kCutRequested);
    }
    // The DLL reader alone, as __findDllSymbols calls it.
    memory_file memory{file, length};
    Importsyminfo info{};
    int status = find_dll_names(memory.bytes(), &info, 0);
    fuzz::require(status >= done && status <= no_room, "a status the DLL reader does not give");
    if (status == done)
        fuzz::require(info.offset <= length && info.size <= length - info.offset, "a DLL block outside the file");
    std::free(file);
    return 0;
}
