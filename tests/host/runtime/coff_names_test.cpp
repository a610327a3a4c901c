// The name-block reader (runtime/linking/coff_names.cpp) over files in
// memory: the import library and the DLL the cross build made, beside what
// the cross binutils list (nm -s, objdump -p); archives made here with both
// linker members; the cut before the import-thunk names; and damaged copies,
// of which every block found must lie inside the file.
#include "runtime/linking/coff_names.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace coff_names;
using bytes = std::vector<unsigned char>;

struct found_block {
    int status;
    Importsyminfo info;
    std::vector<std::string> names;
};

found_block find(const bytes &file, int kind, int flags = 0)
{
    memory_file memory{file.data(), static_cast<uint32_t>(file.size())};
    found_block found{};
    found.status = find_name_block(memory.bytes(), kind, flags, &found.info);
    bool inside = static_cast<uint64_t>(found.info.offset) + found.info.size <= file.size();
    EXPECT_TRUE(found.status != done || inside) << "a block at " << found.info.offset << ", " << found.info.size
                                                << " bytes, in a file of " << file.size();
    if (found.status == done && inside) {
        const auto *block = reinterpret_cast<const char *>(file.data() + found.info.offset);
        for (uint32_t i = 0; i < found.info.size;) {
            std::string name(block + i, strnlen(block + i, found.info.size - i));
            found.names.push_back(name);
            i += static_cast<uint32_t>(name.size()) + 1;
        }
    }
    return found;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The archive index of an import library, as nm -s lists it: "name in member".
std::vector<std::string> archive_index(const std::string &path)
{
    host::command_result listed = host::run(std::string(host::kCrossNm) + " -s " + host::quoted(path));
    EXPECT_EQ(listed.status, 0);
    std::vector<std::string> names;
    bool in_index = false;
    for (const std::string &line : lines_of(listed.output)) {
        if (line == "Archive index:") {
            in_index = true;
            continue;
        }
        if (in_index && line.empty())
            break;
        size_t in = line.rfind(" in ");
        if (in_index && in != std::string::npos)
            names.push_back(line.substr(0, in));
    }
    return names;
}

// The exported names of a DLL, as objdump -p lists them: "\t[   n] name".
std::vector<std::string> export_names(const std::string &path)
{
    host::command_result listed = host::run(std::string(host::kCrossObjdump) + " -p " + host::quoted(path));
    EXPECT_EQ(listed.status, 0);
    std::vector<std::string> names;
    bool in_table = false;
    for (const std::string &line : lines_of(listed.output)) {
        if (line.find("[Ordinal/Name Pointer] Table") == 0) {
            in_table = true;
            continue;
        }
        if (in_table && line.empty())
            break;
        size_t close = line.find("] ");
        if (in_table && line.rfind("\t[", 0) == 0 && close != std::string::npos)
            names.push_back(line.substr(close + 2));
    }
    return names;
}

// An archive member: its 60-byte header, the data, a padding byte to an even size.
bytes member(const std::string &name, const bytes &data)
{
    char header[61];
    std::snprintf(header, sizeof header, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name.c_str(), "0", "0", "0", "644",
                  data.size());
    bytes m(header, header + 60);
    m.insert(m.end(), data.begin(), data.end());
    if (data.size() % 2)
        m.push_back('\n');
    return m;
}

void put_big(bytes &b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<unsigned char>(v >> shift));
}

