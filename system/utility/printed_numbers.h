// The texts of the number output routines (PRINT_I4#, PRINT_HEX4#,
// PRINT_BYTES#, PRINT_R8#), without any platform (built natively for the
// host tests). Each writes into TEXT and gives the length.
#pragma once

#include <cstdint>

// Room for every text below but the bytes: "-2147483648", eight hex digits,
// "-d.ddddddddddddddddd" "E-ddd" and the blank.
constexpr int kPrintedNumberCapacity = 32;

// The value in decimal without leading zeros, "-" before a negative one.
int decimal_text(int32_t value, char *text);
// The low DIGITS hexadecimal digits of BITS, leading zeros kept, upper case.
int hex_text(uint32_t bits, int digits, char *text);
// COUNT bytes from BYTES as two hexadecimal digits and a blank each, from
// the lowest address up, or from the highest down when REVERSED; TEXT holds
// 3 × COUNT characters.
int bytes_text(const unsigned char *bytes, int count, bool reversed, char *text);
// PRINT_R8#'s form: an 18-digit mantissa with its point after the first
// digit, "E", the signed exponent and a blank; "0 " for zero, "Infinity ",
// "-Infinity " and "NaN " for the values that are not finite. The scaling
// is done in double precision: the caller rounds each step to double.
int real_text(double value, char *text);
