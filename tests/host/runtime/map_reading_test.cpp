// The symbol-map reader (runtime/core/map_reading.cpp) over images laid out
// as the loader lays them: the library and a program the cross build made,
// beside what the cross objdump lists (sections, image base, exports), and
// maps written here for the lookup's rules and the damaged cases.
#include "runtime/core/map_reading.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace map_reading;
using bytes = std::vector<unsigned char>;

uint32_t word_at(const bytes &b, size_t at, int size = 4)
{
    uint32_t v = 0;
    if (at + static_cast<size_t>(size) <= b.size())
        std::memcpy(&v, &b[at], static_cast<size_t>(size));
    return v;
}

// A PE file laid out as loaded: headers, then each section at its address.
struct loaded_image {
    bytes memory;
    uint32_t base = 0;
    image view() const { return {memory.data(), base, static_cast<uint32_t>(memory.size())}; }
};

loaded_image load(const bytes &file)
{
    loaded_image loaded;
    uint32_t pe = word_at(file, 0x3C);
    uint32_t optional = pe + 24;
    loaded.base = word_at(file, optional + 28);
    loaded.memory.assign(word_at(file, optional + 56), 0);
    uint32_t headers = word_at(file, optional + 60);
    std::memcpy(loaded.memory.data(), file.data(), std::min<size_t>(headers, file.size()));
    uint32_t sections = word_at(file, pe + 6, 2), table = optional + word_at(file, pe + 20, 2);
    for (uint32_t i = 0; i < sections; ++i) {
        uint32_t h = table + 40 * i;
        uint32_t address = word_at(file, h + 12), raw_size = word_at(file, h + 16), raw = word_at(file, h + 20);
        if (raw && raw + raw_size <= file.size() && address + raw_size <= loaded.memory.size())
            std::memcpy(&loaded.memory[address], &file[raw], raw_size);
    }
    return loaded;
}

std::string objdump(const char *option, const std::string &path)
{
    host::command_result listed = host::run(std::string(host::kCrossObjdump) + " " + option + " " + host::quoted(path));
    EXPECT_EQ(listed.status, 0) << path;
    return listed.output;
}

// Sections (address and size), from objdump -h: "Idx Name Size VMA LMA ...".
struct section {
    uint32_t address = 0, size = 0;
};
std::map<std::string, section> section_table(const std::string &path)
{
    std::map<std::string, section> found;
    std::istringstream lines(objdump("-h", path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        unsigned index;
        std::string name, size, vma;
        if (fields >> index >> name >> size >> vma)
            found[name] = {static_cast<uint32_t>(std::stoul(vma, nullptr, 16)),
                           static_cast<uint32_t>(std::stoul(size, nullptr, 16))};
    }
    return found;
}

// The exported names by address (RVA), from objdump -p: the export address
// table ("[   n] +base[ m] rva Export RVA") and the name table ("[   n] name").
std::map<uint32_t, std::set<std::string>> exports_by_address(const std::string &text)
{
    std::map<uint32_t, uint32_t> rva_of_ordinal;
    std::map<uint32_t, std::set<std::string>> names;
    enum { before, addresses, name_table } part = before;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Export Address Table -- Ordinal Base") == 0) {
            part = addresses;
            continue;
        }
        if (line.find("[Ordinal/Name Pointer] Table") == 0) {
            part = name_table;
            continue;
        }
        size_t close = line.find("] ");
        if (part == before || line.rfind("\t[", 0) != 0 || close == std::string::npos) {
            if (part == name_table && line.empty())
                break;
            continue;
        }
        uint32_t ordinal = static_cast<uint32_t>(std::stoul(line.substr(2, close - 2)));
        std::string rest = line.substr(close + 2);
        if (part == name_table) {
            names[rva_of_ordinal[ordinal]].insert(rest);
        } else {
            std::istringstream fields(rest.substr(rest.find(']') + 1));
            std::string rva;
            if (fields >> rva)
                rva_of_ordinal[ordinal] = static_cast<uint32_t>(std::stoul(rva, nullptr, 16));
        }
    }
    return names;
}

// A stdcall routine exported without its "@n" is named in the map by the
// linker's name, which has it.
std::string undecorated(const std::string &name)
{
    size_t at = name.rfind('@');
    if (at == std::string::npos || at + 1 == name.size() ||
        name.find_first_not_of("0123456789", at + 1) != std::string::npos)
        return name;
    return name.substr(0, at);
}

