// Number text as the rest of the library sees it: the printf engine over a
// buffer, the float forms, text to double, and what the engine needs of the
// layers above it. Pure logic: no Windows header, so it also builds natively.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// ---- The printf engine ----------------------------------------------------------
// The printf engine into buffer, never writing more than capacity bytes
// (terminator included); returns the length of the text stored. The run
// time's own texts: the default argument budget, format_argument_budget untouched.
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments);
int format_bounded_args(char *buffer, size_t capacity, const char *format, ...);
// The argument budget a check-mode wrapper leaves for the next printf or
// scanf call; -1 when idle.
extern int32_t format_argument_budget;

// ---- The float forms ------------------------------------------------------------
// invalid_double (<brox/format.h>) given the double's bits, which it reads as
// two stack words: a signalling NaN is never loaded on the x87 on the way.
int invalid_double_of_bits(uint64_t bits) __asm__("_invalid_double");

// A long double as it lies in its cdecl stack slot. The conversions read
// its bits: the floating-point unit never loads it.
struct long_double_slot {
    unsigned char bytes[12];
};
// The stream-class conversions (the text of a value for ostream).
void __kecvt(long_double_slot x, char *buffer, int ndig, int alt, int upper, int strip);
void __kgcvt(long_double_slot x, char *buffer, int ndig, int upper, int width, int strip, int symmetric);

}

// The printf engine over a bounded buffer, as format_bounded, for a call made
// on the program's behalf: with checked_call the budget is taken from
// format_argument_budget. `arguments` points at the first argument slot.
int format_into(char *buffer, size_t capacity, const char *format, const char *arguments, bool checked_call);

namespace conversion {

// ---- Text to double -------------------------------------------------------------
// The double nearest a decimal text (to nearest, ties to even), as strtod
// reads it: white space, a sign, digits with a point, an exponent part.
struct double_reading {
    enum kind { value, overflow, underflow } outcome;
    uint64_t bits;      // the double's bits; overflow and underflow: the sign alone
    const char *end;    // after the text taken; the start when there was no number
                        // or it overflowed or underflowed
};
double_reading read_double(const char *text);

// ---- Decimal digits to any binary format -------------------------------------------
// A binary floating format: the bits of its significand (the leading one
// included) and the exponents of a normal number's leading bit.
struct binary_format {
    int precision;
    int min_exponent;
    int max_exponent;
};
constexpr binary_format kBinary32{24, -126, 127}, kBinary64{53, -1022, 1023}, kExtended{64, -16382, 16383};

// A decimal number as its significant digits: 0.d1d2...dn x 10^point, d1
// not '0'; `more` when non-zero digits follow those given.
struct decimal_significand {
    const char *digits;
    int count;
    bool more;
    int64_t point;
};

// A number of a binary format: |value| = mantissa x 2^exponent, the
// mantissa below 2^precision; below 2^(precision - 1) for a subnormal
// (exponent the lowest then), 0 for a value that rounds to zero.
struct binary_number {
    uint64_t mantissa;
    int exponent;
};

// The number of `format` nearest the decimal number (ties to even), with
// gradual underflow; false when it rounds past the format's largest number.
bool read_significand(const decimal_significand &number, const binary_format &format, binary_number &result);

// ---- What the engine needs of the layers above ------------------------------------
// The run-time error path the engine raises its errors through (291, an
// argument list past its budget; 297 and 298, an invalid floating value);
// the run-time core registers its own at start-up. It does not return.
using failure_routine = void (*)(int number);
void register_failure_routine(failure_routine routine);

// The check-mode validation of the storage a checked call names (kinds as
// checking's __validate_pointer); checking mode registers them at its start,
// and until then nothing is validated.
struct validators {
    void (*pointer)(const void *address, unsigned length, int kind);
    const char *(*string)(const char *text);
};
void register_validators(const validators &routines);

// Invalid floating values print as fill characters instead of raising 297
// or 298 (the library flag of __setup_libraryflag).
void print_invalid_floats_as_fill(bool on);

}  // namespace conversion

// Start-up: the engine's cells as a new process has them.
void start_conversion();
