// The grid of the real editors (real_grid.txt, written by real_grid.f90):
// its cases as the tests read them, for the host build and the Wine tests
// alike.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace real_grid {

// kind  value-bits  format  |field|  read-back-bits ("-": not read,
// "overflow": past the kind's largest number, the library's error 53)
struct grid_case {
    int line;
    int kind;                        // 4, 8 or 10: the item's bytes
    std::vector<unsigned char> value;
    std::string format;
    std::string field;
    std::vector<unsigned char> back;   // empty: not read back
    bool overflow;
};

// The little-endian bytes of a hexadecimal number, most significant digit first.
inline std::vector<unsigned char> bytes_of(const std::string &hex)
{
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[bytes.size() - 1 - i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

// The cases of the table at `path`; none when it cannot be read.
inline std::vector<grid_case> read_grid(const std::string &path)
{
    std::vector<grid_case> cases;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t open = line.find('|'), close = line.rfind('|');
        if (open == std::string::npos || close == open)
            continue;
        grid_case c;
        c.line = number;
        const std::string head = line.substr(0, open);
        const size_t first = head.find(' '), second = head.find(' ', first + 1);
        c.kind = std::stoi(head.substr(0, first));
        c.value = bytes_of(head.substr(first + 1, second - first - 1));
        c.format = head.substr(second + 1, head.size() - second - 2);
        c.field = line.substr(open + 1, close - open - 1);
        const std::string back = line.substr(close + 2);
        c.overflow = back == "overflow";
        if (back != "-" && !c.overflow)
            c.back = bytes_of(back);
        cases.push_back(c);
    }
    return cases;
}

// The table's place in the source tree.
inline std::string grid_path(const std::string &source_dir)
{
    return source_dir + "/tests/fortran_io/real_grid/real_grid.txt";
}

}  // namespace real_grid