TEST(MapReading, LibraryMapBesideObjdump)
{
    std::string path = host::build_path("bin/broxlibc.dll");
    bytes file = host::read_file(path);
    ASSERT_FALSE(file.empty()) << path;
    loaded_image loaded = load(file);
    image view = loaded.view();

    std::map<std::string, section> sections = section_table(path);
    ASSERT_TRUE(sections.count(".diviror") && sections.count(".text"));
    uint32_t header = section_address(view, loaded.base, ".diviror");
    EXPECT_EQ(header, sections[".diviror"].address);
    EXPECT_EQ(section_address(view, loaded.base, ".none"), 0u);

    map_header map;
    ASSERT_TRUE(read_header(view, header, &map));
    EXPECT_EQ(map.version, 1u);
    EXPECT_EQ(map.image_base, loaded.base);
    EXPECT_GT(map.code_count, 1000u);

    // Every exported routine is named by one of its exported names, with the
    // leading underscore, at offset 0 and a little way in.
    std::string headers = objdump("-p", path);
    int checked = 0;
    const section &text = sections[".text"];
    for (auto &[rva, names] : exports_by_address(headers)) {
        uint32_t address = loaded.base + rva;
        if (address < text.address || address >= text.address + text.size)
            continue;   // data
        int32_t index = routine_entry(view, map, address);
        ASSERT_GE(index, 0) << std::hex << address;
        entry found;
        ASSERT_TRUE(read_entry(view, map, static_cast<uint32_t>(index), &found));
        ASSERT_NE(found.name, nullptr);
        EXPECT_EQ(found.address, address) << *names.begin();
        std::string name = std::string(found.name).substr(1);
        EXPECT_TRUE(names.count(name) || names.count(undecorated(name)))
            << found.name << " at " << std::hex << address << " for " << *names.begin();
        EXPECT_EQ(routine_entry(view, map, address + 1), index) << *names.begin();
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(MapReading, ProgramMap)
{
    std::string path = host::build_path("bin/line_lookup.exe");
    bytes file = host::read_file(path);
    ASSERT_FALSE(file.empty()) << path;
    loaded_image loaded = load(file);
    image view = loaded.view();
    uint32_t header = section_address(view, loaded.base, ".diviror");
    ASSERT_NE(header, 0u);
    map_header map;
    ASSERT_TRUE(read_header(view, header, &map));
    EXPECT_EQ(map.image_base, 0x400000u);
    // The routines the program's symbols name (nm -n), each found at its start.
    host::command_result symbols = host::run(std::string(host::kCrossNm) + " -n " + host::quoted(path));
    std::istringstream lines(symbols.output);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name) || (name != "_alpha" && name != "_beta" && name != "_gamma"))
            continue;
        uint32_t start = static_cast<uint32_t>(std::stoul(address, nullptr, 16));
        int32_t index = routine_entry(view, map, start + 2);
        ASSERT_GE(index, 0) << name;
        entry found;
        ASSERT_TRUE(read_entry(view, map, static_cast<uint32_t>(index), &found));
        EXPECT_EQ(found.address, start);
        EXPECT_STREQ(found.name, name.c_str());
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// A map written here, at the image's start: header, code table, names.
struct written_map {
    bytes memory;
    uint32_t base = 0x10000000;
    map_header header_words{};
    image view() const { return {memory.data(), base, static_cast<uint32_t>(memory.size())}; }
    map_header header() const
    {
        map_header words;
        read_header(view(), base, &words);
        return words;
    }
};

written_map map_of(const std::vector<std::pair<uint32_t, std::string>> &entries, uint32_t image_end)
{
    written_map w;
    w.memory.assign(0x1000, 0);
    uint32_t table = w.base + 64, names = table + 8 * static_cast<uint32_t>(entries.size());
    uint32_t words[9] = {1, w.base, image_end, static_cast<uint32_t>(entries.size()), table, 0, 0, 0, 0};
    std::memcpy(w.memory.data(), words, sizeof words);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint32_t pair[2] = {entries[i].first, names};
        std::memcpy(&w.memory[table - w.base + 8 * i], pair, 8);
        std::memcpy(&w.memory[names - w.base], entries[i].second.c_str(), entries[i].second.size() + 1);
        names += static_cast<uint32_t>(entries[i].second.size()) + 1;
    }
    return w;
}