void put_little(bytes &b, uint32_t v, int size = 4)
{
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An archive with both linker members and one object member.
bytes archive_with_sorted_member(const std::vector<std::string> &names)
{
    bytes blob;
    for (const std::string &n : names)
        blob.insert(blob.end(), n.c_str(), n.c_str() + n.size() + 1);
    bytes first, second;
    put_big(first, static_cast<uint32_t>(names.size()));
    first.insert(first.end(), 4 * names.size(), 0);
    first.insert(first.end(), blob.begin(), blob.end());
    put_little(second, 1);
    put_little(second, 0);
    put_little(second, static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        put_little(second, 1, 2);
    second.insert(second.end(), blob.begin(), blob.end());
    bytes archive = {'!', '<', 'a', 'r', 'c', 'h', '>', '\n'};
    for (const bytes &m : {member("/", first), member("/", second), member("a.o/", bytes(4, 0))})
        archive.insert(archive.end(), m.begin(), m.end());
    return archive;
}

TEST(CoffNames, ImportLibraryBesideNm)
{
    std::string path = host::build_path("lib/libbroxlibc.dll.a");
    bytes file = host::read_file(path);
    ASSERT_FALSE(file.empty()) << path;
    found_block found = find(file, 1);
    ASSERT_EQ(found.status, done);
    EXPECT_EQ(found.info.kind, 1);
    EXPECT_EQ(found.info.flags, 0);   // the first linker member only
    std::vector<std::string> names = found.names;
    while (!names.empty() && (names.back().empty() || names.back() == "\n"))
        names.pop_back();   // the member's padding
    std::vector<std::string> listed = archive_index(path);
    ASSERT_GT(listed.size(), 1000u);
    EXPECT_EQ(names, listed);
    EXPECT_EQ(find(file, 2).status, wrong_kind);   // an archive is no DLL
}

TEST(CoffNames, DllBesideObjdump)
{
    std::string path = host::build_path("bin/broxlibc.dll");
    bytes file = host::read_file(path);
    ASSERT_FALSE(file.empty()) << path;
    found_block found = find(file, 2);
    ASSERT_EQ(found.status, done);
    EXPECT_EQ(found.info.kind, 2);
    EXPECT_EQ(found.info.flags, kSortedTable);
    std::vector<std::string> listed = export_names(path);
    ASSERT_GT(listed.size(), 1000u);
    EXPECT_EQ(found.info.count, listed.size());
    EXPECT_EQ(found.names, listed);
    EXPECT_EQ(find(file, 1).status, wrong_kind);   // a DLL is no archive
    // The same through the descriptor entry's reader.
    Importsyminfo direct{};
    memory_file memory{file.data(), static_cast<uint32_t>(file.size())};
    EXPECT_EQ(find_dll_names(memory.bytes(), &direct, 0), done);
    EXPECT_EQ(direct.offset, found.info.offset);
    EXPECT_EQ(direct.size, found.info.size);
}

TEST(CoffNames, SortedMemberAndTheCutBeforeThunks)
{
    bytes archive = archive_with_sorted_member({"_alpha", "_beta", "__imp__alpha", "__imp__beta"});
    found_block whole = find(archive, 1);
    ASSERT_EQ(whole.status, done);
    EXPECT_EQ(whole.info.flags, kSortedTable);
    EXPECT_EQ(whole.info.size_hint, 4u);
    EXPECT_EQ(whole.names, (std::vector<std::string>{"_alpha", "_beta", "__imp__alpha", "__imp__beta"}));
    found_block cut = find(archive, 1, kCutRequested);
    ASSERT_EQ(cut.status, done);
    EXPECT_EQ(cut.info.flags, kSortedTable | kCutAtThunks);
    EXPECT_EQ(cut.names, (std::vector<std::string>{"_alpha", "_beta"}));

    // Without the cut in the block, the copy finds its end: the NUL before the first thunk name.
    const char block[] = "_one\0_two\0__imp__one\0__imp__two";
    EXPECT_EQ(find_last_fortran_symbol(block, sizeof block), block + 9);
    const char none[] = "_one\0_two";
    EXPECT_EQ(find_last_fortran_symbol(none, sizeof none), none + sizeof none - 1);
}

// The cut reads the block in windows of the file: a thunk name across a
// window's edge is found; a window the file cannot give ends the block.
TEST(CoffNames, CutAcrossWindows)
{
    bytes file;
    std::string filler(99, 'n');
    while (file.size() < 15997)
        file.insert(file.end(), filler.c_str(), filler.c_str() + filler.size() + 1);
    file.resize(15997);
    file.push_back(0);
    uint32_t thunk = static_cast<uint32_t>(file.size());   // the name starts 2 bytes before the window's edge
    for (char c : std::string("__imp__x"))
        file.push_back(static_cast<unsigned char>(c));
    file.push_back(0);
    memory_file memory{file.data(), static_cast<uint32_t>(file.size())};
    EXPECT_EQ(bytes_before_thunks(memory.bytes(), 0, static_cast<uint32_t>(file.size())), static_cast<int>(thunk));
    bytes plain(40000, 'a');
    memory_file short_file{plain.data(), static_cast<uint32_t>(plain.size())};
    EXPECT_EQ(bytes_before_thunks(short_file.bytes(), 0, 50000), 32000);
    EXPECT_EQ(bytes_before_thunks(short_file.bytes(), 0, 40000), 40000);
}

TEST(CoffNames, HeaderKinds)
{
    struct kind_case {
        const char *what;
        bytes first;
        int kind;
        int valid;
    };
    bytes pe(1024, 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    pe[60] = 0x80;
    std::memcpy(&pe[0x80], "PE\0\0", 4);
    pe[0x80 + 24] = 0x0B;
    pe[0x80 + 25] = 0x01;
    bytes dll = pe, exe = pe, pe32plus = pe, far = pe;
    dll[0x80 + 22] = 0x02;
    dll[0x80 + 23] = 0x20;   // executable image, DLL
    exe[0x80 + 22] = 0x02;
    pe32plus[0x80 + 22] = 0x02;
    pe32plus[0x80 + 25] = 0x02;   // 0x20B
    far[60] = 0xD8;
    far[61] = 0x03;   // beyond the first 1024 - 48 bytes
    bytes arch(1024, 0);
    std::memcpy(arch.data(), "!<arch>\n", 8);
    bytes ones(1024, 0xFF);
    const kind_case cases[] = {
        {"an archive", arch, 1, 1},
        {"an archive asked as a DLL", arch, 2, 0},
        {"a DLL", dll, 2, 0x2002},
        {"an executable asked as a DLL", exe, 2, 0x0002},
        {"an executable asked as an archive", exe, 1, 0},
        {"a 64-bit image", pe32plus, 2, 0},
        {"the PE header out of reach", far, 2, 0},
        {"0xFFFF first", ones, 1, 0},
    };
    for (const kind_case &c : cases)
        EXPECT_EQ(is_validcoffheader(c.first.data(), c.kind), c.valid) << c.what;
    const unsigned char word[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(sgetl(word), 0x12345678u);
}

// Damaged copies of the fixtures: cut short, bytes changed. Whatever the
// answer, a block found lies inside the file (the reader in memory refuses
// anything outside it, and ASan watches the rest).
TEST(CoffNames, DamagedFilesKeepInside)
{
    struct fixture {
        bytes file;
        int kind;
    };
    std::vector<fixture> fixtures = {{host::read_file(host::build_path("lib/libbroxlibc.dll.a")), 1},
                                     {host::read_file(host::build_path("bin/broxlibc.dll")), 2},
                                     {archive_with_sorted_member({"_a", "__imp__a"}), 1}};
    host::random_source random(99);
    int answers[6] = {};
    for (const fixture &f : fixtures) {
        ASSERT_FALSE(f.file.empty());
        for (int trial = 0; trial < 120; ++trial) {
            bytes copy = f.file;
            if (trial % 2) {
                copy.resize(random.below(static_cast<uint32_t>(f.file.size())));
            } else {
                // Change bytes in the headers and tables, where the sizes are.
                uint32_t reach = std::min<uint32_t>(static_cast<uint32_t>(f.file.size()), 1 << 16);
                for (int k = 0; k < 4; ++k)
                    copy[random.below(reach)] = static_cast<unsigned char>(random.next());
            }
            for (int flags : {0, kCutRequested}) {
                found_block found = find(copy, f.kind, flags);
                ASSERT_GE(found.status, done);
                ASSERT_LE(found.status, no_room);
                ++answers[found.status];
                if (found.status == done) {
                    ASSERT_LE(static_cast<uint64_t>(found.info.offset) + found.info.size, copy.size());
                }
            }
        }
    }
    EXPECT_GT(answers[damaged], 0);
    EXPECT_GT(answers[done], 0);
}

}  // namespace
