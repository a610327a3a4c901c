// The line-number reader (runtime/reports/coff_lines.cpp) over PE files:
// files written here with COFF symbols and line records, so that each case
// knows its routines and lines; the fixture the cross build made of a
// program (tests/runtime/add_coff_lines.py writes its symbols and lines);
// and damaged copies, read within the file whatever they hold.
#include "runtime/reports/coff_lines.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace coff_lines;
using bytes = std::vector<unsigned char>;

constexpr uint32_t kSignature = 0x80;

void put(bytes &b, size_t at, uint32_t value, int size)
{
    if (b.size() < at + static_cast<size_t>(size))
        b.resize(at + static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// A PE file with one code section and the COFF records the test gives.
class coff_file {
public:
    // An 18-byte symbol record, then `aux` auxiliary records.
    coff_file &symbol(const std::string &name, uint32_t value, int16_t section, uint16_t type, uint8_t storage,
                      std::vector<bytes> aux = {})
    {
        bytes record(18, 0);
        std::memcpy(record.data(), name.data(), std::min<size_t>(name.size(), 8));
        put(record, 8, value, 4);
        put(record, 12, static_cast<uint16_t>(section), 2);
        put(record, 14, type, 2);
        record[16] = storage;
        record[17] = static_cast<unsigned char>(aux.size());
        for (bytes &a : aux) {
            a.resize(18);
            record.insert(record.end(), a.begin(), a.end());
        }
        symbols_.insert(symbols_.end(), record.begin(), record.end());
        count_ += 1 + static_cast<uint32_t>(aux.size());
        return *this;
    }
    // A source file, its name over as many auxiliary records as it needs.
    coff_file &file(const std::string &name)
    {
        std::vector<bytes> aux;
        for (size_t at = 0; at < name.size(); at += 17) {
            std::string part = name.substr(at, 17);
            if (at + 17 < name.size())
                part += '\\';   // continued in the next record
            aux.emplace_back(part.begin(), part.end());
        }
        return symbol(".file", 0, -2, 0, 103, aux);
    }
    // A routine with its size, and its .bf and .ef records.
    coff_file &routine(const std::string &name, uint32_t rva, uint32_t size, uint8_t storage = 2, int16_t section = 1)
    {
        bytes size_aux(8, 0);
        put(size_aux, 4, size, 4);
        symbol(name, rva, section, 0x20, storage, {size_aux});
        bytes line_aux(6, 0);
        put(line_aux, 4, 1, 2);
        symbol(".bf", rva, section, 0, 101, {line_aux});
        return symbol(".ef", rva, section, 0, 101, {line_aux});
    }
    coff_file &line(uint32_t rva, uint16_t number)
    {
        lines_.push_back({rva, number});
        return *this;
    }
    coff_file &section_name(const char *name)
    {
        section_name_ = name;
        return *this;
    }
    // The count in the section header; the rest go in the "LINE" record before the lines.
    coff_file &count_extension(uint16_t header_count)
    {
        header_count_ = header_count;
        extension_ = true;
        return *this;
    }

    bytes build() const
    {
        bytes b(kSignature + 4 + 20 + 224 + 40, 0);
        b[0] = 'M';
        b[1] = 'Z';
        put(b, 0x3C, kSignature, 4);
        std::memcpy(&b[kSignature], "PE\0\0", 4);
        size_t header = kSignature + 4;
        put(b, header, 0x14C, 2);
        put(b, header + 2, 1, 2);
        put(b, header + 16, 224, 2);
        put(b, header + 20, 0x10B, 2);
        size_t section = header + 20 + 224;
        std::memcpy(&b[section], section_name_.data(), std::min<size_t>(section_name_.size(), 8));
        if (extension_) {
            size_t at = b.size();
            b.resize(at + 12);
            std::memcpy(&b[at], "LINE", 4);
            put(b, at + 4, static_cast<uint32_t>(lines_.size()), 4);
        }
        uint32_t lines_offset = lines_.empty() ? 0 : static_cast<uint32_t>(b.size());
        for (auto [rva, number] : lines_) {
            size_t at = b.size();
            put(b, at, rva, 4);
            put(b, at + 4, number, 2);
        }
        put(b, section + 28, lines_offset, 4);
        put(b, section + 34, extension_ ? header_count_ : static_cast<uint32_t>(lines_.size()), 2);
        put(b, header + 8, static_cast<uint32_t>(b.size()), 4);
        put(b, header + 12, count_, 4);
        b.insert(b.end(), symbols_.begin(), symbols_.end());
        put(b, b.size(), 4, 4);   // the string table's size
        return b;
    }

private:
    bytes symbols_;
    uint32_t count_ = 0;
    std::vector<std::pair<uint32_t, uint16_t>> lines_;
    std::string section_name_ = ".text";
    bool extension_ = false;
    uint16_t header_count_ = 0;
};

struct answer {
    int found;
    int32_t state;
    std::string name;
    int line;
};

answer look_up(const bytes &file, uint32_t address)
{
    answer a{0, usable, {}, -1};
    int32_t signature = pe_signature(file.data(), static_cast<uint32_t>(file.size()));
    if (signature < 0)
        return {0, not_pe, {}, -1};
    char name[kNameCapacity];
    std::memset(name, '#', sizeof name);
    lookup l = find_line(file.data(), static_cast<uint32_t>(file.size()), signature, address, name, &a.line);
    a.found = l.answer;
    a.state = l.state;
    if (l.answer == -1)
        a.name = std::string(name, strnlen(name, sizeof name));
    return a;
}

const std::string kSource = "C:\\Projects\\Solver\\Sources\\main.f90";

coff_file two_routines()
{
    coff_file f;
    f.file(kSource)
        .routine("_alpha", 0x1000, 0x10)
        .routine("_gamma", 0x1020, 8, 3)
        .line(0x1000, 0)
        .line(0x1004, 12)
        .line(0x1008, 13)
        .line(0x1020, 0)
        .line(0x1022, 30);
    return f;
}

TEST(CoffLines, Lookups)
{
    bytes file = two_routines().build();
    struct lookup_case {
        const char *what;
        uint32_t address;
        int found, line;
    };
    const lookup_case cases[] = {
        {"inside a routine: the record below the address", 0x401005, -1, 12},
        {"at a record: the one before it", 0x401008, -1, 12},
        {"past the last record of the routine", 0x40100F, -1, 13},
        {"a static routine", 0x401023, -1, 30},
        {"only the routine's first record (line 0) below", 0x401004, 1, -1},
        {"between routines", 0x401010, 1, -1},
        {"past every routine", 0x500000, 1, -1},
        {"below the load address", 0x1005, 1, -1},
    };
    for (const lookup_case &c : cases) {
        answer a = look_up(file, c.address);
        EXPECT_EQ(a.found, c.found) << c.what;
        EXPECT_EQ(a.state, usable) << c.what;
        if (c.found == -1) {
            EXPECT_EQ(a.line, c.line) << c.what;
            EXPECT_EQ(a.name, kSource) << c.what;
        }
    }
}

TEST(CoffLines, SymbolsThatNameNoRoutine)
{
    coff_file f;
    f.file("a.f90")
        .routine("_nosize", 0x1000, 0)              // a routine of size 0 covers nothing
        .routine("_section4", 0x1100, 0x10, 3, 4)   // static routines of section 4 are not counted
        .routine("_ok", 0x1200, 0x10)
        .line(0x1004, 5)
        .line(0x1104, 6)
        .line(0x1204, 7);
    bytes file = f.build();
    EXPECT_EQ(look_up(file, 0x401008).found, 1);
    EXPECT_EQ(look_up(file, 0x401108).found, 1);
    EXPECT_EQ(look_up(file, 0x401208).line, 7);

    // A routine without its .ef record is never found.
    coff_file open;
    bytes size_aux(8, 0);
    put(size_aux, 4, 0x10, 4);
    open.file("b.f90").symbol("_open", 0x1000, 1, 0x20, 2, {size_aux}).line(0x1004, 9);
    EXPECT_EQ(look_up(open.build(), 0x401008).found, 1);
}

TEST(CoffLines, FileNames)
{
    // The last source file before the routine; a long name is cut to the buffer.
    std::string long_name = "C:\\" + std::string(300, 'd') + "\\x.f90";
    coff_file f;
    f.file("first.f90").routine("_one", 0x1000, 0x10).file(long_name).routine("_two", 0x1100, 0x10);
    f.line(0x1004, 1).line(0x1104, 2);
    bytes file = f.build();
    EXPECT_EQ(look_up(file, 0x401008).name, "first.f90");
    answer two = look_up(file, 0x401108);
    EXPECT_EQ(two.found, -1);
    EXPECT_EQ(two.name, long_name.substr(0, kNameCapacity - 1));
}

TEST(CoffLines, SectionsAndLineCounts)
{
    // The count extension: the section header's count is left behind.
    coff_file extended = two_routines();
    extended.count_extension(1);
    EXPECT_EQ(look_up(extended.build(), 0x401023).line, 30);

    coff_file wide = two_routines();
    wide.section_name(".wtext");
    EXPECT_EQ(look_up(wide.build(), 0x401005).line, 12);

    coff_file data = two_routines();
    data.section_name(".data");
    answer no_text = look_up(data.build(), 0x401005);
    EXPECT_EQ(no_text.found, 0);
    EXPECT_EQ(no_text.state, no_text_section);

    coff_file no_lines;
    no_lines.file("c.f90").routine("_r", 0x1000, 0x10);
    answer none = look_up(no_lines.build(), 0x401005);
    EXPECT_EQ(none.found, 1);
    EXPECT_EQ(none.state, no_line_numbers);
}

// Tables that do not lie in the file: what the file lacks, and no read outside it.
TEST(CoffLines, TablesOutsideTheFile)
{
    bytes base = two_routines().build();
    const size_t header = kSignature + 4, section = header + 20 + 224;
    struct damage_case {
        const char *what;
        size_t at;
        uint32_t value;
        int size;
        int found;
        int32_t state;
    };
    const damage_case cases[] = {
        {"symbols past the end", header + 8, static_cast<uint32_t>(base.size()), 4, 0, not_pe},
        {"too many symbols", header + 12, 0x10000000, 4, 0, not_pe},
        {"too many sections", header + 2, 0xFFFF, 2, 0, not_pe},
        {"too many line records", section + 34, 0xFFFF, 2, 1, no_line_numbers},
        {"line records past the end", section + 28, static_cast<uint32_t>(base.size()) + 100, 4, 1, no_line_numbers},
        {"line records far past the end", section + 28, 0xFFFFFFF0u, 4, 1, no_line_numbers},
    };
    for (const damage_case &c : cases) {
        bytes file = base;
        put(file, c.at, c.value, c.size);
        answer a = look_up(file, 0x401005);
        EXPECT_EQ(a.found, c.found) << c.what;
        EXPECT_EQ(a.state, c.state) << c.what;
    }
}

TEST(CoffLines, Signatures)
{
    bytes file = two_routines().build();
    EXPECT_EQ(pe_signature(file.data(), static_cast<uint32_t>(file.size())), static_cast<int32_t>(kSignature));
    bytes negative = file;
    put(negative, 0x3C, 0xFFF0, 2);   // read as a signed 16-bit offset
    EXPECT_EQ(pe_signature(negative.data(), static_cast<uint32_t>(negative.size())), -1);
    bytes unsigned_pe = file;
    unsigned_pe[kSignature] = 'N';
    EXPECT_EQ(pe_signature(unsigned_pe.data(), static_cast<uint32_t>(unsigned_pe.size())), -1);
    bytes short_file(file.begin(), file.begin() + kSignature + 100);   // no room for the optional header
    EXPECT_EQ(pe_signature(short_file.data(), static_cast<uint32_t>(short_file.size())), -1);
    bytes tiny(file.begin(), file.begin() + 0x20);
    EXPECT_EQ(pe_signature(tiny.data(), static_cast<uint32_t>(tiny.size())), -1);
}

// Random damage: any answer, but within the file (ASan watches).
TEST(CoffLines, DamagedFilesAreReadWithinThem)
{
    bytes base = two_routines().build();
    host::random_source random(4242);
    int found = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        bytes file = base;
        if (trial % 3 == 0)
            file.resize(random.below(static_cast<uint32_t>(base.size())));
        for (int k = 0; k < 1 + trial % 4; ++k)
            if (!file.empty())
                file[random.below(static_cast<uint32_t>(file.size()))] = static_cast<unsigned char>(random.next());
        answer a = look_up(file, 0x401000 + random.below(0x30));
        ASSERT_TRUE(a.found == -1 || a.found == 0 || a.found == 1);
        found += a.found == -1;
    }
    EXPECT_GT(found, 0);
}

// The fixture of the line_lookup program: its routines where nm puts them in
// the program, its lines as add_coff_lines.py wrote them.
TEST(CoffLines, ProgramFixture)
{
    bytes file = host::read_file(host::build_path("bin/line_lookup_fixture.exe"));
    ASSERT_FALSE(file.empty());
    host::command_result symbols =
        host::run(std::string(host::kCrossNm) + " -n " + host::quoted(host::build_path("bin/line_lookup.exe")));
    std::map<std::string, uint32_t> starts;
    std::istringstream lines(symbols.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name)
            starts[name] = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
    }
    struct fixture_case {
        const char *routine;
        uint32_t offset;
        int line;
    };
    const fixture_case cases[] = {{"_alpha", 1, 101}, {"_alpha", 4, 101}, {"_alpha", 5, 102},
                                  {"_alpha", 9, 103}, {"_beta", 7, 202},  {"_gamma", 3, 302}};
    for (const fixture_case &c : cases) {
        ASSERT_TRUE(starts.count(c.routine)) << c.routine;
        answer a = look_up(file, starts[c.routine] + c.offset);
        EXPECT_EQ(a.found, -1) << c.routine << "+" << c.offset;
        EXPECT_EQ(a.line, c.line) << c.routine << "+" << c.offset;
        // The name's records end in backslashes: each continues in the next.
        EXPECT_EQ(a.name, "C:\\Project\\SourceFortranLines.F90");
    }
}

}  // namespace
