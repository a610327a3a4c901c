// Inputs of the resource compressor and the streams they must give, byte
// for byte; shared by the native and the DLL tests.
#pragma once

#include <string>

namespace brox {

struct compressor_vector {
    const char *name;
    std::string input;
    const char *stream;  // hexadecimal bytes, blank-separated
};

inline const compressor_vector compressor_vectors[] = {
    {"empty", "", "01 00 00"},
    {"three_literals", "abc", "01 3F AC D8 31 00 00"},
    {"spaces_from_the_first_window", "    x", "01 20 20 3E 1E 00 00"},
    // Two literals, then matches of 3 at 3,966, 5 at 3,963 and 10 at 3,958.
    {"twenty_equal_letters", std::string(20, 'a'), "01 3F 6C 18 EF CF EF 8D B7 6B 00 00"},
    {"newest_start_not_extended_past_the_input", "abab", "01 3F AC 18 EF 07 00 00"},
};

// The bytes as compressor_vector::stream writes them.
inline std::string hex_bytes(const void *data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<const unsigned char *>(data)[i];
        if (i)
            s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

}  // namespace brox
