// The decimal conversion under all real output, against exact expansions
// computed independently (decimal_conversion_expected.py, Python's decimal
// module) for random 80-bit values, through the exported "CVDL#".
#include "brox_test.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using convert_function = void (*)(const void *, short *, short *, short *, const short *);

// Each input line holds the value in hexadecimal, the digits requested, and the expected sign,
// exponent, digit count and digits, separated by blanks. A missing variable or file fails the
// test.
TEST(DecimalConversion, MatchesExactExpansions)
{
    const char *path = std::getenv("DECIMAL_DIGITS");
    ASSERT_NE(path, nullptr) << "DECIMAL_DIGITS names the expected digits";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    auto convert = brox::exported<convert_function>("CVDL#");
    brox::fpu_guard guard;

    // Room for the largest result of 5000 cells plus the cell behind it, which is checked for
    // overruns.
    static short cells[5002];
    long checked = 0, mismatches = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string mantissa_hex, exponent_hex, digits;
        int request, sign, exponent, count;
        fields >> mantissa_hex >> exponent_hex >> request >> sign >> exponent >> count >> digits;
        // A lone dash stands for no digits, because the extraction cannot read an empty field.
        if (digits == "-")
            digits.clear();
        unsigned char value[10];
        uint64_t mantissa = std::strtoull(mantissa_hex.c_str(), nullptr, 16);
        auto sign_and_exponent = static_cast<uint16_t>(std::strtoul(exponent_hex.c_str(), nullptr, 16));
        // The 80-bit layout is built by hand: eight bytes of mantissa, then two of sign and
        // exponent.
        std::memcpy(value, &mantissa, 8);
        std::memcpy(value + 8, &sign_and_exponent, 2);

        // Refilled for every value, so digits of the previous one cannot pass as new output.
        for (short &c : cells)
            c = 'x';
        short got_sign = 0, got_exponent = 0, asked = static_cast<short>(request);
        convert(value, &got_sign, cells, &got_exponent, &asked);

        // Cells come in pairs, at most 5000; past the given digits they are '0'.
        int delivered = count < 5000 ? count : 5000;
        // An odd count is rounded up: 7 digits deliver 8 cells, and cell 8 must still hold 'x'.
        delivered += delivered & 1;
        std::string got;
        bool tail_zero = true;
        for (int i = 0; i < delivered; ++i) {
            if (i < static_cast<int>(digits.size()))
                got += static_cast<char>(cells[i]);
            else if (cells[i] != '0')
                tail_zero = false;
        }
        bool same = got_sign == sign && got_exponent == exponent && got == digits && tail_zero &&
                    cells[delivered] == 'x';
        ++checked;
        // The counter moves only on a mismatch; the first 20 are printed and later ones just
        // counted.
        if (!same && ++mismatches <= 20)
            ADD_FAILURE() << line << ": sign " << got_sign << " exponent " << got_exponent << " digits " << got
                          << (tail_zero ? "" : " (non-zero tail)") << (cells[delivered] == 'x' ? "" : " (overrun)");
    }
    std::cout << checked << " values checked\n";
    // Keeps an empty or truncated input file from passing.
    EXPECT_GE(checked, 10000);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