TEST(MapReading, LookupRules)
{
    written_map w = map_of({{0x10000100, "_first"}, {0x10000200, "_second"}, {0x10000200, "_second_exported"},
                            {0x10000300, "_third"}},
                           0x10000fff);
    image view = w.view();
    map_header map = w.header();
    struct lookup_case {
        uint32_t address;
        int32_t index;
    };
    const lookup_case cases[] = {
        {0x10000000, 0},    // below the second entry: the first
        {0x10000150, 0},
        {0x10000200, 2},    // of equal starts, the later entry
        {0x100002ff, 2},
        {0x10000300, 3},
        {0x10000ffe, 3},
        {0x10000fff, -1},   // image_end itself is outside
        {0x0fffffff, -1},
    };
    for (const lookup_case &c : cases)
        EXPECT_EQ(routine_entry(view, map, c.address), c.index) << std::hex << c.address;
    entry e;
    ASSERT_TRUE(read_entry(view, map, 2, &e));
    EXPECT_EQ(e.address, 0x10000200u);
    EXPECT_STREQ(e.name, "_second_exported");
    EXPECT_FALSE(read_entry(view, map, 4, &e));
}

TEST(MapReading, DamagedMaps)
{
    written_map empty = map_of({}, 0x10000fff);
    EXPECT_EQ(routine_entry(empty.view(), empty.header(), 0x10000100), -1);   // no table, no routine

    written_map w = map_of({{0x10000100, "_a"}, {0x10000200, "_b"}}, 0x10000fff);
    map_header map = w.header();
    map_header beyond = map;
    beyond.code_table = w.base + 0xffc;   // the table runs past the image
    EXPECT_EQ(routine_entry(w.view(), beyond, 0x10000100), -1);
    map_header huge = map;
    huge.code_count = 0x40000000;
    EXPECT_EQ(routine_entry(w.view(), huge, 0x10000100), -1);

    // A name that runs to the image's end without its NUL.
    bytes &m = w.memory;
    uint32_t name = word_at(m, 64 + 8 + 4);
    std::memset(&m[name - w.base], 'x', m.size() - (name - w.base));
    entry e;
    ASSERT_TRUE(read_entry(w.view(), map, 1, &e));
    EXPECT_EQ(e.name, nullptr);
    uint32_t outside[2] = {0x10000200, 0x20000000};
    std::memcpy(&m[64 + 8], outside, 8);
    ASSERT_TRUE(read_entry(w.view(), map, 1, &e));
    EXPECT_EQ(e.name, nullptr);

    map_header header;
    EXPECT_FALSE(read_header(w.view(), w.base + 0xff0, &header));   // the header cut by the image's end

    // Section headers out of the image, or no PE signature.
    bytes small(0x100, 0);
    image tiny{small.data(), 0x400000, static_cast<uint32_t>(small.size())};
    EXPECT_EQ(section_address(tiny, 0x400000, ".diviror"), 0u);
    small[0x3C] = 0x80;
    std::memcpy(&small[0x80], "PE\0\0", 4);
    small[0x86] = 0xFF;   // 255 sections, past the image's end
    EXPECT_EQ(section_address(tiny, 0x400000, ".diviror"), 0u);
}

TEST(MapReading, RoutineNames)
{
    struct name_case {
        std::string map_name;
        std::string routine;
        size_t record_length;
    };
    const name_case cases[] = {
        {"_compute", "_compute", 8},
        {"___lumipane", "_MAIN", 11},   // the program's main routine
        {std::string(80, 'n'), std::string(80, 'n'), 80},
        {std::string(81, 'n'), std::string(80, 'n'), 81},   // a traceback name is cut to 80
        {std::string(256, 'r'), std::string(80, 'r'), 256},
        {std::string(257, 'r'), std::string(80, 'r'), 255},   // a record takes 256 whole, a longer name 255
    };
    for (const name_case &c : cases) {
        char text[kRoutineNameLength + 1 + 8];
        std::memset(text, '#', sizeof text);
        routine_name(c.map_name.c_str(), text);
        EXPECT_EQ(std::string(text), c.routine);
        EXPECT_EQ(text[kRoutineNameLength + 1], '#');   // nothing past the name's room
        EXPECT_EQ(record_name_length(c.map_name.c_str()), c.record_length);
    }
}

}  // namespace
