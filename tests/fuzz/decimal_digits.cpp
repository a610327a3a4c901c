// The decimal digits of any 10 bytes read as an extended value, for any
// request: the sign is +1 or -1, the exponent within the extended range,
// and the cells delivered are digits, exactly as many as the request and
// the exponent say (rounded up to a pair, at most 5000): the second call
// writes into a buffer of exactly that many cells. For a value glibc
// prints (normal or subnormal), up to 80 digits asked for are glibc's 81
// digits rounded there with halves away from zero, those past the
// twentieth reading '0'.
#include "fuzz_support.h"
#include "libc/conversion/decimal_conversion.h"

#include <cstring>

namespace {

constexpr int kMostCells = 5000;
constexpr int16_t kUnwritten = 0x7777;

int cells_for(int request, int exponent, bool zero)
{
    int64_t n = request > 0 ? request : -static_cast<int64_t>(request) + (zero ? 0 : exponent);
    if (n < 0)
        n = 0;
    if (n > kMostCells)
        n = kMostCells;
    return static_cast<int>(n + (n & 1));
}

// A value in the forms glibc's printf knows: normal with the explicit bit
// set, or subnormal.
bool canonical(uint64_t mantissa, uint16_t sign_and_exponent)
{
    int field = sign_and_exponent & 0x7FFF;
    bool explicit_bit = mantissa >> 63;
    return (field >= 1 && field <= 0x7FFE && explicit_bit) || (field == 0 && !explicit_bit && mantissa != 0);
}

// The library's digits beside glibc's, where up to 80 are asked for.
void compare_with_glibc(const unsigned char *value, int request, const int16_t *cells, int exponent)
{
    long double x = 0;
    std::memcpy(&x, value, 10);
    char printed[128];
    std::snprintf(printed, sizeof printed, "%.80Le", x);
    const char *p = printed + (printed[0] == '-');
    char digits[82];
    int n_digits = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits[n_digits++] = *p;
    fuzz::require(n_digits == 81 && *p == 'e', "glibc's text");
    int true_exponent = std::atoi(p + 1) + 1;
    int64_t n = request > 0 ? request : -static_cast<int64_t>(request) + true_exponent;
    if (n < 1 || n > 80)
        return;
    int expected_exponent = true_exponent;
    if (digits[n] >= '5') {
        int64_t i = n - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++expected_exponent;
        }
    }
    fuzz::require(exponent == expected_exponent, "an exponent other than glibc's");
    for (int64_t i = 0; i < n; ++i)
        fuzz::require(cells[i] == (i < 20 ? digits[i] : '0'), "a digit other than glibc's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 12)
        return 0;
    unsigned char *value = static_cast<unsigned char *>(std::malloc(10));
    std::memcpy(value, data, 10);
    int16_t request;
    std::memcpy(&request, data + 10, 2);
    uint64_t mantissa;
    std::memcpy(&mantissa, value, 8);
    bool zero = mantissa == 0;

    int16_t sign = 0, exponent = 0;
    auto *wide = static_cast<int16_t *>(std::malloc(kMostCells * sizeof(int16_t)));
    for (int i = 0; i < kMostCells; ++i)
        wide[i] = kUnwritten;
    IO_convert_long_double_to_ascii(value, &sign, wide, &exponent, &request);
    fuzz::require(sign == 1 || sign == -1, "a sign other than +1 and -1");
    fuzz::require(zero ? exponent == 0 : exponent >= -4950 && exponent <= 4934, "an exponent out of range");
    int cells = cells_for(request, exponent, zero);
    for (int i = 0; i < kMostCells; ++i) {
        if (i < cells)
            fuzz::require(wide[i] >= '0' && wide[i] <= '9', "a cell that is not a digit");
        else
            fuzz::require(wide[i] == kUnwritten, "a cell written past the count");
    }
    if (request > 0 && !zero)
        fuzz::require(wide[0] != '0', "a leading zero");

    uint16_t sign_and_exponent;
    std::memcpy(&sign_and_exponent, value + 8, 2);
    if (canonical(mantissa, sign_and_exponent))
        compare_with_glibc(value, request, wide, exponent);

    // The same into exactly the cells the count asks for.
    auto *exact = static_cast<int16_t *>(std::malloc((cells ? cells : 1) * sizeof(int16_t)));
    int16_t sign2 = 0, exponent2 = 0;
    IO_convert_long_double_to_ascii(value, &sign2, exact, &exponent2, &request);
    fuzz::require(sign2 == sign && exponent2 == exponent && std::memcmp(exact, wide, cells * sizeof(int16_t)) == 0,
                  "a second conversion differs");
    std::free(exact);
    std::free(wide);
    std::free(value);
    return 0;
}
