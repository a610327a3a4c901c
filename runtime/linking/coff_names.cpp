// The name blocks of import libraries and DLLs: the archive's linker members,
// the DLL's export directory, the cut before the import-thunk names.
#include "coff_names.h"

namespace coff_names {

namespace {

// Locates the contiguous block of NUL-terminated names in an import library or DLL and reports its
// offset and size without loading the file. Access goes through the read callback of file_bytes,
// so open files and memory images share the same code. find_name_block checks the header and picks
// the archive or DLL search, which fills the caller's info. When a cut is requested,
// bytes_before_thunks shortens the block to end before the first import-thunk name.
constexpr int kWindow = 16000;

bool is_thunk_name(const char *name, const char *end)
{
    // The first character is not tested: __imp_foo matches through its second to fifth characters.
    return end - name >= 5 && name[1] == '_' && name[2] == 'i' && name[3] == 'm' && name[4] == 'p';
}

uint32_t little(const unsigned char *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t little16(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The size field of a member header: up to 10 decimal digits at offset 48,
// blank-padded.
uint32_t member_size(const unsigned char *header)
{
    // Reading stops at the first non-digit, so blank padding ends the number and a blank field
    // gives 0.
    uint32_t value = 0;
    for (int i = 48; i < 58 && header[i] >= '0' && header[i] <= '9'; ++i)
        value = value * 10 + (header[i] - '0');
    return value;
}

// The fifteen blanks matter: the long-names member starts with two slashes and must not match.
bool is_linker_member(const unsigned char *header) { return __builtin_memcmp(header, "/               ", 16) == 0; }

bool end_marker(const unsigned char *header) { return header[58] == 0x60 && header[59] == 0x0A; }

bool read_from_memory(const void *file, uint32_t offset, void *into, uint32_t count)
{
    const auto *m = static_cast<const memory_file *>(file);
    // Subtracting avoids a wrap in offset + count: with size 100 and offset 90, a count of 20 is
    // refused because only 10 bytes remain.
    if (offset > m->size || count > m->size - offset)
        return false;
    __builtin_memcpy(into, m->data + offset, count);
    return true;
}

// The first linker member, and the second (sorted) one when the archive has it.
int find_archive_names(const file_bytes &f, Importsyminfo *info, int flags)
{
    uint32_t file_size = f.size;
    unsigned char header[60], count_word[4];
    if (!f.read(8, header, sizeof header) || !end_marker(header))
        return damaged;
    // Without a linker member the result is still done, and info stays as the caller left it.
    if (!is_linker_member(header))
        return done;
    if (!f.read(68, count_word, 4))
        return damaged;
    // The first member's count is big-endian, unlike the second's numbers. Member contents are
    // padded to an even length, so 101 becomes 102.
    uint32_t count = sgetl(count_word), length = (member_size(header) + 1) & ~1u;
    if (length < 4 || length > file_size - 68 || count > (length - 4) / 4)
        return damaged;
    info->kind = 1;
    // The contents start at 68, after the 8-byte signature and the 60-byte header. With length 200
    // and count 10, the names start at 112 and take 156 bytes.
    info->offset = 68 + 4 + 4 * count;
    info->size = length - 4 - 4 * count;
    uint32_t second = 68 + length;
    unsigned char next[60], words[4];
    // If no second linker member is found here, the result from the first one stands.
    if (second + 60 + 4 <= file_size && f.read(second, next, sizeof next) && end_marker(next) &&
        is_linker_member(next) && f.read(second + 60, words, 4)) {
        uint32_t next_length = (member_size(next) + 1) & ~1u;
        uint32_t members = little(words);
        unsigned char n_word[4];
        if (next_length > file_size - second - 60 || members > next_length / 4 ||
            !f.read(second + 64 + 4 * members, n_word, 4))
            return damaged;
        uint32_t symbols = little(n_word);
        // Ahead of the names lie two count words, 4 bytes per member and 2 per symbol: 3 members
        // and 5 symbols give 12 + 10 + 8 = 30.
        uint32_t fixed = 4 * members + 2 * symbols + 8;
        // Bounding symbols separately keeps the doubled value from wrapping past the length check.
        if (symbols > next_length / 2 || fixed > next_length)
            return damaged;
        info->offset = second + 60 + fixed;
        info->size = next_length - fixed;
        info->size_hint = 4;
        info->flags |= kSortedTable;
        if (flags & kCutRequested) {
            // The flag says that size is already cut. For the first member it stays clear, and
            // __copyImportSymbols shortens the copied names itself.
            info->flags |= kCutAtThunks;
            info->size = static_cast<uint32_t>(bytes_before_thunks(f, info->offset, info->size));
        }
    }
    return done;
}

}  // namespace

file_bytes memory_file::bytes() const { return {this, size, read_from_memory}; }

int bytes_before_thunks(const file_bytes &file, uint32_t offset, uint32_t length)
{
    char window[kWindow];
    // The prefix outlives a window, so a name split between two reads is still recognised: one
    // starting at byte 15998 has two characters in the first window and three in the next.
    char prefix[5];
    int prefix_length = 0;
    bool at_name_start = true;
    uint32_t name_start = 0;
    for (uint32_t done_bytes = 0; done_bytes < length;) {
        uint32_t piece = length - done_bytes < sizeof window ? length - done_bytes : sizeof window;
        if (!file.read(offset + done_bytes, window, piece))
            return static_cast<int>(done_bytes);
        for (uint32_t i = 0; i < piece; ++i) {
            if (at_name_start) {
                name_start = done_bytes + i;
                prefix_length = 0;
                at_name_start = false;
            }
            char c = window[i];
            if (prefix_length < 5) {
                prefix[prefix_length++] = c;
                // The result is where this name starts, so the NUL of the name before it is kept.
                if (prefix_length == 5 && is_thunk_name(prefix, prefix + 5))
                    return static_cast<int>(name_start);
            }
            if (c == 0)
                at_name_start = true;
        }
        done_bytes += piece;
    }
    return static_cast<int>(length);
}

int find_dll_names(const file_bytes &f, Importsyminfo *info, int flags)
{
    uint32_t file_size = f.size;
    unsigned char header[1024];
    if (!f.read(0, header, sizeof header))
        return wrong_kind;
    uint32_t pe = little(header + 60);
    // A limit of 896 keeps the export directory's address, at pe + 120, inside the 1024 bytes
    // read.
    if (pe > sizeof header - 24 - 96 - 8)
        return wrong_kind;
    uint16_t sections = little16(header + pe + 6);
    uint16_t optional_size = little16(header + pe + 20);
    uint32_t export_rva = little(header + pe + 24 + 96);
    uint32_t table = pe + 24 + optional_size;
    int32_t delta = 0;
    bool found = false;
    for (uint16_t i = 0; i < sections && !found; ++i) {
        unsigned char section[40];
        if (!f.read(table + 40u * i, section, sizeof section))
            return wrong_kind;
        uint32_t address = little(section + 12), raw_size = little(section + 16), raw_offset = little(section + 20);
        if (export_rva >= address && export_rva < address + raw_size) {
            // Adding delta turns an address into a file offset: for a section at 0x2000 stored at
            // 0x600 it is -0x1A00, so 0x2100 becomes 0x700. The name table and the names are
            // converted with the same delta, so they must lie in this section too.
            delta = static_cast<int32_t>(raw_offset - address);
            found = true;
        }
    }
    unsigned char directory[40];
    if (!found || !f.read(export_rva + delta, directory, sizeof directory))
        return wrong_kind;
    uint32_t count = little(directory + 24);
    uint32_t names_offset = little(directory + 32) + delta;
    // Each name needs a 4-byte table entry, so a larger count cannot fit in the file.
    if (count == 0 || count > file_size / 4 || names_offset > file_size)
        return damaged;
    // The block is taken as the span from the lowest to the highest name, whatever the order of
    // the table.
    uint32_t lowest = 0xFFFFFFFF, highest = 0, first_name_rva = 0;
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char word[4];
        if (!f.read(names_offset + 4 * i, word, 4))
            return damaged;
        uint32_t at = little(word) + delta;
        if (at < lowest) {
            lowest = at;
            first_name_rva = little(word);
        }
        if (at > highest)
            highest = at;
    }
    char last[1024];
    uint32_t available = highest < file_size ? file_size - highest : 0;
    uint32_t want = available < sizeof last ? available : sizeof last;
    if (want == 0 || !f.read(highest, last, want))
        return damaged;
    const char *nul = static_cast<const char *>(__builtin_memchr(last, 0, want));
    // The last name's end must be found within 1024 bytes, or before the end of the file if that
    // is nearer.
    if (!nul)
        return damaged;
    info->kind = 2;
    info->count = count;
    info->offset = lowest;
    // With lowest 0x700, highest 0x740 and a last name of 5 characters, the size is 64 + 5 + 1 =
    // 70.
    info->size = highest - lowest + static_cast<uint32_t>(nul - last) + 1;
    info->names_offset = names_offset;
    info->first_name = first_name_rva;
    info->size_hint = (info->size + 4 * count + 8) & ~3u;
    info->flags |= kSortedTable;
    if (flags & kCutRequested) {
        info->flags |= kCutAtThunks;
        info->size = static_cast<uint32_t>(bytes_before_thunks(f, info->offset, info->size));
    }
    return done;
}

int find_name_block(const file_bytes &file, int kind, int flags, Importsyminfo *info)
{
    // The zero fill gives files shorter than 1024 bytes defined contents for the header check.
    unsigned char first[1024] = {};
    file.read(0, first, file.size < sizeof first ? file.size : sizeof first);
    if (!is_validcoffheader(first, kind))
        return wrong_kind;
    return kind == 1 ? find_archive_names(file, info, flags) : find_dll_names(file, info, flags);
}

}  // namespace coff_names

using coff_names::is_thunk_name;

extern "C" {

int is_validcoffheader(const unsigned char *p, int kind)
{
    if (coff_names::little16(p) == 0xFFFF)
        return 0;
    if (kind == 1)
        return __builtin_memcmp(p, "!<arch>\n", 8) == 0;
    if (p[0] != 0x4D || p[1] != 0x5A)
        return 0;
    uint32_t pe = coff_names::little(p + 60);
    // The limit keeps the fields read below within the 1024 bytes that find_name_block supplies.
    if (pe > 1024 - 48 || __builtin_memcmp(p + pe, "PE\0\0", 4) != 0)
        return 0;
    uint16_t magic = coff_names::little16(p + pe + 24);
    if (magic != 0x10B && magic != 0)
        return 0;
    // The result is the masked bits, not 1. For kind 2 either bit is enough, so 0x0102 gives 2 and
    // is accepted.
    return coff_names::little16(p + pe + 22) & (kind == 2 ? 0x2002 : 0x0002);
}

uint32_t sgetl(const unsigned char *p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The NUL that ends the last name before the first import-thunk name.
const char *find_last_fortran_symbol(const char *block, int length)
{
    const char *end = block + length;
    for (const char *name = block; name < end;) {
        // If the first name is already a thunk the result is block - 1, from which
        // __copyImportSymbols gets length 0.
        if (is_thunk_name(name, end))
            return name - 1;
        const char *nul = static_cast<const char *>(__builtin_memchr(name, 0, static_cast<size_t>(end - name)));
        if (!nul)
            break;
        name = nul + 1;
    }
    // Without a thunk name the result is the block's last byte, even if the final name has no NUL.
    return end - 1;
}

}  // extern "C"
